#include "reconciliation/services/reconciliation_parser.h"

#include "core/util/failures.h"
#include "core/util/money.h"
#include "core/util/text.h"
#include "reconciliation/services/reconciliation_aliases.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>
#include <vector>

namespace reconciliation_aliases {

const QStringList &dateAliases()
{
    static const QStringList a =
        text::words({"transactiondate", "transdate", "postingdate", "date", "datum", "valuedate"});
    return a;
}
const QStringList &paymentAliases()
{
    static const QStringList a = text::words(
        {"payment", "payments", "debit", "debits", "debitamount", "withdrawal", "withdrawals", "paidout", "moneyout"});
    return a;
}
const QStringList &depositAliases()
{
    static const QStringList a =
        text::words({"deposit", "deposits", "credit", "credits", "creditamount", "paidin", "moneyin"});
    return a;
}
const QStringList &amountAliases()
{
    static const QStringList a = text::words({"transactionamount", "amount", "value"});
    return a;
}
const QStringList &moneyAliases()
{
    static const QStringList a = paymentAliases() + depositAliases() + amountAliases();
    return a;
}
const QStringList &descriptionAliases()
{
    static const QStringList a =
        text::words({"description", "narrative", "details", "transactiondetails", "payee", "beneficiary"});
    return a;
}
const QStringList &referenceAliases()
{
    static const QStringList a =
        text::words({"reference", "ref", "refno", "referencenumber", "chequenumber", "transactionreference"});
    return a;
}
const QStringList &balanceAliases()
{
    static const QStringList a = text::words({"runningbalance", "balance", "availablebalance"});
    return a;
}
const QStringList &typeAliases()
{
    static const QStringList a = text::words({"type", "transactiontype", "drcr", "debitcredit", "dc"});
    return a;
}

} // namespace reconciliation_aliases

namespace {

bool isBlank(const QString &cell)
{
    return std::all_of(cell.cbegin(), cell.cend(), [](QChar c) { return c.isSpace(); });
}

QStringList normalisedCells(const QStringList &row)
{
    QStringList result;
    result.reserve(row.size());
    for (const QString &cell : row)
        result.append(ReconciliationParser::normalise(cell));
    return result;
}

bool isHeading(const QStringList &normalised)
{
    return ReconciliationParser::_column(normalised, reconciliation_aliases::dateAliases()) >= 0 &&
           ReconciliationParser::_column(normalised, reconciliation_aliases::moneyAliases()) >= 0;
}

ReconciliationDirection typeDirection(const QString &cell)
{
    const QString t = ReconciliationParser::normalise(cell);
    if (t == u"dr" || t == u"d" || t == u"debit" || t == u"payment" || t == u"withdrawal")
        return ReconciliationDirection::payment;
    if (t == u"cr" || t == u"c" || t == u"credit" || t == u"deposit")
        return ReconciliationDirection::deposit;
    return ReconciliationDirection::unknown;
}

// The columns a row's description is taken from, in turn until one has text: the description
// aliases in their order, then any other heading that names a description ("Statement
// Description", "Description 2", "Transaction Description") or is "Text" or "Narration", from
// left to right.
QList<int> descriptionColumns(const QStringList &headings, const QList<int> &taken)
{
    QList<int> columns;
    if (const int first = ReconciliationParser::_column(headings, reconciliation_aliases::descriptionAliases());
        first >= 0)
        columns.append(first);
    for (const QString &alias : reconciliation_aliases::descriptionAliases()) {
        const int i = int(headings.indexOf(alias));
        if (i >= 0 && !columns.contains(i))
            columns.append(i);
    }
    for (int i = 0; i < int(headings.size()); ++i) {
        const QString &h = headings[i];
        if (!columns.contains(i) && !taken.contains(i) &&
            (h.contains(QStringLiteral("description")) || h == u"text" || h == u"narration"))
            columns.append(i);
    }
    return columns;
}

// An amount cell as first read: its text, its cents, and whether its one separator followed by
// three digits left the reading open ("1,500", read as thousands until the statement settles it).
struct TableCell {
    QString text;
    std::optional<qint64> cents;
    bool ambiguous = false;
};

// A row that may make an entry, kept as the few cells it is read by.
struct TableRow {
    qsizetype position; // in the table, from 1
    QString date;
    std::optional<QDate> read; // the date, when the statement's period gave its year at once
    QString description;
    QString reference;
    QString type;
    TableCell payment;
    TableCell deposit;
    TableCell amount;
    TableCell balance;
};

// The columns of a heading row, each -1 when absent.
struct TableColumns {
    int date, payment, deposit, amount, reference, balance, type;
    QList<int> descriptions;

    explicit TableColumns(const QStringList &headings)
        : date(ReconciliationParser::_column(headings, reconciliation_aliases::dateAliases())),
          payment(ReconciliationParser::_column(headings, reconciliation_aliases::paymentAliases())),
          deposit(ReconciliationParser::_column(headings, reconciliation_aliases::depositAliases())),
          amount(ReconciliationParser::_column(headings, reconciliation_aliases::amountAliases())),
          reference(ReconciliationParser::_column(headings, reconciliation_aliases::referenceAliases())),
          balance(ReconciliationParser::_column(headings, reconciliation_aliases::balanceAliases())),
          type(ReconciliationParser::_column(headings, reconciliation_aliases::typeAliases())),
          descriptions(descriptionColumns(headings, {date, payment, deposit, amount, reference, balance, type}))
    {
    }
};

class TableRowReader final : public ReconciliationRows {
public:
    explicit TableRowReader(const ReconciliationTable &table) : m_table(table) {}
    bool next(QStringList &cells) override
    {
        if (m_next >= m_table.size())
            return false;
        cells = m_table[m_next++];
        return true;
    }

private:
    const ReconciliationTable &m_table;
    qsizetype m_next = 0;
};

// Whether a date cell can read as a date for some statement period and year: a bare day, or a
// date that reads in a leap year (a date that does not read then reads in no year).
bool mayBeDate(const QString &text)
{
    const QString t = text.trimmed();
    if (!t.isEmpty() && t.size() <= 2 && std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); }))
        return true;
    return ReconciliationParser::parseDate(t, 2000, true).has_value();
}

// How an ambiguous amount ("1,500") was read (as thousands) and what it would be otherwise.
QString ambiguityNote(const QString &text, qint64 cents)
{
    const QChar separator = text.contains(u',') ? QChar(u',') : QChar(u'.');
    const qint64 asDecimals = ReconciliationParser::money(text, separator, nullptr).value_or(0);
    return QStringLiteral("The amount \"%1\" was read as %2, taking the %3 as a thousands separator; as a decimal %3 "
                          "it would be %4. Check it against the original.")
        .arg(text, Money::fromCents(cents).plain(),
             separator == u',' ? QStringLiteral("comma") : QStringLiteral("point"),
             Money::fromCents(asDecimals).plain());
}

} // namespace

bool ReconciliationParser::isSummaryLine(const QString &description)
{
    static const QRegularExpression re(
        QStringLiteral("^(?:opening balance|closing balance|balance brought forward|balance carried forward|"
                       "brought forward|carried forward|total debits|total credits|statement total|"
                       "total transactions)(?:\\s*[:|\\-]?\\s*[R\\d(].*|\\s*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(description.trimmed()).hasMatch();
}

int ReconciliationParser::_column(const QStringList &headings, const QStringList &aliases)
{
    for (const QString &alias : aliases) {
        const qsizetype i = headings.indexOf(alias);
        if (i >= 0)
            return int(i);
    }
    for (const QString &alias : aliases) {
        for (qsizetype i = 0; i < headings.size(); ++i) {
            const QString &h = headings[i];
            if (h.startsWith(alias)) {
                const QStringView rest = QStringView(h).mid(alias.size());
                if (rest == u"r" || rest == u"zar")
                    return int(i);
            }
        }
    }
    return -1;
}

std::optional<double> ReconciliationRows::number(int) const
{
    return std::nullopt;
}

ReconciliationImport ReconciliationParser::parseTable(const ReconciliationTable &rows,
                                                      const std::optional<ReconciliationStatementInfo> &fallback,
                                                      bool positiveMeansDeposit)
{
    TableRowReader reader(rows);
    return parseRows(reader, fallback, positiveMeansDeposit);
}

ReconciliationImport ReconciliationParser::parseRows(ReconciliationRows &rows,
                                                     const std::optional<ReconciliationStatementInfo> &fallback,
                                                     bool positiveMeansDeposit)
{
    QStringList row;
    qsizetype position = 0; // of the row last read, from 1
    QList<QStringList> above;
    QStringList headings;
    bool found = false;
    while (position < 80 && rows.next(row)) {
        ++position;
        QStringList prefixes;
        prefixes.reserve(row.size());
        for (const QString &cell : std::as_const(row))
            prefixes.append(_normalisedPrefix(cell, _aliasPrefix));
        if (isHeading(prefixes)) {
            headings = normalisedCells(row);
            found = true;
            break;
        }
        above.append(row);
    }
    if (!found) {
        // A file that is broken further on reports that first, as when it is split whole.
        while (rows.next(row)) {
        }
        throw failures::FormatError(QStringLiteral(
            "No date and amount headings were found. Use Date, Description, Payment/Debit and Deposit/Credit, "
            "or a signed Amount column."));
    }

    const TableColumns columns(headings);

    QStringList headerLines;
    for (const QStringList &r : std::as_const(above))
        headerLines.append(r.join(u' '));
    above.clear();
    const ReconciliationStatementInfo info = detectStatementInfo(headerLines).withFallback(fallback);

    // The rows after the headings. Only a row that may make an entry (a date that may read, an
    // amount that reads) is kept, and only the cells it is read by, so memory follows the
    // entries rather than the rows of the file.
    std::vector<TableRow> table;
    std::vector<QDate> dates;   // for the year of yearless dates
    int points = 0, commas = 0; // the decimal separators the amount texts show
    int skipped = 0;
    auto cell = [&row](int index) { return index < 0 || index >= row.size() ? QString() : row[index].trimmed(); };
    auto amountCell = [&](int index) {
        TableCell c{cell(index), std::nullopt};
        if (c.text.isEmpty())
            return c;
        if (const auto number = rows.number(index)) {
            c.cents = money(*number);
            return c;
        }
        const AmountReading reading = _readAmount(c.text, std::nullopt);
        c.cents = reading.cents;
        c.ambiguous = reading.ambiguous;
        if (reading.decimalSeparator)
            ++(*reading.decimalSeparator == u'.' ? points : commas);
        return c;
    };
    while (rows.next(row)) {
        ++position;
        if (std::all_of(row.cbegin(), row.cend(), isBlank))
            continue;
        const QString date = cell(columns.date);
        std::optional<QDate> read;
        bool mayRead = false;
        if (info.end) {
            read = _statementDate(date, info, info.end->year(), true);
            mayRead = read.has_value();
        } else if (auto d = parseDate(date, std::nullopt, true)) {
            dates.push_back(*d);
            mayRead = true;
        } else {
            mayRead = mayBeDate(date);
        }
        QString description;
        for (int index : columns.descriptions) {
            description = cell(index);
            if (!description.isEmpty())
                break;
        }
        if (!description.isEmpty() && isSummaryLine(description))
            continue;
        TableRow r{position,
                   date,
                   read,
                   description,
                   cell(columns.reference),
                   cell(columns.type),
                   amountCell(columns.payment),
                   amountCell(columns.deposit),
                   amountCell(columns.amount),
                   amountCell(columns.balance)};
        if (!mayRead || (!r.payment.cents && !r.deposit.cents && !r.amount.cents)) {
            ++skipped;
            continue;
        }
        table.push_back(std::move(r));
    }

    std::optional<int> year;
    if (info.end)
        year = info.end->year();
    else
        year = _mostCommonYear(dates);

    // An amount whose one separator is followed by three digits ("1,500") reads as the
    // statement's other amount texts write their decimals, when they all write them one way.
    std::optional<QChar> decimalSeparator;
    if (points > 0 && commas == 0)
        decimalSeparator = QChar(u'.');
    else if (commas > 0 && points == 0)
        decimalSeparator = QChar(u',');
    auto readMoney = [&](const TableCell &c, QString *ambiguity) -> std::optional<qint64> {
        if (!c.ambiguous || !c.cents)
            return c.cents;
        if (decimalSeparator)
            return money(c.text, decimalSeparator, nullptr);
        if (ambiguity)
            *ambiguity = ambiguityNote(c.text, *c.cents);
        return c.cents;
    };

    ReconciliationImport result;
    int zeroes = 0;
    for (const TableRow &r : table) {
        const auto date = info.end ? r.read : _statementDate(r.date, info, year, true);
        // A payment or deposit column decides the direction itself, so its cells count by size:
        // a Debit column written as -150.00 is still a payment.
        // (The cell of a missing column is empty, so it reads as none.)
        QString paymentAmbiguity, depositAmbiguity, amountAmbiguity;
        const std::optional<qint64> paymentCell = readMoney(r.payment, &paymentAmbiguity);
        const std::optional<qint64> depositCell = readMoney(r.deposit, &depositAmbiguity);
        const std::optional<qint64> amountCell = readMoney(r.amount, &amountAmbiguity);
        const qint64 P = paymentCell ? std::abs(*paymentCell) : 0;
        const qint64 D = depositCell ? std::abs(*depositCell) : 0;
        const bool hasA = amountCell.has_value();
        const qint64 A = hasA ? *amountCell : 0;

        std::optional<qint64> amount;
        auto direction = ReconciliationDirection::unknown;
        bool needsReview = false;
        bool amountFromA = false;
        QString note;
        if (columns.payment < 0 && columns.deposit < 0) {
            if (hasA)
                amount = A;
            amountFromA = true;
        } else if (P != 0 && D != 0) {
            amount = D - P;
            needsReview = true;
            note = QStringLiteral("Both debit and credit contain values. Check this row.");
        } else if (P == 0 && D == 0) {
            if (columns.amount < 0)
                amount = 0;
            else if (hasA)
                amount = A;
            amountFromA = columns.amount >= 0;
        } else {
            amount = D - P;
            direction = D - P < 1 ? ReconciliationDirection::payment : ReconciliationDirection::deposit;
        }

        if (direction == ReconciliationDirection::unknown && !needsReview && amount) {
            const auto typed = typeDirection(r.type);
            if (columns.type >= 0 && typed != ReconciliationDirection::unknown) {
                direction = typed;
            } else if (columns.payment < 0 && columns.deposit < 0) {
                const QString &amountText = r.amount.text;
                direction = explicitDirection(amountText);
                if (direction == ReconciliationDirection::unknown) {
                    const bool positive = amount.value_or(0) >= 0;
                    const bool deposit = positive == positiveMeansDeposit;
                    direction = deposit ? ReconciliationDirection::deposit : ReconciliationDirection::payment;
                } else if (!positiveMeansDeposit && !amountText.contains(QStringLiteral("CR"), Qt::CaseInsensitive) &&
                           !amountText.contains(QStringLiteral("DR"), Qt::CaseInsensitive)) {
                    direction = direction == ReconciliationDirection::payment ? ReconciliationDirection::deposit
                                                                              : ReconciliationDirection::payment;
                }
            }
        }

        if (!date || !amount || *amount == 0) {
            // A readable amount of nothing (0.00) on a dated row is counted apart.
            const bool zero = date && amount && *amount == 0 && !(P != 0 && D != 0) &&
                              ((paymentCell && P == 0) || (depositCell && D == 0) || (amountFromA && hasA && A == 0));
            ++(zero ? zeroes : skipped);
            continue;
        }

        // An amount read from an ambiguous text is never matched before a person has looked at it.
        QStringList ambiguities;
        for (const QString *a : {&paymentAmbiguity, &depositAmbiguity, amountFromA ? &amountAmbiguity : nullptr}) {
            if (a && !a->isEmpty())
                ambiguities.append(*a);
        }
        if (!ambiguities.isEmpty()) {
            needsReview = true;
            ambiguities.prepend(note);
            note = ambiguities.join(u' ').trimmed();
        }

        ReconciliationEntry entry;
        entry.id = QStringLiteral("statement-") + QString::number(r.position);
        entry.date = *date;
        entry.description = r.description.isEmpty() ? QStringLiteral("Bank transaction") : r.description;
        entry.reference = r.reference;
        entry.amountCents = std::abs(*amount);
        entry.direction = direction;
        entry.balanceCents = columns.balance < 0 ? std::nullopt : readMoney(r.balance, nullptr);
        entry.needsReview = needsReview;
        entry.note = note;
        result.entries.push_back(std::move(entry));
    }

    if (!year)
        result.notes.append(QStringLiteral(
            "No year was found in the statement header or transaction dates. Yearless dates were skipped."));
    if (skipped > 0)
        result.notes.append(QString::number(skipped) +
                            QStringLiteral(" non-empty row(s) had no valid date/amount and were skipped."));
    if (zeroes > 0)
        result.notes.append(QString::number(zeroes) + QStringLiteral(" row(s) with a zero amount were skipped."));
    result.info = info;
    return result;
}

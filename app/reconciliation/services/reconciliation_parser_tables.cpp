#include "reconciliation/services/reconciliation_parser.h"

#include "core/util/failures.h"
#include "core/util/text.h"
#include "reconciliation/services/reconciliation_aliases.h"

#include <QRegularExpression>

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
    using namespace reconciliation_aliases;
    return ReconciliationParser::_column(normalised, dateAliases()) >= 0 &&
           ReconciliationParser::_column(normalised, moneyAliases()) >= 0;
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

ReconciliationTable ReconciliationParser::_splitCsv(const QString &text, QChar delimiter)
{
    ReconciliationTable table;
    QStringList row;
    QString field;
    bool inQuotes = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < n && text[i + 1] == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field.append(c);
            }
        } else if (c == u'"') {
            inQuotes = true;
        } else if (c == delimiter) {
            row.append(field);
            field.clear();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            row.append(field);
            field.clear();
            table.append(row);
            row.clear();
        } else {
            field.append(c);
        }
    }
    if (inQuotes)
        throw failures::FormatError(QStringLiteral("An unclosed quote was found in the CSV."));
    if (!field.isEmpty() || !row.isEmpty()) {
        row.append(field);
        table.append(row);
    }
    if (table.isEmpty())
        table.append(QStringList{QString()});
    return table;
}

ReconciliationTable ReconciliationParser::decodeCsv(const QString &input)
{
    using namespace reconciliation_aliases;
    QString text = input;
    const qsizetype bom = text.indexOf(QChar(0xfeff));
    if (bom >= 0)
        text.remove(bom, 1);

    // The first 80 lines, without splitting the whole text.
    QStringList sample;
    for (qsizetype start = 0; sample.size() < 80;) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        sample.append(text.mid(start, end - start));
        if (end >= text.size())
            break;
        start = end + ((text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1);
    }

    QChar chosen = u',';
    int bestScore = -1;
    for (QChar delimiter : {QChar(u','), QChar(u';'), QChar(u'\t'), QChar(u'|')}) {
        for (const QString &line : sample) {
            ReconciliationTable split;
            try {
                split = _splitCsv(line, delimiter);
            } catch (const failures::FormatError &) {
                continue;
            }
            const QStringList fields = normalisedCells(split.first());
            int score = 0;
            if (_column(fields, dateAliases()) >= 0)
                score += 20;
            if (_column(fields, moneyAliases()) >= 0)
                score += 20;
            score += int(std::min<qsizetype>(fields.size(), 15));
            if (score > bestScore) {
                bestScore = score;
                chosen = delimiter;
            }
        }
    }
    return _splitCsv(text, chosen);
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

ReconciliationImport ReconciliationParser::parseTable(const ReconciliationTable &rows,
                                                      const std::optional<ReconciliationStatementInfo> &fallback,
                                                      bool positiveMeansDeposit)
{
    using namespace reconciliation_aliases;
    int headingRow = -1;
    QStringList headings;
    for (int r = 0; r < std::min<int>(80, int(rows.size())); ++r) {
        const QStringList normalised = normalisedCells(rows[r]);
        if (isHeading(normalised)) {
            headingRow = r;
            headings = normalised;
            break;
        }
    }
    if (headingRow < 0)
        throw failures::FormatError(QStringLiteral(
            "No date and amount headings were found. Use Date, Description, Payment/Debit and Deposit/Credit, "
            "or a signed Amount column."));

    const int dateCol = _column(headings, dateAliases());
    const int paymentCol = _column(headings, paymentAliases());
    const int depositCol = _column(headings, depositAliases());
    const int amountCol = _column(headings, amountAliases());
    const int descriptionCol = _column(headings, descriptionAliases());
    const int referenceCol = _column(headings, referenceAliases());
    const int balanceCol = _column(headings, balanceAliases());
    const int typeCol = _column(headings, typeAliases());

    auto cell = [](const QStringList &row, int index) {
        return index < 0 || index >= row.size() ? QString() : row[index].trimmed();
    };

    QStringList headerLines;
    for (int r = 0; r < headingRow; ++r)
        headerLines.append(rows[r].join(u' '));
    const ReconciliationStatementInfo info = detectStatementInfo(headerLines).withFallback(fallback);

    std::optional<int> year;
    if (info.end)
        year = info.end->year();
    else {
        std::vector<QDate> dates;
        for (qsizetype r = headingRow + 1; r < rows.size(); ++r) {
            if (auto d = parseDate(cell(rows[r], dateCol), std::nullopt, true))
                dates.push_back(*d);
        }
        year = _mostCommonYear(dates);
    }

    ReconciliationImport result;
    int skipped = 0;
    for (qsizetype r = headingRow + 1; r < rows.size(); ++r) {
        const QStringList &row = rows[r];
        bool blank = true;
        for (const QString &c : row) {
            if (!c.trimmed().isEmpty()) {
                blank = false;
                break;
            }
        }
        if (blank)
            continue;
        const QString description = cell(row, descriptionCol);
        if (!description.isEmpty() && isSummaryLine(description))
            continue;

        const auto date = _statementDate(cell(row, dateCol), info, year, true);
        // A payment or deposit column decides the direction itself, so its cells count by size:
        // a Debit column written as -150.00 is still a payment.
        const qint64 P = paymentCol < 0 ? 0 : std::abs(money(cell(row, paymentCol)).value_or(0));
        const qint64 D = depositCol < 0 ? 0 : std::abs(money(cell(row, depositCol)).value_or(0));
        const std::optional<qint64> amountCell = amountCol < 0 ? std::nullopt : money(cell(row, amountCol));
        const bool hasA = amountCell.has_value();
        const qint64 A = amountCell.value_or(0);

        std::optional<qint64> amount;
        auto direction = ReconciliationDirection::unknown;
        bool needsReview = false;
        QString note;
        if (paymentCol < 0 && depositCol < 0) {
            if (hasA)
                amount = A;
        } else if (P != 0 && D != 0) {
            amount = D - P;
            needsReview = true;
            note = QStringLiteral("Both debit and credit contain values. Check this row.");
        } else if (P == 0 && D == 0) {
            if (amountCol < 0)
                amount = 0;
            else if (hasA)
                amount = A;
        } else {
            amount = D - P;
            direction = D - P < 1 ? ReconciliationDirection::payment : ReconciliationDirection::deposit;
        }

        if (direction == ReconciliationDirection::unknown && !needsReview && amount) {
            const auto typed = typeDirection(cell(row, typeCol));
            if (typeCol >= 0 && typed != ReconciliationDirection::unknown) {
                direction = typed;
            } else if (paymentCol < 0 && depositCol < 0) {
                const QString amountText = cell(row, amountCol);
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
            ++skipped;
            continue;
        }
        ReconciliationEntry entry;
        entry.id = QStringLiteral("statement-") + QString::number(r + 1);
        entry.date = *date;
        entry.description = description.isEmpty() ? QStringLiteral("Bank transaction") : description;
        entry.reference = cell(row, referenceCol);
        entry.amountCents = std::abs(*amount);
        entry.direction = direction;
        entry.balanceCents = balanceCol < 0 ? std::nullopt : money(cell(row, balanceCol));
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
    result.info = info;
    return result;
}

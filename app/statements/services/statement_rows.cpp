#include "statements/services/statement_rows.h"

#include "core/util/date_text.h"
#include "core/util/money.h"

#include <cmath>

namespace {

constexpr double kHalfCent = 0.005;
constexpr double kCommissionRate = 0.115;
constexpr qint64 kCapitalId = -1;
constexpr qint64 kJudgmentCostId = -999;

// Whether the text in capitals is the word (ASCII capitals). ASCII text is compared in place;
// other text is put in capitals first, since a few letters become ASCII ones there.
bool upperIs(QStringView text, QLatin1StringView word)
{
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() > 0x7f) {
            ascii = false;
            break;
        }
    }
    if (!ascii)
        return text.toString().toUpper() == word;
    if (text.size() != word.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char c = char(text[i].unicode());
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c != word[i].toLatin1())
            return false;
    }
    return true;
}

bool rowLeftOut(QStringView type)
{
    for (const char *word : {"OPENING", "TOTAL", "OOP", "JUDGMENT_COST", "JUDGEMENT_COST"}) {
        if (upperIs(type, QLatin1StringView(word)))
            return true;
    }
    return false;
}

StatementTransaction generatedRow(qint64 id, QString type, QString description)
{
    StatementTransaction row;
    row.id = id;
    row.judgementcost = QStringLiteral("0");
    row.type = std::move(type);
    row.description = std::move(description);
    return row;
}

StatementTransaction capitalRow(const StatementAccountInfo &header, double capital)
{
    StatementTransaction row = generatedRow(kCapitalId, QStringLiteral("CAPITAL"), QStringLiteral("CAPITAL"));
    row.account = header.acno;
    row.date = header.openedDate;
    row.businessDebit = capital;
    row.balance = capital;
    return row;
}

StatementTransaction judgmentCostRow(const StatementAccountInfo &header, double cost)
{
    StatementTransaction row =
        generatedRow(kJudgmentCostId, QStringLiteral("JUDGMENT_COST"), QStringLiteral("JUDGMENT COST"));
    row.account = header.acno;
    row.businessDebit = cost;
    row.balance = cost;
    return row;
}

} // namespace

namespace statement_rows {

GeneratedIds::GeneratedIds(const BuildContext &context, const QList<StatementTransaction> &serverRows)
    : m_nowMicros(context.now.toMSecsSinceEpoch() * 1000), m_rowKeyCount(context.rowKeyCount),
      m_rowCount(context.rowCount)
{
    m_used.reserve(serverRows.size() * 2);
    for (const StatementTransaction &row : serverRows)
        m_used.insert(row.id);
    m_used.insert(kCapitalId);
    m_used.insert(kJudgmentCostId);
}

qint64 GeneratedIds::commission()
{
    return next(m_nowMicros + m_rowKeyCount + 500000);
}

qint64 GeneratedIds::interest(qint64 days)
{
    return next(m_nowMicros + m_rowCount + days);
}

qint64 GeneratedIds::next(qint64 base)
{
    qint64 id = -(base + m_sequence++);
    while (id >= 0 || m_used.contains(id))
        id = id >= 0 ? -(m_sequence++ + 1) : id - 1;
    m_used.insert(id);
    return id;
}

double annualRate(double interestRate)
{
    if (!(interestRate > 0))
        return 0;
    return interestRate > 1 ? interestRate / 100 : interestRate;
}

QList<StatementTransaction> build(const AccountTransactionsResponse &reply, const BuildContext &context)
{
    const StatementAccountInfo &header = reply.account;
    GeneratedIds ids(context, reply.transactions);

    QList<StatementTransaction> rows;
    rows.reserve(reply.transactions.size() * 2 + 2);
    const double capital = statement::_toDouble(header.amount);
    if (capital != 0)
        rows.append(capitalRow(header, capital));
    for (const StatementTransaction &server : reply.transactions) {
        const QString type = server.type.trimmed();
        if (rowLeftOut(type))
            continue;
        StatementTransaction copy = server;
        copy.reference = QStringLiteral("1");
        rows.append(copy);
        const bool generatedKind = upperIs(type, QLatin1StringView("CAPITAL")) ||
                                   upperIs(type, QLatin1StringView("INTEREST")) ||
                                   upperIs(type, QLatin1StringView("COMMISSION"));
        if (!generatedKind && (copy.businessCredit > kHalfCent || copy.trustCredit > kHalfCent))
            rows.append(createCommissionRow(copy, ids.commission()));
    }

    rows = buildRowsWithInterest(rows, annualRate(header.interestRate), context.now, ids);

    const double cost = std::fabs(statement::_toDouble(json::fromQString(header.judgementcost)));
    if (cost > kHalfCent)
        rows.append(judgmentCostRow(header, cost));
    return rows;
}

QList<StatementTransaction> buildRowsWithInterest(const QList<StatementTransaction> &rows, double rate,
                                                  const QDateTime &now, GeneratedIds &ids)
{
    QList<StatementTransaction> out;
    if (rows.isEmpty())
        return out;
    out.reserve(rows.size() * 2 + 1);
    double balance = 0;
    QDateTime previous; // invalid: none yet

    const auto addInterest = [&](const QString &account, qint64 days, const QDateTime &end) {
        const double interest = calculateInterest(days, balance, rate);
        if (interest <= kHalfCent)
            return false;
        out.append(createInterestRow(account, days, end, rate, interest, ids.interest(days)));
        balance += interest;
        return true;
    };

    for (qsizetype i = 0; i < rows.size(); ++i) {
        const StatementTransaction &row = rows[i];
        const QDateTime date = date_text::parseDatabaseDate(row.date);
        if (i == 0 && isCapital(row)) {
            out.append(row);
            balance = std::fabs(statement::netAmount(row));
            QDateTime end = rows.size() > 1 ? date_text::parseDatabaseDate(rows[1].date) : QDateTime();
            if (!end.isValid())
                end = now;
            if (date.isValid() && balance > kHalfCent &&
                addInterest(row.account, std::max<qint64>(1, wholeDays(date, end)), end)) {
                previous = end;
            } else {
                previous = date;
            }
            continue;
        }
        const bool triggers = std::fabs(row.trustCredit) > kHalfCent || (!isCommission(row) && isInterestTrigger(row));
        if (triggers && date.isValid() && previous.isValid() && balance > kHalfCent)
            addInterest(row.account, std::max<qint64>(1, wholeDays(previous, date)), date);
        out.append(row);
        balance += statement::netAmount(row);
        if (date.isValid())
            previous = date;
    }

    // Interest up to now, on the balance after the last row.
    if (previous.isValid() && balance > kHalfCent)
        addInterest(rows.last().account, wholeDays(previous, now), now);
    return out;
}

double calculateInterest(qint64 days, double balance, double rate)
{
    if (!(balance > kHalfCent) || days <= 0 || !(rate > 0))
        return 0;
    return round2(balance * rate * double(days) / 365);
}

qint64 wholeDays(const QDateTime &a, const QDateTime &z)
{
    const QDateTime from = a.toLocalTime();
    const QDateTime to = z.toLocalTime();
    if (to < from)
        return -wholeDays(z, a);
    qint64 days = from.date().daysTo(to.date());
    if (to.time() < from.time())
        --days;
    return days;
}

bool isInterestTrigger(const StatementTransaction &row)
{
    return upperIs(row.type, QLatin1StringView("TKK")) || std::fabs(row.trustCredit) > kHalfCent ||
           std::fabs(row.businessDebit) > kHalfCent || std::fabs(row.trustDebit) > kHalfCent ||
           std::fabs(row.businessCredit) > kHalfCent;
}

bool isCommission(const StatementTransaction &row)
{
    return upperIs(QStringView(row.type).trimmed(), QLatin1StringView("COMMISSION"));
}

bool isInterest(const StatementTransaction &row)
{
    return upperIs(row.type, QLatin1StringView("INTEREST"));
}

bool isCapital(const StatementTransaction &row)
{
    return upperIs(row.type, QLatin1StringView("CAPITAL"));
}

double calculateCommission(const StatementTransaction &row)
{
    const double credits = std::max(row.businessCredit, 0.0) + std::max(row.trustCredit, 0.0);
    return round2(credits * kCommissionRate);
}

StatementTransaction createCommissionRow(const StatementTransaction &source, qint64 id)
{
    const double commission = calculateCommission(source);
    StatementTransaction row = generatedRow(id, QStringLiteral("COMMISSION"), QStringLiteral("COMMISSION"));
    row.account = source.account;
    row.date = source.date;
    row.realDate = source.realDate;
    row.time = source.time;
    row.reference = source.reference;
    row.businessDebit = commission;
    row.businessBalance = commission;
    row.balance = commission;
    row.kids = QStringLiteral("commission:%1").arg(source.id);
    return row;
}

StatementTransaction createInterestRow(const QString &account, qint64 days, const QDateTime &endDate, double rate,
                                       double interest, qint64 id)
{
    const QString description =
        QStringLiteral("INTEREST %1% p.a. - %2 day(s)").arg(QString::number(round2(rate * 100), 'f', 2)).arg(days);
    StatementTransaction row = generatedRow(id, QStringLiteral("INTEREST"), description);
    row.account = account;
    row.date = date_text::formatDatabaseDate(endDate.date());
    row.realDate = row.date;
    row.reference = QStringLiteral("INTEREST");
    row.businessDebit = interest;
    row.businessBalance = interest;
    row.balance = interest;
    return row;
}

double rowAmount(const StatementTransaction &row)
{
    return isInterest(row) || isCommission(row) ? row.businessDebit : statement::netAmount(row);
}

double quantityOf(const Quantities &quantities, qint64 id)
{
    return quantities.value(id, 1.0);
}

double grandBalance(const QList<StatementTransaction> &rows, const Quantities &quantities)
{
    double total = 0;
    for (const StatementTransaction &row : rows)
        total += rowAmount(row) * quantityOf(quantities, row.id);
    return round2(total);
}

} // namespace statement_rows

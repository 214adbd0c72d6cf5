/*
 * Builds the rows the statement shows from a reply. build() puts a CAPITAL row first when the
 * account has an amount, drops the server rows rowLeftOut names, and adds a COMMISSION row after
 * each credited server row of another kind. It then runs the interest walk, which keeps a running
 * balance and, at each trigger row and once more up to now, inserts an INTEREST row for the days
 * since the previous dated row when the interest exceeds half a cent. A JUDGMENT_COST row goes
 * last. Generated rows take negative ids from GeneratedIds, kept apart from every server id. The
 * helpers at the end give unit fees, line totals and a closing balance in whole cents, saturating
 * when a figure does not fit.
 */
#include "statements/services/statement_rows.h"

#include "core/util/date_text.h"
#include "core/util/failures.h"
#include "core/util/money.h"
#include "core/util/money_math.h"
#include "core/util/reply_amount.h"

#include <QSet>
#include <cmath>
#include <limits>

namespace {

// An amount at or below half a cent counts as nothing: such a balance earns no interest, such a
// credit earns no commission, and such interest adds no row.
constexpr double kHalfCent = 0.005;
// Commission is 11.5% of a row's credits: 1000.00 gives 115.00.
constexpr double kCommissionRate = 0.115;
constexpr qint64 kCapitalId = -1;
constexpr qint64 kJudgmentCostId = -999;

bool rowLeftOut(QStringView type)
{
    // Both spellings of judgment cost are matched. build trims the type first, and rebuilds the
    // judgment cost from the header.
    for (const char *word : {"OPENING", "TOTAL", "OOP", "JUDGMENT_COST", "JUDGEMENT_COST"}) {
        if (statement::upperIs(type, QLatin1StringView(word)))
            return true;
    }
    return false;
}

// A local date and time of day. The walk compares and counts these directly: building a local
// QDateTime for every row asks the system's time zone rules each time, and costs more than the
// rest of the walk together.
struct RowMoment {
    QDate date; // invalid: no date
    QTime time;

    static RowMoment of(const QDateTime &when)
    {
        if (!when.isValid())
            return {};
        const QDateTime local = when.toLocalTime();
        return {local.date(), local.time()};
    }
    static RowMoment of(const QString &text)
    {
        // The common yyyyMMdd needs no time zone: local midnight of that date.
        const QStringView trimmed = QStringView(text).trimmed();
        if (const QDate date = date_text::fromDigits(trimmed); date.isValid())
            return {date, QTime(0, 0)};
        return of(date_text::parseDatabaseDate(trimmed));
    }
    bool isValid() const { return date.isValid(); }
    bool operator<(const RowMoment &o) const { return date != o.date ? date < o.date : time < o.time; }
};

// Whole days from a to z by the calendar, truncated toward zero.
qint64 statementDays(const RowMoment &a, const RowMoment &z)
{
    if (z < a)
        return -statementDays(z, a);
    // A day counts only once its time of day is reached: day 1 at 10:00 to day 3 at 09:00 is 2 - 1
    // = 1.
    return a.date.daysTo(z.date) - (z.time < a.time ? 1 : 0);
}

// One input row of the interest walk; a row from the server is copied with reference "1".
struct StatementWalkEntry {
    // Points into the reply or into build's generated list. The walk copies the pointee, so
    // neither may move while it runs.
    const StatementTransaction *row;
    bool fromServer;
};

StatementTransaction generatedRow(qint64 id, QString type, QString description)
{
    StatementTransaction row;
    row.id = id;
    row.judgementcost = QStringLiteral("0");
    row.type = std::move(type);
    row.description = std::move(description);
    return row;
}

// The texts of INTEREST rows: the rate's part of the description made once, and the date's text
// once for each date (many rows of a busy account share a date).
class InterestTexts {
public:
    // The rate is a fraction: 0.105 gives 10.5, printed as "INTEREST 10.50% p.a. - ".
    explicit InterestTexts(double rate)
        : m_prefix(QStringLiteral("INTEREST ") + QString::number(round2(rate * 100), 'f', 2) +
                   QStringLiteral("% p.a. - "))
    {
    }
    QString description(qint64 days) const { return m_prefix + QString::number(days) + QStringLiteral(" day(s)"); }
    const QString &date(QDate date)
    {
        // Only the last date's text is kept; the returned reference holds until a call with
        // another date.
        if (date != m_date) {
            m_date = date;
            m_dateText = date_text::formatDatabaseDate(date);
        }
        return m_dateText;
    }

private:
    QString m_prefix;
    QDate m_date;
    QString m_dateText;
};

StatementTransaction interestRow(const QString &account, const QString &description, const QString &date,
                                 double interest, qint64 id)
{
    StatementTransaction row = generatedRow(id, QStringLiteral("INTEREST"), description);
    row.account = account;
    row.date = date;
    row.realDate = date;
    row.reference = QStringLiteral("INTEREST");
    row.businessDebit = interest;
    row.businessBalance = interest;
    row.balance = interest;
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

// Seeded from now in microseconds plus the context's counts. Every server id and both fixed ids
// are marked used before any id is handed out.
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
    // Commission ids start 500000 beyond a base of now plus the row-key count; interest ids use
    // the row count and the days instead.
    return next(m_nowMicros + m_rowKeyCount + 500000);
}

qint64 GeneratedIds::interest(qint64 days)
{
    return next(m_nowMicros + m_rowCount + days);
}

qint64 GeneratedIds::next(qint64 base)
{
    // The id is the negated base plus a rising sequence: base 1000 with sequence 0 gives -1000. A
    // non-negative result takes a fresh negative from the sequence, and a used one tries the next
    // lower id. The chosen id is marked used.
    qint64 id = -(base + m_sequence++);
    while (id >= 0 || m_used.contains(id))
        id = id >= 0 ? -(m_sequence++ + 1) : id - 1;
    m_used.insert(id);
    return id;
}

double annualRate(double interestRate)
{
    // Zero, negative and NaN rates give 0, since the test is negated. A rate above 1 is a
    // percentage: 10.5 becomes 0.105, while 0.105 and exactly 1 stay as they are.
    if (!(interestRate > 0))
        return 0;
    return interestRate > 1 ? interestRate / 100 : interestRate;
}

namespace {

// The dates of the interest walk: a row's date when it reads as one and lies within a hundred
// years of now, else none (and the row is named for review when its date read but lay further).
class WalkDates {
public:
    WalkDates(const RowMoment &today, QSet<qint64> *review)
        : m_earliest(today.date.addYears(-statement_rows::kPlausibleYears)),
          m_latest(today.date.addYears(statement_rows::kPlausibleYears)), m_review(review)
    {
    }
    RowMoment of(const StatementTransaction &row) const
    {
        const RowMoment date = RowMoment::of(row.date);
        // An unreadable date returns invalid and unflagged; only a date that read but lies outside
        // the bounds is flagged.
        if (!date.isValid() || (date.date >= m_earliest && date.date <= m_latest))
            return date;
        flag(row.id);
        return {};
    }
    void flag(qint64 id) const
    {
        if (m_review)
            m_review->insert(id);
    }

private:
    QDate m_earliest;
    QDate m_latest;
    QSet<qint64> *m_review;
};

// A period from a to z that a statement can plausibly run: at most a hundred years either way.
bool plausiblePeriod(const RowMoment &a, const RowMoment &z)
{
    const QDate low = std::min(a.date, z.date);
    const QDate high = std::max(a.date, z.date);
    // The later date must lie within kPlausibleYears of the earlier one, in either order.
    return high <= low.addYears(statement_rows::kPlausibleYears);
}

void requireWithinLargest(double amount)
{
    if (std::isnan(amount)) // a figure that could not be read
        throw failures::Exception(statement::unreadableAmountText());
    if (!reply_amount::showable(amount))
        throw failures::Exception(statement::amountsBeyondLargestText());
}

// The rows with INTEREST rows put in: the running balance from the capital, interest at every
// trigger since the previous date, and up to now after the last row. Rows without a (plausible)
// date end no period and start none.
QList<StatementTransaction> statementInterestWalk(const QList<StatementWalkEntry> &input, double rate,
                                                  const QDateTime &now, GeneratedIds &ids, QSet<qint64> *review)
{
    QList<StatementTransaction> out;
    if (input.isEmpty())
        return out;
    out.reserve(input.size() * 2 + 2);
    const RowMoment today = RowMoment::of(now);
    const WalkDates dates(today, review);
    // A first row that is not the capital starts no period until a row carries a date.
    double balance = 0;
    RowMoment previous; // no date yet

    InterestTexts texts(rate);
    const auto addInterest = [&](const QString &account, qint64 days, const RowMoment &end) {
        // The figure is checked before the half-cent test, so even interest that is not charged
        // can refuse the statement. A charged row is dated at the period's end and raises the
        // balance, so later periods compound on it.
        const double interest = calculateInterest(days, balance, rate);
        requireWithinLargest(interest);
        if (interest <= kHalfCent)
            return false;
        out.append(interestRow(account, texts.description(days), texts.date(end.date), interest, ids.interest(days)));
        balance += interest;
        requireWithinLargest(balance);
        return true;
    };
    const auto copy = [&out](const StatementWalkEntry &entry) {
        out.append(*entry.row);
        // The copy of a server row takes reference "1"; the reply's row keeps its own.
        if (entry.fromServer)
            out.last().reference = QStringLiteral("1");
    };

    for (qsizetype i = 0; i < input.size(); ++i) {
        const StatementTransaction &row = *input[i].row;
        const RowMoment date = dates.of(row);
        // Only a capital in first place is handled here. Its absolute net amount opens the
        // balance, so a capital stored as a negative still counts as owed.
        if (i == 0 && isCapital(row)) {
            copy(input[i]);
            balance = std::fabs(statement::netAmount(row));
            requireWithinLargest(balance);
            // The capital's interest runs to the first later row with a date, else to now.
            RowMoment end;
            // The scan flags out-of-range dates it passes; the set ignores the repeat when those
            // rows are reached again.
            for (qsizetype j = 1; j < input.size() && !end.isValid(); ++j)
                end = dates.of(*input[j].row);
            if (!end.isValid())
                end = today;
            bool charged = false;
            if (date.isValid() && balance > kHalfCent) {
                if (plausiblePeriod(date, end))
                    charged = addInterest(row.account, std::max<qint64>(1, statementDays(date, end)), end);
                else
                    dates.flag(row.id);
            }
            // Later periods start at end when interest was charged, else at the capital's own
            // date, which may be invalid.
            previous = charged ? end : date;
            continue;
        }
        // Any trust credit triggers. Otherwise a row that is not a commission triggers when it is
        // TKK or moves any amount beyond half a cent.
        const bool triggers = std::fabs(row.trustCredit) > kHalfCent || (!isCommission(row) && isInterestTrigger(row));
        // Interest is charged before the row is applied, on the balance up to the previous date.
        if (triggers && date.isValid() && previous.isValid() && balance > kHalfCent) {
            if (plausiblePeriod(previous, date))
                addInterest(row.account, std::max<qint64>(1, statementDays(previous, date)), date);
            else
                dates.flag(row.id);
        }
        copy(input[i]);
        balance += statement::netAmount(row);
        requireWithinLargest(balance);
        // An undated row changes the balance but not previous, so its days fall into the next
        // dated period.
        if (date.isValid())
            previous = date;
    }

    // Interest up to now, on the balance after the last row.
    if (previous.isValid() && balance > kHalfCent)
        addInterest(input.last().row->account, statementDays(previous, today), today);
    return out;
}

} // namespace

QList<StatementTransaction> build(const AccountTransactionsResponse &reply, const BuildContext &context,
                                  QSet<qint64> *datesToReview)
{
    const StatementAccountInfo &header = reply.account;
    GeneratedIds ids(context, reply.transactions);

    // The walk's input refers to the reply's rows and to the generated capital and commission
    // rows, so that each row is copied once, into the result.
    QList<StatementTransaction> generated;
    generated.reserve(reply.transactions.size() + 1); // never reallocated: the walk points into it
    QList<StatementWalkEntry> input;
    input.reserve(reply.transactions.size() * 2 + 1);
    const double capital = statement::_toDouble(header.amount);
    requireWithinLargest(capital);
    // A zero amount gives no capital row; a negative one still makes a row.
    if (capital != 0) {
        generated.append(capitalRow(header, capital));
        input.append({&generated.last(), false});
    }
    for (const StatementTransaction &server : reply.transactions) {
        const QString type = server.type.trimmed();
        if (rowLeftOut(type))
            continue;
        input.append({&server, true});
        // Rows already of a generated kind earn no commission of their own.
        const bool generatedKind = statement::upperIs(type, QLatin1StringView("CAPITAL")) ||
                                   statement::upperIs(type, QLatin1StringView("INTEREST")) ||
                                   statement::upperIs(type, QLatin1StringView("COMMISSION"));
        // Only positive credits above half a cent qualify; the commission follows its source row
        // directly in the walk's input.
        if (!generatedKind && (server.businessCredit > kHalfCent || server.trustCredit > kHalfCent)) {
            generated.append(createCommissionRow(server, ids.commission()));
            generated.last().reference = QStringLiteral("1"); // the copy's reference
            input.append({&generated.last(), false});
        }
    }

    QList<StatementTransaction> rows =
        statementInterestWalk(input, annualRate(header.interestRate), context.now, ids, datesToReview);

    // The cost's sign is dropped, and half a cent or less adds no row.
    const double cost = std::fabs(statement::_toDouble(json::fromQString(header.judgementcost)));
    requireWithinLargest(cost);
    if (cost > kHalfCent)
        rows.append(judgmentCostRow(header, cost));
    return rows;
}

QList<StatementTransaction> buildRowsWithInterest(const QList<StatementTransaction> &rows, double rate,
                                                  const QDateTime &now, GeneratedIds &ids, QSet<qint64> *datesToReview)
{
    QList<StatementWalkEntry> input;
    input.reserve(rows.size());
    for (const StatementTransaction &row : rows)
        input.append({&row, false});
    return statementInterestWalk(input, rate, now, ids, datesToReview);
}

double calculateInterest(qint64 days, double balance, double rate)
{
    // Simple interest on a 365-day year: 1000.00 at 0.105 for 30 days is 105 × 30 / 365 = 8.630…,
    // rounded to 8.63. A NaN rate or balance fails the negated tests and gives 0.
    if (!(balance > kHalfCent) || days <= 0 || !(rate > 0))
        return 0;
    return round2(balance * rate * double(days) / 365);
}

qint64 wholeDays(const QDateTime &a, const QDateTime &z)
{
    return statementDays(RowMoment::of(a), RowMoment::of(z));
}

bool isInterestTrigger(const StatementTransaction &row)
{
    // TKK triggers even with no amounts; any of the four amounts beyond half a cent, of either
    // sign, triggers too.
    return statement::upperIs(row.type, QLatin1StringView("TKK")) || std::fabs(row.trustCredit) > kHalfCent ||
           std::fabs(row.businessDebit) > kHalfCent || std::fabs(row.trustDebit) > kHalfCent ||
           std::fabs(row.businessCredit) > kHalfCent;
}

bool isCommission(const StatementTransaction &row)
{
    // Unlike the other type tests this one trims, so " COMMISSION " counts.
    return statement::upperIs(QStringView(row.type).trimmed(), QLatin1StringView("COMMISSION"));
}

bool isInterest(const StatementTransaction &row)
{
    return statement::upperIs(row.type, QLatin1StringView("INTEREST"));
}

bool isCapital(const StatementTransaction &row)
{
    return statement::upperIs(row.type, QLatin1StringView("CAPITAL"));
}

double calculateCommission(const StatementTransaction &row)
{
    // Negative credits count as zero: business 200.00 and trust -50.00 give 200.00 × 0.115 =
    // 23.00.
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

StatementTransaction createInterestRow(const QString &account, qint64 days, QDate endDate, double rate, double interest,
                                       qint64 id)
{
    InterestTexts texts(rate);
    return interestRow(account, texts.description(days), texts.date(endDate), interest, id);
}

double rowAmount(const StatementTransaction &row)
{
    // INTEREST and COMMISSION rows show their business debit; every other row shows its net
    // amount.
    return isInterest(row) || isCommission(row) ? row.businessDebit : statement::netAmount(row);
}

Money unitFee(const StatementTransaction &row)
{
    const double amount = rowAmount(row);
    if (const std::optional<Money> cents = money_math::fromDouble(amount))
        return *cents;
    return amount < 0 ? -Money::largestTyped() : Money::largestTyped(); // refused where read
}

double quantityOf(const Quantities &quantities, qint64 id)
{
    return quantities.value(id, 1.0);
}

Money lineTotal(Money unitFee, double quantity)
{
    if (const std::optional<Money> total = money_math::times(unitFee, quantity))
        return *total;
    // On overflow the total saturates with the product's sign: negative when exactly one of fee
    // and quantity is negative.
    return (unitFee < Money()) != (quantity < 0) ? -Money::largestTyped() : Money::largestTyped();
}

Money lineTotal(const StatementTransaction &row, const Quantities &quantities)
{
    return lineTotal(unitFee(row), quantityOf(quantities, row.id));
}

Money addHeld(Money a, Money b)
{
    if (const std::optional<Money> sum = Money::checkedSum(a, b))
        return *sum;
    // An overflowing sum is held at qint64's end in b's direction.
    return Money::fromCents(b.cents() < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max());
}

Money closingBalance(const QList<StatementTransaction> &rows, const Quantities &quantities)
{
    Money total;
    for (const StatementTransaction &row : rows)
        total = addHeld(total, lineTotal(row, quantities));
    return total;
}

double grandBalance(const QList<StatementTransaction> &rows, const Quantities &quantities)
{
    return closingBalance(rows, quantities).toDouble();
}

} // namespace statement_rows

#pragma once

// The rows a statement of account shows, built from the server's reply and "now" alone (no
// state, no clock of its own), and the figures read from them:
//
//   statement_rows::BuildContext context{app_clock::now(), rowKeys.size(), rows.size()};
//   const QList<StatementTransaction> rows = statement_rows::build(reply, context);
//   const double closing = statement_rows::grandBalance(rows, quantities);
//
// The rows, in order: a CAPITAL row for the header's amount (id -1, dated the opening date);
// the server's rows less OPENING, TOTAL, OOP and judgment-cost lines, each credit followed by a
// COMMISSION row of 11.5 %; INTEREST rows wherever simple interest on the running balance
// accrues (at every interest trigger, and up to now after the last row); a JUDGMENT COST row
// (id -999) last. Amounts are doubles, computed as the bookkeeping rules state
// ((balance x rate) x days / 365) and rounded by round2 (core/util/money.h): show them from
// their double, never through Money::fromJson.
//
// Generated COMMISSION and INTEREST ids are negative, distinct within a build and never -1 or
// -999: a fresh set at every build, so quantities given to them do not survive a reload.
//
// Interest runs only between dated rows: a row without a readable date ends no interest period
// and starts none, so each calendar day is charged once per balance. A date more than 100 years
// from now is taken as no date (a database's sentinel, "00010101" or "99991231"), and a period
// that still runs over 100 years is not charged; both rows are named in datesToReview, for a
// person's look. Interest or a running balance beyond the largest amount (or not finite) fails
// the build with statement::amountsBeyondLargestText().
//
// Money on the lines: a line's total is its unit fee (the row's amount in cents) times its
// quantity, rounded half away from zero to cents; the running and closing balances add those
// cents, so the lines, the balances and every document agree to the cent.

#include "core/util/money.h"
#include "statements/services/statement_records.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace statement_rows {

// A row's quantity by row id; a row without an entry has quantity 1.
using Quantities = QHash<qint64, double>;

// What a build knows besides the reply.
struct BuildContext {
    QDateTime now;             // local "now": the end of the last interest period, the ids' base
    qsizetype rowKeyCount = 0; // row keys held before the new rows replace the old ones
    qsizetype rowCount = 0;    // rows shown before the new rows replace them
};

// The ids of one build's generated rows: the commission's -(now + row keys + 500000) and the
// interest's -(now + rows + days) in microseconds, plus a sequence that grows with every id
// given, stepping further down past any id already used (the server's rows' ids included).
class GeneratedIds {
public:
    GeneratedIds(const BuildContext &context, const QList<StatementTransaction> &serverRows);
    qint64 commission();
    qint64 interest(qint64 days);

private:
    qint64 next(qint64 base);

    qint64 m_nowMicros = 0;
    qint64 m_rowKeyCount = 0;
    qint64 m_rowCount = 0;
    qint64 m_sequence = 0;
    QSet<qint64> m_used;
};

// The statement's rows for the reply; the ids of rows whose dates need a look are added to
// datesToReview when given. Throws failures::Exception when its amounts run beyond the largest.
QList<StatementTransaction> build(const AccountTransactionsResponse &reply, const BuildContext &context,
                                  QSet<qint64> *datesToReview = nullptr);

// The header's interest rate as a yearly fraction: 0 or below gives 0, above 1 is a percentage
// (15.5 gives 0.155), anything else is already a fraction (0.155, and 1 = 100 % a year).
double annualRate(double interestRate);

// The rows with the INTEREST rows put in, walking the running balance from the capital.
QList<StatementTransaction> buildRowsWithInterest(const QList<StatementTransaction> &rows, double rate,
                                                  const QDateTime &now, GeneratedIds &ids,
                                                  QSet<qint64> *datesToReview = nullptr);

// (balance x rate) x days / 365 rounded to cents when the balance is above 0.005 and days and
// rate above 0; otherwise 0.
double calculateInterest(qint64 days, double balance, double rate);

// Whole days from a to z by the calendar: the days between their dates, less one when z's time
// of day is before a's (a 23-hour day under daylight saving still counts); negative when z is
// earlier, truncated toward zero.
qint64 wholeDays(const QDateTime &a, const QDateTime &z);

// The longest span a statement can plausibly run (and the furthest a row's date lies from now).
inline constexpr int kPlausibleYears = 100;

// A TKK row, or one with any debit or credit beyond half a cent.
bool isInterestTrigger(const StatementTransaction &row);
// Its type, trimmed and in capitals, is COMMISSION.
bool isCommission(const StatementTransaction &row);
// Its type in capitals (not trimmed) is INTEREST / CAPITAL.
bool isInterest(const StatementTransaction &row);
bool isCapital(const StatementTransaction &row);

// 11.5 % of the row's positive business and trust credits, rounded to cents.
double calculateCommission(const StatementTransaction &row);
StatementTransaction createCommissionRow(const StatementTransaction &source, qint64 id);
// "INTEREST 15.50% p.a. - 30 day(s)", dated the end date in date and realDate.
StatementTransaction createInterestRow(const QString &account, qint64 days, QDate endDate, double rate, double interest,
                                       qint64 id);

// What a row adds to the balance per unit: businessDebit for INTEREST and COMMISSION rows, the
// net amount for every other row.
double rowAmount(const StatementTransaction &row);
// rowAmount in cents, read as its decimal form with half a cent going away from zero (2.675 is
// R 2.68): the fee a line shows and multiplies.
Money unitFee(const StatementTransaction &row);
double quantityOf(const Quantities &quantities, qint64 id);
// The unit fee times the quantity, rounded half away from zero to cents (R 1250.50 x 0.75 is
// R 937.88). Held within +-Money::largestTyped(): the screen refuses a quantity or fee beyond it.
Money lineTotal(Money unitFee, double quantity);
Money lineTotal(const StatementTransaction &row, const Quantities &quantities);
// a + b, held within the range of 64-bit cents (a running balance never wraps).
Money addHeld(Money a, Money b);
// The closing balance: the sum of the line totals.
Money closingBalance(const QList<StatementTransaction> &rows, const Quantities &quantities);
// closingBalance as a double (exactly its cents).
double grandBalance(const QList<StatementTransaction> &rows, const Quantities &quantities);

} // namespace statement_rows

#pragma once

// The balances of a range of client accounts at one date, for the business ledger, the trust
// ledger or both: one GET to balances_business.php, balances_trust.php or balances_all.php,
// read into a BalancesAccountsReport (the accounts in the server's order, the grand totals, the
// seven-line trial balance summary and two counts). The balances enquiry and the trial balance
// show it through the balances listing and build their documents from it.
//
//   auto loading = BalancesAccountsApi::getBalances(QStringLiteral("trust"), QStringLiteral("20240305"), userId,
//                                                   QStringLiteral("A00000"), QStringLiteral("YZ9999"), 75);
//   const BalancesAccountsReport report = co_await std::move(loading);
//
// Failures are failures::Exception with the texts the screens show ("From account is
// required.", "HTTP 500: <body>", "Invalid API response.", the server's "error" ...). The
// requests have no time limit and are never retried.
//
// The range is read page by page ("page" 1, 2 ... of `perPage` accounts) while the reply's
// "pagination" block (or, without one, its "account_count") says that more accounts follow; the
// report holds every account read, in order, with the range's figures from the first page. A
// failure on any page fails the whole load. The pages are bounded: reading ends at the pages the
// range's own count of accounts justifies, and a page that repeats one already read, or a range
// that claims more than maxPages pages, or one without a count whose pages go on past maxPages,
// fails the load.
//
// The records keep the server's figures as doubles, read by tolerant readers that never fail
// (balances::_toDouble and the others below); sums of them are made in cents
// (balances::cents). A report (BalancesAccountsReport::fromJson) refuses a figure that cannot be
// read, is not finite or lies beyond Money::largestTyped() with failures::FormatError naming
// where it stands: it is never shown or totalled as 0.00.

#include "core/util/json.h"
#include "core/util/money.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <functional>

namespace balances {

// The value readers every figure, count and flag of the reply goes through. None of them fails.
// A value's text form: a string as it is, a number in decimal, null as the empty text.
QString _toString(const ordered_json &value);
// An integer as it is; another number truncated toward zero; a text with every "," removed,
// trimmed, read as an integer, failing that as a decimal number truncated toward zero. 0 for
// null, for what does not read and for a value outside 64 bits.
qint64 _toInt(const ordered_json &value);
// A number as a double; a text read as a decimal number whose whole part may be grouped in
// thousands by commas or blanks ("1,234.50", "1 234.50"; reply_amount::read). 0 for null and
// blank text; NaN for what cannot be read ("R 10", "abc", "12 080,44", "12,5", a flag).
double _toDouble(const ordered_json &value);
// A flag as it is; a number other than 0; a text that is "true", "1", "yes" or "success" in any
// case with blanks around it. Everything else is false.
bool _toBool(const ordered_json &value);

// A figure in cents, as its shortest decimal form reads; 0 for a value that is not finite or
// too large to be an amount.
Money cents(double amount);

} // namespace balances

// The three figures of a grand total or a summary line.
struct BalanceSummaryItem {
    double business = 0;
    double trust = 0;
    double balance = 0;

    static BalanceSummaryItem fromJson(const ordered_json &json);
};
using BalancesGrandTotals = BalanceSummaryItem;

namespace balances {
// A summary line read from a JSON object; three zeros for anything else.
BalanceSummaryItem _summaryItem(const ordered_json &value);
} // namespace balances

// The seven lines of the trial balance summary, as the server computes them.
struct BalancesSummary {
    BalanceSummaryItem businessAndTrustBalancesAy;       // the accounts A to Y
    BalanceSummaryItem cashbookBalances;                 // the cashbooks
    BalanceSummaryItem differenceAyAccountsAndCashbooks; // lines 1 and 2
    BalanceSummaryItem zAccountBalances;                 // the Z accounts
    BalanceSummaryItem cashbookBalancesFinal;            // final cashbook balances
    BalanceSummaryItem differenceFinal;                  // final difference
    BalanceSummaryItem trialBalance;                     // the trial balance

    static BalancesSummary fromJson(const ordered_json &json);
    // The seven lines in the order above.
    QList<BalanceSummaryItem> lines() const;
};

// One account line.
struct BalanceAccount {
    QString acno;    // "acno", else "account_number", else "accountNumber"; trimmed
    QString parties; // "<par1> * <par2>", one of them, or "parties"/"party"/"name"
    double businessBalance = 0;
    double trustBalance = 0;
    double balance = 0; // "balance" (null: 0), "selected_balance", "selectedBalance", else the sum

    static BalanceAccount fromJson(const ordered_json &json);
};

struct BalancesAccountsReport {
    QString edate; // as the server sent it
    qint64 accountCount = 0;
    qint64 transactionCount = 0;
    BalancesGrandTotals grandTotals;
    BalancesSummary summary;
    QList<BalanceAccount> accounts; // in the server's order, never sorted or filtered

    // Throws failures::FormatError for a figure that cannot be read (see above).
    static BalancesAccountsReport fromJson(const ordered_json &json);
};

class BalancesAccountsApi {
public:
    // Asked before each page after the first with the accounts read so far and the accounts the
    // range holds (-1 when the reply does not say); false abandons the load.
    using Progress = std::function<bool(qsizetype read, qint64 total)>;
    // The most pages one load reads.
    static inline int maxPages = 2000;

    // The accounts from `fromAccount` to `toAccount` (trimmed and upper-cased) at `edate`
    // (yyyyMMdd) for the account type "business", "trust" or "all" (any case, trimmed).
    // `userId` is only the fallback of the stored user id. Every page of `perPage` accounts is
    // read; `progress` is asked before each page after the first.
    static QCoro::Task<BalancesAccountsReport> getBalances(QString accountType, QString edate, QString userId,
                                                           QString fromAccount, QString toAccount, int perPage,
                                                           Progress progress = {});
};

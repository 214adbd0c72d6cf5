/*
 * Reads the balances enquiry. It validates the request, fetches the accounts of a range page by
 * page from one of three endpoints, and builds a BalancesAccountsReport from the replies. The
 * lenient converters in balances accept numbers, numeric strings and several key spellings, and
 * the fromJson builders for items, summary, accounts and report rest on them.
 * requireReadableFigures refuses any report holding an amount that cannot be shown. getBalances
 * takes the totals from page 1, then loops while anotherPage says more follow, appending accounts
 * under a page limit and a repeat check; each reply is judged and parsed off the UI thread by
 * readReply.
 */
#include "enquiries/services/balances_accounts_api.h"

#include "core/net/api_call.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/off_thread.h"
#include "core/util/page_repeats.h"
#include "core/util/reply_amount.h"
#include "core/util/wire_keys.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace balances {
namespace {

// A decimal number in text ("12.5", "-3", "1e3"); none when the text is not one.
std::optional<double> decimalOf(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

// A double truncated toward zero when the result fits in 64 bits.
std::optional<qint64> truncated(double d)
{
    // 2^63 is exactly representable as a double. Anything at or above it overflows qint64, while
    // -2^63 itself still fits, so the lower test is strict. For example, 1e19 gives none, and -3.7
    // truncates to -3.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        return std::nullopt;
    return qint64(std::trunc(d));
}

} // namespace

QString _toString(const ordered_json &value)
{
    return json::toText(value);
}

// Tries each form in turn: null gives 0; a JSON integer is converted, or gives 0 if toInt yields
// none; a float is truncated.
qint64 _toInt(const ordered_json &value)
{
    if (value.is_null())
        return 0;
    if (value.is_number_integer())
        return json::toInt(value).value_or(0);
    if (value.is_number_float())
        return truncated(value.get<double>()).value_or(0);
    // Commas are dropped before reading, so "1,234" gives 1234 through toInt. "12.9" fails toInt
    // but reads as a decimal and truncates to 12. "abc" gives 0.
    const QString text = json::toText(value).remove(u',').trimmed();
    if (const auto whole = json::toInt(text))
        return *whole;
    if (const auto decimal = decimalOf(text))
        return truncated(*decimal).value_or(0);
    return 0;
}

double _toDouble(const ordered_json &value)
{
    return reply_amount::number(value, reply_amount::Grouping::CommasOrBlanks);
}

bool _toBool(const ordered_json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    // Any non-zero number counts as true, including 0.5 and -1.
    if (value.is_number())
        return value.get<double>() != 0;
    if (!value.is_string())
        return false;
    // " Yes " becomes "yes", which is true. Any other string, such as "no", "false" or "", is
    // false, as are arrays, objects and null.
    const QString text = json::toText(value).toLower().trimmed();
    return text == u"true" || text == u"1" || text == u"yes" || text == u"success";
}

Money cents(double amount)
{
    // Falls back to a default Money when the double does not convert.
    return Money::fromJson(ordered_json(amount)).value_or(Money());
}

BalanceSummaryItem _summaryItem(const ordered_json &value)
{
    // A missing or non-object value gives a default-constructed item instead of failing.
    return value.is_object() ? BalanceSummaryItem::fromJson(value) : BalanceSummaryItem{};
}

} // namespace balances

BalanceSummaryItem BalanceSummaryItem::fromJson(const ordered_json &json)
{
    // Built in the order business, trust, balance.
    return {balances::_toDouble(json::member(json, "business")), balances::_toDouble(json::member(json, "trust")),
            balances::_toDouble(json::member(json, "balance"))};
}

BalancesSummary BalancesSummary::fromJson(const ordered_json &json)
{
    using balances::_summaryItem;
    BalancesSummary s;
    s.businessAndTrustBalancesAy = _summaryItem(json::member(json, "business_and_trust_balances_ay"));
    s.cashbookBalances = _summaryItem(json::member(json, "cashbook_balances"));
    s.differenceAyAccountsAndCashbooks = _summaryItem(json::member(json, "difference_ay_accounts_and_cashbooks"));
    s.zAccountBalances = _summaryItem(json::member(json, "z_account_balances"));
    s.cashbookBalancesFinal = _summaryItem(json::member(json, "cashbook_balances_final"));
    s.differenceFinal = _summaryItem(json::member(json, "difference_final"));
    s.trialBalance = _summaryItem(json::member(json, "trial_balance"));
    return s;
}

QList<BalanceSummaryItem> BalancesSummary::lines() const
{
    // This order must match kSummaryKeys, which requireReadableFigures uses to name a failing line
    // by its index.
    return {businessAndTrustBalancesAy,
            cashbookBalances,
            differenceAyAccountsAndCashbooks,
            zAccountBalances,
            cashbookBalancesFinal,
            differenceFinal,
            trialBalance};
}

BalanceAccount BalanceAccount::fromJson(const ordered_json &json)
{
    using balances::_toDouble;
    using balances::_toString;
    using json::firstPresent;

    BalanceAccount a;
    // Takes the first key firstPresent finds among the three spellings.
    a.acno = _toString(firstPresent(json, {"acno", "account_number", "accountNumber"})).trimmed();

    const QString first = _toString(firstPresent(json, {"par1", "Par1", "PAR1"})).trimmed();
    const QString second = _toString(firstPresent(json, {"par2", "Par2", "PAR2"})).trimmed();
    // Both parties give "A * B". Only one gives that one alone. Neither falls back to "parties",
    // "party" or "name".
    if (!first.isEmpty() && !second.isEmpty())
        a.parties = first + QStringLiteral(" * ") + second;
    else if (!first.isEmpty() || !second.isEmpty())
        a.parties = first.isEmpty() ? second : first;
    else
        a.parties = _toString(firstPresent(json, {"parties", "party", "name"})).trimmed();

    // A flat figure first, then the "balance" inside the ledger's object.
    const auto ledgerBalance = [&json](std::initializer_list<const char *> flat, const char *nested) {
        const ordered_json &value = firstPresent(json, flat);
        // When firstPresent yields null, the nested object's "balance" is tried instead.
        if (!value.is_null())
            return _toDouble(value);
        const ordered_json &inner = json::member(json, nested);
        // With neither a flat figure nor an object, the ledger reads as 0.0.
        return inner.is_object() ? _toDouble(json::member(inner, "balance")) : 0.0;
    };
    // These two figures are also the fallback for balance. There they are summed as Money through
    // balances::cents, not as raw doubles.
    a.businessBalance = ledgerBalance({"business_balance", "business_acc", "businessAcc"}, "business");
    a.trustBalance = ledgerBalance({"trust_balance", "trust_acc", "trustAcc"}, "trust");

    // "balance" counts when present, even as null; the other two keys likewise.
    if (json::has(json, "balance"))
        a.balance = _toDouble(json::member(json, "balance"));
    else if (json::has(json, "selected_balance"))
        a.balance = _toDouble(json::member(json, "selected_balance"));
    else if (json::has(json, "selectedBalance"))
        a.balance = _toDouble(json::member(json, "selectedBalance"));
    else
        a.balance = (balances::cents(a.businessBalance) + balances::cents(a.trustBalance)).toDouble();
    return a;
}

namespace {

bool showableLine(const BalanceSummaryItem &line)
{
    // One unshowable figure makes the whole line fail.
    return reply_amount::showable(line.business) && reply_amount::showable(line.trust) &&
           reply_amount::showable(line.balance);
}

// In the same order as BalancesSummary::lines(), so index i names line i.
const char *const kSummaryKeys[] = {"business_and_trust_balances_ay",
                                    "cashbook_balances",
                                    "difference_ay_accounts_and_cashbooks",
                                    "z_account_balances",
                                    "cashbook_balances_final",
                                    "difference_final",
                                    "trial_balance"};

// Every figure of the report can be shown and totalled as the amount it is; otherwise the report
// is refused, naming where the figure stands, rather than shown with it as 0.00.
void requireReadableFigures(const BalancesAccountsReport &r)
{
    // The account is named by its one-based position and its acno. For example, the first account
    // with acno "A001" reads "account 1 (A001)".
    for (qsizetype i = 0; i < r.accounts.size(); ++i) {
        const BalanceAccount &a = r.accounts[i];
        if (!reply_amount::showable(a.businessBalance) || !reply_amount::showable(a.trustBalance) ||
            !reply_amount::showable(a.balance))
            throw failures::FormatError(
                QStringLiteral("The balances reply's account %1 (%2) has an amount that cannot be read.")
                    .arg(i + 1)
                    .arg(a.acno));
    }
    if (!showableLine(r.grandTotals))
        throw failures::FormatError(
            QStringLiteral("The balances reply's grand totals hold an amount that cannot be read."));
    // Checks every summary line, including those left at their defaults when "summary" was
    // missing.
    const QList<BalanceSummaryItem> lines = r.summary.lines();
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (!showableLine(lines[i]))
            throw failures::FormatError(
                QStringLiteral("The balances reply's summary line \"%1\" holds an amount that cannot be read.")
                    .arg(QLatin1String(kSummaryKeys[i])));
}

} // namespace

BalancesAccountsReport BalancesAccountsReport::fromJson(const ordered_json &json)
{
    BalancesAccountsReport r;
    // Each top-level field goes through the lenient converters, so a missing count reads as 0.
    r.edate = balances::_toString(json::member(json, "edate"));
    r.accountCount = balances::_toInt(json::member(json, "account_count"));
    r.transactionCount = balances::_toInt(json::member(json, "transaction_count"));
    r.grandTotals = balances::_summaryItem(json::member(json, "grand_totals"));
    const ordered_json &summary = json::member(json, "summary");
    // A missing or non-object summary leaves every summary line at its default.
    if (summary.is_object())
        r.summary = BalancesSummary::fromJson(summary);
    const ordered_json &accounts = json::member(json, "accounts");
    if (accounts.is_array()) {
        r.accounts.reserve(qsizetype(accounts.size()));
        // Account elements that are not objects are skipped without a failure.
        for (const ordered_json &account : accounts)
            if (account.is_object())
                r.accounts.append(BalanceAccount::fromJson(account));
    }
    // Runs only after everything is read, so one bad figure anywhere throws FormatError for the
    // whole report.
    requireReadableFigures(r);
    return r;
}

namespace balances {
namespace {

QString endpointFor(const QString &accountType)
{
    // The match is exact and case-sensitive. getBalances lower-cases the type and accepts only
    // three values before calling this, so "all" reaches the last line.
    if (accountType == u"business")
        return QStringLiteral("balances_business.php");
    if (accountType == u"trust")
        return QStringLiteral("balances_trust.php");
    return QStringLiteral("balances_all.php");
}

api::Rules balancesRules()
{
    api::Rules rules;
    // Any 2xx status passes, and HTTP failures use the "HTTP %1: %2" text.
    rules.status = api::Rules::Status::Any2xx;
    rules.statusText = {QStringLiteral("HTTP %1: %2")};
    rules.notJsonText = {QStringLiteral("The server returned invalid JSON.\n\n%2")};
    rules.notObjectText = {QStringLiteral("Invalid API response.")};
    // Left unchecked here so readReply can apply _toBool and its own fallback messages.
    rules.requireSuccess = false; // "success" is read leniently below
    rules.missingUserText = {QStringLiteral("User ID not found. Please log in again.")};
    return rules;
}

// What the reply's "pagination" block says, as far as a load follows it. A reply without one
// says nothing (every count unknown).
struct Pagination {
    qint64 perPage = 0;          // 0: not said
    qint64 totalAccounts = -1;   // -1: not said
    qint64 totalPages = -1;      // -1: not said
    std::optional<bool> hasNext; // none: not said
    bool isLastPage = false;
};

Pagination paginationOf(const ordered_json &reply)
{
    Pagination p;
    const ordered_json &block = json::member(reply, "pagination");
    if (!block.is_object())
        return p;
    // A missing key gives -1. Values below -1 are clamped to -1, so "not said" stays one value.
    const auto count = [&block](std::initializer_list<const char *> keys) -> qint64 {
        const ordered_json &value = json::firstPresent(block, keys);
        return value.is_null() ? -1 : std::max<qint64>(-1, balances::_toInt(value));
    };
    // per_page is clamped at 0, which turns a "not said" -1 into 0, its own "not said".
    p.perPage = std::max<qint64>(0, count({"per_page", "page_size"}));
    p.totalAccounts = count({"total_accounts", "total"});
    p.totalPages = count({"total_pages"});
    // hasNext is set only when the key is present. A present but non-boolean value still goes
    // through _toBool.
    if (const ordered_json &next = json::member(block, "has_next"); !next.is_null())
        p.hasNext = balances::_toBool(next);
    // A missing is_last_page reads as false.
    p.isLastPage = balances::_toBool(json::member(block, "is_last_page"));
    return p;
}

// One page read: its report, its pagination, and its accounts as one text that tells it from
// every other page (a server that sends a page again sends the same text).
struct PageRead {
    BalancesAccountsReport report;
    Pagination pagination;
    QByteArray content;
};

QByteArray contentOf(const QList<BalanceAccount> &accounts)
{
    QString text;
    for (const BalanceAccount &a : accounts)
        text += a.acno + u'\t' + a.parties + u'\t' + QString::number(a.businessBalance, 'g', 17) + u'\t' +
                QString::number(a.trustBalance, 'g', 17) + u'\t' + QString::number(a.balance, 'g', 17) + u'\n';
    return text.toUtf8();
}

// The reply judged and read; runs off the UI thread.
PageRead readReply(const HttpResponse &response)
{
    const ordered_json reply = api::judge(response, balancesRules());
    // "success" is read leniently: true, 1, "yes" and "success" all pass.
    if (!balances::_toBool(json::member(reply, wire::success))) {
        // The failure text is taken from "error", then from "message", then from a fixed text.
        QString message = balances::_toString(json::member(reply, wire::error));
        if (message.isEmpty())
            message = balances::_toString(json::member(reply, wire::message));
        if (message.isEmpty())
            message = QStringLiteral("Balances enquiry failed.");
        throw failures::Exception(message);
    }
    // content is filled only after the report is built, from the accounts just read.
    PageRead page{BalancesAccountsReport::fromJson(reply), paginationOf(reply), {}};
    page.content = contentOf(page.report.accounts);
    return page;
}

// The request for one page of the range, logged: its address, then `details`.
QCoro::Task<PageRead> fetchPage(QString endpoint, api::Query query, qint64 page, QStringList details)
{
    // The query arrives ending in per_page. Appending page and rotating the last two gives [...,
    // page, per_page].
    query.append({QStringLiteral("page"), QString::number(page)});
    std::rotate(query.end() - 2, query.end() - 1, query.end()); // "page" before "per_page"
    api::Request request = api::Request::get(endpoint, query);
    debug_log::line(QStringLiteral("BALANCES: URL = ") + request.address.toString(QUrl::FullyEncoded));
    for (const QString &line : details)
        debug_log::line(line);

    HttpResponse response;
    // Only failures while sending or awaiting are rewrapped with the connection text. Failures
    // while reading below keep their own text.
    try {
        auto sending = api::send(std::move(request));
        response = co_await std::move(sending);
    } catch (const std::exception &e) {
        const QString failure = failures::displayText(e);
        debug_log::line(QStringLiteral("BALANCES CONNECTION ERROR: ") + failure);
        throw failures::Exception(QStringLiteral("Could not connect to the balances API.\n\n") + failure);
    }
    debug_log::line(QStringLiteral("BALANCES HTTP STATUS: ") + QString::number(response.status));
    // The body is formatted only when logging is on.
    if (debug_log::enabled())
        debug_log::line(QStringLiteral("BALANCES RESPONSE: ") + debug_log::body(response.body));

    // The response is captured by value for the worker thread.
    auto reading = [response] { return readReply(response); };
    co_return co_await off_thread::run(std::move(reading));
}

// Whether the page read (`asked`, holding `onPage` accounts) says that another follows, `read`
// accounts having been read of `total` (-1: not said).
bool anotherPage(const Pagination &p, qint64 asked, qsizetype onPage, qsizetype read, qint64 total)
{
    // The checks run in order of authority. An empty page or is_last_page always stops the loop,
    // and so does having read the known total. Only then come has_next and total_pages.
    if (onPage == 0 || p.isLastPage)
        return false;
    if (total >= 0 && read >= total)
        return false;
    if (p.hasNext)
        return *p.hasNext;
    // For example, total_pages 3 with asked 1 gives true; with asked 3 it gives false.
    if (p.totalPages >= 0)
        return asked < p.totalPages;
    // With no pagination block at all, a known total still lets paging continue. With no total
    // either, the load stops after page 1.
    return total >= 0; // and more accounts than read
}

} // namespace
} // namespace balances

QCoro::Task<BalancesAccountsReport> BalancesAccountsApi::getBalances(QString accountType, QString edate, QString userId,
                                                                     QString fromAccount, QString toAccount,
                                                                     int perPage, Progress progress)
{
    using namespace balances;
    // Checked before any input is validated or sent.
    const qint64 id = api::requireUser(userId, balancesRules());

    // Account bounds are trimmed and upper-cased, so " a100 " is sent as "A100".
    const QString from = fromAccount.trimmed().toUpper();
    const QString to = toAccount.trimmed().toUpper();
    const QString date = edate.trimmed();
    const QString type = accountType.trimmed().toLower();
    if (from.isEmpty())
        throw failures::Exception(QStringLiteral("From account is required."));
    if (to.isEmpty())
        throw failures::Exception(QStringLiteral("To account is required."));
    // The date must be eight characters that json::toInt reads as a whole number.
    if (date.size() != 8 || !json::toInt(date))
        throw failures::Exception(QStringLiteral("Invalid edate format. Use YYYYMMDD."));
    if (type != u"business" && type != u"trust" && type != u"all")
        throw failures::Exception(QStringLiteral("Invalid account type. Use business, trust or all."));

    // per_page must stay the last entry, because fetchPage's rotate depends on it.
    const api::Query query{{QStringLiteral("userId"), QString::number(id)},
                           {QStringLiteral("from_account"), from},
                           {QStringLiteral("to_account"), to},
                           {QStringLiteral("edate"), date},
                           {QStringLiteral("per_page"), QString::number(perPage)}};
    // These lines are logged with the first request only.
    const QStringList details{
        QStringLiteral("BALANCES: User ID = ") + QString::number(id),
        QStringLiteral("BALANCES: Account type = ") + type, QStringLiteral("BALANCES: From account = ") + from,
        QStringLiteral("BALANCES: To account = ") + to, QStringLiteral("BALANCES: Edate = ") + date};

    // Page by page until the range is read. The figures of the range (counts, grand totals,
    // summary) come with the first page; the accounts of each page follow those before it. The
    // pages are bounded by what the replies justify: no page is asked beyond the range's own count
    // of accounts, and a page that repeats one already read, or more pages than any range can
    // have (claimed by its count, or read from a server that gives no count and always says that
    // another page follows), fails the load (a part of the range is never shown as all of it).
    auto first = fetchPage(endpointFor(type), query, 1, details);
    PageRead page = co_await std::move(first);
    BalancesAccountsReport report = std::move(page.report);
    // The count is the pagination's total_accounts, else a positive account_count, else -1 for
    // unknown.
    const qint64 total = page.pagination.totalAccounts >= 0 ? page.pagination.totalAccounts
                         : report.accountCount > 0          ? report.accountCount
                                                            : -1;
    // The server's per_page wins, else the requested size, at least 1 so that the division below
    // never divides by zero.
    const qint64 pageSize = page.pagination.perPage > 0 ? page.pagination.perPage : std::max(1, perPage);
    // Rounds up. For example, total 250 with page size 100 gives 2 + 1 = 3, and total 0 gives 0.
    // An unknown total allows maxPages.
    const qint64 justified = total >= 0 ? total / pageSize + (total % pageSize != 0) : maxPages;
    const qint64 lastPage = std::min<qint64>(justified, maxPages);
    PageRepeats pages;
    // Page 1 is registered too, so a later page that repeats it is caught.
    pages.repeated(page.content);
    qint64 asked = 1;
    qsizetype onPage = report.accounts.size();
    // onPage is the size of the last page, while report.accounts.size() is everything read so far.
    while (anotherPage(page.pagination, asked, onPage, report.accounts.size(), total)) {
        if (asked >= lastPage) {
            // The bound was hit while the server still says more follow: a range whose count
            // exceeds the most pages, or one that gives no count at all.
            if (lastPage < justified || total < 0) {
                const QString counted = total >= 0
                                            ? QStringLiteral("%1 of %2 accounts").arg(report.accounts.size()).arg(total)
                                            : QStringLiteral("%1 accounts").arg(report.accounts.size());
                throw failures::Exception(
                    QStringLiteral("The balances report is too large: %1 read in %2 pages. Select a smaller range of "
                                   "accounts.")
                        .arg(counted)
                        .arg(asked));
            }
            debug_log::line(QStringLiteral("BALANCES: no page after %1 of %2 accounts (%3 pages at most)")
                                .arg(report.accounts.size())
                                .arg(total)
                                .arg(lastPage));
            break;
        }
        // The callback is optional. It receives the count read and the total (-1 when unknown)
        // before each further page; returning false abandons the whole load.
        if (progress && !progress(report.accounts.size(), total)) {
            debug_log::line(QStringLiteral("BALANCES: the load was abandoned after %1 of %2 accounts")
                                .arg(report.accounts.size())
                                .arg(total));
            throw failures::Exception(QStringLiteral("The balances load was abandoned."));
        }
        // asked is incremented as the request is made, so page 2 is the first requested here.
        auto next = fetchPage(endpointFor(type), query, ++asked, {});
        page = co_await std::move(next);
        // repeated returns true for content seen before and records new content. An exact repeat
        // of any earlier page therefore fails the load.
        if (pages.repeated(page.content))
            throw failures::Exception(QStringLiteral("The server repeated a page of accounts (page %1). Check that the "
                                                     "balances API forwards the page number.")
                                          .arg(asked));
        // Set before appending, so anotherPage judges the page just read, not the running total.
        onPage = page.report.accounts.size();
        report.accounts.append(page.report.accounts);
    }
    // Reading fewer accounts than the total is only logged; the report is still returned.
    if (total > report.accounts.size())
        debug_log::line(
            QStringLiteral("BALANCES: %1 accounts in the range, %2 read").arg(total).arg(report.accounts.size()));
    co_return report;
}

/*
 * Loads every page of the trust or business cashbook report for a widened window around the
 * reconciliation period and turns its rows into reconciliation entries, plus the screen's status
 * lines. _fetchCashbook drives a page loop: each page comes from _fetchCashbookPage, which runs
 * the report call under a time limit and copies its rows. The page is then checked against its
 * page count, against being empty inside a longer report and against repeats (fingerprints kept by
 * PageRepeats). Its rows then go through entryFromRow, which either yields an entry, counts the
 * row as skipped, or drops it silently.
 */
#include "reconciliation/services/reconciliation_cashbook.h"

#include "cashbooks/services/cashbook_api.h"
#include "core/net/api_call.h"
#include "core/util/failures.h"
#include "core/util/json.h"
#include "core/util/money.h"
#include "core/util/page_repeats.h"
#include "core/util/time_limit.h"
#include "reconciliation/services/reconciliation_parser.h"
#include "reconciliation/services/statement_import.h"

#include <algorithm>
#include <limits>

namespace reconciliation_cashbook {
namespace {

QString apiDate(QDate date)
{
    return date.toString(QStringLiteral("yyyyMMdd"));
}

ReconciliationCashbookRow rowOf(const CashbookTransaction &t)
{
    return {.account = t.acno,
            .date = t.datum,
            .deposit = t.kt,
            .description = t.besk,
            .payment = t.dt,
            .realDate = t.rdat,
            .reference = t.ref};
}

QCoro::Task<CashbookReport> report(ReconciliationCashbookType type, QString userId, QString start, QString end,
                                   int page)
{
    // The type only picks the service; both receive the same yyyyMMdd window, page number and
    // kPageSize.
    if (type == ReconciliationCashbookType::trust)
        return TrustCashbookApi::getReport(std::move(userId), std::move(start), std::move(end), page, kPageSize);
    return BusinessCashbookApi::getReport(std::move(userId), std::move(start), std::move(end), page, kPageSize);
}

} // namespace

QCoro::Task<ReconciliationCashbookPage> _fetchCashbookPage(ReconciliationCashbookType type, QDate windowStart,
                                                           QDate windowEnd, int page, QString userId,
                                                           std::chrono::milliseconds limit)
{
    auto loading =
        time_limit::within(report(type, std::move(userId), apiDate(windowStart), apiDate(windowEnd), page), limit);
    const CashbookReport loaded = co_await std::move(loading);
    ReconciliationCashbookPage result;
    // The page count is clamped as a 64-bit value into int range, so an oversized count becomes
    // the int maximum and then fails the kMaxPages check in _fetchCashbook instead of wrapping.
    result.totalPages =
        int(std::clamp<qint64>(loaded.totalPages, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    result.transactions.reserve(size_t(loaded.transactions.size()));
    for (const CashbookTransaction &t : loaded.transactions)
        result.transactions.push_back(rowOf(t));
    co_return result;
}

RowOutcome entryFromRow(const ReconciliationCashbookRow &row, ReconciliationCashbookType type, int page, int index)
{
    // A summary line returns the default outcome, with no entry and not counted, so it never adds
    // to skippedRows.
    if (ReconciliationParser::isSummaryLine(row.description))
        return {};
    std::optional<QDate> date = ReconciliationParser::parseDate(row.date);
    // The second date is only tried when the first does not parse; a row with neither is counted
    // as skipped.
    if (!date)
        date = ReconciliationParser::parseDate(row.realDate);
    if (!date)
        return {.entry = std::nullopt, .counted = true};
    // An amount that does not parse is taken as zero, so a row whose two amounts both fail to
    // parse is skipped as a zero row.
    const qint64 payment = ReconciliationParser::money(row.payment).value_or(0);
    const qint64 deposit = ReconciliationParser::money(row.deposit).value_or(0);
    if (payment == 0 && deposit == 0)
        return {.entry = std::nullopt, .counted = true};
    // An amount beyond the program's largest is no credible posting (and deposit less payment
    // could pass 64-bit cents): the row counts as invalid.
    if (!Money::fromCents(payment).withinLargest() || !Money::fromCents(deposit).withinLargest())
        return {.entry = std::nullopt, .counted = true};

    // Example: payment 2500 and deposit 0 give net -2500, so amount 2500 as a payment; payment
    // 1000 and deposit 400 give amount 600 with direction unknown and a review flag.
    const qint64 net = deposit - payment;
    const bool both = payment != 0 && deposit != 0;
    ReconciliationEntry e;
    // Page number and row index within the page make the id distinct for every row of one load.
    e.id = QStringLiteral("cashbook-%1-%2-%3").arg(enumName(type)).arg(page).arg(index);
    e.date = *date;
    e.description = row.description;
    e.reference = row.reference;
    e.account = row.account;
    e.amountCents = net < 0 ? -net : net;
    e.direction = both      ? ReconciliationDirection::unknown
                  : net < 0 ? ReconciliationDirection::payment
                            : ReconciliationDirection::deposit;
    e.needsReview = both;
    if (both)
        e.note = QStringLiteral("Both payment and deposit contain values. Check the cashbook source.");
    return {.entry = std::move(e), .counted = false};
}

QByteArray fingerprint(const ReconciliationCashbookPage &page)
{
    // Each row becomes an array of the same seven values in fixed order, so the dumped bytes are
    // equal only when every row matches in content and order.
    ordered_json rows = ordered_json::array();
    for (const ReconciliationCashbookRow &r : page.transactions)
        rows.push_back(ordered_json::array({json::fromQString(r.date), json::fromQString(r.realDate),
                                            json::fromQString(r.description), json::fromQString(r.reference),
                                            json::fromQString(r.account), r.payment, r.deposit}));
    return json::dumpBytes(rows);
}

QCoro::Task<Loaded> _fetchCashbook(std::optional<ReconciliationCashbookType> type, QDate periodStart, QDate periodEnd,
                                   QString userId, Hooks hooks)
{
    if (!type)
        throw failures::StateError(
            QStringLiteral("Choose Trust or Business. The header did not identify the account type."));
    const auto [windowStart, windowEnd] = reconciliationCashbookWindow(periodStart, periodEnd);
    // The user id is checked once, before any page is requested.
    api::requireUser(userId, {QStringLiteral("No valid userId was found. Sign in again before loading the cashbook."),
                              api::Rules::Kind::State});

    Loaded loaded;
    PageRepeats pages;
    for (int i = 1;; ++i) {
        if (hooks.pageStarted)
            hooks.pageStarted(i);
        auto fetching = _fetchCashbookPage(*type, windowStart, windowEnd, i, userId, hooks.pageLimit);
        const ReconciliationCashbookPage page = co_await std::move(fetching);
        // A reported count of zero or less is treated as one page, so page 1 is still read and the
        // loop stops after it.
        const int total = std::max(page.totalPages, 1);
        if (total > kMaxPages)
            throw failures::StateError(QStringLiteral("The cashbook report is too large. Select a shorter period."));
        // An empty page is accepted only when the report claims a single page, that is, an empty
        // period.
        if (page.transactions.empty()) {
            if (total > 1)
                throw failures::StateError(QStringLiteral("The server returned an empty cashbook page (%1/%2). Check "
                                                          "the cashbook API pagination.")
                                               .arg(i)
                                               .arg(total));
        } else {
            // Only non-empty pages are fingerprinted, so empty pages never trigger the repeat
            // check.
            if (pages.repeated(fingerprint(page)))
                throw failures::StateError(QStringLiteral(
                    "The cashbook server repeated a page. Check that getReport forwards the page number."));
        }
        for (std::size_t j = 0; j < page.transactions.size(); ++j) {
            RowOutcome outcome = entryFromRow(page.transactions[j], *type, i, int(j));
            if (outcome.entry)
                loaded.entries.push_back(std::move(*outcome.entry));
            else if (outcome.counted)
                ++loaded.skippedRows;
        }
        // stillOpen is asked only after the current page's rows are kept, so a closed screen ends
        // the load with those rows included.
        if (i + 1 > total || (hooks.stillOpen && !hooks.stillOpen()))
            break;
    }
    co_return loaded;
}

QString loadingStatus(ReconciliationCashbookType type)
{
    return QStringLiteral("Loading ") + statement_import::cashbookTitle(type) + QStringLiteral("...");
}

QString pageStatus(ReconciliationCashbookType type, int page)
{
    return QStringLiteral("Loading ") + statement_import::cashbookTitle(type) + QStringLiteral(" page ") +
           QString::number(page) + QStringLiteral("...");
}

QString loadedStatus(const Loaded &loaded, QDate periodStart, QDate periodEnd)
{
    // Only entries dated inside the period are counted; window entries just outside it are loaded
    // for delay checks but not reported here.
    qsizetype inPeriod = 0;
    for (const ReconciliationEntry &e : loaded.entries)
        if (e.date.isValid() && e.date >= periodStart && e.date <= periodEnd)
            ++inPeriod;
    QString status = QString::number(inPeriod) +
                     QStringLiteral(" cashbook posting(s) in the selected period. Nearby dates are also checked for "
                                    "posting delays.");
    // The skipped-row sentence is added only when at least one row was skipped.
    if (loaded.skippedRows > 0)
        status += u' ' + QString::number(loaded.skippedRows) + QStringLiteral(" invalid/zero row(s) skipped.");
    return status;
}

QString failureStatus(const QString &failureText)
{
    return QStringLiteral("Cashbook could not be loaded: ") + failureText;
}

QString noTypeMessage()
{
    return QStringLiteral("Choose Trust or Business, or import a statement with an account-type header.");
}

} // namespace reconciliation_cashbook

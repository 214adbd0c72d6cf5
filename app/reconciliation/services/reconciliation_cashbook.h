#pragma once

// Loading the cashbook for a reconciliation period: every page of the trust or business cashbook
// report for the period widened by ten days on each side, 500 rows a page, each page given at
// most 45 seconds, turned into cashbook ReconciliationEntry values.
//
//   reconciliation_cashbook::Hooks hooks;
//   hooks.pageStarted = [this](int page) { _status = reconciliation_cashbook::pageStatus(type, page); };
//   hooks.stillOpen = [self] { return !self.isNull(); };
//   auto fetching = reconciliation_cashbook::_fetchCashbook(type, from, to, userId, hooks);
//   const reconciliation_cashbook::Loaded loaded = co_await std::move(fetching);
//   _status = reconciliation_cashbook::loadedStatus(loaded, from, to);
//
// Failures the load raises itself are failures::StateError ("Bad state: ..."); the report
// service's failures ("Exception: ...") and the time limit ("TimeoutException after
// 0:00:45.000000: Future not completed") pass through. The screen shows any of them after
// "Cashbook could not be loaded: " (failureStatus).

#include "reconciliation/services/reconciliation_records.h"

#include <QCoro/QCoroTask>
#include <chrono>
#include <functional>
#include <optional>

namespace reconciliation_cashbook {

inline constexpr int kPageSize = 500;
inline constexpr int kMaxPages = 1000;
inline constexpr std::chrono::milliseconds kPageLimit{45'000};

// What a load gives: the usable entries of the window (those just outside the period too) and
// the number of rows skipped for having no date or two zero amounts.
struct Loaded {
    std::vector<ReconciliationEntry> entries;
    int skippedRows = 0;
};

struct Hooks {
    // Told before each page is asked for (page numbers from 1).
    std::function<void(int page)> pageStarted;
    // Asked after each page; false (the screen has closed) ends the load with what it has.
    std::function<bool()> stillOpen;
    // The time each page may take.
    std::chrono::milliseconds pageLimit = kPageLimit;
};

// One page of the cashbook report: the trust or business service for the window (yyyyMMdd),
// 500 rows a page, no filters, at most `limit`. userId is the fallback of the stored user id.
QCoro::Task<ReconciliationCashbookPage> _fetchCashbookPage(ReconciliationCashbookType type, QDate windowStart,
                                                           QDate windowEnd, int page, QString userId,
                                                           std::chrono::milliseconds limit = kPageLimit);

// Every page of the period's widened window, checked (no more than 1000 pages, no empty page
// inside a longer report, no page repeated) and converted. Summary lines are dropped without
// being counted; rows without a date or with two zero amounts are dropped and counted.
QCoro::Task<Loaded> _fetchCashbook(std::optional<ReconciliationCashbookType> type, QDate periodStart, QDate periodEnd,
                                   QString userId, Hooks hooks = {});

// The cashbook entry of one report row: "cashbook-<type>-<page>-<index>", the date (or the
// second date), the amount as the size of deposit minus payment and its direction, and a row
// with both amounts marked for review. None for a row that is skipped (see isCounted).
struct RowOutcome {
    std::optional<ReconciliationEntry> entry;
    bool counted = false; // a skipped row that counts as invalid or zero (not a summary line)
};
RowOutcome entryFromRow(const ReconciliationCashbookRow &row, ReconciliationCashbookType type, int page, int index);

// The page's fingerprint: equal for two pages exactly when their rows carry the same seven
// values in the same order.
QByteArray fingerprint(const ReconciliationCashbookPage &page);

// Status lines of the reconciliation screen.
QString loadingStatus(ReconciliationCashbookType type);        // "Loading Trust Cashbook..."
QString pageStatus(ReconciliationCashbookType type, int page); // "Loading Trust Cashbook page 2..."
QString loadedStatus(const Loaded &loaded, QDate periodStart, QDate periodEnd);
QString failureStatus(const QString &failureText); // "Cashbook could not be loaded: ..."
// The message of a load asked for without a known cashbook type.
QString noTypeMessage();

} // namespace reconciliation_cashbook

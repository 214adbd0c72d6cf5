#pragma once

// The balances endpoints as the server pages them: a request for "page" p with "per_page" n
// gets the accounts from (p - 1) * n, at most n of them, beside the figures of the whole range
// (counts, grand totals, summary) and a "pagination" block. The tests and benchmarks of the
// balances listing serve a range of any size with it:
//
//   env.server().setHandler(balances_pages::handler(QStringLiteral("/api/balances_business.php"), whole));
//
// A Paging tells it to misbehave as a hostile or broken server would: ignore the page asked
// for, claim absurd counts, or make up accounts for every page asked for.

#include "fixture_server.h"

#include "core/util/json.h"

#include <QString>
#include <algorithm>
#include <optional>
#include <string>

namespace balances_pages {

struct Paging {
    bool ignorePage = false;             // always sends page 1
    bool honourPerPage = true;           // false: pages of `ownPageSize` accounts, whatever was asked
    int ownPageSize = 75;                //
    bool inventAccounts = false;         // every page asked for is full of accounts made up for it
    std::optional<qint64> totalAccounts; // claimed instead of the real count
    std::optional<qint64> totalPages;    // claimed instead of the real count
    std::optional<bool> hasNext;         // claimed on every page instead of the truth
    bool withPagination = true;          // false: no "pagination" block at all
    bool withCounts = true;              // false: no count of accounts or pages anywhere in the reply
};

// The reply to one request, cut from `whole` (a reply holding every account of the range).
inline FixtureServer::Reply page(const FixtureServer::Request &request, const ordered_json &whole,
                                 const Paging &paging = {})
{
    const qint64 asked = std::max<qint64>(1, request.query(QStringLiteral("page")).toLongLong());
    const qint64 perPage = paging.honourPerPage
                               ? std::max<qint64>(1, request.query(QStringLiteral("per_page")).toLongLong())
                               : paging.ownPageSize;
    const qint64 number = paging.ignorePage ? 1 : asked;
    const ordered_json &all = whole.at("accounts");
    const qint64 count = qint64(all.size());
    ordered_json accounts = ordered_json::array();
    if (paging.inventAccounts) {
        for (qint64 i = 0; i < perPage; ++i)
            accounts.push_back({{"acno", "P" + std::to_string(number) + "-" + std::to_string(i)}, {"balance", 1}});
    } else {
        for (qint64 i = (number - 1) * perPage; i < std::min(count, number * perPage); ++i)
            accounts.push_back(all.at(size_t(i)));
    }
    const qint64 pages = std::max<qint64>(1, (count + perPage - 1) / perPage);
    ordered_json reply = whole;
    reply["accounts"] = accounts;
    if (paging.withPagination) {
        reply["pagination"] = {{"current_page", number},
                               {"per_page", perPage},
                               {"total_accounts", paging.totalAccounts.value_or(count)},
                               {"total_pages", paging.totalPages.value_or(pages)},
                               {"has_previous", number > 1},
                               {"has_next", paging.hasNext.value_or(number < pages)},
                               {"is_last_page", !paging.hasNext.value_or(number < pages)}};
        if (!paging.withCounts) {
            reply["pagination"].erase("total_accounts");
            reply["pagination"].erase("total_pages");
        }
    }
    if (!paging.withCounts)
        reply.erase("account_count");
    return FixtureServer::Reply::json(reply);
}

// A handler for FixtureServer::setHandler that pages `path` and answers 404 elsewhere.
inline FixtureServer::Handler handler(const QString &path, ordered_json whole, Paging paging = {})
{
    return [path, whole = std::move(whole), paging](const FixtureServer::Request &request) {
        if (request.path != path)
            return FixtureServer::Reply::text("Not Found", 404);
        return page(request, whole, paging);
    };
}

} // namespace balances_pages

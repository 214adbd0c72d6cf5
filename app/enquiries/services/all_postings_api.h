#pragma once

// The all postings service: every posting of every client account over a period, from
// all_postings.php, in one request (first page, no server-side search, every category). The
// screen filters, searches and sorts the rows itself.
//
//   AllPostingsApi api;
//   auto loading = api.fetch(QStringLiteral("20250301"), QStringLiteral("20250315"), userId);
//   const AllPostingsPage page = co_await std::move(loading);
//
// Failures (display text "Exception: " and the message; the screen shows the message alone):
//   "User ID not found in saved preferences. Please log in again."   nothing sent
//   "Sign in to view postings."                                      status 401 or 403, body unread
//   "The server returned an invalid postings response."              not UTF-8, not JSON, not an
//                                                                    object; on success "data" not
//                                                                    a list or "has_more" not a boolean
//   "The server returned an invalid posting."                        an element of "data" not an
//                                                                    object, or with an amount
//                                                                    that is not finite or lies
//                                                                    beyond the largest amount
//   the reply's "error", else "Unable to load postings."             a status other than 200, or
//                                                                    "success" not true
//   the time limit's own failure after `timeout` (30 s), the transport's own failures.

#include "enquiries/services/account_transaction.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <chrono>

// One reply: the rows in reply order and whether the server held some back.
struct AllPostingsPage {
    QList<AccountTransaction> rows;
    bool hasMore = false;
};

class AllPostingsApi {
public:
    // The longest wait for the reply, the request included.
    std::chrono::milliseconds timeout{std::chrono::seconds(30)};

    // startDate and endDate are yyyyMMdd texts; userId is only the fallback of the stored user id.
    QCoro::Task<AllPostingsPage> fetch(QString startDate, QString endDate, QString userId) const;

    // The page read from a judged reply (status 200, "success" true).
    static AllPostingsPage pageFrom(const ordered_json &reply);
};

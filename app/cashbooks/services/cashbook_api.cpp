/*
 * Fetches one page of a cashbook report for either the trust or the business book. Each book is a
 * static CashbookBook that holds what differs between the two: endpoint, reply checks, log wording
 * and PDF naming. rulesFor turns a book into api::Rules. fetch resolves the user, builds the GET
 * form with query(), logs the request, sends it, judges the reply and parses the report. getReport
 * wraps fetch to log a failure line for books that have one and then rethrows, and the trust and
 * business API classes forward to it with their own book.
 */
#include "cashbooks/services/cashbook_api.h"

#include "core/net/api_call.h"
#include "core/util/date_text.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/wire_keys.h"

const CashbookBook &CashbookBook::trust()
{
    // A function-local static is built on the first call and then returned by reference. The trust
    // book leaves logFailure empty, so getReport writes no failure line for it.
    static const CashbookBook book{.kind = Kind::trust,
                                   .endpoint = QStringLiteral("tcas_drevanti.php"),
                                   .title = QStringLiteral("Trust Cashbook"),
                                   .acceptJson = false,
                                   .strictReply = false,
                                   .messageFallback = false,
                                   .logsUrlFirst = false,
                                   .logUrl = QStringLiteral("TRUST CASHBOOK URL: "),
                                   .logUserId = QStringLiteral("TRUST CASHBOOK USER ID: "),
                                   .logStatus = QStringLiteral("TRUST CASHBOOK STATUS: "),
                                   .logResponse = QStringLiteral("TRUST CASHBOOK RESPONSE: "),
                                   .logFailure = QString(),
                                   .pdfHeaderWords = QStringLiteral(" - TRUST CASHBOOK "),
                                   .pdfFilePrefix = QStringLiteral("trust_cashbook_")};
    return book;
}

const CashbookBook &CashbookBook::business()
{
    static const CashbookBook book{.kind = Kind::business,
                                   .endpoint = QStringLiteral("bcas_drevanti.php"),
                                   .title = QStringLiteral("Business Cashbook"),
                                   .acceptJson = true,
                                   .strictReply = true,
                                   .messageFallback = true,
                                   .logsUrlFirst = true,
                                   .logUrl = QStringLiteral("BUSINESS CASHBOOK: URL = "),
                                   .logUserId = QStringLiteral("BUSINESS CASHBOOK: User ID = "),
                                   .logStatus = QStringLiteral("BUSINESS CASHBOOK: HTTP status = "),
                                   .logResponse = QStringLiteral("BUSINESS CASHBOOK: Response = "),
                                   .logFailure = QStringLiteral("BUSINESS CASHBOOK ERROR: "),
                                   .pdfHeaderWords = QStringLiteral(" - Business Cashbook "),
                                   .pdfFilePrefix = QStringLiteral("BUSINESS_cashbook_")};
    return book;
}

namespace cashbook_api {
namespace {

// Only status 200 passes. strictReply picks the wording and kind used when the reply is not a JSON
// object, and messageFallback adds the message key after the error key when looking for the
// server's text.
api::Rules rulesFor(const CashbookBook &book)
{
    api::Rules rules;
    rules.status = api::Rules::Status::Exactly200;
    rules.statusText = {QStringLiteral("Failed to load ") + book.title + QStringLiteral(". HTTP %1")};
    rules.notJsonText = {QString(), api::Rules::Kind::Format}; // the JSON reader's own error
    if (book.strictReply)
        rules.notObjectText = {QStringLiteral("Invalid response received from the ") + book.title +
                               QStringLiteral(" API.")};
    else
        rules.notObjectText = {QStringLiteral("The ") + book.title + QStringLiteral(" reply is not a JSON object."),
                               api::Rules::Kind::Type};
    rules.messageKeys =
        book.messageFallback ? QList<const char *>{wire::error, wire::message} : QList<const char *>{wire::error};
    rules.rejectedText = {QStringLiteral("Unknown API error")};
    rules.missingUserText = {QStringLiteral("User ID not found. Please log in again.")};
    return rules;
}

QCoro::Task<CashbookReport> fetch(CashbookBook book, QString fallbackUserId, QString startDate, QString endDate,
                                  int page, int limit, CashbookFilters filters)
{
    const api::Rules rules = rulesFor(book);
    // The user id is resolved before any request is built, with missingUserText among the rules
    // passed in.
    const qint64 id = api::requireUser(fallbackUserId, rules);

    api::Request request = api::Request::getForm(book.endpoint, query(id, startDate, endDate, page, limit, filters));
    request.acceptJson = book.acceptJson;
    // The URL is encoded only to be logged; logsUrlFirst decides whether the URL line or the user
    // id line comes first.
    const QString url = request.address.toString(QUrl::FullyEncoded);
    if (book.logsUrlFirst) {
        debug_log::line(book.logUrl + url);
        debug_log::line(book.logUserId + QString::number(id));
    } else {
        debug_log::line(book.logUserId + QString::number(id));
        debug_log::line(book.logUrl + url);
    }

    auto sending = api::send(std::move(request));
    const HttpResponse response = co_await std::move(sending);
    debug_log::line(book.logStatus + QString::number(response.status));
    // The body goes through debug_log::body only when logging is enabled, so it is not formatted
    // otherwise.
    if (debug_log::enabled())
        debug_log::line(book.logResponse + debug_log::body(response.body));

    // judge applies the rules to the response and returns the reply JSON, which fromJson turns
    // into the report.
    const ordered_json reply = api::judge(response, rules);
    co_return CashbookReport::fromJson(reply);
}

} // namespace

// The five base pairs and nil_balance are always sent; bank, account and the two amounts are sent
// only when non-empty. With only the bank set and nilBalance true the pairs are userId,
// start_date, end_date, page, limit, bank and nil_balance=1.
QList<QPair<QString, QString>> query(qint64 userId, const QString &startDate, const QString &endDate, int page,
                                     int limit, const CashbookFilters &filters)
{
    QList<QPair<QString, QString>> q{{QStringLiteral("userId"), QString::number(userId)},
                                     {QStringLiteral("start_date"), startDate},
                                     {QStringLiteral("end_date"), endDate},
                                     {QStringLiteral("page"), QString::number(page)},
                                     {QStringLiteral("limit"), QString::number(limit)}};
    if (!filters.bank.isEmpty())
        q.append({QStringLiteral("bank"), filters.bank});
    if (!filters.account.isEmpty())
        q.append({QStringLiteral("account"), filters.account});
    q.append({QStringLiteral("nil_balance"), filters.nilBalance ? QStringLiteral("1") : QStringLiteral("0")});
    if (!filters.lowestAmount.isEmpty())
        q.append({QStringLiteral("lowest_amount"), filters.lowestAmount});
    if (!filters.highestAmount.isEmpty())
        q.append({QStringLiteral("highest_amount"), filters.highestAmount});
    return q;
}

QCoro::Task<CashbookReport> getReport(CashbookBook book, QString userId, QString startDate, QString endDate, int page,
                                      int limit, CashbookFilters filters)
{
    // Copied before book is moved into fetch, since book must not be used after the move.
    const QString logFailure = book.logFailure;
    // The task is created and awaited inside the try, so a failure raised while it runs is caught
    // here; it is logged and rethrown unchanged, and exceptions not derived from std::exception
    // pass through without a log line.
    try {
        auto fetching = fetch(std::move(book), std::move(userId), std::move(startDate), std::move(endDate), page, limit,
                              std::move(filters));
        co_return co_await std::move(fetching);
    } catch (const std::exception &e) {
        if (!logFailure.isEmpty())
            debug_log::line(logFailure + failures::displayText(e));
        throw;
    }
}

// Dates are sent in date_text's compact form.
QString databaseDate(QDate date)
{
    return date_text::compact(date);
}

} // namespace cashbook_api

// Not a coroutine itself: it returns the shared task, whose by-value parameters take ownership of
// the moved arguments.
QCoro::Task<TrustCashbookReport> TrustCashbookApi::getReport(QString userId, QString startDate, QString endDate,
                                                             int page, int limit, CashbookFilters filters)
{
    return cashbook_api::getReport(CashbookBook::trust(), std::move(userId), std::move(startDate), std::move(endDate),
                                   page, limit, std::move(filters));
}

// The same forwarding as the trust report, with the business book.
QCoro::Task<BusinessCashbookReport> BusinessCashbookApi::getReport(QString userId, QString startDate, QString endDate,
                                                                   int page, int limit, CashbookFilters filters)
{
    return cashbook_api::getReport(CashbookBook::business(), std::move(userId), std::move(startDate),
                                   std::move(endDate), page, limit, std::move(filters));
}

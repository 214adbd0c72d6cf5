/*
 * Sends the statement screen's two GET requests, for an account's transactions and for an account
 * search, and judges both replies under the same rules with only the texts differing. Each request
 * carries a no-cache header, and every step is written to the debug log between banner lines.
 * statementCall does the sending, judging and logging, and logs any failure before passing it on
 * unchanged. Transactions are parsed into a statement whose amounts are then checked, and the
 * search keeps only the object elements of the reply's data array.
 */
#include "statements/services/statement_transactions_api.h"

#include "core/net/api_call.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/wire_keys.h"

namespace {

// The fixed tag starts every line, so one call's lines can be picked out of the shared log.
void statementDebug(const QString &text)
{
    debug_log::line(QStringLiteral("[AccountTransactionsApi] ") + text);
}

QString statementBanner()
{
    // A line of 46 '=' marks where a call's log section begins and ends.
    return QString(46, u'=');
}

api::Request statementRequest(const QString &file, const api::Query &query)
{
    api::Request request = api::Request::getForm(file, query);
    // The standard Cache-Control: no-cache header asks caches along the way not to answer with a
    // stored reply.
    request.extraHeaders.append({QStringLiteral("Cache-Control"), QStringLiteral("no-cache")});
    return request;
}

// Both endpoints judge alike: any 2xx status, a JSON object, "success" true, else its "error"
// or "message"; only the texts differ.
api::Rules statementRules(const QString &statusText, const QString &notJsonText, const QString &notObjectText,
                          const QString &rejectedText)
{
    api::Rules rules;
    rules.statusText = {statusText};
    rules.notJsonText = {notJsonText};
    rules.notObjectText = {notObjectText};
    rules.messageKeys = {wire::error, wire::message};
    rules.rejectedText = {rejectedText};
    return rules;
}

// Sends the request and judges the reply, writing the address, status, body, keys and "success"
// to the log; a failure after sending is logged under errorLine and passed on unchanged.
QCoro::Task<ordered_json> statementCall(api::Request request, api::Rules rules, QString errorLine)
{
    // The address is logged before the try because the request is moved into api::send just after.
    statementDebug(QStringLiteral("URL: ") + request.address.toString(QUrl::FullyEncoded));
    try {
        auto sending = api::send(std::move(request));
        const HttpResponse response = co_await std::move(sending);
        // Status and body are formatted only when debug logging is on.
        if (debug_log::enabled()) {
            statementDebug(QStringLiteral("HTTP status: %1").arg(response.status));
            statementDebug(QStringLiteral("Response body: ") + debug_log::body(response.body));
        }
        ordered_json reply = api::judge(response, rules);
        if (debug_log::enabled()) {
            QStringList keys;
            for (const auto &item : reply.items())
                keys << QString::fromStdString(item.key());
            statementDebug(QStringLiteral("Response keys: ") + keys.join(QStringLiteral(", ")));
            statementDebug(QStringLiteral("success: ") + json::toText(json::member(reply, wire::success)));
        }
        co_return reply;
    } catch (const std::exception &e) {
        statementDebug(errorLine + failures::displayText(e));
        throw;
    }
}

} // namespace

qint64 StatementTransactionsApi::_getUserId(const QString &userId)
{
    return api::requireUser(userId, {QStringLiteral("User ID not found in saved preferences. Please log in again.")});
}

QCoro::Task<AccountTransactionsResponse> StatementTransactionsApi::getAccountTransactions(QString accountNumber,
                                                                                          QString userId)
{
    statementDebug(statementBanner());
    // The user id is read before the account number is checked, so a missing login is reported
    // even when the account is blank.
    const qint64 id = _getUserId(userId);
    statementDebug(QStringLiteral("User ID: %1").arg(id));
    // The trimmed account is the value both logged and sent, and an account of only spaces is
    // refused.
    const QString account = accountNumber.trimmed();
    if (account.isEmpty())
        throw failures::Exception(QStringLiteral("Please enter an account number."));
    statementDebug(QStringLiteral("Account number: ") + account);

    api::Request request =
        statementRequest(QStringLiteral("invoice.php"),
                         {{QStringLiteral("userId"), QString::number(id)}, {QStringLiteral("acno"), account}});
    const api::Rules rules = statementRules(QStringLiteral("Server error: HTTP %1\n%2"),
                                            QStringLiteral("The server returned invalid JSON.\nResponse: %2"),
                                            QStringLiteral("Invalid account transactions response format."),
                                            QStringLiteral("Unable to load account transactions."));
    auto calling = statementCall(std::move(request), rules, QStringLiteral("ACCOUNT TRANSACTIONS ERROR: "));
    const ordered_json reply = co_await std::move(calling);

    AccountTransactionsResponse statement = AccountTransactionsResponse::fromJson(reply);
    // A statement whose amounts run beyond the largest is refused after parsing and logged under
    // the same prefix as a transport failure before it is rethrown.
    try {
        statement::refuseAmountsBeyondLargest(statement);
    } catch (const std::exception &e) {
        statementDebug(QStringLiteral("ACCOUNT TRANSACTIONS ERROR: ") + failures::displayText(e));
        throw;
    }
    statementDebug(QStringLiteral("Account: ") + statement.account.acno);
    statementDebug(QStringLiteral("Name: ") + statement.account.name);
    statementDebug(QStringLiteral("Rows: %1").arg(statement.transactions.size()));
    statementDebug(statementBanner());
    co_return statement;
}

QCoro::Task<QList<AccountSearchResult>> StatementTransactionsApi::searchAccounts(QString searchTerm, QString userId)
{
    const QString term = searchTerm.trimmed();
    // A blank term returns before any logging, so such a search leaves no trace in the log.
    if (term.isEmpty())
        co_return QList<AccountSearchResult>{};
    statementDebug(statementBanner());
    const qint64 id = _getUserId(userId);
    statementDebug(QStringLiteral("User ID: %1").arg(id));
    statementDebug(QStringLiteral("Search term: ") + term);

    api::Request request =
        statementRequest(QStringLiteral("search_acc.php"),
                         {{QStringLiteral("userId"), QString::number(id)}, {QStringLiteral("search"), term}});
    const QString errorLine = QStringLiteral("ACCOUNT SEARCH ERROR: ");
    const api::Rules rules = statementRules(QStringLiteral("Account search failed: HTTP %1\n%2"),
                                            QStringLiteral("The account search API returned invalid JSON.\n%2"),
                                            QStringLiteral("Invalid account search response format."),
                                            QStringLiteral("Account search failed."));
    auto calling = statementCall(std::move(request), rules, errorLine);
    const ordered_json reply = co_await std::move(calling);

    const ordered_json &data = json::member(reply, "data");
    // A reply without a data array is logged and thrown as a failures::Exception, just as a
    // transport failure would be.
    if (!data.is_array()) {
        const failures::Exception failure(
            QStringLiteral("Invalid account search response: expected a list in the data field."));
        statementDebug(errorLine + failure.displayText());
        throw failure;
    }
    QList<AccountSearchResult> hits;
    // The size of data is an upper bound, since elements that are not objects are dropped.
    hits.reserve(qsizetype(data.size()));
    qsizetype index = 0;
    for (const ordered_json &element : data) {
        if (element.is_object())
            hits.append(AccountSearchResult::fromJson(element));
        else
            statementDebug(QStringLiteral("Skipping invalid search result at index %1.").arg(index));
        // The index counts every element, skipped ones included, so it is the element's position
        // in the server's array. For data [object, 5, object] the log names index 1 and two hits
        // come back.
        ++index;
    }
    statementDebug(QStringLiteral("Search results: %1").arg(hits.size()));
    if (debug_log::enabled()) {
        for (const AccountSearchResult &hit : hits)
            statementDebug(QStringLiteral("  ") + hit.account + QStringLiteral(" - ") + hit.name);
    }
    statementDebug(statementBanner());
    co_return hits;
}

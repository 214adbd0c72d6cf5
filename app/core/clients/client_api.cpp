/*
 * Sends the client list search and the client save to the server, and turns their replies into
 * ClientPage and Client. Each call first finds the signed-in user id and builds its request
 * through api::Request. It writes request and reply lines to the debug log, with bodies only when
 * that log is enabled. Then api::judge checks the reply with the rules from _rules before it is
 * decoded. Any of these steps can throw.
 */
#include "core/clients/client_api.h"

#include "core/net/api_call.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/settings.h"
#include "core/util/wire_keys.h"

namespace {

QList<QPair<QString, QString>> searchQuery(qint64 userId, int page, int limit, const QString &search,
                                           const QString &sort, const QString &direction)
{
    QList<QPair<QString, QString>> query{{QStringLiteral("userId"), QString::number(userId)},
                                         {QStringLiteral("page"), QString::number(page)},
                                         {QStringLiteral("limit"), QString::number(limit)}};
    // Example: "  ab " is sent as search=ab. A blank text leaves the search key out, so the list
    // is not filtered. Sort and direction are always sent.
    const QString trimmed = search.trimmed();
    if (!trimmed.isEmpty())
        query.append({QStringLiteral("search"), trimmed});
    query.append({QStringLiteral("sort"), sort});
    query.append({QStringLiteral("direction"), direction});
    return query;
}

ordered_json saveBody(const Client &client, qint64 userId, const QString &accountPrefix,
                      const std::optional<QString> &fileCategory)
{
    ordered_json body = client.toJson();
    body[wire::userId] = userId;
    // Only a new client (id 0) gets a file category, a prefix and a blanked account number. An
    // update sends just the client's fields and the user id.
    if (client.id == 0) {
        body["file_category"] = json::fromQString(fileCategory ? fileCategory->trimmed().toUpper() : QString());
        // Any prefix other than Z, after trimming and upper-casing, becomes P: " z " gives Z,
        // while "X" or "" gives P. A missing file category is sent as an empty string.
        const bool z = accountPrefix.trimmed().toUpper() == QLatin1String("Z");
        body["account_prefix"] = z ? "Z" : "P";
        body["acno"] = ""; // the server assigns the number; the key keeps its place
    }
    return body;
}

void logLine(const QString &text)
{
    debug_log::line(text);
}

} // namespace

// Both calls decode the reply before judging its status, so the server's own message wins.
api::Rules ClientApi::_rules(const QString &rejected)
{
    api::Rules rules;
    rules.bodyFirst = true;
    rules.notJsonText = {QStringLiteral("The server returned an invalid response. HTTP %1. Response: %2")};
    rules.notObjectText = {QStringLiteral("Unexpected server response.")};
    rules.rejectedText = {rejected};
    return rules;
}

ordered_json ClientApi::_decodeResponse(const HttpResponse &response)
{
    // With no rejected text, any status allowed and no success required, this only checks that the
    // body is a JSON object, whatever the HTTP status.
    api::Rules rules = _rules(QString());
    rules.status = api::Rules::Status::Any;
    rules.requireSuccess = false;
    return api::judge(response, rules);
}

QCoro::Task<qint64> ClientApi::_getUserId(QString fallbackUserId)
{
    co_return api::requireUser(fallbackUserId, {QStringLiteral("User ID not found. Please log in again.")});
}

QCoro::Task<ClientPage> ClientApi::getClients(QString fallbackUserId, int limit, int page, QString search, QString sort,
                                              QString direction)
{
    // The user is looked up directly rather than through _getUserId, so a missing user fails here
    // with a different message.
    const qint64 userId = api::requireUser(
        fallbackUserId, {QStringLiteral("User ID not found in saved preferences. Please log in again.")});

    api::Request request =
        api::Request::get(QStringLiteral("clients.php"), searchQuery(userId, page, limit, search, sort, direction));
    // The address is copied out only for the log lines below.
    const QUrl address = request.address;
    logLine(QStringLiteral("CLIENT API: GET CLIENTS"));
    logLine(QStringLiteral("SAVED USER ID: %1").arg(userId));
    logLine(QStringLiteral("DATABASE: quillmark_user_%1").arg(userId));
    logLine(QStringLiteral("URL: ") + address.toString(QUrl::FullyEncoded));

    const HttpResponse response = co_await api::send(request);

    logLine(QStringLiteral("GET CLIENTS HTTP STATUS: %1").arg(response.status));
    if (debug_log::enabled())
        logLine(QStringLiteral("GET CLIENTS RESPONSE: ") + debug_log::body(response.body));

    // Even after the reply passes judging, ClientPage::fromJson can still throw
    // failures::TypeError on a malformed page.
    const ordered_json reply = api::judge(response, _rules(QStringLiteral("Failed to load clients. HTTP %1")));
    co_return ClientPage::fromJson(reply);
}

QCoro::Task<Client> ClientApi::saveClient(Client client, QString fallbackUserId, QString accountPrefix,
                                          std::optional<QString> fileCategory)
{
    const qint64 userId = co_await _getUserId(fallbackUserId);
    const ordered_json body = saveBody(client, userId, accountPrefix, fileCategory);
    const api::Request request = api::Request::postJson(QStringLiteral("client_save.php"), body);
    const QUrl address = request.address;

    logLine(QStringLiteral("CLIENT API: SAVE CLIENT"));
    logLine(QStringLiteral("USER ID: %1").arg(userId));
    logLine(QStringLiteral("DATABASE: quillmark_user_%1").arg(userId));
    logLine(QStringLiteral("REQUEST URL: ") + address.toString());
    if (debug_log::enabled())
        logLine(QStringLiteral("REQUEST BODY: ") + debug_log::redactJson(json::dumpBytes(body)));

    const HttpResponse response = co_await api::send(request);

    logLine(QStringLiteral("SAVE CLIENT HTTP STATUS: %1").arg(response.status));
    if (debug_log::enabled())
        logLine(QStringLiteral("SAVE CLIENT RESPONSE: ") + debug_log::body(response.body));

    const ordered_json reply = api::judge(response, _rules(QStringLiteral("Failed to save client. HTTP %1")));

    // A reply without a usable id keeps the id that was sent. A reply without acno keeps the
    // client's own account number, which for a new client is the caller's value, not the blank
    // sent in the body.
    const qint64 newId = json::toInt(json::member(reply, "id")).value_or(client.id);
    const ordered_json &acnoValue = json::member(reply, "acno");
    const QString acno = acnoValue.is_null() ? client.acno : json::toText(acnoValue);

    logLine(QStringLiteral("CLIENT SAVED SUCCESSFULLY"));
    logLine(QStringLiteral("USER ID: %1").arg(userId));
    logLine(QStringLiteral("CLIENT ID: %1").arg(newId));
    logLine(QStringLiteral("ACCOUNT NUMBER: ") + acno);
    co_return client.copyWith(acno, newId);
}

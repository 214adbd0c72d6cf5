#include "core/clients/client_api.h"

#include "core/net/app_http.h"
#include "core/prefs/user_session.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/settings.h"

namespace {

std::optional<qint64> usableUserId(const QString &fallbackUserId)
{
    const auto id = UserSession::readUserId(UserSession::preferences(), json::fromQString(fallbackUserId));
    if (!id || *id < 1)
        return std::nullopt;
    return id;
}

// The reply's "message", else its "error" (each when present and not null), else the fallback.
QString replyFailure(const ordered_json &reply, const QString &fallback)
{
    for (const char *key : {"message", "error"}) {
        const ordered_json &value = json::member(reply, key);
        if (!value.is_null())
            return json::toText(value);
    }
    return fallback;
}

QList<QPair<QString, QString>> searchQuery(qint64 userId, int page, int limit, const QString &search,
                                           const QString &sort, const QString &direction)
{
    QList<QPair<QString, QString>> query{{QStringLiteral("userId"), QString::number(userId)},
                                         {QStringLiteral("page"), QString::number(page)},
                                         {QStringLiteral("limit"), QString::number(limit)}};
    const QString trimmed = search.trimmed();
    if (!trimmed.isEmpty())
        query.append({QStringLiteral("search"), trimmed});
    query.append({QStringLiteral("sort"), sort});
    query.append({QStringLiteral("direction"), direction});
    return query;
}

Headers acceptJson() { return {{QStringLiteral("Accept"), QStringLiteral("application/json")}}; }

Headers jsonPostHeaders()
{
    return {{QStringLiteral("Content-Type"), QStringLiteral("application/json; charset=UTF-8")},
            {QStringLiteral("Accept"), QStringLiteral("application/json")}};
}

ordered_json saveBody(const Client &client, qint64 userId, const QString &accountPrefix,
                      const std::optional<QString> &fileCategory)
{
    ordered_json body = client.toJson();
    body["userId"] = userId;
    if (client.id == 0) {
        body["file_category"] = json::fromQString(fileCategory ? fileCategory->trimmed().toUpper() : QString());
        const bool z = accountPrefix.trimmed().toUpper() == QLatin1String("Z");
        body["account_prefix"] = z ? "Z" : "P";
        body["acno"] = ""; // the server assigns the number; the key keeps its place
    }
    return body;
}

void logLine(const QString &text) { debug_log::line(text); }

} // namespace

ordered_json ClientApi::_decodeResponse(const HttpResponse &response)
{
    const auto decoded = json::parse(response.body);
    if (!decoded)
        throw failures::Exception(QStringLiteral("The server returned an invalid response. HTTP %1. Response: %2")
                                      .arg(response.status)
                                      .arg(response.text()));
    if (!decoded->is_object())
        throw failures::Exception(QStringLiteral("Unexpected server response."));
    return *decoded;
}

QCoro::Task<qint64> ClientApi::_getUserId(QString fallbackUserId)
{
    const auto id = usableUserId(fallbackUserId);
    if (!id)
        throw failures::Exception(QStringLiteral("User ID not found. Please log in again."));
    co_return *id;
}

QCoro::Task<ClientPage> ClientApi::getClients(QString fallbackUserId, int limit, int page, QString search,
                                              QString sort, QString direction)
{
    const auto id = usableUserId(fallbackUserId);
    if (!id)
        throw failures::Exception(QStringLiteral("User ID not found in saved preferences. Please log in again."));
    const qint64 userId = *id;

    const QUrl address = url_query::withQuery(Settings::get().endpoint(QStringLiteral("clients.php")),
                                              searchQuery(userId, page, limit, search, sort, direction));
    logLine(QStringLiteral("CLIENT API: GET CLIENTS"));
    logLine(QStringLiteral("SAVED USER ID: %1").arg(userId));
    logLine(QStringLiteral("DATABASE: quillmark_user_%1").arg(userId));
    logLine(QStringLiteral("URL: ") + address.toString(QUrl::FullyEncoded));

    const Headers headers = acceptJson();
    const HttpResponse response = co_await app_http::get(address, headers);

    logLine(QStringLiteral("GET CLIENTS HTTP STATUS: %1").arg(response.status));
    logLine(QStringLiteral("GET CLIENTS RESPONSE: ") + response.text());

    const ordered_json reply = _decodeResponse(response);
    if (response.isSuccess() && json::isTrue(json::member(reply, "success")))
        co_return ClientPage::fromJson(reply);
    throw failures::Exception(
        replyFailure(reply, QStringLiteral("Failed to load clients. HTTP %1").arg(response.status)));
}

QCoro::Task<Client> ClientApi::saveClient(Client client, QString fallbackUserId, QString accountPrefix,
                                          std::optional<QString> fileCategory)
{
    const qint64 userId = co_await _getUserId(fallbackUserId);
    const ordered_json body = saveBody(client, userId, accountPrefix, fileCategory);
    const QUrl address(Settings::get().endpoint(QStringLiteral("client_save.php")));

    logLine(QStringLiteral("CLIENT API: SAVE CLIENT"));
    logLine(QStringLiteral("USER ID: %1").arg(userId));
    logLine(QStringLiteral("DATABASE: quillmark_user_%1").arg(userId));
    logLine(QStringLiteral("REQUEST URL: ") + address.toString());
    logLine(QStringLiteral("REQUEST BODY: ") + debug_log::redactJson(json::dumpBytes(body)));

    const RequestBody requestBody = RequestBody::jsonText(body);
    const Headers headers = jsonPostHeaders();
    const HttpResponse response = co_await app_http::post(address, requestBody, headers);

    logLine(QStringLiteral("SAVE CLIENT HTTP STATUS: %1").arg(response.status));
    logLine(QStringLiteral("SAVE CLIENT RESPONSE: ") + response.text());

    const ordered_json reply = _decodeResponse(response);
    if (!response.isSuccess() || !json::isTrue(json::member(reply, "success")))
        throw failures::Exception(
            replyFailure(reply, QStringLiteral("Failed to save client. HTTP %1").arg(response.status)));

    const qint64 newId = json::toInt(json::member(reply, "id")).value_or(client.id);
    const ordered_json &acnoValue = json::member(reply, "acno");
    const QString acno = acnoValue.is_null() ? client.acno : json::toText(acnoValue);

    logLine(QStringLiteral("CLIENT SAVED SUCCESSFULLY"));
    logLine(QStringLiteral("USER ID: %1").arg(userId));
    logLine(QStringLiteral("CLIENT ID: %1").arg(newId));
    logLine(QStringLiteral("ACCOUNT NUMBER: ") + acno);
    co_return client.copyWith(acno, newId);
}

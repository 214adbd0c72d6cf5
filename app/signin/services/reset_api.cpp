/*
 * Runs the password reset's three calls, each through the local send. send posts JSON to
 * resetEndpoint's address with its own content type, without asking for JSON, within the
 * passwordReset limit. Each call rejects a status other than 200 before decoding. It then reads
 * one member: "success" for the e-mail and update calls, "valid" for the code check. Refusals are
 * ResetFailure, whose text depends on whether a message was present. Decoding and transport
 * failures pass through.
 */
#include "signin/services/reset_api.h"

#include "core/net/api_call.h"
#include "core/util/failures.h"
#include "core/util/settings.h"
#include "core/util/wire_keys.h"
#include "signin/services/signin_requests.h"

namespace reset_api {
namespace {

// "Exception: msg", or "Exception" alone when the reply carried no message.
class ResetFailure : public failures::AppError {
public:
    // Whether a message existed is kept apart from its text. An empty message shows as "Exception:
    // ", while nullopt shows as the bare "Exception".
    explicit ResetFailure(std::optional<QString> message)
        : failures::AppError(message.value_or(QString())), m_hasMessage(message.has_value())
    {
    }
    QString displayText() const override
    {
        return m_hasMessage ? QStringLiteral("Exception: ") + message() : QStringLiteral("Exception");
    }

private:
    bool m_hasMessage;
};

std::optional<QString> replyMessage(const ordered_json &reply)
{
    // A null "message" counts as none, which gives the bare "Exception" text.
    const ordered_json &m = json::member(reply, wire::message);
    if (m.is_null())
        return std::nullopt;
    return json::toText(m);
}

// One request with a client of its own: no session headers, only "Content-Type:
// application/json". A server that takes the request and never answers ends in the transport's
// time-out failure.
QCoro::Task<HttpResponse> send(QString file, ordered_json body)
{
    api::Request request = api::Request::postJson(file, std::move(body));
    request.address = resetEndpoint(file);
    request.contentType = QStringLiteral("application/json");
    request.acceptJson = false;
    request.plain = true;
    request.timeout = signin::limits().passwordReset;
    co_return co_await api::send(std::move(request));
}

QString resetFile()
{
    return QStringLiteral("passwordreset.php");
}
QString confirmFile()
{
    return QStringLiteral("resetconfirm.php");
}
QString updateFile()
{
    return QStringLiteral("passwordupdate.php");
}

} // namespace

QUrl resetEndpoint(const QString &file)
{
    QUrl url(Settings::get().endpoint(file));
    QString host = url.host();
    if (host.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        url.setHost(host.mid(4));
    return url;
}

QCoro::Task<void> sendResetEmail(QString address)
{
    ordered_json body = ordered_json::object();
    body[wire::email] = address.toStdString();
    const HttpResponse response = co_await send(resetFile(), body);
    // For example, status 503 shows as "Exception: Failed to connect to server (503)".
    if (response.status != 200)
        throw ResetFailure(QStringLiteral("Failed to connect to server (%1)").arg(response.status));
    const ordered_json reply = signin::decodeJson(response.body);
    if (!json::isTrue(json::member(reply, wire::success)))
        throw ResetFailure(replyMessage(reply));
}

QCoro::Task<bool> validateResetCode(QString email, QString code)
{
    ordered_json body = ordered_json::object();
    body["code"] = code.toStdString();
    body[wire::email] = email.toStdString();
    const HttpResponse response = co_await send(confirmFile(), body);
    if (response.status != 200)
        throw ResetFailure(QStringLiteral("Failed to connect to server (%1)").arg(response.status));
    const ordered_json reply = signin::decodeJson(response.body);
    // A missing or null "valid" means false without an error. A non-boolean such as "true" or 1
    // throws TypeError rather than being read leniently.
    const ordered_json &valid = json::member(reply, "valid");
    if (valid.is_null())
        co_return false;
    if (!valid.is_boolean())
        throw failures::TypeError(QStringLiteral("The reply's \"valid\" is not a boolean."));
    co_return valid.get<bool>();
}

QCoro::Task<void> updatePassword(QString email, QString code, QString password)
{
    ordered_json body = ordered_json::object();
    body["code"] = code.toStdString();
    body["password"] = password.toStdString();
    body[wire::email] = email.toStdString();
    const HttpResponse response = co_await send(updateFile(), body);
    if (response.status != 200)
        throw ResetFailure(QStringLiteral("Server error (%1)").arg(response.status));
    const ordered_json reply = signin::decodeJson(response.body);
    if (!json::isTrue(json::member(reply, wire::success)))
        throw ResetFailure(replyMessage(reply));
}

} // namespace reset_api

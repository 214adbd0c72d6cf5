/*
 * Verifies a five-digit PIN with the sign-in service and turns a sign-in reply into the process's
 * server session, and sends authenticated JSON requests to the session endpoints. establishWithPin
 * first tries to take the session straight from the sign-in reply, and falls back to
 * authenticatePin, which posts the PIN to verify_pin.php. Both paths go through _acceptForUser,
 * which refuses a reply whose id keys name another user and then hands the reply to
 * ServerSession::accept. SessionApi::post loads the stored session before it sends the token as a
 * bearer header, and logout clears the local session before it rethrows any failure. Every failure
 * reaches the caller as a ServerFailure that carries a code and an HTTP status, with 0 when no
 * answer was read.
 */
#include "core/auth/server_auth.h"

#include "core/auth/server_session.h"
#include "core/net/api_call.h"
#include "core/net/session_transport.h"
#include "core/util/debug_log.h"
#include "core/util/settings.h"
#include "core/util/wire_keys.h"

#include <QRegularExpression>

namespace {
// The sign-in service's JSON requests carry no charset in their content type.
api::Request jsonRequest(QUrl address, ordered_json body, std::chrono::milliseconds limit)
{
    api::Request request;
    request.method = QStringLiteral("POST");
    request.address = std::move(address);
    request.body = api::Request::Body::Json;
    request.json = std::move(body);
    request.contentType = QStringLiteral("application/json");
    request.timeout = limit;
    return request;
}
} // namespace

namespace ServerAuth {

// Defaults to 25 000 ms. It is a plain variable that authenticatePin reads on each call, so a
// change applies to the next verification.
std::chrono::milliseconds pinTimeout{25'000};

// Compares code units with the ASCII digits, so digits of other scripts are refused: "01234"
// passes, while "1234", "123456" and "12a45" fail.
bool validPin(const QString &pin)
{
    if (pin.size() != 5)
        return false;
    for (QChar c : pin)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

namespace {
// True when every id key the reply carries names userId.
bool namesUser(const ordered_json &reply, qint64 userId)
{
    // A key the reply lacks is skipped, so a reply that carries none of the three keys passes. A
    // value that is present but is not an integer once trimmed counts as a mismatch. For example,
    // {"userId":"7"} passes for user 7, and {"user_id":"8"} fails for user 7.
    for (const char *key : {wire::userId, wire::user_id, "id"}) {
        if (!json::has(reply, key))
            continue;
        const auto id = json::toInt(json::memberText(reply, key).trimmed());
        if (!id || *id != userId)
            return false;
    }
    return true;
}

ServerFailure mismatch()
{
    return ServerFailure(QStringLiteral("The sign-in response belongs to a different account. Please sign in again."),
                         QStringLiteral("auth_account_mismatch"), 0);
}
} // namespace

// Throws on a mismatched id. Otherwise it returns accept's answer: false when the reply has no
// valid token, and the session then stays as it was.
QCoro::Task<bool> _acceptForUser(ordered_json reply, qint64 userId)
{
    if (!namesUser(reply, userId))
        throw mismatch();
    // A non-object reply becomes an empty object, which carries no token, so accept returns false.
    // userId is written over any id the reply holds, so accept, which reads userId first, stores
    // exactly this id.
    ordered_json copy = reply.is_object() ? reply : ordered_json::object();
    copy[wire::userId] = userId;
    co_return co_await ServerSession::instance().accept(copy);
}

QCoro::Task<void> establishWithPin(QString pin, ordered_json signInReply, qint64 userId)
{
    const ordered_json &success = json::member(signInReply, wire::success);
    // Only an explicit boolean false skips the reply. A missing or non-boolean success still tries
    // it. A reply that names another user throws here instead of falling through to the PIN check.
    if (!(success.is_boolean() && !success.get<bool>())) {
        if (co_await _acceptForUser(signInReply, userId))
            co_return;
    }
    // Reached when success is false, or when the reply held no usable session. The verified reply
    // that authenticatePin returns is discarded here.
    co_await authenticatePin(pin, userId);
}

QCoro::Task<ordered_json> authenticatePin(QString pin, qint64 userId)
{
    // The user id, the PIN format and the endpoint are all checked before anything is sent, so
    // these failures carry status 0.
    if (userId < 1)
        throw ServerFailure(QStringLiteral("Your session has expired. Please sign in again."),
                            QStringLiteral("missing_user_id"), 0);
    if (!validPin(pin))
        throw ServerFailure(QStringLiteral("Enter your five-digit PIN."), QStringLiteral("invalid_pin"), 0);
    const QUrl address(Settings::get().endpoint(QStringLiteral("verify_pin.php")));
    // An invalid or non-HTTPS verify_pin.php address stops the call here, so the PIN is never sent
    // to it.
    if (address.scheme() != QLatin1String("https") || !address.isValid())
        throw ServerFailure(QStringLiteral("Secure sign-in is not configured. Please contact support."),
                            QStringLiteral("invalid_auth_endpoint"), 0);

    // Logs the address and the user id only; the PIN is never written to the log.
    debug_log::line(QStringLiteral("[PIN_AUTH] endpoint=%1 userId=%2").arg(address.toString()).arg(userId));
    ordered_json body = ordered_json::object();
    body[wire::user_id] = userId;
    // The PIN is sent as a string, so a leading zero survives: "01234" is not sent as the number
    // 1234.
    body["pin"] = pin.toStdString();
    api::Request request = jsonRequest(address, body, pinTimeout);
    request.plain = true;
    HttpResponse response;
    try {
        response = co_await api::send(std::move(request));
    } catch (const failures::TimeoutFailure &) {
        throw ServerFailure(QStringLiteral("PIN verification timed out. Please try again."),
                            QStringLiteral("auth_timeout"), 0);
    } catch (const failures::NetworkFailure &) {
        throw ServerFailure(QStringLiteral("The sign-in service could not be reached. Please try again."),
                            QStringLiteral("auth_network_error"), 0);
    }
    const int status = response.status;
    debug_log::line(QStringLiteral("[PIN_AUTH] status=%1").arg(status));

    // A 404 is reported before the body is parsed, whatever that body holds.
    if (status == 404)
        throw ServerFailure(QStringLiteral("The sign-in service could not be found. Please contact support."),
                            QStringLiteral("auth_endpoint_missing"), 404);
    const auto reply = json::parse(response.body);
    // An unparseable body gives the same code either way, but the message depends on the status. A
    // 503 with an HTML page becomes "unavailable (HTTP 503)", while a 200 with such a page becomes
    // "invalid response".
    if (!reply) {
        if (status >= 500)
            throw ServerFailure(
                QStringLiteral("The sign-in service is unavailable (HTTP %1). Please try again later.").arg(status),
                QStringLiteral("invalid_auth_response"), status);
        throw ServerFailure(QStringLiteral("The sign-in server returned an invalid response. Please contact support."),
                            QStringLiteral("invalid_auth_response"), status);
    }
    if (!reply->is_object())
        throw ServerFailure(QStringLiteral("The sign-in server returned an invalid response. Please contact support."),
                            QStringLiteral("invalid_auth_response"), status);
    // Any status other than 200, or a success that is not true, is a rejection. The server's
    // message and code are used when present, with defaults otherwise. For example, 401 with
    // {"success":false,"message":"Wrong PIN"} gives ("Wrong PIN", "pin_rejected", 401).
    if (status != 200 || !json::isTrue(json::member(*reply, wire::success))) {
        const ordered_json &message = json::member(*reply, wire::message);
        const ordered_json &code = json::member(*reply, "code");
        throw ServerFailure(message.is_null() ? QStringLiteral("Unable to verify PIN. Please try again.")
                                              : json::toText(message),
                            code.is_null() ? QStringLiteral("pin_rejected") : json::toText(code), status);
    }
    if (!namesUser(*reply, userId))
        throw mismatch();
    // False here means the PIN was accepted but the reply held no valid token or user id, so no
    // session could be made from it.
    if (!co_await _acceptForUser(*reply, userId)) {
        debug_log::line(QStringLiteral("[PIN_AUTH] server_update_required: verified PIN, missing session"));
        throw ServerFailure(
            QStringLiteral("Your PIN was accepted, but secure sign-in needs a server update. Please contact support."),
            QStringLiteral("auth_server_update_required"), 200);
    }
    debug_log::line(QStringLiteral("[PIN_AUTH] signed_in userId=%1").arg(userId));
    // Returns the parsed reply; by this point the session has already been accepted from it.
    co_return *reply;
}

} // namespace ServerAuth

namespace SessionApi {

// Defaults to 40 s. It is the default limit of post and the upper bound of logout's wait.
std::chrono::milliseconds requestTimeout{40'000};

// Places the file under "billing/" at the configured endpoint, so "logout.php" becomes the
// endpoint of "billing/logout.php".
QString endpoint(const QString &file)
{
    return Settings::get().endpoint(QStringLiteral("billing/") + file);
}

namespace {
QString logoutFile()
{
    return QStringLiteral("logout.php");
}

// Gives the code for the debug line only. A code longer than 60 characters, or one with anything
// outside a-z, 0-9 and _, is logged as "server_error". An empty or missing code matches the
// pattern and is logged empty: "Bad Code" logs as server_error, while "pin_rejected" logs as it
// stands.
QString safeCode(const ordered_json &reply)
{
    const QString code = json::memberText(reply, "code");
    static const QRegularExpression allowed(QStringLiteral("^[a-z0-9_]*$"));
    if (code.size() > 60 || !allowed.match(code).hasMatch())
        return QStringLiteral("server_error");
    return code;
}
} // namespace

QCoro::Task<ordered_json> post(QString file, ordered_json body, std::chrono::milliseconds limit)
{
    ServerSession &session = ServerSession::instance();
    // load waits for a read that is already in progress, so the token checked below is the stored
    // one rather than an empty value left by an unfinished read.
    co_await session.load();
    const std::optional<QString> token = session.token();
    const std::optional<qint64> userId = session.userId();
    if (!token)
        throw ServerFailure(QStringLiteral("Please sign in again."), QStringLiteral("unauthenticated"), 401);
    // The token goes to the API's own addresses only (HTTPS, no user information, under the API
    // base URL), where the transport sends it itself and keeps it from other hosts.
    const QUrl address(endpoint(file));
    if (!session_transport::_ownedApi(address))
        throw ServerFailure(QStringLiteral("The session service address is not secure. Please contact support."),
                            QStringLiteral("invalid_billing_endpoint"), 0);
    const QString user = userId ? QString::number(*userId) : QStringLiteral("none");
    debug_log::line(QStringLiteral("[SESSION_API] file=%1 userId=%2").arg(file, user));

    api::Request request = jsonRequest(address, body, limit);
    request.extraHeaders = {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + *token}};
    request.diagnostics = true;
    HttpResponse response;
    try {
        response = co_await api::send(std::move(request));
    } catch (const failures::TimeoutFailure &) {
        debug_log::line(QStringLiteral("[SESSION_API] file=%1 code=billing_timeout userId=%2").arg(file, user));
        throw ServerFailure(QStringLiteral("The session service did not answer in time. Please try again."),
                            QStringLiteral("billing_timeout"), 0);
    } catch (const failures::NetworkFailure &) {
        debug_log::line(QStringLiteral("[SESSION_API] file=%1 code=billing_network_error userId=%2").arg(file, user));
        throw ServerFailure(QStringLiteral("The session service could not be reached. Please try again."),
                            QStringLiteral("billing_network_error"), 0);
    }
    const int status = response.status;
    // Any 3xx answer is a failure with code api_redirect; the body is not parsed.
    if (status >= 300 && status <= 399)
        throw ServerFailure(QStringLiteral("The session service answered with a redirect (HTTP %1).").arg(status),
                            QStringLiteral("api_redirect"), status);
    const auto reply = json::parse(response.body);
    if (!reply)
        throw ServerFailure(QStringLiteral("The session service returned an invalid response (HTTP %1).").arg(status),
                            QStringLiteral("invalid_billing_response"), status);
    debug_log::line(QStringLiteral("[SESSION_API] file=%1 status=%2 code=%3 userId=%4")
                        .arg(file)
                        .arg(status)
                        .arg(safeCode(*reply), user));
    // Clears only while the session still holds the token that was sent. If a sign-in replaced the
    // token during the request, that newer session is kept.
    if (status == 401 && session.token() == token)
        co_await session.clear();
    // Success needs all three: an object reply, a success of true and status 200. Anything else
    // throws with the server's message, and with its code as sent, which may be empty.
    if (reply->is_object() && json::isTrue(json::member(*reply, wire::success)) && status == 200)
        co_return *reply;
    const ordered_json &message = json::member(*reply, wire::message);
    throw ServerFailure(message.is_null() ? QStringLiteral("The session request was not accepted.")
                                          : json::toText(message),
                        json::memberText(*reply, "code"), status);
}

QCoro::Task<void> logout(std::optional<std::chrono::milliseconds> waitAtMost)
{
    std::exception_ptr failure;
    // The caller can only shorten the wait: 15 s stays 15 s, 60 s becomes 40 s, and no value gives
    // 40 s.
    const auto limit = waitAtMost ? std::min(*waitAtMost, requestTimeout) : requestTimeout;
    try {
        co_await post(logoutFile(), ordered_json::object(), limit);
    } catch (...) {
        // The failure is held back so that the local session is cleared below before it is
        // rethrown.
        failure = std::current_exception();
    }
    co_await ServerSession::instance().clear();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace SessionApi

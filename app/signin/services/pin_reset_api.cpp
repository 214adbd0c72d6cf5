/*
 * Posts the new PIN with the reset code through signin::postJson, then reads the reply into a
 * Reset or throws Refused with the text to show. The body is parsed before the status is judged,
 * so a body that is not JSON gives the invalid-response text even on an error status. Failures of
 * postJson itself are not caught and pass through as they came.
 */
#include "signin/services/pin_reset_api.h"

#include "core/util/debug_log.h"
#include "core/util/wire_keys.h"
#include "signin/services/signin_requests.h"

namespace pin_reset_api {

QCoro::Task<Reset> resetPin(QString email, QString pin, QString code)
{
    ordered_json body = ordered_json::object();
    body[wire::email] = email.toStdString();
    body["password"] = pin.toStdString();
    body["code"] = code.toStdString();
    HttpResponse response =
        co_await signin::postJson(QStringLiteral("resetpin.php"), std::move(body), signin::limits().pinReset);

    debug_log::line(QStringLiteral("PIN reset status=%1").arg(response.status));
    const auto reply = json::parse(response.body);
    response.body.clear();
    if (!reply || !reply->is_object())
        throw Refused(QStringLiteral("The server returned an invalid response. Please try again."));
    // A failed status and a "success" that is not true give the same refusal. A null "message"
    // falls back to the fixed text.
    if (!response.isSuccess() || !json::isTrue(json::member(*reply, wire::success))) {
        const ordered_json &message = json::member(*reply, wire::message);
        throw Refused(message.is_null() ? QStringLiteral("Registration failed. Please try again.")
                                        : json::toText(message));
    }
    // "id" is preferred over "userId". Its text is parsed as an integer, so 17 or "17" gives 17,
    // while "abc", 0 or -3 ends in Refused.
    ordered_json idValue = json::member(*reply, "id");
    if (idValue.is_null())
        idValue = json::member(*reply, wire::userId);
    const auto id = idValue.is_null() ? std::nullopt : json::toInt(json::toText(idValue));
    if (!id || *id <= 0)
        throw Refused(QStringLiteral("User ID was not received from the server."));
    Reset reset;
    reset.userId = *id;
    // A blank reply address does not replace the one that was sent.
    const QString replyEmail = json::memberText(*reply, wire::email).trimmed();
    reset.email = (replyEmail.isEmpty() ? email : replyEmail).toLower();
    reset.reply = *reply;
    debug_log::line(QStringLiteral("PIN reset userId=%1 email=%2").arg(reset.userId).arg(reset.email));
    co_return reset;
}

} // namespace pin_reset_api

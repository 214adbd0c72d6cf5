/*
 * Runs the registration's three server calls through signin::postJson: requesting an e-mail code,
 * confirming it, and completing the registration. The two code calls share replyObject, logReply
 * and messageOr. They decode, log, and then judge the status and "success", in that order.
 * complete reads its reply more leniently, without a BOM and trimmed, then needs a positive user
 * id and a database name. Each refusal is a failures::Exception, and transport failures pass
 * through.
 */
#include "signin/services/registration_api.h"

#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/wire_keys.h"
#include "signin/services/signin_requests.h"

namespace registration_api {
namespace {

// The reply of an e-mail verification request, as an object ("Invalid server response." when
// it is JSON of another kind, the decoder's error when it is no JSON at all).
ordered_json replyObject(const HttpResponse &response)
{
    // decodeJson throws for a body that is not JSON, so only JSON of another kind reaches the
    // object check.
    const ordered_json reply = signin::decodeJson(response.body);
    if (!reply.is_object())
        throw failures::Exception(QStringLiteral("Invalid server response."));
    return reply;
}

QString messageOr(const ordered_json &reply, const QString &fallback)
{
    const ordered_json &message = json::member(reply, wire::message);
    // A present "message" wins even when it is empty. Only a null one falls back.
    return message.is_null() ? fallback : json::toText(message);
}

void logReply(const QString &what, const HttpResponse &response, const ordered_json &reply)
{
    // Only the status and the success, message and verified members are logged, never the address
    // or the code.
    debug_log::line(QStringLiteral("%1 status=%2 success=%3 message=%4 verified=%5")
                        .arg(what)
                        .arg(response.status)
                        .arg(json::memberText(reply, wire::success), json::memberText(reply, wire::message),
                             json::memberText(reply, "verified")));
}

QString sendCodeFile()
{
    return QStringLiteral("send_email_code.php");
}
QString confirmCodeFile()
{
    return QStringLiteral("confirm_email_code.php");
}

ordered_json emailBody(const QString &address)
{
    ordered_json body = ordered_json::object();
    body[wire::email] = address.toStdString();
    return body;
}

} // namespace

QCoro::Task<void> requestCode(QString address, QString fallback)
{
    const HttpResponse response =
        co_await signin::postJson(sendCodeFile(), emailBody(address), signin::limits().emailCode);
    const ordered_json reply = replyObject(response);
    logReply(QStringLiteral("Send e-mail code:"), response, reply);
    // The status must be exactly 200; the fallback text comes from the caller.
    if (response.status != 200 || !json::isTrue(json::member(reply, wire::success)))
        throw failures::Exception(messageOr(reply, fallback));
}

QCoro::Task<void> confirmCode(QString address, QString code)
{
    ordered_json body = emailBody(address);
    body["code"] = code.toStdString();
    const HttpResponse response = co_await signin::postJson(confirmCodeFile(), body, signin::limits().emailCode);
    const ordered_json reply = replyObject(response);
    logReply(QStringLiteral("Confirm e-mail code:"), response, reply);
    // All three must hold. A 200 reply with "success" true but "verified" false still throws, with
    // its message or the fixed text.
    if (response.status != 200 || !json::isTrue(json::member(reply, wire::success)) ||
        !json::isTrue(json::member(reply, "verified")))
        throw failures::Exception(messageOr(reply, QStringLiteral("Invalid or expired confirmation code.")));
}

FirmProfile firmOf(const RegistrationDetails &d)
{
    FirmProfile firm;
    firm.lawFirm = d.lawFirm.trimmed();
    firm.directorsName = d.directorsName.trimmed();
    firm.lpcFirmName = d.lpcFirmName.trimmed();
    firm.lpcMemberNumber = d.lpcMemberNumber.trimmed();
    firm.firmPhone = d.firmPhone.trimmed();
    return firm;
}

QCoro::Task<Registered> complete(RegistrationDetails d, QString pin)
{
    ordered_json body = ordered_json::object();
    // The e-mail and PIN are set after the firm's values, so they win over any firm value under
    // the same key.
    for (const auto &[key, value] : firmOf(d).firmValues())
        body[key.toStdString()] = value.toStdString();
    // The address is trimmed and lower-cased before it is sent, while the other fields were
    // trimmed by firmOf.
    body[wire::email] = d.email.trimmed().toLower().toStdString();
    body["pin"] = pin.toStdString();

    const HttpResponse response =
        co_await signin::postJson(QStringLiteral("complete_registration.php"), body, signin::limits().registration);
    QString text = QString::fromUtf8(response.body);
    // A leading U+FEFF byte order mark and any surrounding whitespace are dropped, so a body of a
    // BOM and then " {\"success\":true} " still parses.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text = text.trimmed();
    const auto reply = json::parse(text);
    if (!reply || !reply->is_object()) {
        // Only the status and content type are logged, not the body.
        debug_log::line(QStringLiteral("Registration reply not a JSON object: status=%1 content-type=%2")
                            .arg(response.status)
                            .arg(QString::fromLatin1(response.header("content-type"))));
        throw failures::Exception(QStringLiteral("The registration server returned an invalid response (HTTP %1). "
                                                 "Check the PHP server error log.")
                                      .arg(response.status));
    }
    debug_log::line(
        QStringLiteral("Registration reply: status=%1 success=%2 code=%3 stage=%4 request_id=%5 account_created=%6")
            .arg(response.status)
            .arg(json::memberText(*reply, wire::success), json::memberText(*reply, "code"),
                 json::memberText(*reply, "stage"), json::memberText(*reply, "request_id"),
                 json::memberText(*reply, "account_created")));
    // Here any status that isSuccess accepts will do, unlike the exact 200 of the code calls.
    if (!response.isSuccess() || !json::isTrue(json::member(*reply, wire::success))) {
        const ordered_json &message = json::member(*reply, wire::message);
        throw failures::Exception(message.is_null() ? QStringLiteral("Registration failed. Please try again.")
                                                    : json::toText(message));
    }
    ordered_json idValue;
    // Keys are tried in the order "userId", "user_id", "id", and the first non-null wins.
    // {"user_id": 5, "id": 9} gives 5.
    for (const char *key : {wire::userId, wire::user_id, "id"}) {
        idValue = json::member(*reply, key);
        if (!idValue.is_null())
            break;
    }
    if (idValue.is_null())
        throw failures::Exception(QStringLiteral("Registration succeeded, but the server did not return a user ID."));
    // "7" gives 7, while "0", -1 or "abc" give the invalid-id text.
    const auto id = json::toInt(json::toText(idValue));
    if (!id || *id <= 0)
        throw failures::Exception(QStringLiteral("The server returned an invalid user ID."));
    Registered registered;
    registered.userId = *id;
    registered.database = json::memberText(*reply, "database").trimmed();
    // A whitespace-only name counts as missing, because of the trim above.
    if (registered.database.isEmpty())
        throw failures::Exception(
            QStringLiteral("Registration succeeded, but the server did not return your accounting database name."));
    const QString replyEmail = json::memberText(*reply, wire::email).trimmed();
    registered.email = (replyEmail.isEmpty() ? d.email : replyEmail).trimmed().toLower();
    registered.reply = *reply;
    co_return registered;
}

} // namespace registration_api

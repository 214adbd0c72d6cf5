/*
 * Sends the PIN screen's check as a plain JSON POST and turns each outcome into a PinCheck: either
 * a refusal text for the screen, or the accepted reply with the user id. Failures of the send
 * itself are caught and given fixed texts. The reply then goes through api::outcome with rules
 * that let any status through. The status and "success" are judged afterwards in verify, where
 * accepted() reads "success" and refused() builds every refusal-only result.
 */
#include "signin/services/pin_check_api.h"

#include "core/net/api_call.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/wire_keys.h"
#include "signin/services/signin_requests.h"

namespace pin_check_api {
namespace {

// "success" as the server may send it: true, 1, "1" or "true" in any case.
bool accepted(const ordered_json &success)
{
    // A JSON boolean is taken as it stands.
    if (success.is_boolean())
        return success.get<bool>();
    // Only exactly 1 counts, so 0 or 2 is a refusal.
    if (success.is_number_integer())
        return json::toInt(success) == 1;
    // A missing or null "success" is a refusal.
    if (success.is_null())
        return false;
    // Any other value, such as a string, is judged by its text: "TRUE" passes after toLower, but "
    // 1" does not.
    const QString text = json::toText(success);
    return text.toLower() == QLatin1String("true") || text == QLatin1String("1");
}

// Only the refusal is set, so reply stays an empty object and userId stays empty.
PinCheck refused(const QString &text)
{
    PinCheck check;
    check.refusal = text;
    return check;
}

} // namespace

QCoro::Task<PinCheck> verify(QString userId, QString pin)
{
    debug_log::line(QStringLiteral("Starting PIN verification."));
    ordered_json body = ordered_json::object();
    body[wire::user_id] = userId.toStdString();
    body["pin"] = pin.toStdString();
    api::Request request = api::Request::postJson(QStringLiteral("verify_pin.php"), body);
    request.timeout = signin::limits().pinCheck;
    request.plain = true;
    HttpResponse response;
    // Only the send is guarded. The specific failures come first, and the catch-all logs just the
    // failure's type name, never its text, before giving the generic refusal.
    try {
        response = co_await api::send(std::move(request));
    } catch (const failures::TimeoutFailure &) {
        co_return refused(QStringLiteral("Request timed out. Please try again."));
    } catch (const failures::NetworkFailure &) {
        co_return refused(QStringLiteral("Connection failed. Check your internet connection."));
    } catch (...) {
        debug_log::line(QStringLiteral("PIN verification failed: ") + signin::failureType(std::current_exception()));
        co_return refused(QStringLiteral("Unable to verify PIN. Please try again."));
    }
    debug_log::line(QStringLiteral("PIN verification HTTP status: %1").arg(response.status));

    // Read whatever the status (the server's message wins), then judged here: the check takes
    // "success" leniently and an empty message as none.
    api::Rules rules;
    rules.statusTexts = {{{401}, {QStringLiteral("Your session has expired. Please log in again.")}},
                         {{429}, {QStringLiteral("Too many attempts. Please try again later.")}}};
    // Any status is accepted here, so a non-200 reply can still be read and its own "message"
    // shown by the status check below.
    rules.status = api::Rules::Status::Any;
    rules.notJsonText = {QStringLiteral("Invalid response from server. Please try again.")};
    rules.notObjectText = {QStringLiteral("Unexpected server response. Please try again.")};
    // "success" is left to accepted() below, which also takes 1, "1" and "true".
    rules.requireSuccess = false;
    const api::Outcome result = api::outcome(response, rules);
    // This covers 401, 429, a body that is not JSON, or JSON that is not an object, each with its
    // text from the rules above.
    if (!result)
        co_return refused(result.refusal->message);
    const ordered_json &reply = result.reply;
    const QString message = json::memberText(reply, wire::message);
    // For example, status 500 with {"message": ""} gives "Unable to verify PIN. Please try
    // again.", because an empty message counts as none.
    if (response.status != 200)
        co_return refused(message.isEmpty() ? QStringLiteral("Unable to verify PIN. Please try again.") : message);
    // For example, 200 with {"success": "yes"} fails accepted() and gives "Incorrect PIN. Please
    // try again." unless the reply has a message.
    if (!accepted(json::member(reply, wire::success)))
        co_return refused(message.isEmpty() ? QStringLiteral("Incorrect PIN. Please try again.") : message);
    PinCheck check;
    check.reply = reply;
    // "user_id" is tried before "userId". If both are null, the id that was sent is kept; a reply
    // {"userId": 42} gives "42".
    ordered_json returned = json::member(reply, wire::user_id);
    if (returned.is_null())
        returned = json::member(reply, wire::userId);
    check.userId = returned.is_null() ? userId : json::toText(returned);
    co_return check;
}

} // namespace pin_check_api

/*
 * Loads and saves the firm profile through api::send. Both replies are judged by api::judge under
 * rules from profileRules, which differ only in their two texts. load checks that the reply
 * describes the requested user before remembering it in UserSession. save remembers the firm name
 * and copies the fields the reply echoes into the preferences store. Every check throws before the
 * remembering steps, so a refused reply leaves the session and store as they were.
 */
#include "signin/services/profile_api.h"

#include "core/net/api_call.h"
#include "core/prefs/firm_profile.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/util/failures.h"
#include "core/util/wire_keys.h"
#include "signin/services/signin_requests.h"

namespace profile_api {
namespace {

// The reply is decoded first: a reply that is not JSON fails with the decoder's message, one of
// another kind with notObject; a failed status or "success" with its "message".
api::Rules profileRules(const QString &notObject, const QString &rejected)
{
    api::Rules rules;
    rules.status = api::Rules::Status::Exactly200;
    rules.bodyFirst = true;
    rules.notObjectText = {notObject};
    rules.messageKeys = {wire::message};
    rules.rejectedText = {rejected};
    return rules;
}

} // namespace

QCoro::Task<ordered_json> load(qint64 userId)
{
    api::Request request = FirmProfile::detailsRequest(userId, signin::limits().profileLoad);
    const HttpResponse response = co_await api::send(std::move(request));
    const ordered_json reply = api::judge(response, profileRules(QStringLiteral("Invalid response from server."),
                                                                 QStringLiteral("Unable to retrieve user details.")));
    // "id" is preferred over "userId". Asking for 12 passes with {"id": "12"}, but {"userId": 13}
    // throws.
    ordered_json replyId = json::member(reply, "id");
    if (replyId.is_null())
        replyId = json::member(reply, wire::userId);
    if (json::toInt(json::toText(replyId)) != userId)
        throw failures::Exception(QStringLiteral("Incorrect user details returned."));
    const ordered_json &firm = json::member(reply, wire::law_firm);
    // The id is remembered as the server gave it. A missing or null "law_firm" gives nullopt
    // instead of a name.
    UserSession::rememberApiUser(replyId, firm.is_null() ? std::nullopt : std::optional<QString>(json::toText(firm)));
    co_return reply;
}

QCoro::Task<ordered_json> save(qint64 userId, QString pin, QList<QPair<QString, QString>> fields, QString lawFirmSent)
{
    ordered_json body = ordered_json::object();
    // The id goes as a JSON number, while the PIN and every field go as strings.
    body[wire::userId] = userId;
    body["pin"] = pin.toStdString();
    // Fields are written after the id and PIN, in order, so a field named "pin" or "userId", or a
    // repeated key, replaces the value set before it.
    for (const auto &[key, value] : std::as_const(fields))
        body[key.toStdString()] = value.toStdString();

    api::Request request = api::Request::postJson(QStringLiteral("update_user_profile.php"), body);
    request.timeout = signin::limits().profileSave;
    const HttpResponse response = co_await api::send(std::move(request));
    const ordered_json reply = api::judge(
        response, profileRules(QStringLiteral("Invalid server response."), QStringLiteral("Unable to save changes.")));
    const ordered_json &firm = json::member(reply, wire::law_firm);
    // The id that was sent is remembered, with lawFirmSent used when the reply has no "law_firm".
    UserSession::rememberApiUser(ordered_json(userId), firm.is_null() ? lawFirmSent : json::toText(firm));
    // With no preferences store, only the session's memory is updated.
    if (Preferences *store = UserSession::preferences()) {
        for (const auto &field : std::as_const(fields)) {
            const std::string key = field.first.toStdString();
            // Only keys that the reply echoes are stored, with the reply's value: a sent "phone"
            // that is absent from the reply is not written.
            if (reply.contains(key))
                store->setString(field.first, json::toText(reply[key]));
        }
        if (!firm.is_null())
            store->setString(QStringLiteral("law_firm"), json::toText(firm));
    }
    co_return reply;
}

} // namespace profile_api

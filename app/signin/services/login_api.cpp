/*
 * Implements the login page's server calls: the e-mail-and-PIN sign-in and three Google sign-in
 * steps. The Google steps share googlePost for the request and noteGoogleFailure in their catch
 * blocks. googlePost stores the token in the UserManager singleton, POSTs the form within the
 * sign-in time limit and decodes only a 200 reply. The Google steps turn failures into false or
 * none but let time-outs escape. login instead throws on a bad status or a non-object reply, and
 * otherwise reports refusal, missing id or success in a LoginAnswer built around keptReply.
 */
#include "signin/services/login_api.h"

#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/settings.h"
#include "core/util/wire_keys.h"
#include "signin/services/signin_requests.h"

UserManager &UserManager::instance()
{
    // This function-local static is built on the first call, and C++ makes that construction safe
    // across threads. Every caller shares this one token holder.
    static UserManager manager;
    return manager;
}

namespace login_api {
namespace {

// An id as the Google path reads it: an integer unchanged, else its text parsed.
std::optional<qint64> idOf(const ordered_json &value)
{
    // An integer such as 42 is taken as it is, while the string "42" is read through its text, so
    // both forms of an id give the same result.
    if (value.is_number_integer())
        return json::toInt(value);
    return json::toInt(json::toText(value));
}

// One request of the Google sign-in with the Google account's id (kept for the requests that
// follow) and more fields, within the sign-in's time limit: the decoded reply, or none for a
// status other than 200. With a log name, the status and the reply (secrets redacted) go to the
// debug log as "<name> STATUS: ..." and "<name> RESPONSE: ...".
QCoro::Task<std::optional<ordered_json>> googlePost(QString file, QString token, FormFields more, QString logName)
{
    // The token is stored before the request, so it stays kept even when this step then fails.
    UserManager::instance().setUserToken(token);
    // token is always the first form field, and the step's own fields follow it.
    FormFields fields{{QStringLiteral("token"), token}};
    fields += more;
    const QUrl address(Settings::get().endpoint(file));
    const HttpResponse response = co_await signin::postForm(address, fields, signin::limits().signIn);
    // Status and body are logged only for a named step with debug logging on. getUserId3 passes no
    // name, so nothing is logged for it.
    if (!logName.isEmpty() && debug_log::enabled()) {
        debug_log::line(logName + QStringLiteral(" STATUS: %1").arg(response.status));
        debug_log::line(logName + QStringLiteral(" RESPONSE: ") + debug_log::redactJson(response.body));
    }
    // Any other status, such as 404 or 500, means no answer rather than an error.
    if (response.status != 200)
        co_return std::nullopt;
    co_return signin::decodeJson(signin::bodyText(response));
}

// Called in a catch block: a failed Google step is logged and counts as no answer, except a
// time-out, which is logged and thrown on (a server that does not answer ends the sign-in as a
// connection failure).
void noteGoogleFailure(const QString &errorLine)
{
    try {
        // The bare throw rethrows the exception currently being handled. This function must
        // therefore be called from inside a catch block, since outside one it would call
        // std::terminate.
        throw;
    } catch (const failures::TimeoutFailure &e) {
        debug_log::line(errorLine + failures::displayText(e));
        throw;
    } catch (const std::exception &e) {
        // Any other standard exception is only logged, and the caller then falls through to its
        // own no-answer result.
        debug_log::line(errorLine + failures::displayText(e));
    }
}

} // namespace

ordered_json keptReply(const ordered_json &reply)
{
    ordered_json kept = ordered_json::object();
    for (const char *key : {wire::message, "id", "username", wire::email})
        kept[key] = json::member(reply, key);
    ordered_json firm = json::member(reply, wire::law_firm);
    // The firm is read from "law_firm", or from "lawFirm" when the first is null. It is always
    // stored under the law_firm key.
    if (firm.is_null())
        firm = json::member(reply, "lawFirm");
    kept[wire::law_firm] = firm;
    kept[wire::auth_token] = json::member(reply, wire::auth_token);
    kept["auth_expires_at"] = json::member(reply, "auth_expires_at");
    return kept;
}

QCoro::Task<LoginAnswer> login(QString email, QString pin)
{
    const FormFields fields{{QStringLiteral("email"), email}, {QStringLiteral("password"), pin}};
    const QUrl address(Settings::get().endpoint(QStringLiteral("login.php")));
    const HttpResponse response = co_await signin::postForm(address, fields, signin::limits().signIn);
    debug_log::line(QStringLiteral("LOGIN API STATUS: %1").arg(response.status));
    debug_log::line(QStringLiteral("LOGIN RESPONSE RECEIVED"));
    // Unlike the Google steps, a bad status here is an exception for the page to show, such as
    // "Login failed with status 500".
    if (response.status != 200)
        throw failures::Exception(QStringLiteral("Login failed with status %1").arg(response.status));
    const ordered_json reply = signin::decodeJson(signin::bodyText(response));
    if (!reply.is_object())
        throw failures::Exception(QStringLiteral("Invalid login response from server."));
    debug_log::line(QStringLiteral("LOGIN MESSAGE: ") + json::memberText(reply, "message"));
    debug_log::line(QStringLiteral("USER ID FROM API: ") + json::memberText(reply, "id"));
    debug_log::line(QStringLiteral("USERNAME FROM API: ") + json::memberText(reply, "username"));
    debug_log::line(QStringLiteral("EMAIL FROM API: ") + json::memberText(reply, "email"));

    LoginAnswer answer;
    answer.kept = keptReply(reply);
    debug_log::line(QStringLiteral("LOGIN RESPONSE RECEIVED"));
    const QString message = json::memberText(answer.kept, wire::message);
    // The message is compared in lower case, so "Success" and "SUCCESS" both pass. Any other
    // message returns the default Refused answer, with kept filled and no id.
    if (message.toLower() != QLatin1String("success")) {
        debug_log::line(QStringLiteral("LOGIN FAILED: ") + message);
        co_return answer;
    }
    answer.username = json::memberText(answer.kept, "username");
    const QString replyEmail = json::memberText(answer.kept, wire::email).trimmed();
    // The reply's address is trimmed first, so a blank or spaces-only address falls back to the
    // one that was sent.
    answer.email = replyEmail.isEmpty() ? email : replyEmail;
    const ordered_json &idValue = json::member(answer.kept, "id");
    // A missing or null id is a result the page handles, whereas a present id that does not parse
    // throws below.
    if (idValue.is_null()) {
        debug_log::line(QStringLiteral("ERROR: USER ID MISSING FROM LOGIN RESPONSE."));
        answer.result = LoginAnswer::Result::NoUserId;
        co_return answer;
    }
    const auto parsed = idOf(idValue);
    if (!parsed)
        throw failures::FormatError(QStringLiteral("Invalid user id: ") + json::toText(idValue));
    answer.userId = *parsed;
    answer.result = LoginAnswer::Result::SignedIn;
    const QString rule(32, u'=');
    debug_log::line(rule);
    debug_log::line(QStringLiteral("SUCCESSFUL LOGIN"));
    debug_log::line(QStringLiteral("LOGGED-IN USER ID: %1").arg(answer.userId));
    debug_log::line(QStringLiteral("USERNAME: ") + answer.username);
    debug_log::line(QStringLiteral("EMAIL: ") + answer.email);
    debug_log::line(rule);
    co_return answer;
}

QCoro::Task<bool> doesUserExist(QString token, QString email, QString displayName)
{
    try {
        const FormFields more{{QStringLiteral("email"), email}, {QStringLiteral("displayName"), displayName}};
        auto posting = googlePost(QStringLiteral("google.php"), token, more, QStringLiteral("GOOGLE USER CHECK"));
        const auto reply = co_await std::move(posting);
        if (!reply)
            co_return false;
        const ordered_json &message = json::member(*reply, wire::message);
        // This is stricter than login: "message" must be exactly the string "Success", so
        // "success" counts as no here.
        co_return message.is_string() && message.get<std::string>() == "Success" &&
            !json::member(*reply, "id").is_null();
    } catch (...) {
        // Execution falls through to false below unless noteGoogleFailure rethrows a time-out.
        noteGoogleFailure(QStringLiteral("GOOGLE USER CHECK ERROR: "));
    }
    co_return false;
}

QCoro::Task<std::optional<qint64>> getUserId3(QString token)
{
    try {
        auto posting = googlePost(QStringLiteral("getdata.php"), token, {}, QString());
        const auto reply = co_await std::move(posting);
        // A non-object reply or a missing or null id gives none. An id that does not parse gives
        // whatever idOf returns for it.
        if (!reply || !reply->is_object() || json::member(*reply, "id").is_null())
            co_return std::nullopt;
        co_return idOf(json::member(*reply, "id"));
    } catch (...) {
        noteGoogleFailure(QStringLiteral("GET GOOGLE USER ID ERROR: "));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<ordered_json>> getUserId(QString token)
{
    try {
        auto posting = googlePost(QStringLiteral("getdata.php"), token, {}, QStringLiteral("GET USER DATA"));
        const auto reply = co_await std::move(posting);
        if (!reply || !reply->is_object())
            co_return std::nullopt;
        // All five keys must be present, otherwise the whole reply counts as none.
        for (const char *key : {"id", "countrycode", "phonecode", "country", "icon"})
            if (!reply->contains(key))
                co_return std::nullopt;
        const auto id = idOf(json::member(*reply, "id"));
        // Unlike getUserId3, an id that does not parse throws here. The catch below hands the
        // exception to noteGoogleFailure.
        if (!id)
            throw failures::FormatError(QStringLiteral("Invalid user id: ") + json::memberText(*reply, "id"));
        ordered_json data = ordered_json::object();
        data["id"] = *id;
        // Only these four members are copied as they are, alongside the parsed "id"; every other
        // member of the reply is dropped.
        for (const char *key : {"countrycode", "phonecode", "country", "icon"})
            data[key] = (*reply)[key];
        co_return data;
    } catch (...) {
        noteGoogleFailure(QStringLiteral("GET USER DATA ERROR: "));
    }
    co_return std::nullopt;
}

} // namespace login_api

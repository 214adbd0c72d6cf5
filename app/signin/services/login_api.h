#pragma once

// The login page's requests and how their replies are read: the sign-in with the e-mail address
// and the PIN (login.php, a form POST), and the Google sign-in's checks (google.php, getdata.php).
// Each writes the debug lines of its step; the page shows what they answer.
//
//   const login_api::LoginAnswer answer = co_await login_api::login(email, pin);
//   if (answer.result == login_api::LoginAnswer::Result::SignedIn) ... answer.userId, answer.kept

#include "core/util/json.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// Remembers the Google account id of the running sign-in for the Google requests.
class UserManager {
public:
    static UserManager &instance();
    // Kept in memory only: the account id is what the server signs the user in with, so it
    // is not written to the preferences file.
    void setUserToken(const QString &token) { m_token = token; }
    const QString &userToken() const { return m_token; }

private:
    QString m_token;
};

namespace login_api {

// The kept login reply: message, id, username, email, law_firm, auth_token, auth_expires_at.
ordered_json keptReply(const ordered_json &reply);

// What a sign-in with the e-mail address and the PIN came to.
struct LoginAnswer {
    enum class Result {
        Refused,  // the reply's "message" is not "success" (any case)
        NoUserId, // accepted, but the reply holds no "id"
        SignedIn,
    };
    Result result = Result::Refused;
    ordered_json kept; // keptReply of the reply
    qint64 userId = 0;
    QString username;
    QString email; // the reply's address when it gives one, else the one sent
};

// POSTs "email" and "password" (the PIN) to login.php within signin::limits().signIn. Throws
// "Exception: Login failed with status N" for a status other than 200, "Exception: Invalid login
// response from server." for JSON that is not an object, a FormatException for a body that is
// not JSON or an "id" that is no whole number, or the transport's own failure.
QCoro::Task<LoginAnswer> login(QString email, QString pin);

// The Google sign-in's steps, each with the Google account's id as "token" (kept in
// UserManager for the steps that follow). A failed step counts as no answer; only a time-out
// is thrown on.
// Whether the server knows the account (google.php: "message" exactly "Success" and an "id").
QCoro::Task<bool> doesUserExist(QString token, QString email, QString displayName);
// The id of a known account (getdata.php).
QCoro::Task<std::optional<qint64>> getUserId3(QString token);
// The new account's data (getdata.php): "id" as a whole number and "countrycode", "phonecode",
// "country" and "icon"; none when one of them is missing.
QCoro::Task<std::optional<ordered_json>> getUserId(QString token);

} // namespace login_api

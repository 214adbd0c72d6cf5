#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

struct AuthResult {
    bool loggedIn = false;
    std::optional<qint64> userId;
    std::optional<QString> userName;
};

namespace AuthService {
// The start-up decision: a user id found and either the sign-in marker or a loaded server
// session. Throws when "token" or "username" hold a value of the wrong kind.
QCoro::Task<AuthResult> isUserLoggedIn();
} // namespace AuthService

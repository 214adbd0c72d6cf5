/*
 * Decides at start-up whether a user is signed in, from the saved preferences and the server
 * session once it has loaded. The user id comes from the store, with the session's id as fallback.
 * Example: id 7 from the session, no "token" marker, but a session token: signed in.
 */
#include "core/startup/auth_service.h"

#include "core/auth/server_session.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"

namespace AuthService {

QCoro::Task<AuthResult> isUserLoggedIn()
{
    ServerSession &session = ServerSession::instance();
    co_await session.load();
    // Opened after the wait, not before it: the store may have been replaced meanwhile.
    Preferences *store = UserSession::preferences();

    std::optional<qint64> marker;
    std::optional<QString> userName;
    if (store) {
        marker = store->getInt(QStringLiteral("token"));
        userName = store->getString(QStringLiteral("username"));
    }
    // A null JSON value when the session has no id, so no fallback id is offered.
    const ordered_json fallback = session.userId() ? ordered_json(*session.userId()) : ordered_json();
    const std::optional<qint64> userId = UserSession::readUserId(store, fallback);
    const bool sessionHeld = session.token().has_value() && session.userId().has_value();
    AuthResult result;
    result.loggedIn = userId.has_value() && (marker.has_value() || sessionHeld);
    result.userId = userId;
    result.userName = userName;
    co_return result;
}

} // namespace AuthService

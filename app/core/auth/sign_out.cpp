/*
 * Revokes the session at the server within the caller's wait, and logs any failure of that step
 * without rethrowing it. It then forgets the server session, the user-session values and the
 * preferences store.
 */
#include "core/auth/sign_out.h"

#include "core/auth/server_auth.h"
#include "core/auth/server_session.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"

#include <exception>

namespace sign_out {

QCoro::Task<void> run(Options options)
{
    try {
        co_await SessionApi::logout(options.wait);
    } catch (const std::exception &e) {
        // Only a std::exception can carry a reason, so any other throw logs revokeFailed alone.
        debug_log::line(options.withReason ? options.revokeFailed + failures::displayText(e) : options.revokeFailed);
    } catch (...) {
        debug_log::line(options.revokeFailed);
    }
    co_await ServerSession::instance().clear();
    UserSession::clear();
    if (Preferences *store = UserSession::preferences(); store && !store->clear())
        debug_log::line(options.preferencesFailed);
}

} // namespace sign_out

#pragma once

// Signing out, the same from every place that offers it (the shell's Log Out, the PIN screen's
// Logout): the session is revoked at the server, then forgotten here whatever the server said
// (the stored session, the user-session values and the whole preferences store). Only the debug
// lines differ between the callers.
//
//   co_await sign_out::run({.wait = 15s, .revokeFailed = QStringLiteral("Server logout unsuccessful."),
//                           .preferencesFailed = QStringLiteral("Could not clear preferences.")});

#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>

namespace sign_out {

struct Options {
    // How long the revoking request may take before the sign-out goes on without it.
    std::chrono::milliseconds wait;
    // Debug lines: the server did not revoke (with the reason after it when withReason), the
    // preferences store could not be cleared.
    QString revokeFailed;
    bool withReason = false;
    QString preferencesFailed;
};

// Throws only when the stored session could not be forgotten; the other failures are logged and
// the sign-out goes on.
QCoro::Task<void> run(Options options);

} // namespace sign_out

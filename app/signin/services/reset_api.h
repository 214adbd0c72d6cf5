#pragma once

// The password reset's requests: a reset code sent by e-mail, the code checked, the new password
// set. They go to the reset base URL through a client of their own, without session headers,
// each within signin::limits().passwordReset.

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>

namespace reset_api {

// The API base URL with a leading "www." taken off its host.
QUrl resetEndpoint(const QString &file);

// Each throws an exception whose text is "Exception: " and the message ("Exception" alone
// without one), the decoder's error for a body that is not JSON, or the transport's own error.
QCoro::Task<void> sendResetEmail(QString address);
QCoro::Task<bool> validateResetCode(QString email, QString code);
QCoro::Task<void> updatePassword(QString email, QString code, QString password);

} // namespace reset_api

#pragma once

#include <QLoggingCategory>
#include <QString>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcKestova)

// The application's debug log: plain lines, no levels. Off by default in Release builds
// (enable with QT_LOGGING_RULES="kestova.debug=true"). Never pass a token, PIN, password,
// reset code or a session header value; use redactJson for bodies that may hold them.
namespace debug_log {

void line(const QString &text);

// Tests observe every line written, whether or not the category is enabled.
void setSink(std::function<void(const QString &)> sink);

// A JSON text with the values of secret fields replaced by "***" (for request bodies
// written to the log). Text that is not JSON is returned as "<n bytes>".
QString redactJson(const QByteArray &body);

} // namespace debug_log

#pragma once

#include "core/util/json.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcKestova)

// The application's debug log: plain lines, no levels. Off by default in Release builds
// (enable with QT_LOGGING_RULES="kestova.debug=true"). Never pass a token, PIN, password,
// reset code or a session header value; use redactJson for bodies that may hold them.
//
// As a last line of defence every line is scrubbed by value: each registered secret is
// replaced by "***" wherever it appears (also percent-encoded or JSON-escaped), in the lines
// written here and, once installMessageHandler has run, in every message Qt handles.
//
// Lines cost nothing while the log is off: line() returns at once, and a line that needs work to
// build (a reply body, a JSON value written out) is built only when enabled() says so. A line
// longer than kLineLimit is cut, with a note of its full length:
//
//   if (debug_log::enabled()) {
//       debug_log::line(QStringLiteral("BODY:"));
//       debug_log::line(debug_log::body(response.body)); // at most 16 KB of it
//       debug_log::line(debug_log::indented(reply));     // JSON indented by two blanks, bounded
//   }
namespace debug_log {

// The longest line written, in characters; longer texts are cut to it, the last characters
// being a note of their full size.
constexpr qsizetype kLineLimit = 16 * 1024;

// Whether lines are written: the category is on, or a test observes the lines.
bool enabled();

void line(const QString &text);

// A body received or sent, as UTF-8 text cut (at a character's start) so that with a note of its
// full size in bytes it is at most kLineLimit characters.
QString body(const QByteArray &bytes);
// The value as JSON indented by two blanks, written only up to kLineLimit characters (a deep or
// large value is never written out whole) and then cut with a note.
QString indented(const ordered_json &value);

// Tests observe every line written, whether or not the category is enabled.
void setSink(std::function<void(const QString &)> sink);

// A JSON text with the values of secret fields replaced by "***" (for request bodies
// written to the log), cut like body(). Text that is not JSON is returned as "<n bytes>".
QString redactJson(const QByteArray &body);

// Whether a field or header of that name (any case) holds a secret.
bool isSecretKey(const QString &name);
// The values (text, or numbers as text) of every secret field, at any depth, of a JSON text;
// none when the text is not JSON.
QStringList secretValues(const QByteArray &jsonText);

// Keeps the value out of the log for the rest of the process (the session token).
void keepSecret(const QString &value);

// Keeps a value out of the log while it lives (a PIN or password while its request runs).
// Values shorter than four characters are not registered: scrubbing them would blank out
// ordinary figures.
class SecretScope {
public:
    explicit SecretScope(QString value);
    ~SecretScope();
    SecretScope(SecretScope &&other) noexcept;
    SecretScope(const SecretScope &) = delete;
    SecretScope &operator=(const SecretScope &) = delete;
    SecretScope &operator=(SecretScope &&) = delete;

private:
    QString m_value;
};

// The text with every registered secret replaced by "***".
QString scrub(QString text);

// Puts the scrubbing handler in front of the message handler in place (once; later calls do
// nothing), so Qt's own messages are scrubbed too.
void installMessageHandler();

} // namespace debug_log

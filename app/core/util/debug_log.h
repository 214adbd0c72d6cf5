#pragma once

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
namespace debug_log {

void line(const QString &text);

// Tests observe every line written, whether or not the category is enabled.
void setSink(std::function<void(const QString &)> sink);

// A JSON text with the values of secret fields replaced by "***" (for request bodies
// written to the log). Text that is not JSON is returned as "<n bytes>".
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

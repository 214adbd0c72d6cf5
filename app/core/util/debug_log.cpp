/*
 * Writes debug lines to a test sink and to the kestova category, and scrubs registered secret
 * values out of every written line and, once the handler is installed, out of every Qt message.
 * Secrets are counted per value in one shared, locked registry, and each first registration or
 * last release rebuilds the list of text patterns that scrub() replaces in turn. JSON bodies are
 * redacted by key before they are logged, and long texts are cut to kLineLimit with a note of
 * their full size.
 */
#include "core/util/debug_log.h"

#include "core/util/json.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <utility>

#ifdef KESTOVA_RELEASE_BUILD
// In Release builds the category starts at info level, so debug lines stay off unless logging
// rules turn them on.
Q_LOGGING_CATEGORY(lcKestova, "kestova", QtInfoMsg)
#else
Q_LOGGING_CATEGORY(lcKestova, "kestova")
#endif

namespace debug_log {
namespace {
const QString kMask = QStringLiteral("***");
// Values shorter than this are not registered by keepSecret or SecretScope.
constexpr qsizetype kShortestSecret = 4;

std::function<void(const QString &)> &sinkRef()
{
    // Empty until setSink is called; while it is empty, enabled() depends on the category alone.
    static std::function<void(const QString &)> sink;
    return sink;
}

// The registered secrets (with how many holders each has) and the texts scrubbed for them.
// Qt may hand messages to the handler from any thread, hence the lock.
struct Secrets {
    QMutex lock;
    // The counts let several holders register the same value; it leaves the patterns only when the
    // last holder releases it.
    QHash<QString, int> holders;
    QStringList patterns; // longest first, so a secret inside a longer one cannot leave a rest
};

Secrets &secrets()
{
    static Secrets *s = new Secrets; // never destroyed: messages may arrive during exit
    return *s;
}

// The forms a value takes in the texts that reach the log: as it is, percent-encoded (query
// strings, form bodies) and escaped inside a JSON string.
QStringList formsOf(const QString &value)
{
    QStringList forms{value};
    forms << QString::fromLatin1(value.toUtf8().toPercentEncoding());
    // The dumped string is taken without its first and last character, the quotes around it,
    // leaving the escaped text.
    const QString quoted = json::dump(ordered_json(value.toStdString()));
    forms << quoted.mid(1, quoted.size() - 2);
    // A value with no special characters gives the same text in all three forms, so duplicates are
    // dropped.
    forms.removeDuplicates();
    return forms;
}

void rebuildPatterns(Secrets &s)
{
    QStringList patterns;
    for (auto it = s.holders.cbegin(); it != s.holders.cend(); ++it)
        patterns << formsOf(it.key());
    patterns.removeDuplicates();
    // Longest first: with secrets "abcd" and "abcdef", "abcdef" is masked whole before "abcd"
    // could leave "***ef".
    std::sort(patterns.begin(), patterns.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    s.patterns = patterns;
}

void hold(const QString &value)
{
    Secrets &s = secrets();
    QMutexLocker locker(&s.lock);
    // Only a value's first registration changes the patterns; later ones just count.
    if (++s.holders[value] == 1)
        rebuildPatterns(s);
}

void release(const QString &value)
{
    Secrets &s = secrets();
    QMutexLocker locker(&s.lock);
    auto it = s.holders.find(value);
    // Releasing a value that is not held does nothing.
    if (it == s.holders.end())
        return;
    if (--it.value() == 0) {
        s.holders.erase(it);
        rebuildPatterns(s);
    }
}

void redact(ordered_json &value)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            // A secret key's value is masked whatever its type, even an object or array, and is
            // not descended into.
            if (isSecretKey(QString::fromStdString(it.key())))
                it.value() = "***";
            else
                redact(it.value());
        }
    } else if (value.is_array()) {
        for (auto &v : value)
            redact(v);
    }
}

void collect(const ordered_json &value, bool secret, QStringList &out)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            collect(it.value(), secret || isSecretKey(QString::fromStdString(it.key())), out);
    } else if (value.is_array()) {
        for (const auto &v : value)
            collect(v, secret, out);
    } else if (secret && (value.is_string() || value.is_number())) {
        out << json::toText(value);
    }
}

// The text cut so that with the note it is kLineLimit characters at most (never inside a
// surrogate pair).
QString cut(const QString &text, const QString &note)
{
    qsizetype keep = kLineLimit - note.size();
    // If the character before the cut is a high surrogate, it is dropped too, so its low half is
    // never left alone.
    if (keep > 0 && text.at(keep - 1).isHighSurrogate())
        --keep;
    return text.left(keep) + note;
}

QString cutNote(qsizetype size, const char *unit)
{
    return QStringLiteral(" [... cut: %1 %2 in all]").arg(size).arg(QLatin1String(unit));
}

// Writes the value indented into out until out reaches the limit; false once it has.
bool writeIndented(const ordered_json &value, int level, QString &out)
{
    // Checked on entry, so a deep or large value stops as soon as out is already over the limit.
    if (out.size() > kLineLimit)
        return false;
    const auto pad = [&out](int n) { out += QString(2 * n, u' '); };
    if (value.is_object() && !value.empty()) {
        out += u'{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            out += first ? QStringLiteral("\n") : QStringLiteral(",\n");
            first = false;
            pad(level + 1);
            out += json::dump(ordered_json(it.key())) + QStringLiteral(": ");
            // A false result from a child stops the whole write at once, leaving out partly
            // written.
            if (!writeIndented(it.value(), level + 1, out))
                return false;
        }
        out += u'\n';
        pad(level);
        out += u'}';
    } else if (value.is_array() && !value.empty()) {
        out += u'[';
        bool first = true;
        for (const ordered_json &element : value) {
            out += first ? QStringLiteral("\n") : QStringLiteral(",\n");
            first = false;
            pad(level + 1);
            if (!writeIndented(element, level + 1, out))
                return false;
        }
        out += u'\n';
        pad(level);
        out += u']';
    } else {
        // Empty objects and arrays, and every scalar, are written compact by json::dump.
        out += json::dump(value);
    }
    // The last write may pass the limit; the caller then cuts the text.
    return out.size() <= kLineLimit;
}

QtMessageHandler &previousHandler()
{
    // The handler in place when installMessageHandler ran; null before that.
    static QtMessageHandler previous = nullptr;
    return previous;
}

void scrubbingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Messages are passed on scrubbed, with their type and context unchanged.
    if (QtMessageHandler previous = previousHandler())
        previous(type, context, scrub(message));
}
} // namespace

bool enabled()
{
    return sinkRef() || lcKestova().isDebugEnabled();
}

void line(const QString &text)
{
    if (!enabled())
        return;
    // A text over kLineLimit is cut with a note of its size in characters, then scrubbed; the
    // scrubbed line goes to the sink, if set, and to the category.
    const QString scrubbed = scrub(text.size() > kLineLimit ? cut(text, cutNote(text.size(), "characters")) : text);
    if (auto &sink = sinkRef())
        sink(scrubbed);
    // noquote keeps the text from being quoted and escaped in the output.
    qCDebug(lcKestova).noquote() << scrubbed;
}

QString body(const QByteArray &bytes)
{
    // Compares a byte count with a character limit: UTF-8 never decodes to more characters than
    // bytes, so a body this short fits.
    if (bytes.size() <= kLineLimit)
        return QString::fromUtf8(bytes);
    const QString note = cutNote(bytes.size(), "bytes");
    qsizetype keep = kLineLimit - note.size();
    // Bytes of the form 10xxxxxx continue a UTF-8 sequence; stepping back past them puts the cut
    // at a sequence's first byte, so the kept part decodes whole.
    while (keep > 0 && (uchar(bytes.at(keep)) & 0xC0) == 0x80) // not inside a UTF-8 sequence
        --keep;
    return QString::fromUtf8(bytes.left(keep)) + note;
}

QString indented(const ordered_json &value)
{
    QString out;
    // On overflow, out holds the partial text, cut with a note naming the limit rather than the
    // full size.
    if (!writeIndented(value, 0, out))
        return cut(out, QStringLiteral(" [... cut at %1 characters]").arg(kLineLimit));
    return out;
}

void setSink(std::function<void(const QString &)> sink)
{
    sinkRef() = std::move(sink);
}

QString redactJson(const QByteArray &body)
{
    auto parsed = json::parse(body);
    if (!parsed)
        return QStringLiteral("<%1 bytes>").arg(body.size());
    redact(*parsed);
    // The redacted value is dumped again and cut like any other body.
    return debug_log::body(json::dumpBytes(*parsed));
}

bool isSecretKey(const QString &name)
{
    static const QStringList keys{QStringLiteral("pin"),           QStringLiteral("password"),
                                  QStringLiteral("new_password"),  QStringLiteral("confirm_password"),
                                  QStringLiteral("token"),         QStringLiteral("auth_token"),
                                  QStringLiteral("code"),          QStringLiteral("reset_code"),
                                  QStringLiteral("authorization"), QStringLiteral("x-kestova-session"),
                                  QStringLiteral("old_pin"),       QStringLiteral("new_pin"),
                                  QStringLiteral("confirm_pin"),   QStringLiteral("otp")};
    // Keys are compared in lower case, so "PIN" and "Authorization" match.
    return keys.contains(name.toLower());
}

QStringList secretValues(const QByteArray &jsonText)
{
    QStringList out;
    if (const auto parsed = json::parse(jsonText))
        collect(*parsed, false, out);
    return out;
}

void keepSecret(const QString &value)
{
    // Values under four characters are ignored, and a kept value is never released.
    if (value.size() >= kShortestSecret)
        hold(value);
}

// A short value is stored as an empty string, which tells the destructor that nothing is held.
SecretScope::SecretScope(QString value) : m_value(value.size() >= kShortestSecret ? std::move(value) : QString())
{
    if (!m_value.isEmpty())
        hold(m_value);
}

SecretScope::~SecretScope()
{
    if (!m_value.isEmpty())
        release(m_value);
}

// The moved-from scope is left empty, so only the new scope releases the value.
SecretScope::SecretScope(SecretScope &&other) noexcept : m_value(std::exchange(other.m_value, QString())) {}

QString scrub(QString text)
{
    Secrets &s = secrets();
    // The registry lock is held for the whole pass, so the patterns cannot change partway through.
    QMutexLocker locker(&s.lock);
    for (const QString &pattern : std::as_const(s.patterns))
        text.replace(pattern, kMask);
    return text;
}

void installMessageHandler()
{
    // Later calls return at once, so the scrubbing handler never becomes its own previous handler.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    previousHandler() = qInstallMessageHandler(scrubbingHandler);
}

} // namespace debug_log

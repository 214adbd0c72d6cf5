/*
 * Parses JSON bytes into nlohmann ordered_json values and reads members of decoded replies. Every
 * reader first scans the raw text with tooDeepAt, so nesting beyond kMaxDepth is refused before
 * the library parses anything. parse and saxParse report failure as nullopt or false. decode
 * throws FormatError with the failing byte and an error kind stripped of quoted input. The
 * remaining helpers read values leniently, and a missing member is returned as a shared static
 * null.
 */
#include "core/util/json.h"

#include "core/util/failures.h"

#include <limits>

namespace json {
namespace {
// The parser's own description of an error without the text it quotes: its message reads
// "[json.exception.parse_error.N] parse error at line L, column C: <what>; last read: '<text>'..."
// and only <what> is kept.
QString errorKind(const nlohmann::json::parse_error &e)
{
    std::string text = e.what();
    if (const auto cut = text.find("; last read:"); cut != std::string::npos)
        text.erase(cut);
    const auto where = text.find("parse error");
    // Searching only after "parse error" makes the first ": " found the one that introduces the
    // description.
    const auto colon = where == std::string::npos ? std::string::npos : text.find(": ", where);
    if (colon == std::string::npos)
        return QStringLiteral("parse error %1").arg(e.id);
    return QString::fromStdString(text.substr(colon + 2));
}

// The offset of the bracket that opens level kMaxDepth + 1, or -1 when the text nests no deeper.
// Brackets inside strings do not count; malformed text is left to the parser.
qsizetype tooDeepAt(const QByteArray &bytes)
{
    int depth = 0;
    bool inString = false;
    const char *data = bytes.constData();
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i) {
        const char c = data[i];
        if (inString) {
            // Skipping the escaped character keeps a quote inside a string from ending it.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // For 513 "[" in a row, depth reaches 513 at index 512, and 512 is returned.
            if (++depth > kMaxDepth)
                return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return -1;
}
} // namespace

std::optional<ordered_json> parse(const QByteArray &bytes)
{
    // Refusing deep text here means the library never recurses past the limit.
    if (tooDeepAt(bytes) >= 0)
        return std::nullopt;
    // With exceptions turned off, invalid input comes back as a discarded value instead of
    // throwing.
    ordered_json value = ordered_json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

bool saxParse(const QByteArray &bytes, nlohmann::json_sax<ordered_json> &reader)
{
    if (tooDeepAt(bytes) >= 0)
        return false;
    // Passing true for strict makes trailing text after the first value a failure.
    return ordered_json::sax_parse(bytes.constBegin(), bytes.constEnd(), &reader, nlohmann::json::input_format_t::json,
                                   true);
}

std::optional<ordered_json> parse(const QString &text)
{
    return parse(text.toUtf8());
}

ordered_json decode(const QByteArray &bytes)
{
    if (const qsizetype at = tooDeepAt(bytes); at >= 0)
        throw failures::FormatError(
            QStringLiteral("Invalid JSON at byte %1: nested deeper than %2 levels").arg(at + 1).arg(kMaxDepth));
    try {
        return ordered_json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const nlohmann::json::parse_error &e) {
        throw failures::FormatError(QStringLiteral("Invalid JSON at byte %1: %2").arg(e.byte).arg(errorKind(e)));
    } catch (const std::exception &) {
        // Any other library failure gets a fixed message that carries no detail from the text.
        throw failures::FormatError(QStringLiteral("Invalid JSON."));
    }
}

QString dump(const ordered_json &value)
{
    return QString::fromStdString(value.dump());
}

QByteArray dumpBytes(const ordered_json &value)
{
    return QByteArray::fromStdString(value.dump());
}

QString toText(const ordered_json &value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

std::optional<qint64> toInt(const ordered_json &value)
{
    // Unsigned values are checked first so that, for example, 9223372036854775808 gives none
    // instead of wrapping negative.
    if (value.is_number_unsigned()) {
        const auto n = value.get<quint64>();
        if (n > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(n);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    // Strings, floats and booleans go through their text, so "12" gives 12, while 5.0 (dumped as
    // "5.0") and true are refused.
    return toInt(toText(value));
}

std::optional<qint64> toInt(const QString &input)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Plain decimal digits with an optional sign; "5.0", "0x10" and "1e3" are not integers.
    int i = 0;
    if (text[0] == u'+' || text[0] == u'-')
        i = 1;
    // A lone "+" or "-" is refused.
    if (i == text.size())
        return std::nullopt;
    for (int k = i; k < text.size(); ++k)
        if (text[k] < u'0' || text[k] > u'9')
            return std::nullopt;
    bool ok = false;
    // The digit check has already passed, so this fails only on overflow, such as twenty digits.
    const qint64 n = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

const ordered_json &member(const ordered_json &object, const char *key)
{
    // The reference stays valid after return because the static null outlives every call.
    static const ordered_json null;
    if (!object.is_object())
        return null;
    auto it = object.find(key);
    return it == object.end() ? null : *it;
}

QString memberText(const ordered_json &object, const char *key)
{
    return toText(member(object, key));
}

bool has(const ordered_json &object, const char *key)
{
    return object.is_object() && object.contains(key);
}

const ordered_json &firstPresent(const ordered_json &object, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const ordered_json &value = member(object, key);
        // A member that is present but null is skipped just like a missing one.
        if (!value.is_null())
            return value;
    }
    static const ordered_json none;
    return none;
}

bool isTrue(const ordered_json &value)
{
    // The string "true" and the number 1 both give false.
    return value.is_boolean() && value.get<bool>();
}

} // namespace json

#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>
#include <initializer_list>
#include <optional>

using ordered_json = nlohmann::ordered_json;

namespace json {

// The deepest nesting of arrays and objects the readers accept. Far beyond any real reply, and
// shallow enough that nothing that reads or writes a decoded value recurses dangerously (a
// reply of 100,000 nested "[" is 200 KB on the wire).
constexpr int kMaxDepth = 512;

// Parses bytes as JSON; std::nullopt when they are not valid JSON or nest deeper than kMaxDepth
// (never throws).
std::optional<ordered_json> parse(const QByteArray &bytes);
std::optional<ordered_json> parse(const QString &text);
// Hands the JSON in bytes to a SAX reader event by event (nothing is built); false when the text
// is not valid JSON or nests deeper than kMaxDepth (the reader is not told why; never throws for
// the text). For a reader that takes what it needs from a long reply without holding it whole.
bool saxParse(const QByteArray &bytes, nlohmann::json_sax<ordered_json> &reader);
// Parses bytes as JSON; throws failures::FormatError naming the parser's error (or the nesting
// limit) and the byte where it stopped. The message never quotes the text that was read (it may
// hold a secret).
ordered_json decode(const QByteArray &bytes);

// Compact JSON text, as the server receives it.
QString dump(const ordered_json &value);
QByteArray dumpBytes(const ordered_json &value);

// A value "turned into text": strings as they are, null as empty text, numbers and booleans
// in their JSON form, anything else as its JSON text.
QString toText(const ordered_json &value);

// A decimal integer read from the value's text form (trimmed); none when it is not one or does
// not fit in 64 signed bits (18446744073709551615 is none, never -1).
std::optional<qint64> toInt(const ordered_json &value);
std::optional<qint64> toInt(const QString &text);

// The member of an object, or null when the value is not an object or has no such key.
const ordered_json &member(const ordered_json &object, const char *key);
bool has(const ordered_json &object, const char *key);
// The first of the keys whose member is present and not null, for replies that name one field
// several ways ("acno", else "account_number"); null when none is.
//   json::firstPresent(account, {"income_account", "incomeAccount", "income"})
const ordered_json &firstPresent(const ordered_json &object, std::initializer_list<const char *> keys);
// The member turned into text (see toText): empty when it is missing or null.
QString memberText(const ordered_json &object, const char *key);

// "success" is exactly the JSON value true.
bool isTrue(const ordered_json &value);

inline ordered_json fromQString(const QString &s)
{
    return ordered_json(s.toStdString());
}
inline QString qstr(const std::string &s)
{
    return QString::fromStdString(s);
}

} // namespace json

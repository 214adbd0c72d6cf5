/*
 * Reads a reply's amount by first sorting the JSON value into a Reading: nothing, a JSON number, a
 * checked text, or unreadable. readingOf trims the text and takes off its sign, names NaN and
 * infinity, checks the whole part through wholeDigits, then matches the rebuilt plain form against
 * one decimal pattern before strtod turns it into a double. read and number turn a Reading into a
 * double, money turns it into cents, and showable checks a double that was already read against
 * Money's largest typed value.
 */
#include "core/util/reply_amount.h"

#include <QRegularExpression>
#include <QStringView>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace reply_amount {
namespace {

bool amountDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digits of a whole part: plain digits only, or grouped in thousands where allowed.
std::optional<QString> wholeDigits(QStringView whole, Grouping grouping)
{
    // The grouped forms are left to thousandsDigits, and its result is returned as it stands; only
    // Grouping::None falls through to the plain digit check below.
    switch (grouping) {
    case Grouping::Commas:
        return thousandsDigits(whole, ThousandsSeparators::Commas);
    case Grouping::CommasOrBlanks:
        return thousandsDigits(whole, ThousandsSeparators::CommasOrBlanks);
    case Grouping::None:
        break;
    }
    // An empty whole part passes here, as in ".5", and the decimal pattern below then decides
    // whether the rest makes a number.
    for (const QChar c : whole)
        if (!amountDigit(c))
            return std::nullopt;
    return whole.toString();
}

// What a value holds, as far as an amount goes.
struct Reading {
    enum Kind { Nothing, Number, Text, Unreadable };
    // Unreadable is the default, so a bare `return {}` in readingOf means the value cannot be
    // read.
    Kind kind = Unreadable;
    double value = 0; // Number and Text
    QByteArray plain; // Text: its plain decimal form ("-1234.50", "1.5e2"); empty for NaN and infinity
};

Reading readingOf(const ordered_json &value, Grouping grouping)
{
    if (value.is_null())
        return {Reading::Nothing};
    // A JSON number keeps its double here; money() reads it again from the JSON value itself.
    if (value.is_number())
        return {Reading::Number, value.get<double>()};
    // Booleans, arrays and objects are all unreadable.
    if (!value.is_string())
        return {};
    const QString held = json::toText(value);
    QStringView text = QStringView(held).trimmed();
    if (text.isEmpty())
        return {Reading::Nothing};
    QStringView body = text;
    // Only one leading sign is taken off; a second one, as in "--5", stays in the body, where the
    // checks below refuse it.
    const bool negative = body.front() == u'-';
    if (negative || body.front() == u'+')
        body = body.mid(1);
    // NaN carries no plain form, and money() refuses it through its isfinite check.
    if (body.compare(u"nan", Qt::CaseInsensitive) == 0)
        return {Reading::Text, std::numeric_limits<double>::quiet_NaN()};
    if (body.compare(u"inf", Qt::CaseInsensitive) == 0 || body.compare(u"infinity", Qt::CaseInsensitive) == 0) {
        const double infinity = std::numeric_limits<double>::infinity();
        return {Reading::Text, negative ? -infinity : infinity};
    }
    // The whole part ends at the first '.', 'e' or 'E'. For "1,234.50" it is "1,234", and the
    // rest, ".50", is kept as written.
    qsizetype end = 0;
    while (end < body.size() && body[end] != u'.' && body[end] != u'e' && body[end] != u'E')
        ++end;
    const std::optional<QString> whole = wholeDigits(body.left(end), grouping);
    if (!whole)
        return {};
    // Only "-" is put back, so a "+" is dropped: "+5" becomes "5".
    const QString plain = (negative ? QStringLiteral("-") : QString()) + *whole + body.mid(end).toString();
    // The pattern takes an optional "-", then digits with an optional fraction or a bare fraction,
    // then an optional exponent. A lone ".", "5e" and leftovers such as "1.2.3" all fail.
    static const QRegularExpression decimal(
        QStringLiteral("\\A-?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?\\z"));
    if (!decimal.match(plain).hasMatch())
        return {};
    // ASCII only here; strtod of the C locale reads it whole (beyond a double's range: infinite).
    Reading reading{Reading::Text, 0, plain.toLatin1()};
    // The end pointer is not needed, because the pattern has already checked that the whole text
    // is a number.
    reading.value = std::strtod(reading.plain.constData(), nullptr);
    return reading;
}

} // namespace

// Nothing reads as 0.0, so a missing figure counts as zero, while an unreadable one gives no value
// at all.
std::optional<double> read(const ordered_json &value, Grouping grouping)
{
    const Reading reading = readingOf(value, grouping);
    switch (reading.kind) {
    case Reading::Nothing:
        return 0.0;
    case Reading::Number:
    case Reading::Text:
        return reading.value;
    case Reading::Unreadable:
        break;
    }
    return std::nullopt;
}

double number(const ordered_json &value, Grouping grouping)
{
    return read(value, grouping).value_or(std::numeric_limits<double>::quiet_NaN());
}

std::optional<Money> money(const ordered_json &value, Grouping grouping)
{
    const Reading reading = readingOf(value, grouping);
    std::optional<Money> cents;
    switch (reading.kind) {
    case Reading::Nothing:
        return Money();
    case Reading::Number:
        // A JSON number goes straight to Money::fromJson with the original JSON value, not with
        // the double held in the Reading.
        cents = Money::fromJson(value);
        break;
    case Reading::Text:
        // A text that names NaN or infinity, or that overflowed in strtod, is refused before any
        // rounding. The plain form is ASCII, so fromLatin1 gives it back unchanged for
        // Money::parse.
        if (!std::isfinite(reading.value))
            return std::nullopt;
        // Plain decimals are rounded as written (1.005 is 1.01), an exponent form as its double.
        cents = reading.plain.contains('e') || reading.plain.contains('E')
                    ? Money::fromJson(ordered_json(reading.value))
                    : Money::parse(QString::fromLatin1(reading.plain));
        break;
    case Reading::Unreadable:
        return std::nullopt;
    }
    // Both a failed conversion and an amount beyond Money's largest typed value give none, so the
    // caller treats them as unreadable.
    if (!cents || !cents->withinLargest())
        return std::nullopt;
    return cents;
}

bool showable(double amount)
{
    // NaN and both infinities fail isfinite before the bound is compared, so an unreadable value
    // coming from number() is refused here.
    return std::isfinite(amount) && std::fabs(amount) <= Money::largestTyped().toDouble();
}

} // namespace reply_amount

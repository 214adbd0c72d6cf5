/*
 * Writes the enquiries' amounts and dates as text and reads the dates the server sends. Every
 * amount first goes through nonFiniteText, which names NaN and the infinities. A finite amount
 * then goes through cents(), which rounds a double to whole cents from its fixed decimal digits.
 * plainAmount and groupedAmount format that Money, and use groupedDigits for amounts beyond
 * Money's range. shortestAmount writes the shortest form that reads back as the same double.
 * readDate parses ISO 8601 texts with one anchored regular expression and gives the moment in UTC.
 */
#include "enquiries/services/enquiry_text.h"

#include "core/util/date_text.h"
#include "core/util/money_text.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <QtNumeric>
#include <array>
#include <charconv>
#include <cmath>

namespace enquiry_text {
namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// An empty text is not all digits, so rearrangedDate never accepts one.
bool allDigits(QStringView text)
{
    for (QChar c : text)
        if (!isAsciiDigit(c))
            return false;
    return !text.isEmpty();
}

// The digits of a finite amount's 'f' form grouped in threes by `group`, with `decimal` before
// its two decimals (for amounts beyond Money's range).
QString groupedDigits(double amount, QChar group, QChar decimal)
{
    // For -1234567.5 with a no-break space and ",": the fixed form is "1234567.50" and the whole
    // part is "1234567". A group mark goes in before positions 1 and 4, where 6 and 3 digits
    // remain. The result is "1 234 567,50", then "-" in front. A null `group` leaves the digits
    // ungrouped.
    const QString fixed = QString::number(std::fabs(amount), 'f', 2);
    const qsizetype point = fixed.indexOf(u'.');
    const QString whole = fixed.left(point);
    QString out;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0 && !group.isNull())
            out += group;
        out += whole[i];
    }
    out += decimal;
    out += fixed.mid(point + 1);
    return amount < 0 ? u'-' + out : out;
}

} // namespace

std::optional<Money> cents(double amount)
{
    // As Money::fromJson reads a double (its shortest decimal form, halves away from zero), but
    // without building texts: a list writes and searches thousands of amounts.
    if (!std::isfinite(amount) || std::fabs(amount) > 9e13)
        return std::nullopt;
    // std::to_chars with a format and no precision writes the shortest fixed digits that read back
    // as the same double. The 9e13 limit keeps whole * 100 far inside qint64.
    std::array<char, 400> buffer{}; // the longest fixed form of a double below 1 fits
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), amount, std::chars_format::fixed);
    // If to_chars fails, the result falls back to Money::fromJson.
    if (error != std::errc())
        return Money::fromJson(ordered_json(amount));
    const char *p = buffer.data();
    const bool negative = *p == '-';
    if (negative)
        ++p;
    qint64 whole = 0;
    for (; p < end && *p != '.'; ++p)
        whole = whole * 10 + (*p - '0');
    qint64 fraction = 0;
    int digits = 0;
    // Only the third decimal decides the rounding. "1.005" gives 100 + 0 + 1 = 101 cents. "1.0049"
    // gives 100 cents, because its third digit is 4. The sign is applied afterwards, so halves
    // round away from zero.
    bool roundUp = false;
    if (p < end)
        for (++p; p < end; ++p, ++digits) {
            if (digits < 2)
                fraction = fraction * 10 + (*p - '0');
            else if (digits == 2)
                roundUp = *p >= '5';
        }
    // "2.5" has one decimal: 5 becomes 50, giving 250 cents. A whole number such as "3" has no
    // point, so its fraction stays 0.
    if (digits == 1)
        fraction *= 10;
    const qint64 total = whole * 100 + fraction + (roundUp ? 1 : 0);
    // "-0.001" gives a total of 0, and negating it still gives 0 cents.
    return Money::fromCents(negative ? -total : total);
}

void addCents(qint64 &sum, double amount)
{
    const std::optional<Money> money = cents(amount);
    if (!money)
        return;
    // qAddOverflow returns true on overflow, and then the sum is left as it was.
    qint64 next = 0;
    if (!qAddOverflow(sum, money->cents(), &next))
        sum = next;
}

std::optional<QString> nonFiniteText(double amount)
{
    if (std::isnan(amount))
        return QStringLiteral("NaN");
    if (std::isinf(amount))
        return amount < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    return std::nullopt;
}

QString plainAmount(double amount)
{
    if (const auto text = nonFiniteText(amount))
        return *text;
    if (const auto money = cents(amount))
        return money->plain();
    return groupedDigits(amount, QChar(), u'.');
}

QString groupedAmount(double amount)
{
    if (const auto text = nonFiniteText(amount))
        return *text;
    if (const auto money = cents(amount))
        return money_text::format(*money);
    return groupedDigits(amount, QChar(u'\u00A0'), u',');
}

QString shortestAmount(double amount)
{
    if (const auto text = nonFiniteText(amount))
        return *text;
    if (amount == 0)
        return QStringLiteral("0.0"); // -0 too
    const double magnitude = std::fabs(amount);
    if (magnitude != 0 && (magnitude >= 1e21 || magnitude < 1e-6)) {
        QString text = QString::number(amount, 'e', QLocale::FloatingPointShortest);
        // "1.5e-07" -> "1.5e-7": the exponent without leading zeros.
        const qsizetype e = text.indexOf(u'e');
        // `digits` skips the exponent's sign. Zeros are removed up to, but never including, the
        // last character: "1.5e-07" becomes "1.5e-7", and "1e+21" is unchanged.
        qsizetype digits = e + 2;
        while (digits < text.size() - 1 && text[digits] == u'0')
            text.remove(digits, 1);
        return text;
    }
    // Below 10^15 the fixed form of std::to_chars is the shortest one (whole numbers there need
    // every digit); above it Qt pads the shortest digits with zeros ("61409527008534380").
    std::array<char, 400> buffer{};
    const auto [end, error] =
        magnitude < 1e15 ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), amount, std::chars_format::fixed)
                         : std::to_chars_result{buffer.data(), std::errc::value_too_large};
    QString text = error == std::errc() ? QString::fromLatin1(buffer.data(), end - buffer.data())
                                        : QString::number(amount, 'f', QLocale::FloatingPointShortest);
    // 1500 is written "1500", and ".0" is added to give "1500.0".
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

std::optional<QDateTime> readDate(QStringView text)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\A([+-]?[0-9]{4,6})-?([0-9]{2})-?([0-9]{2})"
                       "(?:[ T]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]+))?)?)?"
                       "( ?[zZ]| ?([-+])([0-9]{2})(?::?([0-9]{2}))?)?)?\\z"));
    // Without \A and \z, trailing text would be ignored. The separators are optional, so
    // "20240301T123000Z" matches as well.
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    // A missing time part reads as 0, so "2024-03-01" is midnight UTC.
    const auto part = [&m](int n) { return m.capturedView(n).isEmpty() ? 0 : m.capturedView(n).toInt(); };
    int millis = 0;
    if (const QStringView fraction = m.capturedView(7); !fraction.isEmpty())
        millis = (fraction.toString() + QStringLiteral("00")).left(3).toInt();
    const QTime time(part(4), part(5), part(6), millis);
    // QTime rejects hour 24 and minute 60, so such texts give no date.
    if (!time.isValid())
        return std::nullopt;
    QDateTime moment(date, time, QTimeZone::utc());
    if (!m.capturedView(9).isEmpty()) {
        const int offset = (part(10) * 60 + part(11)) * 60;
        // Capture 9 is the zone's sign. "10:00+02:00" subtracts 7200 s and gives 08:00 UTC; a "-"
        // offset adds. "Z" or no zone leaves the time as written.
        moment = moment.addSecs(m.capturedView(9) == u"-" ? offset : -offset);
    }
    return moment;
}

QString periodText(QDate start, QDate end)
{
    return date_text::dayMonthYear(start, u'/') + QStringLiteral(" - ") + date_text::dayMonthYear(end, u'/');
}

QString fileNamePart(const QString &text)
{
    QString out = text;
    // This works on UTF-16 units. Each non-ASCII letter becomes "_", and a surrogate pair becomes
    // "__".
    for (QChar &c : out) {
        const bool kept =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || isAsciiDigit(c) || c == u'_' || c == u'-';
        if (!kept)
            c = u'_';
    }
    return out;
}

std::optional<QString> rearrangedDate(const QString &text, QChar separator)
{
    // Month and day are not range-checked: "20241399" becomes "99" + separator + "13" + separator
    // + "2024".
    if (text.size() == 8 && allDigits(text))
        return text.mid(6, 2) + separator + text.mid(4, 2) + separator + text.left(4);
    if (text.size() == 10 && text[4] == u'-' && text[7] == u'-' && allDigits(QStringView(text).left(4)) &&
        allDigits(QStringView(text).mid(5, 2)) && allDigits(QStringView(text).mid(8, 2)))
        return text.mid(8, 2) + separator + text.mid(5, 2) + separator + text.left(4);
    return std::nullopt;
}

} // namespace enquiry_text

/*
 * Writes and reads times of day without locale data. clockText formats a QTime on the twelve-hour
 * clock, and read parses 24-hour or 12-hour text with the small digitsAt scanner, which advances a
 * shared position.
 */
#include "core/util/time_text.h"

namespace time_text {

QString clockText(QTime time)
{
    if (!time.isValid())
        return QString();
    // Hours 0 and 12 both show as 12, and 13 shows as 1.
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2 %3")
        .arg(hour)
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

namespace {

// The number of the one or two ASCII digits at `at`, moving `at` past them; -1 when none.
int digitsAt(QStringView text, qsizetype &at, qsizetype most)
{
    int value = 0;
    qsizetype read = 0;
    // At most `most` digits are taken, so for "123" the value is 12 and the "3" is left for the
    // caller to refuse.
    while (at < text.size() && read < most && text[at] >= u'0' && text[at] <= u'9') {
        value = value * 10 + (text[at].unicode() - u'0');
        ++at;
        ++read;
    }
    return read == 0 ? -1 : value;
}

} // namespace

std::optional<QTime> read(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype at = 0;
    const int hour = digitsAt(t, at, 2);
    if (hour < 0 || at >= t.size() || t[at] != u':')
        return std::nullopt;
    ++at;
    const qsizetype minuteStart = at;
    const int minute = digitsAt(t, at, 2);
    // Minutes must be exactly two digits, so "9:5" is refused.
    if (minute < 0 || at - minuteStart != 2 || minute > 59)
        return std::nullopt;
    int second = 0;
    if (at < t.size() && t[at] == u':') {
        ++at;
        const qsizetype secondStart = at;
        second = digitsAt(t, at, 2);
        if (second < 0 || at - secondStart != 2 || second > 59)
            return std::nullopt;
    }
    while (at < t.size() && t[at].isSpace())
        ++at;
    QString half = t.mid(at).toString().toLower();
    // The dots are dropped, so "a.m." and "p.m." compare as "am" and "pm".
    half.remove(u'.');
    if (half.isEmpty())
        return hour <= 23 ? std::optional<QTime>(QTime(hour, minute, second)) : std::nullopt;
    if ((half != QLatin1String("am") && half != QLatin1String("pm")) || hour < 1 || hour > 12)
        return std::nullopt;
    // 12 AM becomes 0 and 12 PM stays 12: 12 % 12 is 0, and 12 is added only for PM.
    const int hour24 = hour % 12 + (half == QLatin1String("pm") ? 12 : 0);
    return QTime(hour24, minute, second);
}

} // namespace time_text

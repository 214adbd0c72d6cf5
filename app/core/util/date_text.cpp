#include "core/util/date_text.h"

#include <QRegularExpression>
#include <QTime>
#include <QTimeZone>
#include <array>

namespace date_text {

namespace {
QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
QString four(int n)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

constexpr std::array<const char *, 12> kMonthNames{"January",   "February", "March",    "April",
                                                   "May",       "June",     "July",     "August",
                                                   "September", "October",  "November", "December"};
constexpr std::array<const char *, 7> kWeekdayNames{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                    "Friday", "Saturday", "Sunday"};
// Beyond this a part can only come from a hostile or broken text; QDate's own range ends near
// year 2^30 in days, far past any document.
constexpr qint64 kPartLimit = 1'000'000;
} // namespace

QString dayMonthYear(QDate date, QChar separator)
{
    return two(date.day()) + separator + two(date.month()) + separator + QString::number(date.year());
}

QString iso(QDate date)
{
    return four(date.year()) + QLatin1Char('-') + two(date.month()) + QLatin1Char('-') + two(date.day());
}

QString compact(QDate date)
{
    return four(date.year()) + two(date.month()) + two(date.day());
}

QString monthName(int month)
{
    if (month < 1 || month > 12)
        return QString();
    return QString::fromLatin1(kMonthNames[size_t(month - 1)]);
}

QString monthAbbreviation(int month)
{
    return monthName(month).left(3);
}

QString weekdayName(int day)
{
    if (day < 1 || day > 7)
        return QString();
    return QString::fromLatin1(kWeekdayNames[size_t(day - 1)]);
}

QString dayMonthAbbreviated(QDate date)
{
    return two(date.day()) + u' ' + monthAbbreviation(date.month()) + u' ' + four(date.year());
}

QString briefDayMonth(QDate date)
{
    return QString::number(date.day()) + u' ' + monthAbbreviation(date.month()) + u' ' + QString::number(date.year());
}

QString longDayMonth(QDate date)
{
    return QString::number(date.day()) + u' ' + monthName(date.month()) + u' ' + QString::number(date.year());
}

QString monthYear(QDate date)
{
    return monthName(date.month()) + u' ' + four(date.year());
}

QString weekdayLong(QDate date)
{
    return weekdayName(date.dayOfWeek()) + QStringLiteral(", ") + two(date.day()) + u' ' + monthName(date.month()) +
           u' ' + four(date.year());
}

QString dayMonthAbbreviatedTime(const QDateTime &when)
{
    const QTime time = when.time();
    return dayMonthAbbreviated(when.date()) + u' ' + two(time.hour()) + u':' + two(time.minute());
}

QDate carried(qint64 year, qint64 month, qint64 day)
{
    if (year < -kPartLimit || year > kPartLimit || month < -kPartLimit || month > kPartLimit || day < -kPartLimit ||
        day > kPartLimit)
        return QDate();
    // QDate has no year 0: astronomical years 0 and below count one further back.
    const int y = int(year <= 0 ? year - 1 : year);
    return QDate(y, 1, 1).addMonths(int(month - 1)).addDays(day - 1);
}

namespace {
// A date as a server or database writes it: a zero year, month or day is a database's "no date"
// ("00000000", "0000-00-00"), never a day in 1 BC; other parts out of range carry.
QDate readParts(qint64 year, qint64 month, qint64 day)
{
    if (year == 0 || month == 0 || day == 0)
        return QDate();
    return carried(year, month, day);
}
} // namespace

QDate fromDigits(QStringView text)
{
    if (text.size() != 8)
        return QDate();
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return QDate();
    }
    return readParts(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
}

namespace {
// An ISO 8601 date with an optional time of day (hours, then optional minutes, seconds and a
// fraction) and zone ("Z" or an offset), the separators as written by servers and databases.
QDateTime isoDateTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^([0-9]{4})-([0-9]{2})-([0-9]{2})(?:[T ]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]{1,9}))?)?)?)"
        R"( ?(?:([zZ])|([+-])([0-9]{2})(?::?([0-9]{2}))?)?)?$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return {};
    const auto part = [&m](int n) { return m.captured(n).toLongLong(); };
    // Hours, minutes and seconds beyond their range carry into the next day, as the date's parts do.
    const QString fraction = m.captured(7).left(3).leftJustified(3, u'0');
    const qint64 ms = ((part(4) * 60 + part(5)) * 60 + part(6)) * 1000 + fraction.toLongLong();
    if (part(1) == 0 || part(2) == 0 || part(3) == 0)
        return {};
    const QDate date = carried(part(1), part(2), part(3) + ms / 86'400'000);
    if (!date.isValid())
        return {};
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(ms % 86'400'000));
    if (m.hasCaptured(8))
        return QDateTime(date, time, QTimeZone::utc()).toLocalTime();
    if (m.hasCaptured(9)) {
        const int offset = int(part(10) * 3600 + part(11) * 60) * (m.captured(9) == QLatin1String("-") ? -1 : 1);
        const QTimeZone zone(offset); // invalid beyond 14 hours
        if (!zone.isValid())
            return {};
        return QDateTime(date, time, zone).toLocalTime();
    }
    return QDateTime(date, time);
}
} // namespace

QDateTime parseDatabaseDate(QStringView input)
{
    const QStringView text = input.trimmed();
    if (text.isEmpty())
        return {};
    if (text.size() == 8) {
        const QDate date = fromDigits(text);
        if (date.isValid())
            return QDateTime(date, QTime(0, 0));
    }
    return isoDateTime(text.toString().replace(u'/', u'-'));
}

} // namespace date_text

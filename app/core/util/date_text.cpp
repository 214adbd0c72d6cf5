#include "core/util/date_text.h"

#include <QTime>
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

QDate fromDigits(QStringView text)
{
    if (text.size() != 8)
        return QDate();
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return QDate();
    }
    return carried(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
}

} // namespace date_text

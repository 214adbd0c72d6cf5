#include "core/util/date_text.h"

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
} // namespace

QString dayMonthYear(QDate date)
{
    return two(date.day()) + QLatin1Char('-') + two(date.month()) + QLatin1Char('-') + QString::number(date.year());
}

QString iso(QDate date)
{
    return four(date.year()) + QLatin1Char('-') + two(date.month()) + QLatin1Char('-') + two(date.day());
}

QString compact(QDate date)
{
    return four(date.year()) + two(date.month()) + two(date.day());
}

} // namespace date_text

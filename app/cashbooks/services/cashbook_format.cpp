/*
 * Turns cashbook row fields into the texts that screens and the PDF show, and reads posting dates
 * back into dates. Each function stands alone and shares no state. Amounts pass through Money, so
 * a double is shown as the cents it reads as.
 */
#include "cashbooks/services/cashbook_format.h"

#include "core/util/date_text.h"
#include "core/util/json.h"

#include <QLocale>
#include <cmath>

namespace cashbook_format {

QString _displayDate(const QString &text)
{
    if (text.size() != 8)
        return text;
    // Works by position only: "20250305" gives "05" + "-" + "03" + "-" + "2025", and the
    // characters are never checked to be digits.
    return text.mid(6, 2) + u'-' + text.mid(4, 2) + u'-' + text.left(4);
}

QString _displayTime(const QString &text)
{
    if (text.size() < 6)
        return text;
    return text.left(2) + u':' + text.mid(2, 2) + u':' + text.mid(4, 2);
}

Money cents(double amount)
{
    // An amount Money cannot read falls back to a default-constructed Money rather than failing.
    return Money::fromJson(ordered_json(amount)).value_or(Money());
}

QString _money(double amount)
{
    return cents(amount).plain();
}

double _mobileAmount(const CashbookTransaction &row)
{
    if (row.kt != 0)
        return row.kt;
    if (row.dt != 0)
        return row.dt;
    return 0;
}

bool isDeposit(const CashbookTransaction &row)
{
    return row.kt != 0;
}

QString dayMonthYear(QDate date)
{
    return date_text::dayMonthYear(date);
}

QDate _parseCashbookDate(const QString &text, const QDateTime &now)
{
    const QDate today = now.date();
    if (text.size() != 8)
        return today;
    const qint64 year = json::toInt(text.left(4)).value_or(today.year());
    const qint64 month = json::toInt(text.mid(4, 2)).value_or(today.month());
    const qint64 day = json::toInt(text.mid(6, 2)).value_or(today.day());
    const QDate date = date_text::carried(year, month, day);
    return date.isValid() ? date : today;
}

QDate firstOfMonth(QDate date)
{
    return QDate(date.year(), date.month(), 1);
}

QDate lastOfMonth(QDate date)
{
    // Stepping to the first of the next month and back one day handles month lengths: 2024-02-10
    // gives 2024-03-01, then 2024-02-29.
    return firstOfMonth(date).addMonths(1).addDays(-1);
}

} // namespace cashbook_format

#pragma once

// Dates as the screens and documents show them and as the server takes them, written by
// position with English month and day names, so that no system language or locale changes them.
//
//   date_text::dayMonthYear(QDate(2025, 3, 5))        == "05-03-2025"   // the year as it is
//   date_text::dayMonthYear(QDate(2025, 3, 5), u'/')  == "05/03/2025"
//   date_text::iso(QDate(2025, 3, 5))                 == "2025-03-05"   // year padded to four digits
//   date_text::compact(QDate(2025, 3, 5))             == "20250305"
//   date_text::dayMonthAbbreviated(QDate(2025, 3, 5)) == "05 Mar 2025"  // dd MMM yyyy
//   date_text::briefDayMonth(QDate(2024, 3, 5))       == "5 Mar 2024"   // d MMM yyyy
//   date_text::longDayMonth(QDate(2026, 3, 7))        == "7 March 2026" // d MMMM yyyy
//   date_text::monthYear(QDate(2025, 3, 5))           == "March 2025"   // MMMM yyyy
//   date_text::weekdayLong(QDate(2024, 3, 1))         == "Friday, 01 March 2024"  // EEEE, dd MMMM yyyy
//   date_text::dayMonthAbbreviatedTime(QDateTime(QDate(2026, 1, 5), QTime(8, 5)))
//                                                     == "05 Jan 2026 08:05"      // dd MMM yyyy HH:mm
//
// Dates the server sends as year, month and day are built with carry, the way calendar
// arithmetic reads them: a month or day beyond its range runs on into the next months or
// years, 0 or less runs back.
//
//   date_text::carried(2024, 2, 30)    == QDate(2024, 3, 1)
//   date_text::carried(2024, 13, 1)    == QDate(2025, 1, 1)
//   date_text::carried(2024, 3, 0)     == QDate(2024, 2, 29)
//   date_text::fromDigits(u"20240230") == QDate(2024, 3, 1)    // exactly eight ASCII digits
//   date_text::fromDigits(u"00000000") is invalid                // a zero part is no date
//
// An invalid QDate is "no date": each caller keeps its own fallback (today, the text as it
// came, "-").
//
// The server's database dates: yyyyMMdd, or an ISO 8601 date or date and time with "-" or "/"
// between year, month and day. The result is local time; an invalid QDateTime is "no date".
//
//   date_text::parseDatabaseDate(u"20240230")            == QDateTime(QDate(2024, 3, 1), QTime(0, 0))
//   date_text::parseDatabaseDate(u" 2024/01/31 ")        == QDateTime(QDate(2024, 1, 31), QTime(0, 0))
//   date_text::parseDatabaseDate(u"2024-01-31 10:15:00") == QDateTime(QDate(2024, 1, 31), QTime(10, 15))
//   date_text::parseDatabaseDate(u"31-01-2024")          is invalid
//   date_text::parseDatabaseDate(u"0000-00-00")          is invalid  // a database's zero date
//   date_text::formatDatabaseDate(QDate(2024, 3, 5))     == "20240305"  // the same as compact

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

namespace date_text {

// dd-MM-yyyy: day and month with two digits, the year as its plain number (no padding), joined
// by the separator.
QString dayMonthYear(QDate date, QChar separator = u'-');
// yyyy-MM-dd with the year padded to four digits.
QString iso(QDate date);
// yyyyMMdd with the year padded to four digits.
QString compact(QDate date);

// "Jan" ... "Dec" and "January" ... "December" for months 1 to 12; empty otherwise.
QString monthAbbreviation(int month);
QString monthName(int month);
// "Monday" ... "Sunday" for days 1 to 7 (QDate::dayOfWeek); empty otherwise.
QString weekdayName(int day);

// dd MMM yyyy: "05 Mar 2025".
QString dayMonthAbbreviated(QDate date);
// d MMM yyyy, day and year without leading zeros: "5 Mar 2024".
QString briefDayMonth(QDate date);
// d MMMM yyyy, day and year without leading zeros: "7 March 2026".
QString longDayMonth(QDate date);
// MMMM yyyy: "March 2025".
QString monthYear(QDate date);
// EEEE, dd MMMM yyyy: "Friday, 01 March 2024".
QString weekdayLong(QDate date);
// dd MMM yyyy HH:mm: "05 Jan 2026 08:05".
QString dayMonthAbbreviatedTime(const QDateTime &when);

// The date of the year's first day moved on by month - 1 months and then day - 1 days, so a
// month or day out of range carries (year 0 is the year before year 1). Invalid when the
// result lies beyond what a QDate holds or a part is beyond +-1,000,000.
QDate carried(qint64 year, qint64 month, qint64 day);
// Exactly eight ASCII digits read as yyyyMMdd through carried(); invalid for anything else and
// when the year, month or day is zero (a database's zero date, never a day in 1 BC).
QDate fromDigits(QStringView text);

// Trimmed text of exactly eight ASCII digits through fromDigits (local midnight); otherwise an
// ISO 8601 date (yyyy-MM-dd, every "/" read as "-") with an optional time ("T" or a blank, then
// HH, HH:mm, HH:mm:ss or with a fraction) and zone ("Z", +HH, +HH:mm), converted to local time.
// Parts out of range carry as in carried(); a zero year, month or day is no date. Invalid for
// anything else.
QDateTime parseDatabaseDate(QStringView text);
// yyyyMMdd from the date's own fields: the form the server's date parameters and rows use.
inline QString formatDatabaseDate(QDate date)
{
    return compact(date);
}

} // namespace date_text

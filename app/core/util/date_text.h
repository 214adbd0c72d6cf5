#pragma once

// Dates as the screens show them and as the server takes them, written by position so that no
// locale can change them.
//
//   date_text::dayMonthYear(QDate(2025, 3, 5)) == "05-03-2025"   // screens; the year as it is
//   date_text::iso(QDate(2025, 3, 5))          == "2025-03-05"   // year padded to four digits
//   date_text::compact(QDate(2025, 3, 5))      == "20250305"

#include <QDate>
#include <QString>

namespace date_text {

// dd-MM-yyyy: day and month with two digits, the year as its plain number (no padding).
QString dayMonthYear(QDate date);
// yyyy-MM-dd with the year padded to four digits.
QString iso(QDate date);
// yyyyMMdd with the year padded to four digits.
QString compact(QDate date);

} // namespace date_text

#pragma once

// time_text: a time of day as the interface writes it, in English whatever the system language
// (no QLocale data): the hour on the twelve-hour clock without a leading zero, a colon, the
// minutes in two digits, a space and "AM" or "PM".
//
//   time_text::clockText(QTime(9, 0))    // "9:00 AM"
//   time_text::clockText(QTime(0, 5))    // "12:05 AM"
//   time_text::clockText(QTime(12, 30))  // "12:30 PM"

#include <QString>
#include <QTime>

namespace time_text {

// The time as above; an invalid time gives "".
QString clockText(QTime time);

} // namespace time_text

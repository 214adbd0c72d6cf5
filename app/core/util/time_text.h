#pragma once

// time_text: a time of day as the interface writes it, in English whatever the system language
// (no QLocale data): the hour on the twelve-hour clock without a leading zero, a colon, the
// minutes in two digits, a space and "AM" or "PM".
//
//   time_text::clockText(QTime(9, 0))    // "9:00 AM"
//   time_text::clockText(QTime(0, 5))    // "12:05 AM"
//   time_text::clockText(QTime(12, 30))  // "12:30 PM"
//   time_text::read(u"9:00 AM")           // 09:00, as read(u"09:00")

#include <QString>
#include <QStringView>
#include <QTime>
#include <optional>

namespace time_text {

// The time as above; an invalid time gives "".
QString clockText(QTime time);

// A time of day written on the 24-hour clock ("09:00", "14:30", "9:05:30") or the 12-hour one
// ("9:00 AM", "2:30pm", "12:15 a.m."), blanks around it ignored, the letters in either case.
// None for anything else ("", "morning", "25:00", "13:00 PM", "9.30").
std::optional<QTime> read(QStringView text);

} // namespace time_text

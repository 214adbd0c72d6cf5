#pragma once

// The diary list's rules, with "today" given so that they can be tried on any day: which items
// a chip shows, their order, their date groups, and what a card says about the days left.
//
//   const QDate today = app_clock::today();
//   const DiaryEntries shown = diary_list::filteredEntries(entries, diary_list::Filter::Upcoming, today);
//   for (const diary_list::Group &group : diary_list::grouped(shown, today))
//       heading(group.heading); // "TODAY", "DECEMBER", "JANUARY 2027"
//   const diary_list::Urgency u = diary_list::urgency(diary_list::daysRemaining(entry->date, today));
//
// Days are calendar days (QDate::daysTo): a day of 23 or 25 hours still counts as one. Colours
// are named here by their tone; the screens take them from the palette (core/ui/theme.h).

#include "clients/services/diary_entry.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace diary_list {

// The chips, in the order they are shown.
enum class Filter { Upcoming, Today, Tomorrow, ThisWeek, Overdue, Completed };

const QList<Filter> &filters();
// "Upcoming", "Today", "Tomorrow", "This Week", "Overdue", "Completed".
QString filterLabel(Filter filter);

// Year, month and day equal (the time of day does not count).
bool isSameDay(const QDateTime &date, QDate day);

// Whether the chip shows the item:
//   Upcoming   every item not completed, past dates included;
//   Today      items of today, completed or not;  Tomorrow  the same for tomorrow;
//   This Week  not completed, from today to today + 7 days;
//   Overdue    not completed, before today;        Completed  completed items only.
bool shows(Filter filter, const DiaryEntry &entry, QDate today);

// The items the chip shows, in list order: today's items first, then by date and time of day
// (earlier first), then by the "time" text read as a time of day, earlier first ("9:00 AM" and
// "09:00" before "10:00 AM" before "2:30 PM"; a text that reads as no time after every time,
// no time last), then by id descending (no id counts as 0). Ties keep the given order.
DiaryEntries filteredEntries(const DiaryEntries &entries, Filter filter, QDate today);

// The group a date is listed under: "Today", "Tomorrow", the month's name in the current year
// and month ("December"), else the month and year ("January 2027").
QString dateGroup(const QDateTime &date, QDate today);

struct Group {
    QString heading; // the group's name in capitals: "TODAY", "NOVEMBER 2026"
    DiaryEntries entries;
};
// The sorted items in groups, the groups in the order they are first met; an item joins the
// end of its group even when other groups came between.
QList<Group> grouped(const DiaryEntries &sorted, QDate today);

// Days from today to the item's day; negative for past days.
qint64 daysRemaining(const QDateTime &date, QDate today);
// "TODAY", "1 DAY LEFT", "3 DAYS LEFT", "1 DAY OVERDUE", "4 DAYS OVERDUE".
QString daysText(qint64 days);

// How urgent an item looks: the tone of its text, date block and bar (each with a light tint of
// its own for the date block) and how full the bar is.
enum class Tone { Red, Orange, Green };
struct Urgency {
    Tone tone = Tone::Red;
    int barPercent = 0;

    bool operator==(const Urgency &) const = default;
};
// 0 or less: red, full bar; 1 to 3: red, 95 %; 4 to 15: orange, 65 %; 16 to 30: green, 35 %;
// above 30: green, 20 %.
Urgency urgency(qint64 days);

// "MONDAY" ... "SUNDAY" and "JAN" ... "DEC" for the card's date block.
QString weekday(QDate date);
QString monthShort(QDate date);

// The colour of a category's tag: "Court Date" blue, "Deadline" red, "Follow-up" violet,
// "Consultation" cyan, anything else slate.
enum class TagColour { Blue, Red, Violet, Cyan, Slate };
TagColour tagColour(const QString &category);

} // namespace diary_list

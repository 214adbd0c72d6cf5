/*
 * Applies the diary list's rules against a given today. shows decides which items a chip takes,
 * and filteredEntries builds a SortKey for each shown item and stable-sorts them with before.
 * grouped buckets the sorted items under headings from dateGroup. The card helpers map the days
 * left to text, tone and bar fill. The shared_ptr records pass through as they are, so the lists
 * and groups point at the same entries.
 */
#include "clients/services/diary_list.h"

#include "core/util/date_text.h"
#include "core/util/time_text.h"

#include <QHash>
#include <algorithm>
#include <vector>

namespace diary_list {

namespace {

// How an item's "time" text ranks: a time of day first (by the time), then text that reads as
// no time (by the text), then no time at all.
enum class TimeRank { Time, Text, None };

// An item with what the order compares, worked out once. The moment is the local wall-clock
// time (day and time of day), which orders as the moment itself and costs no time-zone look-up.
struct SortKey {
    bool today = false;
    // Julian day times a day's milliseconds plus the time of day, so the order follows the local
    // wall clock.
    qint64 msecs = 0;
    TimeRank timeRank = TimeRank::None;
    int timeMsecs = 0;
    QString timeText;
    qint64 id = 0;
    // Points into the input list, which must outlive the sort. Only the shared_ptr it points to is
    // copied into the result.
    const std::shared_ptr<DiaryEntry> *entry = nullptr;
};

void readTime(SortKey &key, const std::optional<QString> &time)
{
    // An empty or blank time keeps the default None rank and sorts last.
    if (!time || time->trimmed().isEmpty())
        return;
    // time_text::read decides what counts as a time. "9:00 AM" and "09:00" both rank as Time with
    // equal msecs and empty timeText, so only the id can split them.
    if (const std::optional<QTime> read = time_text::read(*time)) {
        key.timeRank = TimeRank::Time;
        key.timeMsecs = read->msecsSinceStartOfDay();
    } else {
        key.timeRank = TimeRank::Text;
        key.timeText = *time;
    }
}

bool before(const SortKey &a, const SortKey &b)
{
    // Each test runs only when every earlier one ties, which gives std::stable_sort the strict
    // weak order it needs.
    if (a.today != b.today)
        return a.today;
    if (a.msecs != b.msecs)
        return a.msecs < b.msecs;
    if (a.timeRank != b.timeRank)
        return a.timeRank < b.timeRank;
    if (a.timeMsecs != b.timeMsecs)
        return a.timeMsecs < b.timeMsecs;
    // Only Text-ranked keys carry timeText. For the others both texts are empty and this test
    // ties.
    if (const int byText = a.timeText.compare(b.timeText); byText != 0)
        return byText < 0;
    // Higher id first: with ids 42 and 7 and all else equal, 42 comes ahead.
    return a.id > b.id;
}

} // namespace

const QList<Filter> &filters()
{
    static const QList<Filter> all{Filter::Upcoming, Filter::Today,   Filter::Tomorrow,
                                   Filter::ThisWeek, Filter::Overdue, Filter::Completed};
    return all;
}

QString filterLabel(Filter filter)
{
    switch (filter) {
    case Filter::Upcoming:
        return QStringLiteral("Upcoming");
    case Filter::Today:
        return QStringLiteral("Today");
    case Filter::Tomorrow:
        return QStringLiteral("Tomorrow");
    case Filter::ThisWeek:
        return QStringLiteral("This Week");
    case Filter::Overdue:
        return QStringLiteral("Overdue");
    case Filter::Completed:
        // Completed breaks out of the switch, so a value outside the enum also reaches a return.
        break;
    }
    return QStringLiteral("Completed");
}

bool isSameDay(const QDateTime &date, QDate day)
{
    return date.date() == day;
}

bool shows(Filter filter, const DiaryEntry &entry, QDate today)
{
    const QDate day = entry.date.date();
    switch (filter) {
    case Filter::Upcoming:
        return !entry.completed;
    case Filter::Today:
        return day == today;
    case Filter::Tomorrow:
        return day == today.addDays(1);
    case Filter::ThisWeek:
        // Counting today as day 0, items on days 0 through 7 show and day 8 does not.
        return !entry.completed && day >= today && day < today.addDays(8);
    case Filter::Overdue:
        return !entry.completed && day < today;
    case Filter::Completed:
        break;
    }
    return entry.completed;
}

DiaryEntries filteredEntries(const DiaryEntries &entries, Filter filter, QDate today)
{
    std::vector<SortKey> keys;
    keys.reserve(size_t(entries.size()));
    for (const std::shared_ptr<DiaryEntry> &entry : entries) {
        if (!shows(filter, *entry, today))
            continue;
        const QDate day = entry->date.date();
        // The key is built from local wall-clock fields rather than the epoch, so no time-zone
        // look-up happens per item.
        const qint64 msecs = day.toJulianDay() * 86'400'000LL + entry->date.time().msecsSinceStartOfDay();
        SortKey key{.today = day == today, .msecs = msecs, .id = entry->id.value_or(0), .entry = &entry};
        readTime(key, entry->time);
        keys.push_back(std::move(key));
    }
    std::stable_sort(keys.begin(), keys.end(), before);
    DiaryEntries shown;
    shown.reserve(qsizetype(keys.size()));
    for (const SortKey &key : keys)
        shown.append(*key.entry);
    return shown;
}

QString dateGroup(const QDateTime &date, QDate today)
{
    const QDate day = date.date();
    if (day == today)
        return QStringLiteral("Today");
    if (day == today.addDays(1))
        return QStringLiteral("Tomorrow");
    if (day.year() == today.year() && day.month() == today.month())
        return date_text::monthName(day.month());
    return date_text::monthYear(day);
}

QList<Group> grouped(const DiaryEntries &sorted, QDate today)
{
    // A group is known by a number (today, tomorrow, or the month counted from year 0), so that
    // its name is written once, not once per item.
    const QDate tomorrow = today.addDays(1);
    // -1 and -2 cannot clash with month keys, which are positive from year 1 on. December 2026 is
    // 2026*12+12 = 24324.
    const auto groupKey = [&](QDate day) -> qint64 {
        if (day == today)
            return -1;
        if (day == tomorrow)
            return -2;
        return qint64(day.year()) * 12 + day.month();
    };
    QList<Group> groups;
    QHash<qint64, qsizetype> at;
    for (const std::shared_ptr<DiaryEntry> &entry : sorted) {
        const qint64 key = groupKey(entry->date.date());
        auto found = at.constFind(key);
        if (found == at.constEnd()) {
            // A new key records the index its group is about to take, and then the group is
            // appended. Its heading comes from the first item met.
            found = at.insert(key, groups.size());
            groups.append({dateGroup(entry->date, today).toUpper(), {}});
        }
        groups[*found].entries.append(entry);
    }
    return groups;
}

qint64 daysRemaining(const QDateTime &date, QDate today)
{
    // Counts calendar days between the dates, ignoring the item's time of day.
    return today.daysTo(date.date());
}

QString daysText(qint64 days)
{
    if (days == 0)
        return QStringLiteral("TODAY");
    if (days == 1)
        return QStringLiteral("1 DAY LEFT");
    if (days > 1)
        return QStringLiteral("%1 DAYS LEFT").arg(days);
    if (days == -1)
        return QStringLiteral("1 DAY OVERDUE");
    // Reached only for days below -1: -4 gives "4 DAYS OVERDUE".
    return QStringLiteral("%1 DAYS OVERDUE").arg(-days);
}

Urgency urgency(qint64 days)
{
    // The thresholds rise, so each band takes the days above the one before. 10 fails <= 3, stops
    // at <= 15, and gives orange at 65.
    if (days <= 0)
        return {Tone::Red, 100};
    if (days <= 3)
        return {Tone::Red, 95};
    if (days <= 15)
        return {Tone::Orange, 65};
    if (days <= 30)
        return {Tone::Green, 35};
    return {Tone::Green, 20};
}

QString weekday(QDate date)
{
    return date_text::weekdayName(date.dayOfWeek()).toUpper();
}

QString monthShort(QDate date)
{
    return date_text::monthAbbreviation(date.month()).toUpper();
}

TagColour tagColour(const QString &category)
{
    if (category == QLatin1String(diary_category::courtDate))
        return TagColour::Blue;
    if (category == QLatin1String(diary_category::deadline))
        return TagColour::Red;
    if (category == QLatin1String(diary_category::followUp))
        return TagColour::Violet;
    if (category == QLatin1String(diary_category::consultation))
        return TagColour::Cyan;
    // The comparisons are exact and case-sensitive, so "deadline" is slate.
    return TagColour::Slate;
}

} // namespace diary_list

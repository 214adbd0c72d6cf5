/*
 * Qt Test cases pin down the diary rules: list filters and their order, day grouping, days left
 * and urgency, tag colours, client type from an account number, dies dates, the details form that
 * turns a wizard draft into a saved item, and the celebration animation curves. Most cases build
 * entries whose titles name their date and id, run one rule, and compare the resulting list of
 * titles, so a single comparison checks both membership and order. Each data-driven case fills
 * columns in its _data slot, and QTest runs the matching slot once per row. The only state the
 * cases share is the fixed day kToday.
 */
#include "clients/services/diary_celebration.h"
#include "clients/services/diary_details.h"
#include "clients/services/diary_list.h"
#include "clients/services/diary_wizard.h"
#include "core/util/text.h"

#include <QTest>

using diary_list::Filter;

namespace {

// Sunday 13 December 2026.
const QDate kToday(2026, 12, 13);

// Builds one open entry for a test. Its title is the ISO date and the id, with 0 when there is no
// id: entry(QDate(2026, 12, 12), 1) is titled "2026-12-12 1". The at argument sets the moment of
// day on date and is kept apart from the time text. A shared pointer is returned so that tests can
// change fields afterwards, as orderWithinADay and thisWeekFromMonday do.
std::shared_ptr<DiaryEntry> entry(QDate day, std::optional<qint64> id = std::nullopt, bool completed = false,
                                  std::optional<QString> time = std::nullopt, QTime at = QTime(0, 0))
{
    auto e = std::make_shared<DiaryEntry>();
    e->id = id;
    e->date = QDateTime(day, at);
    e->completed = completed;
    e->time = std::move(time);
    e->title = QStringLiteral("%1 %2").arg(day.toString(Qt::ISODate)).arg(id.value_or(0));
    return e;
}

// Keeps the list order, so comparing the returned titles also checks how the entries were sorted.
QStringList titles(const DiaryEntries &entries)
{
    QStringList out;
    for (const auto &e : entries)
        out << e->title;
    return out;
}

// The file used by every details-form case; savedItemPerBranch expects its display name and
// reference on the saved item.
DiaryFile smit()
{
    return {QStringLiteral("Smit ** Jones"), QStringLiteral("P0012L"), QStringLiteral("Litigation")};
}

} // namespace

class DiaryRulesTest : public QObject {
    Q_OBJECT
private slots:
    void chips_data();
    void chips();
    void groupsInOrderFirstMet();
    void orderWithinADay();
    void timesReadAsTimes_data();
    void timesReadAsTimes();
    void thisWeekFromMonday();
    void daysLeftAndUrgency_data();
    void daysLeftAndUrgency();
    void fiveThousandItemsKeepEveryItem();
    void tagColours();

    void clientTypes_data();
    void clientTypes();
    void fileFromClient();
    void diesDates_data();
    void diesDates();
    void courtDetailsFollowTheNotes_data();
    void courtDetailsFollowTheNotes();

    void savedItemPerBranch_data();
    void savedItemPerBranch();
    void calculatedDeadlineNeedsReceiptAndCourt();
    void descriptionRequired_data();
    void descriptionRequired();

    void celebrationCurves_data();
    void celebrationCurves();
    void confettiFalls_data();
    void confettiFalls();
};

// The filter is stored as an int and cast back to Filter in chips(). Upcoming puts today's open
// item first, then the other open items by date, and drops the completed ones (ids 2, 4 and 7).
void DiaryRulesTest::chips_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QStringList>("shown");
    // Items: yesterday (open), today (completed), today (open), tomorrow (completed), in 7 days,
    // in 8 days, last month (completed).
    QTest::newRow("Upcoming: every open item, the past too")
        << int(Filter::Upcoming) << text::words({"2026-12-13 3", "2026-12-12 1", "2026-12-20 5", "2026-12-21 6"});
    // Items 3 and 2 are both at midnight with no time, so the higher id comes first.
    QTest::newRow("Today: completed too, never overdue")
        << int(Filter::Today) << text::words({"2026-12-13 3", "2026-12-13 2"});
    // Only item 4 falls tomorrow, and it is completed, so this row shows that Tomorrow keeps
    // completed items.
    QTest::newRow("Tomorrow: completed too") << int(Filter::Tomorrow) << text::words({"2026-12-14 4"});
    // Items 13 and 20 December fall in the window; 21 December is eight days on, and 12 December
    // is before today, so both are left out.
    QTest::newRow("This Week: today to today + 7")
        << int(Filter::ThisWeek) << text::words({"2026-12-13 3", "2026-12-20 5"});
    // Item 7 is also in the past, but it is completed, so it is not overdue.
    QTest::newRow("Overdue: open and before today") << int(Filter::Overdue) << text::words({"2026-12-12 1"});
    // Today's item comes first here too, ahead of the earlier 1 November.
    QTest::newRow("Completed") << int(Filter::Completed)
                               << text::words({"2026-12-13 2", "2026-11-01 7", "2026-12-14 4"});
}

void DiaryRulesTest::chips()
{
    QFETCH(int, filter);
    QFETCH(QStringList, shown);
    // The ids match the order of the items described in the comment in chips_data.
    const DiaryEntries entries{
        entry(QDate(2026, 12, 12), 1),       entry(kToday, 2, true),        entry(kToday, 3),
        entry(QDate(2026, 12, 14), 4, true), entry(QDate(2026, 12, 20), 5), entry(QDate(2026, 12, 21), 6),
        entry(QDate(2026, 11, 1), 7, true)};
    QCOMPARE(titles(diary_list::filteredEntries(entries, Filter(filter), kToday)), shown);
}

// After sorting, the order is 4 (today), 6 (10 Nov), 5 (5 Dec), 3 (14 Dec), 2 (20 Dec), 1 (3 Jan).
// Item 3 is tomorrow and gets its own group, yet items 5 and 2 still share one DECEMBER group.
// Groups stand in the order in which each is first met.
void DiaryRulesTest::groupsInOrderFirstMet()
{
    const DiaryEntries entries{entry(QDate(2027, 1, 3), 1),   entry(QDate(2026, 12, 20), 2),
                               entry(QDate(2026, 12, 14), 3), entry(kToday, 4),
                               entry(QDate(2026, 12, 5), 5),  entry(QDate(2026, 11, 10), 6)};
    const DiaryEntries sorted = diary_list::filteredEntries(entries, Filter::Upcoming, kToday);
    const QList<diary_list::Group> groups = diary_list::grouped(sorted, kToday);

    QStringList headings;
    QList<QStringList> members;
    for (const diary_list::Group &g : groups) {
        headings << g.heading;
        members << titles(g.entries);
    }
    // Only the current month is headed without its year; November of the same year still carries
    // "2026".
    QCOMPARE(headings, (text::words({"TODAY", "NOVEMBER 2026", "DECEMBER", "TOMORROW", "JANUARY 2027"})));
    QCOMPARE(members, (QList<QStringList>{text::words({"2026-12-13 4"}), text::words({"2026-11-10 6"}),
                                          text::words({"2026-12-05 5", "2026-12-20 2"}), text::words({"2026-12-14 3"}),
                                          text::words({"2027-01-03 1"})}));
}

// Every item is at midnight except item 5, which is at 10:00. The midnight items sort by time
// text: 08:00, then the three 09:00 items by id, highest first (9, 1, then 0 for no id), then
// 14:30, then the item without a time. Item 5 comes last because the full date-time is compared
// before the text.
void DiaryRulesTest::orderWithinADay()
{
    const QDate day(2026, 12, 18);
    const DiaryEntries entries{entry(day, 1, false, QStringLiteral("09:00")), entry(day, 2, false, std::nullopt),
                               entry(day, 3, false, QStringLiteral("14:30")),
                               entry(day, 9, false, QStringLiteral("09:00")),
                               entry(day, std::nullopt, false, QStringLiteral("09:00")),
                               // An earlier moment of the day comes first whatever its time text.
                               entry(day, 4, false, QStringLiteral("08:00"), QTime(0, 0)),
                               entry(day, 5, false, QStringLiteral("23:00"), QTime(10, 0))};
    // Titles are replaced by the bare id so the expected list reads as ids, with 0 for the item
    // that has none.
    for (auto &e : entries)
        e->title = QString::number(e->id.value_or(0));
    QCOMPARE(titles(diary_list::filteredEntries(entries, Filter::Upcoming, kToday)),
             (text::words({"4", "9", "1", "0", "3", "2", "5"})));
}

// Items of one day stand in the order of their times, each read as a time of day whichever
// clock it is written on; equal times go by id, the higher first.
void DiaryRulesTest::timesReadAsTimes_data()
{
    // Both columns hold time texts, because each entry is titled with its own time text.
    QTest::addColumn<QStringList>("times"); // "-" for an item without a time; ids 1, 2, ...
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("12-hour clock") << text::words({"2:30 PM", "10:00 AM", "9:00 AM"})
                                   << text::words({"9:00 AM", "10:00 AM", "2:30 PM"});
    QTest::newRow("both clocks") << text::words({"14:30", "9:15 AM", "10:00", "1:00 PM"})
                                 << text::words({"9:15 AM", "10:00", "1:00 PM", "14:30"});
    // Ids 1, 2 and 3 are all 9 in the morning, so they are listed as 3, 2, 1.
    QTest::newRow("the same time two ways, higher id first")
        << text::words({"09:00", "9:00 AM", "9:00am"}) << text::words({"9:00am", "9:00 AM", "09:00"});
    // "12:00 AM" is read as midnight and sorts before "0:10"; "12:30 PM" is read as after noon and
    // sorts after "11:59 AM".
    QTest::newRow("midnight and noon") << text::words({"12:30 PM", "11:59 AM", "12:00 AM", "0:10"})
                                       << text::words({"12:00 AM", "0:10", "11:59 AM", "12:30 PM"});
    // The blank item (id 2) and the item without a time (id 1) both sort after 17:00, and by id
    // the higher comes first.
    QTest::newRow("no time last, a blank as none")
        << text::words({"-", " ", "17:00"}) << text::words({"17:00", " ", "-"});
    // "morning" is placed after 08:15 and ahead of the item with id 1 that has no time. That is
    // the same place it would take if it had no time.
    QTest::newRow("text that is no time after the times")
        << text::words({"-", "morning", "08:15"}) << text::words({"08:15", "morning", "-"});
}

void DiaryRulesTest::timesReadAsTimes()
{
    QFETCH(QStringList, times);
    const QDate day(2026, 12, 18);
    DiaryEntries entries;
    for (int i = 0; i < times.size(); ++i) {
        const QString &t = times[i];
        // "-" becomes an absent time. Ids start at 1 in column order.
        entries.append(entry(day, i + 1, false, t == QLatin1String("-") ? std::nullopt : std::optional<QString>(t)));
        entries.last()->title = t;
    }
    // QTEST fetches the "listed" column itself and compares it with the result.
    QTEST(titles(diary_list::filteredEntries(entries, Filter::Upcoming, kToday)), "listed");
}

// Today is Monday 14 December. The window is that Monday through the following Monday, the 21st.
void DiaryRulesTest::thisWeekFromMonday()
{
    const QDate monday(2026, 12, 14);
    const DiaryEntries entries{entry(monday.addDays(-1), 1), entry(monday, 2), entry(monday.addDays(7), 3),
                               entry(monday.addDays(8), 4)};
    // Item 3 is moved to the last minute of the seventh day. It is still included, so the window
    // ends on a calendar day and not a span of hours.
    entries[2]->date = QDateTime(monday.addDays(7), QTime(23, 59));
    QCOMPARE(titles(diary_list::filteredEntries(entries, Filter::ThisWeek, monday)),
             (text::words({"2026-12-14 2", "2026-12-21 3"})));
}

// The bands the rows fix are: 0 days is TODAY, red, 100; 1 to 3 days is red, 95; 4 to 15 is
// orange, 65; 16 to 30 is green, 35; 31 and more is green, 20; any overdue count is red, 100.
void DiaryRulesTest::daysLeftAndUrgency_data()
{
    using diary_list::Tone;
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Tone>("tone");
    QTest::addColumn<int>("bar");
    // Builds a date-time a given number of days from kToday, at midnight unless a time is given.
    const auto in = [](int days, QTime at = QTime(0, 0)) { return QDateTime(kToday.addDays(days), at); };
    // 23:59 today is still 0 days, so daysRemaining counts calendar days and not hours.
    QTest::newRow("today, late") << in(0, QTime(23, 59)) << "TODAY" << Tone::Red << 100;
    QTest::newRow("tomorrow") << in(1) << "1 DAY LEFT" << Tone::Red << 95;
    QTest::newRow("3 days") << in(3) << "3 DAYS LEFT" << Tone::Red << 95;
    QTest::newRow("4 days") << in(4) << "4 DAYS LEFT" << Tone::Orange << 65;
    QTest::newRow("15 days") << in(15) << "15 DAYS LEFT" << Tone::Orange << 65;
    QTest::newRow("16 days") << in(16) << "16 DAYS LEFT" << Tone::Green << 35;
    QTest::newRow("30 days") << in(30) << "30 DAYS LEFT" << Tone::Green << 35;
    QTest::newRow("31 days") << in(31) << "31 DAYS LEFT" << Tone::Green << 20;
    // Yesterday at 18:00 is under a day before kToday's midnight, yet it still reads as 1 day
    // overdue.
    QTest::newRow("yesterday") << in(-1, QTime(18, 0)) << "1 DAY OVERDUE" << Tone::Red << 100;
    QTest::newRow("a year ago") << in(-365) << "365 DAYS OVERDUE" << Tone::Red << 100;
}

void DiaryRulesTest::daysLeftAndUrgency()
{
    QFETCH(QDateTime, date);
    QFETCH(QString, text);
    QFETCH(diary_list::Tone, tone);
    QFETCH(int, bar);
    // The day count is worked out once and fed to both the text and the urgency, so each is
    // checked from the same number.
    const qint64 days = diary_list::daysRemaining(date, kToday);
    QCOMPARE(diary_list::daysText(days), text);
    QCOMPARE(diary_list::urgency(days), (diary_list::Urgency{tone, bar}));
}

// A large list loses and duplicates nothing, and its order holds item by item.
void DiaryRulesTest::fiveThousandItemsKeepEveryItem()
{
    DiaryEntries entries;
    // Dates spread from 200 days before kToday to 199 after, every seventh item is completed, and
    // multiples of 3 have no time. The others get a zero-padded "hh:00", where hh is i mod 24.
    for (int i = 0; i < 5000; ++i)
        entries.append(entry(kToday.addDays((i * 37) % 400 - 200), i, i % 7 == 0,
                             i % 3
                                 ? std::optional<QString>(QStringLiteral("%1:00").arg(i % 24, 2, 10, QLatin1Char('0')))
                                 : std::nullopt));
    const DiaryEntries shown = diary_list::filteredEntries(entries, Filter::Upcoming, kToday);
    // There are 715 multiples of 7 from 0 to 4999; those completed items are the ones Upcoming
    // drops.
    QCOMPARE(shown.size(), 5000 - 715);
    for (qsizetype i = 1; i < shown.size(); ++i) {
        const DiaryEntry &a = *shown[i - 1];
        const DiaryEntry &b = *shown[i];
        const bool aToday = a.date.date() == kToday;
        const bool bToday = b.date.date() == kToday;
        // Booleans compare as 0 and 1, so a today item may follow another today item but never a
        // later-day item.
        QVERIFY(aToday >= bToday);
        // The times are "hh:00" or none, none last.
        const QString aTime = a.time.value_or(QStringLiteral("~")), bTime = b.time.value_or(QStringLiteral("~"));
        // All entries are at midnight, so equal dates mean the same day. Ties on time go to the
        // higher id, then time text ascending, then date ascending.
        if (aToday == bToday && a.date == b.date && aTime == bTime)
            QVERIFY(a.id.value_or(0) > b.id.value_or(0));
        else if (aToday == bToday && a.date == b.date)
            QVERIFY(aTime < bTime);
        else if (aToday == bToday)
            QVERIFY(a.date < b.date);
    }
    // Adding up the group sizes must give back the full list, so grouping neither drops nor adds
    // items.
    qsizetype grouped = 0;
    for (const diary_list::Group &g : diary_list::grouped(shown, kToday))
        grouped += g.entries.size();
    QCOMPARE(grouped, shown.size());
}

// Only the exact category names map to a colour. The lower-case "deadline" and the empty name fall
// to Slate, as Document and Other do.
void DiaryRulesTest::tagColours()
{
    using diary_list::TagColour;
    const QList<std::pair<const char *, TagColour>> cases{
        {"Court Date", TagColour::Blue},   {"Deadline", TagColour::Red},   {"Follow-up", TagColour::Violet},
        {"Consultation", TagColour::Cyan}, {"Document", TagColour::Slate}, {"Other", TagColour::Slate},
        {"deadline", TagColour::Slate},    {"", TagColour::Slate}};
    for (const auto &[category, colour] : cases)
        QCOMPARE(diary_list::tagColour(QString::fromLatin1(category)), colour);
}

// The type comes from the last letter of the account number: L is Litigation, E is Estate, D is
// Debt Collection. Any other ending, a digit or an empty number gives Client.
void DiaryRulesTest::clientTypes_data()
{
    QTest::addColumn<QString>("accountNumber");
    QTest::addColumn<QString>("type");
    QTest::newRow("L") << "P0012L"
                       << "Litigation";
    // Spaces around the number are ignored and lower case is accepted, so " p0013e  " ends in e.
    QTest::newRow("lower case e, spaces after") << " p0013e  "
                                                << "Estate";
    QTest::newRow("D") << "Z0014D"
                       << "Debt Collection";
    QTest::newRow("another letter") << "P0015X"
                                    << "Client";
    QTest::newRow("a digit") << "P0016"
                             << "Client";
    QTest::newRow("empty") << ""
                           << "Client";
}

void DiaryRulesTest::clientTypes()
{
    QFETCH(QString, accountNumber);
    QFETCH(QString, type);
    QCOMPARE(DiaryFile::clientTypeOf(accountNumber), type);
}

// The display name joins par1 and par2 with " ** " and no trimming: "Smit " gives "Smit  **
// Jones". The reference keeps the account number as typed, while the type is still read from the
// trimmed, lower-case "l".
void DiaryRulesTest::fileFromClient()
{
    Client client;
    client.acno = QStringLiteral("P0012l ");
    client.par1 = QStringLiteral("Smit ");
    client.par2 = QStringLiteral("Jones");
    QCOMPARE(DiaryFile::fromClient(client),
             (DiaryFile{QStringLiteral("Smit  ** Jones"), QStringLiteral("P0012l "), QStringLiteral("Litigation")}));
    // An empty client still gets the separator, with nothing on either side.
    QCOMPARE(DiaryFile::fromClient(Client{}).displayName, QStringLiteral(" ** "));
}

// The rows give Notice of Bar 5 days in either court, and Notice of Motion 15 days in the High
// Court and 10 in the Magistrates Court. Other documents, or no court, have no rule. Days are
// added on the calendar: 1 Mar + 5 = 6 Mar (a Saturday start is not moved), 28 Feb 2025 + 15 = 15
// Mar, and 25 Dec 2024 + 10 = 4 Jan 2025.
void DiaryRulesTest::diesDates_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("court"); // empty: none chosen
    QTest::addColumn<QDate>("received");
    QTest::addColumn<int>("days"); // 0: no rule
    QTest::addColumn<QDate>("dies");
    QTest::newRow("bar, High Court, from a Saturday") << "Notice of Bar"
                                                      << "High Court" << QDate(2025, 3, 1) << 5 << QDate(2025, 3, 6);
    QTest::newRow("bar, Magistrates Court") << "Notice of Bar"
                                            << "Magistrates Court" << QDate(2025, 3, 1) << 5 << QDate(2025, 3, 6);
    QTest::newRow("motion, High Court, over month end")
        << "Notice of Motion"
        << "High Court" << QDate(2025, 2, 28) << 15 << QDate(2025, 3, 15);
    QTest::newRow("motion, Magistrates Court") << "Notice of Motion"
                                               << "Magistrates Court" << QDate(2025, 2, 28) << 10 << QDate(2025, 3, 10);
    QTest::newRow("motion, over the year end") << "Notice of Motion"
                                               << "Magistrates Court" << QDate(2024, 12, 25) << 10 << QDate(2025, 1, 4);
    QTest::newRow("another document") << "Founding Affidavit"
                                      << "High Court" << QDate(2025, 3, 1) << 0 << QDate();
    QTest::newRow("no court yet") << "Notice of Bar"
                                  << "" << QDate(2025, 3, 1) << 0 << QDate();
}

void DiaryRulesTest::diesDates()
{
    QFETCH(QString, document);
    QFETCH(QString, court);
    QFETCH(QDate, received);
    QFETCH(int, days);
    QFETCH(QDate, dies);
    // An empty court text stands for no court chosen.
    const std::optional<QString> chosen = court.isEmpty() ? std::nullopt : std::optional<QString>(court);
    // diesDays is optional, and value_or(0) maps "no rule" onto the 0 the column uses.
    QCOMPARE(diary_wizard::diesDays(document, chosen).value_or(0), days);
    QCOMPARE(diary_wizard::calculatedDies(received, diary_wizard::diesDays(document, chosen)).value_or(QDate()), dies);
    // Without a receipt date there is no dies date, even where a rule applies.
    QVERIFY(!diary_wizard::calculatedDies(std::nullopt, diary_wizard::diesDays(document, chosen)));

    // What the deadline branch hands on, and the day the details page fixes.
    const DiaryDraft draft = DiaryDraft::deadline(QStringLiteral("File Notice"), document, received, court);
    QCOMPARE(draft.diesDate.value_or(QDate()), dies);
    // The form is built at 10:00 on kToday, so a form without a dies date falls back to the next
    // day.
    const DiaryDetailsForm form(smit(), draft, QDateTime(kToday, QTime(10, 0)));
    // The day is fixed only when a dies date exists.
    QCOMPARE(form.dateFixed(), dies.isValid());
    QCOMPARE(form.date(), dies.isValid() ? dies : kToday.addDays(1));
}

// The handed-on notes stay as typed when no court field is filled. A blank court " " counts as
// empty. Each filled field is trimmed and added on its own labelled line, and without notes no
// leading line break is added.
void DiaryRulesTest::courtDetailsFollowTheNotes_data()
{
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QString>("court");
    QTest::addColumn<QString>("courtroom");
    QTest::addColumn<QString>("judge");
    QTest::addColumn<QString>("handedOn");
    QTest::newRow("nothing but notes") << " Bring the bundle "
                                       << " "
                                       << ""
                                       << ""
                                       << " Bring the bundle ";
    QTest::newRow("all three after the notes")
        << "Bring the bundle"
        << " Gauteng Division, Pretoria "
        << "4C"
        << "Judge Mokoena"
        << "Bring the bundle\nCourt: Gauteng Division, Pretoria\nCourtroom: 4C\nJudge / Magistrate: Judge Mokoena";
    QTest::newRow("no notes, one field") << ""
                                         << ""
                                         << ""
                                         << "Magistrate Venter"
                                         << "Judge / Magistrate: Magistrate Venter";
}

void DiaryRulesTest::courtDetailsFollowTheNotes()
{
    QFETCH(QString, notes);
    QFETCH(QString, court);
    QFETCH(QString, courtroom);
    QFETCH(QString, judge);
    QFETCH(QString, handedOn);
    // The braces list the court, courtroom, judge and notes, in that order.
    const DiaryDraft draft = DiaryDraft::courtDate(QStringLiteral("Trial"), QDate(2027, 2, 1), std::nullopt,
                                                   {court, courtroom, judge, notes});
    QCOMPARE(draft.notes.value_or(QStringLiteral("<none>")), handedOn);
    // The saved item trims the handed-on notes, so " Bring the bundle " is saved without its
    // spaces.
    QCOMPARE(DiaryDetailsForm(smit(), draft, QDateTime(kToday, QTime(10, 0))).item().notes, handedOn.trimmed());
}

// Each row is a draft from one wizard branch, with the fields the saved item must carry.
void DiaryRulesTest::savedItemPerBranch_data()
{
    QTest::addColumn<DiaryDraft>("draft");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<std::optional<QString>>("time");
    QTest::addColumn<QString>("notes");
    const QDate tomorrow = kToday.addDays(1);
    // The surrounding spaces in the notes are trimmed when saved.
    QTest::newRow("court date with a time")
        << DiaryDraft::courtDate(QStringLiteral("Trial"), QDate(2027, 2, 1), QStringLiteral("9:00 AM"),
                                 {{}, {}, {}, QStringLiteral("  Bring the bundle ")})
        << "Court Date"
        << "Trial" << QDate(2027, 2, 1) << std::optional<QString>(QStringLiteral("9:00 AM")) << "Bring the bundle";
    QTest::newRow("court date without a time")
        << DiaryDraft::courtDate(QStringLiteral("Hearing"), QDate(2027, 2, 2), std::nullopt, {}) << "Court Date"
        << "Hearing" << QDate(2027, 2, 2) << std::optional<QString>() << "";
    // The dies rule gives 28 Feb 2025 + 15 = 15 Mar, which becomes the item's date.
    QTest::newRow("deadline with a dies rule")
        << DiaryDraft::deadline(QStringLiteral("Prepare Answering Affidavit"), QStringLiteral("Notice of Motion"),
                                QDate(2025, 2, 28), QStringLiteral("High Court"))
        << "Deadline"
        << "Prepare Answering Affidavit" << QDate(2025, 3, 15) << std::optional<QString>() << "";
    // A document without a rule gets the default date of tomorrow.
    QTest::newRow("deadline without a dies rule")
        << DiaryDraft::deadline(QStringLiteral("File Notice"), QStringLiteral("Founding Affidavit"), QDate(2025, 2, 28),
                                QStringLiteral("High Court"))
        << "Deadline"
        << "File Notice" << tomorrow << std::optional<QString>() << "";
    QTest::newRow("deadline, no document")
        << DiaryDraft::chosen(QStringLiteral("Deadline"), QStringLiteral("Request payment")) << "Deadline"
        << "Request payment" << tomorrow << std::optional<QString>() << "";
    const QList<std::pair<const char *, const char *>> general{
        {"Follow-up", "Follow up with Sheriff"}, {"Consultation", "Consultation"}, {"Document", "Document"}};
    // Each general category names its own row and uses the default date of tomorrow.
    for (const auto &[category, title] : general)
        QTest::newRow(category) << DiaryDraft::chosen(QString::fromLatin1(category), QString::fromLatin1(title))
                                << category << title << tomorrow << std::optional<QString>() << "";
}

void DiaryRulesTest::savedItemPerBranch()
{
    QFETCH(DiaryDraft, draft);
    QFETCH(QString, category);
    QFETCH(QString, title);
    QFETCH(QDate, date);
    QFETCH(std::optional<QString>, time);
    QFETCH(QString, notes);
    // Late in the evening: one day ahead is the next calendar day.
    const DiaryDetailsForm form(smit(), draft, QDateTime(kToday, QTime(23, 59, 59)));
    // Every branch here must be savable with no problem reported.
    QVERIFY(form.canSave());
    QVERIFY(!form.problem());

    const DiaryEntry item = form.item();
    QCOMPARE(item.fileName, QStringLiteral("Smit ** Jones"));
    QCOMPARE(item.reference, QStringLiteral("P0012L"));
    QCOMPARE(item.category, category);
    QCOMPARE(item.title, title);
    // The date is saved at midnight; any time of day stays in the separate time text.
    QCOMPARE(item.date, QDateTime(date, QTime(0, 0)));
    QCOMPARE(item.time, time);
    QCOMPARE(item.notes, notes);
    // Every saved item gets this reminder and priority, and starts open without an id.
    QCOMPARE(item.reminder, QStringLiteral("7 days before"));
    QCOMPARE(item.priority, QStringLiteral("Normal"));
    QVERIFY(!item.completed);
    QVERIFY(!item.id);
}

// The document has a dies rule, but the receipt date and court are unset. The form treats this as
// a calculated deadline that cannot be saved yet and whose day is not fixed.
void DiaryRulesTest::calculatedDeadlineNeedsReceiptAndCourt()
{
    const QDateTime now(kToday, QTime(10, 0));
    DiaryDraft missing = DiaryDraft::chosen(QStringLiteral("Deadline"), QStringLiteral("File Notice"));
    missing.document = QStringLiteral("Notice of Bar");
    DiaryDetailsForm withoutBoth(smit(), missing, now);
    QVERIFY(withoutBoth.isCalculatedDeadline());
    QVERIFY(!withoutBoth.canSave());
    QVERIFY(!withoutBoth.dateFixed());

    // A receipt date alone is still not enough; the court must also be set.
    missing.receiptDate = QDate(2025, 3, 1);
    QVERIFY(!DiaryDetailsForm(smit(), missing, now).canSave());
    missing.court = QStringLiteral("High Court");
    QVERIFY(DiaryDetailsForm(smit(), missing, now).canSave());

    // The dies date fixes the day: picking another changes nothing.
    DiaryDetailsForm fixed(smit(),
                           DiaryDraft::deadline(QStringLiteral("File Notice"), QStringLiteral("Notice of Bar"),
                                                QDate(2025, 3, 1), QStringLiteral("High Court")),
                           now);
    // The dies date of 6 Mar 2025 overrides the picked day.
    fixed.setDate(QDate(2025, 4, 1));
    QCOMPARE(fixed.item().date.date(), QDate(2025, 3, 6));
    // Without one the picked day is taken.
    DiaryDetailsForm open(smit(), DiaryDraft::chosen(QStringLiteral("Other"), QString()), now);
    open.setDate(QDate(2027, 1, 8));
    QCOMPARE(open.date(), QDate(2027, 1, 8));
}

// A description that is empty or only whitespace is rejected with the message; surrounding spaces
// are trimmed when saved.
void DiaryRulesTest::descriptionRequired_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("saved");
    QTest::newRow("empty") << ""
                           << "Please enter a diary description."
                           << "";
    QTest::newRow("spaces only") << "  \t "
                                 << "Please enter a diary description."
                                 << "";
    QTest::newRow("spaces around") << "  Call the Sheriff  "
                                   << ""
                                   << "Call the Sheriff";
}

void DiaryRulesTest::descriptionRequired()
{
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    QFETCH(QString, saved);
    // "Other" starts with an empty description.
    DiaryDetailsForm form(smit(), DiaryDraft::chosen(QStringLiteral("Other"), QString()),
                          QDateTime(kToday, QTime(9, 0)));
    // Before anything is typed, the empty description already reports the problem.
    QCOMPARE(form.problem().value_or(QString()), QStringLiteral("Please enter a diary description."));
    // The description is a plain field, so the problem is worked out again on each call.
    form.description = typed;
    QCOMPARE(form.problem().value_or(QString()), problem);
    // The saved title is checked only for the row with no problem.
    if (problem.isEmpty())
        QCOMPARE(form.item().title, saved);
}

// The rows fit these curves: veil = 0.94 − 0.08t (t = 0.5 gives 0.9), scale = 0.75 + 0.25t,
// balloon = 0.65 + 1.4t up to t = 0.5 and 1.65 from t = 0.82 on. Fade rises from 0 to 1 over t 0
// to 0.15, holds, then falls back to 0 between 0.82 and 1 (0.91 gives 0.5).
void DiaryRulesTest::celebrationCurves_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("veil");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("fade");
    QTest::addColumn<double>("balloon");
    QTest::newRow("start") << 0.0 << 0.94 << 0.75 << 0.0 << 0.65;
    QTest::newRow("fading in") << 0.075 << 0.934 << 0.76875 << 0.5 << 0.755;
    QTest::newRow("fully in") << 0.15 << 0.928 << 0.7875 << 1.0 << 0.86;
    QTest::newRow("balloons full size") << 0.5 << 0.9 << 0.875 << 1.0 << 1.35;
    QTest::newRow("last moment before fading out") << 0.82 << 0.8744 << 0.955 << 1.0 << 1.65;
    QTest::newRow("fading out") << 0.91 << 0.8672 << 0.9775 << 0.5 << 1.65;
    QTest::newRow("end") << 1.0 << 0.86 << 1.0 << 0.0 << 1.65;
}

void DiaryRulesTest::celebrationCurves()
{
    QFETCH(double, t);
    QFETCH(double, veil);
    QFETCH(double, scale);
    QFETCH(double, fade);
    QFETCH(double, balloon);
    QCOMPARE(diary_celebration::veilOpacity(t), veil);
    QCOMPARE(diary_celebration::groupScale(t), scale);
    QCOMPARE(diary_celebration::fade(t), fade);
    QCOMPARE(diary_celebration::balloonScale(t), balloon);
}

void DiaryRulesTest::confettiFalls_data()
{
    using diary_celebration::Confetti;
    QTest::addColumn<int>("piece");
    QTest::addColumn<double>("t");
    QTest::addColumn<QRectF>("rect"); // in a window 1000 wide
    QTest::addColumn<double>("turn");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<diary_celebration::Confetti>("colour");
    // Piece 0: at 0.12, no delay, 5 x 9, drifting left, red.
    QTest::newRow("first piece at the start") << 0 << 0.0 << QRectF(120, 100, 5, 9) << 0.0 << 0.0 << Confetti::Red;
    QTest::newRow("first piece a tenth in")
        << 0 << 0.075 << QRectF(111, 170, 5, 9) << -0.5 << (0.1 / 0.15) << Confetti::Red;
    QTest::newRow("first piece, half faded")
        << 0 << 0.58125 << QRectF(50.25, 642.5, 5, 9) << -3.875 << 0.5 << Confetti::Red;
    QTest::newRow("first piece landed, gone") << 0 << 0.9 << QRectF(30, 800, 5, 9) << -5.0 << 0.0 << Confetti::Red;
    // Piece 5: at 0.48, delay 0.30, 7 x 12.6, drifting right, pink.
    QTest::newRow("a late piece still waits") << 5 << 0.2 << QRectF(480, 100, 7, 12.6) << 0.0 << 0.0 << Confetti::Pink;
    // p = 0.3 / 0.75 = 0.4, so y = 380, x = 480 + 36 = 516 and turn = 2.0.
    QTest::newRow("a late piece full") << 5 << 0.6 << QRectF(516, 380, 7, 12.6) << 2.0 << 1.0 << Confetti::Pink;
    // Piece 13: at 0.31, delay 0.06, 7 x 12.6, drifting right; the colours start again after six
    // (13 mod 6 = 1: the second colour).
    QTest::newRow("second row, colours wrap")
        << 13 << 0.06 << QRectF(310, 100, 7, 12.6) << 0.0 << 0.0 << Confetti::Amber;
    // Piece 17: at 0.87, delay 0.30: it has not landed when the celebration ends (p = 14/15).
    QTest::newRow("a late piece at the end")
        << 17 << 1.0 << QRectF(954, 100 + 700 * 14 / 15.0, 7, 12.6) << 14 / 3.0 << 4 / 27.0 << Confetti::Pink;
}

void DiaryRulesTest::confettiFalls()
{
    QFETCH(int, piece);
    QFETCH(double, t);
    QFETCH(QRectF, rect);
    QFETCH(double, turn);
    QFETCH(double, opacity);
    QFETCH(diary_celebration::Confetti, colour);
    // There are 18 pieces, so every index used in the rows, up to 17, is in range.
    QCOMPARE(diary_celebration::particles().size(), 18);
    const diary_celebration::Particle &particle = diary_celebration::particles().at(piece);
    // 1000 is the window width from which the horizontal position is worked out.
    const diary_celebration::ParticleFrame frame = diary_celebration::particleAt(particle, t, 1000);
    QCOMPARE(frame.rect, rect);
    QCOMPARE(frame.turn, turn);
    QCOMPARE(frame.opacity, opacity);
    QCOMPARE(particle.colour, colour);
}

// Runs the cases under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(DiaryRulesTest)
#include "tst_diary_rules.moc"

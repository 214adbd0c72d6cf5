/*
 * Tests the diary screen against a fixture server: each test routes the list path and any action
 * paths first, then builds the screen in a Host, waits for its loading state to end, and drives
 * chips, entry pages and dialogs as a user would. Checks cover the rows the screen lists, the
 * request bodies the server received, the messages shown and which page is on top of the
 * navigation stack. The helpers above the test class work on widgets found by object name or on
 * the dialog that is currently open, so they keep no state of their own. Routes must be set before
 * the screen is built, because it reports loading straight after construction.
 */
#include "diary_test_util.h"
#include "test_env.h"

#include "clients/diary_celebration_layer.h"
#include "clients/diary_entry_page.h"
#include "clients/diary_file_search_page.h"
#include "clients/diary_screen.h"
#include "core/shell/lumora_shell.h"
#include "core/shell/selected_date.h"
#include "core/ui/card_list.h"
#include "core/ui/choice_chips.h"
#include "core/ui/confirm_dialog.h"
#include "core/ui/date_picker.h"
#include "core/ui/message_bar.h"
#include "core/ui/state_panel.h"

#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using Reply = FixtureServer::Reply;
using diary_test::Host;
using diary_test::item;

namespace {

// The list comes from kDiary. Completion and moves both post to kComplete (a move sends new_date,
// completion sends completed), and deletion posts to kDelete.
const QString kDiary = QStringLiteral("/api/diary.php");
const QString kComplete = QStringLiteral("/api/diary_complete.php");
const QString kDelete = QStringLiteral("/api/diary_delete.php");

// The six items of an ordinary list around Sunday 13 December 2026.
ordered_json sixItems()
{
    // Ids 1 to 6, one item per day, chosen so every kind of heading appears: a past month, today,
    // later this month, tomorrow and the next year.
    return {item(1, "2026-11-10", "Serve Notice"),    item(2, "2026-12-05", "File Notice"),
            item(3, "2026-12-13", "Trial"),           item(4, "2026-12-14", "Consultation"),
            item(5, "2026-12-20", "Set Matter Down"), item(6, "2027-01-03", "Follow up with client")};
}

// A thin view over a screen that holds only the pointer. Each accessor searches the screen's
// children again on every call, so it always sees the widgets as they are now.
struct Diary {
    DiaryScreen *screen;

    ui::CardList *list() const { return screen->findChild<ui::CardList *>(QStringLiteral("diaryList")); }
    ui::StatePanel *panel() const { return screen->findChild<ui::StatePanel *>(); }
    ui::ChoiceChips *chips() const { return screen->findChild<ui::ChoiceChips *>(QStringLiteral("diaryFilters")); }
    // Loading ends asynchronously, so callers wrap this in QTRY_VERIFY rather than checking it
    // once.
    bool loaded() const { return !panel()->isLoading(); }
    // Clicks the chip with this label, so the screen's own filter path runs just as it would for a
    // real press.
    void choose(const char *chip) const { chips()->chip(QString::fromLatin1(chip))->click(); }
    // Opens the card whose text starts with the title.
    void open(const QString &title) const
    {
        // Card rows read "title | file", while headings have no " | ", so a heading can never
        // match the title.
        const QStringList rows = screen->rowTexts();
        for (int row = 0; row < rows.size(); ++row)
            if (rows[row].startsWith(title + QStringLiteral(" | "))) {
                // The row index is passed to cardRect, so rowTexts and the list are taken to share
                // one order.
                QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->cardRect(row).center());
                return;
            }
        // QFAIL returns from this helper only, so the caller's later steps still run.
        QFAIL(qPrintable(QStringLiteral("no card ") + title));
    }
};

// Builds the expected rows from UTF-8 literals so they can be written inline.
QStringList S(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *i : items)
        out << QString::fromUtf8(i);
    return out;
}

// The titles and headings as listed, without the file names.
QStringList shortRows(const QStringList &rows)
{
    QStringList out;
    for (const QString &row : rows)
        out << row.section(QStringLiteral(" | "), 0, 0);
    return out;
}

void pickDay(QDate day, const char *button)
{
    // The picker opens after the press that requests it, so this waits for it to appear before
    // touching it.
    QTRY_VERIFY(ui::DatePickerDialog::current());
    // Sets the day directly on the calendar rather than clicking through months.
    ui::DatePickerDialog::current()->calendar()->setSelectedDate(day);
    ui::DatePickerDialog::current()->button(QString::fromLatin1(button))->click();
}

void answer(const char *button)
{
    // Waits for the confirmation dialog in the same way that pickDay waits for the picker.
    QTRY_VERIFY(ui::ConfirmDialog::current());
    ui::ConfirmDialog::current()->button(QString::fromLatin1(button))->click();
}

// Marks the item complete, moves it to 3 January 2027 or deletes it, answering the dialogs.
void startAction(DiaryEntryPage *page, const QString &action)
{
    // Completion needs no dialog. A move goes through the picker and then the confirmation. Any
    // other action name is treated as a delete.
    if (action == QLatin1String("complete")) {
        page->completeButton()->click();
    } else if (action == QLatin1String("move")) {
        page->moveButton()->click();
        pickDay(QDate(2027, 1, 3), "Move");
        answer("Move");
    } else {
        page->deleteButton()->click();
        answer("Delete");
    }
}

// Where the action's request goes.
QString actionPath(const QString &action)
{
    // Moves share the completion path, as the new_date body in moveToAnotherDay shows.
    return action == QLatin1String("delete") ? kDelete : kComplete;
}

// The server holds its answer to the action until the test releases it.
void holdActionReply(TestEnv &env, const QString &action)
{
    // The held reply stays with the server until releaseHeld, and heldReplies counts it, so a test
    // can observe the page while its request is in flight.
    Reply held = diary_test::done();
    held.held = true;
    env.server().route(actionPath(action), held);
}

} // namespace

// Each slot that has a _data partner runs once per row that partner adds.
class DiaryScreenTest : public QObject {
    Q_OBJECT
private slots:
    void listsUnderHeadingsAfterThePlaceholder();
    void chipsFilterTheList_data();
    void chipsFilterTheList();
    void failedLoadKeepsTheItemsAndSaysWhy();
    void itemPageShowsItsCards_data();
    void itemPageShowsItsCards();
    void moveToAnotherDay();
    void moveThatEndsEarly_data();
    void moveThatEndsEarly();
    void completionCelebratesThenReturns_data();
    void completionCelebratesThenReturns();
    void oneActionAtATime_data();
    void oneActionAtATime();
    void deleteRemovesTheItem();
    void leftWhileTheActionRuns_data();
    void leftWhileTheActionRuns();
    void failedActionsKeepTheItem_data();
    void failedActionsKeepTheItem();
    void addingOpensTheWizard();
    void addEventStaysInView_data();
    void addEventStaysInView();
};

void DiaryScreenTest::listsUnderHeadingsAfterThePlaceholder()
{
    diary_test::Env env;
    // Every list request is answered with these six items.
    env.server().route(kDiary, diary_test::listReply(sixItems(), 100));
    QElapsedTimer shown;
    shown.start();
    Host host(new DiaryScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Diary d{host.top<DiaryScreen>()};
    // The placeholder is checked straight after construction, before any event-loop turn lets the
    // reply arrive.
    QVERIFY(d.panel()->isLoading());
    QVERIFY(d.screen->findChild<QWidget *>(QStringLiteral("diaryPlaceholder"))->isVisible());
    QTRY_VERIFY(d.loaded());
    // The placeholder stays up for at least 850 ms from construction, however soon the list
    // arrives.
    QVERIFY2(shown.elapsed() >= 850, qPrintable(QString::number(shown.elapsed())));
    // With today on the 13th, the 14th falls under TOMORROW, and the 5th and 20th share one
    // DECEMBER heading. The brackets keep the commas inside S(...) out of the macro's arguments.
    QCOMPARE(shortRows(d.screen->rowTexts()),
             (S({"TODAY", "Trial", "NOVEMBER 2026", "Serve Notice", "DECEMBER", "File Notice", "Set Matter Down",
                 "TOMORROW", "Consultation", "JANUARY 2027", "Follow up with client"})));
    // Exactly one list request was made, and it carries the first constructor argument as userId.
    QCOMPARE(env.server().requestsTo(kDiary).size(), 1);
    QCOMPARE(env.server().requestsTo(kDiary)[0].query(QStringLiteral("userId")), QStringLiteral("7"));

    // Reloading keeps the chip.
    d.choose("Tomorrow");
    // QTRY is used because the loading state may only appear after the event loop runs.
    d.screen->reload();
    QTRY_VERIFY(d.panel()->isLoading());
    QTRY_VERIFY(d.loaded());
    // The chip chosen before the reload is still selected afterwards and still filters the new
    // rows.
    QCOMPARE(d.chips()->current(), QStringLiteral("Tomorrow"));
    QCOMPARE(shortRows(d.screen->rowTexts()), (S({"TOMORROW", "Consultation"})));
    // The reload made a second list request.
    QCOMPARE(env.server().requestsTo(kDiary).size(), 2);
}

void DiaryScreenTest::chipsFilterTheList_data()
{
    // Each row pairs a chip label with the short rows expected under it.
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QStringList>("rows");
    // Today is Sunday 13 December: "This Week" runs to Sunday 20 December and leaves out the 21st.
    QTest::newRow("upcoming") << QStringLiteral("Upcoming")
                              << S({"NOVEMBER 2026", "Late", "TOMORROW", "Monday time", "Monday", "DECEMBER",
                                    "Sunday week", "Monday week"});
    // Today's chip keeps the item even though it is completed.
    QTest::newRow("today") << QStringLiteral("Today") << S({"TODAY", "Done today"});
    // This Week starts at tomorrow, so neither today's item nor the overdue one appears.
    QTest::newRow("this week") << QStringLiteral("This Week")
                               << S({"TOMORROW", "Monday time", "Monday", "DECEMBER", "Sunday week"});
    QTest::newRow("overdue") << QStringLiteral("Overdue") << S({"NOVEMBER 2026", "Late"});
    QTest::newRow("completed") << QStringLiteral("Completed") << S({"TODAY", "Done today"});
}

void DiaryScreenTest::chipsFilterTheList()
{
    QFETCH(QString, chip);
    QFETCH(QStringList, rows);
    diary_test::Env env;
    // Six items, one per case the chips separate: overdue, completed today, timed and untimed on
    // the 14th, the 20th and the 21st.
    env.server().route(kDiary,
                       diary_test::listReply(
                           {item(1, "2026-11-10", "Late"), item(2, "2026-12-13", "Done today", {{"completed", true}}),
                            item(3, "2026-12-14", "Monday"), item(4, "2026-12-14", "Monday time", {{"time", "09:00"}}),
                            item(5, "2026-12-20", "Sunday week"), item(6, "2026-12-21", "Monday week")}));
    Host host(new DiaryScreen(QStringLiteral("7"), QString()));
    Diary d{host.top<DiaryScreen>()};
    QTRY_VERIFY(d.loaded());
    // The temporary from qPrintable lives until the end of this statement, which is long enough
    // because choose converts it at once.
    d.choose(qPrintable(chip));
    QCOMPARE(shortRows(d.screen->rowTexts()), rows);
    // Every row expects items, so the panel shows content, never its empty state.
    QCOMPARE(d.panel()->state(), ui::StatePanel::State::Content);
}

void DiaryScreenTest::failedLoadKeepsTheItemsAndSaysWhy()
{
    diary_test::Env env;
    // The first load succeeds. The reload's reply has a 201 status, which the screen treats as a
    // failure, as the message checked below shows.
    env.server().routeSequence(
        kDiary, {diary_test::listReply({item(3, "2026-12-13", "Trial")}), Reply::json({{"success", true}}, 201)});
    Host host(new DiaryScreen(QStringLiteral("7"), QString()));
    Diary d{host.top<DiaryScreen>()};
    QTRY_VERIFY(d.loaded());
    QElapsedTimer shown;
    shown.start();
    d.screen->reload();
    QVERIFY(d.panel()->isLoading());
    QTRY_COMPARE(ui::currentMessage(d.screen),
                 QStringLiteral("Could not load diary: Exception: GET DIARY failed. Server returned 201."));
    // A failed load also keeps its placeholder for at least 850 ms.
    QVERIFY2(shown.elapsed() >= 850, qPrintable(QString::number(shown.elapsed())));
    QVERIFY(d.loaded());
    // The items from the first load survive the failed reload.
    QCOMPARE(shortRows(d.screen->rowTexts()), (S({"TODAY", "Trial"})));

    // Nothing under the chip: the empty message, the same for every chip.
    d.choose("Completed");
    // Trial is not completed, so the Completed chip leaves nothing and the panel switches to
    // Empty.
    QCOMPARE(d.panel()->state(), ui::StatePanel::State::Empty);
    QCOMPARE(d.panel()->findChild<QLabel *>(QStringLiteral("emptyViewHeading"))->text(),
             QStringLiteral("No diary entries"));
    QCOMPARE(d.panel()->findChild<QLabel *>(QStringLiteral("emptyViewText"))->text(),
             QStringLiteral("Press + to add a new diary entry."));
}

void DiaryScreenTest::itemPageShowsItsCards_data()
{
    // The overrides are merged into one item at 5 December. The labels are the cards its page
    // should show, in order.
    QTest::addColumn<ordered_json>("overrides");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<bool>("completeEnabled");
    QTest::addColumn<QString>("completeText");
    const QStringList all = S({"CATEGORY", "DIARY ITEM", "DATE", "TIME", "REMINDER", "PRIORITY", "NOTES"});
    QTest::newRow("time and notes") << ordered_json{{"time", "14:30"}, {"notes", "Bring the file"}} << all << true
                                    << QStringLiteral("Mark as Complete");
    // The time key is present but empty, and TIME still appears: the card follows the key being
    // present, not its value.
    QTest::newRow("empty time, no notes")
        << ordered_json{{"time", ""}} << S({"CATEGORY", "DIARY ITEM", "DATE", "TIME", "REMINDER", "PRIORITY"}) << true
        << QStringLiteral("Mark as Complete");
    // With no time key there is no TIME card. The completed item gets a disabled "Completed"
    // button.
    QTest::newRow("no time, completed") << ordered_json{{"completed", true}, {"notes", "x"}}
                                        << S({"CATEGORY", "DIARY ITEM", "DATE", "REMINDER", "PRIORITY", "NOTES"})
                                        << false << QStringLiteral("Completed");
}

void DiaryScreenTest::itemPageShowsItsCards()
{
    QFETCH(ordered_json, overrides);
    QFETCH(QStringList, labels);
    QFETCH(bool, completeEnabled);
    QFETCH(QString, completeText);
    diary_test::Env env;
    env.server().route(kDiary, diary_test::listReply({item(3, "2026-12-05", "Trial", overrides)}));
    Host host(new DiaryScreen(QStringLiteral("7"), QString()));
    Diary d{host.top<DiaryScreen>()};
    QTRY_VERIFY(d.loaded());
    // A completed item only lists under Completed, while an open one dated before today lists
    // under Upcoming, so this brings it into view either way.
    d.choose("Completed");
    if (d.screen->rowTexts().isEmpty())
        d.choose("Upcoming");
    d.open(QStringLiteral("Trial"));
    auto *page = host.top<DiaryEntryPage>();
    QVERIFY(page);
    QCOMPARE(page->cardLabels(), labels);
    QVERIFY(page->findChildren<QLabel *>().size() > 0);
    bool dateShown = false;
    for (QLabel *label : page->findChildren<QLabel *>())
        dateShown = dateShown || label->text() == QStringLiteral("5 December 2026");
    QVERIFY(dateShown);
    QCOMPARE(page->completeButton()->text(), completeText);
    QCOMPARE(page->completeButton()->isEnabled(), completeEnabled);
    // A completed item can still be moved and deleted.
    QVERIFY(page->moveButton()->isEnabled());
    QVERIFY(page->deleteButton()->isEnabled());
}

void DiaryScreenTest::moveToAnotherDay()
{
    diary_test::Env env;
    env.server().route(kDiary, diary_test::listReply({item(5, "2026-12-14", "Trial")}));
    env.server().route(kComplete, diary_test::done());
    Host host(new DiaryScreen(QStringLiteral("7"), QString()));
    Diary d{host.top<DiaryScreen>()};
    QTRY_VERIFY(d.loaded());
    d.open(QStringLiteral("Trial"));
    auto *page = host.top<DiaryEntryPage>();
    page->moveButton()->click();
    QTRY_VERIFY(ui::DatePickerDialog::current());
    // The picker opens on the item's current day.
    QCOMPARE(ui::DatePickerDialog::current()->calendar()->selectedDate(), QDate(2026, 12, 14));
    QCOMPARE(ui::DatePickerDialog::current()->windowTitle().isEmpty(), false);
    pickDay(QDate(2027, 1, 3), "Move");
    QTRY_VERIFY(ui::ConfirmDialog::current());
    ui::ConfirmDialog *confirm = ui::ConfirmDialog::current();
    // The confirmation names both the old and the new day.
    QCOMPARE(confirm->text(), QStringLiteral("Move this diary item from 14 December 2026 to 3 January 2027?"));
    // "Move" is the default: Enter answers it.
    QCOMPARE(confirm->focusWidget(), static_cast<QWidget *>(confirm->button(QStringLiteral("Move"))));
    QTest::keyClick(confirm->focusWidget(), Qt::Key_Return);
    // A confirmed move returns to the list.
    QTRY_COMPARE(host.nav->top(), static_cast<QWidget *>(d.screen));
    const auto sent = env.server().requestsTo(kComplete);
    QCOMPARE(sent.size(), 1);
    // userId goes out as the number 7, although the screen was given the string "7".
    QCOMPARE(sent[0].body, QByteArray(R"({"userId":7,"id":5,"new_date":"2027-01-03"})"));
    // The screen's own copy of the entry now holds the new day at midnight.
    QCOMPARE(d.screen->entries().first()->date, QDateTime(QDate(2027, 1, 3), QTime(0, 0)));
    QCOMPARE(shortRows(d.screen->rowTexts()), (S({"JANUARY 2027", "Trial"})));
}

void DiaryScreenTest::moveThatEndsEarly_data()
{
    // Each row ends the move before any request: the same day shows a message, and either cancel
    // shows none.
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    QTest::newRow("same day") << QDate(2026, 12, 14) << QStringLiteral("Move")
                              << QStringLiteral("This diary item is already on that date.");
    QTest::newRow("picker cancelled") << QDate(2027, 1, 3) << QStringLiteral("Cancel") << QStringLiteral("");
    QTest::newRow("confirmation cancelled") << QDate(2027, 1, 3) << QStringLiteral("Move") << QStringLiteral("");
}

void DiaryScreenTest::moveThatEndsEarly()
{
    QFETCH(QDate, day);
    QFETCH(QString, button);
    QFETCH(QString, message);
    diary_test::Env env;
    env.server().route(kDiary, diary_test::listReply({item(5, "2026-12-14", "Trial")}));
    Host host(new DiaryScreen(QStringLiteral("7"), QString()));
    Diary d{host.top<DiaryScreen>()};
    QTRY_VERIFY(d.loaded());
    d.open(QStringLiteral("Trial"));
    auto *page = host.top<DiaryEntryPage>();
    page->moveButton()->click();
    pickDay(day, qPrintable(button));
    // Only this row cancels the confirmation. The other two never reach it.
    if (QTest::currentDataTag() == QByteArray("confirmation cancelled"))
        answer("Cancel");
    QTRY_COMPARE(ui::currentMessage(page), message);
    // Whatever ended the move, no dialog is left open, the page is idle, no request was sent and
    // the date is unchanged.
    QTRY_VERIFY(!ui::ConfirmDialog::current());
    QVERIFY(!page->isMoving());
    QVERIFY(page->moveButton()->isEnabled());
    QCOMPARE(host.nav->top(), static_cast<QWidget *>(page));
    QCOMPARE(env.server().requestsTo(kComplete).size(), 0);
    QCOMPARE(page->entry().date.date(), QDate(2026, 12, 14));
}

void DiaryScreenTest::completionCelebratesThenReturns_data()
{
    QTest::addColumn<bool>("reducedMotion");
    QTest::newRow("moving") << false;
    // Reduced motion keeps the celebration layer visible but not moving.
    QTest::newRow("reduced motion: it stands still") << true;
}

void DiaryScreenTest::completionCelebratesThenReturns()
{
    QFETCH(bool, reducedMotion);
    diary_test::Env env;
    // Set before the screen exists, so the page reads the setting when the celebration starts.
    env.motion().setReduced(reducedMotion);
    env.server().route(kDiary, diary_test::listReply({item(5, "2026-12-16", "Trial")}));
    env.server().route(kComplete, diary_test::done());
    Host host(new DiaryScreen(QStringLiteral("7"), QString()));
    Diary d{host.top<DiaryScreen>()};
    QTRY_VERIFY(d.loaded());
    d.open(QStringLiteral("Trial"));
    auto *page = host.top<DiaryEntryPage>();
    // Timed from the press: the celebration starts after it, so this can only count long (timed
    // from when the test sees it, a busy machine counted short).
    QElapsedTimer celebrating;
    celebrating.start();
    page->completeButton()->click();
    QTRY_VERIFY(page->isCelebrating());
    // Completion sends completed as 1, not as a boolean.
    QCOMPARE(env.server().requestsTo(kComplete)[0].body, QByteArray(R"({"userId":7,"id":5,"completed":1})"));
    auto *celebration = page->findChild<DiaryCelebrationLayer *>();
    QVERIFY(celebration->isVisible());
    QCOMPARE(celebration->isMoving(), !reducedMotion);
    // With motion the phase must advance past 0.1. With reduced motion this check passes at once.
    QTRY_VERIFY(celebration->phase() > 0.1 || reducedMotion);
    QCOMPARE(page->completeButton()->text(), QStringLiteral("Completed"));
    // All three actions are disabled while the celebration runs.
    QVERIFY(!page->completeButton()->isEnabled());
    QVERIFY(!page->moveButton()->isEnabled());
    QVERIFY(!page->deleteButton()->isEnabled());
    // The list already knows: the item has left "Upcoming".
    QVERIFY(d.screen->rowTexts().isEmpty());
    // The page pops itself back to the list. The wait is raised to 6 s because the celebration is
    // long.
    QTRY_COMPARE_WITH_TIMEOUT(host.nav->top(), static_cast<QWidget *>(d.screen), 6000);
    // The celebration lasts at least 2100 ms from the press before the list returns.
    QVERIFY2(celebrating.elapsed() >= 2100, qPrintable(QString::number(celebrating.elapsed())));
    d.choose("Completed");
    // The completed item, dated the 16th, now lists under DECEMBER.
    QCOMPARE(shortRows(d.screen->rowTexts()), (S({"DECEMBER", "Trial"})));
}

void DiaryScreenTest::oneActionAtATime_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("complete") << QStringLiteral("complete");
    QTest::newRow("move") << QStringLiteral("move");
    QTest::newRow("delete") << QStringLiteral("delete");
}

void DiaryScreenTest::oneActionAtATime()
{
    QFETCH(QString, action);
    diary_test::Env env;
    env.server().route(kDiary, diary_test::listReply({item(5, "2026-12-16", "Trial")}));
    // The action's reply is held, so the request stays in flight while the page is checked.
    holdActionReply(env, action);
    Host host(new DiaryScreen(QStringLiteral("7"), QString()));
    Diary d{host.top<DiaryScreen>()};
    QTRY_VERIFY(d.loaded());
    d.open(QStringLiteral("Trial"));
    auto *page = host.top<DiaryEntryPage>();
    startAction(page, action);
    // Waits until the server holds the request, so the page is known to be mid-action.
    QTRY_COMPARE(env.server().heldReplies(), 1);
    QVERIFY(!page->completeButton()->isEnabled());
    QVERIFY(!page->moveButton()->isEnabled());
    QVERIFY(!page->deleteButton()->isEnabled());
    // Only a move shows the moving layer.
    QCOMPARE(page->findChild<QWidget *>(QStringLiteral("movingLayer"))->isVisible(), action == QLatin1String("move"));
    // A second press starts nothing.
    page->completeButton()->click();
    page->deleteButton()->click();
    // The second delete press opened no confirmation.
    QVERIFY(!ui::ConfirmDialog::current());
    env.server().releaseHeld();
    // Once the reply is released, every action ends back on the list.
    QTRY_VERIFY_WITH_TIMEOUT(host.nav->top() == d.screen, 6000);
    // Across both action paths exactly one request was sent, whichever action ran.
    QCOMPARE(env.server().requestsTo(kComplete).size() + env.server().requestsTo(kDelete).size(), 1);
}

void DiaryScreenTest::deleteRemovesTheItem()
{
    diary_test::Env env;
    env.server().route(kDiary, diary_test::listReply({item(5, "2026-12-16", "Trial"), item(6, "2026-12-16", "Other")}));
    env.server().route(kDelete, diary_test::done());
    Host host(new DiaryScreen(QStringLiteral("7"), QString()));
    Diary d{host.top<DiaryScreen>()};
    QTRY_VERIFY(d.loaded());
    d.open(QStringLiteral("Trial"));
    host.top<DiaryEntryPage>()->deleteButton()->click();
    QTRY_VERIFY(ui::ConfirmDialog::current());
    // Delete asks with this fixed text before anything is sent.
    QCOMPARE(ui::ConfirmDialog::current()->text(), QStringLiteral("This diary item will be permanently removed."));
    answer("Delete");
    QTRY_COMPARE(host.nav->top(), static_cast<QWidget *>(d.screen));
    // Delete sends only the user and the item id.
    QCOMPARE(env.server().requestsTo(kDelete)[0].body, QByteArray(R"({"userId":7,"id":5})"));
    QCOMPARE(shortRows(d.screen->rowTexts()), (S({"DECEMBER", "Other"})));
    // The item is gone from the screen's entries, not only from the rows shown.
    QCOMPARE(d.screen->entries().size(), 1);
}

// The user goes back to the list while the request runs: what the server then confirms still
// reaches the list.
void DiaryScreenTest::leftWhileTheActionRuns_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("chip");
    QTest::addColumn<QStringList>("rows");
    // Each row names the chip under which the outcome shows: the completed Trial, Other alone
    // after a delete, or Trial under JANUARY 2027 after a move.
    QTest::newRow("complete") << QStringLiteral("complete") << QStringLiteral("Completed") << S({"DECEMBER", "Trial"});
    QTest::newRow("delete") << QStringLiteral("delete") << QStringLiteral("Upcoming") << S({"DECEMBER", "Other"});
    QTest::newRow("move") << QStringLiteral("move") << QStringLiteral("Upcoming")
                          << S({"DECEMBER", "Other", "JANUARY 2027", "Trial"});
}

void DiaryScreenTest::leftWhileTheActionRuns()
{
    QFETCH(QString, action);
    QFETCH(QString, chip);
    diary_test::Env env;
    env.server().route(kDiary, diary_test::listReply({item(5, "2026-12-16", "Trial"), item(6, "2026-12-17", "Other")}));
    holdActionReply(env, action);
    Host host(new DiaryScreen(QStringLiteral("7"), QString()));
    Diary d{host.top<DiaryScreen>()};
    QTRY_VERIFY(d.loaded());
    d.open(QStringLiteral("Trial"));
    startAction(host.top<DiaryEntryPage>(), action);
    QTRY_COMPARE(env.server().heldReplies(), 1);
    // Leaves the page while its request is still held.
    host.nav->pop(); // back to the list
    QTRY_COMPARE(host.nav->top(), static_cast<QWidget *>(d.screen));
    // Until the server answers, the list is unchanged.
    QCOMPARE(shortRows(d.screen->rowTexts()), (S({"DECEMBER", "Trial", "Other"})));

    env.server().releaseHeld();
    // Waits until the reply has actually been written, not only released.
    QTRY_COMPARE(env.server().repliesWritten(actionPath(action)), 1);
    QFETCH(QStringList, rows);
    d.choose(qPrintable(chip));
    // QTRY is used because the list may take the confirmed change a little after the reply is
    // written.
    QTRY_COMPARE(shortRows(d.screen->rowTexts()), rows);
    // Only a delete removes an entry. Complete and move keep both entries.
    QCOMPARE(d.screen->entries().size(), action == QLatin1String("delete") ? 1 : 2);
}

void DiaryScreenTest::failedActionsKeepTheItem_data()
{
    QTest::addColumn<QString>("action");
    // The id column replaces the item's id. Both null and 0 count as having no ID.
    QTest::addColumn<ordered_json>("id");
    QTest::addColumn<QString>("message");
    QTest::newRow("move 500") << QStringLiteral("move") << ordered_json(5)
                              << QStringLiteral("Could not move diary item: Exception: Server returned 500");
    QTest::newRow("complete 500") << QStringLiteral("complete") << ordered_json(5)
                                  << QStringLiteral(
                                         "Could not mark diary item as completed: Exception: Server returned 500");
    QTest::newRow("delete 500") << QStringLiteral("delete") << ordered_json(5)
                                << QStringLiteral("Could not delete diary item: Exception: Server returned 500");
    QTest::newRow("complete without id") << QStringLiteral("complete") << ordered_json(nullptr)
                                         << QStringLiteral("Could not mark diary item as completed: Exception: This "
                                                           "diary item has no ID.");
    QTest::newRow("move with id 0") << QStringLiteral("move") << ordered_json(0)
                                    << QStringLiteral(
                                           "Could not move diary item: Exception: This diary item has no ID.");
}

void DiaryScreenTest::failedActionsKeepTheItem()
{
    QFETCH(QString, action);
    QFETCH(ordered_json, id);
    QFETCH(QString, message);
    diary_test::Env env;
    env.server().route(kDiary, diary_test::listReply({item(5, "2026-12-16", "Trial", {{"id", id}})}));
    // Both action paths fail with 500, so every action in the data has a failing route.
    env.server().route(kComplete, Reply::text("oops", 500));
    env.server().route(kDelete, Reply::text("oops", 500));
    Host host(new DiaryScreen(QStringLiteral("7"), QString()));
    Diary d{host.top<DiaryScreen>()};
    QTRY_VERIFY(d.loaded());
    d.open(QStringLiteral("Trial"));
    auto *page = host.top<DiaryEntryPage>();
    startAction(page, action);
    QTRY_COMPARE(ui::currentMessage(page), message);
    // The message bar is marked as a failure, not as plain information.
    QVERIFY(ui::currentMessageBar(page)->isFailure());
    QCOMPARE(host.nav->top(), static_cast<QWidget *>(page));
    // After any failure the entry keeps its date and stays open, and all three buttons are enabled
    // again.
    QCOMPARE(page->entry().date.date(), QDate(2026, 12, 16));
    QVERIFY(!page->entry().completed);
    QVERIFY(page->completeButton()->isEnabled());
    QVERIFY(page->moveButton()->isEnabled());
    QVERIFY(page->deleteButton()->isEnabled());
    QCOMPARE(d.screen->entries().size(), 1);
    // For a missing or non-positive id, the page refused before sending anything. The && stops
    // get<int> from running on null.
    if (!id.is_number_integer() || id.get<int>() < 1)
        QCOMPARE(env.server().requestsTo(kComplete).size() + env.server().requestsTo(kDelete).size(), 0);
}

void DiaryScreenTest::addingOpensTheWizard()
{
    diary_test::Env env;
    // An empty list, so the add button sits over the empty state.
    env.server().route(kDiary, diary_test::listReply({}));
    Host host(new DiaryScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Diary d{host.top<DiaryScreen>()};
    QTRY_VERIFY(d.loaded());
    auto *add = d.screen->findChild<QPushButton *>(QStringLiteral("addEvent"));
    QVERIFY(add->isVisible());
    // The whole button lies inside the screen's own rectangle.
    QVERIFY(d.screen->rect().contains(add->geometry()));
    // A double-click followed by a click still leaves depth 2, so the stack holds the screen plus
    // one search page, not several.
    QTest::mouseDClick(add, Qt::LeftButton);
    add->click();
    QTRY_VERIFY(host.top<DiaryFileSearchPage>());
    QCOMPARE(host.nav->depth(), 2);
    host.nav->pop();
    // The search bar opens the same wizard page as the add button.
    d.screen->findChild<QPushButton *>(QStringLiteral("diarySearchBar"))->click();
    QTRY_VERIFY(host.top<DiaryFileSearchPage>());
}

void DiaryScreenTest::addEventStaysInView_data()
{
    QTest::addColumn<QSize>("window");
    // Forty items overflow the list at every size, and zero shows the empty state.
    QTest::addColumn<int>("items");
    QTest::newRow("1280 x 720, a long list") << QSize(1280, 720) << 40;
    QTest::newRow("1280 x 720, no items") << QSize(1280, 720) << 0;
    QTest::newRow("420 x 600, a long list") << QSize(420, 600) << 40;
    QTest::newRow("420 x 600, no items") << QSize(420, 600) << 0;
    QTest::newRow("700 x 600, a long list") << QSize(700, 600) << 40;
}

// In the shell, the floating "Add Event" button stands whole at the lower right of the part of
// the diary that shows, over the list; the diary is no taller than the area that shows it, so
// nothing scrolls the search bar away.
void DiaryScreenTest::addEventStaysInView()
{
    QFETCH(QSize, window);
    QFETCH(int, items);
    diary_test::Env env;
    ordered_json list = ordered_json::array();
    for (int i = 1; i <= items; ++i)
        list.push_back(item(i, "2026-12-20", "Set Matter Down"));
    env.server().route(kDiary, diary_test::listReply(list));
    env.server().route(QStringLiteral("/api/total_cashbook.php"), Reply::json({{"success", false}}));
    // The date controller and profile are locals, so they outlive the host and shell, which are
    // built after them.
    SelectedDateController date;
    FirmProfile profile;
    profile.userId = QStringLiteral("7");
    // The shell's second argument is a coroutine that returns at once.
    auto *shell = new LumoraShell(profile, []() -> QCoro::Task<void> { co_return; });
    Host host(new SelectedDateScope(&date, shell), window);
    // The section chosen here is expected to hold the DiaryScreen found next.
    shell->setSelectedSection(3);
    DiaryScreen *screen = nullptr;
    // The inner brackets let the assignment stand as the condition, and the loop retries until the
    // screen exists.
    QTRY_VERIFY((screen = shell->findChild<DiaryScreen *>()));
    Diary d{screen};
    QTRY_VERIFY(d.loaded());
    QTRY_VERIFY(screen->isVisible());
    auto *area = shell->findChild<QScrollArea *>(QStringLiteral("sectionScroll"));
    auto *add = screen->findChild<QPushButton *>(QStringLiteral("addEvent"));
    auto *bar = screen->findChild<QPushButton *>(QStringLiteral("diarySearchBar"));
    // Maps a widget to screen coordinates, so widgets with different parents can be compared.
    const auto global = [](QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    const QRect shown = global(area->viewport());
    QTRY_VERIFY2(shown.contains(global(add)), qPrintable(QStringLiteral("button %1,%2 %3x%4 outside %5,%6 %7x%8")
                                                             .arg(global(add).x())
                                                             .arg(global(add).y())
                                                             .arg(add->width())
                                                             .arg(add->height())
                                                             .arg(shown.x())
                                                             .arg(shown.y())
                                                             .arg(shown.width())
                                                             .arg(shown.height())));
    QVERIFY(add->isVisible());
    // At the lower right of what shows, over the list.
    QVERIFY(shown.bottom() - global(add).bottom() <= 24);
    QVERIFY(shown.right() - global(add).right() <= 24);
    // Overlapping the panel shows that the button floats over the list rather than below it.
    QVERIFY(global(d.panel()).intersects(global(add)));
    // The page fits: nothing scrolls, the search bar stays in view.
    QCOMPARE(area->verticalScrollBar()->maximum(), 0);
    QVERIFY(shown.contains(global(bar)));
    // Scrolled to its end, the list's last card stands clear of the button.
    if (items > 0) {
        ui::CardList *list = d.list();
        // Scrolls the list to its end, so the last card is in place.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        const int last = list->model()->rowCount() - 1;
        const QRect card(list->viewport()->mapToGlobal(list->cardRect(last).topLeft()), list->cardRect(last).size());
        // The last card is fully visible and does not overlap the button, so the list leaves room
        // at its end.
        QVERIFY(global(list->viewport()).contains(card));
        QVERIFY(!card.intersects(global(add)));
    }
    // A click there opens the wizard.
    QTest::mouseClick(add, Qt::LeftButton);
    QTRY_VERIFY(host.top<DiaryFileSearchPage>());
}

// Creates the application and runs every slot above. The moc include is needed because Q_OBJECT is
// declared in this .cpp file.
QTEST_MAIN(DiaryScreenTest)
#include "tst_diary_screen.moc"

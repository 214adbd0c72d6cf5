/*
 * Drives the diary-entry wizard end to end against a fixture HTTP server: file search, type and
 * selection pages, the dies-date deadline card, court details, the details form and its save. Each
 * test creates a diary_test::Env whose server is routed or given a handler, mounts pages on a Host
 * navigation stack, drives the widgets, and then checks both what is on screen and the requests
 * the server recorded. Helpers in the anonymous namespace build client rows and paged replies, a
 * file and wizard context that match the first client, and small lookups for cards, rows and the
 * date picker. Timing checks use QElapsedTimer and QTRY_ polling rather than fixed sleeps.
 */
#include "await.h"
#include "diary_test_util.h"
#include "in_view.h"

#include "clients/diary_branch_pages.h"
#include "clients/diary_details_page.h"
#include "clients/diary_file_search_page.h"
#include "clients/diary_screen.h"
#include "core/prefs/last_account.h"
#include "core/ui/card_list.h"
#include "core/ui/date_picker.h"
#include "core/ui/form_inputs.h"
#include "core/ui/message_bar.h"
#include "core/ui/state_panel.h"
#include "core/ui/time_picker.h"
#include "core/util/date_text.h"

#include <QAction>
#include <QCalendarWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimeEdit>

using Reply = FixtureServer::Reply;
using diary_test::Host;

namespace {

// Endpoint paths that the fixture server routes on; requestsTo and the other server counters are
// keyed by the same strings.
const QString kClients = QStringLiteral("/api/clients.php");
const QString kDiary = QStringLiteral("/api/diary.php");

// Builds one client row as the clients endpoint returns it; par1 and par2 are the two name parts
// that the page joins into a file name, as the expected "Smit ** Jones" shows.
ordered_json client(qint64 id, const char *acno, const char *par1, const char *par2)
{
    return {{"id", id}, {"acno", acno}, {"par1", par1}, {"par2", par2}};
}

// Wraps rows in a successful single-page reply whose total is the row count; delayMs holds the
// reply back so loading states can be seen, for example 100 ms in the first test and 900 ms for
// the late "old" search.
Reply clientPage(const ordered_json &data, int delayMs = 0)
{
    Reply r = Reply::json({{"success", true}, {"pagination", {{"page", 1}, {"total", data.size()}}}, {"data", data}});
    r.delayMs = delayMs;
    return r;
}

// Ordered by descending id to match the sort the page requests. The rows cover each reference
// shape the tests map to a type: suffix L gives Litigation, a lower-case space-padded e gives
// Estate, D gives Debt Collection, and a bare reference with empty names gives Client and the file
// name " ** ".
const ordered_json kClientsList = {client(9, "P0009L", "Smit", "Jones"), client(8, "p0008e ", "Estate Late", "Venter"),
                                   client(7, "P0007D", "Bank", "Debtor"), client(6, "P0006", "", "")};

// The file the page builds from the first client row, so pages opened straight from it match what
// the search page would hand on.
DiaryFile aFile()
{
    return {QStringLiteral("Smit ** Jones"), QStringLiteral("P0009L"), QStringLiteral("Litigation")};
}

// Wizard context for user "7" at "Firm"; the callback appends each entry reported as saved to the
// given list, and does nothing when no list is given.
DiaryWizardContext context(QList<DiaryEntry> *saved = nullptr)
{
    return {QStringLiteral("7"), QStringLiteral("Firm"), [saved](const DiaryEntry &e) {
                if (saved)
                    saved->append(e);
            }};
}

// Builds a QStringList from UTF-8 literals so that expected lists can be written inline.
QStringList S(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *i : items)
        out << QString::fromUtf8(i);
    return out;
}

// Reads the display text of column 0 for each row of the card list's model, in row order.
QStringList cardTexts(ui::CardList *list)
{
    QStringList out;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        out << list->model()->index(r, 0).data().toString();
    return out;
}

// Clicks the first row whose label matches exactly; QFAIL returns only from this helper, so the
// calling test keeps running after the failure is recorded.
void clickRow(DiarySelectionPage *page, const QString &text)
{
    for (DiarySelectableRow *row : page->rows())
        if (row->label() == text) {
            row->click();
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no row ") + text));
}

// Polls until the date picker dialog exists, then sets the day and confirms with its Select
// button.
void pickDay(QDate day)
{
    QTRY_VERIFY(ui::DatePickerDialog::current());
    ui::DatePickerDialog::current()->calendar()->setSelectedDate(day);
    ui::DatePickerDialog::current()->button(QStringLiteral("Select"))->click();
}

} // namespace

// QtTest runs the private slots in declaration order, and each _data slot supplies the rows that
// its namesake runs once per row.
class DiaryWizardTest : public QObject {
    Q_OBJECT
private slots:
    void fileSearchOpensOnTheFirstFiles();
    void fileSearchStartsFromTheLastAccount();
    void typingSearchesOnceAfterThePause();
    void clearingCancelsThePendingSearch();
    void failedSearchOffersRetry();
    void pickingAFileRemembersItAndOpensTheTypes();
    void selectionPagesAskForAChoice_data();
    void selectionPagesAskForAChoice();
    void diesCardFollowsTheChoices_data();
    void diesCardFollowsTheChoices();
    void courtDetailsHandOnTimeAndTypedLines();
    void detailsShowWhatTheBranchGathered_data();
    void detailsShowWhatTheBranchGathered();
    void saveIsOneRequestAndEndsOnTheConfirmation();
    void failedSaveKeepsTheForm();
    void lastingFailureLeavesTheFormInReach_data();
    void lastingFailureLeavesTheFormInReach();
    void emptyDescriptionIsShownAndFocused_data();
    void emptyDescriptionIsShownAndFocused();
    void wholeWizardFromTheList();
};

void DiaryWizardTest::fileSearchOpensOnTheFirstFiles()
{
    // The environment is created per test, so each test sets its own routes on a fresh server.
    diary_test::Env env;
    // The reply is delayed 100 ms so that the Loading state can be seen right after the push.
    env.server().route(kClients, clientPage(kClientsList, 100));
    QElapsedTimer shown;
    shown.start();
    Host host(new QWidget);
    auto *page = new DiaryFileSearchPage(QStringLiteral("7"), QStringLiteral("Firm"), nullptr);
    host.nav->push(page);
    // Checked before any event loop turn, so the page must already be in Loading when the push
    // returns.
    QCOMPARE(page->results()->state(), ui::StatePanel::State::Loading);
    QCOMPARE(page->searchField()->placeholderText(), QStringLiteral("Search client or file..."));
    QTRY_COMPARE(page->results()->state(), ui::StatePanel::State::Content);
    // The server answers after about 100 ms, yet Content must not appear before 650 ms from the
    // start, so the loading state is held for a minimum time on first open.
    QVERIFY2(shown.elapsed() >= 650, qPrintable(QString::number(shown.elapsed())));
    QVERIFY(page->searchField()->text().isEmpty());
    // A widget reports focus only inside the active window, so this check is waived when the test
    // window is not active.
    QVERIFY(page->searchField()->hasFocus() || !host.window->isActiveWindow());
    const auto sent = env.server().requestsTo(kClients);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].query(QStringLiteral("limit")), QStringLiteral("50"));
    QCOMPARE(sent[0].query(QStringLiteral("page")), QStringLiteral("1"));
    QCOMPARE(sent[0].query(QStringLiteral("sort")), QStringLiteral("id"));
    QCOMPARE(sent[0].query(QStringLiteral("direction")), QStringLiteral("desc"));
    // The first load sends no search parameter at all, not even an empty one.
    QVERIFY(sent[0].rawQuery.indexOf("search=") < 0);
    QCOMPARE(page->files().size(), 4);
    // Rows arrive in server order, and the first maps exactly to aFile().
    QCOMPARE(page->files()[0],
             (DiaryFile{QStringLiteral("Smit ** Jones"), QStringLiteral("P0009L"), QStringLiteral("Litigation")}));
    QCOMPARE(page->files()[1].clientType, QStringLiteral("Estate"));
    QCOMPARE(page->files()[2].clientType, QStringLiteral("Debt Collection"));
    QCOMPARE(page->files()[3], (DiaryFile{QStringLiteral(" ** "), QStringLiteral("P0006"), QStringLiteral("Client")}));
}

void DiaryWizardTest::fileSearchStartsFromTheLastAccount()
{
    diary_test::Env env;
    env.server().route(kClients, clientPage(ordered_json::array({client(9, "P0009L", "Smit", "Jones")})));
    // Stores a last account for user "7" before the page exists, so the page opens with it already
    // in the field.
    testing::await(LastAccount::remember(QStringLiteral("7"), QStringLiteral("P0009L")));
    Host host(new QWidget);
    auto *page = new DiaryFileSearchPage(QStringLiteral("7"), QString(), nullptr);
    host.nav->push(page);
    QTRY_COMPARE(page->results()->state(), ui::StatePanel::State::Content);
    QCOMPARE(page->searchField()->text(), QStringLiteral("P0009L"));
    QCOMPARE(env.server().requestsTo(kClients).size(), 1);
    // The first request is already filtered by the remembered reference.
    QCOMPARE(env.server().requestsTo(kClients)[0].query(QStringLiteral("search")), QStringLiteral("P0009L"));
    // The clear button empties the field but the last account stays.
    page->clearSearch();
    QVERIFY(page->searchField()->text().isEmpty());
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("P0009L"));
    // Deleting the text by typing forgets it.
    QTest::keyClicks(page->searchField(), QStringLiteral("x"));
    QTest::keyClick(page->searchField(), Qt::Key_Backspace);
    // An empty QString means no account is remembered for user "7".
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QString());
}

void DiaryWizardTest::typingSearchesOnceAfterThePause()
{
    diary_test::Env env;
    env.server().route(kClients, clientPage(kClientsList));
    Host host(new QWidget);
    auto *page = new DiaryFileSearchPage(QStringLiteral("7"), QString(), nullptr);
    host.nav->push(page);
    // Waits for the first unfiltered reply so the typed keys cannot overlap the opening load.
    QTRY_COMPARE(env.server().repliesWritten(kClients), 1);
    QTRY_COMPARE(page->results()->state(), ui::StatePanel::State::Content);
    QElapsedTimer typed;
    QTest::keyClicks(page->searchField(), QStringLiteral("sm"));
    QTRY_VERIFY(!page->results()->isLoading());
    QTest::keyClicks(page->searchField(), QStringLiteral("i"));
    // The timer starts at the final key, so the 380 ms bound below measures the pause from the
    // last keystroke.
    typed.start();
    // The earlier results stay while the pause runs.
    QCOMPARE(page->files().size(), 4);
    QTRY_COMPARE(env.server().requestsTo(kClients).size(), 2);
    // The search goes out no sooner than 380 ms after the last key and only once: "sm" is never
    // sent on its own, because each key restarts the pause.
    QVERIFY2(typed.elapsed() >= 380, qPrintable(QString::number(typed.elapsed())));
    QCOMPARE(env.server().requestsTo(kClients)[1].query(QStringLiteral("search")), QStringLiteral("smi"));
    QTRY_COMPARE(env.server().repliesWritten(kClients), 2);
    QTRY_COMPARE(page->results()->state(), ui::StatePanel::State::Content);
    // Counted again after the reply, to show that nothing else was sent once the results arrived.
    QCOMPARE(env.server().requestsTo(kClients).size(), 2);
}

void DiaryWizardTest::clearingCancelsThePendingSearch()
{
    diary_test::Env env;
    // Chooses the reply per request: only the "old" search is slow, and every other request gets
    // the full list at once.
    env.server().setHandler([](const FixtureServer::Request &r) {
        // The search for "old" answers late; only the unfiltered list may be shown.
        if (r.query(QStringLiteral("search")) == QLatin1String("old"))
            return clientPage(ordered_json::array({client(1, "P0001", "Old", "Reply")}), 900);
        return clientPage(kClientsList);
    });
    Host host(new QWidget);
    auto *page = new DiaryFileSearchPage(QStringLiteral("7"), QString(), nullptr);
    host.nav->push(page);
    QTRY_COMPARE(page->results()->state(), ui::StatePanel::State::Content);
    // A pending search is cancelled by the clear button: it never goes out.
    QTest::keyClicks(page->searchField(), QStringLiteral("new"));
    // Clearing reloads the unfiltered list, which becomes the second recorded request, with an
    // empty search.
    page->clearSearch();
    // A running one is dropped when its answer comes after the clear.
    QTest::keyClicks(page->searchField(), QStringLiteral("old"));
    // Waits until "old" has actually gone out as the third request, so the next clear hits a
    // running search rather than a pending one.
    QTRY_COMPARE(env.server().requestsTo(kClients).size(), 3);
    page->clearSearch();
    // The four ended exchanges include the late "old" reply at 900 ms, so the page has had its
    // chance to show it before the checks below.
    QTRY_COMPARE(env.server().exchangesEnded(kClients), 4);
    QTRY_COMPARE(page->results()->state(), ui::StatePanel::State::Content);
    QStringList searched;
    for (const FixtureServer::Request &r : env.server().requestsTo(kClients))
        searched << r.query(QStringLiteral("search"));
    // The first load sent no search parameter, yet it reads as empty here, so query() gives an
    // empty string for a missing key.
    QCOMPARE(searched, S({"", "", "old", ""}));
    // Four files means the single-row "old" reply was dropped rather than shown.
    QCOMPARE(page->files().size(), 4);
}

void DiaryWizardTest::failedSearchOffersRetry()
{
    diary_test::Env env;
    // The first request fails with a 500 that carries a message and the second succeeds;
    // routeSequence hands them out in that order.
    env.server().routeSequence(
        kClients, {Reply::json({{"success", false}, {"message", "Database offline"}}, 500), clientPage(kClientsList)});
    Host host(new QWidget);
    auto *page = new DiaryFileSearchPage(QStringLiteral("7"), QString(), nullptr);
    host.nav->push(page);
    QTRY_COMPARE(page->results()->state(), ui::StatePanel::State::Failure);
    QCOMPARE(page->results()->findChild<QLabel *>(QStringLiteral("errorViewHeading"))->text(),
             QStringLiteral("Unable to load clients"));
    QCOMPARE(page->results()->findChild<QLabel *>(QStringLiteral("errorViewText"))->text(),
             QStringLiteral("Exception: Database offline"));
    // The retry button fetches again without any typing, which makes the second request.
    page->results()->failureButton()->click();
    QTRY_COMPARE(page->results()->state(), ui::StatePanel::State::Content);
    QCOMPARE(env.server().requestsTo(kClients).size(), 2);

    // Routing again replaces the list reply with an empty array for the next search.
    env.server().route(kClients, clientPage(ordered_json::array()));
    QTest::keyClicks(page->searchField(), QStringLiteral("zz"));
    // An empty data array gives the Empty state, which is distinct from Failure.
    QTRY_COMPARE(page->results()->state(), ui::StatePanel::State::Empty);
    QCOMPARE(page->results()->findChild<QLabel *>(QStringLiteral("emptyViewHeading"))->text(),
             QStringLiteral("No clients found"));
}

void DiaryWizardTest::pickingAFileRemembersItAndOpensTheTypes()
{
    diary_test::Env env;
    env.server().route(kClients, clientPage(kClientsList));
    Host host(new QWidget);
    auto *page = new DiaryFileSearchPage(QStringLiteral("7"), QString(), nullptr);
    host.nav->push(page);
    QTRY_COMPARE(page->results()->state(), ui::StatePanel::State::Content);
    // Card text is the file name and the reference joined by " | ".
    QCOMPARE(cardTexts(page->list()).first(), QStringLiteral("Smit ** Jones | P0009L"));
    // A double click opens one type page.
    const QPoint card = page->list()->cardRect(0).center();
    QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {}, card);
    QTest::mouseClick(page->list()->viewport(), Qt::LeftButton, {}, card);
    QTRY_VERIFY(host.top<DiaryTypePage>());
    // The depth counts the host's root widget, the search page and the single type page.
    QCOMPARE(host.nav->depth(), 3);
    // Picking the file stores its reference as the last account for user "7".
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("P0009L"));
    auto *types = host.top<DiaryTypePage>();
    QCOMPARE(types->file(),
             (DiaryFile{QStringLiteral("Smit ** Jones"), QStringLiteral("P0009L"), QStringLiteral("Litigation")}));
    QCOMPARE(types->findChild<QLabel *>(QStringLiteral("selectedFileName"))->text(), QStringLiteral("Smit ** Jones"));
    // Going back shows the search as it was.
    host.nav->pop();
    QCOMPARE(host.nav->top(), static_cast<QWidget *>(page));
    QCOMPARE(page->files().size(), 4);
    // The count staying at 1 shows the search page was not reloaded on return.
    QCOMPARE(env.server().requestsTo(kClients).size(), 1);
}

void DiaryWizardTest::selectionPagesAskForAChoice_data()
{
    // Columns: the type button to press, any further buttons on the way, the message shown when
    // continuing with no choice, the row to pick, and the objectName of the page that follows.
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("nextPage");
    QTest::newRow("court date") << QStringLiteral("Court Date") << QStringList()
                                << QStringLiteral("Please select the court date type.") << QStringLiteral("Trial")
                                << QStringLiteral("CourtDetailsPage");
    QTest::newRow("follow-up") << QStringLiteral("Follow-up") << QStringList()
                               << QStringLiteral("Please select a follow-up item.") << QStringLiteral("Other")
                               << QStringLiteral("DiaryDetailsPage");
    // Deadline followed by the receivedNo button leads to a selection page that offers Request
    // payment.
    QTest::newRow("no document") << QStringLiteral("Deadline") << S({"receivedNo"})
                                 << QStringLiteral("Please select an item.") << QStringLiteral("Request payment")
                                 << QStringLiteral("DiaryDetailsPage");
}

void DiaryWizardTest::selectionPagesAskForAChoice()
{
    QFETCH(QString, type);
    QFETCH(QStringList, path);
    QFETCH(QString, message);
    QFETCH(QString, choice);
    QFETCH(QString, nextPage);
    diary_test::Env env;
    Host host(new QWidget);
    host.nav->push(new DiaryTypePage(context(), aFile()));
    // Type buttons are found by the objectName "type_" plus the type label.
    host.nav->top()->findChild<QPushButton *>(QStringLiteral("type_") + type)->click();
    for (const QString &step : path)
        host.nav->top()->findChild<QPushButton *>(step)->click();
    auto *page = host.top<DiarySelectionPage>();
    QVERIFY(page);
    // QAbstractButton::click() does not move focus, so focus is given first with the mouse reason,
    // as a real press would; the page must then move focus away to the choices.
    page->continueButton()->setFocus(Qt::MouseFocusReason); // the press, as the mouse's gives it
    page->continueButton()->click();
    QCOMPARE(ui::currentMessage(page), message);
    QCOMPARE(host.nav->top(), static_cast<QWidget *>(page));
    // The keyboard is taken to the choices.
    QCOMPARE(page->window()->focusWidget(), static_cast<QWidget *>(page->rows().first()));
    // In this row another choice is picked first, so the count below shows that picking a second
    // row deselects the first, leaving exactly one selected.
    if (QTest::currentDataTag() == QByteArray("no document"))
        clickRow(page, QStringLiteral("Follow up with client"));
    clickRow(page, choice);
    int selected = 0;
    for (DiarySelectableRow *row : page->rows())
        selected += row->isSelected() ? 1 : 0;
    QCOMPARE(selected, 1);
    // chosen() is dereferenced, so it must hold a value after a pick.
    QCOMPARE(*page->chosen(), choice);
    page->continueButton()->click();
    QCOMPARE(host.nav->top()->objectName(), nextPage);
    // When the next page is the details page, its description is pre-filled with the chosen label.
    if (auto *details = host.top<DiaryDetailsPage>())
        QCOMPARE(details->descriptionField()->text(), choice);
}

void DiaryWizardTest::diesCardFollowsTheChoices_data()
{
    // Columns: the document button, the receipt day, and the expected deadline text for each
    // court; an empty string means no deadline is expected.
    QTest::addColumn<QString>("document");
    QTest::addColumn<QDate>("received");
    QTest::addColumn<QString>("highCourt");
    QTest::addColumn<QString>("magistrates");
    // 1 March 2025 is a Saturday, and both courts expect 6 March 2025.
    QTest::newRow("bar, Saturday") << QStringLiteral("Notice of Bar") << QDate(2025, 3, 1)
                                   << QStringLiteral("6 March 2025") << QStringLiteral("6 March 2025");
    // The same document and day give a different deadline per court: 15 March for the High Court
    // and 10 March for the Magistrates Court.
    QTest::newRow("motion, February") << QStringLiteral("Notice of Motion") << QDate(2025, 2, 28)
                                      << QStringLiteral("15 March 2025") << QStringLiteral("10 March 2025");
    // A receipt day near the year end gives deadlines in January 2025.
    QTest::newRow("motion, Christmas") << QStringLiteral("Notice of Motion") << QDate(2024, 12, 25)
                                       << QStringLiteral("9 January 2025") << QStringLiteral("4 January 2025");
    QTest::newRow("no rule") << QStringLiteral("Founding Affidavit") << QDate(2025, 2, 28) << QStringLiteral("")
                             << QStringLiteral("");
}

void DiaryWizardTest::diesCardFollowsTheChoices()
{
    QFETCH(QString, document);
    QFETCH(QDate, received);
    QFETCH(QString, highCourt);
    QFETCH(QString, magistrates);
    diary_test::Env env;
    Host host(new QWidget);
    host.nav->push(new DocumentReceivedPage(context(), aFile()));
    // Document buttons are found by the objectName "document_" plus the document name.
    host.nav->top()->findChild<QPushButton *>(QStringLiteral("document_") + document)->click();
    auto *page = host.top<DocumentActionPage>();
    QVERIFY(page);
    QVERIFY(!page->continueButton()->isEnabled());
    QCOMPARE(page->receiptField()->shownText(), QStringLiteral("Select date of receipt"));
    // The day first: no card until a court is chosen.
    page->receiptField()->button()->click();
    QTRY_VERIFY(ui::DatePickerDialog::current());
    // With no day chosen, the picker opens on 13 December 2026, the day before the details pages'
    // default date.
    QCOMPARE(ui::DatePickerDialog::current()->calendar()->selectedDate(), QDate(2026, 12, 13));
    pickDay(received);
    QTRY_COMPARE(page->receiptField()->shownText(), date_text::longDayMonth(received));
    // A receipt day on its own shows no deadline card.
    QVERIFY(page->deadlineCard()->isHidden());
    page->chooseCourt(QStringLiteral("High Court"));
    // The card shows only when the document has a rule; the "no rule" row expects it to stay
    // hidden for the High Court.
    QCOMPARE(page->deadlineCard()->isHidden(), highCourt.isEmpty());
    if (!highCourt.isEmpty())
        QCOMPARE(page->deadlineCard()->deadlineText(), highCourt);
    // Switching the court recomputes the deadline on the same card.
    page->chooseCourt(QStringLiteral("Magistrates Court"));
    if (!magistrates.isEmpty())
        QCOMPARE(page->deadlineCard()->deadlineText(), magistrates);
    // Continue stays disabled after the day and both courts are chosen; only choosing an action
    // enables it.
    QVERIFY(!page->continueButton()->isEnabled());
    page->chooseAction(QStringLiteral("File Notice"));
    QVERIFY(page->continueButton()->isEnabled());
    page->continueButton()->click();
    auto *details = host.top<DiaryDetailsPage>();
    QVERIFY(details);
    // The draft carries a dies date only when the last chosen court gave a deadline, and it keeps
    // that last court.
    QCOMPARE(details->form().draft().diesDate.has_value(), !magistrates.isEmpty());
    QCOMPARE(details->form().draft().court, std::optional<QString>(QStringLiteral("Magistrates Court")));
    // The chosen action becomes the description.
    QCOMPARE(details->descriptionField()->text(), QStringLiteral("File Notice"));
}

void DiaryWizardTest::courtDetailsHandOnTimeAndTypedLines()
{
    diary_test::Env env;
    Host host(new QWidget);
    auto *page = new CourtDetailsPage(context(), aFile(), QStringLiteral("Trial"));
    host.nav->push(page);
    // The date defaults to 14 December 2026, while the time is optional and starts empty.
    QCOMPARE(page->dateField()->shownText(), QStringLiteral("14 December 2026"));
    QCOMPARE(page->timeField()->shownText(), QStringLiteral("Optional"));
    page->timeField()->button()->click();
    QTRY_VERIFY(ui::TimePickerDialog::current());
    // The time picker opens at 9:00 when no time is set, and confirming it unchanged gives 9:00
    // AM.
    QCOMPARE(ui::TimePickerDialog::current()->editor()->time(), QTime(9, 0));
    ui::TimePickerDialog::current()->button(QStringLiteral("OK"))->click();
    QTRY_COMPARE(page->timeField()->shownText(), QStringLiteral("9:00 AM"));
    page->findChild<QLineEdit *>(QStringLiteral("court"))->setText(QStringLiteral("Pretoria High Court"));
    // A judge field of only spaces is expected to leave no line in the notes.
    page->findChild<QLineEdit *>(QStringLiteral("judge"))->setText(QStringLiteral("  "));
    page->findChild<QPlainTextEdit *>(QStringLiteral("courtNotes"))->setPlainText(QStringLiteral("Bring the file"));
    page->continueButton()->click();
    auto *details = host.top<DiaryDetailsPage>();
    QVERIFY(details);
    QCOMPARE(details->form().draft().time, std::optional<QString>(QStringLiteral("9:00 AM")));
    // The typed notes come first, then a "Court: " line; the blank judge adds nothing.
    QCOMPARE(details->notesField()->toPlainText(), QStringLiteral("Bring the file\nCourt: Pretoria High Court"));
    // The only cards are category and time, because the court goes into the notes rather than a
    // card.
    QCOMPARE(details->cardLabels(), S({"CATEGORY", "TIME"}));
    QCOMPARE(details->dateField()->shownText(), QStringLiteral("14 December 2026"));
}

void DiaryWizardTest::detailsShowWhatTheBranchGathered_data()
{
    // Columns: the draft handed in, the card labels expected, whether an editable date field
    // exists, and whether saving is allowed.
    QTest::addColumn<DiaryDraft>("draft");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<bool>("dateField");
    QTest::addColumn<bool>("canSave");
    // A document with a rule, a court and a receipt day gives a computed diary date shown as a
    // card, so no date field is offered.
    QTest::newRow("dies date") << DiaryDraft::deadline(QStringLiteral("File Notice"),
                                                       QStringLiteral("Notice of Motion"), QDate(2025, 2, 28),
                                                       QStringLiteral("High Court"))
                               << S({"CATEGORY", "DOCUMENT RECEIVED", "COURT", "DATE OF RECEIPT", "DIARY DATE"})
                               << false << true;
    // Without a rule the user picks the date, so the field is present.
    QTest::newRow("no dies rule") << DiaryDraft::deadline(QStringLiteral("File Notice"),
                                                          QStringLiteral("Founding Affidavit"), QDate(2025, 2, 28),
                                                          QStringLiteral("High Court"))
                                  << S({"CATEGORY", "DOCUMENT RECEIVED", "COURT", "DATE OF RECEIPT"}) << true << true;
    // A document with no court or receipt day blocks saving and shows the note checked below.
    DiaryDraft missing = DiaryDraft::chosen(QStringLiteral("Deadline"), QStringLiteral("File Notice"));
    missing.document = QStringLiteral("Notice of Bar");
    QTest::newRow("no court or receipt") << missing << S({"CATEGORY", "DOCUMENT RECEIVED"}) << true << false;
    // With no document at all, only the category card remains and saving is still allowed.
    QTest::newRow("no document") << DiaryDraft::chosen(QStringLiteral("Deadline"), QStringLiteral("Request payment"))
                                 << S({"CATEGORY"}) << true << true;
}

void DiaryWizardTest::detailsShowWhatTheBranchGathered()
{
    QFETCH(DiaryDraft, draft);
    QFETCH(QStringList, labels);
    QFETCH(bool, dateField);
    QFETCH(bool, canSave);
    diary_test::Env env;
    Host host(new QWidget);
    auto *page = new DiaryDetailsPage(context(), aFile(), draft);
    host.nav->push(page);
    QCOMPARE(page->cardLabels(), labels);
    // dateField() returns null when the draft's date comes from the dies rule.
    QCOMPARE(page->dateField() != nullptr, dateField);
    if (dateField)
        QCOMPARE(page->dateField()->shownText(), QStringLiteral("14 December 2026"));
    QCOMPARE(page->continueButton()->isEnabled(), canSave);
    auto *note = page->findChild<QLabel *>(QStringLiteral("cannotSaveNote"));
    QCOMPARE(note != nullptr, !canSave);
    if (note)
        QCOMPARE(note->text(), QStringLiteral("Select the date of receipt and court before the diary can be saved."));
    // These defaults hold for every row: a reminder 7 days before and normal priority.
    QCOMPARE(page->reminderField()->value(), QStringLiteral("7 days before"));
    QCOMPARE(page->priorityField()->value(), QStringLiteral("Normal"));
}

void DiaryWizardTest::saveIsOneRequestAndEndsOnTheConfirmation()
{
    diary_test::Env env;
    // held keeps the reply back until releaseHeld(), so the saving state can be checked while the
    // request is open.
    Reply held = Reply::json({{"success", true}, {"id", "17"}});
    held.held = true;
    env.server().route(kDiary, held);
    QList<DiaryEntry> saved;
    Host host(new QWidget);
    host.nav->push(new DiaryTypePage(context(&saved), aFile()));
    // The Other type goes straight to the details page with an empty description.
    host.nav->top()->findChild<QPushButton *>(QStringLiteral("type_Other"))->click();
    auto *page = host.top<DiaryDetailsPage>();
    QVERIFY(page);
    QVERIFY(page->descriptionField()->text().isEmpty());
    // A description of only spaces counts as empty, and nothing is sent.
    page->descriptionField()->setText(QStringLiteral("   "));
    page->continueButton()->click();
    QCOMPARE(ui::currentMessage(page), QStringLiteral("Please enter a diary description."));
    QCOMPARE(env.server().requestsTo(kDiary).size(), 0);
    page->descriptionField()->setText(QStringLiteral("  Call the sheriff "));
    page->notesField()->setPlainText(QStringLiteral(" Before noon  "));
    page->priorityField()->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt emits only on user interaction, so it is
    // emitted by hand to act as a user's pick.
    emit page->priorityField()->activated(2);
    page->continueButton()->click();
    // While the request is open, the page reports saving and disables the button, so the second
    // click below must not send again.
    QVERIFY(page->isSaving());
    QVERIFY(!page->continueButton()->isEnabled());
    page->continueButton()->click();
    // Waits until the one request has reached the server and is being held.
    QTRY_COMPARE(env.server().heldReplies(), 1);
    env.server().releaseHeld();
    QTRY_VERIFY(host.top<DiarySavedPage>());
    QCOMPARE(env.server().requestsTo(kDiary).size(), 1);
    // The body shows the trimmed title and notes, userId as a number from "7", the default date
    // and reminder, priority index 2 as "Urgent", and a null time.
    QCOMPARE(env.server().requestsTo(kDiary)[0].body,
             QByteArray(R"({"userId":7,"fileName":"Smit ** Jones","reference":"P0009L","category":"Other",)"
                        R"("title":"Call the sheriff","date":"2026-12-14","time":null,"reminder":"7 days before",)"
                        R"("priority":"Urgent","notes":"Before noon","completed":false})"));
    QCOMPARE(saved.size(), 1);
    // The string id "17" from the reply is handed on as the number 17.
    QCOMPARE(saved[0].id, std::optional<qint64>(17));
    // After saving, the wizard pages are gone and only the root and the confirmation page remain.
    QCOMPARE(host.nav->depth(), 2);
    auto *confirmation = host.top<DiarySavedPage>();
    QCOMPARE(confirmation->findChild<QLabel *>(QStringLiteral("savedDate"))->text(),
             QStringLiteral("14 December 2026"));
    QCOMPARE(confirmation->findChild<QLabel *>(QStringLiteral("savedReminder"))->text(),
             QStringLiteral("Reminder: 7 days before"));
    confirmation->findChild<QPushButton *>(QStringLiteral("doneButton"))->click();
    // Done pops the confirmation and returns to the root.
    QCOMPARE(host.nav->depth(), 1);
}

void DiaryWizardTest::failedSaveKeepsTheForm()
{
    diary_test::Env env;
    // The reply reports success but carries a non-numeric id, which the save treats as a failure.
    env.server().route(kDiary, Reply::json({{"success", true}, {"id", "abc"}}));
    QList<DiaryEntry> saved;
    Host host(new QWidget);
    auto *page = new DiaryDetailsPage(
        context(&saved), aFile(), DiaryDraft::chosen(QStringLiteral("Consultation"), QStringLiteral("Consultation")));
    host.nav->push(page);
    page->continueButton()->click();
    QTRY_COMPARE(ui::currentMessage(page),
                 QStringLiteral("Could not save diary: Exception: Diary saved, but the returned ID is invalid."));
    QCOMPARE(host.nav->top(), static_cast<QWidget *>(page));
    // The context callback is not called when the save fails.
    QVERIFY(saved.isEmpty());
    QCOMPARE(page->descriptionField()->text(), QStringLiteral("Consultation"));
    // The button comes back enabled so that the user can try again.
    QTRY_VERIFY(page->continueButton()->isEnabled());
}

void DiaryWizardTest::lastingFailureLeavesTheFormInReach_data()
{
    QTest::addColumn<DiaryDraft>("draft");
    QTest::addColumn<QSize>("window");
    // Two drafts, a dies-date deadline and a plain Other entry, are each run in a wide and a
    // narrow window.
    const DiaryDraft dies = DiaryDraft::deadline(QStringLiteral("File Notice"), QStringLiteral("Notice of Motion"),
                                                 QDate(2025, 2, 28), QStringLiteral("High Court"));
    const DiaryDraft other = DiaryDraft::chosen(QStringLiteral("Other"), QStringLiteral("Call the sheriff"));
    QTest::newRow("dies date, 1280 x 720") << dies << QSize(1280, 720);
    QTest::newRow("dies date, 420 x 600") << dies << QSize(420, 600);
    QTest::newRow("other, 1280 x 720") << other << QSize(1280, 720);
    QTest::newRow("other, 420 x 600") << other << QSize(420, 600);
}

// A failed save's message stays until it is closed; the page leaves room for it, so the Notes
// box and "Save Diary" can be reached and used while it stays.
void DiaryWizardTest::lastingFailureLeavesTheFormInReach()
{
    QFETCH(DiaryDraft, draft);
    QFETCH(QSize, window);
    diary_test::Env env;
    // The server answers with an HTML error body and status 500 instead of JSON.
    env.server().route(kDiary,
                       Reply::text("<html><body><h1>500 Internal Server Error</h1></body></html>", 500, "text/html"));
    Host host(new QWidget, window);
    auto *page = new DiaryDetailsPage(context(), aFile(), draft);
    host.nav->push(page);
    QPushButton *save = page->continueButton();
    save->click();
    QTRY_VERIFY(ui::currentMessage(page).startsWith(QStringLiteral("Could not save diary: ")));
    QTRY_VERIFY(save->isEnabled());
    // A failure message stays on screen until it is closed.
    QVERIFY(ui::currentMessageBar(page)->staysUntilClosed());

    // Scrolled to the end, the notes and the button stand whole above the message.
    auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("wizardScroll"));
    // Scrolls to the end on every poll, so that each retry measures from the current end of the
    // range.
    const auto atTheEnd = [scroll](QWidget *control) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        return in_view::reachable(control);
    };
    QTRY_VERIFY2(atTheEnd(page->notesField()), qPrintable(in_view::describe(page->notesField())));
    QTRY_VERIFY2(atTheEnd(save), qPrintable(in_view::describe(save)));
    // Tab from the description to the notes brings them into view above the message.
    scroll->verticalScrollBar()->setValue(0);
    page->descriptionField()->setFocus();
    // Tabs at most 20 times to reach the notes, so a broken tab order fails at the check below
    // instead of looping forever.
    for (int i = 0; i < 20 && QApplication::focusWidget() != page->notesField(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), page->notesField());
    QVERIFY2(in_view::reachable(page->notesField()), qPrintable(in_view::describe(page->notesField())));
    // Saving again needs no closing of the message first.
    QTest::mouseClick(save, Qt::LeftButton);
    // Two requests in total: the failed first save and this one.
    QTRY_COMPARE(env.server().requestsTo(kDiary).size(), 2);
}

void DiaryWizardTest::emptyDescriptionIsShownAndFocused_data()
{
    QTest::addColumn<QSize>("window");
    QTest::newRow("1280 x 720") << QSize(1280, 720);
    QTest::newRow("420 x 600") << QSize(420, 600);
}

// "Save Diary" with no description scrolls back to the description and puts the cursor there,
// with the message saying why.
void DiaryWizardTest::emptyDescriptionIsShownAndFocused()
{
    QFETCH(QSize, window);
    diary_test::Env env;
    Host host(new QWidget, window);
    // An empty action gives an empty description, so the save must stop at the description.
    auto *page = new DiaryDetailsPage(context(), aFile(),
                                      DiaryDraft::deadline(QString(), QStringLiteral("Notice of Motion"),
                                                           QDate(2025, 2, 28), QStringLiteral("High Court")));
    host.nav->push(page);
    QTRY_VERIFY(page->isVisible());
    auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("wizardScroll"));
    // Focus and scroll start at the bottom, away from the description, so the checks show that the
    // page moves both.
    page->notesField()->setFocus();
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    QTest::mouseClick(page->continueButton(), Qt::LeftButton);
    QCOMPARE(ui::currentMessage(page), QStringLiteral("Please enter a diary description."));
    QCOMPARE(env.server().requestsTo(kDiary).size(), 0);
    // Polled, since the focus change may land after the click returns.
    QTRY_COMPARE(QApplication::focusWidget(), page->descriptionField());
    QVERIFY2(in_view::reachable(page->descriptionField()), qPrintable(in_view::describe(page->descriptionField())));
}

void DiaryWizardTest::wholeWizardFromTheList()
{
    diary_test::Env env;
    // One handler serves all three kinds of call: the client list, the POST that saves and gets id
    // 17 as a number, and any other diary request, which gets an empty list.
    env.server().setHandler([](const FixtureServer::Request &r) {
        if (r.path.endsWith(QLatin1String("/clients.php")))
            return clientPage(kClientsList);
        if (r.method == QByteArray("POST"))
            return Reply::json({{"success", true}, {"id", 17}});
        return diary_test::listReply(ordered_json::array());
    });
    Host host(new DiaryScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    auto *list = host.top<DiaryScreen>();
    // Waits for the diary list's first load to finish before adding an entry.
    QTRY_VERIFY(!list->findChild<ui::StatePanel *>()->isLoading());
    list->findChild<QPushButton *>(QStringLiteral("addEvent"))->click();
    auto *search = host.top<DiaryFileSearchPage>();
    QTRY_COMPARE(search->results()->state(), ui::StatePanel::State::Content);
    // Here a single click on the first card opens the type page.
    QTest::mouseClick(search->list()->viewport(), Qt::LeftButton, {}, search->list()->cardRect(0).center());
    host.nav->top()->findChild<QPushButton *>(QStringLiteral("type_Court Date"))->click();
    clickRow(host.top<DiarySelectionPage>(), QStringLiteral("Hearing"));
    host.top<DiarySelectionPage>()->continueButton()->click();
    // Court details go on with their defaults: 14 December 2026 and no time.
    host.top<CourtDetailsPage>()->continueButton()->click();
    host.top<DiaryDetailsPage>()->continueButton()->click();
    QTRY_VERIFY(host.top<DiarySavedPage>());
    QCOMPARE(host.nav->routes().first(), static_cast<QWidget *>(list));
    QCOMPARE(host.nav->depth(), 2);
    // The entry shows its description, Hearing, and the file name under a TOMORROW heading.
    QCOMPARE(list->rowTexts(), S({"TOMORROW", "Hearing | Smit ** Jones"}));
    // The id from the POST reply is kept on the entry added to the list.
    QCOMPARE(*list->entries().first()->id, 17);
    QCOMPARE(env.server().requestsTo(kDiary).size(), 2); // the load and the save, no reload
}

// QTEST_MAIN builds the application object and runs every slot; the class is declared in this
// file, so its moc output is included below.
QTEST_MAIN(DiaryWizardTest)
#include "tst_diary_wizard.moc"

/*
 * Drives the clients register screen and the new and edit client forms inside a navigator window
 * against a fixture server. It checks list states, table versus compact layouts, sorting done by
 * the server, paging, PDF export and printing, the details dialog, form validation, keyboard order
 * and leaving a changed form. Each test function builds its own TestEnv, stores user id 7 in the
 * preferences and installs server replies before it pushes a screen, since the screen's requests
 * are answered by whatever handler or route is set at that moment. Held replies keep a request
 * pending until releaseHeld, which is how loading and busy states are caught. The helpers at the
 * top build the client records and paged replies that the assertions are written against.
 */
#include "in_view.h"
#include "keyboard.h"
#include "navigator_window.h"
#include "test_env.h"

#include "clients/clients_parts.h"
#include "clients/clients_screen.h"
#include "clients/edit_client_screen.h"
#include "clients/new_client_screen.h"
#include "clients/services/client_form.h"
#include "clients/services/client_register.h"
#include "core/platform/shared_files.h"
#include "core/prefs/last_account.h"
#include "core/prefs/preferences.h"
#include "core/ui/busy_button.h"
#include "core/ui/card_list.h"
#include "core/ui/confirm_dialog.h"
#include "core/ui/form_inputs.h"
#include "core/ui/message_bar.h"
#include "core/ui/overlay_dialog.h"
#include "core/ui/page_bar.h"
#include "core/ui/previous_page_guard.h"
#include "core/ui/record_table.h"
#include "core/ui/state_panel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using Reply = FixtureServer::Reply;

namespace {

// Turns a brace list of UTF-8 literals into a QStringList, so expected rows and tab rounds can be
// written inline and compared with QCOMPARE.
QStringList texts(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out << QString::fromUtf8(item);
    return out;
}

// Endpoint paths used both to route replies and to count the requests or replies that reach each
// endpoint.
const QString kClients = QStringLiteral("/api/clients.php");
const QString kSave = QStringLiteral("/api/client_save.php");

// Builds the server record for client n, varied on purpose: n == 2 has an empty acno and n == 1 an
// empty tel. Otherwise acno is n padded to four digits, so n = 3 gives "P0003L". The debtor value
// " 2 " carries spaces on both sides, and the details dialog still shows it as "Yes".
ordered_json clientJson(int n)
{
    return {{"id", n},
            {"acno", n == 2 ? std::string() : QStringLiteral("P%1L").arg(n, 4, 10, QLatin1Char('0')).toStdString()},
            {"name", "Name " + std::to_string(n)},
            {"par1", "Smit"},
            {"par2", "Jones"},
            {"tel", n == 1 ? "" : "012 345 6789"},
            {"opdat", "2024-03-05"},
            {"judgementcost", "1,500.00"},
            {"aktief", "y"},
            {"debtor", " 2 "}};
}

// Replaces the server handler with one that pages `total` clients 50 at a time, taking the page
// from the query. For total 120, page 3 gives clients 101 to min(120, 150) = 120, and total_pages
// is (120 + 49) / 50 = 3. For total 0 the data is empty and total_pages is 0.
void serve(TestEnv &env, int total)
{
    env.server().setHandler([total](const FixtureServer::Request &r) {
        const int page = r.query(QStringLiteral("page")).toInt();
        ordered_json data = ordered_json::array();
        // A page past the last one gives an empty array, because the upper bound drops below the
        // start.
        for (int n = (page - 1) * 50 + 1; n <= std::min(total, page * 50); ++n)
            data.push_back(clientJson(n));
        return Reply::json({{"success", true},
                            {"data", data},
                            {"pagination", {{"total", total}, {"total_pages", (total + 49) / 50}}}});
    });
}

// The clients screen of user 7 on a window, its first page of `total` clients loaded.
struct ShownClients {
    // Declared before the window and the screen so that the environment is built first and
    // destroyed last.
    TestEnv env;
    NavigatorWindow w;
    ClientsScreen *screen = nullptr;

    // Stores the user id and installs the paging handler before the screen is built and pushed, so
    // the screen's first list request meets that handler. The default 1280 x 720 window gives the
    // table layout.
    explicit ShownClients(int total, const QString &firm = QStringLiteral("Firm"), QSize size = QSize(1280, 720))
        : w(size)
    {
        env.prefs()->setInt(QStringLiteral("userId"), 7);
        serve(env, total);
        screen = new ClientsScreen(QStringLiteral("7"), firm);
        w.nav->push(screen);
    }
};

// Texts of the page bar's number buttons in order, so the window of page numbers can be compared
// as a whole.
QStringList numbers(ui::PageBar *bar)
{
    QStringList out;
    for (QToolButton *b : bar->numberButtons())
        out << b->text();
    return out;
}

} // namespace

class ClientsScreensTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function and puts the search delay back to 300 ms, so a value set in
    // one test does not carry into the next.
    void init() { ClientRegister::debounceMs = 300; }
    void listStates();
    void tableAndCompactList();
    void headingsSortOnTheServer();
    void pagerWindow();
    void newClientNeverCoversThePager_data();
    void newClientNeverCoversThePager();
    void registerTellsProgressAndCancels();
    void sharedRegisterStaysForTheUser();
    void printFailureIsSaidCancelIsNot();
    void detailsOpenTheClientsPages_data();
    void detailsOpenTheClientsPages();
    void registerTabsInReadingOrder_data();
    void registerTabsInReadingOrder();
    void newClientForm();
    void editClientForm();
    void refusedSaveShowsTheFieldInError_data();
    void refusedSaveShowsTheFieldInError();
    void formsTabInReadingOrder_data();
    void formsTabInReadingOrder();
    void leavingAChangedFormAsksFirst_data();
    void leavingAChangedFormAsksFirst();
};

void ClientsScreensTest::listStates()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // Every request is held and then refused, so the screen can be seen first while it loads and
    // then in failure.
    env.server().setHandler([](const FixtureServer::Request &) {
        Reply held = Reply::json({{"success", false}, {"message", "Database offline"}});
        held.held = true;
        return held;
    });
    NavigatorWindow w;
    auto *screen = new ClientsScreen(QStringLiteral("7"), QStringLiteral("Firm"));
    w.nav->push(screen);
    // Waits until the first list request is actually pending, so the Loading checks below see the
    // screen mid-request and not before it has asked.
    QTRY_COMPARE(env.server().heldReplies(), 1);
    QCOMPARE(screen->statePanel()->state(), ui::StatePanel::State::Loading);
    QVERIFY(!screen->outputBar()->printButton()->isEnabled());
    QCOMPARE(screen->statusLine()->text(), QStringLiteral("Sorted by Account Number (Ascending)"));

    env.server().releaseHeld();
    QTRY_COMPARE(screen->statePanel()->state(), ui::StatePanel::State::Failure);
    // The server's message reaches the panel with an "Exception: " prefix.
    QCOMPARE(screen->statePanel()->stateText(), QStringLiteral("Exception: Database offline"));
    QVERIFY(!screen->pageBar()->isVisible());

    // Swapping the handler before Retry makes the retried request come back with no clients, which
    // gives the Empty state.
    serve(env, 0);
    screen->statePanel()->failureButton()->click(); // Retry
    QTRY_COMPARE(screen->statePanel()->state(), ui::StatePanel::State::Empty);
    QCOMPARE(screen->statePanel()->stateText(), QStringLiteral("No clients found."));
    QVERIFY(!screen->outputBar()->pdfButton()->isEnabled());
    QVERIFY(!screen->pageBar()->isVisible());

    serve(env, 120);
    QTest::keyClicks(screen->searchBar()->edit(), QStringLiteral("smi"));
    QVERIFY(screen->searchBar()->clearButton()->isVisible());
    QTRY_COMPARE(screen->statePanel()->state(), ui::StatePanel::State::Content);
    // Three requests in all: the failed load, the retry and one search. The three typed letters
    // fall inside the debounce interval set in init, so they make a single request.
    QCOMPARE(env.server().requests.size(), 3); // one for all three keystrokes
    QVERIFY(screen->outputBar()->printButton()->isEnabled());
    QVERIFY(screen->pageBar()->isVisible());
    // Page 1 of 120 covers clients 1 to 50.
    QCOMPARE(screen->pageBar()->text(), QStringLiteral("1-50 of 120"));
    QVERIFY(screen->newClientButton()->isVisible());
}

void ClientsScreensTest::tableAndCompactList()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    serve(env, 3);
    NavigatorWindow w(QSize(1280, 720));
    auto *screen = new ClientsScreen(QStringLiteral("7"), QStringLiteral("Firm"));
    w.nav->push(screen);
    QTRY_COMPARE(screen->table()->rowCount(), 3);
    QVERIFY(!screen->isCompact());
    QVERIFY(screen->table()->isVisible());
    // Client 1: acno padded to four digits, "2024-03-05" shown as "5 Mar 2024", and the last two
    // columns show "-".
    const QStringList first = texts({"P0001L", "Name 1", "5 Mar 2024", "-", "-"});
    for (int c = 0; c < first.size(); ++c)
        QCOMPARE(screen->table()->cellText(0, c), first[c]);
    // Row 1 holds client 2, whose empty acno is shown as "-".
    QCOMPARE(screen->table()->cellText(1, 0), QStringLiteral("-")); // no account number

    // Narrowing the window switches the screen to the compact list. The page bar then shows only
    // the current page number and no number buttons.
    w.window.resize(600, 720);
    QTRY_VERIFY(screen->isCompact());
    QTRY_VERIFY(screen->compactList()->isVisible());
    QCOMPARE(screen->compactList()->model()->rowCount(), 3);
    QCOMPARE(screen->pageBar()->form().numbers, ui::PageBar::Numbers::Current);
}

void ClientsScreensTest::headingsSortOnTheServer()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    serve(env, 3);
    NavigatorWindow w;
    auto *screen = new ClientsScreen(QStringLiteral("7"), QStringLiteral("Firm"));
    w.nav->push(screen);
    QTRY_COMPARE(screen->table()->rowCount(), 3);

    // A heading click is simulated through the signal. The rows are sorted by a new server
    // request, so the test waits for a second reply to the clients endpoint rather than checking
    // the order in the table.
    emit screen->table()->sortRequested(QStringLiteral("acno"), Qt::DescendingOrder);
    QTRY_COMPARE(env.server().repliesWritten(kClients), 2);
    QTRY_COMPARE(screen->statusLine()->text(), QStringLiteral("Sorted by Account Number (Descending)"));
    QCOMPARE(screen->table()->sortKey(), QStringLiteral("acno"));
    QCOMPARE(screen->table()->sortOrder(), Qt::DescendingOrder);

    // A sort chosen in the search bar sends its key in the "sort" query. The status line reports
    // it as descending although no order was given here.
    emit screen->searchBar()->sortChosen(QStringLiteral("updated"));
    QTRY_COMPARE(env.server().repliesWritten(kClients), 3);
    QTRY_COMPARE(screen->statusLine()->text(), QStringLiteral("Sorted by Last Updated (Descending)"));
    QCOMPARE(env.server().requests.last().query(QStringLiteral("sort")), QStringLiteral("updated"));
}

void ClientsScreensTest::pagerWindow()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // (430 + 49) / 50 = 9 pages, the last one holding clients 401 to 430.
    serve(env, 430); // nine pages
    NavigatorWindow w;
    auto *screen = new ClientsScreen(QStringLiteral("7"), QStringLiteral("Firm"));
    w.nav->push(screen);
    QTRY_VERIFY(screen->pageBar()->isVisible());
    // On page 1 only pages 1 to 3 are offered, and First is disabled.
    QCOMPARE(numbers(screen->pageBar()), texts({"1", "2", "3"}));
    QVERIFY(!screen->pageBar()->firstButton()->isEnabled());
    emit screen->pageBar()->pageRequested(5);
    QTRY_COMPARE(screen->pageBar()->page(), 5);
    QTRY_VERIFY(!screen->state()->isLoading());
    // On page 5 the window shows two numbers either side of the current page. The range is (5 - 1)
    // * 50 + 1 = 201 to 250.
    QCOMPARE(numbers(screen->pageBar()), texts({"3", "4", "5", "6", "7"}));
    QCOMPARE(screen->pageBar()->text(), QStringLiteral("201-250 of 430"));
    emit screen->pageBar()->pageRequested(9);
    QTRY_COMPARE(screen->pageBar()->page(), 9);
    QTRY_VERIFY(!screen->state()->isLoading());
    // On the last page Next and Last are disabled, and the range ends at the total, 430, not at
    // 450.
    QVERIFY(!screen->pageBar()->nextButton()->isEnabled());
    QVERIFY(!screen->pageBar()->lastButton()->isEnabled());
    QCOMPARE(screen->pageBar()->text(), QStringLiteral("401-430 of 430"));
}

void ClientsScreensTest::newClientNeverCoversThePager_data()
{
    QTest::addColumn<int>("width");
    // Widths from narrow to wide, with 699 and 700 side by side, so a layout switch between them
    // would show up in one of the two rows.
    for (int width : {420, 520, 699, 700, 900, 1280})
        QTest::addRow("%d px", width) << width;
}

// The floating "New Client" button stands clear of the pager, before the first load (no pager)
// and after it (the pager shown), and within the screen.
void ClientsScreensTest::newClientNeverCoversThePager()
{
    QFETCH(int, width);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // One held reply for the clients endpoint. It reports 430 clients, so the pager appears once
    // the reply is released.
    Reply held = Reply::json({{"success", true},
                              {"data", ordered_json::array({clientJson(1)})},
                              {"pagination", {{"total", 430}, {"total_pages", 9}}}});
    held.held = true;
    env.server().route(kClients, held);
    NavigatorWindow w(QSize(width, 720));
    auto *screen = new ClientsScreen(QStringLiteral("7"), QStringLiteral("Firm"));
    w.nav->push(screen);
    QPushButton *button = screen->newClientButton();
    // The button's geometry is in its parent's coordinates and is compared with the screen's own
    // rect. The pager is mapped into screen coordinates before the overlap test. An overlap counts
    // only while the pager is visible.
    const auto clear = [&] {
        const QRect own = button->geometry();
        const QRect pager(screen->pageBar()->mapTo(screen, QPoint(0, 0)), screen->pageBar()->size());
        return button->isVisible() && screen->rect().contains(own) &&
               (!screen->pageBar()->isVisible() || !own.intersects(pager));
    };
    QTRY_COMPARE(env.server().heldReplies(), 1);
    QTRY_VERIFY(clear());
    QVERIFY(!screen->pageBar()->isVisible());

    env.server().releaseHeld();
    QTRY_VERIFY(screen->pageBar()->isVisible());
    QTRY_VERIFY(clear());
    // After every posted layout request has been handled, the check runs once more without
    // retrying, so a late layout pass that moved the button onto the pager would fail here.
    QCoreApplication::processEvents(); // every posted layout request handled
    QVERIFY(clear());
}

// While the register is read page by page the content area tells how far it has come, and
// "Cancel" ends it at once.
void ClientsScreensTest::registerTellsProgressAndCancels()
{
    // 300 clients make 6 pages of 50 for the register to read.
    ShownClients f(300);
    ClientsOutputBar *bar = f.screen->outputBar();
    QTRY_VERIFY(bar->pdfButton()->isEnabled());
    QVERIFY(!bar->cancelButton()->isVisible());
    // Full pages of 50 are served from now on, and every reply is held, so the test can stop the
    // register read between pages.
    f.env.server().setHandler([](const FixtureServer::Request &r) {
        const int page = r.query(QStringLiteral("page")).toInt();
        ordered_json data = ordered_json::array();
        for (int n = (page - 1) * 50 + 1; n <= page * 50; ++n)
            data.push_back(clientJson(n));
        Reply held =
            Reply::json({{"success", true}, {"data", data}, {"pagination", {{"total", 300}, {"total_pages", 6}}}});
        held.held = true;
        return held;
    });

    bar->pdfButton()->click();
    // The panel goes to Loading and the cancel button appears on the click itself, before any
    // reply has come.
    QCOMPARE(f.screen->statePanel()->state(), ui::StatePanel::State::Loading);
    QCOMPARE(f.screen->statePanel()->stateText(), QStringLiteral("Reading clients..."));
    QVERIFY(bar->cancelButton()->isVisible());
    QVERIFY(!bar->pdfButton()->isEnabled());
    QTRY_COMPARE(f.env.server().heldReplies(), 1);
    f.env.server().releaseHeld();
    // After one released page the panel reports the 50 clients read out of the reported total of
    // 300.
    QTRY_COMPARE(f.screen->statePanel()->stateText(), QStringLiteral("Reading clients 50 of 300..."));

    // The second page's request is pending when Cancel is pressed, and the panel goes straight
    // back to Content.
    QTRY_COMPARE(f.env.server().heldReplies(), 1);
    bar->cancelButton()->click();
    QVERIFY(!bar->cancelButton()->isVisible());
    QVERIFY(bar->pdfButton()->isEnabled());
    QCOMPARE(f.screen->statePanel()->state(), ui::StatePanel::State::Content);
    f.env.server().releaseHeld();
    // Three replies to the clients endpoint: the initial list load, page 1 and the held page 2
    // released after the cancel.
    QTRY_COMPARE(f.env.server().repliesWritten(kClients), 3);
    QCOMPARE(f.env.server().requestsTo(kClients).size(), 3); // no page after the cancel
    // A cancelled read shares no file and shows no message.
    QVERIFY(f.env.sharing().shares.isEmpty());
    QCOMPARE(ui::currentMessage(f.screen), QString());
}

// "PDF all results": the file handed to the sharing is still there, whole, once the share has
// ended, in the program's own folder of shared files (a system without a share sheet opens that
// folder for the user, and when it cannot, the user is told where the file is).
void ClientsScreensTest::sharedRegisterStaysForTheUser()
{
    // The firm name feeds the PDF's file name.
    ShownClients f(3, QStringLiteral("Smit & Jones"));
    QTRY_VERIFY(f.screen->outputBar()->pdfButton()->isEnabled());

    f.screen->outputBar()->pdfButton()->click();
    QTRY_COMPARE(f.env.sharing().shares.size(), 1);
    QTRY_VERIFY(f.screen->outputBar()->pdfButton()->isEnabled()); // the share has ended
    const QString path = f.env.sharing().shares[0].path;
    // "Smit & Jones" gives "Smit_Jones_Clients.pdf": the space, ampersand and space between the
    // words become a single underscore.
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Smit_Jones_Clients.pdf"));
    QVERIFY(path.startsWith(shared_files::root() + QLatin1Char('/')));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    // The file left on disk is compared byte for byte with the data handed to the sharing, and it
    // starts with the PDF signature.
    QCOMPARE(bytes, f.env.sharing().shares[0].data);
    QCOMPARE(ui::currentMessage(f.screen), QString());

    // No program opens the folder: the message bar says where the PDF was saved.
    f.env.sharing().refuse = true;
    f.screen->outputBar()->pdfButton()->click();
    QTRY_COMPARE(f.env.sharing().shares.size(), 2);
    QTRY_COMPARE(ui::currentMessage(f.screen), QStringLiteral("PDF saved to ") + f.env.sharing().shares[1].path);
    QVERIFY(QFileInfo::exists(f.env.sharing().shares[1].path));
}

void ClientsScreensTest::printFailureIsSaidCancelIsNot()
{
    ShownClients f(3);
    QPushButton *print = f.screen->outputBar()->printButton();
    QTRY_VERIFY(print->isEnabled());

    // A refused print job stands for the user cancelling the dialog: the job is recorded, and no
    // message appears.
    f.env.printing().refuse = true; // the user cancels the print dialog
    print->click();
    QTRY_COMPARE(f.env.printing().jobs.size(), 1);
    QTRY_VERIFY(print->isEnabled());
    QCOMPARE(ui::currentMessage(f.screen), QString());

    f.env.printing().refuse = false;
    // A print failure is reported with the "Unable to print clients: " prefix before the
    // "Exception: " form of the reason. The print button is enabled again afterwards.
    f.env.printing().failure = QStringLiteral("The printer is offline.");
    print->click();
    QTRY_COMPARE(ui::currentMessage(f.screen),
                 QStringLiteral("Unable to print clients: Exception: The printer is offline."));
    QCOMPARE(f.env.printing().jobs.size(), 2);
    QTRY_VERIFY(print->isEnabled());
}

void ClientsScreensTest::detailsOpenTheClientsPages_data()
{
    // Each row names the object name of a button in the details dialog and the class name of the
    // page it should push.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("page");
    QTest::newRow("statement") << "debtorsStatement"
                               << "InvoiceScreen";
    QTest::newRow("enquiry") << "viewAccount"
                             << "AccountEnquiryScreen";
    QTest::newRow("edit") << "editClient"
                          << "EditClientScreen";
}

void ClientsScreensTest::detailsOpenTheClientsPages()
{
    QFETCH(QString, button);
    QFETCH(QString, page);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    serve(env, 3);
    NavigatorWindow w;
    auto *screen = new ClientsScreen(QStringLiteral("7"), QStringLiteral("Firm"));
    w.nav->push(screen);
    QTRY_COMPARE(screen->table()->rowCount(), 3);

    // Row 1 is client 2, which has an empty acno. The dialog's badge shows "?" for it, and the
    // account name joins par1 and par2 with " v ".
    emit screen->table()->activated(1); // the client without an account number
    QTRY_VERIFY(ui::OverlayDialog::current(screen));
    ui::OverlayDialog *dialog = ui::OverlayDialog::current(screen);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("clientBadge"))->text(), QStringLiteral("?"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("detailAccountName"))->text(), QStringLiteral("Smit v Jones"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("detailDateOpened"))->text(), QStringLiteral("5 Mar 2024"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("detailJudgmentCost"))->text(), QStringLiteral("1,500.00"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("statusActive"))->text(), QStringLiteral("Yes"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("statusDebtors"))->text(), QStringLiteral("Yes"));
    // The row activated becomes the state's selected client, id 2.
    QCOMPARE(screen->state()->selected()->id, 2);

    dialog->findChild<QPushButton *>(button)->click();
    // Depth 3 counts the home page, the clients screen and the page just opened.
    QTRY_COMPARE(w.nav->depth(), 3);
    QCOMPARE(QString::fromLatin1(w.nav->top()->metaObject()->className()), page);
    // Only the edit page goes on to be saved.
    if (page != QLatin1String("EditClientScreen"))
        return;
    // A saved edit reloads the same page and the list shows it.
    env.server().route(kSave, Reply::json({{"success", true}, {"id", 2}, {"acno", "P0002L"}}));
    auto *edit = qobject_cast<EditClientScreen *>(w.nav->top());
    QCOMPARE(edit->fieldBox(QStringLiteral("Client Name"))->text(), QStringLiteral("Name 2"));
    // setText does not emit textEdited, so the signal is emitted by hand to make the form treat
    // the value as typed by the user.
    edit->fieldBox(QStringLiteral("Account Number"))->edit()->setText(QStringLiteral("P0002L"));
    emit edit->fieldBox(QStringLiteral("Account Number"))->edit()->textEdited(QStringLiteral("P0002L"));
    edit->saveButtons().first()->button()->click();
    // The accepted save pops the edit page, reports success on the clients screen, and makes a
    // second request to the clients endpoint to reload the list.
    QTRY_COMPARE(w.nav->depth(), 2);
    QCOMPARE(ui::currentMessage(screen), QStringLiteral("Client updated successfully."));
    QTRY_COMPARE(env.server().requestsTo(kClients).size(), 2);
}

void ClientsScreensTest::registerTabsInReadingOrder_data()
{
    QTest::addColumn<int>("width");
    // Each round is the expected sequence of tab stop object names, beginning at the search field.
    QTest::addColumn<QStringList>("round");
    // Page 2 of 3: every page button can be used.
    QTest::newRow("table") << 1280
                           << texts({"searchClients", "sortClients", "recordTableView", "firstPage", "previousPage",
                                     "pageNumber", "pageNumber", "nextPage", "lastPage", "newClient", "printClients",
                                     "pdfClients"});
    // In the compact list the pager offers only Previous and Next as stops: no First, Last or
    // number buttons.
    QTest::newRow("compact list") << 600
                                  << texts({"searchClients", "sortClients", "clientsList", "previousPage", "nextPage",
                                            "newClient", "printClients", "pdfClients"});
}

// Tab goes round the register as it reads, top to bottom: the output buttons, the search and its
// sort, the list, the pager and the floating "New Client" last; Shift+Tab the other way round.
void ClientsScreensTest::registerTabsInReadingOrder()
{
    QFETCH(int, width);
    QFETCH(QStringList, round);
    ShownClients c(120, QStringLiteral("Firm"), QSize(width, 720));
    // The window must be active for focus and Tab to work.
    QVERIFY(c.w.activate());
    QTRY_COMPARE(c.screen->pageBar()->text(), QStringLiteral("1-50 of 120"));
    // Moving to page 2 of 3 enables every pager button, so all of them can be tab stops.
    c.screen->pageBar()->findChild<QToolButton *>(QStringLiteral("nextPage"))->click();
    QTRY_COMPARE(c.screen->pageBar()->text(), QStringLiteral("51-100 of 120"));
    QTRY_VERIFY(c.screen->outputBar()->printButton()->isEnabled());
    // Waits for the number buttons to be shown, since hidden widgets cannot take focus and would
    // drop out of the round.
    for (QToolButton *number : c.screen->pageBar()->numberButtons())
        QTRY_VERIFY(number->isVisible());
    c.screen->searchBar()->edit()->setFocus(Qt::TabFocusReason);
    QStringList names;
    for (QWidget *stop : keyboard::tabStops())
        names << stop->objectName();
    QCOMPARE(names, round);
    // Focus is put back on the search field before the forward and backward rounds are compared.
    // roundsDiffer returns an empty string when they agree and a description otherwise.
    c.screen->searchBar()->edit()->setFocus(Qt::TabFocusReason);
    const QString differ = keyboard::roundsDiffer();
    QVERIFY2(differ.isEmpty(), qPrintable(differ));
}

void ClientsScreensTest::newClientForm()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // The save reply is held so the busy state of the save can be examined before it completes.
    Reply held = Reply::json({{"success", true}, {"id", 9}, {"acno", "PBI001L"}});
    held.held = true;
    env.server().route(kSave, held);
    NavigatorWindow w;
    auto *form = new NewClientScreen(QStringLiteral("7"), QStringLiteral("Firm"));
    w.nav->push(form);
    // The new form has 17 field boxes. Amount starts at "0" and the active switch starts on.
    QCOMPARE(form->fieldBoxes().size(), 17);
    QCOMPARE(form->fieldBox(QStringLiteral("Amount"))->text(), QStringLiteral("0"));
    QVERIFY(form->activeSwitch()->isChecked());

    // Both refusals below are made inside the form: a missing name is shown on the field, a
    // missing file category in the message bar, and no request is sent.
    form->saveButtons().first()->button()->click();
    QTRY_COMPARE(form->fieldBox(QStringLiteral("Client Name"))->error(), QStringLiteral("Client Name is required"));
    QTest::keyClicks(form->fieldBox(QStringLiteral("Client Name"))->edit(), QStringLiteral("Smit"));
    form->saveButtons().first()->button()->click();
    QTRY_COMPARE(ui::currentMessage(form), QStringLiteral("Pleafdse select a file category."));
    QVERIFY(env.server().requests.isEmpty());

    // Turning on the Z account hides the file category choice, which lifts the second refusal, and
    // changes the account example label.
    form->zAccountSwitch()->setChecked(true);
    QVERIFY(!form->fileCategory()->isVisible());
    QVERIFY(form->findChild<QLabel *>(QStringLiteral("accountExample"))->text().contains(QStringLiteral("ZBI001")));
    form->saveButtons().first()->button()->click();
    QTRY_COMPARE(env.server().heldReplies(), 1);
    // While the save is pending the button is busy and the Z switch is disabled, but the text
    // fields can still be edited. A second click sends nothing.
    QVERIFY(form->saveButtons().first()->isBusy());
    QVERIFY(!form->zAccountSwitch()->isEnabled());
    QVERIFY(form->fieldBox(QStringLiteral("Telephone"))->edit()->isEnabled()); // text fields stay editable
    form->saveButtons().first()->button()->click();                            // disabled: nothing more
    env.server().releaseHeld();
    // The accepted save pops the form back to the home page, which shows the created message with
    // the acno from the reply.
    QTRY_COMPARE(w.nav->depth(), 1);
    QCOMPARE(env.server().requests.size(), 1);
    // The single request carries account_prefix "Z" from the switch.
    QCOMPARE(json::dump(env.server().requests[0].json()["account_prefix"]), json::dump(ordered_json("Z")));
    QCOMPARE(ui::currentMessage(w.home), QStringLiteral("Client created successfully. File number: PBI001L"));
}

void ClientsScreensTest::editClientForm()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(kSave, Reply::json({{"success", false}, {"message", "Account in use"}}));
    NavigatorWindow w;
    // Client 3 with a stored judgementcost of three decimals, to show that the input filter does
    // not touch the value the form opens with.
    Client client = Client::fromJson(clientJson(3));
    client.judgementcost = QStringLiteral("12.345");
    auto *form = new EditClientScreen(QStringLiteral("7"), QStringLiteral("Firm"), client);
    w.nav->push(form);
    // The edit form has 19 field boxes and two save buttons: first is the one in the title bar,
    // last the one at the foot.
    QCOMPARE(form->fieldBoxes().size(), 19);
    QCOMPARE(form->saveButtons().size(), 2);
    // Opening client 3 for editing makes its acno the last account of user "7".
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("P0003L"));
    // The filter leaves the value the form opens with alone and acts on edits.
    QLineEdit *cost = form->fieldBox(QStringLiteral("Judgement Cost"))->edit();
    QCOMPARE(cost->text(), QStringLiteral("12.345"));
    cost->clear();
    // Typed text is filtered: the letter is dropped and input stops at two decimals, so "1a2.3456"
    // ends as "12.34".
    QTest::keyClicks(cost, QStringLiteral("1a2.3456"));
    QCOMPARE(cost->text(), QStringLiteral("12.34"));
    cost->clear();
    // The minus sign and the thousands comma are dropped, giving "1250.5".
    QTest::keyClicks(cost, QStringLiteral("-1,250.5"));
    QCOMPARE(cost->text(), QStringLiteral("1250.5"));
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("debtorsValue"))->text(), QStringLiteral("Yes"));
    form->debtorsSwitch()->setChecked(false);
    QCOMPARE(form->findChild<QLabel *>(QStringLiteral("debtorsValue"))->text(), QStringLiteral("No"));

    // A stray key before a stored amount, or an amount pasted with its currency, keeps the
    // amount (and the cursor where it was); an emptied amount is refused, never saved as 0.00.
    cost->setText(QStringLiteral("1500.00"));
    cost->setCursorPosition(0);
    // A key the filter rejects leaves the text unchanged and the cursor at 0.
    QTest::keyClicks(cost, QStringLiteral("a"));
    QCOMPARE(cost->text(), QStringLiteral("1500.00"));
    QCOMPARE(cost->cursorPosition(), 0);
    cost->selectAll();
    // Replacing the whole text with "R1500" keeps only the amount, "1500".
    cost->insert(QStringLiteral("R1500"));
    QCOMPARE(cost->text(), QStringLiteral("1500"));
    cost->selectAll();
    QTest::keyClick(cost, Qt::Key_Backspace);
    QCOMPARE(cost->text(), QString());
    // The emptied amount is refused on the field and no request is sent.
    form->saveButtons().last()->button()->click();
    QTRY_COMPARE(form->fieldBox(QStringLiteral("Judgement Cost"))->error(),
                 QStringLiteral("Enter a valid decimal amount"));
    QVERIFY(env.server().requests.isEmpty());
    QTest::keyClicks(cost, QStringLiteral("1,250.5"));
    QCOMPARE(cost->text(), QStringLiteral("1250.5"));

    // This save passes the form's checks, but the server refuses it with "Account in use", which
    // appears in the message bar while the form stays on top.
    form->saveButtons().last()->button()->click();
    QTRY_COMPARE(ui::currentMessage(form), QStringLiteral("Account in use"));
    QCOMPARE(w.nav->top(), form); // the form stays with its input
    const ordered_json body = env.server().requests.at(0).json();
    // The body pads "1250.5" to "1250.50" and sends debtor "0" because the debtors switch was
    // turned off.
    QCOMPARE(json::dump(body["judgementcost"]), json::dump(ordered_json("1250.50")));
    QCOMPARE(json::dump(body["debtor"]), json::dump(ordered_json("0")));
    // After a refused save the title bar's save button is enabled again.
    QVERIFY(form->saveButtons().first()->button()->isEnabled());
}

void ClientsScreensTest::refusedSaveShowsTheFieldInError_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("judgementCost"); // the stored value (edit form)
    QTest::addColumn<QString>("emptied");       // a field the user empties first
    QTest::addColumn<QString>("named");         // a name typed first (new form)
    QTest::addColumn<QString>("how");           // "title", "foot" or the field Enter is pressed in
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("field"); // the field shown and given the cursor
    QTest::addColumn<QString>("error"); // on the field, or in the message bar
    // The narrow 420 x 600 window leaves the field in error further from view, so showing it takes
    // a scroll.
    const QSize wide(1280, 720);
    const QSize narrow(420, 600);
    const QString cost = QStringLiteral("Judgement Cost");
    const QString invalid = QStringLiteral("Enter a valid decimal amount");
    // A stored -5 passes through the filter untouched, since the filter acts only on edits, but is
    // refused on save.
    QTest::newRow("edit, stored -5, Save Changes in the title bar") << true << "-5"
                                                                    << ""
                                                                    << ""
                                                                    << "title" << wide << cost << invalid;
    QTest::newRow("edit, stored -5, Enter in Client Name") << true << "-5"
                                                           << ""
                                                           << ""
                                                           << "Client Name" << wide << cost << invalid;
    QTest::newRow("edit, stored -5, 420 x 600") << true << "-5"
                                                << ""
                                                << ""
                                                << "title" << narrow << cost << invalid;
    // Account Number is emptied so the save is refused on it. "0" is a stored amount that passes.
    QTest::newRow("edit, account number emptied, Save Changes at the foot") << true << "0"
                                                                            << "Account Number"
                                                                            << ""
                                                                            << "foot" << wide << "Account Number"
                                                                            << "Account Number is required";
    QTest::newRow("new, no name, Save Client at the foot") << false << ""
                                                           << ""
                                                           << ""
                                                           << "foot" << narrow << "Client Name"
                                                           << "Client Name is required";
    // A name is typed so that the missing file category is the first refusal, shown in the message
    // bar. Enter in any field tries to save.
    QTest::newRow("new, no file category, Enter in Interest Rate") << false << ""
                                                                   << ""
                                                                   << "Smit"
                                                                   << "Interest Rate" << narrow << "File Category"
                                                                   << "Pleafdse select a file category.";
}

// A save the form refuses scrolls to the first field in error and gives it the cursor, with the
// reason beside it (or in the message bar) in view: nothing is sent, and Save never seems to do
// nothing.
void ClientsScreensTest::refusedSaveShowsTheFieldInError()
{
    QFETCH(bool, edit);
    QFETCH(QString, judgementCost);
    QFETCH(QString, emptied);
    QFETCH(QString, named);
    QFETCH(QString, how);
    QFETCH(QSize, window);
    QFETCH(QString, field);
    QFETCH(QString, error);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(kSave, Reply::json({{"success", true}, {"id", 9}, {"acno", "P0009L"}}));
    NavigatorWindow w(window);
    QVERIFY(w.activate());
    ClientFormScreen *form = nullptr;
    // Edit rows open client 3 with the row's stored judgementcost; the other rows open a new form.
    if (edit) {
        Client client = Client::fromJson(clientJson(3));
        client.judgementcost = judgementCost;
        form = new EditClientScreen(QStringLiteral("7"), QStringLiteral("Firm"), client);
    } else {
        form = new NewClientScreen(QStringLiteral("7"), QStringLiteral("Firm"));
    }
    w.nav->push(form);
    QTRY_VERIFY(form->isVisible());
    // Select all and Backspace empty the field as a user would, so the form sees an edit.
    if (!emptied.isEmpty()) {
        QLineEdit *line = form->fieldBox(emptied)->edit();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
    }
    if (!named.isEmpty())
        QTest::keyClicks(form->fieldBox(QStringLiteral("Client Name"))->edit(), named);

    auto *scroll = form->findChild<QScrollArea *>();
    // "title" clicks the first save button and "foot" the last, scrolling to the bottom first so
    // the foot button can be reached.
    if (how == QLatin1String("title") || how == QLatin1String("foot")) {
        QWidget *save =
            (how == QLatin1String("title") ? form->saveButtons().first() : form->saveButtons().last())->button();
        if (how == QLatin1String("foot"))
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QTRY_VERIFY2(in_view::reachable(save), qPrintable(in_view::describe(save)));
        // Giving the button focus first means the form has to take focus away from it for the
        // field check below to pass.
        save->setFocus(Qt::MouseFocusReason); // the press, as the mouse's gives it
        QTest::mouseClick(save, Qt::LeftButton);
    } else {
        // Any other value of `how` names the field in which Return is pressed.
        QLineEdit *line = form->fieldBox(how)->edit();
        line->setFocus();
        QTest::keyClick(line, Qt::Key_Return);
    }

    // File Category has no field box of its own through fieldBox, so its box is found as the
    // parent of the file category control.
    ui::FieldBox *box = field == QLatin1String("File Category")
                            ? qobject_cast<ui::FieldBox *>(form->fileCategory()->parentWidget())
                            : form->fieldBox(field);
    QVERIFY(box);
    QWidget *input = box->input();
    QTRY_COMPARE(QApplication::focusWidget(), input);
    // If the box shows no error, the refusal went to the message bar.
    if (box->error().isEmpty())
        QCOMPARE(ui::currentMessage(form), error);
    else
        QCOMPARE(box->error(), error);
    // The whole box must be in view and its input reachable, and no request may have been sent.
    QVERIFY2(in_view::showsWhole(box), qPrintable(in_view::describe(box)));
    QVERIFY2(in_view::reachable(input), qPrintable(in_view::describe(input)));
    QVERIFY(env.server().requests.isEmpty());
}

namespace {
// A stop named by its own objectName, or by the named part it belongs to (a busy button's button).
QString stopName(const QWidget *stop)
{
    // Walks up from the stop and returns the first non-empty objectName found, so a busy button's
    // inner button takes its owner's name. Returns an empty string if no widget on the way is
    // named.
    for (const QWidget *w = stop; w; w = w->parentWidget())
        if (!w->objectName().isEmpty())
            return w->objectName();
    return {};
}

// Pushes an edit form for client 3 or a new form, and returns it.
ClientFormScreen *openForm(NavigatorWindow &w, bool edit)
{
    ClientFormScreen *form = nullptr;
    if (edit)
        form = new EditClientScreen(QStringLiteral("7"), QStringLiteral("Firm"), Client::fromJson(clientJson(3)));
    else
        form = new NewClientScreen(QStringLiteral("7"), QStringLiteral("Firm"));
    w.nav->push(form);
    return form;
}
} // namespace

void ClientsScreensTest::formsTabInReadingOrder_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QStringList>("round");
    // From the start field round to it again: the fields, the last "Save", the title bar, and
    // what stands above the first field.
    QTest::newRow("new client") << false << texts({"name",         "party1",          "party2",       "telephone",
                                                   "email",        "clientReference", "ourReference", "otherReference",
                                                   "address1",     "address2",        "address3",     "business",
                                                   "trust",        "amount",          "openedDate",   "interestDate",
                                                   "interestRate", "active",          "saveClient",   "backButton",
                                                   "zAccount",     "fileCategory"});
    // "saveChanges" comes twice in the edit round, once at the foot and once in the title bar.
    // stopName gives both buttons the name of their busy button.
    QTest::newRow("edit client") << true << texts({"account",        "name",         "party1",          "party2",
                                                   "telephone",      "email",        "clientReference", "ourReference",
                                                   "otherReference", "address1",     "address2",        "address3",
                                                   "business",       "trust",        "amount",          "judgementcost",
                                                   "openedDate",     "interestDate", "interestRate",    "saveChanges",
                                                   "backButton",     "saveChanges",  "active",          "debtors"});
}

// Tab reaches every control of the form in reading order, those above the first field too (the
// account kind and its file category, the status switches, the title bar's "Save Changes"), and
// Shift+Tab goes the same way back.
void ClientsScreensTest::formsTabInReadingOrder()
{
    QFETCH(bool, edit);
    QFETCH(QStringList, round);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    NavigatorWindow w;
    QVERIFY(w.activate());
    ClientFormScreen *form = openForm(w, edit);
    // The form puts focus in its first field box when it opens, and the round starts there.
    QTRY_COMPARE(QApplication::focusWidget(), form->fieldBoxes().first()->edit());
    QStringList names;
    for (QWidget *stop : keyboard::tabStops())
        names << stopName(stop);
    QCOMPARE(names, round);
    // Focus is put back on the first field before the forward and backward rounds are compared.
    form->fieldBoxes().first()->edit()->setFocus(Qt::TabFocusReason);
    const QString differ = keyboard::roundsDiffer();
    QVERIFY2(differ.isEmpty(), qPrintable(differ));
}

void ClientsScreensTest::leavingAChangedFormAsksFirst_data()
{
    QTest::addColumn<bool>("edit");
    // "undo" types and deletes again; fieldBox labels get "5" typed; other values name a switch or
    // the file category.
    QTest::addColumn<QString>("change");   // a field's label typed into, a switch, or nothing
    QTest::addColumn<QString>("question"); // empty: the form leaves at once
    const QString newText =
        QStringLiteral("The new client has not been saved and will be discarded. Return to the previous page?");
    const QString editText = QStringLiteral("Changes to the client will be discarded. Return to the previous page?");
    QTest::newRow("new, untouched") << false << QString() << QString();
    QTest::newRow("new, a name typed") << false << QStringLiteral("Client Name") << newText;
    // A change taken back leaves the form equal to what it opened with, so it leaves without
    // asking.
    QTest::newRow("new, a name typed and taken out again") << false << QStringLiteral("undo") << QString();
    QTest::newRow("new, a Z account") << false << QStringLiteral("zAccount") << newText;
    QTest::newRow("new, a file category") << false << QStringLiteral("fileCategory") << newText;
    QTest::newRow("new, not active") << false << QStringLiteral("active") << newText;
    QTest::newRow("edit, untouched") << true << QString() << QString();
    QTest::newRow("edit, a telephone number") << true << QStringLiteral("Telephone") << editText;
    QTest::newRow("edit, debtors switched") << true << QStringLiteral("debtors") << editText;
    QTest::newRow("edit, a field changed back") << true << QStringLiteral("undo") << QString();
}

// Escape (or the back arrow) on a client form that differs from what it opened with asks before
// the input is lost: "Stay on Page" keeps the form as it is, "Discard and Leave" leaves it
// unsaved. An untouched form leaves at once.
void ClientsScreensTest::leavingAChangedFormAsksFirst()
{
    QFETCH(bool, edit);
    QFETCH(QString, change);
    QFETCH(QString, question);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    NavigatorWindow w;
    QVERIFY(w.activate());
    ClientFormScreen *form = openForm(w, edit);
    QLineEdit *first = form->fieldBoxes().first()->edit();
    QTRY_COMPARE(QApplication::focusWidget(), first);
    // Two letters typed and both deleted bring the first field back to its opening text.
    if (change == QLatin1String("undo")) {
        QTest::keyClicks(first, QStringLiteral("xy"));
        QTest::keyClick(first, Qt::Key_Backspace);
        QTest::keyClick(first, Qt::Key_Backspace);
    } else if (change == QLatin1String("zAccount")) {
        form->zAccountSwitch()->click();
    } else if (change == QLatin1String("active")) {
        form->activeSwitch()->click();
    } else if (change == QLatin1String("debtors")) {
        form->debtorsSwitch()->click();
    } else if (change == QLatin1String("fileCategory")) {
        form->fileCategory()->setFocus();
        // Down arrow picks a category; the check makes sure a value was actually chosen.
        QTest::keyClick(form->fileCategory(), Qt::Key_Down);
        QVERIFY(!form->fileCategory()->value().isEmpty());
    } else if (!change.isEmpty()) {
        QTest::keyClicks(form->fieldBox(change)->edit(), QStringLiteral("5"));
    }
    QWidget *focused = QApplication::focusWidget();
    QVERIFY(focused);
    // Escape goes to whichever widget holds focus after the change, as a user's key press would.
    QTest::keyClick(focused, Qt::Key_Escape);
    // An empty question means the form leaves at once, back to the home page, with no dialog.
    if (question.isEmpty()) {
        QTRY_COMPARE(w.nav->depth(), 1);
        QVERIFY(!ui::ConfirmDialog::current());
        return;
    }
    QTRY_VERIFY(ui::ConfirmDialog::current());
    QCOMPARE(ui::ConfirmDialog::current()->title(), QStringLiteral("Unfinished work"));
    QCOMPARE(ui::ConfirmDialog::current()->text(), question);
    // The client state is copied before "Stay on Page" so it can be shown unchanged afterwards.
    const Client before = form->state()->client();
    ui::ConfirmDialog::current()->button(QStringLiteral("Stay on Page"))->click();
    QTRY_VERIFY(!ui::ConfirmDialog::current());
    QCOMPARE(w.nav->top(), form);
    QVERIFY(form->state()->client() == before);
    // The back arrow asks the same; discarding leaves without saving.
    QTRY_VERIFY(!form->findChild<PreviousPageGuard *>()->leaving());
    form->findChild<QToolButton *>(QStringLiteral("backButton"))->click();
    QTRY_VERIFY(ui::ConfirmDialog::current());
    ui::ConfirmDialog::current()->button(QStringLiteral("Discard and Leave"))->click();
    QTRY_COMPARE(w.nav->depth(), 1);
    // "Discard and Leave" pops the form without sending anything to the save endpoint.
    QVERIFY(env.server().requestsTo(kSave).isEmpty());
}

// Creates the QApplication that the widget tests need and runs every private slot, calling init
// before each one.
QTEST_MAIN(ClientsScreensTest)

#include "tst_clients_screens.moc"

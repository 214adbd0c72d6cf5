/*
 * Tests the global search bar. It looks up screens in a fixed page table by words or function
 * keys, and searches clients over the fixture server's clients endpoint. Fixture builds a window
 * holding a GlobalSearch for user 7, whose open callback appends each chosen PageTarget to opened,
 * and lists the client requests the server has logged. The tests open the bar, type or press keys,
 * then check the result rows, how many requests went out and when, which answers are kept, and the
 * account remembered through LastAccount and preferences. Other tests cover layout and drawing.
 */
#include "test_env.h"

#include "clients/edit_client_screen.h"
#include "core/clients/account_search.h"
#include "core/prefs/last_account.h"
#include "core/prefs/preferences.h"
#include "core/search/global_search.h"
#include "core/ui/search_overlay.h"
#include "core/ui/theme.h"
#include "core/util/debug_log.h"
#include "enquiries/account_enquiry_screen.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

using Reply = FixtureServer::Reply;

namespace {
// Builds one client record as the clients endpoint returns it. par1 and par2 are the same in every
// record and end up joined in the row text as Smith J vs Jones.
ordered_json clientJson(int id, const char *acno, const char *name)
{
    return {{"id", id}, {"acno", acno}, {"name", name}, {"par1", "Smith J"}, {"par2", "vs Jones"}};
}

// Wraps the clients in a successful one-page answer whose pagination total is the number of
// clients; page({}) gives an empty data array with total 0.
ordered_json page(std::initializer_list<ordered_json> clients)
{
    ordered_json data = ordered_json::array();
    for (const auto &c : clients)
        data.push_back(c);
    return {{"success", true}, {"data", data}, {"pagination", {{"total", data.size()}, {"total_pages", 1}}}};
}

// Holds the TestEnv by reference, so the env must outlive the fixture. The constructor writes a
// preferences file for user 7 before building the bar. It places the bar at a fixed 380 pixels
// wide at the top of a window of the given width by 700, then shows the window. opened collects
// each page the bar hands over, so tests can check whether and when that happened.
struct Fixture {
    TestEnv &env;
    QWidget window;
    GlobalSearch *search;
    QList<PageTarget> opened;
    explicit Fixture(TestEnv &e, int width = 1200) : env(e)
    {
        env.writePreferencesFile(R"({"userId": 7})");
        window.resize(width, 700);
        auto *layout = new QVBoxLayout(&window);
        search = new GlobalSearch(QStringLiteral("7"), QStringLiteral("Firm"),
                                  [this](PageTarget t) { opened << std::move(t); });
        search->setFixedWidth(380);
        layout->addWidget(search, 0, Qt::AlignTop);
        window.show();
    }
    // Every request the fixture server logged for the clients endpoint, so its size is the number
    // of searches that really went out.
    QList<FixtureServer::Request> searches() const
    {
        return env.server().requestsTo(QStringLiteral("/api/clients.php"));
    }
};

} // namespace

class GlobalSearchTest : public QObject {
    Q_OBJECT
private slots:
    // pauseMs is shared by all tests, and staleAnswersAreDropped lowers it to 100, so each test
    // starts again from 300.
    void init() { AccountSearch::pauseMs = 300; }
    void pageTableHasItsKeys();
    void wordsMatchPages_data();
    void wordsMatchPages();
    void emptyTextListsEveryPageAndNoClients();
    void onePausedSearchPerBurstOfTyping();
    void staleAnswersAreDropped();
    void failuresAndEmptyAnswers_data();
    void failuresAndEmptyAnswers();
    void choosingAClientRemembersIt_data();
    void choosingAClientRemembersIt();
    void clearingForgetsButOpeningDoesNot();
    void followsTheLastAccountOfOtherScreens();
    void fullWindowBelow700();
    void highlightedClientRowIsDrawnOnce();
    void keyboardMovesOverChoosableRowsOnly();
};

// The table has 36 targets. The keyed ones run from F2 to F12 in table order, and Edit Firm
// Details comes last. Calling every builder checks that none returns null, and each page is
// deleted by its unique_ptr.
void GlobalSearchTest::pageTableHasItsKeys()
{
    const QList<PageTarget> table = pageTargets(QStringLiteral("7"), QStringLiteral("Firm"));
    QCOMPARE(table.size(), 36);
    QStringList keyed;
    for (const PageTarget &t : table)
        if (t.key)
            keyed << t.keyLabel() + QLatin1Char(' ') + t.title;
    QCOMPARE(keyed, QStringList({QStringLiteral("F2 Trust Balances"), QStringLiteral("F3 Account Enquiry"),
                                 QStringLiteral("F4 Clients"), QStringLiteral("F5 Trust Cashbook"),
                                 QStringLiteral("F6 Business Cashbook"), QStringLiteral("F7 Trust Receipts"),
                                 QStringLiteral("F8 Trust Cheques"), QStringLiteral("F9 Business Receipts"),
                                 QStringLiteral("F10 Business Cheques"), QStringLiteral("F11 All Postings"),
                                 QStringLiteral("F12 Diary")}));
    QCOMPARE(table.last().title, QStringLiteral("Edit Firm Details"));
    // Every builder makes a page.
    for (const PageTarget &t : table) {
        std::unique_ptr<QWidget> page(t.builder());
        QVERIFY2(page, qPrintable(t.title));
    }
}

// Matching is by words and ignores case. f1 matches the key labels F10, F11 and F12 by prefix, and
// no target carries F1. Two words must both match, so trust rec finds both receipt pages but not
// Trust Cashbook. A page also answers to its screen's class name. Blanks at the ends and between
// words are ignored.
void GlobalSearchTest::wordsMatchPages_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("f1") << "f1"
                        << QStringList{QStringLiteral("Business Cheques"), QStringLiteral("All Postings"),
                                       QStringLiteral("Diary")};
    QTest::newRow("f12") << "F12" << QStringList{QStringLiteral("Diary")};
    QTest::newRow("two words") << "trust rec"
                               << QStringList{QStringLiteral("Trust Receipts"),
                                              QStringLiteral("Trust Receipt Reversal")};
    QTest::newRow("class name keyword") << "businesstrusttransferscreen"
                                        << QStringList{QStringLiteral("Business to Trust Transfer")};
    QTest::newRow("blanks around") << "  ledger   accounts " << QStringList{QStringLiteral("Ledger Accounts")};
    QTest::newRow("nothing") << "zzz" << QStringList{};
}

void GlobalSearchTest::wordsMatchPages()
{
    QFETCH(QString, query);
    QFETCH(QStringList, expected);
    QStringList found;
    // Found titles keep the table's order, which the expected lists follow.
    for (const PageTarget &t : pageTargets(QStringLiteral("7"), QStringLiteral("Firm")))
        if (pageMatches(t, searchWords(query)))
            found << t.title;
    QCOMPARE(found, expected);
}

// With no remembered account the bar opens empty and lists the Pages heading plus all 36 pages, 37
// rows in all. No client search is started for empty text.
void GlobalSearchTest::emptyTextListsEveryPageAndNoClients()
{
    TestEnv env;
    Fixture f(env);
    f.search->openSearch(); // no remembered account: empty text
    QVERIFY(f.search->isViewOpen());
    QCOMPARE(f.search->text(), QString());
    const QStringList rows = f.search->resultRows();
    QCOMPARE(rows.first(), QStringLiteral("Pages"));
    QCOMPARE(rows.size(), 37);
    QVERIFY(!rows.contains(QStringLiteral("---"))); // no divider, no "Clients" part
    // No search waits for the pause, none runs, none went out.
    QVERIFY(!f.search->findChild<AccountSearch *>()->isPending());
    QVERIFY(!f.search->isLoading());
    QCOMPARE(f.searches().size(), 0);
}

// Four keys are typed with half a pause between them. A search must go out only once, a whole
// pause after the last key, with the full text.
void GlobalSearchTest::onePausedSearchPerBurstOfTyping()
{
    TestEnv env;
    env.server().route(QStringLiteral("/api/clients.php"),
                       Reply::json(page({clientJson(3, "P0003", "Smith Holdings")})));
    Fixture f(env);
    f.search->openSearch();
    QLineEdit *field = f.search->view()->field();
    // The typing lasts longer than the pause, but no gap between two keys reaches it: the
    // event loop does not run between the keys, so no pause can run out there however slow
    // the machine. The search must then go out a whole pause after the last key.
    QElapsedTimer sinceLastKey;
    // -1 means the search has not been seen going out yet.
    qint64 sentAfter = -1; // ms after the last key
    // The sink still keeps every line in env.log, and also records the time since the last key
    // when the first GET CLIENTS line appears.
    debug_log::setSink([&](const QString &line) {
        env.log << line;
        if (line == QLatin1String("CLIENT API: GET CLIENTS") && sentAfter < 0)
            sentAfter = sinceLastKey.elapsed();
    });
    // Puts back a sink that only logs when the test ends, so the sink that captures this test's
    // locals is never called after they are gone.
    const auto plainSink =
        qScopeGuard([&env] { debug_log::setSink([&env](const QString &line) { env.log << line; }); });
    for (const char *letter : {"s", "m", "i", "t"}) {
        if (sinceLastKey.isValid())
            QThread::msleep(AccountSearch::pauseMs / 2); // the typist's time between two keys
        // Started before the key, so the pause timer (restarted while the key is handled) can
        // never be older than this clock, however long a loaded machine takes over the key.
        sinceLastKey.start();
        QTest::keyClicks(field, QString::fromLatin1(letter));
    }
    // Right after typing, before any request goes out, the bar already counts as loading and shows
    // a (loading) row.
    QVERIFY(f.search->isLoading());
    QVERIFY(f.search->resultRows().contains(QStringLiteral("(loading)")));
    QTRY_VERIFY(sentAfter >= 0);
    // Timers may run up to 5% early; a pause counted from the first key would have run out.
    QVERIFY2(sentAfter >= AccountSearch::pauseMs * 9 / 10, qPrintable(QString::number(sentAfter)));
    QTRY_COMPARE(f.search->clientResults().size(), 1);
    QTRY_VERIFY(!f.search->isLoading());
    QCOMPARE(env.log.count(QStringLiteral("CLIENT API: GET CLIENTS")), 1); // sent, not only received
    QCOMPARE(f.searches().size(), 1);
    const auto all = f.searches();
    const auto &req = all.first();
    QCOMPARE(req.method, QByteArray("GET"));
    // The query items, in order: the user's id, page 1, limit 20, the whole typed text smit, and
    // sorting by acno ascending.
    QCOMPARE(req.queryItems(), (QList<QPair<QString, QString>>{{QStringLiteral("userId"), QStringLiteral("7")},
                                                               {QStringLiteral("page"), QStringLiteral("1")},
                                                               {QStringLiteral("limit"), QStringLiteral("20")},
                                                               {QStringLiteral("search"), QStringLiteral("smit")},
                                                               {QStringLiteral("sort"), QStringLiteral("acno")},
                                                               {QStringLiteral("direction"), QStringLiteral("asc")}}));
    // A client row joins the name, the account number and par1 with par2 as shown.
    QVERIFY(f.search->resultRows().contains(QStringLiteral("Smith Holdings | P0003 • Smith J vs Jones")));
    QVERIFY(!f.search->isLoading());
}

// Searches overlap: smi is answered with OLD1 after 500 ms, anything else with NEW1 after 100 ms,
// so the later search's answer arrives first. Only the answer to the latest text may be shown.
void GlobalSearchTest::staleAnswersAreDropped()
{
    TestEnv env;
    env.server().setHandler([](const FixtureServer::Request &r) {
        Reply reply = Reply::json(page(
            {clientJson(1, r.query(QStringLiteral("search")) == QLatin1String("smi") ? "OLD1" : "NEW1", "Result")}));
        reply.delayMs = r.query(QStringLiteral("search")) == QLatin1String("smi") ? 500 : 100;
        return reply;
    });
    AccountSearch::pauseMs = 100;
    Fixture f(env);
    f.search->typeText(QStringLiteral("smi"));
    // Waiting for the first request makes sure smi is in flight before smit is typed.
    QTRY_COMPARE(f.searches().size(), 1); // a pause: "smi" went out
    f.search->typeText(QStringLiteral("smit"));
    QTRY_COMPARE(f.search->clientResults().size(), 1);
    QCOMPARE(f.search->clientResults().first().acno, QStringLiteral("NEW1"));
    // The older answer goes out and is dropped.
    QTRY_COMPARE(env.server().repliesWritten(QStringLiteral("/api/clients.php")), 2);
    QTRY_VERIFY(!f.search->isLoading());
    QCOMPARE(f.search->clientResults().size(), 1);
    QCOMPARE(f.search->clientResults().first().acno, QStringLiteral("NEW1"));
    QCOMPARE(f.searches().size(), 2);
}

// Each row gives a status, a body and the row expected under the Clients heading. A server error
// and a body that is not JSON give the same unavailable row; a valid empty page gives No matching
// clients.
void GlobalSearchTest::failuresAndEmptyAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("row");
    QTest::newRow("server error") << 500 << QByteArray("{}") << "Client search unavailable. Try again.";
    QTest::newRow("not json") << 200 << QByteArray("oops") << "Client search unavailable. Try again.";
    QTest::newRow("no clients") << 200 << json::dumpBytes(page({})) << "No matching clients";
}

void GlobalSearchTest::failuresAndEmptyAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, row);
    TestEnv env;
    env.server().route(QStringLiteral("/api/clients.php"), Reply::text(body, status, "application/json"));
    Fixture f(env);
    f.search->typeText(QStringLiteral("zzz"));
    QTRY_VERIFY(f.search->resultRows().contains(row));
    const QStringList rows = f.search->resultRows();
    QVERIFY(rows.contains(QStringLiteral("No matching pages")));
    // The message row comes straight after the Clients heading. zzz matches no page, so the pages
    // part reads No matching pages.
    QCOMPARE(rows.indexOf(QStringLiteral("Clients")) + 1, rows.indexOf(row));
}

// edit selects the Edit Client page over Account Enquiry. keyboard picks the row with Down and
// Return instead, using Shift for edit.
void GlobalSearchTest::choosingAClientRemembersIt_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("account enquiry") << false << false;
    QTest::newRow("edit button") << true << false;
    QTest::newRow("Enter on the client row") << false << true;
    QTest::newRow("Shift+Enter on the client row") << true << true;
}

void GlobalSearchTest::choosingAClientRemembersIt()
{
    QFETCH(bool, edit);
    QFETCH(bool, keyboard);
    TestEnv env;
    env.server().route(QStringLiteral("/api/clients.php"),
                       Reply::json(page({clientJson(3, "P0003", "Smith Holdings")})));
    Fixture f(env);
    f.search->typeText(QStringLiteral("smith"));
    QTRY_COMPARE(f.search->clientResults().size(), 1);
    if (keyboard) {
        // "smith" matches no page, so Down from the first row reaches the client.
        QLineEdit *field = f.search->view()->field();
        QListWidget *list = f.search->resultList();
        // Stops at the client row or at the last row, so the loop ends even if the client row is
        // missing; the compare below then fails.
        while (list->currentItem() && list->currentItem()->text() != QLatin1String("Smith Holdings") &&
               list->currentRow() < list->count() - 1)
            QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Smith Holdings"));
        QTest::keyClick(field, Qt::Key_Return, edit ? Qt::ShiftModifier : Qt::NoModifier);
    } else if (edit) {
        auto *button = f.search->resultList()->findChild<QToolButton *>(QStringLiteral("editClient"));
        QVERIFY(button);
        QCOMPARE(button->toolTip(), QStringLiteral("Edit client"));
        button->click();
    } else {
        QVERIFY(f.search->chooseClient(QStringLiteral("P0003")));
    }
    // Choosing closes the view, puts the account number into the bar and remembers it for user 7.
    QVERIFY(!f.search->isViewOpen());
    QCOMPARE(f.search->text(), QStringLiteral("P0003"));
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("P0003"));
    // The callback has not run yet; the page is handed over later, which the QTRY below waits for.
    QCOMPARE(f.opened.size(), 0); // handed over after the view has gone
    QTRY_COMPARE(f.opened.size(), 1);
    QCOMPARE(f.opened.first().title, edit ? QStringLiteral("Edit Client") : QStringLiteral("Account Enquiry"));
    std::unique_ptr<QWidget> pageWidget(f.opened.first().builder());
    if (edit) {
        auto *screen = qobject_cast<EditClientScreen *>(pageWidget.get());
        QVERIFY(screen);
    } else {
        auto *screen = qobject_cast<AccountEnquiryScreen *>(pageWidget.get());
        QVERIFY(screen);
        // The enquiry page is built already holding the chosen account number.
        QCOMPARE(screen->accountNumber(), std::optional<QString>(QStringLiteral("P0003")));
    }
    // After Preferences::reset the key last_client_account_7 must read P0003. The QTRY allows for
    // it being written some time later.
    Preferences::reset();
    QTRY_COMPARE(env.prefs()->getString(QStringLiteral("last_client_account_7")),
                 std::optional<QString>(QStringLiteral("P0003")));
}

// Remembering an account elsewhere updates the closed bar. Opening shows the account selected, so
// typing replaces it. Closing after typing still keeps the remembered account. Only the clear
// button, or emptying the text by typing, forgets it.
void GlobalSearchTest::clearingForgetsButOpeningDoesNot()
{
    TestEnv env;
    env.server().route(QStringLiteral("/api/clients.php"), Reply::json(page({})));
    Fixture f(env);
    LastAccount::remember(QStringLiteral("7"), QStringLiteral("P0042"));
    QCOMPARE(f.search->text(), QStringLiteral("P0042")); // the bar follows
    f.search->openSearch();
    QCOMPARE(f.search->view()->field()->text(), QStringLiteral("P0042"));
    // Shown whole and chosen, so what the user types next (a page's name) takes its place.
    QTRY_VERIFY(f.search->view()->field()->hasFocus());
    QCOMPARE(f.search->view()->field()->selectedText(), QStringLiteral("P0042"));
    QTest::keyClicks(f.search->view()->field(), QStringLiteral("Trial"));
    QCOMPARE(f.search->view()->field()->text(), QStringLiteral("Trial"));
    f.search->closeSearch();
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("P0042"));
    f.search->clearButton()->click();
    QCOMPARE(f.search->text(), QString());
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QString());

    LastAccount::remember(QStringLiteral("7"), QStringLiteral("P0043"));
    f.search->typeText(QStringLiteral("")); // emptied by hand
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QString());
}

void GlobalSearchTest::followsTheLastAccountOfOtherScreens()
{
    TestEnv env;
    // Stored preferences already hold an account for user 7, which the new bar must pick up.
    env.writePreferencesFile(R"({"userId": 7, "last_client_account_7": "P0100"})");
    env.server().route(QStringLiteral("/api/clients.php"), Reply::json(page({})));
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *search = new GlobalSearch(QStringLiteral("7"), QStringLiteral("Firm"), [](PageTarget) {});
    layout->addWidget(search);
    window.show();
    // The stored account fills the empty bar and is searched for once, after the pause.
    QTRY_COMPARE(search->text(), QStringLiteral("P0100"));
    // The stored account is searched for once, after the pause.
    QTRY_COMPARE(env.server().requestsTo(QStringLiteral("/api/clients.php")).size(), 1);
    QCOMPARE(env.server().requestsTo(QStringLiteral("/api/clients.php")).first().query(QStringLiteral("search")),
             QStringLiteral("P0100"));
    QTRY_VERIFY(!search->isLoading());
    // Another screen picks an account: the closed bar shows it without searching (nothing waits
    // for the pause, nothing runs).
    LastAccount::remember(QStringLiteral("7"), QStringLiteral("Z0200"));
    QCOMPARE(search->text(), QStringLiteral("Z0200"));
    QVERIFY(!search->findChild<AccountSearch *>()->isPending());
    QVERIFY(!search->isLoading());
    QCOMPARE(env.server().requestsTo(QStringLiteral("/api/clients.php")).size(), 1);
    // A different user starts afresh.
    search->setUser(QStringLiteral("8"), QStringLiteral("Firm"));
    // User 8 has nothing remembered, and the bar is left empty.
    QCOMPARE(search->text(), QString());
}

// Below 700 pixels of window width the view fills the whole window; at exactly 700 it is a
// narrower panel. The inner block destroys the narrow fixture before the wide one is built.
void GlobalSearchTest::fullWindowBelow700()
{
    TestEnv env;
    {
        Fixture narrow(env, 699);
        narrow.search->openSearch();
        QVERIFY(narrow.search->view()->isFullWindow());
        QCOMPARE(narrow.search->view()->panel()->geometry(), narrow.window.rect());
    }
    Fixture wide(env, 700);
    wide.search->openSearch();
    QVERIFY(!wide.search->view()->isFullWindow());
    QVERIFY(wide.search->view()->panel()->width() < wide.window.width());
}

// The current client row is painted through the list's delegate with the selected state into a
// white image. Anti-aliased text gives many shades, so more than three colours means the delegate
// drew the row's text beneath the row widget's own.
void GlobalSearchTest::highlightedClientRowIsDrawnOnce()
{
    TestEnv env;
    env.server().route(QStringLiteral("/api/clients.php"),
                       Reply::json(page({clientJson(3, "P0003", "Smith Holdings")})));
    Fixture f(env);
    f.search->typeText(QStringLiteral("smith"));
    QTRY_COMPARE(f.search->clientResults().size(), 1);
    QListWidget *list = f.search->resultList();
    QCOMPARE(list->currentItem()->text(), QStringLiteral("Smith Holdings")); // highlighted
    // The row widget shows the name; what the list draws beneath it is the highlight alone.
    const QModelIndex index = list->currentIndex();
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    // The rect starts at the origin so the paint lands inside the image, which has the row's size.
    option.rect = QRect(QPoint(0, 0), list->visualRect(index).size());
    option.state |= QStyle::State_Selected | QStyle::State_Active | QStyle::State_Enabled;
    option.widget = list;
    option.font = list->font();
    option.fontMetrics = list->fontMetrics();
    QImage image(option.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        list->itemDelegate()->paint(&painter, option, index);
    }
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    QVERIFY2(colours.size() <= 3,
             qPrintable(QStringLiteral("%1 colours: the row's text is drawn by the list too").arg(colours.size())));
}

// The current row is highlighted from the moment the view opens, and Up and Down move between
// the rows that can be opened: never onto a heading, a note or the divider.
void GlobalSearchTest::keyboardMovesOverChoosableRowsOnly()
{
    TestEnv env;
    env.server().route(QStringLiteral("/api/clients.php"), Reply::json(page({})));
    Fixture f(env);
    f.search->typeText(QStringLiteral("trust receipts"));
    QListWidget *list = f.search->resultList();
    QLineEdit *field = f.search->view()->field();
    // Waits for loading to end, so the rows are final before the current row is read.
    QTRY_VERIFY(!f.search->isLoading());
    QCOMPARE(f.search->matchingPages().size(), 1);
    const QString title = f.search->matchingPages().first().title;
    QCOMPARE(list->currentItem()->text(), title);
    // Highlighted: the row's free end is drawn in the highlight colour.
    QTRY_VERIFY(list->isVisible());
    const QRect row = list->visualItemRect(list->currentItem());
    const QImage drawn = list->viewport()->grab().toImage();
    // Samples 4 pixels in from the row's right end at mid-height, scaled by the device pixel ratio
    // because grab returns device pixels.
    QCOMPARE(drawn.pixelColor(QPoint(row.right() - 4, row.center().y()) * list->devicePixelRatioF()),
             theme::primaryContainer());
    // One page and no client: Down has nowhere to go, Up neither.
    QTest::keyClick(field, Qt::Key_Down);
    QCOMPARE(list->currentItem()->text(), title);
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(list->currentItem()->text(), title);
    // PageDown also stays on the only choosable row.
    QTest::keyClick(field, Qt::Key_PageDown);
    QCOMPARE(list->currentItem()->text(), title);
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE(f.opened.size(), 1);
    QCOMPARE(f.opened.first().title, title);

    // With a client below: Down passes the divider and the heading.
    env.server().route(QStringLiteral("/api/clients.php"),
                       Reply::json(page({clientJson(3, "P0003", "Trust Receipts Ltd")})));
    // Return closed the view, so it is opened again; the replaced route now answers with one
    // client.
    f.search->openSearch();
    f.search->typeText(QStringLiteral("trust receipts"));
    QTRY_COMPARE(f.search->clientResults().size(), 1);
    // Fetched anew rather than reusing the earlier pointers, which need not point at the reopened
    // view's widgets.
    list = f.search->resultList();
    field = f.search->view()->field();
    QCOMPARE(list->currentItem()->text(), title);
    QTest::keyClick(field, Qt::Key_Down);
    // One Down skips the divider and the Clients heading and lands on the client.
    QCOMPARE(list->currentItem()->text(), QStringLiteral("Trust Receipts Ltd"));
    QVERIFY(list->currentItem()->isSelected());
    QTest::keyClick(field, Qt::Key_Up);
    QCOMPARE(list->currentItem()->text(), title);
}

QTEST_MAIN(GlobalSearchTest)
#include "tst_global_search.moc"

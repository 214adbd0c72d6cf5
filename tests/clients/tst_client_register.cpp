/*
 * Exercises the client register. It tests the helpers for dates, badges, names, document names and
 * addresses, then ClientRegister's paged loading, search pause, sorting and stale-reply handling
 * against a fixture server. Last comes the PDF register, built by gathering every page and handing
 * the result to printing or sharing. Most tests build a TestEnv, set the userId preference and
 * install a handler that answers each clients request with the page it asks for, fifty clients to
 * a page. Held replies and QTRY waits let a test act while a load or export is in flight. The
 * server's request log is read afterwards to check which pages, searches and orders were sent.
 */
#include "await.h"
#include "pdf_text.h"
#include "test_env.h"

#include "clients/services/client_register.h"
#include "clients/services/client_register_pdf.h"
#include "core/platform/shared_files.h"
#include "core/prefs/last_account.h"
#include "core/prefs/preferences.h"

#include "core/util/launch.h"
#include <QFile>
#include <QSignalSpy>

#include <QTest>

using Reply = FixtureServer::Reply;

namespace {

// Same helper as the form test's: braced UTF-8 literals to a QStringList, used here for sort
// steps, address lines and expected page numbers.
QStringList texts(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out << QString::fromUtf8(item);
    return out;
}

// Endpoint the register loads from; the reply, exchange and request counters are all read against
// it.
const QString kClients = QStringLiteral("/api/clients.php");

// Client n as the server would send it. acno is P, then n zero-padded to four digits, then L, so
// 12 gives P0012L. Each client is opened on 20240305 and active. Overrides are applied after the
// defaults.
ordered_json clientJson(int n, ordered_json overrides = ordered_json::object())
{
    ordered_json c = {{"id", n},
                      {"acno", QStringLiteral("P%1L").arg(n, 4, 10, QLatin1Char('0')).toStdString()},
                      {"name", "Name " + std::to_string(n)},
                      {"par1", "Party " + std::to_string(n)},
                      {"par2", "Other"},
                      {"opdat", "20240305"},
                      {"aktief", "Y"}};
    // Assigning by key overwrites a default of the same name and adds any other key.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        c[it.key()] = it.value();
    return c;
}

// Page `page` of a register of `total` clients, 50 a page.
ordered_json pageReply(int page, int total, std::optional<int> totalPages = std::nullopt)
{
    ordered_json data = ordered_json::array();
    // Holds clients (page-1)*50+1 through min(total, page*50). Page 3 of 120 gives 101 to 120,
    // twenty clients; a page past the last gives an empty array.
    for (int n = (page - 1) * 50 + 1; n <= std::min(total, page * 50); ++n)
        data.push_back(clientJson(n));
    // total_pages defaults to the ceiling of total over fifty, (120 + 49) / 50 = 3, unless a
    // caller passes a larger claim.
    return {{"success", true},
            {"data", data},
            {"pagination", {{"total", total}, {"total_pages", totalPages.value_or((total + 49) / 50)}}}};
}

// Answers each request with the page it asks for.
void serveRegister(TestEnv &env, int total, std::optional<int> totalPages = std::nullopt)
{
    // The handler reads the page query on every request, so list loads and export gathering each
    // get the slice they asked for.
    env.server().setHandler([total, totalPages](const FixtureServer::Request &r) {
        return Reply::json(pageReply(r.query(QStringLiteral("page")).toInt(), total, totalPages));
    });
}

// Reads a query item from the most recent request; it must only be called after at least one
// request, since last() needs a non-empty list.
QString lastQuery(TestEnv &env, const char *name)
{
    return env.server().requests.last().query(QString::fromLatin1(name));
}

} // namespace

class ClientRegisterTest : public QObject {
    Q_OBJECT
private slots:
    // Resets the static search pause to 300 ms before each test function.
    void init() { ClientRegister::debounceMs = 300; }
    void formatDate_data();
    void formatDate();
    void details_data();
    void details();
    void opensOnTheLastAccount();
    void searchWaitsForThePause();
    void emptiedSearchForgetsTheLastAccount();
    void sorting_data();
    void sorting();
    void pagesAndFailures();
    void onlyTheNewestLoadCounts();
    void documentNames_data();
    void documentNames();
    void addresses_data();
    void addresses();
    void gathering_data();
    void gathering();
    void printedRegister();
    void sharedRegister();
    void unsharedRegisterSaysWhereItIs();
    void outputFailures_data();
    void outputFailures();
    void printCancelledOrFailed_data();
    void printCancelledOrFailed();
    void listLoadDoesNotEndTheExport();
    void repeatedPageEndsTheRegister();
    void progressAndCancel();
};

// Eight digits, or ten characters with dashes, become day, short month and year; surrounding
// blanks are trimmed, and empty or blank text shows as a dash. Out-of-range parts carry over
// rather than fail: month 13 of 2024 becomes January 2025, and 30 February 2024 becomes 1 March.
// Any other shape, such as letters, a sign, nine characters or slashes, is shown unchanged.
void ClientRegisterTest::formatDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("eight digits") << "20240305"
                                  << "5 Mar 2024";
    QTest::newRow("iso") << "2024-03-05"
                         << "5 Mar 2024";
    QTest::newRow("blanks around") << "  2024-03-05 "
                                   << "5 Mar 2024";
    QTest::newRow("nine characters") << "2024-3-5"
                                     << "2024-3-5";
    QTest::newRow("month 13 carries") << "20241301"
                                      << "1 Jan 2025";
    QTest::newRow("30 February carries") << "20240230"
                                         << "1 Mar 2024";
    QTest::newRow("empty") << ""
                           << "-";
    QTest::newRow("blank") << "   "
                           << "-";
    QTest::newRow("letters") << "2024ab05"
                             << "2024ab05";
    QTest::newRow("sign inside") << "2024-+3-05"
                                 << "2024-+3-05";
    QTest::newRow("ten without dashes") << "2024/03/05"
                                        << "2024/03/05";
}

void ClientRegisterTest::formatDate()
{
    QFETCH(QString, text);
    QTEST(client_register::_formatDate(text), "shown");
}

// The badge is the upper-cased first character of the account number, or ? when there is none.
// Active accepts Y in either case. Only a trimmed "2" marks a debtor, so "1" and "2.0" do not.
void ClientRegisterTest::details_data()
{
    QTest::addColumn<QString>("acno");
    QTest::addColumn<QString>("aktief");
    QTest::addColumn<QString>("debtor");
    QTest::addColumn<QString>("badge");
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("isDebtor");
    QTest::newRow("usual") << "p001"
                           << "Y"
                           << "2"
                           << "P" << true << true;
    QTest::newRow("lower-case y, debtor in blanks") << "Z9"
                                                    << "y"
                                                    << " 2 "
                                                    << "Z" << true << true;
    QTest::newRow("no account, debtor 1") << ""
                                          << "N"
                                          << "1"
                                          << "?" << false << false;
    QTest::newRow("debtor 2.0") << "A"
                                << ""
                                << "2.0"
                                << "A" << false << false;
}

void ClientRegisterTest::details()
{
    QFETCH(QString, acno);
    QFETCH(QString, aktief);
    QFETCH(QString, debtor);
    const Client c{
        .acno = acno, .par1 = QStringLiteral("Smit "), .par2 = QString(), .aktief = aktief, .debtor = debtor};
    QTEST(client_register::badge(c), "badge");
    QTEST(client_register::isActive(c), "active");
    QTEST(client_register::isDebtor(c), "isDebtor");
    // Party 1 is used as stored, trailing blank included, and an empty party 2 still leaves the
    // joining v, giving "Smit  v ".
    QCOMPARE(client_register::accountName(c), QStringLiteral("Smit  v "));
    // An empty value is shown as a dash.
    QCOMPARE(client_register::shown(QString()), QStringLiteral("-"));
}

void ClientRegisterTest::opensOnTheLastAccount()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // The account remembered for user 7 is expected to become the opening search.
    testing::await(LastAccount::remember(QStringLiteral("7"), QStringLiteral("P0012L")));
    serveRegister(env, 1);
    ClientRegister list(QStringLiteral("7"));
    // Before any load, the status already names the default order, account number ascending.
    QCOMPARE(list.statusText(), QStringLiteral("Sorted by Account Number (Ascending)"));

    testing::await(list.open());

    QCOMPARE(env.server().requests.size(), 1);
    const auto items = env.server().requests.first().queryItems();
    // Query items are compared in order: user, page 1, fifty to a page, the remembered search,
    // then sort key and direction.
    const QList<QPair<QString, QString>> expected{
        {QStringLiteral("userId"), QStringLiteral("7")},  {QStringLiteral("page"), QStringLiteral("1")},
        {QStringLiteral("limit"), QStringLiteral("50")},  {QStringLiteral("search"), QStringLiteral("P0012L")},
        {QStringLiteral("sort"), QStringLiteral("acno")}, {QStringLiteral("direction"), QStringLiteral("asc")}};
    QCOMPARE(items, expected);
    QCOMPARE(list.searchText(), QStringLiteral("P0012L"));
    QCOMPARE(list.rows().size(), 1);
    QCOMPARE(list.total(), 1);
    // With one client found, export is allowed.
    QVERIFY(list.canExport());
}

void ClientRegisterTest::searchWaitsForThePause()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    serveRegister(env, 3);
    ClientRegister list(QStringLiteral("7"));
    testing::await(list.open());
    // Going to page 1 while already on it still issues a load, as the reply count of two shows.
    list._goToPage(1);
    QTRY_COMPARE(env.server().repliesWritten(kClients), 2);

    // Two edits within the pause leave one pending search; only the last text is sent, and the
    // load starts again at page 1.
    list.searchEdited(QStringLiteral("ab"));
    list.searchEdited(QStringLiteral("abc"));
    QVERIFY(list.isSearchPending());
    QTRY_VERIFY(!list.isSearchPending());
    QTRY_COMPARE(env.server().repliesWritten(kClients), 3);
    QTRY_VERIFY(!list.isLoading());
    QVERIFY(!list.isSearchPending());
    // Three requests in all: the open, the page load and one search for both edits.
    QCOMPARE(env.server().requests.size(), 3);
    QCOMPARE(lastQuery(env, "search"), QStringLiteral("abc"));
    QCOMPARE(lastQuery(env, "page"), QStringLiteral("1"));
}

void ClientRegisterTest::emptiedSearchForgetsTheLastAccount()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    serveRegister(env, 3);
    testing::await(LastAccount::remember(QStringLiteral("7"), QStringLiteral("P0001L")));
    ClientRegister list(QStringLiteral("7"));
    testing::await(list.open());

    // Text made only of blanks counts as an empty search.
    list.searchEdited(QStringLiteral("  "));
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QString()); // at once, before the pause
    QTRY_COMPARE(env.server().repliesWritten(kClients), 2);
    QCOMPARE(lastQuery(env, "search"), QString()); // a blank search is not sent

    // The account is remembered again so that clearSearch can be seen to forget it.
    testing::await(LastAccount::remember(QStringLiteral("7"), QStringLiteral("P0002L")));
    list.searchEdited(QStringLiteral("P0002L"));
    list.clearSearch(); // at once, and the pending pause is dropped
    QVERIFY(!list.isSearchPending());
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QString());
    QTRY_COMPARE(env.server().repliesWritten(kClients), 3);
    QTRY_VERIFY(!list.isLoading());
    // Three requests: the open, the blank search and clearSearch's load; the pending P0002L search
    // never went out.
    QCOMPARE(env.server().requests.size(), 3);
    QCOMPARE(list.searchText(), QString());
}

// A heading flips the direction when it is the current key and otherwise starts ascending.
// Choosing a key from the menu sets that key's own starting direction, descending for updated and
// id, which is why acno returns to ascending after desc was chosen. The menu's asc and desc change
// only the direction. Unknown keys are accepted and named as given.
void ClientRegisterTest::sorting_data()
{
    QTest::addColumn<QStringList>("steps"); // "header:<key>" or "menu:<value>"
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QString>("status");
    QTest::newRow("account heading flips") << texts({"header:acno"}) << "acno"
                                           << "desc"
                                           << "Sorted by Account Number (Descending)";
    QTest::newRow("and back") << texts({"header:acno", "header:acno"}) << "acno"
                              << "asc"
                              << "Sorted by Account Number (Ascending)";
    QTest::newRow("a new heading starts ascending") << texts({"header:acno", "header:name"}) << "name"
                                                    << "asc"
                                                    << "Sorted by Client Name (Ascending)";
    QTest::newRow("last updated starts descending") << texts({"menu:updated"}) << "updated"
                                                    << "desc"
                                                    << "Sorted by Last Updated (Descending)";
    QTest::newRow("id starts descending") << texts({"menu:id"}) << "id"
                                          << "desc"
                                          << "Sorted by ID (Descending)";
    QTest::newRow("the menu's key again does not flip") << texts({"menu:desc", "menu:acno"}) << "acno"
                                                        << "asc"
                                                        << "Sorted by Account Number (Ascending)";
    QTest::newRow("direction keeps the key") << texts({"menu:epos", "menu:desc"}) << "epos"
                                             << "desc"
                                             << "Sorted by Email (Descending)";
    QTest::newRow("unknown key shown as it is") << texts({"header:zzz"}) << "zzz"
                                                << "asc"
                                                << "Sorted by zzz (Ascending)";
}

void ClientRegisterTest::sorting()
{
    QFETCH(QStringList, steps);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // 120 clients make three pages; moving to page 3 first shows that each sort change goes back
    // to page 1.
    serveRegister(env, 120);
    ClientRegister list(QStringLiteral("7"));
    testing::await(list.open());
    list._goToPage(3);
    QTRY_COMPARE(env.server().repliesWritten(kClients), 2);
    QCOMPARE(list.page(), 3);

    int replies = 2;
    // Each step sends exactly one load, so the expected reply count rises by one per step.
    for (const QString &step : steps) {
        // section(':', 1) takes the part after the first colon, which is the key or the direction.
        const QString value = step.section(QLatin1Char(':'), 1);
        if (step.startsWith(QLatin1String("header")))
            list._sortBy(value);
        else
            list._chooseSort(value);
        ++replies;
        QTRY_COMPARE(env.server().repliesWritten(kClients), replies);
    }
    QTRY_VERIFY(!list.isLoading());
    QTEST(list.sortKey(), "key");
    QTEST(list.direction(), "direction");
    QTEST(list.statusText(), "status");
    QTEST(lastQuery(env, "sort"), "key");
    QTEST(lastQuery(env, "direction"), "direction");
    QCOMPARE(lastQuery(env, "page"), QStringLiteral("1"));
    QCOMPARE(list.page(), 1);
}

void ClientRegisterTest::pagesAndFailures()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    serveRegister(env, 120);
    ClientRegister list(QStringLiteral("7"));
    testing::await(list.open());
    QCOMPARE(list.totalPages(), 3);

    // Page 0 and page 4 of three are out of range and start no load, so isLoading stays false.
    list._goToPage(0);
    list._goToPage(4);
    QVERIFY(!list.isLoading());
    // Selecting a row records its account as the user's last account.
    list.select(list.rows().first());
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("P0001L"));
    list._goToPage(3);
    QVERIFY(!list.selected()); // another page: nothing selected
    QTRY_VERIFY(!list.isLoading());
    QCOMPARE(env.server().requests.size(), 2);
    QCOMPARE(list.rows().size(), 20);
    // Page 3 holds clients 101 to 120.
    QCOMPARE(list.rows().first().acno, QStringLiteral("P0101L"));

    // A failed load keeps the page, the rows and the total; the output stays possible.
    env.server().setHandler([](const FixtureServer::Request &) {
        return Reply::json({{"success", false}, {"message", "Database offline"}}, 500);
    });
    // reloadAfterEdit reloads the current page, as the page query of 3 shows.
    list.reloadAfterEdit();
    QTRY_VERIFY(!list.isLoading());
    // The error quotes the server's message behind an Exception: prefix.
    QCOMPARE(list.error(), std::optional<QString>(QStringLiteral("Exception: Database offline")));
    QCOMPARE(lastQuery(env, "page"), QStringLiteral("3"));
    QCOMPARE(list.total(), 120);
    QCOMPARE(list.rows().size(), 20);
    QVERIFY(list.canExport());

    // After a new client: page 1, search and order kept.
    serveRegister(env, 120);
    list.reloadAfterNew();
    QTRY_VERIFY(!list.isLoading());
    QCOMPARE(list.error(), std::nullopt);
    QCOMPARE(lastQuery(env, "page"), QStringLiteral("1"));

    // Nothing matches.
    serveRegister(env, 0);
    // The search goes out after the pause. Five replies count the open, page 3, the failed reload,
    // the reload after a new client and this search.
    list.searchEdited(QStringLiteral("nobody"));
    QTRY_COMPARE(env.server().repliesWritten(kClients), 5);
    QTRY_VERIFY(!list.isLoading());
    QCOMPARE(list.total(), 0);
    // A total of zero disables export.
    QVERIFY(!list.canExport());
}

void ClientRegisterTest::onlyTheNewestLoadCounts()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Reply older = Reply::json(pageReply(1, 3));
    older.held = true;
    // The first request gets a held three-client reply, and the second an immediate reply for 120
    // clients.
    env.server().routeSequence(kClients, {older, Reply::json(pageReply(1, 120))});
    ClientRegister list(QStringLiteral("7"));
    // The first load is started without waiting and stays in flight until released.
    tasks::launch(list._loadClients());
    QTRY_COMPARE(env.server().heldReplies(), 1);
    // The second load finishes first and sets the total.
    testing::await(list._loadClients());
    QCOMPARE(list.total(), 120);

    // releaseHeld reports how many replies it let go.
    QCOMPARE(env.server().releaseHeld(), 1);
    QTRY_COMPARE(env.server().repliesWritten(kClients), 2);
    // Waiting for both exchanges to end makes sure the stale reply was fully handled before the
    // checks.
    QTRY_COMPARE(env.server().exchangesEnded(kClients), 2);
    // The older reply, arriving last, leaves the total, the rows and the loading state as the
    // newer load set them.
    QCOMPARE(list.total(), 120);
    QCOMPARE(list.rows().size(), 50);
    QVERIFY(!list.isLoading());
}

// Each run of characters other than ASCII letters, digits, underscore and hyphen becomes one
// underscore, then _Clients.pdf is appended. "A & B." gives A, _, B, _, hence A_B__Clients.pdf.
// Dots and path separators cannot survive into the name.
void ClientRegisterTest::documentNames_data()
{
    QTest::addColumn<QString>("firm");
    QTest::addColumn<QString>("name");
    QTest::newRow("runs become one") << "A & B."
                                     << "A_B__Clients.pdf";
    QTest::newRow("empty") << ""
                           << "_Clients.pdf";
    QTest::newRow("kept characters") << "Smit_Jones-Inc"
                                     << "Smit_Jones-Inc_Clients.pdf";
    QTest::newRow("path characters") << "../x\\y"
                                     << "_x_y_Clients.pdf";
    QTest::newRow("letters of other scripts") << "Müller Ltd"
                                              << "M_ller_Ltd_Clients.pdf";
}

void ClientRegisterTest::documentNames()
{
    QFETCH(QString, firm);
    QTEST(client_register_pdf::documentName(firm), "name");
}

// Non-blank lines are joined with a comma and a space, and blank ones are left out; a lone kept
// line comes back untrimmed.
void ClientRegisterTest::addresses_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("address");
    QTest::newRow("all") << texts({"1 Main Rd", "Sunnyside", "Pretoria"}) << "1 Main Rd, Sunnyside, Pretoria";
    QTest::newRow("none") << texts({"", " ", ""}) << "";
    QTest::newRow("only the second, as stored") << texts({"", " Box 5 ", "  "}) << " Box 5 ";
}

void ClientRegisterTest::addresses()
{
    QFETCH(QStringList, lines);
    const Client c{.ad1 = lines[0], .ad2 = lines[1], .ad3 = lines[2]};
    QTEST(client_register_pdf::_fullAddress(c), "address");
}

// Page requests stop once the total is covered, even when total_pages claims more. 60 clients with
// nine pages claimed stop after page 2, and a claim of the int maximum with 120 clients stops
// after page 3. With no clients, page 1 is still asked for.
void ClientRegisterTest::gathering_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("totalPages");
    QTest::addColumn<QStringList>("pages");
    QTest::addColumn<int>("clients");
    QTest::newRow("three pages in order") << 120 << 3 << texts({"1", "2", "3"}) << 120;
    QTest::newRow("one page") << 20 << 1 << texts({"1"}) << 20;
    QTest::newRow("no pages") << 0 << 0 << texts({"1"}) << 0;
    QTest::newRow("more pages claimed than the total fills") << 60 << 9 << texts({"1", "2"}) << 60;
    QTest::newRow("2,147,483,647 pages claimed for 120 clients") << 120 << 2147483647 << texts({"1", "2", "3"}) << 120;
}

void ClientRegisterTest::gathering()
{
    QFETCH(int, total);
    QFETCH(int, totalPages);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    serveRegister(env, total, totalPages);

    // _getAllSearchResults takes the user, search, sort key and direction, and is awaited to the
    // complete list.
    const QList<Client> clients = testing::await(client_register_pdf::_getAllSearchResults(
        QStringLiteral("7"), QStringLiteral("smit"), QStringLiteral("name"), QStringLiteral("desc")));

    QStringList pages;
    // Every page request must repeat the same search, order and page size.
    for (const FixtureServer::Request &r : env.server().requests) {
        pages << r.query(QStringLiteral("page"));
        QCOMPARE(r.query(QStringLiteral("search")), QStringLiteral("smit"));
        QCOMPARE(r.query(QStringLiteral("sort")), QStringLiteral("name"));
        QCOMPARE(r.query(QStringLiteral("direction")), QStringLiteral("desc"));
        QCOMPARE(r.query(QStringLiteral("limit")), QStringLiteral("50"));
    }
    QTEST(pages, "pages");
    QTEST(int(clients.size()), "clients");
    // Ids 1 to total in order show that the pages were joined in page order, with no gaps or
    // repeats.
    for (int i = 0; i < clients.size(); ++i)
        QCOMPARE(clients[i].id, i + 1);
}

void ClientRegisterTest::printedRegister()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // On page 1 the first client gets a blank party 1, a name and a lone second address line, and
    // the test checks that the name and that line reach the printed page.
    env.server().setHandler([](const FixtureServer::Request &r) {
        ordered_json reply = pageReply(r.query(QStringLiteral("page")).toInt(), 120);
        if (r.query(QStringLiteral("page")) == QLatin1String("1"))
            reply["data"][0] = clientJson(1, {{"par1", " "}, {"name", "Blank Party Name"}, {"ad2", "Box 12"}});
        return Reply::json(reply);
    });
    ClientRegister list(QStringLiteral("7"));
    testing::await(list.open());

    // printRegister gathers every page and hands one PDF job to the printing service; an empty
    // optional notice means success.
    const auto notice = testing::await(client_register_pdf::printRegister(&list, QStringLiteral("A & B.")));

    QVERIFY(!notice);
    QVERIFY(!list.isExporting());
    QCOMPARE(env.printing().jobs.size(), 1);
    QCOMPARE(env.printing().jobs[0].name, QStringLiteral("A_B__Clients.pdf"));
    // The print dialog starts on the register's landscape pages.
    QCOMPARE(env.printing().jobs[0].orientation, platform::PageOrientation::landscape);
    const auto doc = testing::loadPdf(env.printing().jobs[0].pdf);
    QVERIFY(doc);
    QVERIFY(doc->numPages() >= 3);
    const QSizeF size = doc->page(0)->pageSizeF();
    // 842 by 595 points is A4 in landscape.
    QCOMPARE(qRound(size.width()), 842);
    QCOMPARE(qRound(size.height()), 595);
    const QString first = testing::pageText(*doc, 0);
    for (const char *expected :
         {"A & B.", "Total clients: 120", "Sorted by Account Number (ASC)", "ACCOUNT", "CLIENT / PARTY 1", "PARTY 2",
          "DATE OPENED", "TELEPHONE", "EMAIL", "CLIENT REF.", "OUR REF.", "OTHER REF.", "ADDRESS", "STATUS",
          "Blank Party Name", "Box 12", "5 Mar 2024", "P0001L"})
        QVERIFY2(first.contains(QString::fromUtf8(expected)), expected);
    // No search was set, so no search line is printed.
    QVERIFY(!first.contains(QStringLiteral("Search:")));
    QVERIFY(QString(first).remove(QLatin1Char(' ')).contains(QStringLiteral("CLIENTREGISTER"))); // letter-spaced
    QVERIFY(first.indexOf(QStringLiteral("P0001L")) < first.indexOf(QStringLiteral("P0002L")));
    const int count = doc->numPages();
    // The footer joins the firm name and the page numbering.
    QVERIFY(first.contains(QStringLiteral("A & B. | Page 1 of %1").arg(count)));
    const QString last = testing::pageText(*doc, count - 1);
    QVERIFY(last.contains(QStringLiteral("P0120L")));
    QVERIFY(last.contains(QStringLiteral("ACCOUNT"))); // the heading repeats
    QVERIFY(last.contains(QStringLiteral("Page %1 of %1").arg(count)));
}

void ClientRegisterTest::sharedRegister()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    serveRegister(env, 0);
    ClientRegister list(QStringLiteral("7"));
    // The search and the direction are set without open(); each of them starts a load.
    list.searchEdited(QStringLiteral(" nobody "));
    list._chooseSort(QStringLiteral("desc"));
    // Waits for the search's load once the pause has passed.
    QTRY_VERIFY(!list.isLoading());

    // shareRegister writes the PDF and passes its path, bytes and MIME type to the sharing
    // service.
    const auto notice = testing::await(client_register_pdf::shareRegister(&list, QStringLiteral("Smit Inc")));

    QVERIFY(!notice);
    QCOMPARE(env.sharing().shares.size(), 1);
    QCOMPARE(QFileInfo(env.sharing().shares[0].path).fileName(), QStringLiteral("Smit_Inc_Clients.pdf"));
    QCOMPARE(env.sharing().shares[0].mimeType, QStringLiteral("application/pdf"));
    // The file stays where the share left it, in the program's own folder of shared files.
    QVERIFY(QFileInfo::exists(env.sharing().shares[0].path));
    QVERIFY(env.sharing().shares[0].path.startsWith(shared_files::root() + QLatin1Char('/')));
    const auto doc = testing::loadPdf(env.sharing().shares[0].data);
    QVERIFY(doc);
    // With no clients, a single page holds the header block and a no-clients line, without column
    // headings.
    QCOMPARE(doc->numPages(), 1);
    const QString text = testing::pageText(*doc, 0);
    for (const char *expected : {"Search: nobody", "Total clients: 0", "Sorted by Account Number (DESC)",
                                 "No clients found.", "Smit Inc | Page 1 of 1"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(!text.contains(QStringLiteral("ACCOUNT")));
}

// With nothing to take the file (no desktop program opens its folder), the whole PDF is still
// written among the shared files: the user is told where it is, and it is no failure.
void ClientRegisterTest::unsharedRegisterSaysWhereItIs()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    serveRegister(env, 3);
    // refuse makes the sharing service decline, yet the share is still recorded with its path.
    env.sharing().refuse = true;
    ClientRegister list(QStringLiteral("7"));
    testing::await(list.open());

    const auto notice = testing::await(client_register_pdf::shareRegister(&list, QStringLiteral("Smit Inc")));

    QCOMPARE(env.sharing().shares.size(), 1);
    const QString path = env.sharing().shares[0].path;
    QVERIFY(path.startsWith(shared_files::root() + QLatin1Char('/')));
    QVERIFY(notice);
    // The notice names the written path, and failure is false.
    QCOMPARE(notice->text, QStringLiteral("PDF saved to ") + path);
    QVERIFY(!notice->failure);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const auto doc = testing::loadPdf(file.readAll());
    QVERIFY(doc);
    QVERIFY(testing::pageText(*doc, 0).contains(QStringLiteral("Total clients: 3")));
    QVERIFY(!list.isExporting());
    QVERIFY(list.canExport());
}

// Both rows fail on page 3, and the prefix names the action, print or PDF, before the server's
// message.
void ClientRegisterTest::outputFailures_data()
{
    QTest::addColumn<bool>("print");
    QTest::addColumn<bool>("lastPageFails");
    QTest::addColumn<QString>("message");
    QTest::newRow("print, last page fails") << true << true << "Unable to print clients: Exception: Database offline";
    QTest::newRow("share, last page fails") << false << true << "Unable to generate PDF: Exception: Database offline";
}

void ClientRegisterTest::outputFailures()
{
    QFETCH(bool, print);
    QFETCH(bool, lastPageFails);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.sharing().refuse = true;
    // Page 3 answers success false with status 200, so the failure comes from the body, not the
    // HTTP status.
    env.server().setHandler([lastPageFails](const FixtureServer::Request &r) {
        if (lastPageFails && r.query(QStringLiteral("page")) == QLatin1String("3"))
            return Reply::json({{"success", false}, {"message", "Database offline"}});
        return Reply::json(pageReply(r.query(QStringLiteral("page")).toInt(), 120));
    });
    ClientRegister list(QStringLiteral("7"));
    testing::await(list.open());
    // The spy is attached after open(), so it counts only change signals from the export.
    QSignalSpy changes(&list, &ClientRegister::changed);

    const auto notice = testing::await(print ? client_register_pdf::printRegister(&list, QStringLiteral("Firm"))
                                             : client_register_pdf::shareRegister(&list, QStringLiteral("Firm")));

    QVERIFY(notice && notice->failure);
    QTEST(notice->text, "message");
    QVERIFY(!list.isExporting());
    QVERIFY(list.canExport());
    QVERIFY(env.printing().jobs.isEmpty());
    QCOMPARE(list.rows().size(), 50); // the list is untouched
    // The export is expected to signal at least twice even though it fails.
    QVERIFY(changes.size() >= 2);
}

// A refused print dialog counts as cancelled and gives no notice; a printing failure gives a
// notice quoting its reason.
void ClientRegisterTest::printCancelledOrFailed_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("cancelled: nothing said") << true << QString() << QString();
    QTest::newRow("failed: said with its reason")
        << false << QStringLiteral("The printer is out of paper.")
        << QStringLiteral("Unable to print clients: Exception: The printer is out of paper.");
}

void ClientRegisterTest::printCancelledOrFailed()
{
    QFETCH(bool, cancel);
    QFETCH(QString, failure);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    serveRegister(env, 3);
    env.printing().refuse = cancel;
    env.printing().failure = failure;
    ClientRegister list(QStringLiteral("7"));
    testing::await(list.open());

    const auto notice = testing::await(client_register_pdf::printRegister(&list, QStringLiteral("Firm")));

    QTEST(notice ? notice->text : QString(), "message");
    // A notice exists exactly when the print was not cancelled.
    QCOMPARE(bool(notice), !cancel);
    // The job is recorded in both cases, so the PDF was built before the printer answered.
    QCOMPARE(env.printing().jobs.size(), 1);
    QVERIFY(!list.isExporting());
    QVERIFY(list.canExport());
}

void ClientRegisterTest::listLoadDoesNotEndTheExport()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    serveRegister(env, 120);
    ClientRegister list(QStringLiteral("7"));
    testing::await(list.open());
    Reply held = Reply::json(pageReply(1, 120));
    held.held = true;
    // From here the next request, the export's page 1, is held.
    env.server().route(kClients, held);

    // Starts as a non-empty notice, so the final check proves the coroutine assigned an empty
    // result.
    std::optional<Notice> failure = Notice{QStringLiteral("not ended")};
    auto run = [&]() -> QCoro::Task<void> {
        failure = co_await client_register_pdf::printRegister(&list, QStringLiteral("Firm"));
    };
    tasks::launch(run());
    QTRY_COMPARE(env.server().heldReplies(), 1);
    // While the register is gathered, exporting is on and export is not offered.
    QVERIFY(list.isExporting());
    QVERIFY(!list.canExport());
    // A second press while the register is built does nothing.
    QVERIFY(!testing::await(client_register_pdf::printRegister(&list, QStringLiteral("Firm"))));

    // The list's own load, then the register's pages 2 and 3.
    env.server().routeSequence(
        kClients, {Reply::json(pageReply(1, 120)), Reply::json(pageReply(2, 120)), Reply::json(pageReply(3, 120))});
    testing::await(list._loadClients()); // a list load ends meanwhile
    QVERIFY(!list.isLoading());
    // Ending the list's own load leaves the export flags as they were.
    QVERIFY(!list.canExport());

    // Releasing page 1 lets the export ask for pages 2 and 3, which the sequence serves.
    env.server().releaseHeld();
    QTRY_VERIFY(!list.isExporting());
    QVERIFY(!failure);
    QCOMPARE(env.printing().jobs.size(), 1);
    QVERIFY(list.canExport());
}

// A server that ignores the page number repeats page 1 and claims 2,147,483,647 pages: the
// register stops at the repeated page with a failure instead of asking without end.
void ClientRegisterTest::repeatedPageEndsTheRegister()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // Every request gets page 1 of 300, with total_pages set to the int maximum.
    env.server().setHandler([](const FixtureServer::Request &) {
        ordered_json reply = pageReply(1, 300);
        reply["pagination"]["total_pages"] = 2147483647;
        return Reply::json(reply);
    });
    ClientRegister list(QStringLiteral("7"));
    testing::await(list.open());

    std::optional<std::optional<Notice>> failure;
    auto run = [&]() -> QCoro::Task<void> {
        failure = co_await client_register_pdf::shareRegister(&list, QStringLiteral("Firm"));
    };
    tasks::launch(run());
    QTRY_VERIFY(failure.has_value());

    // The result is an engaged notice marked as a failure.
    QVERIFY(*failure && (*failure)->failure);
    QCOMPARE((*failure)->text,
             QStringLiteral("Unable to generate PDF: Bad state: The server sent the clients of an earlier page again "
                            "as page 2."));
    QCOMPARE(env.server().requestsTo(kClients).size(), 3); // the list's page, then pages 1 and 2
    // Nothing was shared, and the export state was released.
    QVERIFY(env.sharing().shares.isEmpty());
    QVERIFY(!list.isExporting());
    QVERIFY(list.canExport());
}

// The gathering tells how far it has come, page by page, and the user may end it at once: the
// page still being read is not waited for, and no further page is asked for.
void ClientRegisterTest::progressAndCancel()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // 300 clients make six pages; the open is served without holding, and only then does the
    // handler switch to holding every reply.
    serveRegister(env, 300);
    ClientRegister list(QStringLiteral("7"));
    testing::await(list.open());
    env.server().setHandler([](const FixtureServer::Request &r) {
        Reply held = Reply::json(pageReply(r.query(QStringLiteral("page")).toInt(), 300));
        held.held = true;
        return held;
    });

    std::optional<std::optional<Notice>> failure;
    auto run = [&]() -> QCoro::Task<void> {
        failure = co_await client_register_pdf::shareRegister(&list, QStringLiteral("Firm"));
    };
    tasks::launch(run());
    // Progress is already shown before any page arrives.
    QCOMPARE(list.exportProgress(), QStringLiteral("Reading clients..."));
    QTRY_COMPARE(env.server().heldReplies(), 1);
    env.server().releaseHeld(); // page 1
    // After each page, the progress gives the clients read so far out of the total.
    QTRY_COMPARE(list.exportProgress(), QStringLiteral("Reading clients 50 of 300..."));
    QTRY_COMPARE(env.server().heldReplies(), 1);
    env.server().releaseHeld(); // page 2
    QTRY_COMPARE(list.exportProgress(), QStringLiteral("Reading clients 100 of 300..."));
    QTRY_COMPARE(env.server().heldReplies(), 1); // page 3 is being read

    // cancelExport clears exporting and progress at once, without waiting for page 3.
    list.cancelExport();
    QVERIFY(!list.isExporting());
    QVERIFY(list.canExport());
    QCOMPARE(list.exportProgress(), QString());

    env.server().releaseHeld(); // page 3 answers after all, unheard
    QTRY_VERIFY(failure.has_value());
    QVERIFY(!*failure);                                    // a cancel says nothing
    QCOMPARE(env.server().requestsTo(kClients).size(), 4); // the list's page and pages 1 to 3
    QVERIFY(env.sharing().shares.isEmpty());
    QVERIFY(!list.isExporting());
}

// QTEST_MAIN sets up the application object and runs each private slot in declaration order.
QTEST_MAIN(ClientRegisterTest)

#include "tst_client_register.moc"

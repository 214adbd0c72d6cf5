// All postings as a user meets it: the first load of the month, replies refused or answered late,
// narrowing the rows, the period picker, the account link, the details dialog and its documents.

#include "fake_file_selection.h"
#include "navigator_window.h"
#include "test_env.h"

#include "core/platform/platform.h"
#include "core/prefs/last_account.h"
#include "core/ui/card_list.h"
#include "core/ui/date_picker.h"
#include "core/ui/message_bar.h"
#include "core/ui/overlay_dialog.h"
#include "core/ui/record_table.h"
#include "core/ui/state_panel.h"
#include "core/util/clock.h"
#include "enquiries/account_enquiry_screen.h"
#include "enquiries/all_postings_parts.h"
#include "enquiries/all_postings_screen.h"
#include "enquiries/all_postings_state.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using Reply = FixtureServer::Reply;

namespace {

// Every load on this screen requests this path. The fixture server routes replies to it and counts
// the requests sent to it.
const QString kPostings = QStringLiteral("/api/all_postings.php");

// Every row shares the date 20250303 and the time. Only the id, account, type, trust credit and
// balance vary, and "Posting <id>" gives each row a distinct description that the details dialog
// can be checked against.
ordered_json posting(int id, const char *account, const char *type, double trustCredit = 0, double balance = 0)
{
    return {{"id", id},
            {"account", account},
            {"date", "20250303"},
            {"time", "10:00"},
            {"description", "Posting " + std::to_string(id)},
            {"reference", "REF"},
            {"business_debit", 0},
            {"business_credit", 0},
            {"trust_debit", 0},
            {"trust_credit", trustCredit},
            {"balance", balance},
            {"type", type},
            {"flags", ""},
            {"kids", ""}};
}

// Wraps rows in the accepted envelope. Passing hasMore as true produces the refused "part of the
// date range" case.
Reply postings(ordered_json rows, bool hasMore = false)
{
    return Reply::json({{"success", true}, {"data", rows}, {"has_more", hasMore}});
}

// Six rows over four accounts. Row 2 is EFT with trust money, row 3 is EFT with none but a balance
// of 1500, XYZ is an unknown code and OPENING is a type the group list leaves out. Search and sort
// tests rely on row 3 being the only non-zero balance.
const ordered_json kRows =
    ordered_json::array({posting(1, "P1", "TCR", 100), posting(2, "P2", "EFT", 50), posting(3, "P2", "EFT", 0, 1500),
                         posting(4, "P3", "OOP"), posting(5, "P3", "XYZ"), posting(6, "P4", "OPENING")});

// One test's whole world. TestEnv is declared first, so it is built before the window and the
// screen the window holds, and torn down after them.
struct Fixture {
    TestEnv env;
    NavigatorWindow window{QSize(1280, 720)};
    AllPostingsScreen *screen = nullptr;
    FakeFileSelection files;
    platform::ServiceRegistry registry;

    Fixture()
    {
        // Freezing the clock at 15 March 2025, 09:00 fixes the default period at 1 to 15 March.
        // opensOnTheMonthSoFar expects exactly start_date 20250301 and end_date 20250315.
        app_clock::setNowFunction([] { return QDateTime(QDate(2025, 3, 15), QTime(9, 0)); });
    }
    ~Fixture()
    {
        // Clears the frozen clock so nothing after this fixture sees 15 March.
        app_clock::setNowFunction({});
        // The service registry is cleared only when it holds registrations, and in this fixture
        // only useFileDialogs adds any.
        if (!registry.registrationOrder.empty())
            platform::setServices(nullptr);
    }
    void open()
    {
        // "7" is the user id. It comes back as userId=7 in the query and as the key under which
        // LastAccount remembers the account.
        screen = new AllPostingsScreen(QStringLiteral("7"), QStringLiteral("Firm A"));
        // Pushing the screen starts its first load, so tests wait on settled() before reading
        // rows.
        window.nav->push(screen);
    }
    AllPostingsState *state() const { return screen->state(); }
    // QTRY loops poll this until the state stops reporting a load in progress.
    bool settled() const { return !state()->isLoading(); }
    QLineEdit *search() const { return screen->filters()->searchEdit(); }
    // The accounts of the rows on show, in order, joined by commas.
    QString accounts() const
    {
        // Column 2 is read from the table as displayed, so the result reflects narrowing and
        // sorting, not the reply. After choosing the Trust group it gives "P1,P2".
        QStringList out;
        for (int i = 0; i < screen->rows()->table()->rowCount(); ++i)
            out << screen->rows()->table()->cellText(i, 2);
        return out.join(u',');
    }
    FakeFileSelection &useFileDialogs()
    {
        // Each object is registered through the interface named in its cast, so the details
        // dialog's Save PDF and Print reach the fake file picker and the env's print recorder.
        registry.add(&env.secureStore());
        registry.add(static_cast<platform::FileSelection *>(&files));
        registry.add(static_cast<platform::Printing *>(&env.printing()));
        registry.add(static_cast<platform::MotionPreference *>(&env.motion()));
        // Installs the registry, which the destructor removes again.
        platform::setServices(&registry);
        return files;
    }
};

} // namespace

// Each slot builds its own Fixture, so no screen, clock or service state carries over between
// scenarios.
class AllPostingsScreenTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheMonthSoFar();
    void refusedReplies_data();
    void refusedReplies();
    void onlyTheLatestLoadCounts();
    void narrowing();
    void newPeriodResetsTheChoices();
    void searchStartsAtTheRememberedAccount();
    void accountOpensTheEnquiry();
    void detailsAndDocuments();
    void narrowShowsCards();
};

void AllPostingsScreenTest::opensOnTheMonthSoFar()
{
    Fixture f;
    f.env.server().route(kPostings, postings(kRows));
    f.open();
    QTRY_VERIFY(f.settled());
    // Exactly one request shows the screen does not load again once it has settled.
    const auto sent = f.env.server().requestsTo(kPostings);
    QCOMPARE(sent.size(), 1);
    using Pairs = QList<QPair<QString, QString>>;
    // The query is compared in order: dates from the frozen clock, an empty search, category all
    // and page 1.
    QCOMPARE(sent[0].queryItems(), (Pairs{{QStringLiteral("userId"), QStringLiteral("7")},
                                          {QStringLiteral("start_date"), QStringLiteral("20250301")},
                                          {QStringLiteral("end_date"), QStringLiteral("20250315")},
                                          {QStringLiteral("search"), QString()},
                                          {QStringLiteral("category"), QStringLiteral("all")},
                                          {QStringLiteral("page"), QStringLiteral("1")}}));
    QCOMPARE(f.accounts(), QStringLiteral("P1,P2,P2,P3,P3,P4"));
    // Dates are shown as dd/MM/yyyy, and the counts read 6 of 6 because nothing is narrowed yet.
    QCOMPARE(f.screen->filters()->statusLine()->text(),
             QStringLiteral("Showing 6 of 6 postings  \u00b7  01/03/2025 - 15/03/2025"));
    QCOMPARE(f.screen->rows()->band()->text(), QStringLiteral("ALL POSTINGS  \u00b7  6 of 6 transactions"));
    QCOMPARE(f.screen->rows()->table()->cellText(0, 0), QStringLiteral("03/03/2025"));
    // Column 1 shows the type's name: the code TCR appears as "Trust Receipts".
    QCOMPARE(f.screen->rows()->table()->cellText(0, 1), QStringLiteral("Trust Receipts"));
    // Column 9 is the balance. Row 2 (posting 3, 1500) is shown with a no-break space between
    // thousands and a decimal comma.
    QCOMPARE(f.screen->rows()->table()->cellText(2, 9), QStringLiteral("1\u00a0500,00"));
}

// Each reply is served to the first load and must leave no rows. A has_more of true is refused
// too, since the rows would cover only part of the period.
void AllPostingsScreenTest::refusedReplies_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("shown");
    QTest::newRow("part of the range")
        << postings(kRows, true)
        << QStringLiteral(
               "The server returned only part of the date range. Upload the supplied all_postings.php replacement.");
    QTest::newRow("signed out") << Reply::json({{"error", "x"}}, 401) << QStringLiteral("Sign in to view postings.");
    QTest::newRow("the server's error") << Reply::json({{"success", false}, {"error", "Database down"}}, 500)
                                        << QStringLiteral("Database down");
}

void AllPostingsScreenTest::refusedReplies()
{
    QFETCH(Reply, reply);
    QFETCH(QString, shown);
    Fixture f;
    // The first request gets the refused reply and the second gets every row, so the Retry click
    // is what brings the rows in.
    f.env.server().routeSequence(kPostings, {reply, postings(kRows)});
    f.open();
    QTRY_VERIFY(f.settled());
    QCOMPARE(f.screen->panel()->stateText(), shown);
    // A refused reply keeps no rows. The search stays disabled while there is nothing to narrow,
    // but Retrieve stays available.
    QCOMPARE(f.state()->list().rows().size(), 0);
    QVERIFY(!f.search()->isEnabled());
    QVERIFY(f.screen->filters()->retrieveButton()->isEnabled());
    f.screen->panel()->failureButton()->click(); // Retry
    QTRY_COMPARE(f.accounts(), QStringLiteral("P1,P2,P2,P3,P3,P4"));
    QVERIFY(f.search()->isEnabled());
}

// A load that a newer one replaces must not overwrite the newer rows when its own reply arrives
// late.
void AllPostingsScreenTest::onlyTheLatestLoadCounts()
{
    Fixture f;
    Reply first = postings(ordered_json::array({posting(9, "OLD", "TCR", 1)}));
    // The server keeps this reply back until releaseHeld, so the first load is still waiting when
    // the second starts.
    first.held = true;
    f.env.server().routeSequence(kPostings, {first, postings(kRows)});
    f.open();
    // Waiting until the reply is actually held ensures the two loads overlap.
    QTRY_COMPARE(f.env.server().heldReplies(), 1);
    QVERIFY(!f.screen->filters()->retrieveButton()->isEnabled());
    f.state()->abandon(); // as a second Retrieve would, without waiting for the button
    // The second request gets kRows and settles while the first reply is still held.
    f.screen->_load();
    QTRY_VERIFY(f.settled());
    QCOMPARE(f.accounts(), QStringLiteral("P1,P2,P2,P3,P3,P4"));
    f.env.server().releaseHeld();
    // Waiting for both replies to be written means the stale reply holding account OLD has arrived
    // after the new rows, and it must have been dropped.
    QTRY_COMPARE(f.env.server().repliesWritten(kPostings), 2);
    QVERIFY(!f.accounts().contains(QStringLiteral("OLD")));
}

void AllPostingsScreenTest::narrowing()
{
    Fixture f;
    f.env.server().route(kPostings, postings(kRows));
    f.open();
    QTRY_VERIFY(f.settled());
    QComboBox *groups = f.screen->filters()->groupList();
    // The group list ends with the code XYZ and has 11 entries in all.
    QCOMPARE(groups->itemText(groups->count() - 1), QStringLiteral("XYZ")); // never OPENING
    QCOMPARE(groups->count(), 11);
    groups->activated(1); // Trust: TCR, and EFT rows carrying trust money
    QCOMPARE(f.accounts(), QStringLiteral("P1,P2"));
    groups->activated(3); // Transfer: OOP only
    QCOMPARE(f.accounts(), QStringLiteral("P3"));
    groups->activated(10); // the code XYZ
    QCOMPARE(f.accounts(), QStringLiteral("P3"));
    groups->activated(0);
    // Only posting 3 has the balance 1500, so the search leaves one P2 row and the status line
    // counts 1 of 6.
    f.search()->setText(QStringLiteral("1500.0"));
    QCOMPARE(f.accounts(), QStringLiteral("P2"));
    QCOMPARE(f.screen->filters()->statusLine()->text(),
             QStringLiteral("Showing 1 of 6 postings  \u00b7  01/03/2025 - 15/03/2025"));
    f.search()->setText(QStringLiteral("1\u00a0500,00")); // the amount as shown is not searched
    QCOMPARE(f.screen->panel()->stateText(), QStringLiteral("No matching transactions found."));
    // Clearing the search lets the sort below work on all six rows.
    f.search()->clear();

    // Sorting by balance descending; equal keys keep the reply's order.
    f.screen->filters()->sortList()->activated(10);
    // The direction button appears only once a sort field is chosen, so it must be visible before
    // it is clicked.
    QVERIFY(f.screen->filters()->directionButton()->isVisible());
    f.screen->filters()->directionButton()->click();
    QCOMPARE(f.screen->filters()->directionButton()->text(), QStringLiteral("Descending"));
    // Descending by balance puts P2 (1500) first. The other five rows, all with a balance of 0,
    // keep the reply's order: P1,P2,P3,P3,P4.
    QCOMPARE(f.accounts(), QStringLiteral("P2,P1,P2,P3,P3,P4"));
}

void AllPostingsScreenTest::newPeriodResetsTheChoices()
{
    Fixture f;
    f.env.server().route(kPostings, postings(kRows));
    f.open();
    QTRY_VERIFY(f.settled());
    // P3 is remembered only after the first load, so only a later change of period can put it into
    // the search.
    LastAccount::remember(QStringLiteral("7"), QStringLiteral("P3"));
    f.screen->filters()->groupList()->activated(1);
    f.search()->setText(QStringLiteral("posting"));

    // Retrieve keeps both.
    f.screen->filters()->retrieveButton()->click();
    // Waiting for the second reply to be written comes first. Otherwise settled() could still be
    // true from the earlier load.
    QTRY_COMPARE(f.env.server().repliesWritten(kPostings), 2);
    QTRY_VERIFY(f.settled());
    QCOMPARE(f.state()->list().settings().group, 1);
    QCOMPARE(f.search()->text(), QStringLiteral("posting"));

    // A new period: the group back to all, the search to the remembered account.
    f.screen->filters()->periodButton()->click();
    QTRY_VERIFY(ui::DateRangePickerDialog::current());
    // Only the start moves, to 1 February, and the end stays 15 March, as the period button's text
    // shows afterwards.
    ui::DateRangePickerDialog::current()->startCalendar()->setSelectedDate(QDate(2025, 2, 1));
    ui::DateRangePickerDialog::current()->button(QStringLiteral("Select"))->click();
    QTRY_COMPARE(f.env.server().repliesWritten(kPostings), 3);
    QTRY_VERIFY(f.settled());
    QCOMPARE(f.env.server().requestsTo(kPostings).last().query(QStringLiteral("start_date")),
             QStringLiteral("20250201"));
    QCOMPARE(f.state()->list().settings().group, 0);
    QCOMPARE(f.search()->text(), QStringLiteral("P3"));
    // Searching for the remembered P3 leaves postings 4 and 5.
    QCOMPARE(f.accounts(), QStringLiteral("P3,P3"));
    QCOMPARE(f.screen->filters()->periodButton()->text(), QStringLiteral("01/02/2025 - 15/03/2025"));
}

void AllPostingsScreenTest::searchStartsAtTheRememberedAccount()
{
    Fixture f;
    // The remembered account for user 7 is stored before the screen opens, so the first load can
    // use it.
    f.env.writePreferencesFile(R"({"last_client_account_7": "P2"})");
    f.env.server().route(kPostings, postings(kRows));
    f.open();
    QTRY_COMPARE(f.search()->text(), QStringLiteral("P2"));
    QTRY_VERIFY(f.settled());
    QCOMPARE(f.accounts(), QStringLiteral("P2,P2"));
    // Deleting the text by typing forgets the remembered account.
    f.search()->setFocus();
    f.search()->selectAll();
    // A key press is used rather than clear(), so the change arrives as user typing.
    QTest::keyClick(f.search(), Qt::Key_Backspace);
    QTRY_COMPARE(LastAccount::current(QStringLiteral("7")), QString());
    QCOMPARE(f.accounts(), QStringLiteral("P1,P2,P2,P3,P3,P4"));
}

void AllPostingsScreenTest::accountOpensTheEnquiry()
{
    Fixture f;
    ordered_json rows = kRows;
    // Posting 7 has an account of a single blank and ends up at row index 6.
    rows.push_back(posting(7, " ", "TCR", 5));
    f.env.server().route(kPostings, postings(rows));
    f.open();
    QTRY_VERIFY(f.settled());
    QTableView *view = f.screen->rows()->table()->view();
    // Rows keep the reply's order, so row 3 is posting 4 with account P3.
    QCOMPARE(view->model()->index(3, 2).data(Qt::ToolTipRole).toString(),
             QStringLiteral("Open account enquiry for P3"));

    // A row without an account opens its details from the account cell too.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(6, 2)).center());
    QTRY_VERIFY(ui::OverlayDialog::current(f.screen));
    QCOMPARE(ui::OverlayDialog::current(f.screen)->findChild<QLabel *>(QStringLiteral("detail_Description"))->text(),
             QStringLiteral("Posting 7"));
    // The depth is still 2 because the details dialog is an overlay and pushes no screen.
    QCOMPARE(f.window.nav->depth(), 2);
    ui::OverlayDialog::current(f.screen)->button(QStringLiteral("Close"))->click();
    QTRY_VERIFY(!ui::OverlayDialog::current(f.screen));

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(3, 2)).center());
    // Clicking a real account pushes the account enquiry, making the depth 3.
    QTRY_COMPARE(f.window.nav->depth(), 3);
    auto *enquiry = qobject_cast<AccountEnquiryScreen *>(f.window.nav->top());
    QVERIFY(enquiry);
    QCOMPARE(enquiry->accountNumber(), std::optional<QString>(QStringLiteral("P3")));
    // Opening the enquiry also remembers P3 as the last account for user 7.
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("P3"));
}

void AllPostingsScreenTest::detailsAndDocuments()
{
    Fixture f;
    QTemporaryDir dir;
    // Registers the fake file picker and print recorder before the screen opens.
    FakeFileSelection &files = f.useFileDialogs();
    // The account "AB/1 2" holds a slash and a blank, and the type is the lower-case "eft". The
    // details dialog shows the type unchanged.
    f.env.server().route(kPostings, postings(ordered_json::array({posting(12, "AB/1 2", "eft", 1234.5)})));
    f.open();
    QTRY_VERIFY(f.settled());
    QTableView *view = f.screen->rows()->table()->view();
    // A click on column 3 opens the details dialog for that row.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 3)).center());
    QTRY_VERIFY(ui::OverlayDialog::current(f.screen));
    ui::OverlayDialog *dialog = ui::OverlayDialog::current(f.screen);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("detail_Type"))->text(), QStringLiteral("eft"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("detail_TrustCredit"))->text(),
             QStringLiteral("1\u00a0234,50"));

    // The fake file picker returns this path as the user's choice.
    files.answer = dir.filePath(QStringLiteral("posting.pdf"));
    dialog->button(QStringLiteral("Save PDF"))->click();
    QTRY_COMPARE(ui::currentMessage(f.screen), QStringLiteral("PDF saved to ") + files.answer);
    // The slash and the blank in AB/1 2 become underscores, and the id 12 follows:
    // transaction_AB_1_2_12.pdf.
    QCOMPARE(files.questions.value(0).suggestedName, QStringLiteral("transaction_AB_1_2_12.pdf"));
    QVERIFY(QFile(files.answer).size() > 0);
    // The dialog stays open after saving, so Print can still be used.
    QCOMPARE(ui::OverlayDialog::current(f.screen), dialog);

    // Closing the save message lets the check after printing show that printing posts no message
    // of its own.
    ui::closeMessage(f.screen);
    dialog->button(QStringLiteral("Print"))->click();
    QTRY_COMPARE(f.env.printing().jobs.size(), 1);
    // The print job's name keeps the account exactly as the reply gives it, slash and blank
    // included.
    QCOMPARE(f.env.printing().jobs.value(0).name, QStringLiteral("Transaction_AB/1 2"));
    QCOMPARE(f.env.printing().jobs.value(0).orientation, platform::PageOrientation::portrait); // A4 portrait
    QCOMPARE(ui::currentMessage(f.screen), QString());

    // A folder that does not exist makes the save fail with a message, and no file is left behind.
    files.answer = dir.filePath(QStringLiteral("missing/folder/x.pdf"));
    dialog->button(QStringLiteral("Save PDF"))->click();
    QTRY_VERIFY(ui::currentMessage(f.screen).startsWith(QStringLiteral("Unable to save PDF: ")));
    QVERIFY(!QFile::exists(files.answer));
}

void AllPostingsScreenTest::narrowShowsCards()
{
    Fixture f;
    f.env.server().route(kPostings, postings(kRows));
    f.open();
    QTRY_VERIFY(f.settled());
    // A width of 699 switches the rows to cards and 700 switches back to the table, so the change
    // happens between these two widths.
    f.window.window.resize(699, 720);
    QTRY_VERIFY(f.screen->rows()->cards()->isVisible());
    QCOMPARE(f.screen->rows()->cards()->model()->rowCount(), 6);
    f.window.window.resize(700, 720);
    QTRY_VERIFY(f.screen->rows()->table()->isVisible());
    QVERIFY(!f.screen->rows()->cards()->isVisible());
}

QTEST_MAIN(AllPostingsScreenTest)
#include "tst_all_postings_screen.moc"

// The account enquiry as a user meets it: opening with or without an account, the account field's
// suggestions and Retrieve, loads that answer late, the transaction view's pages and filters, the
// details dialog and the documents.

#include "fake_file_selection.h"
#include "navigator_window.h"
#include "test_env.h"

#include "core/clients/account_search.h"
#include "core/platform/platform.h"
#include "core/prefs/last_account.h"
#include "core/ui/account_field.h"
#include "core/ui/app_bar.h"
#include "core/ui/captioned_date_button.h"
#include "core/ui/card_list.h"
#include "core/ui/elided_label.h"
#include "core/ui/form_inputs.h"
#include "core/ui/message_bar.h"
#include "core/ui/overlay_dialog.h"
#include "core/ui/page_bar.h"
#include "core/ui/record_table.h"
#include "core/ui/state_panel.h"
#include "core/util/clock.h"
#include "enquiries/account_enquiry_parts.h"
#include "enquiries/account_enquiry_screen.h"
#include "enquiries/account_enquiry_state.h"
#include "enquiries/enquiries_pages.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using Reply = FixtureServer::Reply;

namespace {

// Paths the fixture server routes and records; requestsTo, repliesWritten and route all look
// requests up by these.
const QString kAccount = QStringLiteral("/api/account_transactions.php");
const QString kClients = QStringLiteral("/api/clients.php");

// One transaction row in the server's shape. The date is yyyyMMdd, every row's balance is 10,
// trustCredit is the only amount that can be non-zero, and the account defaults to P1.
ordered_json row(int id, const char *type, double trustCredit = 0, const char *account = "P1")
{
    return {{"id", id},
            {"account", account},
            {"date", "20250301"},
            {"time", "09:00"},
            {"description", "Row " + std::to_string(id)},
            {"reference", "R"},
            {"business_debit", 0},
            {"business_credit", 0},
            {"trust_debit", 0},
            {"trust_credit", trustCredit},
            {"balance", 10},
            {"type", type},
            {"flags", ""},
            {"kids", ""}};
}

// A successful answer whose data has rows credit rows with ids 1 to rows, then the extra rows in
// order. Its account header carries the two parties the screen joins with " / ".
Reply report(int rows, ordered_json extra = ordered_json::array())
{
    ordered_json data = ordered_json::array();
    for (int i = 1; i <= rows; ++i)
        data.push_back(row(i, "TCR", 1));
    for (const auto &r : extra)
        data.push_back(r);
    return Reply::json(
        {{"success", true},
         {"account", {{"party1", "Nkosi"}, {"party2", "Dube"}, {"active", "Y"}, {"opened_date", "20200101"}}},
         {"data", data}});
}

// One suggestion for each account given. total is the server's overall count and may exceed the
// listed ones, which is how the Retrieve cases tell "one listed of two" from "the only one".
Reply clients(QList<const char *> accounts, int total)
{
    ordered_json data = ordered_json::array();
    for (const char *a : accounts)
        data.push_back({{"id", 1}, {"acno", a}, {"par1", "Party"}, {"par2", ""}});
    return Reply::json({{"success", true}, {"pagination", {{"total", total}, {"total_pages", 1}}}, {"data", data}});
}

// Everything one test needs, torn down at the end of that test. The window is 1280 by 720, wide
// enough for the table view, which narrowShowsCards depends on.
struct Fixture {
    TestEnv env;
    NavigatorWindow window{QSize(1280, 720)};
    AccountEnquiryScreen *screen = nullptr;

    FakeFileSelection files;
    platform::ServiceRegistry registry;

    Fixture()
    {
        // The clock is fixed at 5 March 2025, 09:00, so the default period is the same every run:
        // eight years back, from 20170305 to 20250305.
        app_clock::setNowFunction([] { return QDateTime(QDate(2025, 3, 5), QTime(9, 0)); });
    }
    ~Fixture()
    {
        // Puts the real clock back. The global services are unset only when useFileDialogs
        // installed the registry, so tests that never call it leave them untouched.
        app_clock::setNowFunction({});
        if (!registry.registrationOrder.empty())
            platform::setServices(nullptr);
    }
    // The environment's services with a save dialog that answers files.answer.
    FakeFileSelection &useFileDialogs()
    {
        // Installs a registry holding the environment's secure store, printing and motion
        // preference, plus the fake file selection, so save dialogs are answered with
        // files.answer. The casts pick the interface each object is filed under. Each test that
        // saves or prints calls this before opening the screen.
        registry.add(&env.secureStore());
        registry.add(static_cast<platform::FileSelection *>(&files));
        registry.add(static_cast<platform::Printing *>(&env.printing()));
        registry.add(static_cast<platform::MotionPreference *>(&env.motion()));
        platform::setServices(&registry);
        return files;
    }

    void open(std::optional<QString> account = std::nullopt)
    {
        // "7" is the firm id. It is the same id as the preference key last_client_account_7 and
        // the LastAccount calls that take "7".
        screen = new AccountEnquiryScreen(QStringLiteral("7"), QStringLiteral("Firm A"), account);
        window.nav->push(screen);
    }
    AccountEnquiryState *state() const { return screen->state(); }
    QLineEdit *field() const { return screen->filters()->accountField()->edit(); }
    // Selects all and then types, so the text is replaced through keystrokes and the field reacts
    // as it does to a user, which setText would not show.
    void type(const QString &text)
    {
        field()->setFocus();
        field()->selectAll();
        QTest::keyClicks(field(), text);
    }
    QString message() const { return ui::currentMessage(screen); }
    // True only after a load has finished with a report; both a running load and a failed one read
    // false.
    bool loaded() const { return state()->report().has_value() && !state()->isLoading(); }
};

} // namespace

class AccountEnquiryScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test. The suggestion search waits only 1 ms, so typing searches almost at
    // once; retrieve() raises the pause.
    void init() { AccountSearch::pauseMs = 1; }
    void opening_data();
    void opening();
    void typingBeforeTheRememberedAccountKeepsTheText();
    void datesAreWrittenDayMonthYear_data();
    void datesAreWrittenDayMonthYear();
    void retrieve_data();
    void retrieve();
    void suggestionsShowPartiesOrName();
    void failedLoad();
    void lateAnswersAreDropped();
    void rememberedOnlyWhenUnchangedDuringTheLoad();
    void pagesAndFilters();
    void transactionSearchKeepsItsFocus();
    void detailsDialog();
    void accountDocument();
    void keysWorkAfterAnActionDropsTheFocus_data();
    void keysWorkAfterAnActionDropsTheFocus();
    void oneTransactionDocument();
    void narrowShowsCards();
};

void AccountEnquiryScreenTest::opening_data()
{
    // given is the account passed to the screen, remembered is the preference written before
    // opening, and loaded is the account expected in the request. A blank given falls back to the
    // remembered account just as a missing one does.
    QTest::addColumn<std::optional<QString>>("given");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("loaded"); // empty: nothing loads

    QTest::newRow("given, trimmed") << std::optional<QString>(QStringLiteral(" P0042 ")) << QStringLiteral("P9")
                                    << QStringLiteral("P0042");
    QTest::newRow("none: the remembered") << std::optional<QString>() << QStringLiteral("P9") << QStringLiteral("P9");
    QTest::newRow("blank: the remembered")
        << std::optional<QString>(QStringLiteral("  ")) << QStringLiteral("P9") << QStringLiteral("P9");
    QTest::newRow("nothing remembered") << std::optional<QString>() << QString() << QString();
}

void AccountEnquiryScreenTest::opening()
{
    QFETCH(std::optional<QString>, given);
    QFETCH(QString, remembered);
    QFETCH(QString, loaded);
    Fixture f;
    if (!remembered.isEmpty())
        f.env.writePreferencesFile(QStringLiteral(R"({"last_client_account_7": "%1"})").arg(remembered).toUtf8());
    f.env.server().route(kAccount, report(3));
    // Read before opening, so the last check can tell whether this load changed the remembered
    // account.
    const qint64 changes = LastAccount::changes().value();
    f.open(given);
    // The screen reports the account exactly as given, spaces included; only the loaded account is
    // trimmed.
    QCOMPARE(f.screen->accountNumber(), given);
    if (loaded.isEmpty()) {
        QTRY_COMPARE(f.field()->text(), QString());
        QVERIFY(f.env.server().requestsTo(kAccount).isEmpty());
        QVERIFY(!f.screen->view()->isVisible());
        return;
    }
    QTRY_VERIFY(f.loaded());
    const auto sent = f.env.server().requestsTo(kAccount);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].query(QStringLiteral("acno")), loaded);
    // The period the request carries is the default one: eight years up to the fixed today, in
    // yyyyMMdd form.
    QCOMPARE(sent[0].query(QStringLiteral("start_date")), QStringLiteral("20170305"));
    QCOMPARE(sent[0].query(QStringLiteral("end_date")), QStringLiteral("20250305"));
    QCOMPARE(f.screen->header()->accountLabel()->text(), QStringLiteral("ACCOUNT: ") + loaded);
    QCOMPARE(f.screen->header()->partiesLabel()->text(), QStringLiteral("PARTIES: Nkosi / Dube"));
    QCOMPARE(f.screen->header()->countLabel()->text(), QStringLiteral("3 / 3"));
    QCOMPARE(f.screen->view()->table()->rowCount(), 3);
    // The pinned summary row: column 2 names the set shown, and column 3 gives the period as
    // dd/MM/yyyy.
    QCOMPARE(f.screen->view()->table()->pinnedRows().value(0)->cellText(2), QStringLiteral("ALL TRANSACTIONS"));
    QCOMPARE(f.screen->view()->table()->pinnedRows().value(0)->cellText(3), QStringLiteral("05/03/2017 - 05/03/2025"));
    // The load remembers its account; opening alone never does.
    QCOMPARE(LastAccount::current(QStringLiteral("7")), loaded);
    // The change counter grows only when the loaded account differs from the one remembered.
    // Loading the remembered P9 again counts no change, while loading P0042 over P9 does.
    QCOMPARE(LastAccount::changes().value() > changes, loaded != remembered);
}

void AccountEnquiryScreenTest::typingBeforeTheRememberedAccountKeepsTheText()
{
    Fixture f;
    f.env.writePreferencesFile(R"({"last_client_account_7": "P9"})");
    // Typing "AB" may start a suggestion search, so the clients path gets an empty answer.
    f.env.server().route(kClients, clients({}, 0));
    f.open();
    // Text set before the remembered account is read wins: once the preference has been read, the
    // field keeps "AB" and no load is sent.
    f.field()->setText(QStringLiteral("AB")); // before the remembered account arrives
    QTRY_COMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("P9"));
    QCOMPARE(f.field()->text(), QStringLiteral("AB"));
    QVERIFY(f.env.server().requestsTo(kAccount).isEmpty());
}

// The period's two date buttons write their dates as the summary row and the rows do: dd/MM/yyyy.
void AccountEnquiryScreenTest::datesAreWrittenDayMonthYear_data()
{
    // today is the fixed date, and start and end are the two buttons' expected texts. In the third
    // row, eight years before 29 February 2108 falls in 2100, which is not a leap year, so the
    // start becomes 28/02/2100.
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("a day and a month of one digit") << QDate(2025, 3, 5) << "05/03/2017"
                                                    << "05/03/2025";
    QTest::newRow("two digits each") << QDate(2026, 12, 16) << "16/12/2018"
                                     << "16/12/2026";
    QTest::newRow("29 February eight years after a common year") << QDate(2108, 2, 29) << "28/02/2100"
                                                                 << "29/02/2108";
}

void AccountEnquiryScreenTest::datesAreWrittenDayMonthYear()
{
    QFETCH(QDate, today);
    QFETCH(QString, start);
    QFETCH(QString, end);
    Fixture f;
    // Overrides the Fixture's fixed date for this row only.
    app_clock::setNowFunction([today] { return QDateTime(today, QTime(9, 0)); });
    ordered_json dated = row(1, "TCR", 1);
    // The one row is dated today, so the table's first date cell must read the same as the end
    // button.
    dated["date"] = today.toString(QStringLiteral("yyyyMMdd")).toStdString();
    f.env.server().route(kAccount, report(0, ordered_json::array({dated})));
    f.open(QStringLiteral("P1"));
    QTRY_VERIFY(f.loaded());
    ui::CaptionedDateButton *starting = f.screen->filters()->startButton();
    ui::CaptionedDateButton *ending = f.screen->filters()->endButton();
    QCOMPARE(starting->dateText(), start);
    QCOMPARE(ending->dateText(), end);
    // The visible label inside each button shows the same text as dateText().
    QCOMPARE(starting->findChild<QLabel *>(QStringLiteral("dateText"))->text(), start);
    QCOMPARE(ending->findChild<QLabel *>(QStringLiteral("dateText"))->text(), end);
    // The same form as the summary row's period and the row's date beside them.
    QCOMPARE(f.screen->view()->table()->pinnedRows().value(0)->cellText(3), start + QStringLiteral(" - ") + end);
    QCOMPARE(f.screen->view()->table()->model()->index(0, 0).data().toString(), end);
}

void AccountEnquiryScreenTest::retrieve_data()
{
    // typed is what goes into the account field, suggestions is the clients answer, start is the
    // period's start, loaded is the account expected in the request (empty means no load) and
    // shown is the message bar's text.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Reply>("suggestions");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("loaded"); // the account loaded; empty: none
    QTest::addColumn<QString>("shown");  // the message bar

    const QDate start(2017, 3, 5);
    // The lower-case text matches P0042 among the suggestions; that account is loaded and written
    // into the field.
    QTest::newRow("lower case takes the suggestion")
        << QStringLiteral("p0042") << clients({"P0041", "P0042"}, 25) << start << QStringLiteral("P0042") << QString();
    // Only one of the two matches is listed, so nothing is chosen for the user. With a total of 1,
    // the single suggestion is loaded instead of the text typed.
    QTest::newRow("one listed of two") << QStringLiteral("P004") << clients({"P0041"}, 2) << start << QString()
                                       << QStringLiteral("Select an account from the suggestions.");
    QTest::newRow("the only one") << QStringLiteral("P004") << clients({"P0041"}, 1) << start << QStringLiteral("P0041")
                                  << QString();
    QTest::newRow("none found loads the text")
        << QStringLiteral("ZZ9") << clients({}, 0) << start << QStringLiteral("ZZ9") << QString();
    // With the clock's today of 5 March 2025 as the end, a start of 6 March is refused before any
    // request is sent.
    QTest::newRow("start after end") << QStringLiteral("ZZ9") << clients({}, 0) << QDate(2025, 3, 6) << QString()
                                     << QStringLiteral("The starting date must be on or before the ending date.");
    QTest::newRow("blank") << QStringLiteral("  ") << clients({}, 0) << start << QString()
                           << QStringLiteral("Please enter an account number.");
}

void AccountEnquiryScreenTest::retrieve()
{
    QFETCH(QString, typed);
    QFETCH(Reply, suggestions);
    QFETCH(QDate, start);
    QFETCH(QString, loaded);
    QFETCH(QString, shown);
    Fixture f;
    AccountSearch::pauseMs = 60000; // Retrieve searches at once instead of waiting
    f.env.server().route(kClients, suggestions);
    f.env.server().route(kAccount, report(2));
    f.open();
    QVERIFY(f.window.activate());
    // Set on the state directly, before typing, so the Retrieve click sees the new start.
    f.state()->setStartDate(start);
    f.type(typed);
    f.screen->filters()->retrieveButton()->click();
    if (loaded.isEmpty()) {
        QTRY_COMPARE(f.message(), shown);
        QVERIFY(f.env.server().requestsTo(kAccount).isEmpty());
        return;
    }
    QTRY_VERIFY(f.loaded());
    QCOMPARE(f.env.server().requestsTo(kAccount).value(0).query(QStringLiteral("acno")), loaded);
    QCOMPARE(f.field()->text(), loaded);
    if (!typed.trimmed().isEmpty())
        QCOMPARE(f.env.server().requestsTo(kClients).value(0).query(QStringLiteral("limit")), QStringLiteral("10"));
    QCOMPARE(f.env.server().requestsTo(kClients).value(0).query(QStringLiteral("sort")), QStringLiteral("acno"));
    QCOMPARE(f.env.server().requestsTo(kClients).value(0).query(QStringLiteral("direction")), QStringLiteral("asc"));
}

void AccountEnquiryScreenTest::suggestionsShowPartiesOrName()
{
    Fixture f;
    ordered_json data = ordered_json::array();
    // Each suggestion's accessible text is the account number, a newline, then the parties trimmed
    // and joined with " / ". A single non-blank party stands alone, and the name is used only when
    // both parties are blank: P2's blank parties give its name, while P3 shows its second party
    // instead of its name.
    data.push_back({{"id", 1}, {"acno", "P1"}, {"name", "Nkosi Trust"}, {"par1", " Nkosi "}, {"par2", " Dube "}});
    data.push_back({{"id", 2}, {"acno", "P2"}, {"name", "Estate Late M Dube"}, {"par1", " "}, {"par2", ""}});
    data.push_back({{"id", 3}, {"acno", "P3"}, {"name", "Mokoena"}, {"par1", ""}, {"par2", "Mokoena Inc"}});
    f.env.server().route(
        kClients, Reply::json({{"success", true}, {"pagination", {{"total", 3}, {"total_pages", 1}}}, {"data", data}}));
    f.open();
    QVERIFY(f.window.activate());
    f.type(QStringLiteral("P"));
    QListView *list = f.screen->filters()->accountField()->resultsView();
    QTRY_COMPARE(list->model()->rowCount(), 3);
    QStringList shown;
    for (int i = 0; i < 3; ++i)
        shown << list->model()->index(i, 0).data(Qt::AccessibleTextRole).toString();
    QCOMPARE(shown, (QStringList{QStringLiteral("P1\nNkosi / Dube"), QStringLiteral("P2\nEstate Late M Dube"),
                                 QStringLiteral("P3\nMokoena Inc")}));
}

void AccountEnquiryScreenTest::failedLoad()
{
    Fixture f;
    // The answers come in order: the first load succeeds and the refresh gets the failure.
    f.env.server().routeSequence(kAccount,
                                 {report(2), Reply::json({{"success", false}, {"error", "Unknown account"}})});
    f.open(QStringLiteral("P1"));
    QTRY_VERIFY(f.loaded());
    f.screen->appBar()->findChild<QToolButton *>(QStringLiteral("refreshButton"))->click();
    // The message bar gives a general text. The server's error, with the "Exception: " prefix,
    // goes to the state and to the panel's banner.
    QTRY_COMPARE(f.message(), QStringLiteral("Unable to load account transactions."));
    QCOMPARE(ui::currentMessageBar(f.screen)->tone(), ui::MessageTone::Failure);
    QCOMPARE(f.state()->loadError(), std::optional<QString>(QStringLiteral("Exception: Unknown account")));
    QCOMPARE(f.screen->panel()->bannerText()->fullText(), QStringLiteral("Exception: Unknown account"));
    QVERIFY(f.screen->panel()->banner()->isVisible());
    // A failed load drops the report the earlier load left and hides the view.
    QVERIFY(!f.state()->report());
    QVERIFY(!f.screen->view()->isVisible());
    QCOMPARE(f.field()->text(), QStringLiteral("P1")); // the field and period are kept
}

void AccountEnquiryScreenTest::lateAnswersAreDropped()
{
    Fixture f;
    // A held reply is answered only when releaseHeld() is called, so the load stays in flight
    // until then.
    Reply held = report(2);
    held.held = true;
    f.env.server().route(kAccount, held);
    // Typing "P2" below starts a suggestion search, which gets an empty answer.
    f.env.server().route(kClients, clients({}, 0));
    f.open(QStringLiteral("P1"));
    QTRY_VERIFY(f.state()->isLoading());
    QTRY_COMPARE(f.env.server().heldReplies(), 1);
    QVERIFY(!f.screen->filters()->retrieveButton()->isEnabled());
    f.type(QStringLiteral("P2")); // typing drops the load
    QVERIFY(!f.state()->isLoading());
    QCOMPARE(f.env.server().releaseHeld(), 1);
    // The late reply is written to the socket, yet the screen ignores it: no report, no load
    // running and Retrieve enabled again.
    QTRY_COMPARE(f.env.server().repliesWritten(kAccount), 1);
    QTRY_COMPARE(f.env.server().repliesWritten(kClients), 1);
    QVERIFY(!f.state()->report());
    QVERIFY(!f.state()->isLoading());
    QVERIFY(f.screen->filters()->retrieveButton()->isEnabled());
}

void AccountEnquiryScreenTest::rememberedOnlyWhenUnchangedDuringTheLoad()
{
    // The finished load writes its account only when the remembered account is still what it was
    // when the load began; otherwise the newer choice stays.
    Fixture f;
    Reply held = report(2);
    held.held = true;
    f.env.server().route(kAccount, held);
    f.open(QStringLiteral("P1"));
    QTRY_COMPARE(f.env.server().heldReplies(), 1);
    LastAccount::remember(QStringLiteral("7"), QStringLiteral("P5")); // another screen picked P5 meanwhile
    f.env.server().releaseHeld();
    QTRY_VERIFY(f.loaded());
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("P5"));
}

void AccountEnquiryScreenTest::pagesAndFilters()
{
    Fixture f;
    ordered_json extra = ordered_json::array();
    for (int i = 0; i < 30; ++i)
        extra.push_back(row(200 + i, "ZZZ"));
    // Pages hold 50 rows, so 120 rows make pages of 1–50, 51–100 and 101–120. The last page has
    // the 20 rows checked below.
    f.env.server().route(kAccount, report(90, extra)); // 120 rows: 90 TCR, 30 ZZZ
    f.open(QStringLiteral("P1"));
    QTRY_VERIFY(f.loaded());
    AccountTransactionView *view = f.screen->view();
    QCOMPARE(view->topBar()->text(), QStringLiteral("Page 1 of 3  \u2022  1\u201350 of 120 transactions"));
    // The bottom bar and then the top bar move the same page, so two clicks reach page 3.
    view->bottomBar()->nextButton()->click();
    view->topBar()->nextButton()->click();
    QCOMPARE(view->bottomBar()->text(), QStringLiteral("Page 3 of 3  \u2022  101\u2013120 of 120 transactions"));
    QCOMPARE(view->table()->rowCount(), 20);
    QVERIFY(!view->topBar()->nextButton()->isEnabled());

    // A type code leaving 30 rows clamps the page, it does not reset it.
    QComboBox *types = f.screen->header()->typeList();
    QCOMPARE(types->itemText(types->count() - 1), QStringLiteral("ZZZ"));
    // Emits activated as a user's choice does; setCurrentIndex would not emit it.
    types->activated(types->count() - 1);
    QCOMPARE(view->topBar()->text(), QStringLiteral("Page 1 of 1  \u2022  1\u201330 of 30 transactions"));
    QVERIFY(!view->topBar()->previousButton()->isEnabled());
    QCOMPARE(view->table()->pinnedRows().value(0)->cellText(2), QStringLiteral("FILTERED TRANSACTIONS"));
    // Column 8 of the summary row gives the rows shown over all rows loaded.
    QCOMPARE(view->table()->pinnedRows().value(0)->cellText(8), QStringLiteral("30 / 120"));

    // A search nothing matches: the box with "Clear filters", which clears the search and the group.
    f.screen->filters()->searchEdit()->setText(QStringLiteral("no such row"));
    QCOMPARE(view->topBar()->text(), QStringLiteral("Page 1 of 1  \u2022  0\u20130 of 0 transactions"));
    QCOMPARE(view->panel()->stateText(), QStringLiteral("No matching transactions found."));
    // "Clear filters" empties the search and puts the type list back on its first item, so all 120
    // rows and three pages return.
    view->panel()->emptyButton()->click();
    QCOMPARE(f.screen->filters()->searchEdit()->text(), QString());
    QCOMPARE(types->currentIndex(), 0);
    QCOMPARE(view->topBar()->text(), QStringLiteral("Page 1 of 3  \u2022  1\u201350 of 120 transactions"));

    // The sort's direction button shows only off the ledger order.
    QToolButton *direction = f.screen->header()->directionButton();
    QVERIFY(!direction->isVisible());
    // Item 1 is a sort other than the ledger order, so the direction button appears. It starts on
    // Ascending, and each click flips it; its tool tip names the current direction.
    f.screen->header()->sortList()->activated(1);
    QVERIFY(direction->isVisible());
    QCOMPARE(direction->toolTip(), QStringLiteral("Ascending"));
    direction->click();
    QCOMPARE(direction->toolTip(), QStringLiteral("Descending"));
}

void AccountEnquiryScreenTest::transactionSearchKeepsItsFocus()
{
    Fixture f;
    f.env.server().route(kAccount, report(3));
    f.open(QStringLiteral("P1"));
    QTRY_VERIFY(f.loaded());
    QVERIFY(f.window.activate());
    QLineEdit *search = f.screen->filters()->searchEdit();
    search->setFocus();
    QTRY_VERIFY(search->hasFocus());

    // Backspaced to empty, the field keeps the focus and the next keystrokes.
    QTest::keyClicks(search, QStringLiteral("ro"));
    QTest::keyClick(search, Qt::Key_Backspace);
    QTest::keyClick(search, Qt::Key_Backspace);
    QCOMPARE(search->text(), QString());
    QVERIFY(search->hasFocus());
    QTest::keyClicks(search, QStringLiteral("row 2"));
    QCOMPARE(search->text(), QStringLiteral("row 2"));
    QCOMPARE(f.screen->view()->table()->rowCount(), 1);

    // Its clear button empties it and hands the focus on.
    QToolButton *clear = nullptr;
    // The last visible tool button inside the line edit is taken as its clear button.
    for (QToolButton *button : search->findChildren<QToolButton *>())
        if (button->isVisible())
            clear = button;
    QVERIFY(clear);
    QTest::mouseClick(clear, Qt::LeftButton);
    QCOMPARE(search->text(), QString());
    QVERIFY(!search->hasFocus());
    QCOMPARE(f.screen->view()->table()->rowCount(), 3);
}

void AccountEnquiryScreenTest::detailsDialog()
{
    Fixture f;
    // Row 1 is a TJ row whose account has spaces around it; row 2 is a TJA2 row with no account.
    // activated(1) opens the dialog for row 2 first.
    f.env.server().route(kAccount, report(0, ordered_json::array({row(1, "TJ", 0, " P7 "), row(2, "TJA2", 0, "")})));
    f.open(QStringLiteral("P1"));
    QTRY_VERIFY(f.loaded());
    f.screen->view()->table()->activated(1);
    ui::OverlayDialog *dialog = ui::OverlayDialog::current(f.screen);
    QVERIFY(dialog);
    auto *account = dialog->findChild<QPushButton *>(QStringLiteral("detailsAccount"));
    // With no account, the account button reads "Not available", is disabled, and no note is
    // shown.
    QCOMPARE(account->text(), QStringLiteral("Not available"));
    QVERIFY(!account->isEnabled());
    QVERIFY(!dialog->findChild<QLabel *>(QStringLiteral("detailsNote")));
    dialog->button(QStringLiteral("Close"))->click();
    QTRY_VERIFY(!ui::OverlayDialog::current(f.screen));

    f.screen->view()->table()->activated(0);
    dialog = ui::OverlayDialog::current(f.screen);
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("detailsNote"))->text(),
             QStringLiteral("The destination/source account is not identified by the current transaction response."));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("detail_Type"))->text(), QStringLiteral("T JOURNAL"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("detail_Balance"))->text(), QStringLiteral("10.00"));
    // The account button pushes a new enquiry on top of this one for the trimmed account, which
    // then sends the second request.
    dialog->findChild<QPushButton *>(QStringLiteral("detailsAccount"))->click();
    QTRY_COMPARE(f.window.nav->depth(), 3);
    auto *opened = qobject_cast<AccountEnquiryScreen *>(f.window.nav->top());
    QVERIFY(opened);
    QCOMPARE(opened->accountNumber(), std::optional<QString>(QStringLiteral("P7")));
    QTRY_COMPARE(f.env.server().requestsTo(kAccount).size(), 2);
    QCOMPARE(f.env.server().requestsTo(kAccount).value(1).query(QStringLiteral("acno")), QStringLiteral("P7"));
}

void AccountEnquiryScreenTest::accountDocument()
{
    Fixture f;
    QTemporaryDir dir;
    FakeFileSelection &files = f.useFileDialogs();
    f.env.server().route(kAccount, report(3));
    // The account holds '/' and a space, and both become '_' in the file and job names below.
    f.open(QStringLiteral("AB/12 3"));
    QTRY_VERIFY(f.loaded());
    QPushButton *save = f.screen->filters()->savePdfButton();
    QVERIFY(save->isEnabled());

    // Cancelling the orientation builds nothing and gives the buttons back.
    save->click();
    QTRY_VERIFY(ui::FormDialog::current());
    QVERIFY(f.state()->isExporting());
    QVERIFY(!save->isEnabled());
    QVERIFY(!f.screen->filters()->accountField()->isEnabled());
    ui::FormDialog::current()->button(QStringLiteral("Cancel"))->click();
    QTRY_VERIFY(!f.state()->isExporting());
    QVERIFY(save->isEnabled());
    QVERIFY(files.questions.isEmpty());

    // Landscape, saved.
    files.answer = dir.filePath(QStringLiteral("chosen.pdf"));
    save->click();
    QTRY_VERIFY(ui::FormDialog::current());
    // Item 1 is landscape and item 0 is portrait, as the print loop below checks.
    ui::FormDialog::current()->findChild<QComboBox *>(QStringLiteral("orientation"))->setCurrentIndex(1);
    ui::FormDialog::current()->button(QStringLiteral("Continue"))->click();
    QTRY_COMPARE(f.message(), QStringLiteral("PDF saved to ") + files.answer);
    QVERIFY(!f.state()->isExporting());
    QVERIFY(files.questions.value(0).suggestedName.startsWith(
        QStringLiteral("account_enquiry_AB_12_3_20170305_20250305_")));
    QCOMPARE(files.questions.value(0).nameFilters, QStringList{QStringLiteral("PDF files (*.pdf)")});
    QVERIFY(QFile(files.answer).size() > 0);

    // Printed under the file name, the print dialog starting on the orientation chosen.
    for (const auto &[choice, orientation] :
         {std::pair(1, platform::PageOrientation::landscape), std::pair(0, platform::PageOrientation::portrait)}) {
        // Clears the previous message, so each QTRY_COMPARE waits for this round's message and not
        // the one left from before.
        ui::closeMessage(f.screen);
        f.screen->filters()->printButton()->click();
        QTRY_VERIFY(ui::FormDialog::current());
        ui::FormDialog::current()->findChild<QComboBox *>(QStringLiteral("orientation"))->setCurrentIndex(choice);
        ui::FormDialog::current()->button(QStringLiteral("Continue"))->click();
        QTRY_COMPARE(f.message(), QStringLiteral("Print job submitted."));
        QVERIFY(f.env.printing().jobs.last().name.startsWith(QStringLiteral("account_enquiry_AB_12_3_")));
        QCOMPARE(f.env.printing().jobs.last().orientation, orientation);
    }

    // A failed write.
    files.answer = dir.filePath(QStringLiteral("no/such/folder/x.pdf"));
    save->click();
    QTRY_VERIFY(ui::FormDialog::current());
    ui::FormDialog::current()->button(QStringLiteral("Continue"))->click();
    QTRY_VERIFY(f.message().startsWith(QStringLiteral("Unable to save PDF: ")));
    QVERIFY(!QFile::exists(files.answer));
    QVERIFY(!f.state()->isExporting());
}

void AccountEnquiryScreenTest::keysWorkAfterAnActionDropsTheFocus_data()
{
    // The key and modifiers are kept as ints and cast back when the key is sent. Escape and
    // Alt+Left are the page's back keys, so each case ends with the enquiry popped.
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Save PDF, then Escape") << QStringLiteral("save") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Print, then Alt+Left") << QStringLiteral("print") << int(Qt::Key_Left) << int(Qt::AltModifier);
    QTest::newRow("orientation cancelled, then Escape")
        << QStringLiteral("cancel") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Retrieve, then Escape") << QStringLiteral("retrieve") << int(Qt::Key_Escape) << int(Qt::NoModifier);
}

// Saving, printing or retrieving from the keyboard drops the focus (no field keeps the cursor);
// the page's back keys still work at once, without a Tab or a click first.
void AccountEnquiryScreenTest::keysWorkAfterAnActionDropsTheFocus()
{
    QFETCH(QString, action);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Fixture f;
    QTemporaryDir dir;
    FakeFileSelection &files = f.useFileDialogs();
    files.answer = dir.filePath(QStringLiteral("chosen.pdf"));
    f.env.server().route(kAccount, report(3));
    QVERIFY(f.window.activate());
    f.open(QStringLiteral("P1"));
    QTRY_VERIFY(f.loaded());
    // The "cancel" and "save" cases both start from Save PDF; only the dialog button clicked
    // differs.
    QPushButton *button = action == QLatin1String("retrieve") ? f.screen->filters()->retrieveButton()
                          : action == QLatin1String("print")  ? f.screen->filters()->printButton()
                                                              : f.screen->filters()->savePdfButton();
    // Gives the button the focus as a Tab would, so Return below presses it as a keyboard user
    // does.
    button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(button->hasFocus());
    QTest::keyClick(button, Qt::Key_Return);
    if (action == QLatin1String("retrieve")) {
        // Retrieving again sends a second request for the same account.
        QTRY_COMPARE(f.env.server().requestsTo(kAccount).size(), 2);
        QTRY_VERIFY(f.loaded());
    } else {
        QTRY_VERIFY(ui::FormDialog::current());
        ui::FormDialog::current()
            ->button(action == QLatin1String("cancel") ? QStringLiteral("Cancel") : QStringLiteral("Continue"))
            ->click();
        QTRY_VERIFY(!f.state()->isExporting());
    }
    // The window is active again once the dialog has gone (the window system gives it back):
    // no control has the focus, the back arrow least of all (Space would leave).
    QVERIFY(f.window.activate());
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(!focus || focus == f.screen, qPrintable(focus ? focus->objectName() : QString()));
    // The key goes to the window itself rather than to a widget, since no control holds the focus.
    QTest::keyClick(f.window.window.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Depth 1 means the back key popped the enquiry screen.
    QTRY_COMPARE(f.window.nav->depth(), 1);
}

void AccountEnquiryScreenTest::oneTransactionDocument()
{
    Fixture f;
    QTemporaryDir dir;
    FakeFileSelection &files = f.useFileDialogs();
    // Row 7 of account "AB/1" gives the file name transaction_AB_1_7.pdf, with '/' made '_'.
    f.env.server().route(kAccount, report(0, ordered_json::array({row(7, "TCR", 5, "AB/1")})));
    f.open(QStringLiteral("AB/1"));
    QTRY_VERIFY(f.loaded());
    f.screen->view()->table()->activated(0);
    ui::OverlayDialog *dialog = ui::OverlayDialog::current(f.screen);
    files.answer = dir.filePath(QStringLiteral("one.pdf"));
    dialog->button(QStringLiteral("Save PDF"))->click();
    QTRY_COMPARE(f.message(), QStringLiteral("PDF saved to ") + files.answer);
    QCOMPARE(files.questions.value(0).suggestedName, QStringLiteral("transaction_AB_1_7.pdf"));
    // This filter text differs from the account document's "PDF files (*.pdf)".
    QCOMPARE(files.questions.value(0).nameFilters, QStringList{QStringLiteral("PDF (*.pdf)")});
    QCOMPARE(ui::OverlayDialog::current(f.screen), dialog); // the dialog stays open

    // Clears the "PDF saved" message, so the empty message checked at the end comes from printing.
    ui::closeMessage(f.screen);
    dialog->button(QStringLiteral("Print"))->click();
    QTRY_COMPARE(f.env.printing().jobs.size(), 1);
    QCOMPARE(f.env.printing().jobs.value(0).name, QStringLiteral("transaction_AB_1_7.pdf"));
    // Printing one transaction takes no orientation question, and the job goes out portrait.
    QCOMPARE(f.env.printing().jobs.value(0).orientation, platform::PageOrientation::portrait); // A4 portrait
    QCOMPARE(f.message(), QString()); // a printed transaction shows nothing
}

void AccountEnquiryScreenTest::narrowShowsCards()
{
    Fixture f;
    f.env.server().route(kAccount, report(3));
    f.open(QStringLiteral("P1"));
    QTRY_VERIFY(f.loaded());
    QVERIFY(f.screen->view()->table()->isVisible());
    // The view shows cards below a window width of 700 and the table from 700 up; the count
    // label's wording changes with the cards.
    f.window.window.resize(699, 720);
    QTRY_VERIFY(f.screen->view()->cards()->isVisible());
    QVERIFY(!f.screen->view()->table()->isVisible());
    QCOMPARE(f.screen->view()->cards()->model()->rowCount(), 3);
    QCOMPARE(f.screen->header()->countLabel()->text(), QStringLiteral("Showing 3 of 3 transactions"));
    f.window.window.resize(700, 720);
    QTRY_VERIFY(f.screen->view()->table()->isVisible());
}

// A full application, because this test shows windows and takes keyboard focus.
QTEST_MAIN(AccountEnquiryScreenTest)
#include "tst_account_enquiry_screen.moc"

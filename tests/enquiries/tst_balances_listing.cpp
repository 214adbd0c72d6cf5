// The balances listing without its widgets: pages of 75, running balances over the whole report
// in cents, Z groups, the two screens' settings, and the state a user drives (the range, the
// last account, loading, the type buttons, the Edate and paging).

#include "await.h"
#include "balances_pages.h"
#include "test_env.h"

#include "core/prefs/last_account.h"
#include "core/prefs/preferences.h"
#include "core/util/failures.h"
#include "core/util/launch.h"
#include "enquiries/services/balances_listing_state.h"

#include <QSignalSpy>
#include <QTest>

using Reply = FixtureServer::Reply;

namespace {

// One endpoint per account type: business, trust and all.
const QString kBusiness = QStringLiteral("/api/balances_business.php");
const QString kTrust = QStringLiteral("/api/balances_trust.php");
const QString kAll = QStringLiteral("/api/balances_all.php");

// A reply of `count` accounts P0001 ... with the figures given per account.
ordered_json reply(int count, const ordered_json &figures = {{"business_balance", 1}, {"trust_balance", 2}})
{
    ordered_json accounts = ordered_json::array();
    for (int i = 1; i <= count; ++i) {
        ordered_json account = figures;
        account["acno"] = QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')).toStdString();
        accounts.push_back(account);
    }
    return {{"success", true},
            {"edate", "20260302"},
            {"account_count", count},
            {"grand_totals", {{"business", 10}, {"trust", 20}, {"balance", 30}}},
            {"accounts", accounts}};
}

// Accounts that carry only a number, for tests that need nothing else.
BalancesAccountsReport reportOf(std::initializer_list<const char *> acnos)
{
    BalancesAccountsReport report;
    for (const char *acno : acnos)
        report.accounts.append(BalanceAccount{.acno = QString::fromLatin1(acno)});
    return report;
}

} // namespace

class BalancesListingTest : public QObject {
    Q_OBJECT
private slots:
    void pages_data();
    void pages();
    void zGroups();
    void runningBalancesAndSettings_data();
    void runningBalancesAndSettings();
    void lastAccountFillsAnUntouchedRange();
    void rangeChecksAndTheLastAccount();
    void loadsAndFailures();
    void everyAccountOfTheRange_data();
    void everyAccountOfTheRange();
    void typeButtons_data();
    void typeButtons();
    void edateAndPaging();
};

void BalancesListingTest::pages_data()
{
    // Pages hold 75 accounts. `begin` and `end` form a half-open range of indexes into the report.
    QTest::addColumn<int>("accounts");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("pages");
    QTest::addColumn<qsizetype>("begin");
    QTest::addColumn<qsizetype>("end");
    // An empty report still counts one page.
    QTest::newRow("none: page 1 of 1") << 0 << 1 << 1 << qsizetype(0) << qsizetype(0);
    QTest::newRow("75 on one page") << 75 << 1 << 1 << qsizetype(0) << qsizetype(75);
    QTest::newRow("76: the 76th alone on page 2") << 76 << 2 << 2 << qsizetype(75) << qsizetype(76);
    QTest::newRow("151: page 2") << 151 << 2 << 3 << qsizetype(75) << qsizetype(150);
    QTest::newRow("151: the 151st alone on page 3") << 151 << 3 << 3 << qsizetype(150) << qsizetype(151);
    // A page past the last one gives an empty range at the end of the report.
    QTest::newRow("beyond the last page: none") << 151 << 4 << 3 << qsizetype(151) << qsizetype(151);
}

void BalancesListingTest::pages()
{
    QFETCH(int, accounts);
    QFETCH(int, page);
    QFETCH(int, pages);
    QFETCH(qsizetype, begin);
    QFETCH(qsizetype, end);
    QCOMPARE(balances_listing::totalPages(accounts), pages);
    QCOMPARE(balances_listing::pageRange(page, accounts), std::make_pair(begin, end));
    // accountNumber is 1-based: page 2, row 0 gives 76.
    if (end > begin)
        QCOMPARE(balances_listing::accountNumber(page, 0), begin + 1);
}

void BalancesListingTest::zGroups()
{
    const BalancesAccountsReport report = reportOf({"P1", "Z1", "Z2", "P2", "Z3"});
    QList<qsizetype> firsts;
    // The indexes -1 and size() are included to show that indexes outside the list are never a
    // first Z account.
    for (qsizetype i = -1; i <= report.accounts.size(); ++i)
        if (balances_listing::isFirstZAccount(report.accounts, i))
            firsts << i;
    // Z2 follows Z1 and so opens no new group; Z3 follows P2 and opens one at index 4.
    QCOMPARE(firsts, (QList<qsizetype>{1, 4}));

    // Trimmed and upper-cased; the first account of the report opens a group too.
    const BalancesAccountsReport lower = reportOf({" z9", "z10", "A1"});
    QVERIFY(balances_listing::isFirstZAccount(lower.accounts, 0));
    QVERIFY(!balances_listing::isFirstZAccount(lower.accounts, 1));
    // Only the first character counts: AZ1 is not a Z account.
    QVERIFY(!balances_listing::isZAccount(QStringLiteral("AZ1")));
}

void BalancesListingTest::runningBalancesAndSettings_data()
{
    QTest::addColumn<bool>("trialBalance");
    QTest::addColumn<QString>("type");
    // The enquiry uses the chosen type's column for its rows and grand total. The trial balance
    // always uses the balance column (70 cents) and the balance grand total of 30.
    QTest::addColumn<qint64>("rowCents");   // each account's row amount
    QTest::addColumn<qint64>("grandCents"); // the grand total shown
    // Every account: business 0.10, trust 0.20, balance 0.70 (tenths that doubles do not hold).
    QTest::newRow("enquiry, business") << false << "business" << qint64(10) << qint64(1000);
    QTest::newRow("enquiry, trust") << false << "trust" << qint64(20) << qint64(2000);
    QTest::newRow("trial balance, trust: balance") << true << "trust" << qint64(70) << qint64(3000);
    QTest::newRow("trial balance, all") << true << "all" << qint64(70) << qint64(3000);
}

void BalancesListingTest::runningBalancesAndSettings()
{
    QFETCH(bool, trialBalance);
    QFETCH(QString, type);
    QFETCH(qint64, rowCents);
    QFETCH(qint64, grandCents);
    const BalancesListingSettings &settings =
        trialBalance ? BalancesListingSettings::trialBalance() : BalancesListingSettings::balancesEnquiry();
    // 0.1, 0.2 and 0.7 have no exact binary form, so summing 151 doubles could drift. Cents keep
    // 151 × 70 = 10570 exact.
    const ordered_json figures{{"business_balance", 0.1}, {"trust_balance", 0.2}, {"balance", 0.7}};
    auto loaded = balances_listing::loaded(BalancesAccountsReport::fromJson(reply(151, figures)), type,
                                           QDate(2024, 3, 5), settings);

    QCOMPARE(loaded->running.size(), 151);
    // The first running balance equals one row amount.
    QCOMPARE(loaded->runningAt(0).cents(), rowCents);
    // Page 2's first running balance carries on from page 1's last.
    QCOMPARE(loaded->runningAt(75).cents(), loaded->runningAt(74).cents() + rowCents);
    QCOMPARE(loaded->runningAt(150).cents(), 151 * rowCents);
    // Indexes outside the report give 0 rather than failing.
    QCOMPARE(loaded->runningAt(151).cents(), qint64(0));
    QCOMPARE(loaded->runningAt(-1).cents(), qint64(0));
    QCOMPARE(balances::cents(loaded->grandTotal).cents(), grandCents);
    QCOMPARE(loaded->accountType, type);
    QCOMPARE(loaded->edate, QDate(2024, 3, 5));

    // A figure that reads as not finite never reaches the rows as 0: the report is refused.
    ordered_json odd = reply(3, figures);
    odd["accounts"][1]["balance"] = "nan";
    odd["accounts"][1]["business_balance"] = "inf";
    odd["accounts"][1]["trust_balance"] = "-inf";
    QString refusal;
    try {
        balances_listing::loaded(BalancesAccountsReport::fromJson(odd), type, QDate(2024, 3, 5), settings);
    } catch (const failures::FormatError &e) {
        refusal = e.displayText();
    }
    // The message numbers the account from 1 and names its account number; displayText adds the
    // "FormatException: " prefix.
    QCOMPARE(refusal, QStringLiteral("FormatException: The balances reply's account 2 (P0002) has an amount that "
                                     "cannot be read."));

    // What the two screens set differently.
    QCOMPARE(settings.typeButtons.size(), trialBalance ? 3 : 2);
    QCOMPARE(settings.dropReportOnChoose, !trialBalance);
    // The trial balance starts on business even when given "trust". The enquiry accepts "trust",
    // but only in that exact case.
    QCOMPARE(settings.initialType(QStringLiteral("trust")),
             trialBalance ? QStringLiteral("business") : QStringLiteral("trust"));
    QCOMPARE(settings.initialType(QStringLiteral("Trust")), QStringLiteral("business"));
}

void BalancesListingTest::lastAccountFillsAnUntouchedRange()
{
    TestEnv env;
    // Stores P00012 as user 7's last account before any state exists.
    env.prefs()->setString(LastAccount::keyFor(QStringLiteral("7")), QStringLiteral("P00012"));
    {
        // Before start, the range defaults to A00000 to YZ9999 and the Edate to 2026-03-02. With
        // no initial type, the trial balance starts on business.
        BalancesListingState state(QStringLiteral("7"), BalancesListingSettings::trialBalance(), QString());
        QCOMPARE(state.fromText(), QStringLiteral("A00000"));
        QCOMPARE(state.toText(), QStringLiteral("YZ9999"));
        QCOMPARE(state.edate(), QDate(2026, 3, 2));
        QCOMPARE(state.accountType(), QStringLiteral("business"));
        // start fills both ends of the untouched range with the last account; the fill arrives
        // later, hence QTRY.
        state.start();
        QTRY_COMPARE(state.fromText(), QStringLiteral("P00012"));
        QCOMPARE(state.toText(), QStringLiteral("P00012"));
    }
    // After the reset, LastAccount::current is empty until the second start brings P00012 back
    // (checked below).
    LastAccount::resetForTests();
    {
        BalancesListingState state(QStringLiteral("7"), BalancesListingSettings::balancesEnquiry(),
                                   QStringLiteral("trust"));
        QCOMPARE(state.accountType(), QStringLiteral("trust"));
        // Because the user has already edited the range, the late last account must not overwrite
        // it.
        state.setToText(QStringLiteral("B1")); // typed before the last account arrives
        state.start();
        QTRY_COMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("P00012"));
        // Lets any queued fill run before the range is checked.
        QCoreApplication::processEvents();
        QCOMPARE(state.fromText(), QStringLiteral("A00000"));
        QCOMPARE(state.toText(), QStringLiteral("B1"));
    }
}

void BalancesListingTest::rangeChecksAndTheLastAccount()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // Every business request fails with 503.
    env.server().route(kBusiness, Reply::text("down", 503));
    BalancesListingState state(QStringLiteral("7"), BalancesListingSettings::trialBalance(), QString());
    const QString user = QStringLiteral("7");

    // Enter compares the trimmed texts exactly.
    state.setFromText(QStringLiteral(" p00012"));
    state.setToText(QStringLiteral("P00012"));
    state.enterPressed();
    QCOMPARE(LastAccount::current(user), QString());
    state.setFromText(QStringLiteral("P00012 "));
    state.enterPressed();
    QTRY_COMPARE(LastAccount::current(user), QStringLiteral("P00012"));

    // A field cleared to blanks forgets it at once, before any load.
    state.setFromText(QStringLiteral("   "));
    QTRY_COMPARE(LastAccount::current(user), QString());

    // Loading compares upper-cased and remembers before the checks and the request, which fails.
    state.setFromText(QStringLiteral("p00013"));
    state.setToText(QStringLiteral(" P00013 "));
    testing::await(state.loadBalances());
    QCOMPARE(LastAccount::current(user), QStringLiteral("P00013"));
    QCOMPARE(env.server().requests.size(), 1);
    QCOMPARE(state.error(), QStringLiteral("Exception: HTTP 503: down"));

    // The range checks send nothing and keep what is on show.
    const QList<std::tuple<QString, QString, QString>> refused{
        {QStringLiteral(" "), QStringLiteral("Z"), QStringLiteral("Please enter the From account.")},
        {QStringLiteral("A"), QString(), QStringLiteral("Please enter the To account.")}};
    for (const auto &[from, to, text] : refused) {
        state.setFromText(from);
        state.setToText(to);
        testing::await(state.loadBalances());
        QCOMPARE(state.error(), text);
        QVERIFY(!state.isLoading());
    }
    QCOMPARE(env.server().requests.size(), 1);
}

void BalancesListingTest::loadsAndFailures()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // The first business request returns 151 accounts after 300 ms; the next one fails with 500.
    Reply slow = Reply::json(reply(151));
    slow.delayMs = 300;
    env.server().routeSequence(kBusiness, {slow, Reply::text("gone", 500)});
    BalancesListingState state(QStringLiteral("7"), BalancesListingSettings::trialBalance(), QString());
    // Counts the scrollToLeft emissions, expected once per successful load.
    QSignalSpy left(&state, &BalancesListingState::scrollToLeft);

    // launch starts the load without waiting, so the state is already loading on the next line.
    tasks::launch(state.loadBalances());
    QVERIFY(state.isLoading());
    QVERIFY(!state.isIdle());
    tasks::launch(state.loadBalances()); // a second load while one runs does nothing
    QTRY_VERIFY(!state.isLoading());
    QCOMPARE(env.server().requests.size(), 1);
    // With no Edate set, the request carries the default 20260302.
    QCOMPARE(env.server().requests.first().query(QStringLiteral("edate")), QStringLiteral("20260302"));
    QVERIFY(state.loaded());
    QCOMPARE(state.loaded()->report.accounts.size(), 151);
    QCOMPARE(state.totalPages(), 3);
    QCOMPARE(left.size(), 1);
    QVERIFY(state.error().isEmpty());

    // A failed load keeps the report on show and shows the failure's text.
    state.goToPage(3);
    testing::await(state.loadBalances());
    QCOMPARE(state.error(), QStringLiteral("Exception: HTTP 500: gone"));
    QCOMPARE(state.loaded()->report.accounts.size(), 151);
    QCOMPARE(state.page(), 1);
    QVERIFY(!state.isLoading());

    // "Clear" drops the report and the error; the range stays.
    state.clearResults();
    QVERIFY(!state.loaded());
    QVERIFY(state.error().isEmpty());
    QCOMPARE(state.totalPages(), 1);
    QCOMPARE(state.fromText(), QStringLiteral("A00000"));

    // A state that goes while its answer is on the way drops the answer, and asks for no further
    // page of the range (the reply counts more accounts than it holds).
    ordered_json partial = reply(151);
    partial["account_count"] = 500;
    Reply slowPartial = Reply::json(partial);
    slowPartial.delayMs = 300;
    env.server().reset();
    env.server().route(kBusiness, slowPartial);
    auto gone =
        std::make_unique<BalancesListingState>(QStringLiteral("7"), BalancesListingSettings::trialBalance(), QString());
    tasks::launch(gone->loadBalances());
    gone.reset();
    QTRY_VERIFY(env.log.contains(QStringLiteral("BALANCES: the load was abandoned after 151 of 500 accounts")));
    QCOMPARE(env.server().requestsTo(kBusiness).size(), 1);
}

void BalancesListingTest::everyAccountOfTheRange_data()
{
    QTest::addColumn<bool>("trialBalance");
    QTest::newRow("balances enquiry") << false;
    QTest::newRow("trial balance") << true;
}

void BalancesListingTest::everyAccountOfTheRange()
{
    QFETCH(bool, trialBalance);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // 300 accounts served 75 per request. Page 3 is held back until releaseHeld, or fails with 500
    // once failThirdPage is set.
    const ordered_json whole = reply(300, {{"business_balance", 0.1}, {"trust_balance", 0.2}, {"balance", 0.3}});
    bool failThirdPage = false;
    env.server().setHandler([&whole, &failThirdPage](const FixtureServer::Request &request) {
        if (request.path != kBusiness)
            return Reply::text("Not Found", 404);
        if (request.query(QStringLiteral("page")) != u"3")
            return balances_pages::page(request, whole);
        if (failThirdPage)
            return Reply::text("down", 500);
        Reply held = balances_pages::page(request, whole);
        held.held = true;
        return held;
    });
    const BalancesListingSettings &settings =
        trialBalance ? BalancesListingSettings::trialBalance() : BalancesListingSettings::balancesEnquiry();
    BalancesListingState state(QStringLiteral("7"), settings, QString());

    // The page being read shows as progress; nothing of the range shows before the last page.
    tasks::launch(state.chooseType(QStringLiteral("business")));
    QTRY_COMPARE(env.server().heldReplies(), 1);
    QCOMPARE(state.progressText(), QStringLiteral("Loading accounts 150 of 300..."));
    QVERIFY(state.isLoading());
    QVERIFY(!state.loaded());
    // Releasing page 3 lets page 4 follow and the load finish.
    env.server().releaseHeld();
    QTRY_VERIFY(!state.isLoading());
    QVERIFY(state.progressText().isEmpty());

    // Every account, four pages of 75, the last running balance over all of them.
    QCOMPARE(env.server().requestsTo(kBusiness).size(), 4);
    QCOMPARE(state.loaded()->report.accounts.size(), 300);
    QCOMPARE(state.totalPages(), 4);
    state.goToPage(4);
    QCOMPARE(state.pageRange(), std::make_pair(qsizetype(225), qsizetype(300)));
    // The trial balance runs the balance column, 300 × 0.30 = 90.00. The enquiry runs business,
    // 300 × 0.10 = 30.00.
    QCOMPARE(state.loaded()->runningAt(299).cents(), trialBalance ? qint64(9000) : qint64(3000));

    // A failure on any page fails the load with its text; no part of the new range shows.
    failThirdPage = true;
    testing::await(state.chooseType(QStringLiteral("business")));
    QCOMPARE(state.error(), QStringLiteral("Exception: HTTP 500: down"));
    QVERIFY(state.progressText().isEmpty());
    QCOMPARE(env.server().requestsTo(kBusiness).size(), 7);
    // dropReportOnChoose is off only for the trial balance, which keeps the 300-account report.
    QCOMPARE(bool(state.loaded()), trialBalance); // the trial balance keeps the report on show
    if (trialBalance)
        QCOMPARE(state.loaded()->report.accounts.size(), 300);
}

void BalancesListingTest::typeButtons_data()
{
    QTest::addColumn<bool>("trialBalance");
    QTest::newRow("balances enquiry: the report goes at once") << false;
    QTest::newRow("trial balance: the report stays until the new one") << true;
}

void BalancesListingTest::typeButtons()
{
    QFETCH(bool, trialBalance);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // Each type answers with a different number of accounts (2, 3, 4), so the report on show tells
    // which type was loaded. Trust answers after 300 ms.
    env.server().route(kBusiness, Reply::json(reply(2)));
    Reply slowTrust = Reply::json(reply(3));
    slowTrust.delayMs = 300;
    env.server().route(kTrust, slowTrust);
    env.server().route(kAll, Reply::json(reply(4)));
    const BalancesListingSettings &settings =
        trialBalance ? BalancesListingSettings::trialBalance() : BalancesListingSettings::balancesEnquiry();
    BalancesListingState state(QStringLiteral("7"), settings, QString());

    testing::await(state.chooseType(QStringLiteral("business")));
    QCOMPARE(state.loaded()->report.accounts.size(), 2);
    // An error set by hand, to show that choosing a type clears it.
    state.setError(QStringLiteral("old"));

    // The type changes as soon as it is chosen, before the slow trust reply arrives.
    tasks::launch(state.chooseType(QStringLiteral("trust")));
    QCOMPARE(state.accountType(), QStringLiteral("trust"));
    QVERIFY(state.isLoading());
    QCOMPARE(bool(state.loaded()), trialBalance);
    QVERIFY(state.error().isEmpty());
    QTRY_VERIFY(!state.isLoading());
    QCOMPARE(state.loaded()->report.accounts.size(), 3);
    QCOMPARE(state.loaded()->accountType, QStringLiteral("trust"));

    // A refused load leaves the new type selected; the report on show still says what it holds.
    state.setFromText(QString());
    testing::await(state.chooseType(settings.typeButtons.last().value));
    QCOMPARE(state.accountType(), settings.typeButtons.last().value);
    QCOMPARE(state.error(), QStringLiteral("Please enter the From account."));
    if (trialBalance) {
        QCOMPARE(state.loaded()->accountType, QStringLiteral("trust"));
        QCOMPARE(state.loaded()->report.accounts.size(), 3);
    } else {
        QVERIFY(!state.loaded());
    }
    // Only the two successful choices reached the server; the refused one sent nothing.
    QCOMPARE(env.server().requestsTo(kBusiness).size(), 1);
    QCOMPARE(env.server().requestsTo(kTrust).size(), 1);
    QVERIFY(env.server().requestsTo(kAll).isEmpty());
}

void BalancesListingTest::edateAndPaging()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Reply slow = Reply::json(reply(151));
    slow.delayMs = 300;
    env.server().route(kBusiness, slow);
    BalancesListingState state(QStringLiteral("7"), BalancesListingSettings::trialBalance(), QString());
    // Counts scrollToTop, expected once for each change of page.
    QSignalSpy top(&state, &BalancesListingState::scrollToTop);

    // With no report, paging is ignored.
    state.goToPage(2); // no report: nothing
    QCOMPARE(state.page(), 1);
    testing::await(state.loadBalances());

    state.goToPage(2);
    QCOMPARE(state.page(), 2);
    QCOMPARE(state.pageRange(), std::make_pair(qsizetype(75), qsizetype(150)));
    QVERIFY(!state.isLastPage());
    // A page past the end is clamped to the last page, 3.
    state.goToPage(99);
    QCOMPARE(state.page(), 3);
    QVERIFY(state.isLastPage());
    QCOMPARE(top.size(), 2);
    // Going to the page already shown emits no scroll.
    state.goToPage(3);
    QCOMPARE(top.size(), 2);

    // A new Edate goes back to page 1 and keeps the report, which still holds its own date.
    state.setEdate(QDate(2024, 3, 5));
    QCOMPARE(state.page(), 1);
    QCOMPARE(state.loaded()->edate, QDate(2026, 3, 2));
    QCOMPARE(state.loaded()->report.accounts.size(), 151);

    // Paging does nothing while a load or a document runs.
    tasks::launch(state.loadBalances());
    state.goToPage(2);
    QCOMPARE(state.page(), 1);
    QTRY_VERIFY(!state.isLoading());
    QCOMPARE(env.server().requests.last().query(QStringLiteral("edate")), QStringLiteral("20240305"));
    QCOMPARE(state.loaded()->edate, QDate(2024, 3, 5));
    // While a document is busy, paging is ignored and a load sends no request, so the count stays
    // at 2.
    state.setDocumentBusy(true);
    state.goToPage(2);
    QCOMPARE(state.page(), 1);
    testing::await(state.loadBalances());
    QCOMPARE(env.server().requests.size(), 2);
    // Once the document is done, paging works again.
    state.setDocumentBusy(false);
    state.goToPage(2);
    QCOMPARE(state.page(), 2);
}

QTEST_GUILESS_MAIN(BalancesListingTest)
#include "tst_balances_listing.moc"

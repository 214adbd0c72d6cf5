/*
 * Exercises the trust and business ledger dashboards against a fixture server. Each test builds a
 * TestEnv, routes replies for the cashbook and balance endpoints, constructs a screen and waits
 * until both figures leave the loading text. The checks cover the query strings and log lines each
 * load produces, and how a reply body becomes either a figure or an unavailable text with a
 * problem message. They also cover refresh and teardown while loads are in flight, which screen
 * each tile pushes onto a Navigator, the function-key badges, and the card grid's spacing and
 * aspect ratio at given widths. Data-driven tests run once per row of their _data method, and the
 * trust flag picks the dashboard type through the helpers.
 */
#include "test_env.h"

#include "core/dashboards/business_dashboard_screen.h"
#include "core/dashboards/dashboard_screen.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/ui/navigator.h"
#include "core/ui/shortcut_hint.h"
#include "core/ui/user_page.h"
#include "core/util/clock.h"

#include "cashbooks/business_cashbook_screen.h"
#include "cashbooks/cashbook_screen.h"
#include "cashbooks/trust_cashbook_screen.h"
#include "enquiries/balances_enquiry_screen.h"
#include "fees/business_trust_transfer_screen.h"
#include "fees/fees_b_screen.h"
#include "fees/transfer_journal_screen.h"
#include "fees/trust_business_transfer_screen.h"
#include "posting/business_cheques_screen.h"
#include "posting/business_receipts_screen.h"
#include "posting/trust_cheques_screen.h"
#include "posting/trust_receipts_screen.h"
#include "reversals/business_cheque_reversal_screen.h"
#include "reversals/business_receipt_reversal_screen.h"
#include "reversals/trust_cheque_reversal_screen.h"
#include "reversals/trust_receipt_reversal_screen.h"

#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <memory>

using Reply = FixtureServer::Reply;
using Figure = LedgerDashboard::Figure;

namespace {

// Firm name passed to every dashboard; tilesOpenTheirScreens checks that a firm name remembered
// for the user overrides it.
const QString kFirm = QStringLiteral("Acme Attorneys");

// Returns the trust dashboard (DashboardScreen) when trust is true, otherwise the business one,
// both for user id "7", through their common LedgerDashboard base so the tests can treat them
// alike.
std::unique_ptr<LedgerDashboard> makeDashboard(bool trust)
{
    if (trust)
        return std::make_unique<DashboardScreen>(QStringLiteral("7"), kFirm);
    return std::make_unique<BusinessDashboardScreen>(QStringLiteral("7"), kFirm);
}

// Endpoint for the opening-balance figure, where the business path carries "bus"; tests use it
// both to route replies and to look up the recorded requests.
QString cashbookPath(bool trust)
{
    return trust ? QStringLiteral("/api/total_cashbook.php") : QStringLiteral("/api/total_bus_cashbook.php");
}
// Endpoint for the balance figure, chosen the same way as cashbookPath.
QString balancePath(bool trust)
{
    return trust ? QStringLiteral("/api/total_balances.php") : QStringLiteral("/api/total_bus_balances.php");
}

// A figure counts as settled once its text is anything other than the loading placeholder, so both
// a success and a failure end a QTRY wait.
bool settled(const LedgerDashboard &d, Figure f)
{
    return d.figureText(f) != QStringLiteral("Loading...");
}

// Searches all OptionCard descendants, not only direct children, and returns the first whose title
// matches exactly, or nullptr when none does.
OptionCard *tile(QWidget *root, const QString &title)
{
    for (OptionCard *c : root->findChildren<OptionCard *>())
        if (c->title() == title)
            return c;
    return nullptr;
}

// The key badge shown for a card: the ShortcutCardHint that wraps it, if any.
std::optional<QString> badgeOf(OptionCard *card)
{
    // Only a card whose direct parent is a ShortcutCardHint that holds a hint object has a badge;
    // any other card yields nullopt, which keyBadges turns into an empty string.
    auto *hint = qobject_cast<ShortcutCardHint *>(card->parentWidget());
    return hint && hint->hint() ? hint->hint()->label() : std::nullopt;
}

} // namespace

// Each private slot is a Qt Test function, and a slot with a _data partner runs once per row that
// partner adds.
class DashboardsTest : public QObject {
    Q_OBJECT
private slots:
    void requestsCarryUserAndDeviceDate_data();
    void requestsCarryUserAndDeviceDate();
    void figures_data();
    void figures();
    void noUserIdSendsNothing();
    void refreshReplacesFiguresAndFailuresShowUnavailable();
    void closedDashboardIgnoresLateAnswers();
    void tilesOpenTheirScreens_data();
    void tilesOpenTheirScreens();
    void keyBadges();
    void gridSizing_data();
    void gridSizing();
};

void DashboardsTest::requestsCarryUserAndDeviceDate_data()
{
    QTest::addColumn<bool>("trust");
    QTest::newRow("trust") << true;
    QTest::newRow("business") << false;
}

void DashboardsTest::requestsCarryUserAndDeviceDate()
{
    TestEnv env;
    QFETCH(bool, trust);
    // Pins the app clock so the date sent in both queries is fixed; only the day, written as eight
    // digits of year, month and day, reaches the query, and the time is dropped.
    app_clock::setNowFunction([] { return QDateTime(QDate(2026, 3, 5), QTime(8, 30)); });
    // Both this preference and the constructor's user id are 7, so the userId in the query cannot
    // tell the two sources apart.
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(cashbookPath(trust), Reply::json({{"success", true}, {"opening_balance", 1}}));
    env.server().route(balancePath(trust), Reply::json({{"success", true}, {"balance", 2}}));

    auto dash = makeDashboard(trust);
    // Waiting on both figures ensures both requests have finished before the recorded requests are
    // counted.
    QTRY_VERIFY(settled(*dash, Figure::Cashbook) && settled(*dash, Figure::Balance));

    const auto cashbook = env.server().requestsTo(cashbookPath(trust));
    const auto balance = env.server().requestsTo(balancePath(trust));
    // Exactly one request per endpoint: constructing the screen starts each load once.
    QCOMPARE(cashbook.size(), 1);
    QCOMPARE(balance.size(), 1);
    QCOMPARE(cashbook.first().method, QByteArray("GET"));
    // The cashbook query names its date parameter end_date while the balances query uses edate,
    // with the same eight-digit day in both.
    QCOMPARE(cashbook.first().rawQuery, QByteArray("userId=7&end_date=20260305"));
    QCOMPARE(balance.first().rawQuery, QByteArray("userId=7&edate=20260305"));
    QCOMPARE(cashbook.first().header("accept"), QByteArray("application/json"));
    // The integer replies 1 and 2 are shown with the "R " prefix and two decimals.
    QCOMPARE(dash->figureText(Figure::Cashbook), QStringLiteral("R 1.00"));
    QCOMPARE(dash->figureText(Figure::Balance), QStringLiteral("R 2.00"));
    QVERIFY(env.log.contains(QStringLiteral("CASHBOOK USER ID: 7")));
    QVERIFY(env.log.contains(QStringLiteral("CASHBOOK DEVICE DATE: 20260305")));
    // The balances log names a per-user database built from the user id.
    QVERIFY(env.log.contains(QStringLiteral("BALANCES DATABASE: quillmark_user_7")));
    QVERIFY(env.log.contains(QStringLiteral("BALANCES STATUS: 200")));
}

void DashboardsTest::figures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("problem"); // empty: a figure, no error line

    // Every rejected row expects this shared text, so the rows do not depend on its wording.
    const QString na = LedgerDashboard::unavailableText();
    // Numbers and numeric strings are both accepted and shown with two decimals: 1234.5 becomes "R
    // 1234.50", and the negative row keeps its sign after the prefix.
    QTest::newRow("number") << 200 << QByteArray(R"({"success":true,"opening_balance":1234.5})") << "R 1234.50"
                            << "";
    QTest::newRow("numeric text") << 200 << QByteArray(R"({"success":true,"opening_balance":"1234.5"})") << "R 1234.50"
                                  << "";
    QTest::newRow("negative") << 200 << QByteArray(R"({"success":true,"opening_balance":-12.5})") << "R -12.50"
                              << "";
    QTest::newRow("real zero") << 200 << QByteArray(R"({"success":true,"opening_balance":"0.00"})") << "R 0.00"
                               << "";
    // 1234567.891 rounds to 1234567.89, and no grouping separators are inserted.
    QTest::newRow("large, no separators")
        << 200 << QByteArray(R"({"success":true,"opening_balance":1234567.891})") << "R 1234567.89"
        << "";
    // Grouped text is not parsed as a number, and the problem quotes the raw value.
    QTest::newRow("thousands separator") << 200 << QByteArray(R"({"success":true,"opening_balance":"1,234.50"})") << na
                                         << R"("opening_balance" is not a number: 1,234.50)";
    // A missing key and an explicit null give the same problem.
    QTest::newRow("key missing") << 200 << QByteArray(R"({"success":true})") << na
                                 << R"(The reply holds no "opening_balance".)";
    QTest::newRow("key null") << 200 << QByteArray(R"({"success":true,"opening_balance":null})") << na
                              << R"(The reply holds no "opening_balance".)";
    QTest::newRow("boolean figure") << 200 << QByteArray(R"({"success":true,"opening_balance":true})") << na
                                    << R"("opening_balance" is not a number: true)";
    // An integer this large is refused as not a number rather than shown.
    QTest::newRow("absurd figure") << 200 << QByteArray(R"({"success":true,"opening_balance":18446744073709551615})")
                                   << na << R"("opening_balance" is not a number: 18446744073709551615)";
    // success must be the JSON boolean true: the string "true" fails with the generic cashbook
    // message, and 1 fails with the reply's own message.
    QTest::newRow("success as text") << 200 << QByteArray(R"({"success":"true","opening_balance":5})") << na
                                     << "Unable to load cashbook.";
    QTest::newRow("success as 1") << 200 << QByteArray(R"({"success":1,"message":"Denied","opening_balance":5})") << na
                                  << "Denied";
    // When a reply holds both error and message, error becomes the problem text.
    QTest::newRow("error beats message") << 200 << QByteArray(R"({"success":false,"message":"m","error":"e"})") << na
                                         << "e";
    // Only status 200 is accepted, so 201 fails too; the problem is "HTTP <status>: " followed by
    // the raw body.
    QTest::newRow("status 201") << 201 << QByteArray(R"({"success":true,"opening_balance":5})") << na
                                << R"(HTTP 201: {"success":true,"opening_balance":5})";
    QTest::newRow("status 500") << 500 << QByteArray("oops") << na << "HTTP 500: oops";
    // A non-JSON body yields a FormatException problem, and a JSON array, though valid, has the
    // wrong shape.
    QTest::newRow("not json") << 200 << QByteArray("<html>") << na << "FormatException: The reply is not valid JSON.";
    QTest::newRow("json list") << 200 << QByteArray("[1]") << na << "Invalid cashbook response format.";
}

void DashboardsTest::figures()
{
    TestEnv env;
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    QFETCH(QString, problem);
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // Reply::text lets each row set the status and raw body exactly; the balance route always
    // succeeds, so the final check shows the cashbook outcome does not leak into it.
    env.server().route(cashbookPath(true), Reply::text(body, status, "application/json"));
    env.server().route(balancePath(true), Reply::json({{"success", true}, {"balance", "250"}}));

    DashboardScreen dash(QStringLiteral("7"), kFirm);
    QTRY_VERIFY(settled(dash, Figure::Cashbook) && settled(dash, Figure::Balance));

    // The figure text and the card's subtitle must always agree.
    QCOMPARE(dash.figureText(Figure::Cashbook), shown);
    QCOMPARE(dash.card(Figure::Cashbook)->subtitle(), shown);
    QCOMPARE(dash.figureProblem(Figure::Cashbook), problem);
    // The error log line prefixes the problem with "Exception: ", except a FormatException
    // problem, which is logged as it is; for example, the "status 500" row expects "ERROR LOADING
    // CASHBOOK TOTAL: Exception: HTTP 500: oops".
    const bool errorLine = env.log.contains(
        QStringLiteral("ERROR LOADING CASHBOOK TOTAL: ") +
        (problem.startsWith(QStringLiteral("FormatException")) ? problem : QStringLiteral("Exception: ") + problem));
    // A row with an empty problem must log no error line at all.
    QCOMPARE(errorLine, !problem.isEmpty());
    // A failure's problem text is also reachable as the tooltip of the card's subtitle label,
    // looked up by object name.
    if (!problem.isEmpty())
        QVERIFY(dash.card(Figure::Cashbook)
                    ->findChild<QLabel *>(QStringLiteral("cardSubtitle"))
                    ->toolTip()
                    .contains(problem));
    // One card's trouble never touches the other.
    QCOMPARE(dash.figureText(Figure::Balance), QStringLiteral("R 250.00"));
}

void DashboardsTest::noUserIdSendsNothing()
{
    TestEnv env;
    // The empty user id and the absence of a userId preference leave the dashboard with no user,
    // so both figures must fail without any network request.
    BusinessDashboardScreen dash(QStringLiteral(""), kFirm);
    QTRY_VERIFY(settled(dash, Figure::Cashbook) && settled(dash, Figure::Balance));
    QVERIFY(env.server().requests.isEmpty());
    const QString message = QStringLiteral("User ID not found in saved preferences. Please log in again.");
    QCOMPARE(dash.figureText(Figure::Cashbook), LedgerDashboard::unavailableText());
    QCOMPARE(dash.figureText(Figure::Balance), LedgerDashboard::unavailableText());
    // Only the balance problem and the balances log line are checked; the cashbook figure is
    // checked just for its unavailable text.
    QCOMPARE(dash.figureProblem(Figure::Balance), message);
    QVERIFY(env.log.contains(QStringLiteral("ERROR LOADING BALANCES: Exception: ") + message));
}

void DashboardsTest::refreshReplacesFiguresAndFailuresShowUnavailable()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // routeSequence hands out these replies in order, one per request: the first load, the first
    // refresh and the second refresh, which is why three cashbook requests are counted at the end.
    env.server().routeSequence(cashbookPath(true), {Reply::json({{"success", true}, {"opening_balance", 500}}),
                                                    Reply::json({{"success", false}}),
                                                    Reply::json({{"success", true}, {"opening_balance", "0"}})});
    Reply slow = Reply::json({{"success", true}, {"balance", 9}});
    env.server().route(balancePath(true), slow);

    DashboardScreen dash(QStringLiteral("7"), kFirm);
    // Shown so the refresh button can be clicked.
    dash.resize(900, 700);
    dash.show();
    QTRY_COMPARE(dash.figureText(Figure::Cashbook), QStringLiteral("R 500.00"));
    QTRY_COMPARE(dash.figureText(Figure::Balance), QStringLiteral("R 9.00"));

    auto *refresh = dash.findChild<QToolButton *>(QStringLiteral("refreshButton"));
    QVERIFY(refresh);
    // While a refresh runs the figures stay as they are and the button waits for both loads.
    slow.delayMs = 300;
    env.server().route(balancePath(true), slow);
    refresh->click();
    // The click disables the button at once, before any reply is handled.
    QVERIFY(!refresh->isEnabled());
    QCOMPARE(dash.figureText(Figure::Cashbook), QStringLiteral("R 500.00"));
    // The second sequence reply has success false and no message, so the generic cashbook message
    // becomes the problem.
    QTRY_COMPARE(dash.figureText(Figure::Cashbook), LedgerDashboard::unavailableText());
    QCOMPARE(dash.figureProblem(Figure::Cashbook), QStringLiteral("Unable to load cashbook."));
    // Re-enabling waits for the delayed balance load as well.
    QTRY_VERIFY(refresh->isEnabled());
    // The balance reply is unchanged, so its figure reads the same after the refresh.
    QCOMPARE(dash.figureText(Figure::Balance), QStringLiteral("R 9.00"));

    // A later refresh that succeeds shows the figure again, a real zero as "R 0.00".
    refresh->click();
    QTRY_COMPARE(dash.figureText(Figure::Cashbook), QStringLiteral("R 0.00"));
    // A successful load clears the earlier problem to an empty string.
    QCOMPARE(dash.figureProblem(Figure::Cashbook), QString());
    QTRY_VERIFY(refresh->isEnabled());
    QCOMPARE(env.server().requestsTo(cashbookPath(true)).size(), 3);
}

void DashboardsTest::closedDashboardIgnoresLateAnswers()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // One body serves both endpoints by carrying both keys; the delay makes each reply arrive
    // after the screen below is destroyed.
    Reply late = Reply::json({{"success", true}, {"opening_balance", 1}, {"balance", 1}});
    late.delayMs = 200;
    env.server().route(cashbookPath(false), late);
    env.server().route(balancePath(false), late);
    {
        BusinessDashboardScreen dash(QStringLiteral("7"), kFirm);
        // Waiting until both requests are recorded means both loads have started before the scope
        // ends and destroys the screen.
        QTRY_COMPARE(env.server().requests.size(), 2);
    }
    // The status lines still appear after the screen is gone, so the late replies are still
    // handled and logged.
    QTRY_VERIFY(env.log.contains(QStringLiteral("CASHBOOK STATUS: 200")));
    QTRY_VERIFY(env.log.contains(QStringLiteral("BALANCES STATUS: 200")));
}

void DashboardsTest::tilesOpenTheirScreens_data()
{
    QTest::addColumn<bool>("trust");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("extra"); // the balances enquiry's account type

    QTest::newRow("trust cashbook card") << true << "Trust Cashbook"
                                         << "TrustCashbookScreen"
                                         << "";
    // The two balances tiles open the same screen class and differ only in the account type given
    // to it.
    QTest::newRow("trust balances card") << true << "Trust Balances"
                                         << "BalancesEnquiryScreen"
                                         << "trust";
    QTest::newRow("trust receipts") << true << "Trust Receipts"
                                    << "TrustReceiptsScreen"
                                    << "";
    QTest::newRow("trust cheques") << true << "Trust Cheques"
                                   << "TrustChequesScreen"
                                   << "";
    // The trust and business Fees tiles open different classes, FeesScreen and FeesBScreen.
    QTest::newRow("trust fees") << true << "Fees"
                                << "FeesScreen"
                                << "";
    QTest::newRow("trust journal") << true << "Trust Journal"
                                   << "TransferJournalScreen"
                                   << "";
    QTest::newRow("trust receipt rev") << true << "Trust Receipt Rev"
                                       << "TrustReceiptReversalScreen"
                                       << "";
    QTest::newRow("trust cheque rev") << true << "Trust Cheque Rev"
                                      << "TrustChequeReversalScreen"
                                      << "";
    // Both dashboards' Transfer Fees tiles open TrustBusinessTransferScreen, while the business
    // Transfer Journal tile opens BusinessTrustTransferScreen.
    QTest::newRow("trust transfer fees") << true << "Transfer Fees"
                                         << "TrustBusinessTransferScreen"
                                         << "";
    QTest::newRow("business cashbook card") << false << "Business Cashbook"
                                            << "BusinessCashbookScreen"
                                            << "";
    QTest::newRow("business balances card") << false << "Business Balances"
                                            << "BalancesEnquiryScreen"
                                            << "business";
    QTest::newRow("business receipts") << false << "Business Receipts"
                                       << "BusinessReceiptsScreen"
                                       << "";
    QTest::newRow("business cheques") << false << "Business Cheques"
                                      << "BusinessChequesScreen"
                                      << "";
    QTest::newRow("business fees") << false << "Fees"
                                   << "FeesBScreen"
                                   << "";
    QTest::newRow("business journal") << false << "Business Journal"
                                      << "TransferJournalScreen"
                                      << "";
    QTest::newRow("business receipt rev") << false << "Business Receipt Rev"
                                          << "BusinessReceiptReversalScreen"
                                          << "";
    QTest::newRow("business cheque rev") << false << "Business Cheque Rev"
                                         << "BusinessChequeReversalScreen"
                                         << "";
    QTest::newRow("business transfer fees") << false << "Transfer Fees"
                                            << "TrustBusinessTransferScreen"
                                            << "";
    QTest::newRow("business transfer journal") << false << "Transfer Journal"
                                               << "BusinessTrustTransferScreen"
                                               << "";
}

void DashboardsTest::tilesOpenTheirScreens()
{
    TestEnv env;
    QFETCH(bool, trust);
    QFETCH(QString, title);
    QFETCH(QString, className);
    QFETCH(QString, extra);
    // Every request gets a bare success reply, so the dashboard's own loads finish and the figures
    // play no part in this test.
    env.server().setHandler([](const FixtureServer::Request &) { return Reply::json({{"success", true}}); });
    // A firm name learnt from the server for this user wins over the one the shell passed.
    UserSession::rememberApiUser(7, QStringLiteral("Remembered Firm"));

    // release() gives up the unique_ptr's hold, so the raw pointer passes to Navigator and is not
    // deleted here at scope end.
    Navigator nav(makeDashboard(trust).release());
    nav.resize(1000, 800);
    static_cast<QWidget &>(nav).show();
    // Waits until the window is exposed so the click below lands on a laid-out card.
    QVERIFY(QTest::qWaitForWindowExposed(&nav));
    OptionCard *card = tile(nav.top(), title);
    QVERIFY(card);
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());

    // Depth 2 means the dashboard plus the one screen the tile opened.
    QCOMPARE(nav.depth(), 2);
    QCOMPARE(QString::fromLatin1(nav.top()->metaObject()->className()), className);
    // Cashbook screens are checked through CashbookScreen's own accessors and the test returns
    // there; every other screen must be a UserPage.
    if (auto *cashbook = qobject_cast<CashbookScreen *>(nav.top())) {
        QCOMPARE(cashbook->userId(), QStringLiteral("7"));
        QCOMPARE(cashbook->lawFirm(), QStringLiteral("Remembered Firm"));
        return;
    }
    auto *screen = dynamic_cast<UserPage *>(nav.top());
    QVERIFY(screen);
    QCOMPARE(QString::fromLatin1(nav.top()->metaObject()->className()), className);
    QCOMPARE(screen->userId(), QStringLiteral("7"));
    QCOMPARE(screen->firmNameGiven(), QStringLiteral("Remembered Firm"));
    // Only the balances enquiry has an account type, compared with the row's extra column.
    if (auto *balances = qobject_cast<BalancesEnquiryScreen *>(nav.top()))
        QCOMPARE(balances->accountType(), extra);
}

void DashboardsTest::keyBadges()
{
    TestEnv env;
    // Bare success replies for every request, as in the tile test.
    env.server().setHandler([](const FixtureServer::Request &) { return Reply::json({{"success", true}}); });
    DashboardScreen trust(QStringLiteral("7"), kFirm);
    BusinessDashboardScreen business(QStringLiteral("7"), kFirm);
    // An empty label means the card has no badge at all, since badgeOf's nullopt becomes an empty
    // string.
    const QList<QPair<QString, QString>> trustBadges{{QStringLiteral("Trust Cashbook"), QStringLiteral("F5")},
                                                     {QStringLiteral("Trust Balances"), QStringLiteral("F2")},
                                                     {QStringLiteral("Trust Receipts"), QStringLiteral("F7")},
                                                     {QStringLiteral("Trust Cheques"), QStringLiteral("F8")},
                                                     {QStringLiteral("Fees"), QStringLiteral("")},
                                                     {QStringLiteral("Trust Journal"), QStringLiteral("")},
                                                     {QStringLiteral("Transfer Fees"), QStringLiteral("")}};
    for (const auto &[title, label] : trustBadges)
        QCOMPARE(badgeOf(tile(&trust, title)).value_or(QString()), label);
    // Business Balances has no badge, although Trust Balances has F2.
    const QList<QPair<QString, QString>> businessBadges{{QStringLiteral("Business Cashbook"), QStringLiteral("F6")},
                                                        {QStringLiteral("Business Balances"), QStringLiteral("")},
                                                        {QStringLiteral("Business Receipts"), QStringLiteral("F9")},
                                                        {QStringLiteral("Business Cheques"), QStringLiteral("F10")},
                                                        {QStringLiteral("Business Cheque Rev"), QStringLiteral("")},
                                                        {QStringLiteral("Transfer Journal"), QStringLiteral("")}};
    for (const auto &[title, label] : businessBadges)
        QCOMPARE(badgeOf(tile(&business, title)).value_or(QString()), label);
    // Six tiles in the grid, three to a row.
    QCOMPARE(trust.tileGrid()->cards().size(), 6);
    QCOMPARE(trust.tileGrid()->columns(), 3);
}

void DashboardsTest::gridSizing_data()
{
    QTest::addColumn<bool>("trust");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("gap");
    QTest::addColumn<double>("ratio");
    // The expected ratio is (width − 32) / 3 / 125, kept between 0.5 and 1.9: for 799 that is 767
    // / 3 / 125 ≈ 2.05, clamped to 1.9. For trust, the gap grows from 12 to 16 at width 800.
    QTest::newRow("trust 799") << true << 799 << 12 << std::clamp((799 - 32) / 3.0 / 125.0, 0.5, 1.9);
    QTest::newRow("trust 800") << true << 800 << 16 << 1.9; // (800 - 32) / 3 / 125 is above 1.9
    // Business reaches gap 16 at 600. Both business ratios come to about 1.51, inside the range,
    // so no clamp is written.
    QTest::newRow("business 599") << false << 599 << 12 << (599 - 32) / 3.0 / 125.0;
    QTest::newRow("business 600") << false << 600 << 16 << (600 - 32) / 3.0 / 125.0;
    // At width 150 the formula gives about 0.31, which is raised to the 0.5 floor.
    QTest::newRow("narrow") << true << 150 << 12 << 0.5;
}

void DashboardsTest::gridSizing()
{
    TestEnv env;
    QFETCH(bool, trust);
    QFETCH(int, width);
    QFETCH(int, gap);
    QFETCH(double, ratio);
    env.server().setHandler([](const FixtureServer::Request &) { return Reply::json({{"success", true}}); });
    auto dash = makeDashboard(trust);
    dash->show();
    CardGrid *grid = dash->tileGrid();
    grid->resize(width, grid->heightForWidth(width)); // the width the page's layout leaves it
    QCOMPARE(grid->columnSpacing(), gap);
    const QList<QWidget *> cards = grid->cards();
    // Three columns share the width less two gaps, with integer division: 799 with gap 12 gives
    // 775 / 3 = 258.
    const int cardWidth = (width - 2 * gap) / 3;
    QCOMPARE(cards[0]->width(), cardWidth);
    // Neighbouring cards start one card width plus one gap apart.
    QCOMPARE(cards[1]->x() - cards[0]->x(), cardWidth + gap);
    // Height is the card width over the ratio, rounded: 258 / 1.9 ≈ 135.8 gives 136.
    QCOMPARE(cards[0]->height(), qRound(cardWidth / ratio));
    // The fourth card starts the second row: rows are 12 apart whatever the column gap, and the
    // first row sits at y 0.
    QCOMPARE(cards[3]->y(), cards[0]->height() + 12);
}

QTEST_MAIN(DashboardsTest)
#include "tst_dashboards.moc"

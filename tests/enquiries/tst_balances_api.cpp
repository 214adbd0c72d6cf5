// The balances request: the endpoint and query per account type, the checks made before
// anything is sent, every refused reply's text, and the records read tolerantly from replies
// of any shape.

#include "await.h"
#include "balances_pages.h"
#include "failure_text.h"
#include "hostile_json.h"
#include "test_env.h"

#include "core/prefs/preferences.h"
#include "enquiries/services/balances_accounts_api.h"

#include <QTest>
#include <cmath>
#include <limits>

using Reply = FixtureServer::Reply;
// Declaring the metatypes lets Reply and Paging serve as data-driven test columns.
Q_DECLARE_METATYPE(Reply)
Q_DECLARE_METATYPE(balances_pages::Paging)

namespace {

// Page size is 75. The user id passed here is "99", yet request() expects userId=7 in the query,
// the value it set in preferences.
QCoro::Task<BalancesAccountsReport> getBalances(QString type, QString edate = QStringLiteral("20240305"),
                                                QString from = QStringLiteral("A00000"),
                                                QString to = QStringLiteral("YZ9999"))
{
    return BalancesAccountsApi::getBalances(std::move(type), std::move(edate), QStringLiteral("99"), std::move(from),
                                            std::move(to), 75);
}

// The smallest reply that is accepted: success, an edate and an empty account list.
ordered_json okReply(ordered_json accounts = ordered_json::array())
{
    return {{"success", true}, {"edate", "20240305"}, {"accounts", std::move(accounts)}};
}

// A range of `count` accounts P0001 ... with a balance of 1 each, as one whole reply.
ordered_json range(int count)
{
    ordered_json accounts = ordered_json::array();
    // Account numbers are padded to four digits, so account 1 is P0001 and account 300 is P0300.
    for (int i = 1; i <= count; ++i)
        accounts.push_back(
            {{"acno", QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')).toStdString()}, {"balance", 1}});
    ordered_json reply = okReply(std::move(accounts));
    // The account count and the grand total describe the whole range. The paging tests check that
    // these figures come through from the first page.
    reply["account_count"] = count;
    reply["grand_totals"] = {{"balance", count}};
    return reply;
}

const QString kBusiness = QStringLiteral("/api/balances_business.php");

} // namespace

class BalancesApiTest : public QObject {
    Q_OBJECT
private slots:
    void request_data();
    void request();
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void refusedReplies_data();
    void refusedReplies();
    void successFlag_data();
    void successFlag();
    void everyPageIsRead_data();
    void everyPageIsRead();
    void unsoundPagingFails_data();
    void unsoundPagingFails();
    void aFailedPageFailsTheLoad();
    void readers();
    void accountLines_data();
    void accountLines();
    void unreadableAmountsFailTheLoad_data();
    void unreadableAmountsFailTheLoad();
    void reportShapes();
};

// The rows show the type being trimmed and lower-cased to choose the path, the range being trimmed
// and upper-cased, and the edate being trimmed but not checked as a calendar day: 20240230 goes
// out as is.
void BalancesApiTest::request_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("edate");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("rawQuery");
    QTest::newRow("business") << "business"
                              << "A00000"
                              << "YZ9999"
                              << "20240305"
                              << "/api/balances_business.php"
                              << QByteArray("userId=7&from_account=A00000&to_account=YZ9999&edate=20240305&page=1&"
                                            "per_page=75");
    QTest::newRow("trust in any case, range trimmed and upper-cased")
        << " Trust "
        << "  p00012 "
        << " p00012"
        << " 20240305 "
        << "/api/balances_trust.php"
        << QByteArray("userId=7&from_account=P00012&to_account=P00012&edate=20240305&page=1&per_page=75");
    QTest::newRow("ALL, an edate of no calendar day sent unchanged")
        << "ALL"
        << "a"
        << "z"
        << "20240230"
        << "/api/balances_all.php"
        << QByteArray("userId=7&from_account=A&to_account=Z&edate=20240230&page=1&per_page=75");
}

void BalancesApiTest::request()
{
    QFETCH(QString, type);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, edate);
    QFETCH(QString, path);
    QFETCH(QByteArray, rawQuery);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(path, Reply::json(okReply()));

    // The coroutine is run to completion and its report returned.
    const BalancesAccountsReport report = testing::await(getBalances(type, edate, from, to));

    // The report's edate comes from the reply's "edate", not from the date asked for.
    QCOMPARE(report.edate, QStringLiteral("20240305"));
    QCOMPARE(env.server().requests.size(), 1);
    const FixtureServer::Request &sent = env.server().requests.first();
    QCOMPARE(sent.method, QByteArray("GET"));
    QCOMPARE(sent.path, path);
    QCOMPARE(sent.rawQuery, rawQuery);
    QCOMPARE(sent.header("accept"), QByteArray("application/json"));
    // The log records the user id, the type after trimming and lower-casing, and the HTTP status.
    QVERIFY(env.log.contains(QStringLiteral("BALANCES: User ID = 7")));
    QVERIFY(env.log.contains(QStringLiteral("BALANCES: Account type = ") + type.trimmed().toLower()));
    QVERIFY(env.log.contains(QStringLiteral("BALANCES HTTP STATUS: 200")));
}

void BalancesApiTest::refusedBeforeSending_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("edate");
    QTest::addColumn<QString>("text");
    // With no user, the user check fails first even though every other argument is valid.
    QTest::newRow("no user") << false << "business"
                             << "A"
                             << "Z"
                             << "20240305"
                             << "Exception: User ID not found. Please log in again.";
    // Each check wins over the ones after it.
    QTest::newRow("from blank") << true << "nonsense"
                                << "  "
                                << ""
                                << "x"
                                << "Exception: From account is required.";
    QTest::newRow("to blank") << true << "nonsense"
                              << "A"
                              << " "
                              << "x"
                              << "Exception: To account is required.";
    QTest::newRow("edate with dashes") << true << "nonsense"
                                       << "A"
                                       << "Z"
                                       << "2024-03-05"
                                       << "Exception: Invalid edate format. Use YYYYMMDD.";
    // A seven-digit edate is refused, so exactly eight digits are needed.
    QTest::newRow("edate of seven digits") << true << "business"
                                           << "A"
                                           << "Z"
                                           << "2024035"
                                           << "Exception: Invalid edate format. Use YYYYMMDD.";
    // The capital letter O makes the edate not a number even though its length is right.
    QTest::newRow("edate not a number") << true << "business"
                                        << "A"
                                        << "Z"
                                        << "2024O305"
                                        << "Exception: Invalid edate format. Use YYYYMMDD.";
    QTest::newRow("unknown type") << true << "ledger"
                                  << "A"
                                  << "Z"
                                  << "20240305"
                                  << "Exception: Invalid account type. Use business, trust or all.";
}

void BalancesApiTest::refusedBeforeSending()
{
    QFETCH(bool, signedIn);
    QFETCH(QString, type);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, edate);
    QFETCH(QString, text);
    TestEnv env;
    if (signedIn)
        env.prefs()->setInt(QStringLiteral("userId"), 7);
    // When not signed in, the user id passed is empty.
    QCoro::Task<BalancesAccountsReport> call =
        BalancesAccountsApi::getBalances(type, edate, signedIn ? QStringLiteral("7") : QString(), from, to, 75);

    QCOMPARE(testing::failureOf(std::move(call)), text);
    // No row sends any request: every check is made before the network.
    QVERIFY(env.server().requests.isEmpty());
}

void BalancesApiTest::refusedReplies_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("text");
    Reply cut = Reply::json(okReply());
    // The connection is closed partway through the body.
    cut.closeMidReply = true;
    // Extra detail follows the two newlines, so refusedReplies checks only that the text starts
    // this way and has more after it.
    QTest::newRow("connection lost") << cut << "Exception: Could not connect to the balances API.\n\n";
    QTest::newRow("status 500") << Reply::text("Server exploded", 500) << "Exception: HTTP 500: Server exploded";
    // A status outside success is reported with the raw body, even when that body is a valid
    // success reply.
    QTest::newRow("status 404 with JSON")
        << Reply::json(okReply(), 404) << QStringLiteral("Exception: HTTP 404: ") + json::dump(okReply());
    QTest::newRow("not JSON") << Reply::text("<html>oops</html>")
                              << "Exception: The server returned invalid JSON.\n\n<html>oops</html>";
    QTest::newRow("a list") << Reply::json(ordered_json::array({1, 2})) << "Exception: Invalid API response.";
    // "error" is preferred over "message". An empty error falls back to the message, and a null
    // error with an empty message gives the generic text.
    QTest::newRow("error wins") << Reply::json({{"success", false}, {"error", "Range too wide"}, {"message", "m"}})
                                << "Exception: Range too wide";
    QTest::newRow("empty error, message")
        << Reply::json({{"success", false}, {"error", ""}, {"message", "No such range"}}) << "Exception: No such range";
    QTest::newRow("neither") << Reply::json({{"success", false}, {"error", nullptr}, {"message", ""}})
                             << "Exception: Balances enquiry failed.";
    // Each body from nestedReplies is served as JSON with status 200. Each must still fail as
    // invalid JSON, with the body echoed after the two newlines.
    for (const auto &[name, body] : testing::nestedReplies())
        QTest::newRow(name) << Reply::text(body, 200, "application/json")
                            << QStringLiteral("Exception: The server returned invalid JSON.\n\n") +
                                   QString::fromUtf8(body);
}

void BalancesApiTest::refusedReplies()
{
    QFETCH(Reply, reply);
    QFETCH(QString, text);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(QStringLiteral("/api/balances_business.php"), reply);

    const QString failure = testing::failureOf(getBalances(QStringLiteral("business")));
    // The exact text varies for a lost connection, so only its start is compared.
    if (reply.closeMidReply)
        QVERIFY2(failure.startsWith(text) && failure.size() > text.size(), qPrintable(failure));
    else
        QCOMPARE(failure, text);
}

// Accepted: true, any non-zero number, and the texts 1, true, yes or success in any case and with
// blanks around them. Refused: false, 0, "0", "ok", null, an object and a missing key.
void BalancesApiTest::successFlag_data()
{
    QTest::addColumn<QByteArray>("success"); // JSON text; empty: no "success" at all
    QTest::addColumn<bool>("accepted");
    QTest::newRow("true") << QByteArray("true") << true;
    QTest::newRow("a number other than 0") << QByteArray("-2.5") << true;
    QTest::newRow("yes in any case with blanks") << QByteArray("\"  YeS \"") << true;
    QTest::newRow("text 1") << QByteArray("\"1\"") << true;
    QTest::newRow("text true") << QByteArray("\"TRUE\"") << true;
    QTest::newRow("text success") << QByteArray("\"success\"") << true;
    QTest::newRow("false") << QByteArray("false") << false;
    QTest::newRow("0") << QByteArray("0") << false;
    QTest::newRow("text 0") << QByteArray("\"0\"") << false;
    QTest::newRow("text ok") << QByteArray("\"ok\"") << false;
    QTest::newRow("null") << QByteArray("null") << false;
    QTest::newRow("an object") << QByteArray("{\"a\":1}") << false;
    QTest::newRow("missing") << QByteArray() << false;
}

void BalancesApiTest::successFlag()
{
    QFETCH(QByteArray, success);
    QFETCH(bool, accepted);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    ordered_json reply = okReply();
    // The key is erased first so the "missing" row leaves the reply with no "success" at all.
    reply.erase("success");
    if (!success.isEmpty())
        reply["success"] = *json::parse(success);
    env.server().route(QStringLiteral("/api/balances_business.php"), Reply::json(reply));

    const QString failure = testing::failureOf(getBalances(QStringLiteral("business")));
    // An empty failure means the reply was accepted.
    QCOMPARE(failure, accepted ? QString() : QStringLiteral("Exception: Balances enquiry failed."));
}

void BalancesApiTest::everyPageIsRead_data()
{
    QTest::addColumn<int>("accounts");
    QTest::addColumn<balances_pages::Paging>("paging");
    QTest::addColumn<int>("requests");
    QTest::addColumn<int>("read");

    using balances_pages::Paging;
    // At 75 per page, 300 accounts take 4 pages. 151 take 3 (75+75+1), and 0 still take one
    // request.
    QTest::newRow("300 accounts over 4 pages") << 300 << Paging{} << 4 << 300;
    QTest::newRow("151 over 3 pages") << 151 << Paging{} << 3 << 151;
    QTest::newRow("75 on one page") << 75 << Paging{} << 1 << 75;
    QTest::newRow("none") << 0 << Paging{} << 1 << 0;
    // Without a pagination block, the account count decides the number of pages: 160/75 rounded up
    // gives 3.
    QTest::newRow("no pagination block: the account count decides")
        << 160 << Paging{.withPagination = false} << 3 << 160;
    // An absurd page count is passed over in favour of the true total, so 300 accounts still take
    // 4 requests.
    QTest::newRow("an absurd page count beside the true total")
        << 300 << Paging{.totalPages = 1'000'000'000'000} << 4 << 300;
    // Pages keep offering invented accounts and a next page, but the total of 300 stops the load
    // after 4 pages.
    QTest::newRow("made-up accounts on every page: the total bounds them")
        << 300 << Paging{.inventAccounts = true, .hasNext = true} << 4 << 300;
}

void BalancesApiTest::everyPageIsRead()
{
    QFETCH(int, accounts);
    QFETCH(balances_pages::Paging, paging);
    QFETCH(int, requests);
    QFETCH(int, read);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().setHandler(balances_pages::handler(kBusiness, range(accounts), paging));
    const int maxPages = BalancesAccountsApi::maxPages;
    // maxPages is a shared static, so it is lowered to 6 to reach the cap quickly. It is restored
    // before any QCOMPARE, so a failed comparison cannot leave it lowered.
    BalancesAccountsApi::maxPages = 6;
    QList<std::pair<qsizetype, qint64>> progress;
    const BalancesAccountsReport report = testing::await(BalancesAccountsApi::getBalances(
        QStringLiteral("business"), QStringLiteral("20240305"), QStringLiteral("7"), QStringLiteral("A00000"),
        QStringLiteral("YZ9999"), 75, [&progress](qsizetype done, qint64 total) {
            // Returning true asks the load to go on to the next page.
            progress.append({done, total});
            return true;
        }));
    BalancesAccountsApi::maxPages = maxPages;

    const QList<FixtureServer::Request> sent = env.server().requestsTo(kBusiness);
    QCOMPARE(sent.size(), requests);
    // Pages are asked in order from 1, each with the same page size and range.
    for (int i = 0; i < sent.size(); ++i) {
        QCOMPARE(sent[i].query(QStringLiteral("page")), QString::number(i + 1));
        QCOMPARE(sent[i].query(QStringLiteral("per_page")), QStringLiteral("75"));
        QCOMPARE(sent[i].query(QStringLiteral("from_account")), QStringLiteral("A00000"));
    }
    QCOMPARE(report.accounts.size(), read);
    // Invented accounts carry other numbers, so the first and last account numbers are checked
    // only for a true range.
    if (!paging.inventAccounts && read > 0) {
        QCOMPARE(report.accounts.first().acno, QStringLiteral("P0001"));
        QCOMPARE(report.accounts.last().acno, QStringLiteral("P%1").arg(read, 4, 10, QLatin1Char('0')));
    }
    // The figures of the range come with the first page.
    QCOMPARE(report.accountCount, qint64(accounts));
    QCOMPARE(report.grandTotals.balance, double(accounts));
    // Asked before every page after the first, with what was read and the range's count.
    QCOMPARE(progress.size(), requests - 1);
    if (!progress.isEmpty() && !paging.totalAccounts)
        QCOMPARE(progress.first(), std::make_pair(qsizetype(75), qint64(accounts)));
}

void BalancesApiTest::unsoundPagingFails_data()
{
    QTest::addColumn<balances_pages::Paging>("paging");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("failure");

    using balances_pages::Paging;
    const QString repeated =
        QStringLiteral("Exception: The server repeated a page of accounts (page 2). Check that the "
                       "balances API forwards the page number.");
    // A server that ignores the page number sends page 1 again for page 2, and the repeat is
    // caught on the second request.
    QTest::newRow("a server that ignores the page asked for") << Paging{.ignorePage = true} << 2 << repeated;
    QTest::newRow("the same without a pagination block")
        << Paging{.ignorePage = true, .withPagination = false} << 2 << repeated;
    // The cap of 6 pages stops the load at 6×75 = 450 accounts. The message names the absurd total
    // from the reply.
    QTest::newRow("made-up accounts and absurd counts: no more than the most pages")
        << Paging{.inventAccounts = true,
                  .totalAccounts = 1'000'000'000'000,
                  .totalPages = 1'000'000'000'000,
                  .hasNext = true}
        << 6
        << QStringLiteral("Exception: The balances report is too large: 450 of 1000000000000 accounts read in 6 pages. "
                          "Select a smaller range of accounts.");
    // Without counts, the message leaves out "of N".
    QTest::newRow("no counts and a next page on every page: no more than the most pages")
        << Paging{.inventAccounts = true, .hasNext = true, .withCounts = false} << 6
        << QStringLiteral("Exception: The balances report is too large: 450 accounts read in 6 pages. Select a "
                          "smaller range of accounts.");
    // At 10 accounts per page, 6 pages read only 60 accounts before the cap is reached.
    QTest::newRow("no counts, a next page on every page, pages shorter than asked")
        << Paging{.honourPerPage = false,
                  .ownPageSize = 10,
                  .inventAccounts = true,
                  .hasNext = true,
                  .withCounts = false}
        << 6
        << QStringLiteral("Exception: The balances report is too large: 60 accounts read in 6 pages. Select a "
                          "smaller range of accounts.");
}

// A report the pages cannot make whole is a failure, never a part of the range shown as all of it.
void BalancesApiTest::unsoundPagingFails()
{
    QFETCH(balances_pages::Paging, paging);
    QFETCH(int, requests);
    QFETCH(QString, failure);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().setHandler(balances_pages::handler(kBusiness, range(300), paging));
    const int maxPages = BalancesAccountsApi::maxPages;
    // The cap is lowered and restored around the call for the same reason as in everyPageIsRead.
    BalancesAccountsApi::maxPages = 6;
    const QString failed = testing::failureOf(getBalances(QStringLiteral("business")));
    BalancesAccountsApi::maxPages = maxPages;
    QCOMPARE(failed, failure);
    // The number of requests shows where the load stopped.
    QCOMPARE(env.server().requestsTo(kBusiness).size(), requests);
}

void BalancesApiTest::aFailedPageFailsTheLoad()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    const ordered_json whole = range(300);
    env.server().setHandler([whole](const FixtureServer::Request &request) {
        // Page 3 fails, and every other page is served from the whole range.
        if (request.query(QStringLiteral("page")) == u"3")
            return Reply::text("down", 500);
        return balances_pages::page(request, whole);
    });
    // The whole load fails with page 3's text after 3 requests, and no partial report is returned.
    QCOMPARE(testing::failureOf(getBalances(QStringLiteral("business"))), QStringLiteral("Exception: HTTP 500: down"));
    QCOMPARE(env.server().requestsTo(kBusiness).size(), 3);

    // A caller that no longer wants the report stops the load before the next page.
    env.server().reset();
    env.server().setHandler(balances_pages::handler(kBusiness, whole));
    const QString failure = testing::failureOf(BalancesAccountsApi::getBalances(
        QStringLiteral("business"), QStringLiteral("20240305"), QStringLiteral("7"), QStringLiteral("A00000"),
        QStringLiteral("YZ9999"), 75, [](qsizetype, qint64) { return false; }));
    QVERIFY(!failure.isEmpty());
    QCOMPARE(env.server().requestsTo(kBusiness).size(), 1);
}

void BalancesApiTest::readers()
{
    using namespace balances;
    // Parses JSON text into the value the readers take.
    const auto j = [](const char *text) { return *json::parse(QByteArray(text)); };
    // _toInt: integers, truncation toward zero, commas, and 0 for what does not read or fit.
    const QList<std::pair<const char *, qint64>> ints{{"null", 0},
                                                      {"42", 42},
                                                      {"-12.9", -12},
                                                      {"\"1,234\"", 1234},
                                                      {"\" 12.9 \"", 12},
                                                      {"\"-7.5\"", -7},
                                                      {"\"abc\"", 0},
                                                      {"true", 0},
                                                      {"1e30", 0},
                                                      {"\"1e30\"", 0},
                                                      {"[1]", 0},
                                                      {"9223372036854775807", 9223372036854775807},
                                                      {"18446744073709551615", 0},
                                                      {"\"99999999999999999999\"", 0}};
    // Example from the list: "-12.9" reads as -12. 18446744073709551615 does not fit in qint64 and
    // reads as 0.
    for (const auto &[text, expected] : ints)
        QVERIFY2(_toInt(j(text)) == expected, text);

    // _toDouble: numbers, and text grouped in thousands by commas or blanks; nothing is 0; what
    // cannot be read is NaN (the reply is then refused), never 0.
    const double unreadable = std::numeric_limits<double>::quiet_NaN();
    const QList<std::pair<const char *, double>> doubles{{"null", 0},
                                                         {"\"\"", 0},
                                                         {"\"  \"", 0},
                                                         {"12", 12},
                                                         {"-0.5", -0.5},
                                                         {"\"1,234.50\"", 1234.5},
                                                         {"\" 1 234.5 \"", 1234.5},
                                                         {"\"-1,234,567\"", -1234567},
                                                         {"\"R 10\"", unreadable},
                                                         {"\"abc\"", unreadable},
                                                         {"\"12 080,44\"", unreadable},
                                                         {"\"12,5\"", unreadable},
                                                         {"\"1,2345.00\"", unreadable},
                                                         {"\"1,234 567\"", unreadable},
                                                         {"false", unreadable},
                                                         {"{}", unreadable}};
    // NaN never equals NaN, so unreadable values are matched with isnan instead.
    for (const auto &[text, expected] : doubles) {
        const double read = _toDouble(j(text));
        QVERIFY2(read == expected || (std::isnan(read) && std::isnan(expected)), text);
    }

    // _toString gives null as empty and a number as its text, and keeps a string's blanks.
    QCOMPARE(_toString(j("null")), QString());
    QCOMPARE(_toString(j("12")), QStringLiteral("12"));
    QCOMPARE(_toString(j("\" P1 \"")), QStringLiteral(" P1 "));

    // Sums are made in cents; a value that is not finite adds nothing.
    QCOMPARE(cents(0.1).cents() + cents(0.2).cents(), qint64(30));
    QCOMPARE(cents(-1234.5).cents(), qint64(-123450));
    QCOMPARE(cents(std::numeric_limits<double>::quiet_NaN()).cents(), qint64(0));
    QCOMPARE(cents(std::numeric_limits<double>::infinity()).cents(), qint64(0));
}

void BalancesApiTest::accountLines_data()
{
    QTest::addColumn<QByteArray>("account");
    QTest::addColumn<QString>("acno");
    QTest::addColumn<QString>("parties");
    QTest::addColumn<double>("business");
    QTest::addColumn<double>("trust");
    QTest::addColumn<double>("balance");
    // With no balance key, the balance is business plus trust: 100 + 50 = 150. The two parties are
    // joined with " * ".
    QTest::newRow("flat figures, no balance: the sum")
        << QByteArray(R"({"acno":" P00012 ","par1":"Smith","par2":"Jones","business_balance":100,"trust_balance":50})")
        << "P00012"
        << "Smith * Jones" << 100.0 << 50.0 << 150.0;
    // An explicit null balance reads as 0, not as the sum.
    QTest::newRow("balance null: 0") << QByteArray(
                                            R"({"acno":"P1","business_balance":100,"trust_balance":50,"balance":null})")
                                     << "P1"
                                     << "" << 100.0 << 50.0 << 0.0;
    // Other key names are read too, and the text "1,000" gives 1000.
    QTest::newRow("selected balance, other key names")
        << QByteArray(R"({"account_number":"P2","business_acc":"1,000","trustAcc":2,"selected_balance":"7.5"})") << "P2"
        << "" << 1000.0 << 2.0 << 7.5;
    // The business figure comes from the nested "balance". A plain number under "trust" gives 0,
    // and PAR2 is matched in upper case.
    QTest::newRow("nested balance with a comma")
        << QByteArray(R"({"accountNumber":"P3","business":{"balance":"1,234.50","debit":1},"trust":5,"PAR2":"Only"})")
        << "P3"
        << "Only" << 1234.5 << 0.0 << 1234.5;
    // A flat business_balance of 0 wins over the nested 1234.50, and the explicit balance of 3 is
    // kept.
    QTest::newRow("a flat zero beside the nested figure wins")
        << QByteArray(R"({"acno":"P4","business_balance":0,"business":{"balance":"1,234.50"},"balance":3})") << "P4"
        << "" << 0.0 << 0.0 << 3.0;
    // A null flat figure lets the nested 9 through. The empty par1 is dropped and Par2 is trimmed
    // to "B".
    QTest::newRow("a null flat figure falls through")
        << QByteArray(R"({"acno":"P5","business_balance":null,"business":{"balance":9},"par1":"","Par2":" B "})")
        << "P5"
        << "B" << 9.0 << 0.0 << 9.0;
    // Without parties, the trimmed name is used. "R 5" cannot be read, so the balance is NaN.
    QTest::newRow("no parties: the name")
        << QByteArray(R"({"acno":"P6","name":" Estate late X ","balance":"R 5"})") << "P6"
        << "Estate late X" << 0.0 << 0.0 << std::numeric_limits<double>::quiet_NaN();
    // A numeric acno becomes the text "7", and "parties" is preferred over "name".
    QTest::newRow("parties before name") << QByteArray(R"({"acno":7,"parties":"A * B","name":"N"})") << "7"
                                         << "A * B" << 0.0 << 0.0 << 0.0;
}

void BalancesApiTest::accountLines()
{
    QFETCH(QByteArray, account);
    QFETCH(QString, acno);
    QFETCH(QString, parties);
    QFETCH(double, business);
    QFETCH(double, trust);
    QFETCH(double, balance);
    const BalanceAccount a = BalanceAccount::fromJson(*json::parse(account));
    QCOMPARE(a.acno, acno);
    QCOMPARE(a.parties, parties);
    QCOMPARE(a.businessBalance, business);
    QCOMPARE(a.trustBalance, trust);
    QCOMPARE(a.balance, balance);
}

// An amount the reply holds that cannot be read is never shown or totalled as 0: the load fails
// and names where it stands.
void BalancesApiTest::unreadableAmountsFailTheLoad_data()
{
    QTest::addColumn<QByteArray>("reply"); // beside "success": true
    QTest::addColumn<QString>("failure");  // "" : read
    const QString account =
        QStringLiteral("FormatException: The balances reply's account %1 (%2) has an amount that cannot be read.");
    // The number in the message is the account's 1-based position in the list, so the second
    // account reports 2.
    QTest::newRow("a currency sign") << QByteArray(R"({"accounts":[{"acno":"P1","business_balance":"R 10"}]})")
                                     << account.arg(1).arg(QStringLiteral("P1"));
    QTest::newRow("letters in the second account's balance")
        << QByteArray(R"({"accounts":[{"acno":"P1","balance":1},{"acno":"P2","balance":"abc"}]})")
        << account.arg(2).arg(QStringLiteral("P2"));
    QTest::newRow("a decimal comma in the nested trust balance")
        << QByteArray(R"({"accounts":[{"acno":"Z1","trust":{"balance":"12 080,44"}}]})")
        << account.arg(1).arg(QStringLiteral("Z1"));
    QTest::newRow("not a number") << QByteArray(R"({"accounts":[{"acno":"P3","selected_balance":"NaN"}]})")
                                  << account.arg(1).arg(QStringLiteral("P3"));
    // 1e300 counts as an amount that cannot be read.
    QTest::newRow("beyond the largest amount") << QByteArray(R"({"accounts":[{"acno":"P4","trust_balance":1e300}]})")
                                               << account.arg(1).arg(QStringLiteral("P4"));
    QTest::newRow("a grand total")
        << QByteArray(R"({"accounts":[],"grand_totals":{"business":"1,000.00","trust":"R 1"}})")
        << QStringLiteral("FormatException: The balances reply's grand totals hold an amount that cannot be read.");
    QTest::newRow("a line of the summary")
        << QByteArray(R"({"summary":{"cashbook_balances":{"business":1,"balance":"x"}}})")
        << QStringLiteral("FormatException: The balances reply's summary line \"cashbook_balances\" holds an amount "
                          "that cannot be read.");
    // A blank-grouped amount, an empty text, a null and blanks all read without failing, so the
    // failure is empty.
    QTest::newRow("grouped, blank and missing amounts are read")
        << QByteArray(R"({"accounts":[{"acno":"P5","business_balance":"1 234.50","trust_balance":"","balance":null}],)"
                      R"("grand_totals":{"business":"1,234.50"},"summary":{"trial_balance":{"balance":"  "}}})")
        << QString();
}

void BalancesApiTest::unreadableAmountsFailTheLoad()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, failure);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // "success" is added so that only the amounts decide the outcome.
    ordered_json body = *json::parse(reply);
    body["success"] = true;
    env.server().route(kBusiness, Reply::json(body));
    QCOMPARE(testing::failureOf(getBalances(QStringLiteral("business"))), failure);
}

void BalancesApiTest::reportShapes()
{
    // The whole reply as the server sends it, with blocks the report does not keep.
    const auto full = *json::parse(QByteArray(R"({
        "success": true, "edate": " 20240305", "account_count": "1,500", "transaction_count": 12.9,
        "pagination": {"page": 1, "per_page": 75}, "ranges": {"aa_yy": []},
        "grand_totals": {"business": "1,000.50", "trust": 2, "balance": -3},
        "summary": {"business_and_trust_balances_ay": {"business": 1, "trust": 2, "balance": 3},
                    "cashbook_balances": {"balance": 4}, "difference_ay_accounts_and_cashbooks": null,
                    "z_account_balances": {"trust": -5}, "cashbook_balances_final": {"balance": "6"},
                    "difference_final": {"business": 7}, "trial_balance": 0.01},
        "accounts": [{"acno": "P1"}, 42, "P9", null, {"acno": "Z1"}, [1]]
    })"));
    const BalancesAccountsReport r = BalancesAccountsReport::fromJson(full);
    // The edate is kept untrimmed. "1,500" reads as 1500, and 12.9 is truncated to 12.
    QCOMPARE(r.edate, QStringLiteral(" 20240305"));
    QCOMPARE(r.accountCount, qint64(1500));
    QCOMPARE(r.transactionCount, qint64(12));
    QCOMPARE(r.grandTotals.business, 1000.5);
    QCOMPARE(r.grandTotals.trust, 2.0);
    QCOMPARE(r.grandTotals.balance, -3.0);
    // Only object entries are kept. 42, "P9", null and [1] are dropped, leaving P1 and Z1 in
    // order.
    QCOMPARE(r.accounts.size(), 2);
    QCOMPARE(r.accounts.at(0).acno, QStringLiteral("P1"));
    QCOMPARE(r.accounts.at(1).acno, QStringLiteral("Z1"));
    const QList<BalanceSummaryItem> lines = r.summary.lines();
    // The seven lines are checked in the order their keys are written in the reply above.
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.at(0).balance, 3.0);
    QCOMPARE(lines.at(1).balance, 4.0);
    QCOMPARE(lines.at(2).balance, 0.0); // null: a line of zeros
    QCOMPARE(lines.at(3).trust, -5.0);
    QCOMPARE(lines.at(4).balance, 6.0);
    QCOMPARE(lines.at(5).business, 7.0);
    QCOMPARE(lines.at(6).balance, 0.0); // a number, not an object: zeros, the other six kept

    // A reply with none of the blocks, or with blocks of the wrong kinds, is a complete report.
    for (const char *text : {R"({"success":true})", R"({"grand_totals":[1],"summary":"x","accounts":{"a":{}}})"}) {
        const BalancesAccountsReport empty = BalancesAccountsReport::fromJson(*json::parse(QByteArray(text)));
        QVERIFY(empty.edate.isEmpty());
        QCOMPARE(empty.accountCount, qint64(0));
        QVERIFY(empty.accounts.isEmpty());
        QCOMPARE(empty.grandTotals.balance, 0.0);
        for (const BalanceSummaryItem &line : empty.summary.lines())
            QVERIFY(line.business == 0 && line.trust == 0 && line.balance == 0);
    }
}

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(BalancesApiTest)
#include "tst_balances_api.moc"

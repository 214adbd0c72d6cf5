// The cashbook report services: the request on the wire, the reply's readers and every failure
// text, for the trust and the business book.

#include "await.h"
#include "cashbook_fixtures.h"
#include "failure_text.h"
#include "test_env.h"

#include "cashbooks/services/cashbook_api.h"
#include "core/prefs/preferences.h"
#include "core/util/failures.h"

#include <QTest>
#include <functional>
#include <limits>

using Reply = FixtureServer::Reply;
// Declaring these as metatypes lets filters and replies be used as QTest data columns.
Q_DECLARE_METATYPE(CashbookFilters)
Q_DECLARE_METATYPE(FixtureServer::Reply)

using testing::failureOf;

namespace {

// This is the endpoint each book's service requests; tests route replies to it and check the
// request's path against it.
QString pathOf(bool trust)
{
    return trust ? QStringLiteral("/api/tcas_drevanti.php") : QStringLiteral("/api/bcas_drevanti.php");
}

// The trust or the business service is called with the same fixed start and end strings and limit
// 50 that the expected queries below carry. The fallback id is used only when no user id is stored
// in the preferences.
QCoro::Task<CashbookReport> load(bool trust, QString fallback = QStringLiteral("99"), CashbookFilters filters = {},
                                 int page = 1)
{
    if (trust)
        return TrustCashbookApi::getReport(std::move(fallback), QStringLiteral("20250301"), QStringLiteral("20250331"),
                                           page, 50, std::move(filters));
    return BusinessCashbookApi::getReport(std::move(fallback), QStringLiteral("20250301"), QStringLiteral("20250331"),
                                          page, 50, std::move(filters));
}

} // namespace

class CashbookApiTest : public QObject {
    Q_OBJECT
private slots:
    void queryOnTheWire_data();
    void queryOnTheWire();
    void debugLines();
    void failures_data();
    void failures();
    void readsTheReport();
    void tolerantReaders_data();
    void tolerantReaders();
    void hostileRepliesNeverCrash_data();
    void hostileRepliesNeverCrash();
};

void CashbookApiTest::queryOnTheWire_data()
{
    QTest::addColumn<bool>("trust");
    QTest::addColumn<CashbookFilters>("filters");
    QTest::addColumn<QByteArray>("query");

    // nil_balance is always in the query as 0 or 1, while empty text filters leave out their keys
    // entirely.
    const QByteArray plain = "userId=7&start_date=20250301&end_date=20250331&page=1&limit=50&nil_balance=0";
    CashbookFilters all;
    all.bank = QStringLiteral("N 2");
    all.account = QStringLiteral("A+B/1");
    all.nilBalance = true;
    all.lowestAmount = QStringLiteral("1 000.50");
    all.highestAmount = QStringLiteral("2+3&x=y");
    // Form encoding turns a space into '+' and percent-encodes '+', '/', '&' and '=': "A+B/1"
    // becomes "A%2BB%2F1", so "&x=y" inside a value cannot add a parameter.
    const QByteArray full = "userId=7&start_date=20250301&end_date=20250331&page=1&limit=50&bank=N+2&"
                            "account=A%2BB%2F1&nil_balance=1&lowest_amount=1+000.50&highest_amount=2%2B3%26x%3Dy";
    for (bool trust : {true, false}) {
        const char *book = trust ? "trust" : "business";
        QTest::addRow("%s, no filters", book) << trust << CashbookFilters{} << plain;
        QTest::addRow("%s, every filter", book) << trust << all << full;
        CashbookFilters nil;
        nil.nilBalance = true;
        nil.highestAmount = QStringLiteral("500");
        QTest::addRow("%s, some filters", book)
            << trust << nil
            << QByteArray("userId=7&start_date=20250301&end_date=20250331&page=1&limit=50&nil_balance=1&"
                          "highest_amount=500");
    }
}

void CashbookApiTest::queryOnTheWire()
{
    QFETCH(bool, trust);
    QFETCH(CashbookFilters, filters);
    QFETCH(QByteArray, query);
    TestEnv env;
    // Because user id 7 is stored, the query carries userId=7 and not the fallback 99.
    env.prefs()->setInt(QStringLiteral("userId"), 7); // the stored id wins over the caller's fallback
    env.server().route(pathOf(trust), Reply::json(cashbook_fixtures::report(ordered_json::array())));

    testing::await(load(trust, QStringLiteral("99"), filters));

    QCOMPARE(env.server().requests.size(), 1);
    const FixtureServer::Request &request = env.server().requests.first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, pathOf(trust));
    QCOMPARE(request.rawQuery, query);
    // Only the business service sends an Accept header; the trust request must carry none.
    QCOMPARE(request.header("accept"), trust ? QByteArray() : QByteArray("application/json"));
    // Decoding the query gives back the exact filter text, so the encoding round-trips.
    if (!filters.bank.isEmpty()) {
        QCOMPARE(request.query(QStringLiteral("bank")), filters.bank);
        QCOMPARE(request.query(QStringLiteral("account")), filters.account);
    }
}

void CashbookApiTest::debugLines()
{
    // No user id is stored here, so the fallback 15 ends up in each URL and log line.
    TestEnv env;
    env.server().route(pathOf(true), Reply::text("oops", 500));
    env.server().route(pathOf(false), Reply::text("oops", 500));
    const QString url = QStringLiteral("https://app.kestova.test/api/%1?userId=15&start_date=20250301&"
                                       "end_date=20250331&page=1&limit=50&nil_balance=0");

    QCOMPARE(failureOf(load(true, QStringLiteral("15"))),
             QStringLiteral("Exception: Failed to load Trust Cashbook. HTTP 500"));
    // The trust service logs the user id first, then the URL, status and body. The business
    // service logs the URL first, then the id, and adds an ERROR line carrying the failure text.
    QCOMPARE(
        env.log,
        QStringList({QStringLiteral("TRUST CASHBOOK USER ID: 15"),
                     QStringLiteral("TRUST CASHBOOK URL: ") + url.arg(QStringLiteral("tcas_drevanti.php")),
                     QStringLiteral("TRUST CASHBOOK STATUS: 500"), QStringLiteral("TRUST CASHBOOK RESPONSE: oops")}));
    env.log.clear();

    QCOMPARE(failureOf(load(false, QStringLiteral("15"))),
             QStringLiteral("Exception: Failed to load Business Cashbook. HTTP 500"));
    QCOMPARE(env.log,
             QStringList({QStringLiteral("BUSINESS CASHBOOK: URL = ") + url.arg(QStringLiteral("bcas_drevanti.php")),
                          QStringLiteral("BUSINESS CASHBOOK: User ID = 15"),
                          QStringLiteral("BUSINESS CASHBOOK: HTTP status = 500"),
                          QStringLiteral("BUSINESS CASHBOOK: Response = oops"),
                          QStringLiteral("BUSINESS CASHBOOK ERROR: Exception: Failed to load Business Cashbook. "
                                         "HTTP 500")}));
    env.log.clear();

    // A failure before any request is logged by the business service too.
    QCOMPARE(failureOf(load(false, QString())), QStringLiteral("Exception: User ID not found. Please log in again."));
    // The business service logs an empty fallback as a failure even though no request was made.
    QCOMPARE(env.log, QStringList(QStringLiteral("BUSINESS CASHBOOK ERROR: Exception: User ID not found. Please log "
                                                 "in again.")));
    env.log.clear();
    // A fallback of "0" also counts as no user id; the trust service fails without logging
    // anything.
    QCOMPARE(failureOf(load(true, QStringLiteral("0"))),
             QStringLiteral("Exception: User ID not found. Please log in again."));
    QVERIFY(env.log.isEmpty());
    // Only the two 500 loads reached the server, which shows that neither id failure sent a
    // request.
    QCOMPARE(env.server().requests.size(), 2);
}

void CashbookApiTest::failures_data()
{
    QTest::addColumn<bool>("trust");
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("failure"); // the whole text, or its start when it ends in "..."

    // Each case is added once per book, with a failure text for each; the books differ only where
    // noted.
    const auto both = [](const char *name, Reply reply, const QString &trustText, const QString &businessText) {
        QTest::addRow("trust: %s", name) << true << reply << trustText;
        QTest::addRow("business: %s", name) << false << reply << businessText;
    };
    ordered_json good = cashbook_fixtures::report(ordered_json::array());
    both("500", Reply::text("boom", 500), QStringLiteral("Exception: Failed to load Trust Cashbook. HTTP 500"),
         QStringLiteral("Exception: Failed to load Business Cashbook. HTTP 500"));
    // Only a 200 status is accepted; a 204 fails with its status even when the body is a good
    // report.
    both("204 is no success", Reply::json(good, 204),
         QStringLiteral("Exception: Failed to load Trust Cashbook. HTTP 204"),
         QStringLiteral("Exception: Failed to load Business Cashbook. HTTP 204"));
    both("empty body", Reply::text(""), QStringLiteral("FormatException: Invalid JSON..."),
         QStringLiteral("FormatException: Invalid JSON..."));
    both("not JSON", Reply::text("<html>"), QStringLiteral("FormatException: Invalid JSON..."),
         QStringLiteral("FormatException: Invalid JSON..."));
    // An array body fails as a type error in the trust service, while the business service reports
    // an invalid response.
    both("an array", Reply::json(ordered_json::array({1, 2})), QStringLiteral("TypeError: ..."),
         QStringLiteral("Exception: Invalid response received from the Business Cashbook API."));
    ordered_json one = good;
    // success must be the boolean true: 1 fails here, and the string "true" fails in the next
    // case.
    one["success"] = 1;
    one["error"] = "Database offline";
    both("success 1 is not true", Reply::json(one), QStringLiteral("Exception: Database offline"),
         QStringLiteral("Exception: Database offline"));
    ordered_json text = {{"success", "true"}, {"message", "Try later"}};
    // Without an "error" key the business service shows "message", while the trust service ignores
    // it.
    both("message without error", Reply::json(text), QStringLiteral("Exception: Unknown API error"),
         QStringLiteral("Exception: Try later"));
    both("nothing said", Reply::json({{"success", false}}), QStringLiteral("Exception: Unknown API error"),
         QStringLiteral("Exception: Unknown API error"));
    // A present "error" wins even when it is empty, giving just "Exception: "; a numeric error is
    // shown as its text.
    both("an empty error", Reply::json({{"success", false}, {"error", ""}, {"message", "M"}}),
         QStringLiteral("Exception: "), QStringLiteral("Exception: "));
    both("a numeric error", Reply::json({{"success", false}, {"error", 42}}), QStringLiteral("Exception: 42"),
         QStringLiteral("Exception: 42"));
    // Removing a required object, or giving a list key a string, fails the page as a type error in
    // both books.
    for (const char *key : {"filters", "totals", "pagination"}) {
        ordered_json missing = good;
        missing.erase(key);
        both(key, Reply::json(missing), QStringLiteral("TypeError: ..."), QStringLiteral("TypeError: ..."));
    }
    for (const char *key : {"banks", "accounts", "data"}) {
        ordered_json wrong = good;
        wrong[key] = "x";
        both(key, Reply::json(wrong), QStringLiteral("TypeError: ..."), QStringLiteral("TypeError: ..."));
    }
    ordered_json scalarRow = good;
    scalarRow["data"] = ordered_json::array({cashbook_fixtures::row(1, "20250301", "a", 1, 0, 1), 5});
    both("a row that is no object", Reply::json(scalarRow), QStringLiteral("TypeError: ..."),
         QStringLiteral("TypeError: ..."));
    // An amount that cannot be read fails the page, naming where it stands; never shown as 0.00.
    const auto unreadable = [&](const char *name, const std::function<void(ordered_json &)> &spoil,
                                const QString &text) {
        // A good two-row report is spoilt in one place. Row numbers in the text count from 1, so
        // data[1] is row 2.
        ordered_json spoilt =
            cashbook_fixtures::report(ordered_json::array({cashbook_fixtures::row(1, "20250301", "a", 1, 0, 1),
                                                           cashbook_fixtures::row(2, "20250302", "b", 0, 5, 6)}));
        spoil(spoilt);
        both(name, Reply::json(spoilt), text, text);
    };
    const QString inRow = QStringLiteral("FormatException: The cashbook reply's row %1 has an amount that cannot be "
                                         "read (\"%2\").");
    const QString atTop =
        QStringLiteral("FormatException: The cashbook reply's \"%1\" is an amount that cannot be read.");
    unreadable(
        "a payment with a thousands separator", [](ordered_json &r) { r["data"][1]["dt"] = "1,234.50"; },
        inRow.arg(2).arg(QStringLiteral("dt")));
    unreadable(
        "a deposit in letters", [](ordered_json &r) { r["data"][0]["kt"] = "abc"; },
        inRow.arg(1).arg(QStringLiteral("kt")));
    unreadable(
        "a balance that is not a number", [](ordered_json &r) { r["data"][1]["balance"] = "NaN"; },
        inRow.arg(2).arg(QStringLiteral("balance")));
    // 1e300 is a valid JSON number, but it is refused as larger than any amount.
    unreadable(
        "a balance beyond the largest amount", [](ordered_json &r) { r["data"][0]["balance"] = 1e300; },
        inRow.arg(1).arg(QStringLiteral("balance")));
    unreadable(
        "an opening balance with a decimal comma", [](ordered_json &r) { r["opening_balance"] = "12 080,44"; },
        atTop.arg(QStringLiteral("opening_balance")));
    unreadable(
        "a closing balance of infinity", [](ordered_json &r) { r["totals"]["closing_balance"] = "inf"; },
        atTop.arg(QStringLiteral("closing_balance")));
    unreadable(
        "a total of deposits as a flag", [](ordered_json &r) { r["totals"]["deposits"] = true; },
        atTop.arg(QStringLiteral("deposits")));
    // The server drops the connection partway through the reply, which surfaces as a client
    // failure.
    Reply cut = Reply::json(good);
    cut.closeMidReply = true;
    both("connection closed", cut, QStringLiteral("ClientException: ..."), QStringLiteral("ClientException: ..."));
}

void CashbookApiTest::failures()
{
    QFETCH(bool, trust);
    QFETCH(Reply, reply);
    QFETCH(QString, failure);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(pathOf(trust), reply);
    const QString text = failureOf(load(trust));
    // A text ending in "..." is a prefix. The real text must start with it and be longer, so
    // "TypeError: ..." needs at least one character after "TypeError: ".
    if (failure.endsWith(QStringLiteral("...")))
        QVERIFY2(text.startsWith(failure.chopped(3)) && text.size() > failure.size() - 3, qPrintable(text));
    else
        QCOMPARE(text, failure);
}

void CashbookApiTest::readsTheReport()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    ordered_json rows = ordered_json::array({cashbook_fixtures::row(17, "20250305", "Receipt", 0, 1200, 2200.5),
                                             cashbook_fixtures::row(18, "20250306", "Cheque", 250.25, 0, 1950.25)});
    // Numbers sent as text are read like numbers: the id "18", the deposit "0.00", and total_pages
    // "3" set below.
    rows[1]["id"] = "18";
    rows[1]["kt"] = "0.00";
    // Non-string bank entries become their text, so null reads as "null" and 7 as "7".
    ordered_json body = cashbook_fixtures::report(rows, 2, 3, 120, ordered_json::array({"001", nullptr, 7}));
    body["pagination"]["total_pages"] = "3";
    env.server().route(pathOf(false), Reply::json(body));

    const CashbookReport r = testing::await(load(false));
    QCOMPARE(r.startDate, QStringLiteral("20250301"));
    QCOMPARE(r.openingBalance, 1000.5);
    QCOMPARE(r.payments, 250.25);
    QCOMPARE(r.deposits, 1200.0);
    QCOMPARE(r.closingBalance, 1950.25);
    QCOMPARE(r.page, 2);
    QCOMPARE(r.totalRows, 120);
    QCOMPARE(r.totalPages, 3);
    QCOMPARE(r.banks, QStringList({QStringLiteral("001"), QStringLiteral("null"), QStringLiteral("7")}));
    QCOMPARE(r.accounts, QStringList({QStringLiteral("ZT0001"), QStringLiteral("P0042")}));
    QCOMPARE(r.transactions.size(), 2);
    const CashbookTransaction &first = r.transactions[0];
    QCOMPARE(first.id, 17);
    QCOMPARE(first.acno, QStringLiteral("ZT0001"));
    QCOMPARE(first.datum, QStringLiteral("20250305"));
    QCOMPARE(first.tyd, QStringLiteral("093015"));
    QCOMPARE(first.besk, QStringLiteral("Receipt"));
    QCOMPARE(first.ref, QStringLiteral("REF17"));
    QCOMPARE(first.bank, QStringLiteral("N2"));
    QCOMPARE(first.kt, 1200.0);
    QCOMPARE(first.balance, 2200.5);
    QCOMPARE(r.transactions[1].id, 18);
    QCOMPARE(r.transactions[1].dt, 250.25);
    QCOMPARE(r.transactions[1].kt, 0.0);
    // The record writes itself back with the keys it was read from.
    QCOMPARE(CashbookTransaction::fromJson(first.toJson()), first);

    // Missing figures are 0; a missing "opening_balance" or "payments" is no failure.
    ordered_json sparse = cashbook_fixtures::report(ordered_json::array({ordered_json::object()}));
    // Each removed key reads as zero or empty instead of failing the page, and an empty row object
    // reads as a default transaction.
    sparse.erase("opening_balance");
    sparse["totals"].erase("payments");
    sparse["pagination"].erase("page");
    sparse["filters"].erase("start_date");
    env.server().route(pathOf(true), Reply::json(sparse));
    const CashbookReport s = testing::await(load(true));
    QCOMPARE(s.openingBalance, 0.0);
    QCOMPARE(s.payments, 0.0);
    QCOMPARE(s.page, 0);
    QCOMPARE(s.startDate, QString());
    QCOMPARE(s.transactions.size(), 1);
    QCOMPARE(s.transactions[0], CashbookTransaction{});
}

void CashbookApiTest::tolerantReaders_data()
{
    // Each row gives one JSON text and what the integer, amount and text readers make of it.
    QTest::addColumn<QByteArray>("value"); // JSON text
    QTest::addColumn<qint64>("asInt");
    QTest::addColumn<double>("asDouble");
    QTest::addColumn<QString>("asText");
    QTest::newRow("integer") << QByteArray("17") << qint64(17) << 17.0 << QStringLiteral("17");
    QTest::newRow("integer text") << QByteArray("\"17\"") << qint64(17) << 17.0 << QStringLiteral("17");
    // Integer text may carry spaces, but the text reader keeps the string exactly as sent.
    QTest::newRow("spaced text") << QByteArray("\" 17 \"") << qint64(17) << 17.0 << QStringLiteral(" 17 ");
    QTest::newRow("negative text") << QByteArray("\"-5\"") << qint64(-5) << -5.0 << QStringLiteral("-5");
    // Anything that is not a whole number, including 17.0, gives 0 as an integer.
    QTest::newRow("a decimal") << QByteArray("17.0") << qint64(0) << 17.0 << QStringLiteral("17.0");
    QTest::newRow("decimal text") << QByteArray("\"1234.50\"") << qint64(0) << 1234.5 << QStringLiteral("1234.50");
    // An amount that cannot be read is NaN (the reply is refused), never 0.
    const double unreadable = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("grouped text") << QByteArray("\"1,234.50\"") << qint64(0) << unreadable
                                  << QStringLiteral("1,234.50");
    QTest::newRow("letters") << QByteArray("\"12a\"") << qint64(0) << unreadable << QStringLiteral("12a");
    // null and blank text read as the amount 0, unlike letters, booleans and objects, which are
    // unreadable. Non-string values read as their JSON text, and null as empty text.
    QTest::newRow("null") << QByteArray("null") << qint64(0) << 0.0 << QString();
    QTest::newRow("blank text") << QByteArray("\"  \"") << qint64(0) << 0.0 << QStringLiteral("  ");
    QTest::newRow("true") << QByteArray("true") << qint64(0) << unreadable << QStringLiteral("true");
    QTest::newRow("an object") << QByteArray("{\"a\":1}") << qint64(0) << unreadable << QStringLiteral("{\"a\":1}");
    // "inf" reads as infinity here; the failures above show that such an amount is refused at the
    // report level.
    QTest::newRow("infinity text") << QByteArray("\"inf\"") << qint64(0) << std::numeric_limits<double>::infinity()
                                   << QStringLiteral("inf");
}

void CashbookApiTest::tolerantReaders()
{
    QFETCH(QByteArray, value);
    QFETCH(qint64, asInt);
    QFETCH(double, asDouble);
    QFETCH(QString, asText);
    // The value is decoded first so that each reader sees the same parsed JSON.
    const ordered_json v = json::decode(value);
    QCOMPARE(cashbook::_toInt(v), asInt);
    QCOMPARE(cashbook::_toDouble(v), asDouble);
    QCOMPARE(cashbook::_text(v), asText);
}

void CashbookApiTest::hostileRepliesNeverCrash_data()
{
    // These bodies are malformed or extreme and aim at the parser rather than at the report rules.
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("null") << QByteArray("null");
    QTest::newRow("truncated") << QByteArray("{\"success\":true,\"filters\":{");
    QTest::newRow("success only") << QByteArray("{\"success\":true}");
    QTest::newRow("kinds swapped") << QByteArray(
        "{\"success\":true,\"filters\":[],\"totals\":{},\"pagination\":{},\"banks\":[],\"accounts\":[],"
        "\"data\":[]}");
    QTest::newRow("values of every kind")
        << QByteArray("{\"success\":true,\"filters\":{\"start_date\":[1]},\"opening_balance\":{},\"totals\":"
                      "{\"payments\":[],\"deposits\":\"x\",\"closing_balance\":1e308},\"pagination\":{\"page\":-1,"
                      "\"total_rows\":1.5,\"total_pages\":\"9999999999999999999999\"},\"banks\":[{},[],1.25],"
                      "\"accounts\":[false],\"data\":[{\"id\":[],\"dt\":{},\"kt\":\"1e400\",\"datum\":null}]}");
    QByteArray deep;
    // The 2000 nested brackets test deep nesting.
    for (int i = 0; i < 2000; ++i)
        deep += "[";
    QTest::newRow("deep nesting") << deep;
    QTest::newRow("huge text") << (QByteArray("{\"success\":false,\"error\":\"") + QByteArray(2'000'000, 'x') + "\"}");
    QByteArray noise;
    // The 4096 bytes are computed from their index, so the noise is the same on every run.
    for (int i = 0; i < 4096; ++i)
        noise += char((i * 7919) % 256);
    QTest::newRow("binary noise") << noise;
}

void CashbookApiTest::hostileRepliesNeverCrash()
{
    QFETCH(QByteArray, body);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    for (bool trust : {true, false}) {
        // Each body is served with status 200 and a JSON content type, so it gets past the status
        // check and reaches the parser.
        env.server().route(pathOf(trust), Reply::text(body, 200, "application/json"));
        // The test passes when each load either returns or fails with an AppError; any other
        // exception, or a crash, fails the test.
        try {
            testing::await(load(trust));
        } catch (const failures::AppError &) {
            // a failure with a message is the expected answer
        }
    }
}

// QTEST_MAIN builds the application object and runs every private slot above as a test.
QTEST_MAIN(CashbookApiTest)
#include "tst_cashbook_api.moc"

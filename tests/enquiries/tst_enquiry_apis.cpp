// The two posting services against the fixture backend: what goes on the wire, how the rows are
// read, and every failure text.

#include "await.h"
#include "failure_text.h"
#include "test_env.h"

#include "enquiries/services/account_transactions_api.h"
#include "enquiries/services/all_postings_api.h"

#include <QTest>
#include <cmath>
#include <limits>

using Reply = FixtureServer::Reply;
Q_DECLARE_METATYPE(FixtureServer::Reply)
using testing::failureOf;

namespace {

// Route path for the account enquiry service; `requestsTo` filters the recorded requests by this
// path, so every route and check in the account tests must use the same string.
const QString kAccount = QStringLiteral("/api/account_transactions.php");
const QString kPostings = QStringLiteral("/api/all_postings.php");

// Fixes the range at 20170305 to 20250305, which the wire test expects back as `start_date` and
// `end_date`. When a preferences file has been written, the wire tests expect that file's user id
// to be sent instead of the `userId` argument here.
QCoro::Task<AccountEnquiryReport> loadAccount(const QString &account = QStringLiteral("P100"),
                                              const QString &userId = QStringLiteral("7"))
{
    return AccountTransactionsApi::getAccount(account, QStringLiteral("20170305"), QStringLiteral("20250305"), userId);
}

// Takes the service object so a test can change its `timeout` first. A default-constructed
// `AllPostingsApi` waits 30000 ms. The range is fixed at 20250301 to 20250315.
QCoro::Task<AllPostingsPage> loadPostings(const AllPostingsApi &api = {}, const QString &userId = QStringLiteral("7"))
{
    return api.fetch(QStringLiteral("20250301"), QStringLiteral("20250315"), userId);
}

// Builds a successful postings envelope. `hasMore` is JSON rather than `bool` so the failure rows
// can pass `"false"` or `0` and check that only a JSON boolean is accepted.
ordered_json postings(ordered_json data, ordered_json hasMore = false)
{
    return {{"success", true}, {"data", std::move(data)}, {"has_more", std::move(hasMore)}};
}

using Pairs = QList<QPair<QString, QString>>;

} // namespace

// QTest runs each private slot as a test. Each `_data` slot fills the rows for the test slot of
// the same name without that suffix.
class EnquiryApisTest : public QObject {
    Q_OBJECT
private slots:
    void accountRequestOnTheWire();
    void accountNeedsUserAndAccount();
    void accountReply();
    void rowFields_data();
    void rowFields();
    void accountFailures_data();
    void accountFailures();
    void accountBodyInItsCharset();
    void amountsThatCannotBeShownAreRefused_data();
    void amountsThatCannotBeShownAreRefused();

    void postingsRequestOnTheWire();
    void postingsPage();
    void postingsFailures_data();
    void postingsFailures();
    void postingsTimeLimit();
};

// The saved user id `" 9 "` goes out trimmed to `"9"`. The account `"  AB 12 "` loses only its
// outer blanks and keeps the inner one. `queryItems` is compared as an ordered list, so the
// parameter order userId, acno, start_date, end_date is part of what is checked.
void EnquiryApisTest::accountRequestOnTheWire()
{
    TestEnv env;
    env.writePreferencesFile(R"({"userId": " 9 "})");
    // A bare `{"success": true}` is enough, because this test looks only at the outgoing request
    // and not at the report.
    env.server().route(kAccount, Reply::json({{"success", true}}));
    testing::await(loadAccount(QStringLiteral("  AB 12 ")));
    const auto sent = env.server().requestsTo(kAccount);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, QByteArray("GET"));
    QCOMPARE(sent[0].header("accept"), QByteArray("application/json"));
    QCOMPARE(sent[0].queryItems(), (Pairs{{QStringLiteral("userId"), QStringLiteral("9")},
                                          {QStringLiteral("acno"), QStringLiteral("AB 12")},
                                          {QStringLiteral("start_date"), QStringLiteral("20170305")},
                                          {QStringLiteral("end_date"), QStringLiteral("20250305")}}));
}

// No preferences file is written here, so the user id passed in is the only source. An empty id
// and `"0"` are both rejected. A blank-only account number is rejected with its own message.
void EnquiryApisTest::accountNeedsUserAndAccount()
{
    TestEnv env;
    env.server().route(kAccount, Reply::json({{"success", true}}));
    QCOMPARE(failureOf(loadAccount(QStringLiteral("P1"), QString())),
             QStringLiteral("Exception: User ID not found in saved preferences. Please log in again."));
    QCOMPARE(failureOf(loadAccount(QStringLiteral("P1"), QStringLiteral("0"))),
             QStringLiteral("Exception: User ID not found in saved preferences. Please log in again."));
    QCOMPARE(failureOf(loadAccount(QStringLiteral(" \t "))),
             QStringLiteral("Exception: Please enter an account number."));
    // No request reached the server, which shows all three checks run before any network call.
    QVERIFY(env.server().requests.isEmpty());
}

// The reply mixes well-formed and malformed parts to show how tolerant the reading is. Non-object
// items in `data` are dropped. Scalar account fields become text: `party2` 2 becomes "2" and a
// null `opened_date` becomes empty. The unknown `name` key is ignored. Row amounts accept numbers,
// numeric text and null, which reads as 0.
void EnquiryApisTest::accountReply()
{
    TestEnv env;
    const ordered_json row = {{"id", "12"},
                              {"account", "P100"},
                              {"date", "20250301"},
                              {"real_date", "x"},
                              {"time", "10:15"},
                              {"description", "Deposit"},
                              {"reference", "R1"},
                              {"business_debit", 1.5},
                              {"business_credit", "2"},
                              {"trust_debit", nullptr},
                              {"trust_credit", 100},
                              {"balance", "-5"},
                              {"type", "TCR"},
                              {"flags", "F"},
                              {"kids", "K"}};
    // Successive calls get these replies in turn: the full report first, then a 201 with null data
    // for the second load.
    env.server().routeSequence(
        kAccount,
        {Reply::json(
             {{"success", true},
              {"account",
               {{"party1", "Smith"}, {"party2", 2}, {"active", "Y"}, {"opened_date", nullptr}, {"name", "ignored"}}},
              {"data", {1, "text", row, ordered_json::array(), ordered_json::object()}},
              {"opening", nullptr},
              {"closing_balance", 5}}),
         Reply::json({{"success", true}, {"data", nullptr}}, 201)});

    const AccountEnquiryReport report = testing::await(loadAccount());
    QCOMPARE(report.account,
             (AccountInfo{QStringLiteral("Smith"), QStringLiteral("2"), QStringLiteral("Y"), QString()}));
    QCOMPARE(report.transactions.size(), 2); // the objects only, in order
    // The `real_date` key is not among the checked fields. Each compared field shows one
    // conversion: text "12" becomes id 12, text "2" becomes 2.0, null trust_debit becomes 0.0, and
    // text "-5" becomes -5.0.
    const AccountTransaction &t = report.transactions[0];
    QCOMPARE(t.id, qint64(12));
    QCOMPARE(t.account, QStringLiteral("P100"));
    QCOMPARE(t.date, QStringLiteral("20250301"));
    QCOMPARE(t.time, QStringLiteral("10:15"));
    QCOMPARE(t.description, QStringLiteral("Deposit"));
    QCOMPARE(t.reference, QStringLiteral("R1"));
    QCOMPARE(t.businessDebit, 1.5);
    QCOMPARE(t.businessCredit, 2.0);
    QCOMPARE(t.trustDebit, 0.0);
    QCOMPARE(t.trustCredit, 100.0);
    QCOMPARE(t.balance, -5.0);
    QCOMPARE(t.type, QStringLiteral("TCR"));
    QCOMPARE(t.flags, QStringLiteral("F"));
    QCOMPARE(t.kids, QStringLiteral("K"));
    // The empty JSON object is kept as a row, and every field has its default value.
    QCOMPARE(report.transactions[1], AccountTransaction());

    // Any 2xx with "success" true; no "account" and a null "data" give an empty report.
    const AccountEnquiryReport empty = testing::await(loadAccount());
    QCOMPARE(empty.account, AccountInfo());
    QVERIFY(empty.transactions.isEmpty());
}

// Each row is read on its own by `fromJson`, with no network involved. `id` is accepted only as an
// exact integer. The float 12.0, the text "12.5" and anything past the 64-bit range all give 0.
// Amounts that are present but unreadable give NaN rather than 0, so a later check can refuse
// them. `account` turns any scalar into text without trimming it.
void EnquiryApisTest::rowFields_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<double>("businessDebit");
    QTest::addColumn<QString>("account");

    QTest::newRow("id text") << QByteArray(R"({"id":"12"})") << qint64(12) << 0.0 << QString();
    QTest::newRow("id text with blanks") << QByteArray(R"({"id":" -12 "})") << qint64(-12) << 0.0 << QString();
    // A JSON number with a fraction part is not taken as an id even when its value is whole.
    QTest::newRow("id 12.0") << QByteArray(R"({"id":12.0})") << qint64(0) << 0.0 << QString();
    QTest::newRow("id 12.5 as text") << QByteArray(R"({"id":"12.5"})") << qint64(0) << 0.0 << QString();
    QTest::newRow("id beyond 64 bits") << QByteArray(R"({"id":99999999999999999999})") << qint64(0) << 0.0 << QString();
    QTest::newRow("id text beyond 64 bits")
        << QByteArray(R"({"id":"9223372036854775808"})") << qint64(0) << 0.0 << QString();
    // The largest signed 64-bit value is kept, while the text one above it (the row before) falls
    // back to 0.
    QTest::newRow("largest id") << QByteArray(R"({"id":9223372036854775807})") << qint64(9223372036854775807LL) << 0.0
                                << QString();
    // Grouping commas, decimal commas, currency text and booleans all read as NaN. The comparison
    // below passes because QCOMPARE on doubles treats any NaN as matching an expected NaN.
    QTest::newRow("amount with thousands: cannot be read")
        << QByteArray(R"({"business_debit":"1,234.50"})") << qint64(0) << std::numeric_limits<double>::quiet_NaN()
        << QString();
    QTest::newRow("amount text") << QByteArray(R"({"business_debit":"1234.50"})") << qint64(0) << 1234.5 << QString();
    QTest::newRow("amount with blanks") << QByteArray(R"({"business_debit":" 12.5 "})") << qint64(0) << 12.5
                                        << QString();
    QTest::newRow("negative") << QByteArray(R"({"business_debit":"-5"})") << qint64(0) << -5.0 << QString();
    QTest::newRow("exponent") << QByteArray(R"({"business_debit":"1.5e2"})") << qint64(0) << 150.0 << QString();
    QTest::newRow("decimal comma: cannot be read") << QByteArray(R"({"business_debit":"12,5"})") << qint64(0)
                                                   << std::numeric_limits<double>::quiet_NaN() << QString();
    QTest::newRow("currency sign: cannot be read") << QByteArray(R"({"business_debit":"R 5"})") << qint64(0)
                                                   << std::numeric_limits<double>::quiet_NaN() << QString();
    QTest::newRow("boolean: cannot be read") << QByteArray(R"({"business_debit":true})") << qint64(0)
                                             << std::numeric_limits<double>::quiet_NaN() << QString();
    // Blank text counts as no amount and reads as 0, which differs from unreadable text.
    QTest::newRow("empty text: nothing") << QByteArray(R"({"business_debit":"  "})") << qint64(0) << 0.0 << QString();
    // At row level the text "Infinity" reads as an infinite value. Only the reply-level check
    // further down refuses it.
    QTest::newRow("Infinity") << QByteArray(R"({"business_debit":"Infinity"})") << qint64(0)
                              << std::numeric_limits<double>::infinity() << QString();
    QTest::newRow("-Infinity") << QByteArray(R"({"business_debit":"-Infinity"})") << qint64(0)
                               << -std::numeric_limits<double>::infinity() << QString();
    QTest::newRow("account number") << QByteArray(R"({"account":1001})") << qint64(0) << 0.0 << QStringLiteral("1001");
    QTest::newRow("account fraction") << QByteArray(R"({"account":1.5})") << qint64(0) << 0.0 << QStringLiteral("1.5");
    QTest::newRow("account boolean") << QByteArray(R"({"account":true})") << qint64(0) << 0.0 << QStringLiteral("true");
    QTest::newRow("account untrimmed") << QByteArray(R"({"account":" P1 "})") << qint64(0) << 0.0
                                       << QStringLiteral(" P1 ");
}

void EnquiryApisTest::rowFields()
{
    QFETCH(QByteArray, row);
    QFETCH(qint64, id);
    QFETCH(double, businessDebit);
    QFETCH(QString, account);
    const AccountTransaction t = AccountTransaction::fromJson(*json::parse(row));
    QCOMPARE(t.id, id);
    QCOMPARE(t.businessDebit, businessDebit);
    QCOMPARE(t.account, account);
    // The text NaN reads as a NaN.
    QVERIFY(std::isnan(AccountTransaction::_toDouble(ordered_json("NaN"))));
    // Surrounding blanks and a sign do not stop `_toDouble` from reading NaN text.
    QVERIFY(std::isnan(AccountTransaction::_toDouble(ordered_json(" -NaN "))));
}

// Every expected text starts with the kind of exception thrown. A 500 has its body appended after
// a newline, and a body that is not JSON is echoed after "Response: ". The rows show three rules:
// "error" is chosen over "message" whenever it is a string, "success" must be JSON `true`, and
// misshapen nested parts give a TypeError naming the key.
void EnquiryApisTest::accountFailures_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("failure");

    // The literal `%1` in the body comes back unchanged, so the body is not used as a format
    // string.
    QTest::newRow("server error") << Reply::text("Fatal error %1", 500)
                                  << QStringLiteral("Exception: Server error: HTTP 500\nFatal error %1");
    QTest::newRow("not JSON") << Reply::text("<html>")
                              << QStringLiteral("Exception: The server returned invalid JSON.\nResponse: <html>");
    QTest::newRow("a list") << Reply::json(ordered_json::array({1}))
                            << QStringLiteral("Exception: Invalid account enquiry response format.");
    QTest::newRow("error first") << Reply::json({{"success", false}, {"message", "M"}, {"error", "No such account"}})
                                 << QStringLiteral("Exception: No such account");
    // An empty "error" string is still chosen over "message", which leaves nothing after the
    // prefix.
    QTest::newRow("empty error wins") << Reply::json({{"success", false}, {"error", ""}, {"message", "M"}})
                                      << QStringLiteral("Exception: ");
    QTest::newRow("message") << Reply::json({{"success", false}, {"error", nullptr}, {"message", "Locked"}})
                             << QStringLiteral("Exception: Locked");
    // The text "true" and the number 1 both fail the success test and give the generic message.
    QTest::newRow("success as text") << Reply::json({{"success", "true"}})
                                     << QStringLiteral("Exception: Unable to load account.");
    QTest::newRow("success as 1") << Reply::json({{"success", 1}, {"data", ordered_json::array()}})
                                  << QStringLiteral("Exception: Unable to load account.");
    // A null `opening` was accepted in `accountReply`, but a list is refused.
    QTest::newRow("opening a list") << Reply::json({{"success", true}, {"opening", ordered_json::array()}})
                                    << QStringLiteral(
                                           "TypeError: The account enquiry reply's \"opening\" is not an object.");
    QTest::newRow("account a text") << Reply::json({{"success", true}, {"account", "P1"}})
                                    << QStringLiteral(
                                           "TypeError: The account enquiry reply's \"account\" is not an object.");
    QTest::newRow("data an object") << Reply::json({{"success", true}, {"data", ordered_json::object()}})
                                    << QStringLiteral("TypeError: The account enquiry reply's \"data\" is not a list.");
}

// A fresh `TestEnv` per data row keeps routes and recorded requests from leaking between rows.
void EnquiryApisTest::accountFailures()
{
    QFETCH(Reply, reply);
    QFETCH(QString, failure);
    TestEnv env;
    env.server().route(kAccount, reply);
    QCOMPARE(failureOf(loadAccount()), failure);
}

// The body is decoded by the charset in its Content-Type header. The byte `\xe9` in ISO-8859-1
// must come out as U+00E9, both in a successful report and in the text of a 500 failure.
void EnquiryApisTest::accountBodyInItsCharset()
{
    TestEnv env;
    Reply latin1 = Reply::text("{\"success\":true,\"data\":[{\"description\":\"Caf\xe9\"}]}", 200,
                               "application/json; charset=ISO-8859-1");
    Reply refused = Reply::text("Caf\xe9", 500, "text/plain; charset=ISO-8859-1");
    env.server().routeSequence(kAccount, {latin1, refused});
    QCOMPARE(testing::await(loadAccount()).transactions.value(0).description, QStringLiteral("Caf\u00e9"));
    QCOMPARE(failureOf(loadAccount()), QStringLiteral("Exception: Server error: HTTP 500\nCaf\u00e9"));
}

// `key` names the amount field set on every row, and `amounts` gives one row per element.
// `refusedRow` is the 1-based number of the first row the account reply must refuse, or 0 when
// every row is accepted.
void EnquiryApisTest::amountsThatCannotBeShownAreRefused_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("amounts"); // the amount of each row, a JSON list
    QTest::addColumn<int>("refusedRow");     // the first row refused, from 1; 0: read

    // The first value is already over the limit, so row 1 is reported even though row 3 is NaN.
    // Only the first bad row is named.
    QTest::newRow("debits of 100 million million, 10 and NaN")
        << QByteArray("business_debit") << QByteArray(R"(["100000000000000", "10", "NaN"])") << 1;
    QTest::newRow("NaN") << QByteArray("trust_debit") << QByteArray(R"(["10", " NaN "])") << 2;
    QTest::newRow("Infinity") << QByteArray("trust_credit") << QByteArray(R"(["Infinity"])") << 1;
    QTest::newRow("-Infinity") << QByteArray("balance") << QByteArray(R"([0, "-Infinity"])") << 2;
    QTest::newRow("beyond a double") << QByteArray("business_credit") << QByteArray(R"(["1e400"])") << 1;
    // As a JSON number, 100000000000000.0 is refused just as its text form is in the first row.
    QTest::newRow("a JSON number beyond the largest amount")
        << QByteArray("business_debit") << QByteArray(R"([100000000000000.0])") << 1;
    QTest::newRow("a cent beyond the largest amount")
        << QByteArray("balance") << QByteArray(R"(["-70368744177664.01"])") << 1;
    // The limit is inclusive in both signs and applies to text and number alike. The "a cent
    // beyond" row above, with one more cent, is refused.
    QTest::newRow("the largest amount either way")
        << QByteArray("balance") << QByteArray(R"(["70368744177664", -70368744177664.0])") << 0;
    QTest::newRow("a thousands separator") << QByteArray("trust_debit") << QByteArray(R"(["10", "1,234.50"])") << 2;
    QTest::newRow("groups of blanks and a decimal comma")
        << QByteArray("business_credit") << QByteArray(R"(["12 080,44"])") << 1;
    QTest::newRow("a decimal comma") << QByteArray("balance") << QByteArray(R"(["12,5", 3])") << 1;
    QTest::newRow("letters") << QByteArray("trust_credit") << QByteArray(R"([1, 2, "abc"])") << 3;
    QTest::newRow("a currency sign") << QByteArray("business_debit") << QByteArray(R"(["R 5"])") << 1;
    QTest::newRow("a flag") << QByteArray("trust_debit") << QByteArray(R"([true])") << 1;
    QTest::newRow("a list") << QByteArray("balance") << QByteArray(R"([[5]])") << 1;
    // Empty text, blank text and null are treated as no amount. Padded, negative and exponent
    // forms are read as numbers. All six rows pass.
    QTest::newRow("empty, blank and null are no amount: 0")
        << QByteArray("trust_debit") << QByteArray(R"(["", "   ", null, " 12.5 ", "-5", "1.5e2"])") << 0;
}

void EnquiryApisTest::amountsThatCannotBeShownAreRefused()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, amounts);
    QFETCH(int, refusedRow);
    ordered_json data = ordered_json::array();
    const ordered_json list = *json::parse(amounts);
    for (const ordered_json &amount : list)
        data.push_back({{"id", int(data.size()) + 1}, {"type", "TCR"}, {key.toStdString(), amount}});
    TestEnv env;
    env.server().route(kAccount, Reply::json({{"success", true}, {"data", data}}));
    // The same rows go to both services, with the postings copy wrapped in the success envelope.
    env.server().route(kPostings, Reply::json(postings(data)));

    // Every total then sums what the rows show: a row that cannot be shown fails the whole reply.
    if (refusedRow == 0) {
        QCOMPARE(testing::await(loadAccount()).transactions.size(), qsizetype(data.size()));
        QCOMPARE(testing::await(loadPostings()).rows.size(), qsizetype(data.size()));
        return;
    }
    // The account service names the row and key in a FormatException. The postings service refuses
    // the same data with one generic message that names no row.
    QCOMPARE(failureOf(loadAccount()),
             QStringLiteral("FormatException: The account enquiry reply's row %1 has an amount that cannot be read "
                            "(\"%2\").")
                 .arg(refusedRow)
                 .arg(QString::fromLatin1(key)));
    QCOMPARE(failureOf(loadPostings()), QStringLiteral("Exception: The server returned an invalid posting."));
}

// The postings service also checks for a user id before sending anything. Once preferences exist,
// the numeric value under "user_id" is sent; the account test read the text key "userId". `search`
// goes out empty, `category` as "all" and `page` as 1 when the caller gives nothing else.
void EnquiryApisTest::postingsRequestOnTheWire()
{
    TestEnv env;
    env.server().route(kPostings, Reply::json(postings(ordered_json::array())));
    QCOMPARE(failureOf(loadPostings({}, QString())),
             QStringLiteral("Exception: User ID not found in saved preferences. Please log in again."));
    QVERIFY(env.server().requests.isEmpty());
    env.writePreferencesFile(R"({"user_id": 9})");
    testing::await(loadPostings());
    const auto sent = env.server().requestsTo(kPostings);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, QByteArray("GET"));
    QCOMPARE(sent[0].header("accept"), QByteArray("application/json"));
    QCOMPARE(sent[0].queryItems(), (Pairs{{QStringLiteral("userId"), QStringLiteral("9")},
                                          {QStringLiteral("start_date"), QStringLiteral("20250301")},
                                          {QStringLiteral("end_date"), QStringLiteral("20250315")},
                                          {QStringLiteral("search"), QString()},
                                          {QStringLiteral("category"), QStringLiteral("all")},
                                          {QStringLiteral("page"), QStringLiteral("1")}}));
}

// Posting rows are read with the same conversions as account rows. The number 1001 becomes "1001",
// the date number becomes "20250301", the text "1500" becomes 1500.0, and a null type becomes
// empty. An empty object becomes a default row. `hasMore` is taken from "has_more".
void EnquiryApisTest::postingsPage()
{
    TestEnv env;
    env.server().routeSequence(
        kPostings,
        {Reply::json(postings(
             {{{"id", 4}, {"account", 1001}, {"date", 20250301}, {"business_debit", "1500"}, {"type", nullptr}},
              ordered_json::object()},
             true)),
         Reply::json(postings(ordered_json::array(), false))});
    const AllPostingsPage page = testing::await(loadPostings());
    QVERIFY(page.hasMore);
    QCOMPARE(page.rows.size(), 2);
    QCOMPARE(page.rows[0].id, qint64(4));
    QCOMPARE(page.rows[0].account, QStringLiteral("1001"));
    QCOMPARE(page.rows[0].date, QStringLiteral("20250301"));
    QCOMPARE(page.rows[0].businessDebit, 1500.0);
    QCOMPARE(page.rows[0].type, QString());
    QCOMPARE(page.rows[1], AccountTransaction());

    const AllPostingsPage empty = testing::await(loadPostings());
    QVERIFY(!empty.hasMore);
    QVERIFY(empty.rows.isEmpty());
}

// The postings service is stricter than the account one. A 401 or 403 gives the sign-in message
// without reading the body. Any other status must be 200 with JSON `true` success, a boolean
// "has_more" and a list of objects. "error" is the only text passed through, even on a 500, and
// "message" is never read.
void EnquiryApisTest::postingsFailures_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("failure");

    const QString invalid = QStringLiteral("Exception: The server returned an invalid postings response.");
    const QString unable = QStringLiteral("Exception: Unable to load postings.");
    QTest::newRow("401, body unread") << Reply::json(postings(ordered_json::array()), 401)
                                      << QStringLiteral("Exception: Sign in to view postings.");
    QTest::newRow("403 not JSON") << Reply::text("<html>", 403)
                                  << QStringLiteral("Exception: Sign in to view postings.");
    QTest::newRow("500 not JSON") << Reply::text("<html>", 500) << invalid;
    QTest::newRow("500 with error") << Reply::json({{"error", "Database down"}}, 500)
                                    << QStringLiteral("Exception: Database down");
    QTest::newRow("500 message unread") << Reply::json({{"message", "M"}}, 500) << unable;
    // A 201 with a successful body is refused here, although the account service accepted a 201.
    QTest::newRow("201 success") << Reply::json(postings(ordered_json::array()), 201) << unable;
    QTest::newRow("success as text") << Reply::json({{"success", "true"}, {"error", nullptr}}) << unable;
    // Success given as 1 is not accepted, but the "error" text still becomes the message.
    QTest::newRow("success as 1 with error")
        << Reply::json({{"success", 1}, {"error", "E"}}) << QStringLiteral("Exception: E");
    QTest::newRow("not JSON") << Reply::text("{") << invalid;
    // The `\xff` byte is not valid UTF-8, and the service refuses the whole reply rather than
    // substituting a character.
    QTest::newRow("not UTF-8") << Reply::text(
                                      "{\"success\":true,\"data\":[{\"description\":\"\xff\"}],\"has_more\":false}",
                                      200, "application/json")
                               << invalid;
    QTest::newRow("a list") << Reply::json(ordered_json::array()) << invalid;
    QTest::newRow("no has_more") << Reply::json({{"success", true}, {"data", ordered_json::array()}}) << invalid;
    QTest::newRow("has_more as text") << Reply::json(postings(ordered_json::array(), "false")) << invalid;
    QTest::newRow("has_more as 0") << Reply::json(postings(ordered_json::array(), 0)) << invalid;
    QTest::newRow("data an object") << Reply::json(postings(ordered_json::object())) << invalid;
    // A row that is not an object gets its own message, which is different from the envelope's.
    QTest::newRow("a posting that is a list") << Reply::json(postings({ordered_json::object(), ordered_json::array()}))
                                              << QStringLiteral("Exception: The server returned an invalid posting.");
    QTest::newRow("a posting that is a number")
        << Reply::json(postings({5})) << QStringLiteral("Exception: The server returned an invalid posting.");
}

void EnquiryApisTest::postingsFailures()
{
    QFETCH(Reply, reply);
    QFETCH(QString, failure);
    TestEnv env;
    env.server().route(kPostings, reply);
    QCOMPARE(failureOf(loadPostings()), failure);
}

// The route never answers, so only the service's own time limit can end the call. The default of
// 30000 ms is checked first. It is then cut to 300 ms so the test fails fast with a
// TimeoutException, which shows the `timeout` field is read for each fetch.
void EnquiryApisTest::postingsTimeLimit()
{
    TestEnv env;
    Reply silent;
    silent.neverAnswer = true;
    env.server().route(kPostings, silent);
    AllPostingsApi api;
    QCOMPARE(api.timeout, std::chrono::milliseconds(30000));
    api.timeout = std::chrono::milliseconds(300);
    QVERIFY(failureOf(loadPostings(api)).startsWith(QStringLiteral("TimeoutException: ")));
}

// A GUI-less main gives this test a core application object only; the PDF tests use QTEST_MAIN
// instead.
QTEST_GUILESS_MAIN(EnquiryApisTest)
#include "tst_enquiry_apis.moc"

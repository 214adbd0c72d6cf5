// The statement account service: the requests on the wire, every failure text, the records read
// from the replies, their tolerant number readers and the order of the rows.

#include "await.h"
#include "failure_text.h"
#include "statement_fixtures.h"
#include "test_env.h"

#include "core/prefs/preferences.h"
#include "statements/services/statement_transactions_api.h"

#include <QTest>
#include <cmath>
#include <limits>

using Reply = FixtureServer::Reply;
using statement_fixtures::texts;
using testing::failureOf;
// Lets Reply be a QTest data column, as failures_data and failures use it with addColumn and
// QFETCH.
Q_DECLARE_METATYPE(FixtureServer::Reply)

namespace {

const QString kInvoicePath = QStringLiteral("/api/invoice.php");
const QString kSearchPath = QStringLiteral("/api/search_acc.php");

// Reduces rows to their types so rowOrder can compare an order in one line.
QStringList types(const QList<StatementTransaction> &rows)
{
    QStringList out;
    for (const StatementTransaction &row : rows)
        out << row.type;
    return out;
}

// Reduces rows to their ids for the same kind of order check.
QList<qint64> ids(const QList<StatementTransaction> &rows)
{
    QList<qint64> out;
    for (const StatementTransaction &row : rows)
        out << row.id;
    return out;
}

} // namespace

class StatementApiTest : public QObject {
    Q_OBJECT
private slots:
    void requestsOnTheWire();
    void failures_data();
    void failures();
    void blankSearchSendsNothing();
    void debugLines();
    void readsTheStatement();
    void rowOrder();
    void searchHits();
    void numberReaders_data();
    void numberReaders();
    void hostileRepliesReadAsEmpty_data();
    void hostileRepliesReadAsEmpty();
};

void StatementApiTest::requestsOnTheWire()
{
    TestEnv env;
    // The caller passes "99", but both requests carry 7.
    env.prefs()->setInt(QStringLiteral("userId"), 7); // the stored id wins over the caller's
    env.server().route(kInvoicePath, Reply::json(statement_fixtures::workedExample()));
    env.server().route(kSearchPath, Reply::json({{"success", true}, {"data", ordered_json::array()}}));

    // The account number is trimmed at its ends only, and its inner space and ampersand reach the
    // server intact as the acno value.
    testing::await(StatementTransactionsApi::getAccountTransactions(QStringLiteral("  A 12&x "), QStringLiteral("99")));
    // The search term is trimmed the same way, and its inner space stays.
    testing::await(StatementTransactionsApi::searchAccounts(QStringLiteral(" Jo nes "), QStringLiteral("99")));

    QCOMPARE(env.server().requests.size(), 2);
    const FixtureServer::Request &statement = env.server().requests[0];
    QCOMPARE(statement.method, QByteArray("GET"));
    QCOMPARE(statement.path, kInvoicePath);
    QCOMPARE(statement.queryItems(),
             (QList<QPair<QString, QString>>{{QStringLiteral("userId"), QStringLiteral("7")},
                                             {QStringLiteral("acno"), QStringLiteral("A 12&x")}}));
    // Both requests ask for JSON and no caching, and the checks repeat for the search request
    // below.
    QCOMPARE(statement.header("accept"), QByteArray("application/json"));
    QCOMPARE(statement.header("cache-control"), QByteArray("no-cache"));
    const FixtureServer::Request &search = env.server().requests[1];
    QCOMPARE(search.path, kSearchPath);
    QCOMPARE(search.queryItems(),
             (QList<QPair<QString, QString>>{{QStringLiteral("userId"), QStringLiteral("7")},
                                             {QStringLiteral("search"), QStringLiteral("Jo nes")}}));
    QCOMPARE(search.header("accept"), QByteArray("application/json"));
    QCOMPARE(search.header("cache-control"), QByteArray("no-cache"));
}

void StatementApiTest::failures_data()
{
    QTest::addColumn<bool>("search");
    QTest::addColumn<QString>("userId"); // the caller's; nothing is stored
    QTest::addColumn<QString>("term");   // account number or search term
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("text");
    // How many requests reach the server: 0 where the service refuses the input before sending.
    QTest::addColumn<int>("requests");

    const Reply ok = Reply::json({{"success", true}, {"data", ordered_json::array()}});
    const Reply serverError = Reply::text("oops", 500);
    const Reply html = Reply::text("<html>busy</html>");
    const Reply list = Reply::json(ordered_json::array({1, 2}));
    // A user id of "0" or one that is not a number is treated as missing, with the same text as an
    // empty one.
    const QString noUser = QStringLiteral("Exception: User ID not found in saved preferences. Please log in again.");

    // The user id is checked first, before the account number.
    QTest::newRow("statement, no user id, no account") << false << ""
                                                       << "  " << ok << noUser << 0;
    // Rows 320 to 324 show the user id check comes before the account check: with both missing,
    // the user id text wins.
    QTest::newRow("statement, user id 0") << false << "0"
                                          << "A12" << ok << noUser << 0;
    QTest::newRow("statement, user id not a number") << false << "abc"
                                                     << "A12" << ok << noUser << 0;
    QTest::newRow("statement, blank account") << false << "7"
                                              << "  " << ok << "Exception: Please enter an account number." << 0;
    // A non-2xx status gives the status code followed by the body on a new line.
    QTest::newRow("statement, HTTP 500") << false << "7"
                                         << "A12" << serverError << "Exception: Server error: HTTP 500\noops" << 1;
    QTest::newRow("statement, not JSON") << false << "7"
                                         << "A12" << html
                                         << "Exception: The server returned invalid JSON.\nResponse: <html>busy</html>"
                                         << 1;
    // A JSON reply that is not an object is refused as a format error.
    QTest::newRow("statement, a list") << false << "7"
                                       << "A12" << list << "Exception: Invalid account transactions response format."
                                       << 1;
    // The text "true" does not count as success. When both error and message are present, error is
    // the text used.
    QTest::newRow("statement, success as text")
        << false << "7"
        << "A12" << Reply::json({{"success", "true"}, {"message", "Try later"}, {"error", "Denied"}})
        << "Exception: Denied" << 1;
    // A null error falls through to message.
    QTest::newRow("statement, message only")
        << false << "7"
        << "A12" << Reply::json({{"success", false}, {"error", nullptr}, {"message", "No such account"}})
        << "Exception: No such account" << 1;
    // The number 1 does not count as success either, and with no text the service's own default is
    // used.
    QTest::newRow("statement, success 1, no text")
        << false << "7"
        << "A12" << Reply::json({{"success", 1}}) << "Exception: Unable to load account transactions." << 1;
    // Amounts beyond the program's largest (R 70 368 744 177 664.00) are refused as they are read,
    // never shown, summed or printed.
    const QString beyond = QStringLiteral("Exception: The statement's amounts run beyond R 70368744177664.00. Please "
                                          "check the account's amounts and interest rate.");
    // Builds a successful statement reply from an account, one row (none when row is null), and
    // any extra top-level keys such as total_credits. The failure rows below then differ only in
    // the amount under test.
    const auto statementWith = [](ordered_json account, ordered_json row, ordered_json extra = ordered_json::object()) {
        ordered_json reply{{"success", true}, {"account", std::move(account)}, {"data", ordered_json::array()}};
        if (!row.is_null())
            reply["data"].push_back(std::move(row));
        for (const auto &item : extra.items())
            reply[item.key()] = item.value();
        return Reply::json(reply);
    };
    const ordered_json acno{{"account_number", "A12"}};
    // Each of the seven row amount fields is tried in turn at 1e308, so every one of them is
    // checked against the largest amount.
    for (const char *field : {"business_debit", "business_credit", "trust_debit", "trust_credit", "business_balance",
                              "trust_balance", "balance"}) {
        QTest::addRow("statement, %s of 1e308", field)
            << false << "7"
            << "A12" << statementWith(acno, {{"id", 1}, {"date", "20240201"}, {"type", "FEE"}, {field, 1e308}})
            << beyond << 1;
    }
    // Amounts given as text are read and checked the same way as numbers.
    QTest::newRow("statement, a debit of 1e308 as text")
        << false << "7"
        << "A12" << statementWith(acno, {{"id", 1}, {"type", "FEE"}, {"business_debit", "1e308"}}) << beyond << 1;
    // Even a cent past the largest amount is refused.
    QTest::newRow("statement, a debit just beyond the largest")
        << false << "7"
        << "A12" << statementWith(acno, {{"id", 1}, {"type", "FEE"}, {"business_debit", 70368744177664.01}}) << beyond
        << 1;
    // Account-level amounts are checked too: capital here, and judgment cost below.
    QTest::newRow("statement, a capital of 1e20")
        << false << "7"
        << "A12" << statementWith({{"account_number", "A12"}, {"amount", "1e20"}}, nullptr) << beyond << 1;
    // A negative amount of great size is refused just as a positive one is.
    QTest::newRow("statement, a judgment cost of -1e308")
        << false << "7"
        << "A12" << statementWith({{"account_number", "A12"}, {"judgementcost", -1e308}}, nullptr) << beyond << 1;
    // Top-level total credits are checked as well, with no rows in the reply.
    QTest::newRow("statement, total credits of 1e308")
        << false << "7"
        << "A12" << statementWith(acno, nullptr, {{"total_credits", 1e308}}) << beyond << 1;
    // An amount (or the interest rate) that cannot be read is refused as it is read, never taken
    // as 0: a statement without its capital, costs or interest would look complete.
    const QString unreadable = QStringLiteral("Exception: The statement holds an amount that cannot be read. Please "
                                              "check the account's amounts and interest rate.");
    // Text with a currency sign, a decimal comma with spaces, the text NaN, words, or a per cent
    // sign cannot be read, and each one fails the whole statement.
    QTest::newRow("statement, a balance with the rand sign")
        << false << "7"
        << "A12" << statementWith(acno, {{"id", 1}, {"type", "FEE"}, {"balance", "R 10"}}) << unreadable << 1;
    QTest::newRow("statement, a credit with a decimal comma")
        << false << "7"
        << "A12" << statementWith(acno, {{"id", 1}, {"type", "TKK"}, {"trust_credit", "12 080,44"}}) << unreadable << 1;
    QTest::newRow("statement, a debit that is not a number")
        << false << "7"
        << "A12" << statementWith(acno, {{"id", 1}, {"type", "FEE"}, {"business_debit", "NaN"}}) << unreadable << 1;
    QTest::newRow("statement, a capital in letters")
        << false << "7"
        << "A12" << statementWith({{"account_number", "A12"}, {"amount", "ten thousand"}}, nullptr) << unreadable << 1;
    QTest::newRow("statement, a judgment cost with the rand sign")
        << false << "7"
        << "A12" << statementWith({{"account_number", "A12"}, {"judgementcost", "R 1 500"}}, nullptr) << unreadable
        << 1;
    QTest::newRow("statement, an interest rate with a per cent sign")
        << false << "7"
        << "A12" << statementWith({{"account_number", "A12"}, {"irate", "15.5%"}}, nullptr) << unreadable << 1;
    // A boolean in an amount field is unreadable too, rather than read as 1 or 0.
    QTest::newRow("statement, total credits as a flag")
        << false << "7"
        << "A12" << statementWith(acno, nullptr, {{"total_credits", true}}) << unreadable << 1;

    // Search checks the user id as well, and sends nothing without one.
    QTest::newRow("search, no user id") << true << ""
                                        << "Jones" << ok << noUser << 0;
    QTest::newRow("search, HTTP 404") << true << "7"
                                      << "Jones" << Reply::text("gone", 404)
                                      << "Exception: Account search failed: HTTP 404\ngone" << 1;
    // Unlike the statement text, the search text puts the body straight after the newline, with no
    // "Response:" label.
    QTest::newRow("search, not JSON") << true << "7"
                                      << "Jones" << html
                                      << "Exception: The account search API returned invalid JSON.\n<html>busy</html>"
                                      << 1;
    QTest::newRow("search, a list") << true << "7"
                                    << "Jones" << list << "Exception: Invalid account search response format." << 1;
    // Unlike a statement, whose non-list data gives no rows, a search whose data is not a list
    // fails.
    QTest::newRow("search, data not a list")
        << true << "7"
        << "Jones" << Reply::json({{"success", true}, {"data", {{"acno", "A1"}}}})
        << "Exception: Invalid account search response: expected a list in the data field." << 1;
    QTest::newRow("search, refused with error")
        << true << "7"
        << "Jones" << Reply::json({{"success", false}, {"error", "Denied"}}) << "Exception: Denied" << 1;
    // The text "true" is not success here either, and the generic search text is used.
    QTest::newRow("search, refused without text")
        << true << "7"
        << "Jones" << Reply::json({{"success", "true"}}) << "Exception: Account search failed." << 1;
}

void StatementApiTest::failures()
{
    QFETCH(bool, search);
    QFETCH(QString, userId);
    QFETCH(QString, term);
    QFETCH(Reply, reply);
    QFETCH(QString, text);
    QFETCH(int, requests);
    TestEnv env;
    // Only the path under test is routed, and no user id is stored, so the caller's id is the only
    // one there is.
    env.server().route(search ? kSearchPath : kInvoicePath, reply);

    const QString failure = search ? failureOf(StatementTransactionsApi::searchAccounts(term, userId))
                                   : failureOf(StatementTransactionsApi::getAccountTransactions(term, userId));
    QCOMPARE(failure, text);
    QCOMPARE(env.server().requests.size(), requests);
}

void StatementApiTest::blankSearchSendsNothing()
{
    // A blank term returns an empty list with no request and no user id, so for search the blank
    // term is checked before the user id.
    TestEnv env; // no user id anywhere
    const QList<AccountSearchResult> hits =
        testing::await(StatementTransactionsApi::searchAccounts(QStringLiteral(" \t "), QString()));
    QVERIFY(hits.isEmpty());
    QVERIFY(env.server().requests.isEmpty());
}

void StatementApiTest::debugLines()
{
    TestEnv env;
    env.server().route(kInvoicePath, Reply::text("oops", 502));
    // The search data holds one valid hit and the number 5, which is skipped and logged by its
    // index.
    env.server().route(kSearchPath, Reply::json({{"success", true}, {"data", {{{"acno", "A1"}, {"name", "Ann"}}, 5}}}));

    (void)failureOf(StatementTransactionsApi::getAccountTransactions(QStringLiteral("A12"), QStringLiteral("7")));
    // Both calls write under the same log prefix.
    const QString prefix = QStringLiteral("[AccountTransactionsApi] ");
    QVERIFY(
        env.log.contains(prefix + QStringLiteral("URL: https://app.kestova.test/api/invoice.php?userId=7&acno=A12")));
    QVERIFY(env.log.contains(prefix + QStringLiteral("HTTP status: 502")));
    QVERIFY(env.log.contains(prefix + QStringLiteral("Response body: oops")));
    // The last line logged for a failed statement repeats the full failure text.
    QCOMPARE(env.log.last(),
             prefix + QStringLiteral("ACCOUNT TRANSACTIONS ERROR: Exception: Server error: HTTP 502\noops"));
    env.log.clear();

    testing::await(StatementTransactionsApi::searchAccounts(QStringLiteral("A"), QStringLiteral("7")));
    QVERIFY(env.log.contains(prefix + QStringLiteral("Response keys: success, data")));
    QVERIFY(env.log.contains(prefix + QStringLiteral("success: true")));
    QVERIFY(env.log.contains(prefix + QStringLiteral("Skipping invalid search result at index 1.")));
    QVERIFY(env.log.contains(prefix + QStringLiteral("  A1 - Ann")));
    // A search's log ends with a rule of 46 '=' characters.
    QCOMPARE(env.log.last(), prefix + QString(46, u'='));
}

void StatementApiTest::readsTheStatement()
{
    TestEnv env;
    // The account mixes fallbacks and types. A null account_number yields to acno, par1 is
    // preferred over party1, a null irate yields to interest_rate, and numbers such as
    // judgementcost and tel are read as text. The data also holds two entries that are not
    // objects.
    env.server().route(kInvoicePath, Reply::json({{"success", true},
                                                  {"account",
                                                   {{"account_number", nullptr},
                                                    {"acno", "A12"},
                                                    {"name", "Jones"},
                                                    {"judgementcost", 1500},
                                                    {"par1", "Bank"},
                                                    {"party1", "ignored"},
                                                    {"party2", "Mr Jones"},
                                                    {"address2", "1 Main Rd"},
                                                    {"epos", "j@example.com"},
                                                    {"tel", 123},
                                                    {"ksel", "082"},
                                                    {"client_reference", "CR"},
                                                    {"other_reference", "OR"},
                                                    {"amount", "10,000.00"},
                                                    {"irate", nullptr},
                                                    {"interest_rate", "15.5"},
                                                    {"opened_date", "20240101"}}},
                                                  {"data",
                                                   {statement_fixtures::row(17, "20240102", "TKK",
                                                                            {{"trust_credit", "1,250.50"},
                                                                             {"business_debit", nullptr},
                                                                             {"balance", " -10 "},
                                                                             {"real_date", "20240103"},
                                                                             {"judgementcost", "0"},
                                                                             {"flags", "F"},
                                                                             {"kids", "K"}}),
                                                    "not a row", 42}},
                                                  {"totals", {{"total_credits", "1,000.00"}}}}));

    const AccountTransactionsResponse reply =
        testing::await(StatementTransactionsApi::getAccountTransactions(QStringLiteral("A12"), QStringLiteral("7")));
    const StatementAccountInfo &a = reply.account;
    QCOMPARE(a.acno, QStringLiteral("A12"));
    QCOMPARE(a.name, QStringLiteral("Jones"));
    // The number 1500 becomes the text "1500", and tel's 123 below is read the same way.
    QCOMPARE(a.judgementcost, QStringLiteral("1500"));
    QCOMPARE(a.party1, QStringLiteral("Bank"));
    QCOMPARE(a.party2, QStringLiteral("Mr Jones"));
    QCOMPARE(a.address, QStringLiteral("1 Main Rd"));
    QCOMPARE(a.epos, QStringLiteral("j@example.com"));
    QCOMPARE(a.tel, QStringLiteral("123"));
    QCOMPARE(a.ksel, QStringLiteral("082"));
    QCOMPARE(a.clientReference, QStringLiteral("CR"));
    QCOMPARE(a.otherReference, QStringLiteral("OR"));
    // The capital is kept as the raw JSON value, so "10,000.00" stays text, commas included.
    QCOMPARE(json::dump(a.amount), QStringLiteral("\"10,000.00\""));
    QCOMPARE(a.interestRate, 15.5);
    QCOMPARE(a.openedDate, QStringLiteral("20240101"));
    // The grouped text "1,000.00" under totals is read as 1000.
    QCOMPARE(reply.totalCredits, 1000.0);

    // Only the object row becomes a transaction. "not a row" and 42 are dropped.
    QCOMPARE(reply.transactions.size(), 1);
    const StatementTransaction &t = reply.transactions.first();
    QCOMPARE(t.id, qint64(17));
    QCOMPARE(t.account, QStringLiteral("A12"));
    QCOMPARE(t.date, QStringLiteral("20240102"));
    QCOMPARE(t.realDate, QStringLiteral("20240103"));
    QCOMPARE(t.time, QStringLiteral("101500"));
    QCOMPARE(t.description, QStringLiteral("entry"));
    QCOMPARE(t.reference, QStringLiteral("R17"));
    // Text amounts are read with grouping commas removed and blanks trimmed. A null debit reads as
    // 0, and " -10 " reads as -10.
    QCOMPARE(t.trustCredit, 1250.5);
    QCOMPARE(t.businessDebit, 0.0);
    QCOMPARE(t.balance, -10.0);
    QCOMPARE(t.type, QStringLiteral("TKK"));
    QCOMPARE(t.judgementcost, QStringLiteral("0"));
    QCOMPARE(t.flags, QStringLiteral("F"));
    QCOMPARE(t.kids, QStringLiteral("K"));
    // The only nonzero amount is a trust credit of 1250.5, and the net comes out as its negation.
    QCOMPARE(statement::netAmount(t), -1250.5);

    // "total_credits" at the top wins over the one in "totals"; without "account" every text is
    // empty, the amount null and the rate 0; a "data" that is not a list gives no rows.
    const auto bare = AccountTransactionsResponse::fromJson(
        {{"success", true}, {"total_credits", 12.5}, {"totals", {{"total_credits", 99}}}, {"data", {{"id", 1}}}});
    QCOMPARE(bare.totalCredits, 12.5);
    QVERIFY(bare.transactions.isEmpty());
    QCOMPARE(bare.account.acno, QString());
    QVERIFY(bare.account.amount.is_null());
    QCOMPARE(bare.account.interestRate, 0.0);
}

void StatementApiTest::rowOrder()
{
    using statement_fixtures::row;
    // Parses rows straight from JSON, with no request, to test only the sort.
    const auto read = [](ordered_json rows) {
        return AccountTransactionsResponse::fromJson({{"success", true}, {"data", std::move(rows)}}).transactions;
    };
    // Opening first and total last whatever their dates; the type compared in capitals, untrimmed.
    QCOMPARE(types(read({row(1, "20240101", "total"), row(2, "20240301", "TKK"), row(3, "20250101", "opening")})),
             texts({"opening", "TKK", "total"}));
    // " TOTAL" with its leading space is not recognised as the total row, so the plain date order
    // puts it first.
    QCOMPARE(types(read({row(1, "20240101", " TOTAL"), row(2, "20240301", "TKK")})), texts({" TOTAL", "TKK"}));
    // Equal date and time: by id. A yyyy-MM-dd date sorts before any yyyyMMdd date of its year.
    QCOMPARE(ids(read({row(9, "20240301", "FEE"), row(4, "20240301", "FEE"), row(5, "2024-12-31", "FEE"),
                       row(6, "20240101", "FEE")})),
             QList<qint64>({5, 6, 4, 9}));
    ordered_json late = row(1, "20240301", "FEE");
    late["time"] = "090000";
    ordered_json early = row(2, "20240301", "FEE");
    early["time"] = "080000";
    // With equal dates, the earlier time comes first, ahead of any id comparison.
    QCOMPARE(ids(read({late, early})), QList<qint64>({2, 1}));
}

void StatementApiTest::searchHits()
{
    TestEnv env;
    // The account is taken from acno, account or account_number, and account_number wins over acno
    // for C3. The name is taken from client_name or name, and the text entry is skipped.
    env.server().route(kSearchPath, Reply::json({{"success", true},
                                                 {"data",
                                                  {{{"acno", "A1"}, {"client_name", "Ann"}},
                                                   "text",
                                                   {{"account", "B2"}},
                                                   {{"account_number", "C3"}, {"acno", "x"}, {"name", "Cee"}}}}}));
    const QList<AccountSearchResult> hits =
        testing::await(StatementTransactionsApi::searchAccounts(QStringLiteral("a"), QStringLiteral("7")));
    QCOMPARE(hits, (QList<AccountSearchResult>{{QStringLiteral("A1"), QStringLiteral("Ann")},
                                               {QStringLiteral("B2"), QString()},
                                               {QStringLiteral("C3"), QStringLiteral("Cee")}}));
}

void StatementApiTest::numberReaders_data()
{
    // Each row gives a JSON literal, the integer reader's expected result and the double reader's.
    QTest::addColumn<QByteArray>("value"); // JSON
    QTest::addColumn<qint64>("integer");
    QTest::addColumn<double>("number");
    QTest::newRow("null") << QByteArray("null") << qint64(0) << 0.0;
    QTest::newRow("integer") << QByteArray("17") << qint64(17) << 17.0;
    QTest::newRow("text integer") << QByteArray(R"(" 17 ")") << qint64(17) << 17.0;
    // The integer reader truncates a JSON number toward zero (17.9 to 17, -17.9 to -17), but text
    // must be a whole number, so "17.9" and "12.0" give 0.
    QTest::newRow("fraction") << QByteArray("17.9") << qint64(17) << 17.9;
    QTest::newRow("negative fraction") << QByteArray("-17.9") << qint64(-17) << -17.9;
    QTest::newRow("text fraction") << QByteArray(R"("17.9")") << qint64(0) << 17.9;
    QTest::newRow("text 12.0") << QByteArray(R"("12.0")") << qint64(0) << 12.0;
    // Grouping commas are accepted, but a decimal comma or a currency sign makes the text
    // unreadable, which reads as NaN.
    QTest::newRow("grouped") << QByteArray(R"("1,250.50")") << qint64(0) << 1250.5;
    QTest::newRow("currency: cannot be read")
        << QByteArray(R"("R 10")") << qint64(0) << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("decimal comma: cannot be read")
        << QByteArray(R"("12,5")") << qint64(0) << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("blanks and a decimal comma: cannot be read")
        << QByteArray(R"("12 080,44")") << qint64(0) << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("exponent") << QByteArray(R"("1e3")") << qint64(0) << 1000.0;
    QTest::newRow("signed text") << QByteArray(R"("+5")") << qint64(5) << 5.0;
    QTest::newRow("leading point") << QByteArray(R"(".5")") << qint64(0) << 0.5;
    QTest::newRow("boolean: cannot be read")
        << QByteArray("true") << qint64(0) << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("list: cannot be read") << QByteArray("[1]") << qint64(0) << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("object: cannot be read")
        << QByteArray(R"({"a":1})") << qint64(0) << std::numeric_limits<double>::quiet_NaN();
    // Empty or blank text reads as 0 for both readers, unlike unreadable text.
    QTest::newRow("empty text") << QByteArray(R"("")") << qint64(0) << 0.0;
    QTest::newRow("blank text") << QByteArray(R"("  ")") << qint64(0) << 0.0;
    // "Infinity" and "1e400" give infinity rather than NaN. Those amounts are refused later as
    // beyond the largest, not as unreadable.
    QTest::newRow("infinity text") << QByteArray(R"("Infinity")") << qint64(0)
                                   << std::numeric_limits<double>::infinity();
    QTest::newRow("nan text") << QByteArray(R"("nan")") << qint64(0) << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("hex text: cannot be read")
        << QByteArray(R"("0x10")") << qint64(0) << std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("beyond a double") << QByteArray(R"("1e400")") << qint64(0)
                                     << std::numeric_limits<double>::infinity();
    // Full-width digits are refused, so only ASCII digits count.
    QTest::newRow("other digits: cannot be read")
        << QString::fromUtf16(u"\"\uFF11\uFF12\"").toUtf8() << qint64(0) << std::numeric_limits<double>::quiet_NaN();
    // The integer reader gives 0 for any value outside qint64, whether given as a number or as
    // text, while qint64's maximum itself is kept.
    QTest::newRow("huge number") << QByteArray("1e300") << qint64(0) << 1e300;
    QTest::newRow("beyond 64 bits") << QByteArray("18446744073709551615") << qint64(0) << 18446744073709551615.0;
    QTest::newRow("text beyond 64 bits") << QByteArray(R"("99999999999999999999")") << qint64(0) << 1e20;
    QTest::newRow("largest integer") << QByteArray("9223372036854775807") << std::numeric_limits<qint64>::max()
                                     << 9223372036854775807.0;
}

void StatementApiTest::numberReaders()
{
    QFETCH(QByteArray, value);
    QFETCH(qint64, integer);
    QFETCH(double, number);
    const auto parsed = json::parse(value);
    QVERIFY(parsed);
    QCOMPARE(statement::_toInt(*parsed), integer);
    // QTest's double comparison treats NaN as equal to NaN and matches infinities, so NaN rows can
    // be compared this way.
    QCOMPARE(statement::_toDouble(*parsed), number);
}

void StatementApiTest::hostileRepliesReadAsEmpty_data()
{
    // Raw JSON replies of the wrong shapes, read straight into a response without a request.
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("refused"); // an amount or rate that cannot be read: the service refuses the reply
    QTest::newRow("account a text") << QByteArray(R"({"account":"A12","data":[]})") << 0 << false;
    QTest::newRow("data an object") << QByteArray(R"({"data":{"0":{"id":1}}})") << 0 << false;
    // Only the empty object becomes a row. null, the number, the text and the list are dropped.
    QTest::newRow("rows of every kind") << QByteArray(R"({"data":[null,1,"x",[],{}]})") << 1 << false;
    // The account's amount, irate, opened_date and name are of the wrong kinds, and so are the
    // row's id, date, type, trust_credit and business_debit. The row still counts and its id reads
    // as 0, but the reply must be refused.
    QTest::newRow("fields of the wrong kinds")
        << QByteArray(R"({"account":{"amount":[1],"irate":{"a":1},"opened_date":[],"name":{"x":[1]}},)"
                      R"("data":[{"id":[1],"date":{"d":1},"type":7,"trust_credit":true,"business_debit":"1e999"}],)"
                      R"("total_credits":"lots"})")
        << 1 << true;
    QTest::newRow("not an object") << QByteArray("[1,2,3]") << 0 << false;
}

void StatementApiTest::hostileRepliesReadAsEmpty()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, rows);
    QFETCH(bool, refused);
    const AccountTransactionsResponse read = AccountTransactionsResponse::fromJson(*json::parse(reply));
    QCOMPARE(read.transactions.size(), rows);
    for (const StatementTransaction &row : read.transactions)
        QCOMPARE(row.id, qint64(0));
    QString failure;
    try {
        // The refusal check is called directly so that its exception text can be compared.
        statement::refuseAmountsBeyondLargest(read);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    if (refused) {
        // Never read as 0: the amounts, the rate and the total credits that cannot be read.
        QVERIFY(std::isnan(read.totalCredits));
        QVERIFY(std::isnan(read.account.interestRate));
        // The reply also holds an amount of text beyond a double, yet the expected text is the
        // unreadable one.
        QCOMPARE(failure, statement::unreadableAmountText());
        return;
    }
    QCOMPARE(failure, QString());
    // With nothing of the wrong kind, an absent total, rate or amount reads as 0 and passes the
    // check.
    QCOMPARE(read.totalCredits, 0.0);
    QCOMPARE(read.account.interestRate, 0.0);
    for (const StatementTransaction &row : read.transactions)
        QCOMPARE(statement::netAmount(row), 0.0);
}

// No widgets are built, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(StatementApiTest)
#include "tst_statement_api.moc"

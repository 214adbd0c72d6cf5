/*
 * Drives ClientApi::getClients and ClientApi::saveClient against the fixture server of TestEnv. It
 * checks the query or JSON body each one sends, how loosely typed reply fields are read into
 * Client and ClientPage, and which failure message each broken or refusing reply becomes. Each
 * test builds its own TestEnv, routes a canned Reply to the list path or the save path, awaits the
 * coroutine with testing::await, then inspects env.server().requests and env.log. failureOf turns
 * a task's outcome into text, so data rows can compare failures as plain strings. kClientKeys
 * fixes the field order that both toJson and the save body are compared against.
 */
#include "await.h"
#include "test_env.h"

#include "core/clients/client_api.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/util/failures.h"

#include <QTest>

using Reply = FixtureServer::Reply;

namespace {

const QString kClients = QStringLiteral("/api/clients.php");
const QString kSave = QStringLiteral("/api/client_save.php");

// The message of the failure the task ends with; empty when it succeeds.
template <typename T> QString failureOf(QCoro::Task<T> task)
{
    try {
        testing::await(std::move(task));
    } catch (const failures::AppError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("unexpected failure type: ") + QString::fromUtf8(e.what());
    }
    return {};
}

// Wraps a data array in a successful reply. Because ordered_json keeps insertion order, the keys
// are serialized in the order written here, and the default pagination describes one page of two
// entries.
ordered_json page(ordered_json data,
                  ordered_json pagination = {{"page", 1}, {"limit", 20}, {"total", 2}, {"total_pages", 1}})
{
    return {{"success", true}, {"pagination", pagination}, {"data", data}};
}

// Lists the keys in the object's own iteration order, which for ordered_json is insertion order,
// so comparisons with it also check the order.
QStringList keysOf(const ordered_json &object)
{
    QStringList keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys << QString::fromStdString(it.key());
    return keys;
}

// Holds the 22 client fields in the order toJson writes them; the save body must begin with these
// same keys in this order.
const QStringList kClientKeys{
    QStringLiteral("id"),     QStringLiteral("acno"),  QStringLiteral("name"),  QStringLiteral("par1"),
    QStringLiteral("par2"),   QStringLiteral("tel"),   QStringLiteral("epos"),  QStringLiteral("judgementcost"),
    QStringLiteral("cref"),   QStringLiteral("ouref"), QStringLiteral("opref"), QStringLiteral("ad1"),
    QStringLiteral("ad2"),    QStringLiteral("ad3"),   QStringLiteral("bus"),   QStringLiteral("tst"),
    QStringLiteral("amnt"),   QStringLiteral("opdat"), QStringLiteral("idate"), QStringLiteral("irate"),
    QStringLiteral("aktief"), QStringLiteral("debtor")};

} // namespace

class ClientApiTest : public QObject {
    Q_OBJECT
private slots:
    void searchQuery_data();
    void searchQuery();
    void userIdSources();
    void readsRepliesTolerantly();
    void hostileReplies_data();
    void hostileReplies();
    void transportFailurePassesThrough();
    void parties_data();
    void parties();
    void saveNewClient_data();
    void saveNewClient();
    void saveExistingClientAndReplyFallbacks();
    void saveFailures_data();
    void saveFailures();
};

// rawQuery is compared byte for byte, which fixes both the parameter order (userId, page, limit,
// search, sort, direction) and the encoding. The search text is trimmed, and a blank search drops
// the parameter. The last row shows full percent-encoding: "+" becomes %2B, a space %20, "&" %26,
// "/" %2F and "=" %3D.
void ClientApiTest::searchQuery_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QString>("direction");
    QTest::addColumn<QByteArray>("rawQuery");
    QTest::newRow("global search") << " smit "
                                   << "acno"
                                   << "asc"
                                   << QByteArray("userId=7&page=1&limit=20&search=smit&sort=acno&direction=asc");
    QTest::newRow("blanks send no search") << "   "
                                           << "id"
                                           << "desc" << QByteArray("userId=7&page=1&limit=20&sort=id&direction=desc");
    QTest::newRow("fully encoded")
        << "A+B & c/d=e"
        << "id"
        << "desc" << QByteArray("userId=7&page=1&limit=20&search=A%2BB%20%26%20c%2Fd%3De&sort=id&direction=desc");
}

// The stored id 7 wins over the caller's "99": every row expects userId=7 in the query.
void ClientApiTest::searchQuery()
{
    TestEnv env;
    QFETCH(QString, search);
    QFETCH(QString, sort);
    QFETCH(QString, direction);
    QFETCH(QByteArray, rawQuery);
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(kClients, Reply::json(page(ordered_json::array())));

    // The argument order is fallback id, limit, page: 20 and 1 appear as limit=20 and page=1.
    testing::await(ClientApi::getClients(QStringLiteral("99"), 20, 1, search, sort, direction));

    QCOMPARE(env.server().requests.size(), 1);
    const auto &req = env.server().requests.first();
    QCOMPARE(req.method, QByteArray("GET"));
    QCOMPARE(req.rawQuery, rawQuery);
    QCOMPARE(req.header("accept"), QByteArray("application/json"));
    QVERIFY(env.log.contains(QStringLiteral("CLIENT API: GET CLIENTS")));
    QVERIFY(env.log.contains(QStringLiteral("SAVED USER ID: 7")));
    QVERIFY(env.log.contains(QStringLiteral("DATABASE: quillmark_user_7")));
    QVERIFY(env.log.contains(QStringLiteral("GET CLIENTS HTTP STATUS: 200")));
}

// Covers the fallback id that is used when no id is stored, and the failures when neither source
// gives a usable id.
void ClientApiTest::userIdSources()
{
    TestEnv env;
    env.server().route(kClients, Reply::json(page(ordered_json::array())));

    // No stored id: the caller's fallback is used; the default sort is newest first.
    testing::await(ClientApi::getClients(QStringLiteral(" 15 "), 10, 2, QStringLiteral("x")));
    // " 15 " is trimmed to 15. Passing 10 and 2 gives page=2&limit=10, and leaving out sort and
    // direction gives sort=id&direction=desc.
    QCOMPARE(env.server().requests.last().rawQuery,
             QByteArray("userId=15&page=2&limit=10&search=x&sort=id&direction=desc"));

    // Nothing usable anywhere: fails before any request.
    env.server().requests.clear();
    // A fallback of "0" and a non-numeric fallback are refused alike. saveClient with an empty
    // fallback fails with its own, shorter message.
    QCOMPARE(failureOf(ClientApi::getClients(QStringLiteral("0"), 10, 1, QStringLiteral("x"))),
             QStringLiteral("User ID not found in saved preferences. Please log in again."));
    QCOMPARE(failureOf(ClientApi::getClients(QStringLiteral("abc"), 10, 1, QStringLiteral("x"))),
             QStringLiteral("User ID not found in saved preferences. Please log in again."));
    QCOMPARE(failureOf(ClientApi::saveClient(Client{}, QStringLiteral(""), QStringLiteral("P"))),
             QStringLiteral("User ID not found. Please log in again."));
    // All three failures happen before anything reaches the server.
    QVERIFY(env.server().requests.isEmpty());
}

// Fields are read whatever their JSON type. The text "17" becomes the number 17, null becomes an
// empty string, the numbers 123456 and 1500.0 become "123456" and "1500.0", true becomes "true",
// and the unknown "extra" key is ignored.
void ClientApiTest::readsRepliesTolerantly()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    const ordered_json first = {{"id", "17"},      {"acno", "P0001"},    {"name", "Smit"}, {"par1", "A"},
                                {"par2", nullptr}, {"tel", 123456},      {"bus", 1500.0},  {"tst", -2.5},
                                {"aktief", true},  {"extra", "kept out"}};
    const ordered_json second = {{"id", "abc"}, {"acno", "Z0002"}, {"amnt", "12.00"}, {"debtor", 1}};
    env.server().route(kClients,
                       Reply::json(page({first, second}, {{"total", "42"}, {"total_pages", 3}, {"page", 1}})));

    const ClientPage result = testing::await(ClientApi::getClients(QStringLiteral("7"), 20, 1, QStringLiteral("s")));

    // A total sent as the text "42" is still read as the number 42.
    QCOMPARE(result.total, 42);
    QCOMPARE(result.totalPages, 3);
    QCOMPARE(result.data.size(), 2);
    const Client &a = result.data[0];
    QCOMPARE(a.id, 17);
    QCOMPARE(a.acno, QStringLiteral("P0001"));
    QCOMPARE(a.par2, QString());
    QCOMPARE(a.tel, QStringLiteral("123456"));
    QCOMPARE(a.bus, QStringLiteral("1500.0"));
    QCOMPARE(a.tst, QStringLiteral("-2.5"));
    QCOMPARE(a.aktief, QStringLiteral("true"));
    // Missing keys: "amnt", "irate" and "debtor" read "0", the others empty.
    QCOMPARE(a.amnt, QStringLiteral("0"));
    QCOMPARE(a.irate, QStringLiteral("0"));
    QCOMPARE(a.debtor, QStringLiteral("0"));
    QCOMPARE(a.epos, QString());
    const Client &b = result.data[1];
    // An id of "abc" cannot be read as a number, so it comes out as 0 instead of failing the whole
    // page.
    QCOMPARE(b.id, 0);
    QCOMPARE(b.amnt, QStringLiteral("12.00"));
    QCOMPARE(b.debtor, QStringLiteral("1"));

    // toJson: the 22 keys in order, "id" a number, every other field text.
    const ordered_json out = a.toJson();
    QCOMPARE(keysOf(out), kClientKeys);
    // toJson writes the id as a number and writes tel as text, even though the reply sent tel as a
    // number.
    QVERIFY(out["id"] == ordered_json(17));
    QVERIFY(out["tel"] == ordered_json("123456"));
    QVERIFY(out["debtor"] == ordered_json("0"));

    // A pagination without figures reads zeros.
    env.server().route(kClients, Reply::json(page(ordered_json::array(), ordered_json::object())));
    const ClientPage empty = testing::await(ClientApi::getClients(QStringLiteral("7"), 20, 1, QStringLiteral("s")));
    QCOMPARE(empty.total, 0);
    QCOMPARE(empty.totalPages, 0);
    QVERIFY(empty.data.isEmpty());
}

// Shows the reply rules. A "message" is the failure text even on HTTP 500 with success true;
// without one, the fallback names the status. A success given as the text "true" or the number 1
// is refused. A null message falls back to "error", and a numeric message is turned into text. A
// body that is not JSON is echoed with its status, and a top-level value that is not an object
// gives "Unexpected server response.". Shape errors name the type found, and entries are counted
// from 1: the second array element is "Entry 2".
void ClientApiTest::hostileReplies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("500 with success true and a message")
        << 500 << QByteArray(R"({"success":true,"message":"Database down","error":"x"})") << "Database down";
    QTest::newRow("500 with success true, nothing else")
        << 500 << QByteArray(R"({"success":true,"pagination":{},"data":[]})") << "Failed to load clients. HTTP 500";
    QTest::newRow("success as text") << 200 << QByteArray(R"({"success":"true","message":"No access"})") << "No access";
    QTest::newRow("success as 1, null message, error")
        << 200 << QByteArray(R"({"success":1,"message":null,"error":"Bad user"})") << "Bad user";
    QTest::newRow("numeric message") << 400 << QByteArray(R"({"success":false,"message":42})") << "42";
    QTest::newRow("html 404") << 404 << QByteArray("<html>Not Found</html>")
                              << "The server returned an invalid response. HTTP 404. Response: <html>Not Found</html>";
    QTest::newRow("empty body") << 200 << QByteArray()
                                << "The server returned an invalid response. HTTP 200. Response: ";
    QTest::newRow("truncated json")
        << 200 << QByteArray(R"({"success":true,"data":[)")
        << R"(The server returned an invalid response. HTTP 200. Response: {"success":true,"data":[)";
    QTest::newRow("json list") << 200 << QByteArray("[1,2]") << "Unexpected server response.";
    QTest::newRow("json text") << 200 << QByteArray(R"("ok")") << "Unexpected server response.";
    QTest::newRow("no pagination") << 200 << QByteArray(R"({"success":true,"data":[]})")
                                   << R"(The client list reply holds no "pagination" object (found nothing).)";
    QTest::newRow("pagination a list") << 200 << QByteArray(R"({"success":true,"pagination":[],"data":[]})")
                                       << R"(The client list reply holds no "pagination" object (found array).)";
    QTest::newRow("no data") << 200 << QByteArray(R"({"success":true,"pagination":{}})")
                             << R"(The client list reply holds no "data" list (found nothing).)";
    QTest::newRow("data an object") << 200 << QByteArray(R"({"success":true,"pagination":{},"data":{"id":1}})")
                                    << R"(The client list reply holds no "data" list (found object).)";
    QTest::newRow("entry not an object") << 200
                                         << QByteArray(R"({"success":true,"pagination":{},"data":[{"id":1},"P0001"]})")
                                         << "Entry 2 of the client list is not an object (found string).";
}

// Every body is served as application/json whatever it holds, so the client cannot rely on the
// content type to spot HTML or an empty body.
void ClientApiTest::hostileReplies()
{
    TestEnv env;
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(kClients, Reply::text(body, status, "application/json"));
    QCOMPARE(failureOf(ClientApi::getClients(QStringLiteral("7"), 20, 1, QStringLiteral("smit"))), message);
}

// A reply cut off mid-stream must reach the caller as a failures::NetworkFailure rather than an
// AppError message. QFAIL catches a call that returns, and any other exception type escapes and
// fails the test.
void ClientApiTest::transportFailurePassesThrough()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Reply broken = Reply::json(page(ordered_json::array()));
    broken.closeMidReply = true;
    env.server().route(kClients, broken);
    try {
        testing::await(ClientApi::getClients(QStringLiteral("7"), 20, 1, QStringLiteral("smit")));
        QFAIL("expected a failure");
    } catch (const failures::NetworkFailure &) {
    }
}

// Each party is trimmed. They are joined with " // " only when both are non-empty; otherwise the
// non-empty one is used, and the result is empty when both are blank.
void ClientApiTest::parties_data()
{
    QTest::addColumn<QString>("par1");
    QTest::addColumn<QString>("par2");
    QTest::addColumn<QString>("parties");
    QTest::newRow("both") << "A"
                          << "B"
                          << "A // B";
    QTest::newRow("second only, trimmed") << ""
                                          << "  B "
                                          << "B";
    QTest::newRow("first only") << " A"
                                << ""
                                << "A";
    QTest::newRow("both blank") << "  "
                                << " "
                                << "";
}

void ClientApiTest::parties()
{
    QFETCH(QString, par1);
    QFETCH(QString, par2);
    QFETCH(QString, parties);
    Client c;
    c.par1 = par1;
    c.par2 = par2;
    QCOMPARE(c.parties(), parties);
}

// The prefix is sent trimmed and upper-cased ("z " becomes "Z"), and "Q" is sent as "P". A missing
// category or an empty one is sent as "", and " lit " becomes "LIT".
void ClientApiTest::saveNewClient_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QVariant>("category");
    QTest::addColumn<QString>("sentPrefix");
    QTest::addColumn<QString>("sentCategory");
    QTest::newRow("z with a blank") << "z " << QVariant() << "Z"
                                    << "";
    QTest::newRow("other prefix") << "Q" << QVariant(QStringLiteral(" lit ")) << "P"
                                  << "LIT";
    QTest::newRow("default") << "P" << QVariant(QStringLiteral("")) << "P"
                             << "";
}

// The id is stored as the text "7" here, unlike the other tests, and must still be sent as the
// number 7.
void ClientApiTest::saveNewClient()
{
    TestEnv env;
    QFETCH(QString, prefix);
    QFETCH(QVariant, category);
    QFETCH(QString, sentPrefix);
    QFETCH(QString, sentCategory);
    env.prefs()->setString(QStringLiteral("userId"), QStringLiteral("7"));
    env.server().route(kSave, Reply::json({{"success", true}, {"id", "31"}, {"acno", "Z0031"}}));

    Client c;
    c.acno = QStringLiteral("draft");
    c.name = QStringLiteral("Mokoena");
    // An invalid QVariant in the data row stands for leaving the optional category out entirely.
    const std::optional<QString> fileCategory = category.isValid() ? std::optional(category.toString()) : std::nullopt;
    const Client saved = testing::await(ClientApi::saveClient(c, QStringLiteral("1"), prefix, fileCategory));

    // The reply's id "31" arrives as text and is read as 31. The number assigned by the server
    // replaces "draft", and the other fields keep what the caller gave.
    QCOMPARE(saved.id, 31);
    QCOMPARE(saved.acno, QStringLiteral("Z0031"));
    QCOMPARE(saved.name, QStringLiteral("Mokoena"));

    const auto &req = env.server().requests.first();
    QCOMPARE(req.method, QByteArray("POST"));
    QCOMPARE(req.header("content-type"), QByteArray("application/json; charset=UTF-8"));
    QCOMPARE(req.header("accept"), QByteArray("application/json"));
    const ordered_json body = req.json();
    QStringList expectedKeys = kClientKeys;
    // A new client's body is the 22 client keys followed by userId, file_category and
    // account_prefix, in exactly that order.
    expectedKeys << QStringLiteral("userId") << QStringLiteral("file_category") << QStringLiteral("account_prefix");
    QCOMPARE(keysOf(body), expectedKeys);
    QVERIFY(body["id"] == ordered_json(0));
    QVERIFY(body["acno"] == ordered_json("")); // the server assigns the number
    QVERIFY(body["userId"] == ordered_json(7));
    QCOMPARE(json::toText(body["account_prefix"]), sentPrefix);
    QCOMPARE(json::toText(body["file_category"]), sentCategory);
    QVERIFY(env.log.contains(QStringLiteral("CLIENT SAVED SUCCESSFULLY")));
    QVERIFY(env.log.contains(QStringLiteral("CLIENT ID: 31")));
    QVERIFY(env.log.contains(QStringLiteral("ACCOUNT NUMBER: Z0031")));
}

// For an existing client (id 12), the prefix and category passed in are not sent, and the account
// number goes out as held. The reply's null acno and its id of "n/a" are both ignored.
void ClientApiTest::saveExistingClientAndReplyFallbacks()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(kSave, Reply::json({{"success", true}, {"acno", nullptr}, {"id", "n/a"}}));

    Client c;
    c.id = 12;
    c.acno = QStringLiteral("P0012");
    c.tel = QStringLiteral("011");
    const Client saved =
        testing::await(ClientApi::saveClient(c, QStringLiteral("7"), QStringLiteral("Z"), QStringLiteral("LIT")));
    QCOMPARE(saved, c); // neither "id" nor "acno" usable: the client comes back unchanged

    const ordered_json body = env.server().requests.first().json();
    QStringList expectedKeys = kClientKeys;
    expectedKeys << QStringLiteral("userId");
    QCOMPARE(keysOf(body), expectedKeys); // no prefix or category for an existing client
    QVERIFY(body["acno"] == ordered_json("P0012"));
    QVERIFY(body["id"] == ordered_json(12));

    // A new client whose reply names no number keeps the number it held.
    env.server().route(kSave, Reply::json({{"success", true}}));
    Client fresh;
    fresh.acno = QStringLiteral("draft");
    // Called with only the client and the fallback id, so the prefix and category take their
    // defaults.
    const Client freshSaved = testing::await(ClientApi::saveClient(fresh, QStringLiteral("7")));
    QCOMPARE(freshSaved.acno, QStringLiteral("draft"));
    QCOMPARE(freshSaved.id, 0);
}

// Saving follows the same reply rules as loading, with its own fallback text for a status error.
void ClientApiTest::saveFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("500 without text") << 500 << QByteArray(R"({"success":true})") << "Failed to save client. HTTP 500";
    QTest::newRow("refused with error") << 200 << QByteArray(R"({"success":false,"error":"Duplicate account"})")
                                        << "Duplicate account";
    QTest::newRow("not json") << 502 << QByteArray("Bad Gateway")
                              << "The server returned an invalid response. HTTP 502. Response: Bad Gateway";
    QTest::newRow("json number") << 200 << QByteArray("1") << "Unexpected server response.";
}

// An empty Client has id 0, so each of these rows goes through the path for a new client.
void ClientApiTest::saveFailures()
{
    TestEnv env;
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(kSave, Reply::text(body, status, "application/json"));
    QCOMPARE(failureOf(ClientApi::saveClient(Client{}, QStringLiteral("7"))), message);
}

// No widgets are used, so an application without a GUI is enough to run the event loop the network
// calls need.
QTEST_GUILESS_MAIN(ClientApiTest)
#include "tst_client_api.moc"

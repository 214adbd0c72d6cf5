#include "await.h"
#include "test_env.h"

#include "core/auth/server_session.h"
#include "core/net/api_call.h"
#include "core/util/failures.h"

#include <QTest>

using Reply = FixtureServer::Reply;

namespace {
HttpResponse response(int status, const QByteArray &body)
{
    HttpResponse r;
    r.status = status;
    r.body = body;
    return r;
}

// The judged reply's "v", or the failure's display text.
QString verdict(const HttpResponse &r, const api::Rules &rules)
{
    try {
        return json::toText(json::member(api::judge(r, rules), "v"));
    } catch (const std::exception &e) {
        return failures::displayText(e);
    }
}
} // namespace

class ApiCallTest : public QObject {
    Q_OBJECT
private slots:
    void judgeFollowsItsRules_data();
    void judgeFollowsItsRules();
    void requestsCarryTheirBodyAndHeaders();
};

void ApiCallTest::judgeFollowsItsRules_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // 0 defaults, 1 body first + own texts, 2 exactly 200 + error first, 3 a type error for no object
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("expected");

    const QByteArray ok = R"({"success":true,"v":"yes"})";
    QTest::newRow("2xx success") << 201 << ok << 0 << "yes";
    QTest::newRow("exactly 200 refuses 201")
        << 201 << ok << 2 << QStringLiteral("Exception: HTTP 201: ") + QString::fromLatin1(ok);
    QTest::newRow("status first") << 500 << QByteArray(R"({"message":"m"})") << 0
                                  << "Exception: HTTP 500: {\"message\":\"m\"}";
    QTest::newRow("body first: server message wins") << 500 << QByteArray(R"({"message":"m"})") << 1 << "Exception: m";
    QTest::newRow("body first: fallback with status") << 500 << QByteArray("{}") << 1 << "Exception: Failed. HTTP 500";
    QTest::newRow("not JSON: decoder position only")
        << 200 << QByteArray(R"({"token":"ks1secr)") << 0
        << "FormatException: Invalid JSON at byte 18: unexpected end of input";
    QTest::newRow("not JSON: own text quotes status and body")
        << 502 << QByteArray("<html>") << 1 << "Exception: Bad reply 502: <html>";
    QTest::newRow("not an object") << 200 << QByteArray("[1]") << 1 << "Exception: Not an object.";
    QTest::newRow("message before error")
        << 200 << QByteArray(R"({"success":false,"error":"e","message":"m"})") << 0 << "Exception: m";
    QTest::newRow("error before message")
        << 200 << QByteArray(R"({"success":false,"error":"e","message":"m"})") << 2 << "Exception: e";
    QTest::newRow("null message falls back")
        << 200 << QByteArray(R"({"success":"true","message":null})") << 0 << "Exception: Request failed. HTTP 200";
    QTest::newRow("not an object: a type error") << 200 << QByteArray("[1]") << 3 << "TypeError: Not an object.";
    QTest::newRow("a %1 in the body stays") << 500 << QByteArray("%1 %2") << 1 << "Exception: Bad reply 500: %1 %2";
}

void ApiCallTest::judgeFollowsItsRules()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, variant);
    QFETCH(QString, expected);
    api::Rules rules;
    if (variant == 1) {
        rules.bodyFirst = true;
        rules.notJsonText = {QStringLiteral("Bad reply %1: %2")};
        rules.notObjectText = {QStringLiteral("Not an object.")};
        rules.rejectedText = {QStringLiteral("Failed. HTTP %1")};
    } else if (variant == 2) {
        rules.status = api::Rules::Status::Exactly200;
        rules.messageKeys = {"error", "message"};
    } else if (variant == 3) {
        rules.notObjectText = {QStringLiteral("Not an object."), api::Rules::Kind::Type};
    }
    if (expected.startsWith(QLatin1String("FormatException: Invalid JSON"))) {
        // The decoder's wording may differ; what matters is the kind, the position and no quoted text.
        const QString got = verdict(response(status, body), rules);
        QVERIFY2(got.startsWith(QLatin1String("FormatException: Invalid JSON at byte ")), qPrintable(got));
        QVERIFY(!got.contains(QLatin1String("secr")));
        return;
    }
    QCOMPARE(verdict(response(status, body), rules), expected);
}

void ApiCallTest::requestsCarryTheirBodyAndHeaders()
{
    TestEnv env;
    QVERIFY(testing::await(
        ServerSession::instance().accept({{"auth_token", TestEnv::token().toStdString()}, {"user_id", 7}})));
    env.server().route(QStringLiteral("/api/things.php"), Reply::json({{"success", true}, {"v", 1}}));

    api::Request get =
        api::Request::get(QStringLiteral("things.php"), {{QStringLiteral("q"), QStringLiteral("a+b c")}});
    QCOMPARE(json::toText(json::member(testing::await(api::call(get, {})), "v")), QStringLiteral("1"));
    api::Request post =
        api::Request::postJson(QStringLiteral("things.php"), ordered_json{{"userId", 7}, {"amount", 1500.0}});
    testing::await(api::call(post, {}));
    api::Request plain =
        api::Request::postForm(QStringLiteral("things.php"), {{QStringLiteral("a"), QStringLiteral("1 2")}});
    plain.plain = true;
    testing::await(api::call(plain, {}));
    // A form-encoded query: a blank as "+", a literal "+" as "%2B", UTF-8 bytes escaped.
    api::Request form =
        api::Request::getForm(QStringLiteral("things.php"), {{QStringLiteral("q"), QStringLiteral("a+b c/\u00e9")},
                                                             {QStringLiteral("n"), QStringLiteral("50%_x~y")}});
    testing::await(api::call(form, {}));

    const auto sent = env.server().requestsTo(QStringLiteral("/api/things.php"));
    QCOMPARE(sent.size(), 4);
    QCOMPARE(sent[3].rawQuery, QByteArray("q=a%2Bb+c%2F%C3%A9&n=50%25_x~y"));
    QCOMPARE(sent[3].query(QStringLiteral("q")), QStringLiteral("a+b c/\u00e9"));
    QCOMPARE(sent[0].method, QByteArray("GET"));
    QCOMPARE(sent[0].rawQuery, QByteArray("q=a%2Bb%20c"));
    QCOMPARE(sent[0].header("accept"), QByteArray("application/json"));
    QCOMPARE(sent[0].header("authorization"), QByteArray("Bearer ") + TestEnv::token().toUtf8());
    QCOMPARE(sent[1].method, QByteArray("POST"));
    QCOMPARE(sent[1].body, QByteArray(R"({"userId":7,"amount":1500.0})"));
    QCOMPARE(sent[1].header("content-type"), QByteArray("application/json; charset=UTF-8"));
    QCOMPARE(sent[2].body, QByteArray("a=1%202"));
    QCOMPARE(sent[2].header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QVERIFY(sent[2].header("authorization").isEmpty()); // a plain request carries no session
}

QTEST_MAIN(ApiCallTest)
#include "tst_api_call.moc"

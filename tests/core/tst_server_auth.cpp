/*
 * Checks PIN sign-in and the server session against a fixture server that records every request.
 * ServerAuth::establishWithPin takes the session straight from a usable sign-in reply. Otherwise
 * it posts the PIN to verify_pin.php and takes the session from that answer, and authenticatePin
 * turns every kind of bad answer into a ServerFailure with a code, a message and a status.
 * SessionApi::logout posts with the session headers and clears the stored session whatever the
 * answer, and a late 401 meant for an older token leaves a newer session in place. failureOf turns
 * a thrown ServerFailure into a value, so each case compares code, message and status.
 */
#include "await.h"
#include "test_env.h"

#include "core/auth/server_auth.h"
#include "core/auth/server_session.h"

#include "core/util/settings.h"
#include <QTest>
#include <QTimer>

using testing::await;
using Reply = FixtureServer::Reply;
using namespace std::chrono_literals;

namespace {
// A successful reply for the given user, with a token built from fill; different fills ('v', 'n')
// tell apart which reply a session came from.
ordered_json sessionReply(qint64 id, char fill = 'a')
{
    return {{"success", true}, {"auth_token", TestEnv::token(fill).toStdString()}, {"user_id", id}};
}

// Runs the task and returns the ServerFailure it raised (code "none" when it did not fail).
template <typename T> ServerFailure failureOf(QCoro::Task<T> task)
{
    // await() runs the task to its end; any exception other than ServerFailure leaves the test as
    // a failure of its own.
    try {
        await(std::move(task));
    } catch (const ServerFailure &f) {
        return f;
    }
    // Marks a task that did not fail with code "none" and status -1, so the later comparisons fail
    // with a readable value.
    return ServerFailure(QStringLiteral(""), QStringLiteral("none"), -1);
}
} // namespace

class ServerAuthTest : public QObject {
    Q_OBJECT
private slots:
    void sessionFromTheSignInReply();
    void pinVerifiedWhenTheReplyHasNoSession_data();
    void pinVerifiedWhenTheReplyHasNoSession();
    void accountMismatch_data();
    void accountMismatch();
    void authenticatePinFailures_data();
    void authenticatePinFailures();
    void authenticatePinTimeoutAndNetwork();
    void insecureEndpointIsRefused();
    void logout();
    void logoutFailures_data();
    void logoutFailures();
    void a401FromAnotherTokenKeepsTheNewSession();
};

void ServerAuthTest::sessionFromTheSignInReply()
{
    TestEnv env;
    // The reply has success, a token and the expected user 7, so the session is taken from it and
    // no request is sent.
    await(ServerAuth::establishWithPin(QStringLiteral("12345"), sessionReply(7), 7));
    QCOMPARE(ServerSession::instance().userId(), std::optional<qint64>(7));
    QCOMPARE(ServerSession::instance().token(), std::optional<QString>(TestEnv::token()));
    QVERIFY(env.server().requests.isEmpty());
}

void ServerAuthTest::pinVerifiedWhenTheReplyHasNoSession_data()
{
    QTest::addColumn<QByteArray>("signInReply");
    // Neither reply yields a session, one lacking a token and one with success false, so the PIN
    // must be verified against the server.
    QTest::newRow("success without token") << QByteArray(R"({"success":true,"user_id":7})");
    QTest::newRow("success false") << QByteArray(
        R"({"success":false,"auth_token":"ks1aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa","user_id":7})");
}

void ServerAuthTest::pinVerifiedWhenTheReplyHasNoSession()
{
    QFETCH(QByteArray, signInReply);
    TestEnv env;
    // The verify answer carries a token filled with 'v', so the stored token proves the session
    // came from verification and not from the sign-in reply.
    env.server().route(QStringLiteral("/api/verify_pin.php"), Reply::json(sessionReply(7, 'v')));
    await(ServerAuth::establishWithPin(QStringLiteral("12345"), *json::parse(signInReply), 7));
    QCOMPARE(ServerSession::instance().token(), std::optional<QString>(TestEnv::token('v')));
    const auto requests = env.server().requestsTo(QStringLiteral("/api/verify_pin.php"));
    QCOMPARE(requests.size(), 1);
    const auto &req = requests.first();
    QCOMPARE(req.method, QByteArray("POST"));
    // The body is compared byte for byte, including key order: user_id, then pin.
    QCOMPARE(req.body, QByteArray(R"({"user_id":7,"pin":"12345"})"));
    QCOMPARE(req.header("content-type"), QByteArray("application/json"));
    QCOMPARE(req.header("accept"), QByteArray("application/json"));
    // The verify request carries neither session header, since no session exists yet.
    QVERIFY(!req.hasHeader("authorization") && !req.hasHeader("x-kestova-session"));
    // The PIN never reaches the log.
    QVERIFY(!env.log.join(QLatin1Char('\n')).contains(QStringLiteral("12345")));
    QVERIFY(env.log.contains(QStringLiteral("[PIN_AUTH] signed_in userId=7")));
}

void ServerAuthTest::accountMismatch_data()
{
    QTest::addColumn<QByteArray>("reply");
    // The "id" field names user 8 although "userId" says 7, and a null user_id also counts as a
    // mismatch; both fail before any request.
    QTest::newRow("id names another account") << QByteArray(R"({"success":true,"userId":7,"id":8})");
    QTest::newRow("user_id present but null") << QByteArray(R"({"success":true,"user_id":null})");
}

void ServerAuthTest::accountMismatch()
{
    QFETCH(QByteArray, reply);
    TestEnv env;
    const ServerFailure f = failureOf(ServerAuth::establishWithPin(QStringLiteral("12345"), *json::parse(reply), 7));
    QCOMPARE(f.code(), QStringLiteral("auth_account_mismatch"));
    QCOMPARE(f.message(), QStringLiteral("The sign-in response belongs to a different account. Please sign in again."));
    QVERIFY(env.server().requests.isEmpty()); // the PIN is not tried
}

void ServerAuthTest::authenticatePinFailures_data()
{
    QTest::addColumn<qint64>("userId");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("failureStatus");
    // The first three rows fail before any request, with status 0: no user id, five characters
    // with a letter, and six digits.
    QTest::newRow("no user") << qint64(0) << "12345" << 200 << QByteArray()
                             << "Your session has expired. Please sign in again."
                             << "missing_user_id" << 0;
    QTest::newRow("four digits and a letter")
        << qint64(7) << "1234a" << 200 << QByteArray() << "Enter your five-digit PIN."
        << "invalid_pin" << 0;
    QTest::newRow("six digits") << qint64(7) << "123456" << 200 << QByteArray() << "Enter your five-digit PIN."
                                << "invalid_pin" << 0;
    // The rest are server answers: an unknown endpoint, HTML or non-object bodies, rejections, and
    // a server's own message and code, which are passed on as they are.
    QTest::newRow("404") << qint64(7) << "12345" << 404 << QByteArray("{}")
                         << "The sign-in service could not be found. Please contact support."
                         << "auth_endpoint_missing" << 404;
    QTest::newRow("503 html") << qint64(7) << "12345" << 503 << QByteArray("<html>down</html>")
                              << "The sign-in service is unavailable (HTTP 503). Please try again later."
                              << "invalid_auth_response" << 503;
    QTest::newRow("200 not json") << qint64(7) << "12345" << 200 << QByteArray("oops")
                                  << "The sign-in server returned an invalid response. Please contact support."
                                  << "invalid_auth_response" << 200;
    QTest::newRow("json not object") << qint64(7) << "12345" << 200 << QByteArray("[true]")
                                     << "The sign-in server returned an invalid response. Please contact support."
                                     << "invalid_auth_response" << 200;
    QTest::newRow("401 success false") << qint64(7) << "12345" << 401 << QByteArray(R"({"success":false})")
                                       << "Unable to verify PIN. Please try again."
                                       << "pin_rejected" << 401;
    QTest::newRow("server message and code")
        << qint64(7) << "12345" << 429
        << QByteArray(R"({"success":false,"message":"Too many attempts","code":"rate_limited"})") << "Too many attempts"
        << "rate_limited" << 429;
    // A 201 with success true but no session is still a rejected PIN, with status 201.
    QTest::newRow("201 success true") << qint64(7) << "12345" << 201 << QByteArray(R"({"success":true})")
                                      << "Unable to verify PIN. Please try again."
                                      << "pin_rejected" << 201;
    // A valid-looking session for user 9 when 7 was asked for is refused as a mismatch, with
    // status 0.
    QTest::newRow("other account")
        << qint64(7) << "12345" << 200
        << QByteArray(R"({"success":true,"user_id":9,"auth_token":"ks1aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"})")
        << "The sign-in response belongs to a different account. Please sign in again."
        << "auth_account_mismatch" << 0;
    // success true with the right user but no token means the server verified the PIN yet cannot
    // open a session.
    QTest::newRow("verified without a session")
        << qint64(7) << "12345" << 200 << QByteArray(R"({"success":true,"user_id":7})")
        << "Your PIN was accepted, but secure sign-in needs a server update. Please contact support."
        << "auth_server_update_required" << 200;
}

void ServerAuthTest::authenticatePinFailures()
{
    QFETCH(qint64, userId);
    QFETCH(QString, pin);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    QFETCH(QString, code);
    QFETCH(int, failureStatus);
    TestEnv env;
    // Every row is served as JSON whatever its body, so only the body and status decide the
    // outcome.
    env.server().route(QStringLiteral("/api/verify_pin.php"), Reply::text(body, status, "application/json"));
    const ServerFailure f = failureOf(ServerAuth::authenticatePin(pin, userId));
    QCOMPARE(f.message(), message);
    QCOMPARE(f.code(), code);
    QCOMPARE(f.status(), failureStatus);
    // For a ServerFailure the display text is the message alone, with no prefix.
    QCOMPARE(f.displayText(), message);
    QVERIFY(!ServerSession::instance().token());
    // The local checks fail before the server is contacted.
    if (code == QStringLiteral("invalid_pin") || code == QStringLiteral("missing_user_id"))
        QVERIFY(env.server().requests.isEmpty());
}

void ServerAuthTest::authenticatePinTimeoutAndNetwork()
{
    TestEnv env;
    // The timeout is a static setting, saved so it can be put back before the second case.
    const auto saved = ServerAuth::pinTimeout;
    ServerAuth::pinTimeout = 300ms;
    Reply silent;
    // The server never answers, so the 300 ms timeout ends the request.
    silent.neverAnswer = true;
    env.server().route(QStringLiteral("/api/verify_pin.php"), silent);
    ServerFailure f = failureOf(ServerAuth::authenticatePin(QStringLiteral("12345"), 7));
    QCOMPARE(f.code(), QStringLiteral("auth_timeout"));
    QCOMPARE(f.message(), QStringLiteral("PIN verification timed out. Please try again."));

    ServerAuth::pinTimeout = saved;
    Reply cut = Reply::json(sessionReply(7));
    // The answer would be a valid session but is cut off midway, which must read as a network
    // failure.
    cut.closeMidReply = true;
    env.server().route(QStringLiteral("/api/verify_pin.php"), cut);
    f = failureOf(ServerAuth::authenticatePin(QStringLiteral("12345"), 7));
    QCOMPARE(f.code(), QStringLiteral("auth_network_error"));
    QCOMPARE(f.message(), QStringLiteral("The sign-in service could not be reached. Please try again."));
}

void ServerAuthTest::insecureEndpointIsRefused()
{
    TestEnv env;
    Settings s = Settings::get();
    // A base URL without https is refused before any request is made.
    s.apiBaseUrl = QStringLiteral("http://app.kestova.test/api");
    Settings::set(s);
    const ServerFailure f = failureOf(ServerAuth::authenticatePin(QStringLiteral("12345"), 7));
    QCOMPARE(f.code(), QStringLiteral("invalid_auth_endpoint"));
    QVERIFY(env.server().requests.isEmpty());
}

void ServerAuthTest::logout()
{
    TestEnv env;
    // accept() stores the session from the reply and yields true when it does.
    QVERIFY(await(ServerSession::instance().accept(sessionReply(7))));
    env.server().route(QStringLiteral("/api/billing/logout.php"), Reply::json({{"success", true}}));
    await(SessionApi::logout());
    const auto requests = env.server().requestsTo(QStringLiteral("/api/billing/logout.php"));
    QCOMPARE(requests.size(), 1);
    const auto &req = requests.first();
    QCOMPARE(req.method, QByteArray("POST"));
    // logout() posts an empty JSON object, with the token both as a bearer and in the session
    // header.
    QCOMPARE(req.body, QByteArray("{}"));
    QCOMPARE(req.header("authorization"), "Bearer " + TestEnv::token().toUtf8());
    QCOMPARE(req.header("x-kestova-session"), TestEnv::token().toUtf8());
    QCOMPARE(req.header("content-type"), QByteArray("application/json"));
    QVERIFY(!ServerSession::instance().token());
    // The token is also gone from the secure store and never appears in the log.
    QVERIFY(!env.secureStore().entries.contains(QString::fromLatin1(ServerSession::kStoreKey)));
    QVERIFY(!env.log.join(QLatin1Char('\n')).contains(TestEnv::token()));
}

void ServerAuthTest::logoutFailures_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("failureStatus");
    // Without a session, logout fails as unauthenticated with 401. A server code is taken from the
    // body, a non-JSON 500 and a 302 are failures of their own, and success false fails with an
    // empty code.
    QTest::newRow("no session") << false << 200 << QByteArray("{}") << "unauthenticated" << 401;
    QTest::newRow("401") << true << 401 << QByteArray(R"({"success":false,"code":"expired"})") << "expired" << 401;
    QTest::newRow("500 not json") << true << 500 << QByteArray("<html>") << "invalid_billing_response" << 500;
    QTest::newRow("redirect handed back") << true << 302 << QByteArray() << "api_redirect" << 302;
    QTest::newRow("success false") << true << 200 << QByteArray(R"({"success":false,"message":"nope"})") << "" << 200;
}

void ServerAuthTest::logoutFailures()
{
    QFETCH(bool, signedIn);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, code);
    QFETCH(int, failureStatus);
    TestEnv env;
    if (signedIn)
        QVERIFY(await(ServerSession::instance().accept(sessionReply(7))));
    // The 302 points to another host; the redirect is handed back as a failure rather than
    // followed.
    Reply r = status == 302 ? Reply::redirect(302, "https://elsewhere.kestova.test/x")
                            : Reply::text(body, status, "application/json");
    env.server().route(QStringLiteral("/api/billing/logout.php"), r);
    const ServerFailure f = failureOf(SessionApi::logout());
    QCOMPARE(f.code(), code);
    QCOMPARE(f.status(), failureStatus);
    QVERIFY(!ServerSession::instance().token()); // cleared whatever the answer
}

void ServerAuthTest::a401FromAnotherTokenKeepsTheNewSession()
{
    TestEnv env;
    QVERIFY(await(ServerSession::instance().accept(sessionReply(7))));
    // While the request runs, another sign-in replaces the token; the 401 must not clear it.
    Reply late = Reply::json({{"success", false}}, 401);
    // The 401 arrives 300 ms later, well after the 50 ms timer has replaced the session with user
    // 8's 'n' token.
    late.delayMs = 300;
    env.server().route(QStringLiteral("/api/billing/ping.php"), late);
    auto task = SessionApi::post(QStringLiteral("ping.php"));
    QTimer::singleShot(50, [] { ServerSession::instance().accept(sessionReply(8, 'n')); });
    const ServerFailure f = failureOf(std::move(task));
    QCOMPARE(f.status(), 401);
    // The 401 still reaches the caller, but the session it belonged to is no longer current, so
    // user 8's session stays.
    QCOMPARE(ServerSession::instance().userId(), std::optional<qint64>(8));
}

QTEST_GUILESS_MAIN(ServerAuthTest)
#include "tst_server_auth.moc"

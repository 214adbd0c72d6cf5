// Credentials on the wire and in the log: a request that carries a PIN, password, code or
// token never follows a redirect to another host, and no sign-in reply, however malformed,
// puts the session token, PIN or password into the debug log.

#include "await.h"
#include "signin_test_util.h"
#include "test_env.h"

#include "core/auth/server_auth.h"
#include "core/auth/server_session.h"
#include "core/platform/google_sign_in.h"
#include "core/ui/toast.h"
#include "core/util/settings.h"
#include "signin/my_login_page.h"
#include "signin/reset_pages.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using Reply = FixtureServer::Reply;
using signin_test::FakeGoogle;
using signin_test::Host;
using signin_test::typeAndLogIn;

namespace {
// Redirects point to this host; any request reaching it would carry the credentials away.
const QString kOtherHost = QStringLiteral("other.test");

// Runs the task to completion through testing::await. It returns the exception the task threw, or
// nullptr when it finished; any result value is dropped.
template <typename T> std::exception_ptr failureOf(QCoro::Task<T> task)
{
    try {
        testing::await(std::move(task));
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// The failure as a ServerFailure; none when there was no failure or one of another kind.
std::optional<ServerFailure> serverFailure(std::exception_ptr failure)
{
    // The null check is needed because rethrowing a null exception_ptr is undefined behaviour.
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const ServerFailure &e) {
        // Returns a copy of the ServerFailure. Exceptions of any other type fall through to
        // nullopt.
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

// Returns failures::displayText for a std::exception, or "(no failure)" when nothing was thrown.
// Exceptions not derived from std::exception propagate.
QString displayText(std::exception_ptr failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return failures::displayText(e);
    }
    return QStringLiteral("(no failure)");
}

// Every line of the log that holds one of the values.
QStringList linesHolding(const QStringList &log, const QStringList &values)
{
    // A line holding several of the values is listed once per value.
    QStringList out;
    for (const QString &line : log)
        for (const QString &value : values)
            if (line.contains(value))
                out << line;
    return out;
}
} // namespace

class CredentialSafetyTest : public QObject {
    Q_OBJECT
private slots:
    // Resets the global Google sign-in after each test, since the log test installs a FakeGoogle
    // that lives only on its stack.
    void cleanup() { platform::setGoogleSignIn(nullptr); }
    void credentialsNeverFollowARedirectToAnotherHost_data();
    void credentialsNeverFollowARedirectToAnotherHost();
    void sessionTokenGoesOnlyToTheApi();
    void signInRepliesKeepSecretsOutOfTheLog_data();
    void signInRepliesKeepSecretsOutOfTheLog();
};

void CredentialSafetyTest::credentialsNeverFollowARedirectToAnotherHost_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<int>("status");
    // Four callers times four redirect statuses give 16 rows, named for example "login 307".
    for (const char *caller : {"login", "pin check", "password update", "sign-out"})
        for (int status : {301, 302, 307, 308})
            QTest::addRow("%s %d", caller, status) << QString::fromLatin1(caller) << status;
}

void CredentialSafetyTest::credentialsNeverFollowARedirectToAnotherHost()
{
    QFETCH(QString, caller);
    QFETCH(int, status);
    TestEnv env;
    const QByteArray elsewhere = "https://" + kOtherHost.toUtf8() + "/capture.php";
    // The other host answers every sign-in as a success with a session of its own.
    const QString foreignToken = TestEnv::token('z');
    // Requests to the other host get a full sign-in success with a foreign token. Every other
    // request is answered with the row's redirect.
    env.server().setHandler([&](const FixtureServer::Request &request) {
        if (request.connectHost == kOtherHost)
            return Reply::json({{"success", true},
                                {"message", "success"},
                                {"id", 42},
                                {"user_id", 42},
                                {"auth_token", foreignToken.toStdString()}});
        return Reply::redirect(status, elsewhere);
    });

    if (caller == QLatin1String("login")) {
        Host host(new MyLoginPage99);
        QPointer<MyLoginPage99> page = host.top<MyLoginPage99>();
        typeAndLogIn(page, QStringLiteral("jdoe@firm.test"), QStringLiteral("24680"));
        // A login that is not followed fails with a toast and logs the redirect status.
        QTRY_COMPARE(ui::currentToast(host.window.get()), QStringLiteral("Login failed. Please try again."));
        QTRY_VERIFY(!page->isLoginRunning());
        QVERIFY(env.log.contains(QStringLiteral("LOGIN ERROR: Exception: Login failed with status %1").arg(status)));
    } else if (caller == QLatin1String("pin check")) {
        // The PIN check reports invalid_auth_response and keeps the redirect status.
        const auto failure = serverFailure(failureOf(ServerAuth::authenticatePin(QStringLiteral("24680"), 42)));
        QVERIFY(failure);
        QCOMPARE(failure->code(), QStringLiteral("invalid_auth_response"));
        QCOMPARE(failure->status(), status);
    } else if (caller == QLatin1String("password update")) {
        const auto failure = failureOf(reset_api::updatePassword(
            QStringLiteral("jdoe@firm.test"), QStringLiteral("771904"), QStringLiteral("N3w-Secret!")));
        QCOMPARE(displayText(failure), QStringLiteral("Exception: Server error (%1)").arg(status));
    } else {
        // Sign-out needs a live session, so a token is accepted first.
        QVERIFY(testing::await(
            ServerSession::instance().accept({{"auth_token", TestEnv::token().toStdString()}, {"user_id", 42}})));
        const auto failure = serverFailure(failureOf(SessionApi::logout()));
        QVERIFY(failure);
        QCOMPARE(failure->code(), QStringLiteral("api_redirect"));
        QCOMPARE(failure->status(), status);
    }

    // Exactly one request, to the API host, proves the redirect was never followed.
    QCOMPARE(env.server().requests.size(), 1);
    QCOMPARE(env.server().requests.first().connectHost, QStringLiteral("app.kestova.test"));
    // The foreign token must not have become the session token.
    QVERIFY(ServerSession::instance().token() != std::optional<QString>(foreignToken));
}

void CredentialSafetyTest::sessionTokenGoesOnlyToTheApi()
{
    // An API address with a query: the session endpoints fall outside the API's own paths, so
    // the session token must not be sent there at all.
    TestEnv env;
    Settings s = Settings::get();
    // The base URL carries a query string, which the session endpoints are built against.
    s.apiBaseUrl = QStringLiteral("https://app.kestova.test/v1?k=1");
    Settings::set(s);
    env.server().setHandler(
        [](const FixtureServer::Request &) { return Reply::redirect(302, "https://other.test/capture.php"); });
    QVERIFY(testing::await(
        ServerSession::instance().accept({{"auth_token", TestEnv::token().toStdString()}, {"user_id", 42}})));

    // Status 0 and an empty request list show that the call fails before anything is sent.
    const auto failure = serverFailure(failureOf(SessionApi::post(QStringLiteral("logout.php"))));
    QVERIFY(failure);
    QCOMPARE(failure->code(), QStringLiteral("invalid_billing_endpoint"));
    QCOMPARE(failure->status(), 0);
    QVERIFY(env.server().requests.isEmpty());
    // The sign-out fails the same way and still ends the session here.
    const auto signOut = serverFailure(failureOf(SessionApi::logout()));
    QVERIFY(signOut);
    QCOMPARE(signOut->code(), QStringLiteral("invalid_billing_endpoint"));
    QVERIFY(env.server().requests.isEmpty());
    // The session token is cleared even though the sign-out request itself failed.
    QVERIFY(!ServerSession::instance().token());
}

void CredentialSafetyTest::signInRepliesKeepSecretsOutOfTheLog_data()
{
    QTest::addColumn<QString>("endpoint");
    QTest::addColumn<QByteArray>("body");
    const QByteArray token = TestEnv::token().toUtf8();
    // The start of a successful login reply, up to the opening quote of the token, so each row can
    // append the token and a malformed ending.
    const QByteArray head = R"({"success":true,"message":"success","id":42,"user_id":42,"auth_token":")";
    QTest::newRow("login: normal") << "login.php" << head + token + "\"}";
    QTest::newRow("login: cut before the closing quote") << "login.php" << head + token;
    QTest::newRow("login: token followed by a warning")
        << "login.php" << head + token + "<br />\n<b>Warning</b>:  Undefined index in <b>login.php</b>";
    QTest::newRow("login: warning after the reply") << "login.php" << head + token + "\"}<br />\n<b>Warning</b>";
    QTest::newRow("login: raw line break in the token")
        << "login.php" << head + token.left(20) + '\n' + token.mid(20) + "\"}";
    QTest::newRow("login: control character before the token") << "login.php" << head + '\t' + token + "\"}";
    const QByteArray google = R"({"message":"Success","id":42,"auth_token":")";
    QTest::newRow("google: normal") << "google.php" << google + token + "\"}";
    QTest::newRow("google: cut before the closing quote") << "google.php" << google + token;
    QTest::newRow("google: raw line break in the token")
        << "google.php" << google + token.left(30) + "\r\n" + token.mid(30);
    QTest::newRow("getdata: cut before the closing quote") << "getdata.php"
                                                           << R"({"id":42,"auth_token":")" + token;
    QTest::newRow("getdata: token followed by a warning") << "getdata.php"
                                                          << R"({"id":42,"auth_token":")" + token + "<br />Warning";
}

void CredentialSafetyTest::signInRepliesKeepSecretsOutOfTheLog()
{
    QFETCH(QString, endpoint);
    QFETCH(QByteArray, body);
    TestEnv env;
    const QString pin = QStringLiteral("97531");
    // Every body is served with status 200 and a JSON content type, however malformed it is.
    const Reply reply = Reply::text(body, 200, "application/json");
    FakeGoogle google;
    google.account =
        platform::GoogleAccount{QStringLiteral("g-8842"), QStringLiteral("g@firm.test"), QStringLiteral("Gee")};
    platform::setGoogleSignIn(&google);
    // Any PIN verification is refused, so no row can sign in by that route.
    env.server().route(QStringLiteral("/api/verify_pin.php"), Reply::json({{"success", false}}, 401));
    if (endpoint == QLatin1String("login.php")) {
        env.server().route(QStringLiteral("/api/login.php"), reply);
    } else if (endpoint == QLatin1String("google.php")) {
        env.server().route(QStringLiteral("/api/google.php"), reply);
        // In google.php rows the token comes from google.php and getdata.php fails.
        env.server().route(QStringLiteral("/api/getdata.php"), Reply::json({{"success", false}}));
    } else {
        // In getdata rows google.php succeeds without a token, so the token arrives only in
        // getdata.php's reply.
        env.server().route(QStringLiteral("/api/google.php"), Reply::json({{"message", "Success"}, {"id", 42}}));
        env.server().route(QStringLiteral("/api/getdata.php"), reply);
    }

    Host host(new MyLoginPage99);
    QPointer<MyLoginPage99> page = host.top<MyLoginPage99>();
    if (endpoint == QLatin1String("login.php")) {
        typeAndLogIn(page, QStringLiteral("jdoe@firm.test"), pin);
        // The page may be gone after a successful sign-in navigates away; the QPointer is then
        // null and the wait ends.
        QTRY_VERIFY(!page || !page->isLoginRunning());
    } else {
        page->findChild<QPushButton *>(QStringLiteral("googleButton"))->click();
        // A Google sign-in is taken as finished once any toast appears.
        QTRY_VERIFY(!ui::currentToast(host.window.get()).isEmpty());
    }
    // Confirms that the request under test reached its endpoint, so a clean log is not caused by
    // an earlier failure.
    QVERIFY(!env.server().requestsTo(QStringLiteral("/api/") + endpoint).isEmpty());
    // A non-empty log keeps the leak check from passing vacuously.
    QVERIFY(!env.log.isEmpty());
    // A piece of the token is as bad as all of it.
    const QStringList secrets{TestEnv::token().left(16), TestEnv::token().right(16), pin};
    const QStringList leaks = linesHolding(env.log, secrets);
    // On failure the message lists every leaking log line.
    QVERIFY2(leaks.isEmpty(), qPrintable(leaks.join(u'\n')));
}

QTEST_MAIN(CredentialSafetyTest)
#include "tst_credential_safety.moc"

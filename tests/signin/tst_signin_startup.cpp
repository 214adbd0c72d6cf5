/*
 * Qt Test cases checking that every sign-in route ends with the shell on top, and that the shell's
 * first profile request carries that route's session. The routes are a stored session followed by
 * PIN entry, the login page, a registration confirm screen and a PIN-reset confirm screen. The
 * first two start a full MyApp; the last two host their confirm screen directly. A shared helper
 * waits for the first user_detail.php request and checks its authorization and session headers
 * against the expected token.
 */
#include "signin_test_util.h"
#include "test_env.h"

#include "core/auth/server_session.h"
#include "core/shell/lumora_app.h"
#include "core/startup/my_app.h"
#include "core/startup/splashscreen.h"
#include "signin/my_login_page.h"
#include "signin/pin_reset.h"
#include "signin/pin_screen.h"
#include "signin/registration_pin.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using Reply = FixtureServer::Reply;
using signin_test::Host;

namespace {
// Profile reply whose firm name differs from the one in the PIN check reply, so the shell's firm
// shows which reply it used.
ordered_json profile(qint64 id)
{
    return {{"success", true}, {"id", id}, {"law_firm", "Profile Firm"}};
}

// The shell's first request carries the session of the sign-in.
void checkProfileFetchCarriesSession(TestEnv &env, const QString &token)
{
    // Polls until the shell has asked for the profile; only the first such request is checked.
    QTRY_VERIFY(!env.server().requestsTo(QStringLiteral("/api/user_detail.php")).isEmpty());
    const auto fetch = env.server().requestsTo(QStringLiteral("/api/user_detail.php")).first();
    // The same token must appear both as a Bearer authorization and in the session header.
    QCOMPARE(fetch.header("authorization"), (QStringLiteral("Bearer ") + token).toUtf8());
    QCOMPARE(fetch.header("x-kestova-session"), token.toUtf8());
}
} // namespace

class SignInStartupTest : public QObject {
    Q_OBJECT
private slots:
    void storedSessionLeadsToThePinScreenAndTheShell();
    void loginOpensTheShellWithTheNewSession();
    void registrationAndPinResetOpenTheShellWithTheirSession_data();
    void registrationAndPinResetOpenTheShellWithTheirSession();
};

void SignInStartupTest::storedSessionLeadsToThePinScreenAndTheShell()
{
    TestEnv env;
    // A stored session plus preferences with username jdoe should make MyApp open the PIN screen
    // instead of the login page.
    env.storeSession({{"auth_token", TestEnv::token().toStdString()}, {"user_id", 42}});
    env.writePreferencesFile(R"({"userId": 42, "token": 123, "username": "jdoe"})");
    env.server().route(QStringLiteral("/api/verify_pin.php"),
                       Reply::json({{"success", true}, {"user_id", 42}, {"law_firm", "Firm R"}}));
    env.server().route(QStringLiteral("/api/user_detail.php"), Reply::json(profile(42)));
    MyApp app;
    app.resize(1000, 800);
    app.show();
    QTRY_VERIFY(app.findChild<PinScreen *>());
    auto *pin = app.findChild<PinScreen *>();
    QCOMPARE(pin->userId(), QStringLiteral("42"));
    // The PIN screen shows the stored username as its email.
    QCOMPARE(pin->email(), QStringLiteral("jdoe"));

    signin_test::tap(pin->keypad(), QStringLiteral("24680"));
    QTRY_VERIFY(qobject_cast<LumoraApp *>(app.navigator()->top()));
    auto *shell = qobject_cast<LumoraApp *>(app.navigator()->top());
    QCOMPARE(shell->userId(), QStringLiteral("42"));
    QCOMPARE(shell->email(), QStringLiteral("jdoe"));
    // The firm comes from the PIN check reply, not from the profile's Profile Firm.
    QCOMPARE(shell->lawFirmValue(), QStringLiteral("Firm R"));
    QCOMPARE(app.navigator()->depth(), 1);
    const auto check = env.server().requestsTo(QStringLiteral("/api/verify_pin.php"));
    QCOMPARE(check.size(), 1);
    // The PIN check itself goes out without an authorization header; only the shell's profile
    // request carries the session.
    QVERIFY(!check[0].hasHeader("authorization"));
    checkProfileFetchCarriesSession(env, TestEnv::token());
}

void SignInStartupTest::loginOpensTheShellWithTheNewSession()
{
    TestEnv env;
    // Shortens the splash screen's login delay so the login page appears quickly; the default is
    // set back at the end.
    Splashscreen::loginDelayMs = 10;
    // A token built from a different character than the stored one, so the header check proves the
    // shell uses the login's own session.
    const QString token = TestEnv::token('z');
    env.server().route(
        QStringLiteral("/api/login.php"),
        Reply::json({{"message", "success"}, {"id", 42}, {"username", "jdoe"}, {"auth_token", token.toStdString()}}));
    env.server().route(QStringLiteral("/api/user_detail.php"), Reply::json(profile(42)));
    MyApp app;
    app.resize(1000, 800);
    app.show();
    QTRY_VERIFY(qobject_cast<MyLoginPage99 *>(app.navigator()->top()));
    auto *login = qobject_cast<MyLoginPage99 *>(app.navigator()->top());
    login->emailField()->setText(QStringLiteral("jdoe@firm.test"));
    login->pinField()->setText(QStringLiteral("13579"));
    QTest::keyClick(login->pinField(), Qt::Key_Return); // submitting the PIN field logs in
    QTRY_VERIFY(qobject_cast<LumoraApp *>(app.navigator()->top()));
    // The shell's email is the typed address, although the login reply also carries a username.
    QCOMPARE(qobject_cast<LumoraApp *>(app.navigator()->top())->email(), QStringLiteral("jdoe@firm.test"));
    checkProfileFetchCarriesSession(env, token);
    Splashscreen::loginDelayMs = 3000;
}

void SignInStartupTest::registrationAndPinResetOpenTheShellWithTheirSession_data()
{
    QTest::addColumn<bool>("registration");
    QTest::newRow("registration") << true;
    QTest::newRow("PIN reset") << false;
}

void SignInStartupTest::registrationAndPinResetOpenTheShellWithTheirSession()
{
    QFETCH(bool, registration);
    TestEnv env;
    const QString token = TestEnv::token('r');
    // Both routes get the same reply with their own token, and the profile check then compares
    // against that token.
    const ordered_json reply = {{"success", true}, {"id", 42}, {"database", "db"}, {"auth_token", token.toStdString()}};
    env.server().route(registration ? QStringLiteral("/api/complete_registration.php")
                                    : QStringLiteral("/api/resetpin.php"),
                       Reply::json(reply));
    env.server().route(QStringLiteral("/api/user_detail.php"), Reply::json(profile(42)));
    // The registration screen gets no user id and takes the email as its last value; the reset
    // screen takes four values with the email first.
    QWidget *page = registration
                        ? static_cast<QWidget *>(new ConfirmPinScreen(
                              {std::nullopt, QStringLiteral("Firm"), {}, {}, {}, {}, QStringLiteral("a@firm.test")},
                              QStringLiteral("11223")))
                        : new ConfirmPinScreen2({QStringLiteral("a@firm.test"), QStringLiteral("77"),
                                                 QStringLiteral("42"), QStringLiteral("Firm")},
                                                QStringLiteral("11223"));
    Host host(page);
    // The keypad is found by type, which works for both kinds of confirm screen.
    signin_test::tap(page->findChild<signin::PinKeypad *>(), QStringLiteral("11223"));
    QTRY_VERIFY(host.top<LumoraApp>());
    QCOMPARE(host.top<LumoraApp>()->userId(), QStringLiteral("42"));
    checkProfileFetchCarriesSession(env, token);
}

// QTEST_MAIN supplies main(); the moc include is needed for the Q_OBJECT class defined in this
// file.
QTEST_MAIN(SignInStartupTest)
#include "tst_signin_startup.moc"

/*
 * Drives the login page through e-mail-and-PIN and Google sign-ins against a fixture server and a
 * fake Google sign-in. The tests check where navigation ends (the signed-in app page in the login
 * page's place, the PIN screen, registration or reset), what requests were sent, and the state
 * left in ServerSession and preferences. They also check the toast the user sees. init restores
 * default sign-in limits and cleanup unregisters the fake, so each test starts with default
 * timeouts and no platform sign-in. SignInRunning bundles starting a sign-in either way.
 */
#include "await.h"
#include "keyboard.h"
#include "signin_test_util.h"
#include "test_env.h"

#include "core/auth/server_session.h"
#include "core/platform/google_sign_in.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/shell/lumora_app.h"
#include "core/ui/toast.h"
#include "signin/my_login_page.h"
#include "signin/pin_screen.h"
#include "signin/registration_pages.h"
#include "signin/reset_pages.h"
#include "signin/signin_common.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using Reply = FixtureServer::Reply;
using signin_test::FakeGoogle;
using signin_test::Host;
using signin_test::typeAndLogIn;

namespace {
// Builds a successful login reply for user 42 carrying the test auth token. Keys in extra override
// defaults; for example, {"id", "42"} turns the id into a string.
ordered_json loginReply(ordered_json extra = ordered_json::object())
{
    ordered_json reply = {{"success", true},
                          {"message", "success"},
                          {"id", 42},
                          {"username", "jdoe"},
                          {"email", "jdoe@firm.test"},
                          {"law_firm", "Firm A"},
                          {"auth_token", TestEnv::token().toStdString()}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        reply[it.key()] = it.value();
    return reply;
}

// As with the g-123 account below, the first field reaches google.php as "token" and the third as
// "displayName".
platform::GoogleAccount jdoeAccount()
{
    return {QStringLiteral("g-1"), QStringLiteral("jdoe@firm.test"), QStringLiteral("J")};
}

// A login page with a sign-in started as the user would: the Google button (the account chooser
// answers with jdoe's account), or e-mail and PIN and "Log In".
struct SignInRunning {
    FakeGoogle google;
    // Members initialise in declaration order, so host exists before page reads the top of its
    // stack.
    Host host{new MyLoginPage99};
    MyLoginPage99 *page = host.top<MyLoginPage99>();
    explicit SignInRunning(bool withGoogle)
    {
        google.account = jdoeAccount();
        // The fake is registered before any click so the Google button finds it.
        platform::setGoogleSignIn(&google);
        if (withGoogle)
            page->findChild<QPushButton *>(QStringLiteral("googleButton"))->click();
        else
            typeAndLogIn(page, QStringLiteral("jdoe@firm.test"), QStringLiteral("12345"));
    }
};
} // namespace

class LoginPageTest : public QObject {
    Q_OBJECT
private slots:
    // Resets shared limits, because hungServerEndsInTheFailureText shortens the signIn timeout.
    void init() { signin::limits() = signin::Limits(); }
    // Each FakeGoogle is a local that dies with its test, so the registered pointer is cleared
    // afterwards.
    void cleanup() { platform::setGoogleSignIn(nullptr); }
    void signsInWithTheFormFieldsAndRewritesPreferences();
    void sessionFromPinVerificationWhenTheReplyHasNone();
    void failures_data();
    void failures();
    void emptyFieldsAreRefusedWithoutARequest();
    void firmProfileKeysGoWhenAnotherUserSignsIn_data();
    void firmProfileKeysGoWhenAnotherUserSignsIn();
    void googleWithoutSessionOpensThePinScreen();
    void googleCancelledOrUnavailable();
    void linksOpenRegistrationAndReset();
    void biometricPromptSignsNobodyIn();
    void linksWaitWhileASignInRuns_data();
    void linksWaitWhileASignInRuns();
    void hungServerEndsInTheFailureText_data();
    void hungServerEndsInTheFailureText();
    void googleAnswerAfterThePageClosedIsIgnored();
    void keyboardFirst();
};

void LoginPageTest::signsInWithTheFormFieldsAndRewritesPreferences()
{
    TestEnv env;
    // The reply uses upper-case "SUCCESS", a string id and a padded mixed-case email. All are
    // accepted, and the email shown later is the reply's trimmed value, not the typed one.
    env.server().route(QStringLiteral("/api/login.php"),
                       Reply::json(loginReply({{"message", "SUCCESS"}, {"id", "42"}, {"email", "  Real@Firm.test "}})));
    Host host(new MyLoginPage99);
    auto *page = host.top<MyLoginPage99>();
    typeAndLogIn(page, QStringLiteral("  typed@firm.test "), QStringLiteral("12345"));

    QTRY_VERIFY(host.top<LumoraApp>());
    auto *app = host.top<LumoraApp>();
    QCOMPARE(app->userId(), QStringLiteral("42"));
    QCOMPARE(app->email(), QStringLiteral("Real@Firm.test"));
    QCOMPARE(app->lawFirmValue(), QStringLiteral("Firm A"));
    QCOMPARE(host.nav->depth(), 2); // the login page was replaced, not stacked

    const auto logins = env.server().requestsTo(QStringLiteral("/api/login.php"));
    QCOMPARE(logins.size(), 1);
    // Login is posted form-encoded with the typed email trimmed. verify_pin is not called because
    // the reply already holds a token.
    QVERIFY(logins[0].header("content-type").startsWith("application/x-www-form-urlencoded"));
    QCOMPARE(signin_test::formValue(logins[0].body, QStringLiteral("email")), QStringLiteral("typed@firm.test"));
    QCOMPARE(signin_test::formValue(logins[0].body, QStringLiteral("password")), QStringLiteral("12345"));
    QVERIFY(env.server().requestsTo(QStringLiteral("/api/verify_pin.php")).isEmpty());

    QCOMPARE(ServerSession::instance().userId(), std::optional<qint64>(42));
    Preferences *prefs = env.prefs();
    // userId is stored as the number 42, while "token" holds an integer from 0 to 999999 rather
    // than the auth token.
    QVERIFY(prefs->value(QStringLiteral("userId")) == ordered_json(42));
    QVERIFY(prefs->value(QStringLiteral("token")).is_number_integer());
    const qint64 marker = prefs->value(QStringLiteral("token")).get<qint64>();
    QVERIFY(marker >= 0 && marker <= 999999);
    QCOMPARE(prefs->getString(QStringLiteral("email")), std::optional<QString>(QStringLiteral("Real@Firm.test")));
    QCOMPARE(prefs->getString(QStringLiteral("username")), std::optional<QString>(QStringLiteral("jdoe")));
    QCOMPARE(prefs->getString(QStringLiteral("law_firm")), std::optional<QString>(QStringLiteral("Firm A")));
    // Logs may contain neither the PIN nor the auth token.
    for (const QString &line : std::as_const(env.log))
        QVERIFY2(!line.contains(QStringLiteral("12345")) && !line.contains(TestEnv::token()), qPrintable(line));
}

// Without auth_token in the login reply, the session comes from verify_pin. That call is sent the
// typed PIN and its 'b' token becomes the session token.
void LoginPageTest::sessionFromPinVerificationWhenTheReplyHasNone()
{
    TestEnv env;
    ordered_json reply = loginReply();
    reply.erase("auth_token");
    env.server().route(QStringLiteral("/api/login.php"), Reply::json(reply));
    env.server().route(
        QStringLiteral("/api/verify_pin.php"),
        Reply::json({{"success", true}, {"user_id", 42}, {"auth_token", TestEnv::token('b').toStdString()}}));
    Host host(new MyLoginPage99);
    typeAndLogIn(host.top<MyLoginPage99>(), QStringLiteral("jdoe@firm.test"), QStringLiteral("54321"));

    QTRY_VERIFY(host.top<LumoraApp>());
    const auto checks = env.server().requestsTo(QStringLiteral("/api/verify_pin.php"));
    QCOMPARE(checks.size(), 1);
    QVERIFY(checks[0].json()["pin"] == ordered_json("54321"));
    QCOMPARE(ServerSession::instance().token(), std::optional<QString>(TestEnv::token('b')));
}

void LoginPageTest::failures_data()
{
    // Each row gives a login body, its status, the typed PIN and the toast expected.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<QString>("toast");
    const QByteArray token = TestEnv::token().toUtf8();
    // Only the word success passes as message (lower and upper case both pass elsewhere); "Login
    // successful" is refused despite the token.
    QTest::newRow("other wording") << QByteArray(R"({"message":"Login successful","id":42,"auth_token":")" + token +
                                                 "\"}")
                                   << 200 << "12345"
                                   << "Invalid email or password.";
    QTest::newRow("no message") << QByteArray(R"({"id":42})") << 200 << "12345"
                                << "Invalid email or password.";
    // A null id gets its own message, while a non-numeric id gets the generic one.
    QTest::newRow("no id") << QByteArray(R"({"message":"success","id":null})") << 200 << "12345"
                           << "Failed to retrieve user ID.";
    QTest::newRow("id not a number") << QByteArray(R"({"message":"success","id":"abc"})") << 200 << "12345"
                                     << "Login failed. Please try again.";
    QTest::newRow("status 500") << QByteArray(R"({"message":"success","id":42})") << 500 << "12345"
                                << "Login failed. Please try again.";
    QTest::newRow("not JSON") << QByteArray("<html>oops</html>") << 200 << "12345"
                              << "Login failed. Please try again.";
    QTest::newRow("JSON array") << QByteArray("[1,2]") << 200 << "12345"
                                << "Login failed. Please try again.";
    // This reply has no token, so a session would need the PIN check, which refuses three digits
    // before sending.
    QTest::newRow("short PIN, no session") << QByteArray(R"({"message":"success","id":42})") << 200 << "123"
                                           << "Login failed. Please try again.";
    QTest::newRow("no token, PIN refused") << QByteArray(R"({"message":"success","id":42})") << 200 << "12345"
                                           << "Login failed. Please try again.";
}

// Every failure leaves the login page on top with the typed PIN kept, and no userId and no session
// token.
void LoginPageTest::failures()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(QString, pin);
    QFETCH(QString, toast);
    TestEnv env;
    env.server().route(QStringLiteral("/api/login.php"), Reply::text(body, status, "application/json"));
    env.server().route(QStringLiteral("/api/verify_pin.php"), Reply::json({{"success", false}}, 401));
    Host host(new MyLoginPage99);
    QPointer<MyLoginPage99> page = host.top<MyLoginPage99>();
    typeAndLogIn(page, QStringLiteral("jdoe@firm.test"), pin);

    QTRY_COMPARE(ui::currentToast(host.window.get()), toast);
    QVERIFY(page);
    QTRY_VERIFY(!page->isLoginRunning());
    QCOMPARE(host.top<MyLoginPage99>(), page);
    QCOMPARE(page->pinField()->text(), pin); // the typed values stay
    QVERIFY(!env.prefs()->contains(QStringLiteral("userId")));
    QVERIFY(!ServerSession::instance().token());
    // A short PIN is still sent to the login endpoint, and refused by the PIN check before sending.
    QCOMPARE(env.server().requestsTo(QStringLiteral("/api/login.php")).size(), 1);
    QVERIFY(env.server().requestsTo(QStringLiteral("/api/verify_pin.php")).isEmpty() || pin.size() == 5);
}

// A blank email made of spaces is refused with a toast, and an empty PIN is refused as well. No
// request is sent for either.
void LoginPageTest::emptyFieldsAreRefusedWithoutARequest()
{
    TestEnv env;
    Host host(new MyLoginPage99);
    auto *page = host.top<MyLoginPage99>();
    typeAndLogIn(page, QStringLiteral("   "), QStringLiteral("12345"));
    QTRY_COMPARE(ui::currentToast(page), QStringLiteral("Please enter your email and password."));
    typeAndLogIn(page, QStringLiteral("a@b.test"), QString());
    QTRY_VERIFY(!page->isLoginRunning());
    QVERIFY(env.server().requests.isEmpty());
}

void LoginPageTest::firmProfileKeysGoWhenAnotherUserSignsIn_data()
{
    QTest::addColumn<int>("storedUser");
    QTest::addColumn<bool>("kept");
    QTest::newRow("same user keeps the profile") << 42 << true;
    QTest::newRow("another user loses it") << 7 << false;
}

// A stored profile from another user loses its firm keys when 42 signs in, and the same user keeps
// them. trust_accounts survives either way. The reply lacks law_firm, so a kept law_firm is the
// stored one.
void LoginPageTest::firmProfileKeysGoWhenAnotherUserSignsIn()
{
    QFETCH(int, storedUser);
    QFETCH(bool, kept);
    TestEnv env;
    env.writePreferencesFile(
        QStringLiteral(R"({"userId": %1, "law_firm": "Old Firm", "directors_name": "D", "vat_number": "V1",
        "fullname": "F", "trust_accounts": [1]})")
            .arg(storedUser)
            .toUtf8());
    ordered_json reply = loginReply();
    reply.erase("law_firm");
    env.server().route(QStringLiteral("/api/login.php"), Reply::json(reply));
    Host host(new MyLoginPage99);
    typeAndLogIn(host.top<MyLoginPage99>(), QStringLiteral("jdoe@firm.test"), QStringLiteral("12345"));
    QTRY_VERIFY(host.top<LumoraApp>());

    Preferences *prefs = env.prefs();
    for (const char *key : {"directors_name", "vat_number", "fullname", "law_firm"})
        QCOMPARE(prefs->contains(QString::fromLatin1(key)), kept);
    QVERIFY(prefs->contains(QStringLiteral("trust_accounts")));
    QVERIFY(prefs->value(QStringLiteral("userId")) == ordered_json(42));
}

// google.php answers without a token, so the page goes to the PIN screen. That screen gets id 42,
// the Google email and the firm given to the page's constructor, and nothing is written to
// preferences.
void LoginPageTest::googleWithoutSessionOpensThePinScreen()
{
    TestEnv env;
    FakeGoogle google;
    google.account =
        platform::GoogleAccount{QStringLiteral("g-123"), QStringLiteral("g@firm.test"), QStringLiteral("Gee")};
    platform::setGoogleSignIn(&google);
    env.server().route(QStringLiteral("/api/google.php"), Reply::json({{"message", "Success"}, {"id", 42}}));
    env.server().route(QStringLiteral("/api/getdata.php"), Reply::json({{"id", "42"}}));
    Host host(new MyLoginPage99(std::nullopt, QStringLiteral("Given Firm")));
    host.top<MyLoginPage99>()->findChild<QPushButton *>(QStringLiteral("googleButton"))->click();

    QTRY_VERIFY(host.top<PinScreen>());
    auto *pin = host.top<PinScreen>();
    QCOMPARE(pin->userId(), QStringLiteral("42"));
    QCOMPARE(pin->email(), QStringLiteral("g@firm.test"));
    QCOMPARE(pin->lawFirmValue(), QStringLiteral("Given Firm"));
    const auto checks = env.server().requestsTo(QStringLiteral("/api/google.php"));
    QCOMPARE(checks.size(), 1);
    QCOMPARE(signin_test::formValue(checks[0].body, QStringLiteral("token")), QStringLiteral("g-123"));
    QCOMPARE(signin_test::formValue(checks[0].body, QStringLiteral("displayName")), QStringLiteral("Gee"));
    QVERIFY(!env.prefs()->contains(QStringLiteral("userId"))); // nothing written on the way to the PIN screen
    QVERIFY(!env.prefs()->contains(QStringLiteral("email")));
}

// A fake with no account stands for a cancelled chooser: the page logs it, re-enables the button
// and shows no toast. With no sign-in registered, the connection toast shows and no request goes
// out.
void LoginPageTest::googleCancelledOrUnavailable()
{
    TestEnv env;
    FakeGoogle google; // no account: the user cancelled
    platform::setGoogleSignIn(&google);
    Host host(new MyLoginPage99);
    auto *page = host.top<MyLoginPage99>();
    auto *button = page->findChild<QPushButton *>(QStringLiteral("googleButton"));
    button->click();
    QTRY_VERIFY(env.log.contains(QStringLiteral("GOOGLE SIGN-IN CANCELLED.")));
    QTRY_VERIFY(button->isEnabled());
    QCOMPARE(ui::currentToast(page), QString());

    platform::setGoogleSignIn(nullptr); // this machine has no Google sign-in
    button->click();
    QTRY_COMPARE(ui::currentToast(page), QStringLiteral("Please check your internet connection and try again."));
    QVERIFY(env.server().requests.isEmpty());
}

// The remembered API user 9 reaches registration as "9". Sign-up pushes above the login page,
// while the forgotten-PIN link replaces it and receives the remembered firm.
void LoginPageTest::linksOpenRegistrationAndReset()
{
    TestEnv env;
    UserSession::rememberApiUser(ordered_json(9), QStringLiteral("Remembered Firm"));
    Host host(new MyLoginPage99);
    host.top<MyLoginPage99>()->findChild<QPushButton *>(QStringLiteral("signUpButton"))->click();
    auto *reg = host.top<RegisterPage1>();
    QVERIFY(reg);
    QCOMPARE(reg->userId(), std::optional<QString>(QStringLiteral("9")));
    QCOMPARE(host.nav->depth(), 3); // pushed above the login page
    host.nav->pop();
    host.top<MyLoginPage99>()->findChild<QPushButton *>(QStringLiteral("forgotPinButton"))->click();
    auto *reset = host.top<EmailPage2>();
    QVERIFY(reset);
    QCOMPARE(host.nav->depth(), 2); // in the login page's place
    QCOMPARE(reset->lawFirm(), QStringLiteral("Remembered Firm"));
}

// Biometric login logs exactly one error line, re-enables its button and leaves the page in place
// with no request sent.
void LoginPageTest::biometricPromptSignsNobodyIn()
{
    TestEnv env;
    Host host(new MyLoginPage99);
    auto *page = host.top<MyLoginPage99>();
    auto *button = page->findChild<QPushButton *>(QStringLiteral("biometricButton"));
    button->click();
    QTRY_VERIFY(env.log.filter(QStringLiteral("BIOMETRIC AUTHENTICATION ERROR: ")).size() == 1);
    QTRY_VERIFY(button->isEnabled());
    QVERIFY(!page->isPromptShowing());
    QCOMPARE(host.top<MyLoginPage99>(), page);
    QVERIFY(env.server().requests.isEmpty());
}

void LoginPageTest::linksWaitWhileASignInRuns_data()
{
    QTest::addColumn<bool>("google");
    QTest::newRow("e-mail and PIN") << false;
    QTest::newRow("Google") << true;
}

// The 600 ms delays keep either sign-in running while the links are tried.
void LoginPageTest::linksWaitWhileASignInRuns()
{
    QFETCH(bool, google);
    TestEnv env;
    QVERIFY(testing::await(
        ServerSession::instance().accept({{"auth_token", TestEnv::token().toStdString()}, {"user_id", 42}})));
    Reply slow = Reply::json(loginReply());
    slow.delayMs = 600;
    env.server().route(QStringLiteral("/api/login.php"), slow);
    Reply slowCheck = Reply::json({{"message", "Success"}, {"id", 42}});
    slowCheck.delayMs = 600;
    env.server().route(QStringLiteral("/api/google.php"), slowCheck);
    env.server().route(QStringLiteral("/api/getdata.php"), Reply::json({{"id", 42}}));
    SignInRunning running(google);
    Host &host = running.host;
    MyLoginPage99 *page = running.page;

    auto *signUp = page->findChild<QPushButton *>(QStringLiteral("signUpButton"));
    auto *forgot = page->findChild<QPushButton *>(QStringLiteral("forgotPinButton"));
    QVERIFY(!signUp->isEnabled() && !forgot->isEnabled());
    signUp->click();
    forgot->click();
    // Emitting clicked directly bypasses the disabled state, so this shows the page itself ignores
    // the links during a sign-in.
    emit signUp->clicked(); // even a press that got through starts nothing
    emit forgot->clicked();
    QCOMPARE(host.nav->depth(), 2);
    QCOMPARE(host.top<MyLoginPage99>(), page);

    // The sign-in ends as usual: the login page replaced, the preferences written.
    QTRY_VERIFY(host.top<LumoraApp>());
    QCOMPARE(host.nav->depth(), 2);
    QVERIFY(env.prefs()->value(QStringLiteral("userId")) == ordered_json(42));
}

void LoginPageTest::hungServerEndsInTheFailureText_data()
{
    QTest::addColumn<bool>("google");
    QTest::addColumn<QString>("toast");
    QTest::newRow("login.php") << false << "Login failed. Please try again.";
    QTest::newRow("google.php") << true << "Please check your internet connection and try again.";
}

// The signIn limit is cut to 400 ms and no endpoint ever answers, so the limit ends the attempt.
// Each path has its own toast, and both buttons come back.
void LoginPageTest::hungServerEndsInTheFailureText()
{
    QFETCH(bool, google);
    QFETCH(QString, toast);
    TestEnv env;
    signin::limits().signIn = std::chrono::milliseconds(400);
    Reply never;
    never.neverAnswer = true;
    env.server().route(QStringLiteral("/api/login.php"), never);
    env.server().route(QStringLiteral("/api/google.php"), never);
    env.server().route(QStringLiteral("/api/getdata.php"), never);
    SignInRunning running(google);
    MyLoginPage99 *page = running.page;

    QTRY_COMPARE(ui::currentToast(page), toast);
    QTRY_VERIFY(page->findChild<QPushButton *>(QStringLiteral("loginButton"))->isEnabled());
    QTRY_VERIFY(page->findChild<QPushButton *>(QStringLiteral("googleButton"))->isEnabled());
    QVERIFY(!page->isLoginRunning());
    // One hung request is enough: the Google path does not go on to the next one.
    QVERIFY(env.server().requestsTo(QStringLiteral("/api/getdata.php")).isEmpty());
}

// The chooser answers after 300 ms, and the page is popped before then. The late account must send
// nothing, leave navigation at depth 1 and leave the token empty.
void LoginPageTest::googleAnswerAfterThePageClosedIsIgnored()
{
    TestEnv env;
    env.server().route(QStringLiteral("/api/google.php"), Reply::json({{"message", "Success"}, {"id", 42}}));
    env.server().route(QStringLiteral("/api/getdata.php"), Reply::json({{"id", 42}}));
    FakeGoogle fake;
    fake.account = jdoeAccount();
    fake.chooserTime = std::chrono::milliseconds(300);
    // The token is emptied first so the final comparison shows the late answer set none.
    UserManager::instance().setUserToken(QString());
    platform::setGoogleSignIn(&fake);
    Host host(new MyLoginPage99);
    QPointer<MyLoginPage99> page = host.top<MyLoginPage99>();
    page->findChild<QPushButton *>(QStringLiteral("googleButton"))->click();
    host.nav->pop(); // the page goes while the account chooser is up
    QTRY_VERIFY(!page);
    QTRY_COMPARE(fake.answered, 1); // the account arrives now
    QVERIFY(env.server().requests.isEmpty());
    QCOMPARE(host.nav->depth(), 1);
    QCOMPARE(UserManager::instance().userToken(), QString());
}

void LoginPageTest::keyboardFirst()
{
    TestEnv env;
    Host host(new MyLoginPage99);
    QVERIFY(QTest::qWaitForWindowActive(host.window.get()));
    auto *page = host.top<MyLoginPage99>();
    // The cursor starts in the e-mail field, and Tab goes on to the PIN.
    QCOMPARE(QApplication::focusWidget(), page->emailField());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("jdoe@firm.test"));
    QCOMPARE(page->emailField()->text(), QStringLiteral("jdoe@firm.test"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), page->pinField());

    page->emailField()->setFocus(Qt::TabFocusReason);
    // Tab stops are gathered starting from the focused e-mail field. All five buttons must be
    // reachable, and no stop may be invisible.
    const QList<QWidget *> stops = keyboard::tabStops();
    for (const char *name : {"forgotPinButton", "loginButton", "googleButton", "biometricButton", "signUpButton"})
        QVERIFY2(stops.contains(page->findChild<QWidget *>(QString::fromLatin1(name))), name);
    const QStringList invisible = keyboard::invisibleStops(stops);
    QVERIFY2(invisible.isEmpty(), qPrintable(invisible.join(QStringLiteral(", "))));
}

QTEST_MAIN(LoginPageTest)
#include "tst_login_page.moc"

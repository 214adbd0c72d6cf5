/*
 * Qt Test cases that drive the password-reset and PIN-reset pages against TestEnv's fixture
 * server, which answers each API path with a routed canned reply and records every request. After
 * the taps and clicks, the tests check which page the Host's navigator shows, the message
 * displayed, the recorded bodies and headers, the preferences left behind, and that no secret
 * appears in the captured log. Data-driven cases pair a _data method that declares columns and
 * rows with a test method that fetches them by the same names. The init slot runs before every
 * test function and row, so a shortened time limit set by one row never reaches the next.
 */
#include "signin_test_util.h"
#include "test_env.h"

#include "core/auth/server_session.h"
#include "core/prefs/preferences.h"
#include "core/shell/lumora_app.h"
#include "core/ui/app_bar.h"
#include "core/ui/message_bar.h"
#include "core/util/settings.h"
#include "signin/my_login_page.h"
#include "signin/pin_reset.h"
#include "signin/reset_pages.h"
#include "signin/signin_common.h"

#include "await.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using Reply = FixtureServer::Reply;
using signin_test::Host;

namespace {
// Finds a push button among the page's descendants by object name; findChild yields null when none
// matches, so a renamed button makes the caller's click crash rather than fail cleanly.
QPushButton *button(QWidget *page, const char *name)
{
    return page->findChild<QPushButton *>(QString::fromLatin1(name));
}

// Points the API base at the www host; the password-reset test later expects every request to
// connect to the host without that prefix, so this setup is what gives that check something to
// catch.
void useWwwApiBase()
{
    // The settings are taken as a local value, changed, and only take effect once written back
    // through set().
    Settings s = Settings::get();
    s.apiBaseUrl = QStringLiteral("https://www.app.kestova.test/api");
    Settings::set(s);
}

// Reset values for a ConfirmPinScreen2 whose email keeps surrounding spaces and mixed case, so the
// request body shows whatever normalisation the page applies.
PinResetValues resetValues()
{
    return {QStringLiteral(" Jo@Firm.Test "), QStringLiteral("9876"), QStringLiteral("42"), QStringLiteral("Firm")};
}
} // namespace

class ResetPagesTest : public QObject {
    Q_OBJECT
private slots:
    // Restores default limits before each test and row; the no-answer rows of
    // passwordResetFailures lower the password-reset limit to 400 ms.
    void init() { signin::limits() = signin::Limits(); }
    void passwordResetFromTheLoginPageAndBack();
    void passwordResetFailures_data();
    void passwordResetFailures();
    void passwordRules_data();
    void passwordRules();
    void pinResetReplacesTheStoreAndOpensTheShell_data();
    void pinResetReplacesTheStoreAndOpensTheShell();
    void pinResetFailuresKeepEverything_data();
    void pinResetFailuresKeepEverything();
    void pinResetClosedWhileRunningDoesNothing();
};

// Walks the whole password reset, from the login page's forgotPinButton through the email, code
// and new-password pages, back to the login page, and then inspects all three requests.
void ResetPagesTest::passwordResetFromTheLoginPageAndBack()
{
    TestEnv env;
    useWwwApiBase();
    // A live session exists before the flow starts, so the later absence of authorization and
    // session headers shows the reset requests leave them off, not that there was nothing to send.
    QVERIFY(testing::await(
        ServerSession::instance().accept({{"auth_token", TestEnv::token().toStdString()}, {"user_id", 42}})));
    env.server().route(QStringLiteral("/api/passwordreset.php"), Reply::json({{"success", true}}));
    env.server().route(QStringLiteral("/api/resetconfirm.php"), Reply::json({{"valid", true}}));
    env.server().route(QStringLiteral("/api/passwordupdate.php"), Reply::json({{"success", true}}));
    Host host(new MyLoginPage99, true);
    button(host.top<MyLoginPage99>(), "forgotPinButton")->click();
    auto *email = host.top<EmailPage2>();
    QVERIFY(email);
    // A depth of 1 shows the email page replaced the login page instead of being pushed on top of
    // it.
    QCOMPARE(host.nav->depth(), 1);

    // Its back control leads to the login page, though nothing lies under it.
    email->findChild<QToolButton *>(QStringLiteral("backButton"))->click();
    QVERIFY(host.top<MyLoginPage99>());
    button(host.top<MyLoginPage99>(), "forgotPinButton")->click();
    email = host.top<EmailPage2>();

    // An empty address only produces a page message; the final count of three requests proves
    // nothing was sent for it.
    button(email, "continueButton")->click();
    QCOMPARE(ui::currentMessage(email), QStringLiteral("Please enter your email"));
    email->emailField()->setText(QStringLiteral(" Jo@Firm.Test "));
    button(email, "continueButton")->click();
    // QTRY_VERIFY keeps the event loop running until the reply has moved the flow on; the
    // confirmation is still read from the email page after the code page is on top.
    QTRY_VERIFY(host.top<ResetCodePage>());
    QCOMPARE(ui::currentMessage(email), QStringLiteral("Reset code sent! Check your email"));
    auto *codePage = host.top<ResetCodePage>();
    QCOMPARE(codePage->findChild<QLabel *>(QStringLiteral("introLine"))->text(),
             QStringLiteral("Enter the reset code sent to Jo@Firm.Test"));
    // The code is sent as 9876, so surrounding spaces are trimmed here too.
    codePage->codeField()->setText(QStringLiteral(" 9876 "));
    button(codePage, "continueButton")->click();
    QTRY_VERIFY(host.top<NewPasswordPage>());
    auto *password = host.top<NewPasswordPage>();
    password->passwordField()->setText(QStringLiteral("Abcdef1!"));
    password->confirmField()->setText(QStringLiteral("Abcdef1!"));
    button(password, "resetPasswordButton")->click();

    // Success goes back to a single login page, and its confirmation is looked up from the host
    // window rather than from a page.
    QTRY_VERIFY(host.top<MyLoginPage99>());
    QCOMPARE(host.nav->depth(), 1);
    QCOMPARE(ui::currentMessage(host.window.get()), QStringLiteral("Password updated successfully!"));

    // One request per step in order; the bodies keep the key order shown, for example code before
    // email in the second.
    const auto &r = env.server().requests;
    QCOMPARE(r.size(), 3);
    QCOMPARE(r[0].path, QStringLiteral("/api/passwordreset.php"));
    QCOMPARE(r[0].body, QByteArray(R"({"email":"Jo@Firm.Test"})"));
    QCOMPARE(r[1].body, QByteArray(R"({"code":"9876","email":"Jo@Firm.Test"})"));
    QCOMPARE(r[2].body, QByteArray(R"({"code":"9876","password":"Abcdef1!","email":"Jo@Firm.Test"})"));
    // Each request connects to the host without the www prefix, sends JSON and carries no
    // authorization or session header, despite the session accepted at the start.
    for (const auto &req : r) {
        QCOMPARE(req.connectHost, QStringLiteral("app.kestova.test"));
        QCOMPARE(req.header("content-type"), QByteArray("application/json"));
        QVERIFY(!req.hasHeader("authorization"));
        QVERIFY(!req.hasHeader("x-kestova-session"));
    }
    // Neither the new password nor the code may appear in any captured log line; a failing line is
    // printed as the failure message.
    for (const QString &line : std::as_const(env.log))
        QVERIFY2(!line.contains(QStringLiteral("Abcdef1!")) && !line.contains(QStringLiteral("9876")),
                 qPrintable(line));
}

// Each row names the failing step, the HTTP status and body of its reply, and the message the page
// must show.
void ResetPagesTest::passwordResetFailures_data()
{
    QTest::addColumn<int>("step"); // 0 e-mail, 1 code, 2 new password
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    // With a 201 status the send step reports a failed connection even though the body says
    // success, so the status decides before the body is read.
    QTest::newRow("send: 201") << 0 << 201 << QByteArray(R"({"success":true})")
                               << "Exception: Failed to connect to server (201)";
    QTest::newRow("send: refused") << 0 << 200 << QByteArray(R"({"success":false,"message":"No such user"})")
                                   << "Exception: No such user";
    // A success given as a string is neither accepted nor explained, leaving a bare Exception.
    QTest::newRow("send: no message") << 0 << 200 << QByteArray(R"({"success":"true"})") << "Exception";
    // A missing or false valid gives the plain invalid-code message, while a valid given as a
    // string gives a type error instead.
    QTest::newRow("code: no valid") << 1 << 200 << QByteArray(R"({})") << "Invalid reset code";
    QTest::newRow("code: false") << 1 << 200 << QByteArray(R"({"valid":false})") << "Invalid reset code";
    QTest::newRow("code: text") << 1 << 200 << QByteArray(R"({"valid":"true"})")
                                << "TypeError: The reply's \"valid\" is not a boolean.";
    QTest::newRow("code: 500") << 1 << 500 << QByteArray(R"({"valid":true})")
                               << "Exception: Failed to connect to server (500)";
    // The update step words a 500 as a server error, where the code step words the same status as
    // a failed connection.
    QTest::newRow("update: 500") << 2 << 500 << QByteArray("") << "Exception: Server error (500)";
    QTest::newRow("update: refused") << 2 << 200 << QByteArray(R"({"success":false,"message":"Expired"})")
                                     << "Exception: Expired";
    // Status 0: the server takes the request and never answers; the time limit ends it.
    QTest::newRow("send: no answer") << 0 << 0 << QByteArray() << "TimeoutException: ";
    // For status 0 only the prefix is compared, since the test matches these messages with
    // startsWith.
    QTest::newRow("code: no answer") << 1 << 0 << QByteArray() << "TimeoutException: ";
    QTest::newRow("update: no answer") << 2 << 0 << QByteArray() << "TimeoutException: ";
}

// Builds only the page of the failing step, with the arguments it needs, and routes only that
// step's path, so each step fails in isolation.
void ResetPagesTest::passwordResetFailures()
{
    QFETCH(int, step);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    TestEnv env;
    const char *paths[] = {"/api/passwordreset.php", "/api/resetconfirm.php", "/api/passwordupdate.php"};
    Reply reply = Reply::text(body, status, "application/json");
    // Status 0 stands for a server that accepts the request and never answers.
    reply.neverAnswer = status == 0;
    // A 400 ms limit keeps the no-answer rows short; init puts the default back.
    if (reply.neverAnswer)
        signin::limits().passwordReset = std::chrono::milliseconds(400);
    env.server().route(QString::fromLatin1(paths[step]), reply);
    QWidget *page = nullptr;
    if (step == 0)
        page = new EmailPage2(QStringLiteral("42"), QStringLiteral("Firm"));
    else if (step == 1)
        page = new ResetCodePage(QStringLiteral("jo@firm.test"));
    else
        page = new NewPasswordPage(QStringLiteral("jo@firm.test"), QStringLiteral("9876"));
    Host host(page);
    // The new-password field is looked up as newPassword, and on step 2 the confirmation field
    // must be filled too, or validation would stop the request.
    QLineEdit *field = page->findChild<QLineEdit *>(step == 0   ? QStringLiteral("emailField")
                                                    : step == 1 ? QStringLiteral("codeField")
                                                                : QStringLiteral("newPassword"));
    // The code page gets an email-like text as its code; the step only needs a non-empty field to
    // submit.
    field->setText(step == 2 ? QStringLiteral("Abcdef1!") : QStringLiteral("jo@firm.test"));
    if (step == 2)
        page->findChild<QLineEdit *>(QStringLiteral("confirmPassword"))->setText(QStringLiteral("Abcdef1!"));
    button(page, step == 2 ? "resetPasswordButton" : "continueButton")->click();
    // Timeout messages can carry more text after the prefix, so those rows match with startsWith
    // and print the actual message on failure.
    if (status == 0)
        QTRY_VERIFY2(ui::currentMessage(page).startsWith(message), qPrintable(ui::currentMessage(page)));
    else
        QTRY_COMPARE(ui::currentMessage(page), message);
    // A failure leaves the page on top with its input kept and its button enabled again for a
    // retry; QTRY waits in case re-enabling happens after the message.
    QCOMPARE(host.nav->top(), page);
    QVERIFY(!field->text().isEmpty());
    QTRY_VERIFY(button(page, step == 2 ? "resetPasswordButton" : "continueButton")->isEnabled());
}

// Each row gives the strength the meter must show and the message after submitting; no row may
// reach the server.
void ResetPagesTest::passwordRules_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("strength");
    QTest::addColumn<QString>("message");
    // Eight lower-case letters rate Medium yet still fail the requirements, so the meter and the
    // submit rules are separate checks.
    QTest::newRow("eight lower-case letters") << "abcdefgh"
                                              << "abcdefgh"
                                              << "Medium"
                                              << "Password does not meet all requirements";
    QTest::newRow("strong but short") << "Ab1!x"
                                      << "Ab1!x"
                                      << "Strong"
                                      << "Password does not meet all requirements";
    // A space, and in the next row a no-break space, both still rate Strong, yet both passwords
    // fail the requirements.
    QTest::newRow("space counts as special") << "Abcdef1 x"
                                             << "Abcdef1 x"
                                             << "Strong"
                                             << "Password does not meet all requirements";
    QTest::newRow("no-break space") << QString::fromUtf8("Abcdef1\u00A0x") << QString::fromUtf8("Abcdef1\u00A0x")
                                    << "Strong"
                                    << "Password does not meet all requirements";
    QTest::newRow("one letter") << "a"
                                << "a"
                                << "Weak"
                                << "Password does not meet all requirements";
    // The confirmation is compared without trimming, so one trailing space is enough for a
    // mismatch.
    QTest::newRow("confirm with trailing space") << "Abcdef1!"
                                                 << "Abcdef1! "
                                                 << "Strong"
                                                 << "Passwords do not match";
    // An empty confirmation is reported as a missing field before any matching is tried.
    QTest::newRow("empty confirmation") << "Abcdef1_"
                                        << ""
                                        << "Strong"
                                        << "Please fill all fields";
}

void ResetPagesTest::passwordRules()
{
    QFETCH(QString, password);
    QFETCH(QString, confirm);
    QFETCH(QString, strength);
    QFETCH(QString, message);
    TestEnv env;
    // The new-password page is hosted alone, so a submit that got past validation would show up as
    // a recorded request.
    Host host(new NewPasswordPage(QStringLiteral("jo@firm.test"), QStringLiteral("1")));
    auto *page = host.top<NewPasswordPage>();
    // The meter stays hidden until text is entered and hides again once the password is cleared,
    // even with the confirmation still filled.
    QVERIFY(!page->meterVisible());
    page->passwordField()->setText(password);
    page->confirmField()->setText(confirm);
    QVERIFY(page->meterVisible());
    QCOMPARE(page->strengthText(), strength);
    button(page, "resetPasswordButton")->click();
    QCOMPARE(ui::currentMessage(page), message);
    // Every row fails validation, so the server must have recorded nothing.
    QVERIFY(env.server().requests.isEmpty());
    page->passwordField()->clear();
    QVERIFY(!page->meterVisible());
}

void ResetPagesTest::pinResetReplacesTheStoreAndOpensTheShell_data()
{
    // replyEmail is raw JSON added under email in the reset reply; stored is the address the shell
    // and the preferences must end up with.
    QTest::addColumn<QByteArray>("replyEmail"); // JSON value, empty: absent
    QTest::addColumn<QString>("stored");
    QTest::newRow("no reply address") << QByteArray() << "jo@firm.test";
    // A blank address in the reply is ignored in favour of the trimmed, lower-cased one that was
    // sent.
    QTest::newRow("blank reply address keeps the one sent") << QByteArray(R"("  ")") << "jo@firm.test";
    QTest::newRow("reply address in capitals") << QByteArray(R"("NEW@Firm.TEST")") << "new@firm.test";
}

// Runs the PIN reset from EmailPage3 through the code, create-PIN and confirm-PIN screens into the
// shell, then checks that the stored preferences were replaced.
void ResetPagesTest::pinResetReplacesTheStoreAndOpensTheShell()
{
    QFETCH(QByteArray, replyEmail);
    QFETCH(QString, stored);
    TestEnv env;
    // The old file holds extra keys that must all be gone afterwards, leaving only userId, email
    // and token.
    env.writePreferencesFile(R"({"userId": 42, "username": "jdoe", "law_firm": "Old", "trust_accounts": [1],
        "fees_screen_custom_descriptions": ["x"], "last_client_account_42": "A1"})");
    // The id comes as the string "42" and the reply uses status 201, yet the reset still succeeds.
    ordered_json reply = {{"success", true}, {"id", "42"}, {"auth_token", TestEnv::token().toStdString()}};
    if (!replyEmail.isEmpty())
        reply["email"] = ordered_json::parse(replyEmail.constData());
    env.server().route(QStringLiteral("/api/passwordreset.php"), Reply::json({{"success", true}}));
    env.server().route(QStringLiteral("/api/resetconfirm.php"), Reply::json({{"valid", true}}));
    env.server().route(QStringLiteral("/api/resetpin.php"), Reply::json(reply, 201));
    Host host(new EmailPage3(QStringLiteral("42"), QStringLiteral("Firm")));
    auto *email = host.top<EmailPage3>();
    email->emailField()->setText(QStringLiteral(" Jo@Firm.Test "));
    button(email, "continueButton")->click();
    QTRY_VERIFY(host.top<PinResetCodePage>());
    host.top<PinResetCodePage>()->codeField()->setText(QStringLiteral(" 9876 "));
    button(host.top<PinResetCodePage>(), "continueButton")->click();
    QTRY_VERIFY(host.top<CreatePinScreen2>());
    auto *create = host.top<CreatePinScreen2>();
    // The trimmed code and the user id given to EmailPage3 reach the create-PIN screen's values.
    QCOMPARE(create->values().code, QStringLiteral("9876"));
    QCOMPARE(create->values().userId, std::optional<QString>(QStringLiteral("42")));
    // Five taps complete the new PIN and move on to the confirm screen; the same five digits there
    // submit at once, so the screen is busy right after.
    signin_test::tap(create->keypad(), QStringLiteral("12345"));
    auto *confirm = host.top<ConfirmPinScreen2>();
    QVERIFY(confirm);
    signin_test::tap(confirm->keypad(), QStringLiteral("12345"));
    QVERIFY(confirm->isBusy());

    QTRY_VERIFY(host.top<LumoraApp>());
    // The shell replaces the whole stack and is the only page left.
    QCOMPARE(host.nav->depth(), 1);
    auto *app = host.top<LumoraApp>();
    QCOMPARE(app->userId(), QStringLiteral("42"));
    QCOMPARE(app->email(), stored);
    // The law firm is the one passed to EmailPage3, not the Old firm from the previous
    // preferences.
    QCOMPARE(app->lawFirmValue(), QStringLiteral("Firm"));

    const auto sent = env.server().requestsTo(QStringLiteral("/api/resetpin.php"));
    QCOMPARE(sent.size(), 1);
    // The PIN travels under the password key next to the lower-cased email and the code, and this
    // request declares a UTF-8 charset, unlike the password-reset requests.
    QCOMPARE(sent[0].body, QByteArray(R"({"email":"jo@firm.test","password":"12345","code":"9876"})"));
    QCOMPARE(sent[0].header("content-type"), QByteArray("application/json; charset=UTF-8"));
    // The session's user id is the number 42, derived from the string id in the reply.
    QCOMPARE(ServerSession::instance().userId(), std::optional<qint64>(42));

    Preferences *prefs = env.prefs();
    // The key order is checked too; token ends up an integer, not the auth_token string from the
    // reply.
    QCOMPARE(prefs->keys(), (QStringList{QStringLiteral("userId"), QStringLiteral("email"), QStringLiteral("token")}));
    QVERIFY(prefs->value(QStringLiteral("userId")) == ordered_json(42));
    QCOMPARE(prefs->getString(QStringLiteral("email")), std::optional<QString>(stored));
    QVERIFY(prefs->value(QStringLiteral("token")).is_number_integer());
    // Neither the PIN nor the reset code may appear in any log line.
    for (const QString &line : std::as_const(env.log))
        QVERIFY2(!line.contains(QStringLiteral("12345")) && !line.contains(QStringLiteral("9876")), qPrintable(line));
}

void ResetPagesTest::pinResetFailuresKeepEverything_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    // Each row is a resetpin.php reply that must fail without touching the session or the
    // preferences.
    QTest::newRow("not JSON") << 200 << QByteArray("<html/>")
                              << "The server returned an invalid response. Please try again.";
    // A 201 with success given as a string is rejected as a failed registration.
    QTest::newRow("success as text") << 201 << QByteArray(R"({"success":"true","id":42})")
                                     << "Registration failed. Please try again.";
    // Status 400 shows the server's own message even though the body says success is true.
    QTest::newRow("server message") << 400 << QByteArray(R"({"success":true,"message":"Code expired."})")
                                    << "Code expired.";
    // A non-numeric id fails even with a valid userId present, so that key is not used in its
    // place.
    QTest::newRow("id not a number") << 200 << QByteArray(R"({"success":true,"id":"abc","userId":42})")
                                     << "User ID was not received from the server.";
    QTest::newRow("id zero") << 200 << QByteArray(R"({"success":true,"id":0})")
                             << "User ID was not received from the server.";
    // The reply has a usable id but no auth_token; verify_pin.php is routed to refuse with 401 for
    // every row, and this row expects the connection-failure message.
    QTest::newRow("server sign-in fails")
        << 200 << QByteArray(R"({"success":true,"id":42})") << "Unable to connect to the server. Please try again.";
}

// Failures must leave the screen idle with its PIN kept, no session token, and the preference keys
// exactly as written.
void ResetPagesTest::pinResetFailuresKeepEverything()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    TestEnv env;
    env.writePreferencesFile(R"({"userId": 42, "username": "jdoe"})");
    env.server().route(QStringLiteral("/api/resetpin.php"), Reply::text(body, status, "application/json"));
    env.server().route(QStringLiteral("/api/verify_pin.php"),
                       Reply::json({{"success", false}, {"message", "Wrong PIN"}}, 401));
    Host host(new ConfirmPinScreen2(resetValues(), QStringLiteral("12345")));
    auto *page = host.top<ConfirmPinScreen2>();
    signin_test::tap(page->keypad(), QStringLiteral("12345"));
    QTRY_COMPARE(page->statusText(), message);
    QVERIFY(!page->isBusy());
    QCOMPARE(page->pin(), QStringLiteral("12345")); // kept for a retry
    QVERIFY(!ServerSession::instance().token());
    QCOMPARE(env.prefs()->keys(), (QStringList{QStringLiteral("userId"), QStringLiteral("username")}));
    // Deleting the last digit and entering it again sends the same request once more.
    signin_test::tap(page->keypad(), QStringLiteral("<5"));
    QTRY_COMPARE(env.server().requestsTo(QStringLiteral("/api/resetpin.php")).size(), 2);
}

void ResetPagesTest::pinResetClosedWhileRunningDoesNothing()
{
    TestEnv env;
    env.writePreferencesFile(R"({"userId": 42, "username": "jdoe"})");
    Reply slow = Reply::json({{"success", true}, {"id", 42}, {"auth_token", TestEnv::token().toStdString()}});
    // A 300 ms delay gives time to close the screen while the request is still open.
    slow.delayMs = 300;
    env.server().route(QStringLiteral("/api/resetpin.php"), slow);
    Host host(new ConfirmPinScreen2(resetValues(), QStringLiteral("12345")));
    signin_test::tap(host.top<ConfirmPinScreen2>()->keypad(), QStringLiteral("12345"));
    // Waiting until the server has the request makes sure the pop happens while the reset is in
    // flight.
    QTRY_COMPARE(env.server().requests.size(), 1);
    host.nav->pop();
    // Past the reply: written, or given up by the client first. A client that keeps the connection
    // open without reading never sees the reply, which is as good: nothing may follow either way.
    (void)QTest::qWaitFor([&] { return env.server().exchangesEnded(QStringLiteral("/api/resetpin.php")) == 1; }, 5000);
    // Nothing from the late reply may apply: no session token, unchanged preferences, and no page
    // pushed after the pop.
    QVERIFY(!ServerSession::instance().token());
    QCOMPARE(env.prefs()->keys(), (QStringList{QStringLiteral("userId"), QStringLiteral("username")}));
    QCOMPARE(host.nav->depth(), 1);
}

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is defined in
// this .cpp.
QTEST_MAIN(ResetPagesTest)
#include "tst_reset_pages.moc"

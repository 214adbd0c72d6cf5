/*
 * Tests the sign-up chain against the fixture server: the firm form, e-mail entry with a confirm
 * dialog, the confirmation code, PIN creation and confirmation, and the completion request. Each
 * test starts a single page in a signin_test::Host and finds widgets by object name. It then
 * checks field errors, which page sits on the navigation stack and at what depth, the exact
 * request bodies, and the resulting server session and preferences. RegistrationDetails travels
 * from page to page, and the tests check which fields are normalised on the way and which are
 * passed on as typed.
 */
#include "shown_text.h"
#include "signin_test_util.h"
#include "test_env.h"

#include "core/auth/server_session.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/shell/lumora_app.h"
#include "core/ui/form_fields.h"
#include "core/ui/form_inputs.h"
#include "core/ui/message_bar.h"
#include "signin/registration_pages.h"
#include "signin/registration_pin.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using Reply = FixtureServer::Reply;
using signin_test::Host;

namespace {
// The fields are, in order: no user id, law firm, directors name, LPC firm name, LPC member
// number, firm phone and e-mail, matching the keys of the completion body. The law firm is padded
// with spaces to show where it gets trimmed. It is trimmed in the request and in preferences, but
// passed on untouched between pages and to the shell.
RegistrationDetails details()
{
    return {std::nullopt,
            QStringLiteral(" Firm A "),
            QStringLiteral("Dana"),
            QStringLiteral("Firm A Inc"),
            QStringLiteral("L-1"),
            QStringLiteral("011 555"),
            QStringLiteral("owner@firm.test")};
}

// Returns a visible top-level dialog with the given object name. Once the dialog hides, this
// returns null, so QTRY can wait both for it to open and for it to close.
QDialog *openDialog(const char *name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->objectName() == QLatin1String(name))
            return d;
    return nullptr;
}

// Searches all descendants of the page by object name and returns null when nothing matches.
QPushButton *button(QWidget *page, const char *name)
{
    return page->findChild<QPushButton *>(QString::fromLatin1(name));
}

// Builds a successful completion reply with userId 42, a space-padded database and the default
// token. Keys in extra are added or overwrite these. For example, passing {"userId","42"} replaces
// the number with a string.
ordered_json completed(ordered_json extra = ordered_json::object())
{
    ordered_json reply = {
        {"success", true}, {"userId", 42}, {"database", " firm_a_db "}, {"auth_token", TestEnv::token().toStdString()}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        reply[it.key()] = it.value();
    return reply;
}
} // namespace

class RegistrationTest : public QObject {
    Q_OBJECT
private slots:
    void formValidation_data();
    void formValidation();
    void fieldsStandTwoToARowFrom650();
    void emailIsConfirmedThenSent();
    void emailPageFailures_data();
    void emailPageFailures();
    void confirmationCode();
    void pinsMustMatchAndCreatePageKeepsItsDigits();
    void completionSignsInAndRewritesPreferences();
    void completionFailures_data();
    void completionFailures();
    void completionFinishesLocallyAfterThePageClosed();
};

// Field 0 is the law firm and field 5 is the e-mail. A firm made only of spaces counts as blank.
// An e-mail needs exactly one @, no spaces and a dot after the @. An empty e-mail passes.
// handedEmail is what the next page receives: trimmed and lower-cased.
void RegistrationTest::formValidation_data()
{
    QTest::addColumn<QString>("firm");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("firmError");
    QTest::addColumn<QString>("emailError");
    QTest::addColumn<QString>("handedEmail");
    QTest::newRow("blank firm") << "   "
                                << ""
                                << "Law Firm Name * is required."
                                << ""
                                << "";
    QTest::newRow("no dot after @") << "Firm"
                                    << "a@b"
                                    << ""
                                    << "Enter a valid email address"
                                    << "";
    QTest::newRow("space inside") << "Firm"
                                  << "a b@c.d"
                                  << ""
                                  << "Enter a valid email address"
                                  << "";
    QTest::newRow("two @") << "Firm"
                           << "a@b@c.d"
                           << ""
                           << "Enter a valid email address"
                           << "";
    QTest::newRow("shortest valid") << "Firm"
                                    << "a@b.c"
                                    << ""
                                    << ""
                                    << "a@b.c";
    QTest::newRow("empty e-mail passes") << "Firm"
                                         << ""
                                         << ""
                                         << ""
                                         << "";
    QTest::newRow("trimmed, lower case") << "  Firm  "
                                         << "  Jo@Firm.TEST "
                                         << ""
                                         << ""
                                         << "jo@firm.test";
}

// The form is built with user id "5", which must arrive unchanged in the next page's details.
// Validation is entirely local, so no request may be sent.
void RegistrationTest::formValidation()
{
    QFETCH(QString, firm);
    QFETCH(QString, email);
    QFETCH(QString, firmError);
    QFETCH(QString, emailError);
    QFETCH(QString, handedEmail);
    TestEnv env;
    Host host(new RegisterPage1(QStringLiteral("5")));
    auto *form = host.top<RegisterPage1>();
    form->field(0)->setText(firm);
    form->field(5)->setText(email);
    button(form, "continueButton")->setFocus(Qt::MouseFocusReason); // the press, as the mouse's gives it
    button(form, "continueButton")->click();
    QCOMPARE(form->field(0)->error(), firmError);
    QCOMPARE(form->field(5)->error(), emailError);
    // A refusal takes the cursor to the first field in error.
    if (!firmError.isEmpty() || !emailError.isEmpty())
        QCOMPARE(form->window()->focusWidget(), form->field(firmError.isEmpty() ? 5 : 0)->input());
    auto *next = host.top<EmailPage>();
    // The e-mail page opens only when both fields are free of errors.
    QCOMPARE(next != nullptr, firmError.isEmpty() && emailError.isEmpty());
    if (next) {
        QCOMPARE(next->details().lawFirm, firm.trimmed());
        // Only fields 0 and 5 were filled, so the directors name is handed on empty.
        QCOMPARE(next->details().directorsName, QString());
        QCOMPARE(next->details().email, handedEmail);
        QCOMPARE(next->details().userId, std::optional<QString>(QStringLiteral("5")));
    }
    QVERIFY(env.server().requests.isEmpty());
}

// At 650 px the group switches to two columns. The second field then starts after half of the
// width left over by a 14 px gap, plus the gap: (650 − 14) / 2 + 14 = 332. At 649 px the group
// falls back to one column and the field starts at x 0.
void RegistrationTest::fieldsStandTwoToARowFrom650()
{
    TestEnv env;
    Host host(new RegisterPage1);
    auto *group = host.top<RegisterPage1>()->fieldGroup();
    group->resize(650, 600);
    QVERIFY(group->twoColumns());
    QCOMPARE(host.top<RegisterPage1>()->field(1)->geometry().x(), (650 - 14) / 2 + 14);
    group->resize(649, 600);
    QVERIFY(!group->twoColumns());
    QCOMPARE(host.top<RegisterPage1>()->field(1)->geometry().x(), 0);
}

// An empty address is refused without a dialog. The dialog shows the trimmed, lower-cased address.
// Edit closes it without sending and keeps the text as typed. Confirm sends the normalised
// address, and the confirmation page replaces the e-mail page. The details then carry the
// normalised e-mail and the untrimmed law firm.
void RegistrationTest::emailIsConfirmedThenSent()
{
    TestEnv env;
    env.server().route(QStringLiteral("/api/send_email_code.php"), Reply::json({{"success", true}}));
    RegistrationDetails d = details();
    d.email = QString();
    Host host(new EmailPage(d));
    auto *page = host.top<EmailPage>();
    auto *field = page->findChild<QLineEdit *>(QStringLiteral("emailField"));
    QCOMPARE(shown_text::of(button(page, "sendCodeButton")), QStringLiteral("Confirm & Send Code"));
    button(page, "sendCodeButton")->click();
    QCOMPARE(page->errorText(), QStringLiteral("Please enter your email address."));

    field->setText(QStringLiteral("  Jo@Firm.TEST "));
    button(page, "sendCodeButton")->click();
    QTRY_VERIFY(openDialog("confirmEmailDialog"));
    QCOMPARE(openDialog("confirmEmailDialog")->findChild<QLabel *>(QStringLiteral("confirmAddress"))->text(),
             QStringLiteral("jo@firm.test"));
    openDialog("confirmEmailDialog")->findChild<QPushButton *>(QStringLiteral("editEmailButton"))->click();
    QTRY_VERIFY(!openDialog("confirmEmailDialog"));
    QVERIFY(env.server().requests.isEmpty());
    QCOMPARE(field->text(), QStringLiteral("  Jo@Firm.TEST "));

    button(page, "sendCodeButton")->click();
    QTRY_VERIFY(openDialog("confirmEmailDialog"));
    auto *confirm = openDialog("confirmEmailDialog")->findChild<QPushButton *>(QStringLiteral("confirmSendButton"));
    QCOMPARE(shown_text::of(confirm), QStringLiteral("Confirm & Send"));
    confirm->click();
    QTRY_VERIFY(host.top<EmailConfirmationPage>());
    QCOMPARE(host.nav->depth(), 2); // the confirmation page took the e-mail page's place
    const auto sent = env.server().requestsTo(QStringLiteral("/api/send_email_code.php"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].body, QByteArray(R"({"email":"jo@firm.test"})"));
    QCOMPARE(sent[0].header("content-type"), QByteArray("application/json; charset=UTF-8"));
    QCOMPARE(host.top<EmailConfirmationPage>()->details().email, QStringLiteral("jo@firm.test"));
    QCOMPARE(host.top<EmailConfirmationPage>()->details().lawFirm, QStringLiteral(" Firm A "));
}

// success must be the boolean true, so "true" as text gives the generic failure. With a non-2xx
// status, the server's message is shown even though success is true. A body that is not an object
// gets the invalid-response text.
void RegistrationTest::emailPageFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    QTest::newRow("success as text") << 200 << QByteArray(R"({"success":"true"})")
                                     << "Unable to send verification code.";
    QTest::newRow("server message") << 429 << QByteArray(R"({"success":true,"message":"Slow down."})") << "Slow down.";
    QTest::newRow("not an object") << 200 << QByteArray(R"([1])") << "Invalid server response.";
}

// The error must appear both in the page's error text and in its message bar. The page must stay
// on top and leave the sending state.
void RegistrationTest::emailPageFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    TestEnv env;
    env.server().route(QStringLiteral("/api/send_email_code.php"), Reply::text(body, status, "application/json"));
    Host host(new EmailPage(details()));
    auto *page = host.top<EmailPage>();
    button(page, "sendCodeButton")->click();
    QTRY_VERIFY(openDialog("confirmEmailDialog"));
    openDialog("confirmEmailDialog")->findChild<QPushButton *>(QStringLiteral("confirmSendButton"))->click();
    QTRY_COMPARE(page->errorText(), error);
    QCOMPARE(ui::currentMessage(page), error);
    QTRY_VERIFY(!page->isSending());
    QCOMPARE(host.top<EmailPage>(), page);
}

// The confirm route answers first without "verified" and then with verified true. The code field
// keeps digits only, and fewer than six are refused locally. The first full code is rejected as
// invalid or expired. Resend clears the field and the error and reports through the message bar.
// The second code opens CreatePinScreen in place of the confirmation page.
void RegistrationTest::confirmationCode()
{
    TestEnv env;
    env.server().routeSequence(
        QStringLiteral("/api/confirm_email_code.php"),
        {Reply::json({{"success", true}}), Reply::json({{"success", true}, {"verified", true}})});
    env.server().route(QStringLiteral("/api/send_email_code.php"), Reply::json({{"success", true}}));
    Host host(new EmailConfirmationPage(details()));
    auto *page = host.top<EmailConfirmationPage>();
    auto *code = page->findChild<QLineEdit *>(QStringLiteral("codeField"));
    QTest::keyClicks(code, QStringLiteral("12a345"));
    QCOMPARE(code->text(), QStringLiteral("12345")); // digits only
    button(page, "confirmEmailButton")->click();
    QCOMPARE(page->errorText(), QStringLiteral("Please enter the six-digit confirmation code."));
    QVERIFY(env.server().requests.isEmpty());

    QTest::keyClicks(code, QStringLiteral("67"));
    QCOMPARE(code->text(), QStringLiteral("123456"));
    button(page, "confirmEmailButton")->click(); // "verified" missing
    QTRY_COMPARE(page->errorText(), QStringLiteral("Invalid or expired confirmation code."));
    // The body carries the e-mail from the details, not one typed on this page, together with the
    // six-digit code.
    QCOMPARE(env.server().requests.last().body, QByteArray(R"({"email":"owner@firm.test","code":"123456"})"));

    button(page, "resendButton")->click();
    QTRY_COMPARE(ui::currentMessage(page), QStringLiteral("A new confirmation code has been sent."));
    QCOMPARE(code->text(), QString());
    QCOMPARE(page->errorText(), QString());

    QTest::keyClicks(code, QStringLiteral("654321"));
    button(page, "confirmEmailButton")->click();
    QTRY_VERIFY(host.top<CreatePinScreen>());
    QCOMPARE(host.nav->depth(), 2);
    QCOMPARE(host.top<CreatePinScreen>()->details().email, QStringLiteral("owner@firm.test"));
}

// A leading backspace on an empty PIN does nothing, and the fifth digit pushes ConfirmPinScreen
// with the chosen PIN. A mismatch clears the entry with a message and sends nothing, and the next
// digit clears the message. After popping back, the create screen still holds its five digits and
// ignores a sixth. Backspace then 9 pushes a new confirmation for "12349".
void RegistrationTest::pinsMustMatchAndCreatePageKeepsItsDigits()
{
    TestEnv env;
    Host host(new CreatePinScreen(details()));
    auto *create = host.top<CreatePinScreen>();
    signin_test::tap(create->keypad(), QStringLiteral("<1234"));
    QVERIFY(!host.top<ConfirmPinScreen>());
    signin_test::tap(create->keypad(), QStringLiteral("5"));
    auto *confirm = host.top<ConfirmPinScreen>();
    QVERIFY(confirm);
    QCOMPARE(confirm->chosenPin(), QStringLiteral("12345"));

    signin_test::tap(confirm->keypad(), QStringLiteral("12344"));
    QCOMPARE(confirm->statusText(), QStringLiteral("PINs do not match. Please try again."));
    QVERIFY(confirm->pin().isEmpty());
    QVERIFY(!confirm->isBusy());
    signin_test::tap(confirm->keypad(), QStringLiteral("1"));
    QCOMPARE(confirm->statusText(), QString());
    QVERIFY(env.server().requests.isEmpty());

    host.nav->pop();
    // The test waits until the create screen reports it is no longer navigating, then reads and
    // taps its keypad.
    QTRY_VERIFY(!create->isNavigating());
    QCOMPARE(create->pin(), QStringLiteral("12345"));
    signin_test::tap(create->keypad(), QStringLiteral("9"));
    QCOMPARE(host.top<CreatePinScreen>(), create); // a sixth digit opens nothing
    signin_test::tap(create->keypad(), QStringLiteral("<9"));
    QVERIFY(host.top<ConfirmPinScreen>());
    QCOMPARE(host.top<ConfirmPinScreen>()->chosenPin(), QStringLiteral("12349"));
}

// Preferences start with another account's data. The reply has extra bytes and blank lines before
// the JSON, is labelled text/html with status 201, and carries an upper-case e-mail and a string
// userId. The expected result: the shell becomes the only entry, the e-mail is lower-cased, the
// userId is stored as the number 42, and no verify_pin request is made.
void RegistrationTest::completionSignsInAndRewritesPreferences()
{
    TestEnv env;
    env.writePreferencesFile(R"({"userId": 7, "username": "old", "profile_auth_token": "x", "name": "n",
        "trust_accounts": [1], "fullname": "kept"})");
    const QByteArray reply =
        "\xEF\xBB\xBF\n\n" + json::dumpBytes(completed({{"email", "NEW@Firm.TEST"}, {"userId", "42"}}));
    env.server().route(QStringLiteral("/api/complete_registration.php"), Reply::text(reply, 201, "text/html"));
    Host host(new ConfirmPinScreen(details(), QStringLiteral("12345")));
    signin_test::tap(host.top<ConfirmPinScreen>()->keypad(), QStringLiteral("12345"));

    QTRY_VERIFY(host.top<LumoraApp>());
    QCOMPARE(host.nav->depth(), 1);
    auto *app = host.top<LumoraApp>();
    // The shell shows the law firm exactly as handed along. The request and preferences below use
    // the trimmed "Firm A".
    QCOMPARE(app->lawFirmValue(), QStringLiteral(" Firm A "));
    QCOMPARE(app->userId(), QStringLiteral("42"));
    QCOMPARE(app->email(), QStringLiteral("new@firm.test"));

    const auto sent = env.server().requestsTo(QStringLiteral("/api/complete_registration.php"));
    QCOMPARE(sent.size(), 1);
    // Keys are sent in this order. The law firm is trimmed, the e-mail comes from the details
    // rather than the reply, and the PIN is included.
    QCOMPARE(
        sent[0].body,
        QByteArray(R"({"law_firm":"Firm A","directors_name":"Dana","lpc_firm_name":"Firm A Inc",)"
                   R"("lpc_member_number":"L-1","firm_phone":"011 555","email":"owner@firm.test","pin":"12345"})"));
    QVERIFY(env.server().requestsTo(QStringLiteral("/api/verify_pin.php")).isEmpty());
    QCOMPARE(ServerSession::instance().userId(), std::optional<qint64>(42));
    QCOMPARE(UserSession::rememberedFirmName(), QStringLiteral("Firm A"));

    Preferences *prefs = env.prefs();
    // Old identity keys are removed, while unrelated ones such as trust_accounts and fullname
    // survive. The stored database is trimmed.
    for (const char *gone : {"username", "profile_auth_token", "name"})
        QVERIFY2(!prefs->contains(QString::fromLatin1(gone)), gone);
    QVERIFY(prefs->contains(QStringLiteral("trust_accounts")));
    QVERIFY(prefs->contains(QStringLiteral("fullname")));
    QVERIFY(prefs->value(QStringLiteral("userId")) == ordered_json(42));
    QCOMPARE(prefs->getString(QStringLiteral("email")), std::optional<QString>(QStringLiteral("new@firm.test")));
    QCOMPARE(prefs->getString(QStringLiteral("law_firm")), std::optional<QString>(QStringLiteral("Firm A")));
    QCOMPARE(prefs->getString(QStringLiteral("database")), std::optional<QString>(QStringLiteral("firm_a_db")));
    QCOMPARE(prefs->getString(QStringLiteral("firm_phone")), std::optional<QString>(QStringLiteral("011 555")));
}

// An HTML body produces a text naming the HTTP status. success as text fails generically, and a
// non-2xx status shows the server's message. A null userId means no id. A user_id of "0" is an
// invalid id. An "id" key is read as the id, but a blank database is refused. The row with an id
// and a database but no auth_token ends in the verify-PIN error.
void RegistrationTest::completionFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    const QByteArray token = TestEnv::token().toUtf8();
    QTest::newRow("html")
        << 500 << QByteArray("<b>Fatal error</b>")
        << "The registration server returned an invalid response (HTTP 500). Check the PHP server error log.";
    QTest::newRow("success as text") << 200 << QByteArray(R"({"success":"true","userId":42,"database":"d"})")
                                     << "Registration failed. Please try again.";
    QTest::newRow("server message") << 409 << QByteArray(R"({"success":true,"message":"E-mail already registered."})")
                                    << "E-mail already registered.";
    QTest::newRow("no id") << 200 << QByteArray(R"({"success":true,"userId":null,"database":"d"})")
                           << "Registration succeeded, but the server did not return a user ID.";
    QTest::newRow("id zero") << 200 << QByteArray(R"({"success":true,"userId":null,"user_id":"0","database":"d"})")
                             << "The server returned an invalid user ID.";
    QTest::newRow("blank database")
        << 200 << QByteArray(R"({"success":true,"id":42,"database":"  "})")
        << "Registration succeeded, but the server did not return your accounting database name.";
    QTest::newRow("no session") << 200 << QByteArray(R"({"success":true,"id":42,"database":"d"})")
                                << "Unable to verify PIN. Please try again.";
}

// Preferences start with only "username" and must end exactly so, because no failure may write
// anything. The confirm screen must clear the entry, stop being busy and leave no session token.
void RegistrationTest::completionFailures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, error);
    TestEnv env;
    env.writePreferencesFile(R"({"username": "old"})");
    env.server().route(QStringLiteral("/api/complete_registration.php"), Reply::text(body, status, "application/json"));
    // verify_pin.php answers with a 401 refusal for any row whose completion leads to a PIN check.
    env.server().route(QStringLiteral("/api/verify_pin.php"), Reply::json({{"success", false}}, 401));
    Host host(new ConfirmPinScreen(details(), QStringLiteral("12345")));
    auto *page = host.top<ConfirmPinScreen>();
    signin_test::tap(page->keypad(), QStringLiteral("12345"));
    QTRY_COMPARE(page->statusText(), error);
    QVERIFY(page->pin().isEmpty());
    QVERIFY(!page->isBusy());
    QVERIFY(!ServerSession::instance().token());
    QCOMPARE(env.prefs()->keys(), QStringList{QStringLiteral("username")});
}

// The confirm screen is popped while the 300 ms delayed reply is pending. The registration must
// still finish: the session and stored userId both become 42. Because the page is gone, no shell
// opens and the depth stays 1.
void RegistrationTest::completionFinishesLocallyAfterThePageClosed()
{
    TestEnv env;
    Reply slow = Reply::json(completed());
    slow.delayMs = 300;
    env.server().route(QStringLiteral("/api/complete_registration.php"), slow);
    Host host(new ConfirmPinScreen(details(), QStringLiteral("12345")));
    signin_test::tap(host.top<ConfirmPinScreen>()->keypad(), QStringLiteral("12345"));
    QTRY_COMPARE(env.server().requests.size(), 1);
    host.nav->pop();
    QTRY_COMPARE(ServerSession::instance().userId(), std::optional<qint64>(42));
    QTRY_VERIFY(env.prefs()->value(QStringLiteral("userId")) == ordered_json(42));
    QCOMPARE(host.nav->depth(), 1);
    QVERIFY(!host.top<LumoraApp>());
}

// QTEST_MAIN runs each private slot. The moc include is needed because this Q_OBJECT class is
// declared in the .cpp file.
QTEST_MAIN(RegistrationTest)
#include "tst_registration.moc"

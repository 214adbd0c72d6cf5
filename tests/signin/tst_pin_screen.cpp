/*
 * Tests the PIN unlock screen against the fixture server that TestEnv owns. Each test writes
 * stored preferences, may load a server session, and routes canned replies for verify_pin.php or
 * the logout endpoint. It then pushes a PinScreen into a signin_test::Host navigation stack and
 * drives the keypad with signin_test::tap. The assertions check what the server received, the
 * screen's status text and busy state, what sits on top of the stack, and the ServerSession and
 * UserSession singletons. init restores default signin::limits before every slot, so a shortened
 * time limit in one test never reaches the next.
 */
#include "keyboard.h"
#include "signin_test_util.h"
#include "test_env.h"

#include "core/auth/server_session.h"
#include "core/platform/haptics.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/shell/lumora_app.h"
#include "core/startup/splashscreen.h"
#include "signin/pin_reset.h"
#include "signin/pin_screen.h"
#include "signin/signin_common.h"

#include "await.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace std::chrono_literals;
using Reply = FixtureServer::Reply;
using signin_test::Host;

namespace {
// The id is spliced into the JSON without quotes, so the default "42" is stored as the number 42.
// That matches the "42" the screens are built with. Tests that need a different or non-numeric
// stored id write their own preferences file instead.
void storeUser(TestEnv &env, const char *id = "42")
{
    env.writePreferencesFile(QStringLiteral(R"({"userId": %1, "token": 5, "username": "jdoe", "law_firm": "Firm"})")
                                 .arg(QString::fromLatin1(id))
                                 .toUtf8());
}

// Waits for the asynchronous accept of a session built from TestEnv's default token and the given
// user id. QVERIFY inside a helper only returns from the helper, so the calling test keeps running
// after a failed load, but it is still marked failed.
void loadSession(qint64 userId = 42)
{
    QVERIFY(testing::await(
        ServerSession::instance().accept({{"auth_token", TestEnv::token().toStdString()}, {"user_id", userId}})));
}
} // namespace

class PinScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Restoring default Limits undoes the 300 ms pinCheck set by timeLimit and the 1500 ms
    // logoutWait set by the logout test.
    void init() { signin::limits() = signin::Limits(); }
    void fifthDigitSendsThePlainRequestAndOpensTheShell();
    void replies_data();
    void replies();
    void refusedBeforeSending_data();
    void refusedBeforeSending();
    void timeLimit();
    void lateReplyAfterTheScreenClosedDoesNothing();
    void logoutClearsEverythingEvenWithoutTheServer();
    void forgotPinOpensTheResetAboveTheScreen();
    void establishesTheServerSessionWhenNoneIsLoaded_data();
    void establishesTheServerSessionWhenNoneIsLoaded();
    void keypadTakesTheKeyboard();
    void fitsTheDefaultWindow();
};

// Four digits send nothing. The fifth starts verification and makes the screen busy. While it is
// busy, further digits and backspace are dropped, so the PIN stays "12345". On success the shell
// opens with the reply's firm, and the already loaded session token is left as it was.
void PinScreenTest::fifthDigitSendsThePlainRequestAndOpensTheShell()
{
    TestEnv env;
    storeUser(env);
    loadSession();
    Reply slow = Reply::json({{"success", true}, {"user_id", 42}, {"law_firm", "Reply Firm"}});
    // The delay keeps the request in flight while the extra "6" and backspace are tapped, so the
    // busy-state check below is meaningful.
    slow.delayMs = 300;
    env.server().route(QStringLiteral("/api/verify_pin.php"), slow);
    QList<haptics::Pulse> pulses;
    // One SelectionClick is expected per accepted digit, five in all, then a single MediumImpact
    // on success. The ignored "6" and backspace add no pulse.
    haptics::setHandler([&pulses](haptics::Pulse p) { pulses << p; });
    Host host(new PinScreen(QString(), QStringLiteral("42"), QStringLiteral("jdoe")));
    auto *screen = host.top<PinScreen>();

    signin_test::tap(screen->keypad(), QStringLiteral("1234"));
    QCOMPARE(screen->pin(), QStringLiteral("1234"));
    QVERIFY(env.server().requests.isEmpty());
    signin_test::tap(screen->keypad(), QStringLiteral("5"));
    QVERIFY(screen->isBusy());
    signin_test::tap(screen->keypad(), QStringLiteral("6<")); // ignored while verifying
    QCOMPARE(screen->pin(), QStringLiteral("12345"));

    QTRY_VERIFY(host.top<LumoraApp>());
    // The lambda holds a reference to the local pulses list, so the handler is cleared before the
    // list goes out of scope.
    haptics::setHandler(nullptr);
    QCOMPARE(pulses, (QList<haptics::Pulse>(5, haptics::Pulse::SelectionClick) << haptics::Pulse::MediumImpact));
    const auto sent = env.server().requestsTo(QStringLiteral("/api/verify_pin.php"));
    QCOMPARE(sent.size(), 1);
    // The body carries user_id as a string and the PIN in plain text. Because a session was loaded
    // beforehand, neither an authorization header nor a session header is sent.
    QCOMPARE(sent[0].body, QByteArray(R"({"user_id":"42","pin":"12345"})"));
    QCOMPARE(sent[0].header("content-type"), QByteArray("application/json; charset=UTF-8"));
    QVERIFY(!sent[0].hasHeader("authorization"));
    QVERIFY(!sent[0].hasHeader("x-kestova-session"));

    auto *app = host.top<LumoraApp>();
    QCOMPARE(app->userId(), QStringLiteral("42"));
    QCOMPARE(app->email(), QStringLiteral("jdoe"));
    // The law firm from the reply replaces the "Firm" held in the stored preferences.
    QCOMPARE(app->lawFirmValue(), QStringLiteral("Reply Firm"));
    QCOMPARE(UserSession::rememberedUserId(), std::optional<qint64>(42));
    QCOMPARE(ServerSession::instance().token(), std::optional<QString>(TestEnv::token())); // untouched
    // The entered PIN must not appear in any logged line.
    for (const QString &line : std::as_const(env.log))
        QVERIFY2(!line.contains(QStringLiteral("12345")), qPrintable(line));
}

// An empty message means the screen must unlock. success counts as true when it is true, 1, "1" or
// "TRUE"; "yes" does not, and the server's message is shown instead. A missing success or an empty
// message falls back to the default text. A user_id that differs as text ("042" against "42"), or
// a userId used when user_id is null, is refused. 401 and 429 get fixed texts whatever the body
// says. Other error statuses show the body's message when it has one. Non-JSON and array bodies
// get their own texts.
void PinScreenTest::replies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message"); // empty: unlocked
    QTest::newRow("true") << 200 << QByteArray(R"({"success":true})") << "";
    QTest::newRow("1") << 200 << QByteArray(R"({"success":1})") << "";
    QTest::newRow("\"1\"") << 200 << QByteArray(R"({"success":"1"})") << "";
    QTest::newRow("\"TRUE\"") << 200 << QByteArray(R"({"success":"TRUE","user_id":42})") << "";
    QTest::newRow("yes with message") << 200 << QByteArray(R"({"success":"yes","message":"Wrong PIN."})")
                                      << "Wrong PIN.";
    QTest::newRow("false") << 200 << QByteArray(R"({"success":false})") << "Incorrect PIN. Please try again.";
    QTest::newRow("missing") << 200 << QByteArray(R"({"message":""})") << "Incorrect PIN. Please try again.";
    QTest::newRow("different id") << 200 << QByteArray(R"({"success":true,"user_id":"042"})")
                                  << "User verification failed. Please log in again.";
    QTest::newRow("userId fallback differs") << 200 << QByteArray(R"({"success":true,"user_id":null,"userId":7})")
                                             << "User verification failed. Please log in again.";
    QTest::newRow("401") << 401 << QByteArray(R"({"message":"ignored"})")
                         << "Your session has expired. Please log in again.";
    QTest::newRow("429") << 429 << QByteArray("slow down") << "Too many attempts. Please try again later.";
    QTest::newRow("500 with message") << 500 << QByteArray(R"({"message":"Server down"})") << "Server down";
    QTest::newRow("500 without message") << 500 << QByteArray(R"({})") << "Unable to verify PIN. Please try again.";
    QTest::newRow("500 html") << 500 << QByteArray("<html></html>")
                              << "Invalid response from server. Please try again.";
    QTest::newRow("array") << 200 << QByteArray("[true]") << "Unexpected server response. Please try again.";
}

// The server answers with the row's raw body and status. On a refusal the PIN is cleared, the dots
// show the error state, busy ends and the same screen stays on top. QPointer makes a deleted
// screen visible as null instead of a dangling pointer.
void PinScreenTest::replies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    TestEnv env;
    storeUser(env);
    loadSession();
    env.server().route(QStringLiteral("/api/verify_pin.php"), Reply::text(body, status, "application/json"));
    Host host(new PinScreen(QString(), QStringLiteral("42"), QString()));
    QPointer<PinScreen> screen = host.top<PinScreen>();
    signin_test::tap(screen->keypad(), QStringLiteral("11111"));

    // An empty expected message means success: the shell must open for user 42.
    if (message.isEmpty()) {
        QTRY_VERIFY(host.top<LumoraApp>());
        QCOMPARE(host.top<LumoraApp>()->userId(), QStringLiteral("42"));
        return;
    }
    QTRY_COMPARE(screen->statusText(), message);
    QVERIFY(screen->pin().isEmpty());
    QVERIFY(screen->dots()->isError());
    QTRY_VERIFY(!screen->isBusy());
    QCOMPARE(host.top<PinScreen>(), screen.data());
    // The next digit clears the message and starts a new entry.
    signin_test::tap(screen->keypad(), QStringLiteral("2"));
    QCOMPARE(screen->statusText(), QString());
    QCOMPARE(screen->pin(), QStringLiteral("2"));
}

// In both cases the screen refuses before contacting the server. A stored numeric userId of 7
// against a screen built for "42" is a mismatch. A non-numeric stored userId together with an
// empty screen user leaves no usable id, which is reported as an expired session.
void PinScreenTest::refusedBeforeSending_data()
{
    QTest::addColumn<QByteArray>("prefs");
    QTest::addColumn<QString>("screenUser");
    QTest::addColumn<QString>("message");
    QTest::newRow("stored id differs") << QByteArray(R"({"userId": 7})") << "42"
                                       << "Session mismatch. Please log out and log in again.";
    QTest::newRow("no id anywhere") << QByteArray(R"({"userId": "abc"})") << ""
                                    << "Your session has expired. Please log in again.";
}

// No server session is loaded here. The request list must stay empty, because the check fails
// locally.
void PinScreenTest::refusedBeforeSending()
{
    QFETCH(QByteArray, prefs);
    QFETCH(QString, screenUser);
    QFETCH(QString, message);
    TestEnv env;
    env.writePreferencesFile(prefs);
    Host host(new PinScreen(QString(), screenUser, QString()));
    auto *screen = host.top<PinScreen>();
    signin_test::tap(screen->keypad(), QStringLiteral("12345"));
    QTRY_COMPARE(screen->statusText(), message);
    QVERIFY(screen->pin().isEmpty());
    QVERIFY(env.server().requests.isEmpty());
}

// pinCheck is shortened to 300 ms and the route never answers. The screen must therefore give up
// on its own, show the time-out text and leave the busy state.
void PinScreenTest::timeLimit()
{
    TestEnv env;
    storeUser(env);
    signin::limits().pinCheck = 300ms;
    Reply never;
    never.neverAnswer = true;
    env.server().route(QStringLiteral("/api/verify_pin.php"), never);
    Host host(new PinScreen(QString(), QStringLiteral("42"), QString()));
    auto *screen = host.top<PinScreen>();
    signin_test::tap(screen->keypad(), QStringLiteral("12345"));
    QTRY_COMPARE(screen->statusText(), QStringLiteral("Request timed out. Please try again."));
    QVERIFY(!screen->isBusy());
}

// The success reply is delayed 400 ms. The screen is popped after the request reaches the server
// but before the reply arrives. Once the server has written the reply, nothing may act on it: no
// shell opens and no user is remembered.
void PinScreenTest::lateReplyAfterTheScreenClosedDoesNothing()
{
    TestEnv env;
    storeUser(env);
    Reply late = Reply::json({{"success", true}, {"law_firm", "Late Firm"}});
    late.delayMs = 400;
    env.server().route(QStringLiteral("/api/verify_pin.php"), late);
    Host host(new PinScreen(QString(), QStringLiteral("42"), QString()));
    auto *screen = host.top<PinScreen>();
    signin_test::tap(screen->keypad(), QStringLiteral("12345"));
    QTRY_COMPARE(env.server().requestsTo(QStringLiteral("/api/verify_pin.php")).size(), 1);
    // The pop happens while the verify request is still pending.
    host.nav->pop();
    QTRY_COMPARE(env.server().repliesWritten(QStringLiteral("/api/verify_pin.php")), 1); // past the reply
    // Only the entry beneath the popped PIN screen remains.
    QCOMPARE(host.nav->depth(), 1);
    QVERIFY(!host.top<LumoraApp>());
    QCOMPARE(UserSession::rememberedUserId(), std::nullopt);
}

// Logout must clear the session token, the remembered user and every preferences key, even though
// the logout endpoint never answers. The screen waits out logoutWait, then leaves a Splashscreen
// as the only entry and logs that the server logout failed.
void PinScreenTest::logoutClearsEverythingEvenWithoutTheServer()
{
    TestEnv env;
    env.writePreferencesFile(R"({"userId": 42, "token": 5, "trust_accounts": [1], "last_client_account_42": "A1"})");
    loadSession();
    UserSession::rememberApiUser(ordered_json(42), QStringLiteral("Firm"));
    signin::limits().logoutWait = 1500ms; // room for the request to reach the server on a busy machine
    Reply never;
    never.neverAnswer = true;
    env.server().route(QStringLiteral("/api/billing/logout.php"), never);
    Host host(new PinScreen(QString(), QStringLiteral("42"), QString()));
    auto *screen = host.top<PinScreen>();
    // Two digits are entered first, so the test can check that logout also clears a partial PIN.
    signin_test::tap(screen->keypad(), QStringLiteral("12"));

    // The action is found by object name in the options button's menu. trigger runs it without
    // opening the menu.
    auto *logout = screen->optionsButton()->menu()->findChild<QAction *>(QStringLiteral("logoutAction"));
    QVERIFY(logout);
    logout->trigger();
    QVERIFY(screen->isBusy());
    QVERIFY(screen->pin().isEmpty());
    QTRY_VERIFY(qobject_cast<Splashscreen *>(host.nav->top()));
    QCOMPARE(host.nav->depth(), 1);
    QCOMPARE(env.server().requestsTo(QStringLiteral("/api/billing/logout.php")).size(), 1);
    QVERIFY(!ServerSession::instance().token());
    QCOMPARE(UserSession::rememberedUserId(), std::nullopt);
    QVERIFY(env.prefs()->keys().isEmpty());
    QVERIFY(env.log.contains(QStringLiteral("Server logout unsuccessful.")));
}

// Forgot PIN pushes EmailPage3 above the PIN screen and hands it the screen's user id and law
// firm. It also clears the partial PIN. Popping the reset page returns to the same screen
// instance.
void PinScreenTest::forgotPinOpensTheResetAboveTheScreen()
{
    TestEnv env;
    storeUser(env);
    Host host(new PinScreen(QStringLiteral("Screen Firm"), QStringLiteral("42"), QString()));
    auto *screen = host.top<PinScreen>();
    signin_test::tap(screen->keypad(), QStringLiteral("12"));
    screen->forgotPinButton()->click();
    auto *reset = host.top<EmailPage3>();
    QVERIFY(reset);
    QCOMPARE(reset->givenUserId(), std::optional<QString>(QStringLiteral("42")));
    QCOMPARE(reset->lawFirm(), QStringLiteral("Screen Firm"));
    QVERIFY(screen->pin().isEmpty());
    host.nav->pop();
    QCOMPARE(host.top<PinScreen>(), screen);
}

// Each row lists the verify_pin.php bodies served in turn, and checks is how many requests the
// server must receive. A success that carries auth_token unlocks after one check. A success
// without a token is followed by a second check, which unlocks only if it brings the token. If it
// brings no token, the server-update message appears. If it refuses, its own message is shown.
void PinScreenTest::establishesTheServerSessionWhenNoneIsLoaded_data()
{
    QTest::addColumn<QList<QByteArray>>("replies"); // verify_pin.php, in turn
    QTest::addColumn<int>("checks");
    QTest::addColumn<QString>("message"); // empty: unlocked with a session
    // The 'c' variant gives a token different from the default one, so the unlocked case proves
    // the session came from the reply.
    const QByteArray token = TestEnv::token('c').toUtf8();
    QTest::newRow("the reply carries it")
        << QList<QByteArray>{R"({"success":true,"user_id":42,"auth_token":")" + token + "\"}"} << 1 << "";
    QTest::newRow("a second check brings it")
        << QList<QByteArray>{R"({"success":"1"})", R"({"success":true,"user_id":42,"auth_token":")" + token + "\"}"}
        << 2 << "";
    QTest::newRow("the server has none")
        << QList<QByteArray>{R"({"success":true})"} << 2
        << "Your PIN was accepted, but secure sign-in needs a server update. Please contact support.";
    QTest::newRow("the second check is refused")
        << QList<QByteArray>{R"({"success":true})", R"({"success":false,"message":"PIN locked."})"} << 2
        << "PIN locked.";
}

void PinScreenTest::establishesTheServerSessionWhenNoneIsLoaded()
{
    QFETCH(QList<QByteArray>, replies);
    QFETCH(int, checks);
    QFETCH(QString, message);
    TestEnv env; // the key store kept no session from the last run
    storeUser(env);
    QList<Reply> sequence;
    for (const QByteArray &body : replies)
        sequence << Reply::text(body, 200, "application/json");
    env.server().routeSequence(QStringLiteral("/api/verify_pin.php"), sequence);
    Host host(new PinScreen(QString(), QStringLiteral("42"), QString()));
    QPointer<PinScreen> screen = host.top<PinScreen>();
    signin_test::tap(screen->keypad(), QStringLiteral("24680"));

    if (message.isEmpty()) {
        QTRY_VERIFY(host.top<LumoraApp>());
        QCOMPARE(ServerSession::instance().token(), std::optional<QString>(TestEnv::token('c')));
        QCOMPARE(ServerSession::instance().userId(), std::optional<qint64>(42));
    } else {
        // The ternary keeps QTRY_COMPARE from dereferencing a screen that has been deleted. A
        // readable value is reported instead.
        QTRY_COMPARE(screen ? screen->statusText() : QStringLiteral("(the screen has gone)"), message);
        QTRY_VERIFY(!screen->isBusy());
        QCOMPARE(host.top<PinScreen>(), screen.data());
        QVERIFY(!ServerSession::instance().token());
        QCOMPARE(UserSession::rememberedUserId(), std::nullopt);
    }
    const auto sent = env.server().requestsTo(QStringLiteral("/api/verify_pin.php"));
    QCOMPARE(sent.size(), checks);
    // Every check, including the second one, sends the same PIN.
    for (const auto &request : sent)
        QVERIFY(request.json()["pin"] == ordered_json("24680"));
    for (const QString &line : std::as_const(env.log))
        QVERIFY2(!line.contains(QStringLiteral("24680")), qPrintable(line));
}

// The digit keys, backspace and Forgot PIN must all be visible tab stops. Space, Return and Enter
// press the focused key, and Tab moves from "1" to "2". Space on "1" gives "1"; Return and Enter
// on "2" give "122". Typing "789" adds nothing, and Space on backspace leaves "12".
void PinScreenTest::keypadTakesTheKeyboard()
{
    TestEnv env;
    storeUser(env);
    Host host(new PinScreen(QString(), QStringLiteral("42"), QString()));
    // Focus changes and key events reach widgets only in an active window, so the test waits for
    // it first.
    QVERIFY(QTest::qWaitForWindowActive(host.window.get()));
    auto *screen = host.top<PinScreen>();
    signin::PinKeypad *keypad = screen->keypad();

    keypad->key(QStringLiteral("1"))->setFocus(Qt::TabFocusReason);
    const QList<QWidget *> stops = keyboard::tabStops();
    for (const QString &digit : {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("0")})
        QVERIFY2(stops.contains(keypad->key(digit)), qPrintable(digit));
    QVERIFY(stops.contains(keypad->backspace()));
    QVERIFY(stops.contains(screen->forgotPinButton()));
    const QStringList invisible = keyboard::invisibleStops(stops);
    QVERIFY2(invisible.isEmpty(), qPrintable(invisible.join(QStringLiteral(", "))));

    // Space and Enter press the focused key; typed digits stay ignored.
    keypad->key(QStringLiteral("1"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), keypad->key(QStringLiteral("2")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("789"));
    QCOMPARE(screen->pin(), QStringLiteral("122"));
    keypad->backspace()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(screen->pin(), QStringLiteral("12"));
    QVERIFY(env.server().requests.isEmpty());
}

// At 1280×720 the page must not scroll. Forgot PIN must lie wholly inside the screen. The options
// button's top-right corner must sit within 24 px of the screen's top-right corner.
void PinScreenTest::fitsTheDefaultWindow()
{
    TestEnv env;
    storeUser(env);
    Host host(new PinScreen(QStringLiteral("Firm"), QStringLiteral("42"), QStringLiteral("jdoe@firm.test")));
    host.window->resize(1280, 720);
    auto *screen = host.top<PinScreen>();
    QTRY_COMPARE(screen->size(), QSize(1280, 720));
    auto *scroll = screen->findChild<QScrollArea *>(QStringLiteral("pageScroll"));
    QVERIFY(scroll);
    QTRY_COMPARE(scroll->verticalScrollBar()->maximum(), 0);
    // "Forgot PIN?" is on screen in full.
    QWidget *forgot = screen->forgotPinButton();
    // The button's origin is mapped into screen coordinates and paired with its size, so
    // containment is tested in the screen's own frame.
    const QRect forgotRect(forgot->mapTo(screen, QPoint(0, 0)), forgot->size());
    QVERIFY2(screen->rect().contains(forgotRect),
             qPrintable(QStringLiteral("%1,%2").arg(forgotRect.bottom()).arg(screen->height())));
    // The options button stands in the window's top right corner.
    QWidget *options = screen->optionsButton();
    // The point (width, 0) is the button's top-right corner, mapped into screen coordinates.
    const QPoint corner = options->mapTo(screen, QPoint(options->width(), 0));
    QVERIFY2(screen->width() - corner.x() <= 24 && corner.y() <= 24,
             qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
}

// QTEST_MAIN creates the application and runs each private slot in order. The moc include is
// needed because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(PinScreenTest)
#include "tst_pin_screen.moc"

/*
 * Tests LumoraApp's firm profile: it shows the profile saved in preferences at once, then POSTs
 * the user id to /api/user_detail.php on TestEnv's FixtureServer and, on a valid reply, takes the
 * fetched profile into the app, the shown name and the preferences. Each test writes the saved
 * profile, routes a reply with a chosen delay, status or no answer, builds the app and waits with
 * QTRY_ until isFetching() turns false. init restores the static refresh interval and fetch
 * timeout before every test, because some tests shorten them. The last test covers
 * SelectedDateController and SelectedDateScope.
 */
#include "test_env.h"

#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/shell/lumora_app.h"
#include "core/shell/lumora_shell.h"
#include "core/shell/selected_date.h"
#include "core/util/failures.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Reply = FixtureServer::Reply;

namespace {
// User 7's saved profile; every value differs from profileReply's, so each check can tell a saved
// value from a fetched one.
const char *kSaved = R"({"userId": 7, "username": "jdoe", "email": "saved@firm.test", "law_firm": "Saved Firm",
  "directors_name": "Dana Director", "lpc_firm_name": "Saved LPC", "lpc_member_number": "L-1",
  "firm_phone": "011 555 0100"})";

// A successful reply for user 7; each key in extra overwrites or adds one entry, so {{"id", 8}}
// changes only the id.
ordered_json profileReply(ordered_json extra = ordered_json::object())
{
    ordered_json reply = {{"success", true},
                          {"id", 7},
                          {"law_firm", "Fetched Firm"},
                          {"username", "jdoe2"},
                          {"email", "new@firm.test"},
                          {"directors_name", "New Director"},
                          {"lpc_firm_name", "New LPC"},
                          {"lpc_member_number", "L-2"},
                          {"firm_phone", "021 555 0200"}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        reply[it.key()] = it.value();
    return reply;
}

QString shownName(LumoraApp &app)
{
    // Returns an empty string when no label is found, so QTRY_COMPARE keeps waiting instead of
    // dereferencing null.
    auto *label = app.shell()->findChild<QLabel *>(QStringLiteral("profileName"));
    return label ? label->text() : QString();
}
} // namespace

class LumoraAppTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Runs before every test function, so the shortened values some tests set do not carry
        // over.
        LumoraApp::refreshInterval = 300s;
        LumoraApp::fetchTimeout = 20s;
    }
    void savedProfileAtOnceThenFetched();
    void fetchedReplies_data();
    void fetchedReplies();
    void oneFetchAtATimeAndPeriodicRefresh();
    void noAnswerWithinTheLimitChangesNothing();
    void savedProfileOfAnotherAccountIsNotShown();
    void workingDateKeepsTheDateOnly();
};

void LumoraAppTest::savedProfileAtOnceThenFetched()
{
    TestEnv env;
    env.writePreferencesFile(kSaved);
    Reply reply = Reply::json(profileReply());
    // The 300 ms delay keeps the request open long enough to see the saved values and isFetching()
    // still true.
    reply.delayMs = 300;
    env.server().route(QStringLiteral("/api/user_detail.php"), reply);
    LumoraApp app(QString(), QStringLiteral("7"), QStringLiteral("signin@firm.test"));
    app.resize(1200, 800);
    app.show();
    // At once, from the preferences.
    QCOMPARE(app.profile().lawFirm, QStringLiteral("Saved Firm"));
    QCOMPARE(app.profile().directorsName, QStringLiteral("Dana Director"));
    // The title stays the same whichever firm is loaded.
    QCOMPARE(app.windowTitle(), QStringLiteral("Kestova"));
    QCOMPARE(shownName(app), QStringLiteral("Saved Firm"));
    QVERIFY(app.isFetching());
    // Then from the server.
    QTRY_COMPARE(app.profile().lawFirm, QStringLiteral("Fetched Firm"));
    QTRY_COMPARE(shownName(app), QStringLiteral("Fetched Firm"));
    const FirmProfile &p = app.profile();
    QCOMPARE(p.userName, QStringLiteral("jdoe2"));
    QCOMPARE(p.email, QStringLiteral("new@firm.test"));
    QCOMPARE(p.lpcMemberNumber, QStringLiteral("L-2"));
    QCOMPARE(p.firmPhone, QStringLiteral("021 555 0200"));
    QVERIFY(!app.isFetching());

    const auto requests = env.server().requestsTo(QStringLiteral("/api/user_detail.php"));
    // Exactly one request: a POST whose JSON body holds only the numeric userId, with JSON
    // content-type and accept headers.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].method, QByteArray("POST"));
    QVERIFY(requests[0].json() == ordered_json({{"userId", 7}}));
    QCOMPARE(requests[0].header("content-type"), QByteArray("application/json; charset=UTF-8"));
    QCOMPARE(requests[0].header("accept"), QByteArray("application/json"));

    // After Preferences::reset, the stored values are checked through env.prefs(): the fetched
    // profile must have replaced the saved one, and the session's remembered firm name follows it.
    Preferences::reset();
    Preferences *store = env.prefs();
    QCOMPARE(store->getInt(QStringLiteral("userId")), std::optional<qint64>(7));
    QCOMPARE(store->getString(QStringLiteral("law_firm")), std::optional<QString>(QStringLiteral("Fetched Firm")));
    QCOMPARE(store->getString(QStringLiteral("username")), std::optional<QString>(QStringLiteral("jdoe2")));
    QCOMPARE(store->getString(QStringLiteral("email")), std::optional<QString>(QStringLiteral("new@firm.test")));
    QCOMPARE(UserSession::rememberedFirmName(), QStringLiteral("Fetched Firm"));
}

void LumoraAppTest::fetchedReplies_data()
{
    // Columns: raw body, HTTP status, the firm and user name expected afterwards, the log line
    // marking the outcome, and whether the fetched profile was stored.
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("firm");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<bool>("saved");
    // An empty law_firm next to lawFirm still yields "Camel Firm".
    QTest::newRow("lawFirm spelled differently")
        << QByteArray(json::dumpBytes(profileReply({{"law_firm", ""}, {"lawFirm", "Camel Firm"}}))) << 200
        << "Camel Firm"
        << "jdoe2"
        << "USER DETAILS LOADED SUCCESSFULLY" << true;
    // The empty username keeps the saved "jdoe", while the rest of the reply is still stored.
    QTest::newRow("empty user name keeps the known one")
        << QByteArray(json::dumpBytes(profileReply({{"username", ""}}))) << 200 << "Fetched Firm"
        << "jdoe"
        << "Preferences updated successfully." << true;
    // A reply for user 8 is rejected, and the saved profile stays.
    QTest::newRow("another user id") << QByteArray(json::dumpBytes(profileReply({{"id", 8}}))) << 200 << "Saved Firm"
                                     << "jdoe"
                                     << "User ID mismatch. Requested: 7, Received: 8" << false;
    QTest::newRow("server error") << QByteArray(json::dumpBytes(profileReply())) << 500 << "Saved Firm"
                                  << "jdoe"
                                  << "Unable to fetch user details." << false;
    QTest::newRow("not success") << QByteArray(R"({"success": false})") << 200 << "Saved Firm"
                                 << "jdoe"
                                 << "Invalid user details response." << false;
    QTest::newRow("not json") << QByteArray("<html>") << 200 << "Saved Firm"
                              << "jdoe"
                              << "Invalid user details response." << false;
}

void LumoraAppTest::fetchedReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    QFETCH(QString, firm);
    QFETCH(QString, userName);
    QFETCH(QString, logLine);
    QFETCH(bool, saved);
    TestEnv env;
    env.writePreferencesFile(kSaved);
    env.server().route(QStringLiteral("/api/user_detail.php"), Reply::text(reply, status, "application/json"));
    LumoraApp app(QString(), QStringLiteral("7"), QString());
    // Waits for the outcome's log line, then for the fetch to end, so the checks below see the
    // fully handled reply.
    QTRY_VERIFY(env.log.contains(logLine));
    QTRY_VERIFY(!app.isFetching());
    QCOMPARE(app.profile().lawFirm, firm);
    QCOMPARE(app.profile().userName, userName);
    Preferences::reset();
    QCOMPARE(env.prefs()->getString(QStringLiteral("law_firm")), std::optional<QString>(firm));
    QCOMPARE(env.prefs()->getString(QStringLiteral("username")), std::optional<QString>(userName));
    // directors_name is "New Director" only when the fetched profile was stored; in the rejected
    // rows it stays "Dana Director".
    QCOMPARE(env.prefs()->getString(QStringLiteral("directors_name")).value_or(QString()) ==
                 QLatin1String("New Director"),
             saved);
}

void LumoraAppTest::oneFetchAtATimeAndPeriodicRefresh()
{
    TestEnv env;
    env.writePreferencesFile(kSaved);
    Reply reply = Reply::json(profileReply());
    reply.delayMs = 250;
    env.server().route(QStringLiteral("/api/user_detail.php"), reply);
    // A 600 ms interval with a 250 ms reply: the count reaches 1 after the first fetch, then 2 and
    // 3 as the timer fires, each allowed 5 s.
    LumoraApp::refreshInterval = 600ms;
    LumoraApp app(QString(), QStringLiteral("7"), QString());
    QVERIFY(app.isFetching());
    app.fetchUserDetails(); // dropped: one is running
    app.fetchUserDetails();
    QTRY_VERIFY(!app.isFetching());
    // The two extra calls made while the first request was open added no request.
    QCOMPARE(env.server().requestsTo(QStringLiteral("/api/user_detail.php")).size(), 1);
    // The timer asks again.
    QTRY_COMPARE_WITH_TIMEOUT(env.server().requestsTo(QStringLiteral("/api/user_detail.php")).size(), 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(env.server().requestsTo(QStringLiteral("/api/user_detail.php")).size(), 3, 5000);
}

void LumoraAppTest::noAnswerWithinTheLimitChangesNothing()
{
    TestEnv env;
    env.writePreferencesFile(kSaved);
    Reply reply = Reply::json(profileReply());
    // The server never replies, and the 300 ms limit below ends the fetch with an error log line
    // while the saved profile stays.
    reply.neverAnswer = true;
    env.server().route(QStringLiteral("/api/user_detail.php"), reply);
    LumoraApp::fetchTimeout = 300ms;
    LumoraApp app(QString(), QStringLiteral("7"), QString());
    QTRY_VERIFY(!app.isFetching());
    QVERIFY(std::any_of(env.log.begin(), env.log.end(),
                        [](const QString &l) { return l.startsWith(QLatin1String("FETCH USER DETAILS ERROR: ")); }));
    QCOMPARE(app.profile().lawFirm, QStringLiteral("Saved Firm"));
}

void LumoraAppTest::savedProfileOfAnotherAccountIsNotShown()
{
    TestEnv env;
    env.writePreferencesFile(kSaved); // user 7's profile
    env.server().route(QStringLiteral("/api/user_detail.php"), Reply::json({{"success", false}}));
    // User id 9 differs from the saved userId 7, so the saved profile is not shown: the firm name
    // passed in appears and directorsName stays empty.
    LumoraApp app(QStringLiteral("Other Firm"), QStringLiteral("9"), QStringLiteral("nine@firm.test"));
    QCOMPARE(app.profile().lawFirm, QStringLiteral("Other Firm"));
    QCOMPARE(app.profile().directorsName, QString());
    QTRY_VERIFY(!app.isFetching());
}

void LumoraAppTest::workingDateKeepsTheDateOnly()
{
    TestEnv env;
    SelectedDateController controller;
    QCOMPARE(controller.date().date(), QDate(2026, 3, 2)); // the fixed clock
    QSignalSpy changed(&controller, &SelectedDateController::changed);
    // setDate drops the time: 14:30 on 2025-03-15 becomes midnight of that day, with one changed
    // signal.
    controller.setDate(QDateTime(QDate(2025, 3, 15), QTime(14, 30)));
    QCOMPARE(controller.date(), QDateTime(QDate(2025, 3, 15), QTime(0, 0)));
    QCOMPARE(changed.size(), 1);

    QWidget orphan;
    // of() throws StateError for a widget with no scope attached.
    QVERIFY_THROWS_EXCEPTION(failures::StateError, SelectedDateScope::of(&orphan));
    auto *inner = new QWidget;
    SelectedDateScope scope(&controller, inner);
    // Once a scope ties the controller to inner, of(inner) finds that controller.
    QCOMPARE(SelectedDateScope::of(inner), &controller);
}

// Creates the application and runs every private slot of LumoraAppTest.
QTEST_MAIN(LumoraAppTest)
#include "tst_lumora_app.moc"

#include "await.h"
#include "test_env.h"

#include "core/auth/server_session.h"
#include "core/platform/platform.h"
#include "core/startup/app_entry.h"
#include "core/startup/auth_service.h"
#include "core/startup/authentication_wrapper.h"
#include "core/startup/my_app.h"
#include "core/startup/splashscreen.h"
#include "core/startup/system_ui.h"
#include "core/ui/navigator.h"
#include "core/ui/style.h"
#include "signin/my_login_page.h"
#include "signin/pin_screen.h"

#include <QCoro/QCoroTimer>
#include <QPaintEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>
#include <memory>

namespace {
// The bounding rectangles of the paint events a widget receives, in order.
class PaintRecorder final : public QObject {
public:
    QList<QRect> rects;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            rects << static_cast<QPaintEvent *>(event)->rect();
        return false;
    }
};

// A key store whose read takes longer than the start screen waits.
class SlowStore final : public platform::SecureStore {
public:
    QString value;
    int delayMs = 0;
    int asked = 0;    // reads started
    int answered = 0; // reads answered (the caller goes on at once)
    const PaintRecorder *paints = nullptr;
    qsizetype paintsWhenAsked = -1; // paints recorded when the first read started
    QCoro::Task<std::optional<QString>> read(QString) override
    {
        if (++asked == 1 && paints)
            paintsWhenAsked = paints->rects.size();
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(delayMs);
        co_await timer;
        ++answered;
        co_return value;
    }
    QCoro::Task<void> write(QString, QString) override { co_return; }
    QCoro::Task<void> remove(QString) override { co_return; }
};

PinScreen *pinScreenOf(MyApp &app)
{
    auto *wrapper = qobject_cast<AuthenticationWrapper *>(app.navigator()->top());
    return wrapper ? qobject_cast<PinScreen *>(wrapper->current()) : nullptr;
}

MyLoginPage99 *loginPageOf(MyApp &app)
{
    return qobject_cast<MyLoginPage99 *>(app.navigator()->top());
}

std::string sessionJson(qint64 id)
{
    return json::dump({{"auth_token", TestEnv::token().toStdString()}, {"user_id", id}}).toStdString();
}
} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void init() { Splashscreen::loginDelayMs = 400; }
    void decision_data();
    void decision();
    void slowCheckEndsOnTheLoginPage();
    void checkWaitsForTheFirstFrame();
    void checkReadsThePreferencesOfItsEnd();
    void splashAnimatesAndRestoresTheSystemUi();
    void splashRepaintsOnlyWhatMoves();
    void entryProbesPreferences();
    void entryRefusesAnotherAbiVersion();
    void sheetIsAppliedOnceTheStartScreenShows();
    void startScreenLooksTheSameWithoutTheSheet();
};

void StartupTest::decision_data()
{
    QTest::addColumn<QByteArray>("prefs");   // empty: no file
    QTest::addColumn<QByteArray>("session"); // stored server session, empty: none
    QTest::addColumn<QString>("pinUserId");  // empty: the login page must follow
    QTest::addColumn<QString>("pinEmail");
    QTest::newRow("userId and marker") << QByteArray(R"({"userId":7,"token":1,"username":"ann@firm.test"})")
                                       << QByteArray() << "7"
                                       << "ann@firm.test";
    QTest::newRow("userId without marker or session")
        << QByteArray(R"({"userId":7,"username":"ann"})") << QByteArray() << ""
        << "";
    QTest::newRow("session alone") << QByteArray() << QByteArray(sessionJson(12).c_str()) << "12"
                                   << "";
    QTest::newRow("unusable prefs and session") << QByteArray("garbage") << QByteArray(sessionJson(12).c_str()) << "12"
                                                << "";
    QTest::newRow("userId as padded text") << QByteArray(R"({"userId":" 9 ","token":1})") << QByteArray() << "9"
                                           << "";
    QTest::newRow("userId 0 falls to user_id")
        << QByteArray(R"({"userId":0,"user_id":"4","token":1})") << QByteArray() << "4"
        << "";
    QTest::newRow("userId abc falls to user_id")
        << QByteArray(R"({"userId":"abc","user_id":5,"token":1})") << QByteArray() << "5"
        << "";
    QTest::newRow("marker but no user id") << QByteArray(R"({"token":1})") << QByteArray() << ""
                                           << "";
    QTest::newRow("marker of the wrong kind") << QByteArray(R"({"userId":7,"token":"1"})") << QByteArray() << ""
                                              << "";
    QTest::newRow("username of the wrong kind")
        << QByteArray(R"({"userId":7,"token":1,"username":5})") << QByteArray() << ""
        << "";
    QTest::newRow("prefs id wins over session id")
        << QByteArray(R"({"userId":3})") << QByteArray(sessionJson(12).c_str()) << "3"
        << "";
}

void StartupTest::decision()
{
    QFETCH(QByteArray, prefs);
    QFETCH(QByteArray, session);
    QFETCH(QString, pinUserId);
    QFETCH(QString, pinEmail);
    TestEnv env;
    if (!prefs.isEmpty())
        env.writePreferencesFile(prefs);
    if (!session.isEmpty())
        env.secureStore().entries.insert(QString::fromLatin1(ServerSession::kStoreKey), QString::fromUtf8(session));

    MyApp app;
    app.resize(800, 600);
    app.show();
    if (!pinUserId.isEmpty()) {
        QTRY_VERIFY(pinScreenOf(app));
        PinScreen *pin = pinScreenOf(app);
        QCOMPARE(pin->userId(), pinUserId);
        QCOMPARE(pin->email(), pinEmail);
        QCOMPARE(pin->lawFirmValue(), QString());
        QVERIFY(env.log.contains(QStringLiteral("USER ID: ") + pinUserId));
        // The start screen has gone, and its timer with it: no login page follows.
        QTRY_VERIFY(!app.findChild<Splashscreen *>());
        QVERIFY(pinScreenOf(app));
        QVERIFY(!loginPageOf(app));
    } else {
        QTRY_VERIFY(loginPageOf(app));
        MyLoginPage99 *login = loginPageOf(app);
        QVERIFY(!login->userId());
        QCOMPARE(login->lawFirmValue(), QString());
        QCOMPARE(app.navigator()->depth(), 1);
    }
}

void StartupTest::slowCheckEndsOnTheLoginPage()
{
    TestEnv env;
    env.writePreferencesFile(R"({"userId":7,"token":1})");
    SlowStore slow;
    slow.delayMs = Splashscreen::loginDelayMs + 400;
    slow.value = QString::fromStdString(sessionJson(7));
    platform::ServiceRegistry registry;
    registry.add(&slow);
    platform::setServices(&registry);

    MyApp app;
    app.show();
    QTRY_VERIFY(loginPageOf(app));
    // The check's late answer is dropped.
    QTRY_COMPARE(slow.answered, 1);
    QVERIFY(loginPageOf(app));
    QCOMPARE(app.navigator()->depth(), 1);
}

void StartupTest::checkWaitsForTheFirstFrame()
{
    // The key store is asked once the start screen has been painted on screen, not before the
    // window shows; a signed-in user still goes on to the PIN screen.
    TestEnv env;
    env.writePreferencesFile(R"({"userId":7,"token":1})");
    SlowStore store;
    store.value = QString::fromStdString(sessionJson(7));
    platform::ServiceRegistry registry;
    registry.add(&store);
    platform::setServices(&registry);

    MyApp app;
    auto *splash = app.findChild<Splashscreen *>();
    QVERIFY(splash);
    PaintRecorder recorder;
    splash->installEventFilter(&recorder);
    store.paints = &recorder;
    QCoreApplication::processEvents();
    QCOMPARE(store.asked, 0);
    app.show();
    QTRY_COMPARE(store.asked, 1);
    QVERIFY(store.paintsWhenAsked > 0);
    QTRY_VERIFY(pinScreenOf(app));
    QCOMPARE(store.asked, 1);
}

void StartupTest::checkReadsThePreferencesOfItsEnd()
{
    // The preferences store the check started with may be gone by the time the key store
    // answers (a test environment ended meanwhile): the check reads the store of its end.
    TestEnv env;
    env.writePreferencesFile(R"({"userId":7,"token":1})");
    QVERIFY(env.prefs());
    SlowStore slow;
    slow.delayMs = 1;
    platform::ServiceRegistry registry;
    registry.add(&slow);
    platform::setServices(&registry);

    QCoro::Task<AuthResult> check = AuthService::isUserLoggedIn();
    QCOMPARE(slow.asked, 1);
    env.writePreferencesFile(R"({"userId":9,"token":1})"); // the store is opened anew
    const AuthResult result = testing::await(std::move(check));
    QVERIFY(result.loggedIn);
    QCOMPARE(result.userId, std::optional<qint64>(9));
}

void StartupTest::splashAnimatesAndRestoresTheSystemUi()
{
    TestEnv env;
    Splashscreen::loginDelayMs = 2000; // longer than the 1.6 s animation
    {
        Navigator nav(nullptr);
        QPointer<Splashscreen> splash = new Splashscreen(QStringLiteral("21"), QStringLiteral("  Firm X "));
        nav.push(splash);
        static_cast<QWidget &>(nav).show();
        QCOMPARE(system_ui::mode(), system_ui::Mode::Immersive);
        QVERIFY(splash->logoLoaded());
        QCOMPARE(splash->userId(), std::optional<QString>(QStringLiteral("21")));
        QCOMPARE(splash->lawFirm(), QStringLiteral("Firm X"));
        QCOMPARE(splash->scale(), 0.7);
        QCOMPARE(splash->slide(), 30.0);
        QTRY_VERIFY(splash && qAbs(splash->scale() - 1.0) < 1e-9);
        QCOMPARE(splash->fade(), 1.0);
        QCOMPARE(splash->slide(), 0.0);
        // The login page receives the splash's values.
        QTRY_VERIFY(qobject_cast<MyLoginPage99 *>(nav.top()));
        auto *login = qobject_cast<MyLoginPage99 *>(nav.top());
        QCOMPARE(login->userId(), std::optional<QString>(QStringLiteral("21")));
        QCOMPARE(login->lawFirmValue(), QStringLiteral("Firm X"));
        QTRY_COMPARE(system_ui::mode(), system_ui::Mode::Normal);
    }
}

void StartupTest::splashRepaintsOnlyWhatMoves()
{
    // At the window's size the start screen repaints, frame after frame, the column while it
    // moves in, then only the moving bar; the rest of the page stays as it was painted.
    TestEnv env;
    Splashscreen::loginDelayMs = 60000;
    Navigator nav(nullptr);
    QPointer<Splashscreen> splash = new Splashscreen;
    nav.push(splash);
    nav.resize(1280, 720);
    PaintRecorder recorder;
    splash->installEventFilter(&recorder);
    static_cast<QWidget &>(nav).show();
    QVERIFY(QTest::qWaitForWindowExposed(&nav));
    QTRY_VERIFY(recorder.rects.size() > 3);
    const QRect page = splash->rect();
    QCOMPARE(page.size(), QSize(1280, 720));
    for (qsizetype i = 1; i < recorder.rects.size(); ++i) {
        QVERIFY2(page.contains(recorder.rects[i]), "a repaint stays on the page");
        QVERIFY2(recorder.rects[i].width() < page.width() * 3 / 5 && recorder.rects[i].height() < page.height() * 2 / 3,
                 "the moving column repaints, not the whole page");
    }
    QTRY_VERIFY(qAbs(splash->scale() - 1.0) < 1e-9);
    const qsizetype settled = recorder.rects.size();
    QTRY_VERIFY(recorder.rects.size() > settled + 3);
    for (qsizetype i = settled + 1; i < recorder.rects.size(); ++i) {
        const QRect bar = recorder.rects[i];
        QVERIFY2(bar.width() <= 96 && bar.height() <= 12, "once the column stands, only the bar repaints");
        QVERIFY(bar.intersects(QRect(page.center().x() - 43, 0, 86, page.height())));
    }
}

void StartupTest::entryProbesPreferences()
{
    TestEnv env;
    env.writePreferencesFile(R"({"userId":"8","token":"oops"})");
    platform::ServiceRegistry registry;
    registry.add(&env.secureStore());
    const char *args[] = {"--flag", "\xc3\xa9t\xc3\xa9"};
    std::unique_ptr<QWidget> root(kestova_app_start(2, args, &registry));
    QVERIFY(root);
    QCOMPARE(app_main::arguments(), QStringList({QStringLiteral("--flag"), QString::fromUtf8("été")}));
    QVERIFY(env.log.contains(QStringLiteral("APP STARTING")));
    QVERIFY(env.log.contains(QStringLiteral("USER ID: 8")));
    // A marker of the wrong kind is only a start-up error in the log.
    QVERIFY(env.log.join(QLatin1Char('\n')).contains(QStringLiteral("SHARED PREFERENCES STARTUP ERROR: ")));
    QCOMPARE(root->windowTitle(), QStringLiteral("quillmark"));
}

void StartupTest::entryRefusesAnotherAbiVersion()
{
    TestEnv env;
    platform::ServiceRegistry registry;
    registry.abiVersion = platform::kAbiVersion + 1;
    QVERIFY(!kestova_app_start(0, nullptr, &registry));
    QVERIFY(!kestova_app_start(0, nullptr, nullptr));
}

void StartupTest::sheetIsAppliedOnceTheStartScreenShows()
{
    // The style sheet is read and applied after the start screen's first frame, which it does
    // not change (startScreenLooksTheSameWithoutTheSheet); every later page has it.
    TestEnv env;
    qApp->setStyleSheet(QString());
    platform::ServiceRegistry registry;
    registry.add(&env.secureStore());
    std::unique_ptr<QWidget> root(kestova_app_start(0, nullptr, &registry));
    QVERIFY(root);
    QVERIFY(qApp->styleSheet().isEmpty());
    root->resize(1280, 720);
    root->show();
    QTRY_COMPARE(qApp->styleSheet(), ui::applicationStyleSheet());
}

void StartupTest::startScreenLooksTheSameWithoutTheSheet()
{
    // The start screen with its animations held at their ends, drawn without and with the
    // application's sheet: a rule of the sheet that reached it would show as a jump on screen.
    TestEnv env;
    const auto drawn = [](bool withSheet) {
        qApp->setStyleSheet(withSheet ? ui::applicationStyleSheet() : QString());
        Navigator nav(nullptr);
        auto *splash = new Splashscreen(QStringLiteral("21"), QStringLiteral("Firm X"));
        nav.push(splash);
        nav.resize(1280, 720);
        static_cast<QWidget &>(nav).show();
        if (!QTest::qWaitForWindowExposed(&nav))
            return QImage();
        for (QVariantAnimation *animation : splash->findChildren<QVariantAnimation *>()) {
            animation->pause();
            animation->setCurrentTime(animation->duration());
        }
        return nav.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage without = drawn(false);
    const QImage with = drawn(true);
    QVERIFY(!without.isNull());
    QCOMPARE(without.size(), with.size());
    QVERIFY(without == with);
}

QTEST_MAIN(StartupTest)
#include "tst_startup.moc"

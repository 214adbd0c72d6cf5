#include "await.h"
#include "test_env.h"

#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/util/failures.h"

#include <QFile>
#include <QTest>

using testing::await;

class UserSessionTest : public QObject {
    Q_OBJECT
private slots:
    void parseUserId_data();
    void parseUserId();
    void readUserIdOrder();
    void rememberAndFirmName();
    void firstLawFirm();
    void requireUserId();
    void preferencesFileHandling_data();
    void preferencesFileHandling();
    void preferencesKeepKindsAndWriteAtomically();
};

void UserSessionTest::parseUserId_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<qint64>("expected"); // 0 = none
    QTest::newRow("integer") << QByteArray("42") << qint64(42);
    QTest::newRow("text with blanks") << QByteArray(R"(" 42 ")") << qint64(42);
    QTest::newRow("text zero") << QByteArray(R"("0")") << qint64(0);
    QTest::newRow("negative") << QByteArray("-3") << qint64(0);
    QTest::newRow("text abc") << QByteArray(R"("abc")") << qint64(0);
    QTest::newRow("null") << QByteArray("null") << qint64(0);
    QTest::newRow("real 5.0") << QByteArray("5.0") << qint64(0);
    QTest::newRow("bool") << QByteArray("true") << qint64(0);
    QTest::newRow("object") << QByteArray(R"({"id":5})") << qint64(0);
    QTest::newRow("huge") << QByteArray(R"("99999999999999999999999")") << qint64(0);
}

void UserSessionTest::parseUserId()
{
    QFETCH(QByteArray, value);
    QFETCH(qint64, expected);
    const auto id = UserSession::parseUserId(*json::parse(value));
    QCOMPARE(id.value_or(0), expected);
}

void UserSessionTest::readUserIdOrder()
{
    TestEnv env;
    Preferences *store = env.prefs();
    QVERIFY(store);
    QVERIFY(!UserSession::readUserId(store));
    UserSession::rememberApiUser(30);
    QCOMPARE(UserSession::readUserId(store), std::optional<qint64>(30));
    QCOMPARE(UserSession::readUserId(store, "15"), std::optional<qint64>(15));
    store->setString("user_id", "3");
    store->setString("userId", "abc");
    QCOMPARE(UserSession::readUserId(store, "15"), std::optional<qint64>(3));
    store->setInt("userId", 0);
    QCOMPARE(UserSession::readUserId(store), std::optional<qint64>(3));
    store->setString("userId", " 9 ");
    QCOMPARE(UserSession::readUserId(store), std::optional<qint64>(9));
    QCOMPARE(UserSession::readUserId(nullptr, 4), std::optional<qint64>(4));
}

void UserSessionTest::rememberAndFirmName()
{
    TestEnv env;
    UserSession::rememberApiUser(7, QString("Firm A"));
    UserSession::rememberApiUser(7, QString("  "));
    QCOMPARE(UserSession::rememberedFirmName(), QString("Firm A"));
    QCOMPARE(UserSession::firmName(QString("Firm B"), "Tag", "7"), QString("Firm A"));
    QCOMPARE(UserSession::firmName(QString("Firm B"), "Tag", nullptr), QString("Firm A"));
    QCOMPARE(UserSession::firmName(QString("Firm B"), "Tag", "8"), QString("Firm B"));
    UserSession::rememberApiUser("abc", QString());
    QCOMPARE(UserSession::rememberedUserId(), std::optional<qint64>(7));
    UserSession::rememberApiUser("8");
    QCOMPARE(UserSession::rememberedFirmName(), QString()); // the user changed
    QCOMPARE(UserSession::rememberedUserId(), std::optional<qint64>(8));
    UserSession::clear();
    QCOMPARE(UserSession::firmName(QString("  Firm B  "), "Tag", "7"), QString("Firm B"));
    QCOMPARE(UserSession::firmName(std::nullopt, "Tag", "7"), QString());
    QVERIFY(!UserSession::rememberedUserId());
}

void UserSessionTest::firstLawFirm()
{
    QCOMPARE(UserSession::firstLawFirm({std::nullopt, QString("  "), QString(" Firm C ")}), QString("Firm C"));
    QCOMPARE(UserSession::firstLawFirm({}), QString());
}

void UserSessionTest::requireUserId()
{
    TestEnv env;
    try {
        await(UserSession::requireUserId("x"));
        QFAIL("expected a failure");
    } catch (const failures::StateError &e) {
        QCOMPARE(e.message(), QString("User ID not available. Please log in again."));
        QCOMPARE(e.displayText(), QString("Bad state: User ID not available. Please log in again."));
    }
    QCOMPARE(await(UserSession::requireUserId("12")), qint64(12));
}

void UserSessionTest::preferencesFileHandling_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("opens");
    QTest::newRow("object") << QByteArray(R"({"userId":7})") << true;
    QTest::newRow("empty object") << QByteArray("{}") << true;
    QTest::newRow("not json") << QByteArray("userId=7") << false;
    QTest::newRow("truncated") << QByteArray(R"({"userId":7)") << false;
    QTest::newRow("array") << QByteArray("[1]") << false;
    QTest::newRow("empty file") << QByteArray("") << false;
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe", 3) << false;
}

void UserSessionTest::preferencesFileHandling()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, opens);
    TestEnv env;
    env.writePreferencesFile(content);
    QCOMPARE(UserSession::preferences() != nullptr, opens);
    // Without a store the user id still comes from the fallbacks; nothing crashes.
    QCOMPARE(UserSession::readUserId(UserSession::preferences(), 5).value_or(0), opens && content.contains("7") ? 7 : 5);
}

void UserSessionTest::preferencesKeepKindsAndWriteAtomically()
{
    TestEnv env;
    Preferences *p = env.prefs();
    QVERIFY(p->setInt("userId", 7));
    QVERIFY(p->setString("username", "7"));
    QCOMPARE(p->getInt("userId"), std::optional<qint64>(7));
    QVERIFY_THROWS_EXCEPTION(failures::TypeError, p->getInt("username"));
    QVERIFY_THROWS_EXCEPTION(failures::TypeError, p->getString("userId"));
    QVERIFY(!p->getInt("missing"));
    // A fresh read of the file gives the same kinds.
    Preferences::reset();
    Preferences *again = Preferences::open();
    QVERIFY(again->value("userId") == ordered_json(7));
    QVERIFY(again->value("username") == ordered_json("7"));
    QFile f(env.preferencesPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(json::parse(f.readAll())->is_object());
    QVERIFY(again->clear());
    Preferences::reset();
    QVERIFY(Preferences::open()->keys().isEmpty());
}

QTEST_GUILESS_MAIN(UserSessionTest)
#include "tst_user_session.moc"

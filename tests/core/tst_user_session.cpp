/*
 * Tests the user session helpers and the JSON preferences store behind them. It checks how a user
 * id is parsed from JSON values, the order in which readUserId consults stored keys and its
 * fallbacks, and how a firm name is remembered and chosen. It also checks the failure raised when
 * no id is available. The Preferences cases cover malformed files, two instances sharing one file,
 * a lock held by another copy, and value kinds kept across a fresh read. Each case builds a
 * TestEnv for its store, file path and captured log. Preferences::reset() is called between steps
 * so the next open reads the file again.
 */
#include "await.h"
#include "test_env.h"

#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/util/failures.h"

#include <QFile>
#include <QLockFile>
#include <QScopeGuard>
#include <QTest>

using testing::await;

// Each private slot is one test case; a slot ending in _data supplies the rows for the slot of the
// same name without the suffix.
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
    void twoRunningCopiesKeepEachOthersChanges();
    void writesWaitForTheLockOfAnotherCopy();
};

void UserSessionTest::parseUserId_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<qint64>("expected"); // 0 = none
    QTest::newRow("integer") << QByteArray("42") << qint64(42);
    // A quoted number is accepted after its blanks are trimmed.
    QTest::newRow("text with blanks") << QByteArray(R"(" 42 ")") << qint64(42);
    // Zero is rejected, which is why 0 can mean none in this table.
    QTest::newRow("text zero") << QByteArray(R"("0")") << qint64(0);
    QTest::newRow("negative") << QByteArray("-3") << qint64(0);
    QTest::newRow("text abc") << QByteArray(R"("abc")") << qint64(0);
    QTest::newRow("null") << QByteArray("null") << qint64(0);
    // A real is rejected even when its value is whole.
    QTest::newRow("real 5.0") << QByteArray("5.0") << qint64(0);
    QTest::newRow("bool") << QByteArray("true") << qint64(0);
    QTest::newRow("object") << QByteArray(R"({"id":5})") << qint64(0);
    // A number too large for qint64 is rejected rather than wrapped.
    QTest::newRow("huge") << QByteArray(R"("99999999999999999999999")") << qint64(0);
}

void UserSessionTest::parseUserId()
{
    QFETCH(QByteArray, value);
    QFETCH(qint64, expected);
    // Every row is valid JSON, so the parse result is dereferenced without a check.
    const auto id = UserSession::parseUserId(*json::parse(value));
    QCOMPARE(id.value_or(0), expected);
}

void UserSessionTest::readUserIdOrder()
{
    TestEnv env;
    Preferences *store = env.prefs();
    QVERIFY(store);
    // A store with nothing in it gives no id.
    QVERIFY(!UserSession::readUserId(store));
    UserSession::rememberApiUser(30);
    QCOMPARE(UserSession::readUserId(store), std::optional<qint64>(30));
    // The explicit argument takes precedence over the id remembered by rememberApiUser.
    QCOMPARE(UserSession::readUserId(store, "15"), std::optional<qint64>(15));
    store->setString(QStringLiteral("user_id"), QStringLiteral("3"));
    store->setString(QStringLiteral("userId"), QStringLiteral("abc"));
    // A valid user_id key beats the argument, and the unparsable userId is skipped.
    QCOMPARE(UserSession::readUserId(store, "15"), std::optional<qint64>(3));
    store->setInt(QStringLiteral("userId"), 0);
    // A stored integer 0 under userId is rejected as well, so user_id still decides.
    QCOMPARE(UserSession::readUserId(store), std::optional<qint64>(3));
    store->setString(QStringLiteral("userId"), QStringLiteral(" 9 "));
    // A valid userId wins over user_id; trimmed, " 9 " gives 9. The traced order is userId,
    // user_id, the argument, then the remembered id.
    QCOMPARE(UserSession::readUserId(store), std::optional<qint64>(9));
    // With no store, only the argument is used.
    QCOMPARE(UserSession::readUserId(nullptr, 4), std::optional<qint64>(4));
}

void UserSessionTest::rememberAndFirmName()
{
    TestEnv env;
    UserSession::rememberApiUser(7, QStringLiteral("Firm A"));
    // A blank firm name does not replace the one already remembered for the same user.
    UserSession::rememberApiUser(7, QStringLiteral("  "));
    QCOMPARE(UserSession::rememberedFirmName(), QStringLiteral("Firm A"));
    // firmName returns the remembered name when the given id matches the remembered user or is
    // null; for another user it returns the first argument.
    QCOMPARE(UserSession::firmName(QStringLiteral("Firm B"), QStringLiteral("Tag"), "7"), QStringLiteral("Firm A"));
    QCOMPARE(UserSession::firmName(QStringLiteral("Firm B"), QStringLiteral("Tag"), nullptr), QStringLiteral("Firm A"));
    QCOMPARE(UserSession::firmName(QStringLiteral("Firm B"), QStringLiteral("Tag"), "8"), QStringLiteral("Firm B"));
    // An unparsable id is ignored and leaves the remembered user unchanged.
    UserSession::rememberApiUser("abc", QString());
    QCOMPARE(UserSession::rememberedUserId(), std::optional<qint64>(7));
    UserSession::rememberApiUser("8");
    QCOMPARE(UserSession::rememberedFirmName(), QString()); // the user changed
    QCOMPARE(UserSession::rememberedUserId(), std::optional<qint64>(8));
    UserSession::clear();
    QCOMPARE(UserSession::firmName(QStringLiteral("  Firm B  "), QStringLiteral("Tag"), "7"), QStringLiteral("Firm B"));
    QCOMPARE(UserSession::firmName(std::nullopt, QStringLiteral("Tag"), "7"), QString());
    QVERIFY(!UserSession::rememberedUserId());
}

void UserSessionTest::firstLawFirm()
{
    // Missing and blank entries are skipped and the first real name is trimmed; an empty list
    // gives an empty string.
    QCOMPARE(UserSession::firstLawFirm({std::nullopt, QStringLiteral("  "), QStringLiteral(" Firm C ")}),
             QStringLiteral("Firm C"));
    QCOMPARE(UserSession::firstLawFirm({}), QString());
}

void UserSessionTest::requireUserId()
{
    TestEnv env;
    try {
        // "x" is not an id and the fresh store has none, so the awaited call throws StateError,
        // whose display text adds the "Bad state: " prefix.
        await(UserSession::requireUserId("x"));
        QFAIL("expected a failure");
    } catch (const failures::StateError &e) {
        QCOMPARE(e.message(), QStringLiteral("User ID not available. Please log in again."));
        QCOMPARE(e.displayText(), QStringLiteral("Bad state: User ID not available. Please log in again."));
    }
    // A numeric argument resolves directly to the id.
    QCOMPARE(await(UserSession::requireUserId("12")), qint64(12));
}

void UserSessionTest::preferencesFileHandling_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("good"); // a JSON object
    QTest::newRow("object") << QByteArray(R"({"userId":7})") << true;
    QTest::newRow("empty object") << QByteArray("{}") << true;
    QTest::newRow("not json") << QByteArray("userId=7") << false;
    QTest::newRow("truncated") << QByteArray(R"({"userId":7)") << false;
    QTest::newRow("array") << QByteArray("[1]") << false;
    QTest::newRow("number") << QByteArray("7") << false;
    QTest::newRow("empty file") << QByteArray("") << false;
    // The explicit length keeps the leading NUL byte in the content.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe", 3) << false;
}

void UserSessionTest::preferencesFileHandling()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, good);
    TestEnv env;
    env.writePreferencesFile(content);
    const QString badCopy = env.preferencesPath() + QStringLiteral(".bad-20260302100000"); // the test clock
    Preferences *store = UserSession::preferences();
    QVERIFY(store);
    // Only the good object row holds userId 7; every other row must fall back to the argument 5.
    QCOMPARE(UserSession::readUserId(store, 5).value_or(0), good && content.contains("7") ? 7 : 5);
    if (good) {
        QVERIFY(!QFile::exists(badCopy));
        return;
    }
    // A bad file is kept aside, once, with one debug line; the store starts empty.
    QVERIFY(store->keys().isEmpty());
    QFile aside(badCopy);
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), content);
    // Exactly one log line is written, and it names the copy's path.
    QCOMPARE(env.log.filter(QStringLiteral("not a JSON object")).size(), 1);
    QVERIFY(env.log.filter(QStringLiteral("not a JSON object")).first().contains(badCopy));
    // Saving works again, and so does the sign-out's clear.
    QVERIFY(store->setInt(QStringLiteral("userId"), 9));
    QFile f(env.preferencesPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(*json::parse(f.readAll()) == ordered_json({{"userId", 9}}));
    f.close();
    QVERIFY(store->clear());
    Preferences::reset();
    QVERIFY(UserSession::preferences()->keys().isEmpty());
    // Reopening after clear() adds no log line, so the cleared file is read as a good object.
    QCOMPARE(env.log.filter(QStringLiteral("not a JSON object")).size(), 1);
    // A second bad file in the same second is kept beside the first.
    env.writePreferencesFile(content);
    QVERIFY(UserSession::preferences()->keys().isEmpty());
    QVERIFY(QFile::exists(badCopy + QStringLiteral("-2")));
}

void UserSessionTest::twoRunningCopiesKeepEachOthersChanges()
{
    TestEnv env;
    Preferences first(env.preferencesPath());
    Preferences second(env.preferencesPath());
    // Two instances on the same path stand for two running copies of the program.
    QVERIFY(first.keys().isEmpty() && second.keys().isEmpty()); // both have read the (missing) file
    const ordered_json accounts = ordered_json::array({{{"bankCode", "FNB"}, {"accountNumber", "62000000001"}}});
    QVERIFY(first.setValue(QStringLiteral("trust_accounts"), accounts));
    QVERIFY(second.setString(QStringLiteral("last_client_account_7"), QStringLiteral("1001")));
    QVERIFY(first.setString(QStringLiteral("fee_description_custom"), QStringLiteral("Drafting")));
    // Each read sees what the other copy wrote.
    QCOMPARE(first.getString(QStringLiteral("last_client_account_7")), std::optional<QString>(QStringLiteral("1001")));
    QVERIFY(second.value(QStringLiteral("trust_accounts")) == accounts);
    QCOMPARE(second.getString(QStringLiteral("fee_description_custom")),
             std::optional<QString>(QStringLiteral("Drafting")));
    QFile f(env.preferencesPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file holds all three keys, so each write merged with what the other instance had written
    // instead of replacing it.
    QCOMPARE(json::parse(f.readAll())->size(), size_t(3));
    f.close();
    // A removal takes only its own key.
    QVERIFY(second.remove(QStringLiteral("trust_accounts")));
    // The remaining keys keep their order; only the removed key is gone.
    QCOMPARE(first.keys(),
             QStringList({QStringLiteral("last_client_account_7"), QStringLiteral("fee_description_custom")}));
    QVERIFY(first.setString(QStringLiteral("last_client_account_7"), QStringLiteral("1002")));
    QCOMPARE(second.getString(QStringLiteral("last_client_account_7")), std::optional<QString>(QStringLiteral("1002")));
    // The sign-out of one copy clears the file for both.
    QVERIFY(second.clear());
    QVERIFY(first.keys().isEmpty());
}

void UserSessionTest::writesWaitForTheLockOfAnotherCopy()
{
    TestEnv env;
    // The guard restores the shared wait time at scope exit, even when a failing check leaves the
    // test early.
    const auto restore = qScopeGuard([wait = Preferences::lockWaitMs] { Preferences::lockWaitMs = wait; });
    // A short wait keeps the write that fails on the held lock quick.
    Preferences::lockWaitMs = 50;
    Preferences *store = env.prefs();
    QVERIFY(store->setInt(QStringLiteral("userId"), 7));
    {
        QLockFile other(env.preferencesPath() + QStringLiteral(".lock"));
        // tryLock(0) takes the lock with no wait, standing in for another copy in the middle of a
        // write.
        QVERIFY(other.tryLock(0));
        // While another copy writes, nothing is written over it; the change stays in memory.
        QVERIFY(!store->setString(QStringLiteral("username"), QStringLiteral("jdoe")));
        QCOMPARE(store->getString(QStringLiteral("username")), std::optional<QString>(QStringLiteral("jdoe")));
        Preferences::reset();
        // After a reset the value is gone, showing the failed write never reached the file.
        QVERIFY(!env.prefs()->contains(QStringLiteral("username")));
    }
    QVERIFY(env.prefs()->setString(QStringLiteral("username"), QStringLiteral("jdoe")));
    Preferences::reset();
    QCOMPARE(env.prefs()->getString(QStringLiteral("username")), std::optional<QString>(QStringLiteral("jdoe")));
    QCOMPARE(env.prefs()->getInt(QStringLiteral("userId")), std::optional<qint64>(7));
}

void UserSessionTest::preferencesKeepKindsAndWriteAtomically()
{
    TestEnv env;
    Preferences *p = env.prefs();
    QVERIFY(p->setInt(QStringLiteral("userId"), 7));
    QVERIFY(p->setString(QStringLiteral("username"), QStringLiteral("7")));
    QCOMPARE(p->getInt(QStringLiteral("userId")), std::optional<qint64>(7));
    // Typed getters throw TypeError on a kind mismatch; the string "7" is not converted to a
    // number.
    QVERIFY_THROWS_EXCEPTION(failures::TypeError, p->getInt(QStringLiteral("username")));
    QVERIFY_THROWS_EXCEPTION(failures::TypeError, p->getString(QStringLiteral("userId")));
    // A missing key gives an empty result instead of throwing.
    QVERIFY(!p->getInt(QStringLiteral("missing")));
    // A fresh read of the file gives the same kinds.
    Preferences::reset();
    Preferences *again = Preferences::open();
    QVERIFY(again->value(QStringLiteral("userId")) == ordered_json(7));
    QVERIFY(again->value(QStringLiteral("username")) == ordered_json("7"));
    QFile f(env.preferencesPath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file on disk is a JSON object.
    QVERIFY(json::parse(f.readAll())->is_object());
    QVERIFY(again->clear());
    Preferences::reset();
    QVERIFY(Preferences::open()->keys().isEmpty());
}

QTEST_GUILESS_MAIN(UserSessionTest)
#include "tst_user_session.moc"

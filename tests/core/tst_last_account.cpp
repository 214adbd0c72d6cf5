/*
 * Tests the per-user memory of the last client account. remember trims both ids, keeps the value
 * in memory and writes it to preferences under "last_client_account_" plus the user id. The change
 * counter and its changed signal move only when the value actually differs. read loads from the
 * preferences file once, then answers from memory; current looks only at memory. Blank user ids
 * have no key at all, and an unreadable preferences file is passed over while memory still serves.
 * Each TestEnv starts with empty preferences, and the counts checked below start from zero.
 */
#include "await.h"
#include "test_env.h"

#include "core/prefs/last_account.h"
#include "core/prefs/preferences.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

using testing::await;

class LastAccountTest : public QObject {
    Q_OBJECT
private slots:
    void rememberTrimsCachesAndStores();
    void writesReachTheStoreInOrder();
    void aRememberThatChangesNothingWritesNothing();
    void clearRemovesTheEntry();
    void blankUserIdsHaveNoKey();
    void readCachesTheStoredValue();
    void storeThatCannotOpenIsIgnored();
};

void LastAccountTest::rememberTrimsCachesAndStores()
{
    TestEnv env;
    // Counts changed emissions so the second remember can be shown to emit nothing.
    QSignalSpy spy(&LastAccount::changes(), &LastAccount::changed);
    // " 1001 " is stored and cached as "1001".
    await(LastAccount::remember(QStringLiteral("7"), QStringLiteral(" 1001 ")));
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("1001"));
    QCOMPARE(LastAccount::changes().value(), qint64(1));
    // The key is the fixed prefix followed by the trimmed user id, here "7".
    QVERIFY(env.prefs()->value(QStringLiteral("last_client_account_7")) == ordered_json("1001"));
    // The same account again: no change counted, but still written.
    env.prefs()->remove(QStringLiteral("last_client_account_7"));
    // " 7 " trims to "7" and the account is unchanged: the counter stays at 1 and no signal fires,
    // yet the removed entry is written back.
    await(LastAccount::remember(QStringLiteral(" 7 "), QStringLiteral("1001")));
    QCOMPARE(LastAccount::changes().value(), qint64(1));
    QCOMPARE(spy.count(), 1);
    QVERIFY(env.prefs()->value(QStringLiteral("last_client_account_7")) == ordered_json("1001"));
}

void LastAccountTest::writesReachTheStoreInOrder()
{
    TestEnv env;
    // Both writes are started before either is awaited; the store must still end up with the later
    // value.
    auto first = LastAccount::remember(QStringLiteral("7"), QStringLiteral("1001"));
    auto second = LastAccount::remember(QStringLiteral("7"), QStringLiteral("1002"));
    await(std::move(first));
    await(std::move(second));
    // Reopening the preferences reads them back from the file, so the check is on what reached
    // disk rather than on memory.
    Preferences::reset();
    QVERIFY(Preferences::open()->value(QStringLiteral("last_client_account_7")) == ordered_json("1002"));
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("1002"));
}

void LastAccountTest::aRememberThatChangesNothingWritesNothing()
{
    TestEnv env;
    await(LastAccount::remember(QStringLiteral("7"), QStringLiteral("1001")));
    // The file as another copy of the program might have written it: the same entries, laid out
    // otherwise. A remember of what it holds leaves it as it is; another account rewrites it.
    const QByteArray compact = R"({"last_client_account_7":"1001"})";
    // Same entry in a compact layout; rewriting it would change the bytes even though the value is
    // the same.
    env.writePreferencesFile(compact);
    QFile file(env.preferencesPath());
    // " 1001" trims to the value the file already holds, so its bytes must stay exactly as
    // written.
    await(LastAccount::remember(QStringLiteral("7"), QStringLiteral(" 1001")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), compact);
    file.close();
    await(LastAccount::remember(QStringLiteral("7"), QStringLiteral("1002")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() != compact);
    file.close();
    QVERIFY(env.prefs()->value(QStringLiteral("last_client_account_7")) == ordered_json("1002"));

    // Clearing what the file does not hold leaves it as it is too.
    await(LastAccount::clear(QStringLiteral("7")));
    // The entry was cleared above; the file now holds no entry, so the second clear must not
    // rewrite it.
    env.writePreferencesFile("{}");
    await(LastAccount::clear(QStringLiteral("7")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("{}"));
}

void LastAccountTest::clearRemovesTheEntry()
{
    TestEnv env;
    await(LastAccount::remember(QStringLiteral("7"), QStringLiteral("1001")));
    await(LastAccount::clear(QStringLiteral("7")));
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QString());
    // One change for the remember and one for the clear.
    QCOMPARE(LastAccount::changes().value(), qint64(2));
    QVERIFY(!env.prefs()->contains(QStringLiteral("last_client_account_7")));
    await(LastAccount::clear(QStringLiteral("7"))); // already empty: no change counted
    QCOMPARE(LastAccount::changes().value(), qint64(2));
}

void LastAccountTest::blankUserIdsHaveNoKey()
{
    TestEnv env;
    // "   " trims to empty: nothing cached, nothing counted, no key written.
    await(LastAccount::remember(QStringLiteral("   "), QStringLiteral("1001")));
    QCOMPARE(LastAccount::current(QStringLiteral("   ")), QString());
    QCOMPARE(await(LastAccount::read(QStringLiteral("  "))), QString());
    QCOMPARE(LastAccount::changes().value(), qint64(0));
    QVERIFY(env.prefs()->keys().isEmpty());
}

void LastAccountTest::readCachesTheStoredValue()
{
    TestEnv env;
    env.writePreferencesFile(R"({"last_client_account_7":"1003"})");
    // current answers from memory only; the file's value is unseen until a read.
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QString());
    QCOMPARE(await(LastAccount::read(QStringLiteral("7"))), QStringLiteral("1003"));
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("1003"));
    // A second read answers from memory, not from the file.
    env.writePreferencesFile(R"({"last_client_account_7":"9999"})");
    QCOMPARE(await(LastAccount::read(QStringLiteral("7"))), QStringLiteral("1003"));
    // Another user's key is separate.
    QCOMPARE(await(LastAccount::read(QStringLiteral("8"))), QString());
}

void LastAccountTest::storeThatCannotOpenIsIgnored()
{
    TestEnv env;
    // An unparseable file: remember still caches the value, and reads answer from memory.
    env.writePreferencesFile("not json");
    await(LastAccount::remember(QStringLiteral("7"), QStringLiteral("1001")));
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("1001"));
    QCOMPARE(await(LastAccount::read(QStringLiteral("7"))), QStringLiteral("1001"));
    // Nothing cached and nothing readable for user "9": empty.
    QCOMPARE(await(LastAccount::read(QStringLiteral("9"))), QString());
}

QTEST_GUILESS_MAIN(LastAccountTest)
#include "tst_last_account.moc"

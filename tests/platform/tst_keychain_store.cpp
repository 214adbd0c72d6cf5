/*
 * Checks a key store against a real secret service: a missing key reads as an empty optional, a
 * written value reads back, a second write replaces it, and removing it works even a second time.
 * The test skips itself unless the environment names the test keyring.
 */
#include "await.h"

#include "services/keychain_store.h"

#include <QTest>
#include <QUuid>

using testing::await;

// The key store on a real Secret Service (scripts/test starts a throw-away gnome-keyring).
class KeychainStoreTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("KESTOVA_TEST_KEYRING"))
            QSKIP("needs the test keyring that scripts/test starts");
    }
    void writeReadRemove();
};

void KeychainStoreTest::writeReadRemove()
{
    // A random collection name per run keeps entries left by other runs from affecting the reads.
    KeychainStore store(QStringLiteral("KestovaTest-") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString key = QStringLiteral("kestova_server_session_v1");
    QCOMPARE(await(store.read(key)), std::optional<QString>());
    const QString value = QStringLiteral(R"({"auth_token":"ks1abc","user_id":12})");
    await(store.write(key, value));
    QCOMPARE(await(store.read(key)), std::optional<QString>(value));
    await(store.write(key, value + QStringLiteral("x"))); // replaces
    QCOMPARE(await(store.read(key)), std::optional<QString>(value + QStringLiteral("x")));
    await(store.remove(key));
    QCOMPARE(await(store.read(key)), std::optional<QString>());
    await(store.remove(key)); // removing a missing entry is no failure
}

QTEST_GUILESS_MAIN(KeychainStoreTest)
#include "tst_keychain_store.moc"

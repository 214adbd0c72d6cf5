/*
 * Tests ServerSession, the process-wide holder of the server token and user id, against the fake
 * secure key store that TestEnv supplies. load() reads the stored JSON once and keeps a session
 * only when both the token and the id pass its checks. accept() takes a server reply, keeps it in
 * memory, writes it to the store and emits changed, and clear() empties both. Some tests swap in
 * SlowStore or HungStore through a service registry, either to overlap two loads or to leave a
 * read unanswered. await drives each coroutine to its end from plain test code.
 */
#include "await.h"
#include "test_env.h"

#include "core/auth/server_session.h"

#include "core/platform/platform.h"
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using testing::await;

namespace {
// The fake store's entries map is keyed by QString, so the store key is converted once here for
// every insert and lookup.
const QString kStoreKey = QString::fromLatin1(ServerSession::kStoreKey);
}

// Qt Test runs each private slot as a case; a slot ending in _data supplies rows that the slot of
// the same name reads with QFETCH, once per row.
class ServerSessionTest : public QObject {
    Q_OBJECT
private slots:
    void load_data();
    void load();
    void loadReadsTheStoreOnce();
    void concurrentLoadWaitsForTheFirst();
    void unansweredKeyStoreCountsAsNoSession();
    void acceptIdOrder_data();
    void acceptIdOrder();
    void acceptPersistsAndTellsListeners();
    void failedWriteKeepsTheSessionInMemory();
    void clearForgetsAndDeletes();
};

void ServerSessionTest::load_data()
{
    // Each row puts raw bytes under the session key, so malformed JSON and wrong types reach the
    // parser just as a damaged store would.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<qint64>("userId"); // 0: the session stays empty
    const QByteArray good = TestEnv::token().toUtf8();
    // The id is accepted both as a JSON number and as numeric text, both giving 12; zero, absence
    // or non-numeric text leave no session even with a good token.
    QTest::newRow("number id") << QByteArray(R"({"auth_token":")" + good + R"(","user_id":12})") << qint64(12);
    QTest::newRow("text id") << QByteArray(R"({"auth_token":")" + good + R"(","user_id":"12"})") << qint64(12);
    QTest::newRow("id zero") << QByteArray(R"({"auth_token":")" + good + R"(","user_id":0})") << qint64(0);
    QTest::newRow("id missing") << QByteArray(R"({"auth_token":")" + good + R"("})") << qint64(0);
    QTest::newRow("id not a number") << QByteArray(R"({"auth_token":")" + good + R"(","user_id":"x"})") << qint64(0);
    // Bodies of 42 and 44 characters after the prefix are both refused; the bad-character and
    // wrong-prefix rows use 43, so they change the character set or the prefix rather than the
    // length again.
    QTest::newRow("token 42 chars") << QByteArray(R"({"auth_token":"ks1)" + QByteArray(42, 'a') + R"(","user_id":12})")
                                    << qint64(0);
    QTest::newRow("token 44 chars") << QByteArray(R"({"auth_token":"ks1)" + QByteArray(44, 'a') + R"(","user_id":12})")
                                    << qint64(0);
    QTest::newRow("token bad char") << QByteArray(R"({"auth_token":"ks1)" + QByteArray(42, 'a') + R"(.","user_id":12})")
                                    << qint64(0);
    QTest::newRow("token wrong prefix") << QByteArray(R"({"auth_token":"xx1)" + QByteArray(43, 'a') +
                                                      R"(","user_id":12})")
                                        << qint64(0);
    // A missing token, unparseable text, a JSON array and an empty value must each end with
    // loaded() true and no session, never with a failure.
    QTest::newRow("token missing") << QByteArray(R"({"user_id":12})") << qint64(0);
    QTest::newRow("not json") << QByteArray("{oops") << qint64(0);
    QTest::newRow("not an object") << QByteArray("[1,2]") << qint64(0);
    QTest::newRow("empty") << QByteArray("") << qint64(0);
}

void ServerSessionTest::load()
{
    QFETCH(QByteArray, stored);
    QFETCH(qint64, userId);
    TestEnv env;
    // Seeding the fake store before the first load makes this value the one that load() reads.
    env.secureStore().entries.insert(kStoreKey, QString::fromUtf8(stored));
    ServerSession &s = ServerSession::instance();
    await(s.load());
    QVERIFY(s.loaded());
    // A kept session must carry the exact token that was stored, not only the id.
    if (userId) {
        QCOMPARE(s.userId(), std::optional<qint64>(userId));
        QCOMPARE(s.token(), std::optional<QString>(TestEnv::token()));
    } else {
        QVERIFY(!s.userId());
        QVERIFY(!s.token());
    }
}

void ServerSessionTest::loadReadsTheStoreOnce()
{
    TestEnv env;
    // The first read fails, which load() treats as no stored session.
    env.secureStore().failReads = true;
    ServerSession &s = ServerSession::instance();
    await(s.load()); // an unreadable store leaves it empty, without a failure
    QVERIFY(s.loaded() && !s.token());
    env.secureStore().failReads = false;
    env.storeSession({{"auth_token", TestEnv::token().toStdString()}, {"user_id", 3}});
    // A session stored after the first load is not seen, because load() does not read again once
    // it has loaded; the reads count of 1 confirms it.
    await(s.load());
    QVERIFY(!s.token());
    QCOMPARE(env.secureStore().reads, 1);

    // clear, then load: still empty.
    await(s.clear());
    // clear() empties the session but leaves it loaded, so this load still skips the store.
    await(s.load());
    QVERIFY(!s.token());
    QCOMPARE(env.secureStore().reads, 1);
}

namespace {
// A store whose read finishes only when told, to overlap two loads.
class SlowStore final : public platform::SecureStore {
public:
    QString value;
    // Each read waits on a 100 ms single-shot timer before returning value, long enough for a
    // second load() to start while the first read is pending.
    QCoro::Task<std::optional<QString>> read(QString) override
    {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(100);
        co_await timer;
        co_return value;
    }
    // Write and remove finish at once and keep nothing; only reads matter for these tests.
    QCoro::Task<void> write(QString, QString) override { co_return; }
    QCoro::Task<void> remove(QString) override { co_return; }
};
} // namespace

void ServerSessionTest::concurrentLoadWaitsForTheFirst()
{
    TestEnv env;
    SlowStore slow;
    slow.value = json::dump({{"auth_token", TestEnv::token().toStdString()}, {"user_id", 5}});
    // A registry holding only the slow store becomes the service set, so ServerSession's read goes
    // to SlowStore.
    platform::ServiceRegistry registry;
    registry.add(&slow);
    platform::setServices(&registry);
    ServerSession &s = ServerSession::instance();
    // The first load is started but not awaited, which leaves it suspended in the timer wait.
    auto first = s.load();
    // A second caller (a request starting while the first read runs) must see the session.
    await(s.load());
    // Had the second load() returned without waiting for the first read, no id would be set yet.
    QCOMPARE(s.userId(), std::optional<qint64>(5));
    // The first task is finished before slow and registry leave scope, so its read does not
    // outlive the store it uses.
    await(std::move(first));
}

namespace {
// A key store whose read answers only when told (an unlock prompt nobody answers).
class HungStore final : public QObject, public platform::SecureStore {
    Q_OBJECT
public:
    QString value;
    bool answered = false;
    // The read suspends until the answer signal is emitted, then records that it ran and returns
    // value; without the signal it never finishes.
    QCoro::Task<std::optional<QString>> read(QString) override
    {
        co_await qCoro(this, &HungStore::answer);
        answered = true;
        co_return value;
    }
    QCoro::Task<void> write(QString, QString) override { co_return; }
    QCoro::Task<void> remove(QString) override { co_return; }
signals:
    void answer();
};
} // namespace

void ServerSessionTest::unansweredKeyStoreCountsAsNoSession()
{
    TestEnv env;
    HungStore hung;
    hung.value = json::dump({{"auth_token", TestEnv::token().toStdString()}, {"user_id", 5}});
    platform::ServiceRegistry registry;
    registry.add(&hung);
    platform::setServices(&registry);
    // loadTimeLimit is static and shared by later tests, so the guard restores the old limit when
    // the function returns, including after a failed check.
    const auto restore = qScopeGuard([limit = ServerSession::loadTimeLimit] { ServerSession::loadTimeLimit = limit; });
    // A 200 ms limit keeps the wait short, and the 5000 ms retry below leaves ample margin.
    ServerSession::loadTimeLimit = std::chrono::milliseconds(200);
    ServerSession &s = ServerSession::instance();
    bool finished = false;
    // The wrapper coroutine owns the load task and sets finished only after that task completes,
    // so the test can poll without blocking.
    auto watch = [](QCoro::Task<void> load, bool *done) -> QCoro::Task<void> {
        co_await std::move(load);
        *done = true;
    }(s.load(), &finished);
    // Start-up and every request wait for this load: it must end.
    QTRY_VERIFY_WITH_TIMEOUT(finished, 5000);
    QVERIFY(s.loaded() && !s.token() && !s.userId());
    // Exactly one log line about the unanswered store is expected from the timed-out read.
    QCOMPARE(env.log.filter(QStringLiteral("did not answer")).size(), 1);
    await(s.load()); // later callers do not wait again
    // The late answer changes nothing.
    emit hung.answer();
    QTRY_VERIFY(hung.answered);
    QVERIFY(!s.token() && !s.userId());
    await(std::move(watch));
}

void ServerSessionTest::acceptIdOrder_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<qint64>("userId");
    const QByteArray t = TestEnv::token().toUtf8();
    // A present userId decides even when it is 0, so the reply is refused; a null userId is
    // skipped and user_id 5 is used instead.
    QTest::newRow("userId 0 decides before user_id 5")
        << QByteArray(R"({"auth_token":")" + t + R"(","userId":0,"user_id":5})") << false << qint64(0);
    QTest::newRow("userId null falls to user_id")
        << QByteArray(R"({"auth_token":")" + t + R"(","userId":null,"user_id":5})") << true << qint64(5);
    // A lone id given as the text "9" is read as 9.
    QTest::newRow("id as text") << QByteArray(R"({"auth_token":")" + t + R"(","id":"9"})") << true << qint64(9);
    QTest::newRow("no token") << QByteArray(R"({"userId":5})") << false << qint64(0);
    // accept() checks the token's form, so a short token is refused although the id is fine.
    QTest::newRow("bad token") << QByteArray(R"({"auth_token":"ks1short","userId":5})") << false << qint64(0);
    QTest::newRow("no id") << QByteArray(R"({"auth_token":")" + t + R"("})") << false << qint64(0);
}

void ServerSessionTest::acceptIdOrder()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, accepted);
    QFETCH(qint64, userId);
    TestEnv env;
    ServerSession &s = ServerSession::instance();
    // A session held before stays when the reply is refused.
    QVERIFY(await(s.accept({{"auth_token", TestEnv::token('b').toStdString()}, {"userId", 77}})));
    QCOMPARE(await(s.accept(*json::parse(reply))), accepted);
    // Accepted rows must replace 77 with the row's id, and refused rows must keep 77.
    QCOMPARE(s.userId(), std::optional<qint64>(accepted ? userId : 77));
}

void ServerSessionTest::acceptPersistsAndTellsListeners()
{
    TestEnv env;
    ServerSession &s = ServerSession::instance();
    QSignalSpy changed(&s, &ServerSession::changed);
    QVERIFY(await(s.accept({{"auth_token", TestEnv::token().toStdString()}, {"user_id", "14"}})));
    // One accept emits changed exactly once.
    QCOMPARE(changed.count(), 1);
    // accept() sets loaded() without any call to load().
    QVERIFY(s.loaded());
    const QString stored = env.secureStore().entries.value(kStoreKey);
    // The text id "14" is stored as the number 14, in compact JSON with auth_token before user_id,
    // so the exact string can be compared.
    QCOMPARE(stored, QStringLiteral(R"({"auth_token":")") + TestEnv::token() + QStringLiteral(R"(","user_id":14})"));
    // The token never reaches the preferences or the log.
    QVERIFY(!env.log.join(QLatin1Char('\n')).contains(TestEnv::token()));
}

void ServerSessionTest::failedWriteKeepsTheSessionInMemory()
{
    TestEnv env;
    env.secureStore().failWrites = true;
    ServerSession &s = ServerSession::instance();
    // accept() still returns true when the store refuses the write.
    QVERIFY(await(s.accept({{"auth_token", TestEnv::token().toStdString()}, {"userId", 4}})));
    QCOMPARE(s.userId(), std::optional<qint64>(4));
    QVERIFY(env.log.contains(QStringLiteral("Server session is available in memory; secure persistence failed.")));
    QVERIFY(env.secureStore().entries.isEmpty());
    // After a restart nothing is found.
    s.resetForTests();
    await(s.load());
    QVERIFY(!s.token());
}

void ServerSessionTest::clearForgetsAndDeletes()
{
    TestEnv env;
    ServerSession &s = ServerSession::instance();
    QVERIFY(await(s.accept({{"auth_token", TestEnv::token().toStdString()}, {"userId", 4}})));
    env.secureStore().failRemoves = true;
    QSignalSpy changed(&s, &ServerSession::changed);
    await(s.clear()); // a failed delete is ignored
    // The session is emptied and listeners are told once, even though the removal failed.
    QCOMPARE(changed.count(), 1);
    QVERIFY(!s.token() && !s.userId());
    env.secureStore().failRemoves = false;
    // With removes working again, a second accept and clear show the key actually deleted from the
    // store.
    QVERIFY(await(s.accept({{"auth_token", TestEnv::token().toStdString()}, {"userId", 4}})));
    await(s.clear());
    QVERIFY(!env.secureStore().entries.contains(kStoreKey));
}

QTEST_GUILESS_MAIN(ServerSessionTest)
#include "tst_server_session.moc"

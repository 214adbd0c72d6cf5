#include "fixture_server.h"
#include "test_env.h"

#include "core/net/api_call.h"
#include "core/util/launch.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QTest>

// The test fixture's own promises, where a broken one would make other tests fail for the
// wrong reason.
class FixtureServerTest : public QObject {
    Q_OBJECT
private slots:
    void certificateOutlivesAnyClock();
    void countsTheRepliesWritten();
};

void FixtureServerTest::certificateOutlivesAnyClock()
{
    const QSslCertificate cert = FixtureServer::certificate();
    QVERIFY(!cert.isNull());
    // A machine whose clock is behind (or far ahead) still trusts it.
    QVERIFY2(cert.effectiveDate() <= QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC),
             qPrintable(cert.effectiveDate().toString(Qt::ISODate)));
    QVERIFY2(cert.expiryDate() >= QDateTime(QDate(2090, 1, 1), QTime(0, 0), Qt::UTC),
             qPrintable(cert.expiryDate().toString(Qt::ISODate)));
    // It covers the hosts the tests talk to.
    const auto names = cert.subjectAlternativeNames();
    for (const char *host :
         {"kestova.test", "*.kestova.test", "www.app.kestova.test", "other.test", "*.other.test", "localhost"})
        QVERIFY2(names.values(QSsl::DnsEntry).contains(QString::fromLatin1(host)), host);
    QVERIFY(names.values(QSsl::IpAddressEntry).contains(QStringLiteral("127.0.0.1")));
}

// Tests wait for this count where they show that a late reply changed nothing.
void FixtureServerTest::countsTheRepliesWritten()
{
    TestEnv env;
    using Reply = FixtureServer::Reply;
    Reply late = Reply::json({{"success", true}});
    late.delayMs = 300;
    Reply held = Reply::json({{"success", true}});
    held.held = true;
    Reply cut = Reply::json({{"success", true}, {"data", std::string(200, 'x')}});
    cut.closeMidReply = true;
    env.server().route(QStringLiteral("/api/late.php"), late);
    env.server().route(QStringLiteral("/api/now.php"), Reply::json({{"success", true}}));
    env.server().route(QStringLiteral("/api/cut.php"), cut);
    env.server().route(QStringLiteral("/api/held.php"), held);
    QSignalSpy written(&env.server(), &FixtureServer::replyWritten);
    int answered = 0;
    for (const char *file : {"late.php", "now.php", "cut.php", "held.php"})
        tasks::launch([](QString f, int *done) -> QCoro::Task<void> {
            try {
                co_await api::send(api::Request::get(f));
            } catch (...) {
            }
            ++*done;
        }(QString::fromLatin1(file), &answered));

    QTRY_COMPARE(env.server().repliesWritten(QStringLiteral("/api/now.php")), 1);
    QCOMPARE(env.server().repliesWritten(QStringLiteral("/api/late.php")), 0); // not before its time
    QTRY_COMPARE(env.server().repliesWritten(), 2);
    QCOMPARE(env.server().repliesWritten(QStringLiteral("/api/late.php")), 1);
    QCOMPARE(written.count(), 2);
    QCOMPARE(written.last().first().toString(), QStringLiteral("/api/late.php"));
    QTRY_COMPARE(answered, 3);
    QCOMPARE(env.server().repliesWritten(QStringLiteral("/api/cut.php")), 0); // cut off: never written whole
    // A held reply waits for the test, however long.
    QCOMPARE(env.server().heldReplies(), 1);
    QCOMPARE(env.server().repliesWritten(QStringLiteral("/api/held.php")), 0);
    QCOMPARE(env.server().releaseHeld(), 1);
    QTRY_COMPARE(answered, 4);
    QCOMPARE(env.server().repliesWritten(QStringLiteral("/api/held.php")), 1);
    env.server().reset();
    QCOMPARE(env.server().repliesWritten(), 0);
}

QTEST_MAIN(FixtureServerTest)
#include "tst_fixture_server.moc"

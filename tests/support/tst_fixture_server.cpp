#include "fixture_server.h"

#include <QDateTime>
#include <QSslCertificate>
#include <QTest>

// The test fixture's own promises, where a broken one would make other tests fail for the
// wrong reason.
class FixtureServerTest : public QObject {
    Q_OBJECT
private slots:
    void certificateOutlivesAnyClock();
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

QTEST_GUILESS_MAIN(FixtureServerTest)
#include "tst_fixture_server.moc"

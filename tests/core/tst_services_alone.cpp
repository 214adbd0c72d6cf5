// The services layer on its own. This program links the services library whole (every object
// in it, also those no screen calls yet) and nothing else of the program: no screen, no Qt
// Widgets. A service that calls into a widget or a screen therefore fails to link here, and the
// test below fails when anything the services load brings Qt Widgets into the process.

#include "core/util/money.h"

#include <QFile>
#include <QGuiApplication>
#include <QTest>

class ServicesAloneTest : public QObject {
    Q_OBJECT
private slots:
    void noWidgetsInTheProcess();
};

void ServicesAloneTest::noWidgetsInTheProcess()
{
    QVERIFY(!qApp->inherits("QApplication"));
    // A service works here as it does in the program.
    QCOMPARE(Money::fromCents(123450).grouped(), QStringLiteral("1,234.50"));

    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        QSKIP("the loaded libraries cannot be listed on this system");
    const QByteArray loaded = maps.readAll();
    QVERIFY(loaded.contains("libQt6Core"));
    QVERIFY2(!loaded.contains("libQt6Widgets"), "Qt Widgets is loaded into a program of the services alone");
}

QTEST_MAIN(ServicesAloneTest)
#include "tst_services_alone.moc"

// The application's side of the native services: what it gets when the host registered one, and
// when it did not.

#include "await.h"

#include "core/platform/platform.h"

#include <QFile>
#include <QTest>

namespace {
class RecordingPrinting final : public platform::Printing {
public:
    QCoro::Task<bool> printPdf(QString path, QString jobName) override
    {
        calls << jobName;
        paths << path;
        QFile file(path);
        contents << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
        co_return answer;
    }
    bool answer = true;
    QStringList calls;
    QStringList paths;
    QList<QByteArray> contents;
};
} // namespace

class PlatformServicesTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { platform::setServices(nullptr); }

    void withoutServicesNothingHappens()
    {
        platform::setServices(nullptr);
        QCOMPARE(
            testing::await(platform::fileSelection().saveLocation(QStringLiteral("Save"), QStringLiteral("a.pdf"), {})),
            QString());
        QCOMPARE(testing::await(platform::fileSelection().openFile(QStringLiteral("Open"), {})), QString());
        QCOMPARE(testing::await(platform::pdfRendering().pageCount(QStringLiteral("a.pdf"))), -1);
        QVERIFY(testing::await(platform::pdfRendering().renderPage(QStringLiteral("a.pdf"), 0, 72)).isNull());
        QVERIFY(!testing::await(platform::printing().printPdf(QStringLiteral("a.pdf"), QStringLiteral("Job"))));
        QVERIFY(!testing::await(platform::sharing().shareFile(QStringLiteral("a.pdf"), {}, {})));
        QVERIFY(!platform::urlLaunching().openUrl(QUrl(QStringLiteral("https://kestova.example"))));
        QVERIFY(!testing::await(platform::printPdfData("%PDF-1.4", QStringLiteral("Job"))));
    }

    void printsPdfBytesThroughATemporaryFile()
    {
        RecordingPrinting printer;
        platform::ServiceRegistry registry;
        registry.add(static_cast<platform::Printing *>(&printer));
        platform::setServices(&registry);
        QCOMPARE(&platform::printing(), &printer);

        const QByteArray pdf("%PDF-1.4\n% a finished document\n");
        QVERIFY(testing::await(platform::printPdfData(pdf, QStringLiteral("Trial Balance"))));
        QCOMPARE(printer.calls, QStringList{QStringLiteral("Trial Balance")});
        QCOMPARE(printer.contents.value(0), pdf);
        QVERIFY(printer.paths.value(0).endsWith(QLatin1String(".pdf")));
        // The temporary file goes once the job has ended.
        QVERIFY(!QFile::exists(printer.paths.value(0)));

        printer.answer = false;
        QVERIFY(!testing::await(platform::printPdfData(pdf, QStringLiteral("Cancelled"))));
        // Nothing to print: the printer is not asked.
        QVERIFY(!testing::await(platform::printPdfData(QByteArray(), QStringLiteral("Empty"))));
        QCOMPARE(printer.calls.size(), 2);
    }
};

QTEST_GUILESS_MAIN(PlatformServicesTest)
#include "tst_platform_services.moc"

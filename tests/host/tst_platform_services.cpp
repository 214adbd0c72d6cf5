// The application's side of the native services: what it gets when the host registered one, and
// when it did not.

#include "await.h"
#include "failure_text.h"
#include "fake_platform_services.h"

#include "core/platform/platform.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A one-page PDF whose page is `width` x `height` points (the reader rebuilds its table of
// objects), optionally turned by `rotate` degrees.
QByteArray onePagePdf(int width, int height, int rotate = 0)
{
    return QStringLiteral("%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                          "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                          "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 %1 %2] /Rotate %3 >> endobj\n"
                          "trailer << /Root 1 0 R >>\n%%EOF\n")
        .arg(width)
        .arg(height)
        .arg(rotate)
        .toLatin1();
}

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
        QCOMPARE(testing::failureOf(platform::printing().printPdf(QStringLiteral("a.pdf"), QStringLiteral("Job"),
                                                                  platform::PageOrientation::any)),
                 QStringLiteral("Exception: Printing is not available."));
        QVERIFY(!testing::await(platform::sharing().shareFile(QStringLiteral("a.pdf"), {}, {})));
        QVERIFY(!platform::urlLaunching().openUrl(QUrl(QStringLiteral("https://kestova.example"))));
        QCOMPARE(testing::failureOf(platform::printPdfData(onePagePdf(595, 842), QStringLiteral("Job"))),
                 QStringLiteral("Exception: Printing is not available."));
        QVERIFY(!platform::reducedMotion());
    }

    void printsPdfBytesThroughATemporaryFile()
    {
        FakePrinting printer;
        platform::ServiceRegistry registry;
        registry.add(static_cast<platform::Printing *>(&printer));
        platform::setServices(&registry);
        QCOMPARE(&platform::printing(), &printer);

        const QByteArray pdf = onePagePdf(595, 842);
        QVERIFY(testing::await(platform::printPdfData(pdf, QStringLiteral("Trial Balance"))));
        QCOMPARE(printer.jobs.size(), 1);
        QCOMPARE(printer.jobs[0].name, QStringLiteral("Trial Balance"));
        QCOMPARE(printer.jobs[0].pdf, pdf);
        QVERIFY(printer.jobs[0].path.endsWith(QLatin1String(".pdf")));
        // The temporary file goes once the job has ended.
        QVERIFY(!QFile::exists(printer.jobs[0].path));

        // A cancel is false and no failure; the service's failure reaches the caller with its
        // reason, so that a screen can tell the two apart.
        printer.refuse = true;
        QCOMPARE(testing::failureText(
                     [&] { QVERIFY(!testing::await(platform::printPdfData(pdf, QStringLiteral("Cancelled")))); }),
                 QString());
        printer.refuse = false;
        printer.failure = QStringLiteral("The printer is out of paper.");
        QCOMPARE(testing::failureOf(platform::printPdfData(pdf, QStringLiteral("Failed"))),
                 QStringLiteral("Exception: The printer is out of paper."));
        // Nothing to print, or bytes that are no PDF, is a failure too, and the printer is not asked.
        QCOMPARE(testing::failureOf(platform::printPdfData(QByteArray(), QStringLiteral("Empty"))),
                 QStringLiteral("Bad state: There is no document to print."));
        QCOMPARE(testing::failureOf(platform::printPdfData("%PDF-1.4\n% not a document\n", QStringLiteral("Bad"))),
                 QStringLiteral("Bad state: The document could not be read for printing."));
        QCOMPARE(printer.jobs.size(), 3);
    }

    void printingStartsOnTheDocumentsOrientation_data()
    {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<int>("orientation");
        QTest::newRow("A4 portrait") << onePagePdf(595, 842) << int(platform::PageOrientation::portrait);
        QTest::newRow("A4 landscape") << onePagePdf(842, 595) << int(platform::PageOrientation::landscape);
        QTest::newRow("portrait turned a quarter")
            << onePagePdf(595, 842, 90) << int(platform::PageOrientation::landscape);
        QTest::newRow("square") << onePagePdf(600, 600) << int(platform::PageOrientation::portrait);
    }

    // Whoever prints, the print dialog starts on the orientation of the document's pages, read
    // from the document itself.
    void printingStartsOnTheDocumentsOrientation()
    {
        QFETCH(QByteArray, pdf);
        FakePrinting printer;
        platform::ServiceRegistry registry;
        registry.add(static_cast<platform::Printing *>(&printer));
        platform::setServices(&registry);

        QVERIFY(testing::await(platform::printPdfData(pdf, QStringLiteral("Client Register"))));
        QCOMPARE(printer.jobs.size(), 1);
        QTEST(int(printer.jobs[0].orientation), "orientation");
    }

    // What the stand-ins record is exactly what the application handed over.
    void sharingAndOpeningAreRecordedAsAsked()
    {
        FakeSharing sharing;
        FakeUrlLaunching launcher;
        platform::ServiceRegistry registry;
        registry.add(static_cast<platform::Sharing *>(&sharing));
        registry.add(static_cast<platform::UrlLaunching *>(&launcher));
        platform::setServices(&registry);

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Smith & Jones statement.docx"));
        QVERIFY(testing::await(platform::sharing().shareFile(
            path, QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document"),
            QStringLiteral("Statement of Account"))));
        QCOMPARE(sharing.shares.size(), 1);
        QCOMPARE(sharing.shares[0].path, path);
        QCOMPARE(sharing.shares[0].subject, QStringLiteral("Statement of Account"));

        const QUrl file = QUrl::fromLocalFile(path);
        QVERIFY(platform::urlLaunching().openUrl(file));
        QCOMPARE(launcher.urls, QList<QUrl>{file});
        QCOMPARE(launcher.urls[0].toLocalFile(), path); // the "&" arrives as part of the file's name

        sharing.refuse = true;
        launcher.refuse = true;
        QVERIFY(!testing::await(platform::sharing().shareFile(path, QString(), QString())));
        QVERIFY(!platform::urlLaunching().openUrl(file));
        QCOMPARE(sharing.shares.size(), 2);
        QCOMPARE(launcher.urls.size(), 2);
    }

    // The system's motion setting reaches the application, and so does every change of it.
    void motionSettingIsFollowed()
    {
        QSignalSpy changes(&platform::motionWatch(), &platform::MotionWatch::changed);
        FakeMotionPreference motion;
        platform::ServiceRegistry registry;
        registry.add(static_cast<platform::MotionPreference *>(&motion));
        platform::setServices(&registry);
        QCOMPARE(changes.count(), 1); // other services: the answer may differ
        QVERIFY(!platform::reducedMotion());
        motion.setReduced(true);
        QVERIFY(platform::reducedMotion());
        QCOMPARE(changes.count(), 2);
        // Replaced services no longer speak for the application ...
        platform::ServiceRegistry other;
        platform::setServices(&other);
        QCOMPARE(changes.count(), 3);
        QVERIFY(!platform::reducedMotion());
        motion.setReduced(false);
        QCOMPARE(changes.count(), 3);
        // ... and released ones no longer call into it at all.
        platform::setServices(&registry);
        platform::releaseServices();
        QCOMPARE(changes.count(), 5);
        QVERIFY(!platform::services());
        motion.setReduced(true);
        QCOMPARE(changes.count(), 5);
    }
};

QTEST_GUILESS_MAIN(PlatformServicesTest)
#include "tst_platform_services.moc"

/*
 * Exercises the host's native service classes against real modules and real Qt widgets: counting
 * and rendering PDF pages, printing through a print dialog, file dialogs, folder sharing, URL
 * launching and the motion preference. Each test writes its input files into the temporary folder
 * held by the test object. It builds the service under test and starts an asynchronous call. Where
 * a dialog opens, it polls the top-level widgets with openDialog until the dialog shows, answers
 * it as a user would, and then awaits the task. hostEngine and hostPrintSupport load the modules
 * from the data folder, while the failure tests load modules from bad paths to check the logged
 * reason and the returned value.
 */
#include "await.h"
#include "failure_text.h"

#include "data_folder.h"
#include "services/desktop_url_launching.h"
#include "services/dialog_file_selection.h"
#include "services/engine_pdf_rendering.h"
#include "services/folder_sharing.h"
#include "services/pdf_printing.h"
#include "services/system_motion_preference.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <poppler-qt6.h>

namespace {
// An A4 PDF of `pages` pages, each with its number in large type.
QString writePdf(const QString &path, int pages)
{
    // The writer creates or overwrites the file at path, so a test that asks again for the same
    // name gets a fresh file.
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At 72 units per inch the painter's coordinates are PDF points, so the text box starts 50
    // points in from the top-left corner of a 595 by 842 point page.
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        // The writer already holds a first page, so newPage is called only from the second page
        // on; with pages = 2 the file has exactly two pages.
        if (i > 0)
            writer.newPage();
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 48));
        painter.drawText(QRect(50, 50, 400, 200), QStringLiteral("Page %1").arg(i + 1));
    }
    // Ending the painter finishes the file before the path is returned, so the caller can read the
    // PDF at once.
    painter.end();
    return path;
}

// The PDF engine's module as the host finds it: in the data folder beside the program (the test
// build's data folder, where the build puts the modules).
std::shared_ptr<pdf::PdfEngineModule> hostEngine()
{
    // The module is created from the file path only; the tests below show that a bad file surfaces
    // later, as a logged warning when the service is used.
    return std::make_shared<pdf::PdfEngineModule>(dataModuleFile(QString::fromLatin1(pdf::kPdfEngineModule)));
}

// The printing module, also where the host finds it.
std::shared_ptr<printing::PrintSupportModule> hostPrintSupport()
{
    return std::make_shared<printing::PrintSupportModule>(
        dataModuleFile(QString::fromLatin1(printing::kPrintSupportModule)));
}

// Returns the first visible top-level widget of type T, or nullptr. Callers wrap it in
// QTRY_VERIFY, which retries while the event loop runs, because the dialog may only appear after
// the call that opens it has returned.
template <typename T> T *openDialog()
{
    // A hidden dialog left over from an earlier test is skipped, so a null result means that no
    // dialog of that type is showing.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<T *>(w); d && d->isVisible())
            return d;
    return nullptr;
}
} // namespace

// Qt Test runs each private slot as a test on one object, so m_dir is one folder for the whole
// run, and files with the same name are rewritten by each test that needs them.
class NativeServicesTest : public QObject {
    Q_OBJECT
private slots:
    // init runs before every test and stops it at once if the temporary folder could not be
    // created.
    void init() { QVERIFY(m_dir.isValid()); }

    void rendersPdfPages()
    {
        const QString pdf = writePdf(m_dir.filePath(QStringLiteral("two.pdf")), 2);
        EnginePdfRendering rendering(hostEngine());
        // await runs the event loop until the task finishes and returns its value.
        QCOMPARE(testing::await(rendering.pageCount(pdf)), 2);
        // Page index 1 is the second page, so page indexes are zero-based here.
        const QImage page = testing::await(rendering.renderPage(pdf, 1, 72));
        // A4 at 72 dpi.
        QCOMPARE(page.size(), QSize(595, 842));
        // Five pixels in from the bottom-right corner there is only blank paper, so this checks
        // that the background is rendered white.
        QVERIFY(page.pixelColor(page.width() - 5, page.height() - 5) == QColor(Qt::white));
        // Doubling the resolution doubles each side: 595 × 2 = 1190 and 842 × 2 = 1684.
        const QImage twice = testing::await(rendering.renderPage(pdf, 0, 144));
        QCOMPARE(twice.size(), QSize(1190, 1684));
    }

    // The pages column is the expected pageCount: -1 where the file cannot be read at all, and 1
    // for the valid one-page file, where only the page or the resolution is wrong.
    void refusesWhatItCannotRender_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("pages");
        QTest::newRow("missing file") << QStringLiteral("missing.pdf") << 0 << 72 << -1;
        QTest::newRow("not a PDF") << QStringLiteral("text.pdf") << 0 << 72 << -1;
        QTest::newRow("empty file") << QStringLiteral("empty.pdf") << 0 << 72 << -1;
        // In a one-page document the only valid index is 0, so index 1 is already past the end.
        QTest::newRow("page past the end") << QStringLiteral("one.pdf") << 1 << 72 << 1;
        QTest::newRow("negative page") << QStringLiteral("one.pdf") << -1 << 72 << 1;
        QTest::newRow("no resolution") << QStringLiteral("one.pdf") << 0 << 0 << 1;
        // At 100000 dpi an A4 page would be about 826,000 by 1,169,000 pixels (595 / 72 × 100000
        // and 842 / 72 × 100000), and the expected answer is a null image.
        QTest::newRow("huge resolution") << QStringLiteral("one.pdf") << 0 << 100000 << 1;
    }
    void refusesWhatItCannotRender()
    {
        QFETCH(QString, file);
        QFETCH(int, page);
        QFETCH(int, dpi);
        QFETCH(int, pages);
        // Every fixture file is written for every row, so each row finds its file whatever order
        // the rows run in.
        writePdf(m_dir.filePath(QStringLiteral("one.pdf")), 1);
        QFile text(m_dir.filePath(QStringLiteral("text.pdf")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        // The bytes start with a PDF header but have no body, so only the first bytes look like a
        // PDF.
        text.write("%PDF-1.4 this is not really a PDF");
        text.close();
        QFile empty(m_dir.filePath(QStringLiteral("empty.pdf")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        // Opening the file for writing and closing it at once leaves a zero-byte file.
        empty.close();

        EnginePdfRendering rendering(hostEngine());
        const QString path = m_dir.filePath(file);
        QCOMPARE(testing::await(rendering.pageCount(path)), pages);
        // Every row expects a null image, including the rows whose page count is valid.
        QVERIFY(testing::await(rendering.renderPage(path, page, dpi)).isNull());
    }

    void printsThePagesThroughThePrintDialog()
    {
        const QString pdf = writePdf(m_dir.filePath(QStringLiteral("three.pdf")), 3);
        const QString out = m_dir.filePath(QStringLiteral("printed.pdf"));
        // There is no parent window, so the dialog opens as a top level, where openDialog finds
        // it.
        PdfPrinting printing(nullptr, hostEngine(), hostPrintSupport());
        // The task is started here but awaited only after the dialog has been answered, because
        // the dialog opens while the job is pending.
        QCoro::Task<bool> job =
            printing.printPdf(pdf, QStringLiteral("Balances"), platform::PageOrientation::landscape);
        QPrintDialog *dialog = nullptr;
        // The inner parentheses let the assignment serve as the condition, keeping the dialog that
        // was found.
        QTRY_VERIFY((dialog = openDialog<QPrintDialog>()));
        QCOMPARE(dialog->objectName(), QStringLiteral("printDialog"));
        // The dialog starts on the document's orientation.
        QCOMPARE(dialog->printer()->pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->printer()->docName(), QStringLiteral("Balances"));
        QCOMPARE(dialog->printer()->creator(), QStringLiteral("Kestova"));
        // The dialog's page numbers start at 1, so pages 1 to 3 match the three pages of the
        // document, which rendering indexes 0 to 2.
        QCOMPARE(dialog->minPage(), 1);
        QCOMPARE(dialog->maxPage(), 3);
        // As if the user chose to print pages 2 to 3 to a PDF file.
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(out);
        // Pages 2 to 3 of three leave a two-page result, which is what the check on numPages
        // expects.
        dialog->printer()->setPageRanges(QPageRanges::fromString(QStringLiteral("2-3")));
        // done(Accepted) closes the dialog as the OK button would and lets the awaiting job go on.
        dialog->done(QDialog::Accepted);
        QVERIFY(testing::await(std::move(job)));

        // Poppler's load gives a null document for a file it cannot open, which the next check
        // catches.
        const std::unique_ptr<Poppler::Document> printed = Poppler::Document::load(out);
        QVERIFY(printed);
        QCOMPARE(printed->numPages(), 2);
    }

    // A cancelled dialog is false and no failure; a file that cannot be read is a failure with
    // its reason, before any dialog opens.
    void printingCancelledIsFalseAndUnreadableFails()
    {
        const QString pdf = writePdf(m_dir.filePath(QStringLiteral("one.pdf")), 1);
        PdfPrinting printing(nullptr, hostEngine(), hostPrintSupport());
        QCoro::Task<bool> job = printing.printPdf(pdf, QStringLiteral("Job"), platform::PageOrientation::any);
        QPrintDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<QPrintDialog>()));
        // Rejecting is what the Cancel button does.
        dialog->reject();
        // failureText runs the block and returns the text of any failure it records; an empty text
        // means the await returned false without raising one.
        QCOMPARE(testing::failureText([&] { QVERIFY(!testing::await(std::move(job))); }), QString());

        QCOMPARE(testing::failureOf(printing.printPdf(m_dir.filePath(QStringLiteral("missing.pdf")),
                                                      QStringLiteral("Job"), platform::PageOrientation::any)),
                 QStringLiteral("Exception: The document could not be read for printing."));
        // The rejected dialog above is hidden, so a null result here shows that the missing file
        // opened no new dialog.
        QVERIFY(!openDialog<QPrintDialog>());
    }

    // Without the PDF engine's module (not installed, or not loadable) the services keep their
    // contracts: no pages, no image, a failed print and no print dialog; the reason is logged.
    void pdfServicesWithoutTheEngine_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("reason");
        // A path to no file at all; the reason repeats the path as given.
        QTest::newRow("missing") << QStringLiteral("/nonexistent/kestova/libkestova_pdf_engine.so")
                                 << QStringLiteral("no library at /nonexistent/kestova/libkestova_pdf_engine.so");
        // A relative path is refused, and the reason keeps it relative, as it was given.
        QTest::newRow("relative path") << QStringLiteral("data/libkestova_pdf_engine.so")
                                       << QStringLiteral("no library at data/libkestova_pdf_engine.so");
        // libapp.so does exist in the data folder but lacks the entry named in the reason, which
        // names the file without its folder.
        QTest::newRow("another library") << QDir(dataFolder()).absoluteFilePath(QStringLiteral("libapp.so"))
                                         << QStringLiteral("libapp.so lacks kestova_pdf_engine");
    }
    void pdfServicesWithoutTheEngine()
    {
        QFETCH(QString, module);
        QFETCH(QString, reason);
        const QString pdf = writePdf(m_dir.filePath(QStringLiteral("two.pdf")), 2);
        const auto engine = std::make_shared<pdf::PdfEngineModule>(module);
        const QString warning = QStringLiteral("The PDF engine could not be loaded: ") + reason;

        EnginePdfRendering rendering(engine);
        // Each ignoreMessage expects one warning, and Qt Test fails the test if an expected
        // message never comes. Registering one before each call therefore shows that the warning
        // is logged on every use, not only on the first attempt to load.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QCOMPARE(testing::await(rendering.pageCount(pdf)), -1);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QVERIFY(testing::await(rendering.renderPage(pdf, 0, 72)).isNull());

        // The same broken engine is given to printing. The print fails with the same text as an
        // unreadable document, because the document cannot be read without the engine.
        PdfPrinting printing(nullptr, engine, hostPrintSupport());
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QCOMPARE(testing::failureOf(printing.printPdf(pdf, QStringLiteral("Job"), platform::PageOrientation::any)),
                 QStringLiteral("Exception: The document could not be read for printing."));
        QVERIFY(!openDialog<QPrintDialog>());
    }

    // Without the printing module a readable file is not printed either: the print fails with
    // its reason, no print dialog opens, and the module's reason is logged.
    void printingWithoutThePrintingModule_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QStringLiteral("/nonexistent/kestova/libkestova_printing.so")
                                 << QStringLiteral("no library at /nonexistent/kestova/libkestova_printing.so");
        QTest::newRow("another library") << QDir(dataFolder()).absoluteFilePath(QStringLiteral("libapp.so"))
                                         << QStringLiteral("libapp.so lacks kestova_printing");
    }
    void printingWithoutThePrintingModule()
    {
        QFETCH(QString, module);
        QFETCH(QString, reason);
        const QString pdf = writePdf(m_dir.filePath(QStringLiteral("two.pdf")), 2);
        // Here the engine is valid and only the printing module is broken, so the failure text
        // names printing, not the document.
        PdfPrinting printing(nullptr, hostEngine(), std::make_shared<printing::PrintSupportModule>(module));
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("The printing module could not be loaded: ") + reason));
        QCOMPARE(testing::failureOf(printing.printPdf(pdf, QStringLiteral("Job"), platform::PageOrientation::any)),
                 QStringLiteral("Exception: Printing is not available: the printing module could not be loaded."));
        QVERIFY(!openDialog<QPrintDialog>());
    }

    // The three ways a save dialog can end: saved, cancelled, or the dialog object deleted while
    // the task waits.
    void saveDialogAnswersWithThePathOrNothing_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("saved") << QStringLiteral("accept");
        QTest::newRow("cancelled") << QStringLiteral("reject");
        QTest::newRow("dialog destroyed") << QStringLiteral("destroy");
    }
    void saveDialogAnswersWithThePathOrNothing()
    {
        QFETCH(QString, answer);
        DialogFileSelection selection(nullptr);
        QCoro::Task<QString> chosen = selection.saveLocation(QStringLiteral("Save PDF"), QStringLiteral("Balances.pdf"),
                                                             {QStringLiteral("PDF files (*.pdf)")});
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<QFileDialog>()));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Save PDF"));
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("PDF files (*.pdf)")});
        // Before any choice the selection holds the suggested name, possibly with a folder in
        // front, so only the last path section is compared.
        QCOMPARE(dialog->selectedFiles().value(0).section(QLatin1Char('/'), -1), QStringLiteral("Balances.pdf"));
        QString expected;
        if (answer == QLatin1String("accept")) {
            // Pointing the dialog at the temporary folder makes the accepted path predictable.
            dialog->setDirectory(m_dir.path());
            dialog->selectFile(QStringLiteral("Balances.pdf"));
            expected = m_dir.filePath(QStringLiteral("Balances.pdf"));
            // QFileDialog declares accept as protected, so the call goes through the public
            // QDialog one, which still runs the file dialog's override.
            static_cast<QDialog *>(dialog)->accept(); // what the Save button does
        } else if (answer == QLatin1String("reject")) {
            dialog->reject();
        } else {
            // Deleting the dialog must still end the task, and with an empty string, like a
            // cancel.
            delete dialog;
        }
        // expected stays empty for both the cancelled and the destroyed rows.
        QCOMPARE(testing::await(std::move(chosen)), expected);
    }

    void openDialogAnswersWithAnExistingFile()
    {
        const QString pdf = writePdf(m_dir.filePath(QStringLiteral("statement.pdf")), 1);
        DialogFileSelection selection(nullptr);
        // An empty filter list leaves the dialog without name filters.
        QCoro::Task<QString> chosen = selection.openFile(QStringLiteral("Bank statement"), {});
        QFileDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = openDialog<QFileDialog>()));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
        // ExistingFile accepts only a file that exists, which is why the statement is written
        // before the dialog opens.
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        dialog->setDirectory(m_dir.path());
        dialog->selectFile(QStringLiteral("statement.pdf"));
        static_cast<QDialog *>(dialog)->accept(); // what the Open button does
        QCOMPARE(testing::await(std::move(chosen)), pdf);
    }

    void sharingOffersTheFilesFolder()
    {
        QList<QUrl> opened;
        // The opener records each URL and reports success, so any false result below comes from
        // the sharing service's own checks.
        FolderSharing sharing([&opened](const QUrl &url) {
            opened << url;
            return true;
        });
        const QString pdf = writePdf(m_dir.filePath(QStringLiteral("share.pdf")), 1);
        QVERIFY(testing::await(sharing.shareFile(pdf, QStringLiteral("application/pdf"), QStringLiteral("Statement"))));
        // The folder holding the file is opened, not the file itself.
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(m_dir.path())});

        opened.clear();
        // A missing file, an empty path and a folder each give false, and the check on opened
        // shows that none of them reached the opener.
        QVERIFY(!testing::await(sharing.shareFile(m_dir.filePath(QStringLiteral("gone.pdf")), {}, {})));
        QVERIFY(!testing::await(sharing.shareFile(QString(), {}, {})));
        QVERIFY(!testing::await(sharing.shareFile(m_dir.path(), {}, {}))); // a folder is not a file
        QVERIFY(opened.isEmpty());
    }

    // opened tells whether openUrl should hand the URL to the launcher and report true.
    void launchesOnlySafeAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << QStringLiteral("https://kestova.example/help") << true;
        QTest::newRow("http") << QStringLiteral("http://kestova.example") << true;
        QTest::newRow("mailto") << QStringLiteral("mailto:accounts@kestova.example") << true;
        // FILE is a marker: the test body replaces it with the URL of a PDF written at run time,
        // since the data rows cannot know the temporary path.
        QTest::newRow("existing file") << QStringLiteral("FILE") << true;
        QTest::newRow("missing file") << QStringLiteral("file:///no/such/statement.pdf") << false;
        // The scheme is allowed here, but a URL without a host is refused.
        QTest::newRow("http without host") << QStringLiteral("http:///path") << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("custom protocol") << QStringLiteral("ms-msdt:/id PCWDiagnostic") << false;
        // A file URL that carries a host is refused, even though its scheme is file.
        QTest::newRow("remote share") << QStringLiteral("file://server/share/run.exe") << false;
        QTest::newRow("no scheme") << QStringLiteral("cmd.exe /c calc") << false;
    }
    void launchesOnlySafeAddresses()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        QUrl target(url);
        if (url == QLatin1String("FILE"))
            target = QUrl::fromLocalFile(writePdf(m_dir.filePath(QStringLiteral("open.pdf")), 1));
        QList<QUrl> seen;
        // The launcher always reports success, so a false result comes from the service's own
        // check on the URL.
        DesktopUrlLaunching launching([&seen](const QUrl &u) {
            seen << u;
            return true;
        });
        QCOMPARE(launching.openUrl(target), opened);
        // A refused URL never reaches the launcher at all.
        QCOMPARE(seen, opened ? QList<QUrl>{target} : QList<QUrl>{});
    }

    void motionFollowsTheSettingThenTheSystem_data()
    {
        QTest::addColumn<QString>("setting");
        // With no setting, reducedMotion is the opposite of the system's animation flag and false
        // when the system has none, as the first three rows show.
        QTest::addColumn<int>("system"); // -1: the system has no such setting; 0: animations off; 1: on
        QTest::addColumn<bool>("reduced");
        QTest::newRow("no setting, animations on") << QString() << 1 << false;
        QTest::newRow("no setting, animations off") << QString() << 0 << true;
        QTest::newRow("no setting, no system setting") << QString() << -1 << false;
        QTest::newRow("setting 1 wins over the system") << QStringLiteral("1") << 1 << true;
        // Spaces around the text and a capital letter still read as true.
        QTest::newRow("setting true") << QStringLiteral(" True ") << -1 << true;
        QTest::newRow("setting 0 wins over the system") << QStringLiteral("0") << 0 << false;
        QTest::newRow("setting false") << QStringLiteral("false") << 0 << false;
        // Text that reads as neither true nor false is ignored, so the system decides: here
        // animations are off, so motion is reduced.
        QTest::newRow("an unreadable setting leaves it to the system") << QStringLiteral("yes please") << 0 << true;
    }

    void motionFollowsTheSettingThenTheSystem()
    {
        QFETCH(QString, setting);
        QFETCH(int, system);
        QFETCH(bool, reduced);
        SystemMotionPreference motion(
            [system] { return system < 0 ? std::optional<bool>() : std::optional<bool>(system == 1); }, setting);
        QCOMPARE(motion.reducedMotion(), reduced);
    }

    void motionChangeReachesTheListener()
    {
        bool animationsOn = true;
        // animationsOn is captured by reference, so changing it later changes what the service
        // reads from the system.
        SystemMotionPreference motion([&animationsOn] { return std::optional<bool>(animationsOn); }, QString());
        int told = 0;
        motion.setChangeListener([&told] { ++told; });
        QVERIFY(!motion.reducedMotion());
        animationsOn = false;
        // systemSettingChanged calls the listener once, after which reducedMotion reflects the new
        // system value.
        motion.systemSettingChanged();
        QCOMPARE(told, 1);
        QVERIFY(motion.reducedMotion());
        // Setting an empty listener removes the old one, so the next change leaves the count at 1.
        motion.setChangeListener({});
        motion.systemSettingChanged();
        QCOMPARE(told, 1);
    }

private:
    QTemporaryDir m_dir;
};

// QTEST_MAIN creates a QApplication, which the dialogs and widgets in these tests need.
QTEST_MAIN(NativeServicesTest)
#include "tst_native_services.moc"

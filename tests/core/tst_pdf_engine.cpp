// The PDF engine's module: its loader's failures (plain texts, never a crash, never a library
// found by a relative path), its version check, and what it reads of a document: pages, sizes,
// text with a box per character, and pages rendered at a resolution.

#include "core/pdf/pdf_engine_loader.h"
#include "core/pdf/pdf_engine_module.h"
#include "core/platform/modules.h"
#include "core/util/failures.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Resolves the engine's module name to the file the platform would load, so
// moduleRefusesAnotherVersion can open that library directly rather than through
// pdf_engine::require.
QString engineFile()
{
    return platform::moduleFile(QString::fromLatin1(pdf::kPdfEngineModule));
}

// An A4 PDF (72 dpi) of `pages` pages, each with "Page N" at the top left.
QByteArray writePdf(int pages)
{
    // The document is written into this byte array through a QBuffer, so no file is needed; the
    // bytes are complete only after painter.end().
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dpi one painter unit is one PDF point, so A4 comes out as 595 x 842 and the text drawn
    // at (60, 100) starts 60 points from the left with its baseline 100 points from the top, as
    // readsPagesTextAndImages checks.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
    for (int i = 0; i < pages; ++i) {
        // The painter begins on the first page, so newPage runs only before the later ones: for
        // two pages it is called once.
        if (i > 0)
            writer.newPage();
        painter.drawText(QPointF(60, 100), QStringLiteral("Page %1").arg(i + 1));
    }
    painter.end();
    return bytes;
}

} // namespace

class PdfEngineTest : public QObject {
    Q_OBJECT
private slots:
    void loaderFailsPlainly_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        // Each row gives the file handed to the module and the exact reason expected after the
        // common prefix; an empty reason accepts any non-empty reason.
        QTest::newRow("missing") << QStringLiteral("/nonexistent/kestova/libkestova_pdf_engine.so")
                                 << QStringLiteral("no library at /nonexistent/kestova/libkestova_pdf_engine.so");
        // The test runs beside the data folder: a relative path would find the real module.
        QTest::newRow("relative path") << QStringLiteral("data/libkestova_pdf_engine.so")
                                       << QStringLiteral("no library at data/libkestova_pdf_engine.so");
        // "@text" is replaced in the test by a text file bearing the engine's file name; the
        // loader's own wording is not fixed, so only a non-empty reason is required.
        QTest::newRow("not a library") << QStringLiteral("@text") << QString();
        QTest::newRow("another library") << platform::moduleFile(QStringLiteral("app"))
                                         << QStringLiteral("libapp.so lacks kestova_pdf_engine");
    }
    void loaderFailsPlainly()
    {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        if (file == QStringLiteral("@text")) {
            file = dir.filePath(QStringLiteral("libkestova_pdf_engine.so"));
            QFile text(file);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("not a library\n");
        }
        pdf::PdfEngineModule module(file);
        // The same module is asked twice, so a failed load must fail again with the same plain
        // message rather than crash or hand out an engine.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                pdf_engine::require(module);
                QFAIL("a module that cannot be loaded gave an engine");
            } catch (const failures::StateError &e) {
                const QString prefix = QStringLiteral("The PDF engine could not be loaded: ");
                QVERIFY2(e.message().startsWith(prefix), qPrintable(e.message()));
                if (!reason.isEmpty())
                    QCOMPARE(e.message(), prefix + reason);
                else
                    QVERIFY(e.message().size() > prefix.size());
            }
        }
    }

    void moduleRefusesAnotherVersion()
    {
        platform::LazyLibrary library(engineFile());
        QString error;
        auto *entry = library.function<pdf::PdfEngineEntry>(pdf::kPdfEngineEntry, &error);
        QVERIFY2(entry, qPrintable(error));
        // The entry accepts only kPdfEngineVersion: one above it and zero both return false.
        QVERIFY(entry(pdf::kPdfEngineVersion));
        QVERIFY(!entry(pdf::kPdfEngineVersion + 1));
        QVERIFY(!entry(0));
    }

    void readsPagesTextAndImages()
    {
        const pdf::PdfEngine &engine = pdf_engine::engine();
        pdf::PdfOpened opened = engine.open(writePdf(2), {});
        QCOMPARE(int(opened.state), int(pdf::PdfOpenState::opened));
        const pdf::PdfDocument &doc = *opened.document;
        QCOMPARE(doc.pageCount(), 2);
        // Page index 1 is the second page; 595 x 842 is A4 in points.
        QCOMPARE(doc.pageSize(1).toSize(), QSize(595, 842));

        std::vector<pdf::PdfTextBox> boxes;
        QVERIFY(doc.textBoxes(1, &boxes));
        QStringList words;
        for (const pdf::PdfTextBox &box : boxes) {
            words.append(box.text);
            // Each word's box carries one character box per character of its text.
            QCOMPARE(box.characterBoxes.size(), box.text.size());
        }
        QCOMPARE(words, QStringList({QStringLiteral("Page"), QStringLiteral("2")}));
        // Points from the top left: the text starts at 60 and its baseline is at 100 (the box
        // reaches below it by the font's descent).
        const QRectF p = boxes.front().characterBoxes.front();
        QVERIFY2(p.left() > 58 && p.left() < 64 && p.bottom() > 100 && p.bottom() < 110,
                 qPrintable(QStringLiteral("%1 %2").arg(p.left()).arg(p.bottom())));

        // At 144 dpi, twice 72, the page renders at 595 x 2 = 1190 by 842 x 2 = 1684 pixels; pixel
        // (5, 5) lies far from the text, which starts near x = 120, so it shows the white page.
        const QImage image = doc.renderPage(0, 144);
        QCOMPARE(image.size(), QSize(1190, 1684));
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::white));

        // Pages that are not there.
        QVERIFY(!doc.textBoxes(2, &boxes));
        // boxes still held page 2's two words, so a failed read must clear its output, not leave
        // it as it was.
        QVERIFY(boxes.empty());
        // Index -1 and index 2 both lie outside a two-page document.
        QVERIFY(doc.pageSize(-1).isEmpty());
        QVERIFY(doc.renderPage(2, 72).isNull());
    }

    void tellsDamagedFromOpened_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("state");
        QTest::newRow("a PDF") << writePdf(1) << int(pdf::PdfOpenState::opened);
        // An empty buffer, a bare PDF marker and plain text must all read as damaged, not as
        // opened.
        QTest::newRow("empty") << QByteArray() << int(pdf::PdfOpenState::damaged);
        QTest::newRow("marker only") << QByteArray("%PDF-1.7\n") << int(pdf::PdfOpenState::damaged);
        QTest::newRow("text") << QByteArray("Date,Amount\n") << int(pdf::PdfOpenState::damaged);
    }
    void tellsDamagedFromOpened()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, state);
        const pdf::PdfOpened opened = pdf_engine::engine().open(bytes, {});
        QCOMPARE(int(opened.state), state);
        // A document comes back exactly when the state is opened.
        QCOMPARE(bool(opened.document), state == int(pdf::PdfOpenState::opened));

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("file.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // openFile must judge the same bytes the same way as open, and a file that does not exist
        // counts as damaged.
        QCOMPARE(int(pdf_engine::engine().openFile(path, {}).state), state);
        QCOMPARE(int(pdf_engine::engine().openFile(dir.filePath(QStringLiteral("missing.pdf")), {}).state),
                 int(pdf::PdfOpenState::damaged));
    }
};

// QTEST_MAIN builds the application and runs each private slot, feeding each one that has a _data
// slot the rows it declares.
QTEST_MAIN(PdfEngineTest)
#include "tst_pdf_engine.moc"

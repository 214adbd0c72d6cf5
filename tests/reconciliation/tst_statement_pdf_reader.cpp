// The statement's PDF reader over generated documents: the page count it reports, the counter,
// the page and zoom controls before and after the document is ready, a password passed on to the
// document, damaged or locked documents shown as a failure, and a viewer module that cannot be
// loaded shown the same way.

#include "statement_pdfs.h"
#include "test_env.h"

#include "core/platform/lazy_library.h"
#include "core/platform/modules.h"
#include "core/ui/state_panel.h"
#include "reconciliation/statement_pdf_reader.h"

#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using Phase = StatementPdfReader::Phase;

namespace {

// Builds a document of count pages whose plain text reads "Page 1", "Page 2" and so on, so the
// page count the reader reports can be checked against count; for example, pagesPdf(4) gives four
// pages labelled 1 to 4.
QByteArray pagesPdf(int count)
{
    std::vector<statement_pdfs::Page> pages(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        pages[std::size_t(i)].plainText = QStringLiteral("Page %1").arg(i + 1);
    return statement_pdfs::make(pages);
}

// The document locked with a user password by qpdf.
QByteArray locked(const QByteArray &plain, const QString &password)
{
    // The directory and both files in it are deleted when dir goes out of scope, which happens
    // only after the locked bytes have been read back into memory.
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.pdf"));
    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    QFile file(in);
    // A failed open or a short write returns an empty array, which passwords() treats as the
    // locked document being unavailable.
    if (!file.open(QIODevice::WriteOnly) || file.write(plain) != plain.size())
        return {};
    file.close();
    // qpdf is looked up on the search path and run with a user password, the owner password
    // "owner-pw" and a 256-bit key; if it is absent or exits nonzero, an empty array is returned.
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    if (qpdf.isEmpty() || QProcess::execute(qpdf, {QStringLiteral("--encrypt"), password, QStringLiteral("owner-pw"),
                                                   QStringLiteral("256"), QStringLiteral("--"), in, out}) != 0)
        return {};
    QFile result(out);
    return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
}

// Finds a tool button by its object name among all of the reader's descendants; if no button has
// that name it returns null, and a test that then clicks it dereferences null.
QToolButton *control(StatementPdfReader &reader, const char *name)
{
    return reader.findChild<QToolButton *>(QString::fromLatin1(name));
}

// A reader in a window of its own, with what it reports.
struct ShownReader {
    StatementPdfReader reader;
    QSignalSpy ready{&reader, &StatementPdfReader::ready};
    QSignalSpy failed{&reader, &StatementPdfReader::failed};
    QSignalSpy shown{&reader, &StatementPdfReader::pageShown};

    ShownReader()
    {
        // controlsBeforeAndAfterReady relies on this 600-pixel width: fitting the page to it must
        // give a zoom that differs from the current one.
        reader.resize(600, 700);
        reader.show();
    }
};

} // namespace

class StatementPdfReaderTest : public QObject {
    Q_OBJECT
private slots:
    void readyWithThePageCount();
    void readingPagesShowsOnlyTheText();
    void controlsBeforeAndAfterReady();
    void zoomSteps_data();
    void zoomSteps();
    void passwords_data();
    void passwords();
    void damagedDocuments_data();
    void damagedDocuments();
    void viewerThatCannotBeMade_data();
    void viewerThatCannotBeMade();
    void moduleRefusesAnotherVersion();

private:
    // viewerThatCannotBeMade clears m_env.log and then reads it for the reason the viewer could
    // not be made and to confirm the password never appears.
    TestEnv m_env;
};

void StatementPdfReaderTest::readyWithThePageCount()
{
    ShownReader r;
    StatementPdfReader &reader = r.reader;
    // The position is set before loading with 0 as the total; the ready signal still carries the
    // document's own count of 4.
    reader.setPosition(1, 0);
    // Opening does not finish at once: the phase is Loading and the panel shows the reading text
    // until ready arrives, and QTRY_COMPARE polls the event loop until then.
    reader.open(pagesPdf(4), std::nullopt, QStringLiteral("1-four.pdf"));
    QCOMPARE(reader.phase(), Phase::Loading);
    QCOMPARE(reader.findChild<ui::StatePanel *>()->stateText(), StatementPdfReader::kReadingText);
    QTRY_COMPARE(r.ready.size(), 1);
    QCOMPARE(r.ready.at(0).at(0).toInt(), 4);
    QCOMPARE(reader.pageCount(), 4);
    QCOMPARE(reader.shownPage(), 1);
    QCOMPARE(reader.viewKey(), QStringLiteral("1-four.pdf"));
    QVERIFY(reader.findChild<ui::StatePanel *>()->isContentShown());

    // Once the document is ready, the position (1, 4) becomes the counter text "1 / 4".
    reader.setPosition(1, 4);
    QCOMPARE(reader.pageBar()->counterText(), QStringLiteral("1 / 4"));
    reader.showPage(3);
    QCOMPARE(reader.shownPage(), 3);
    QCOMPARE(r.shown.size(), 1);
    QCOMPARE(r.shown.at(0).at(0).toInt(), 3);
    // Pages beyond the document are brought within it.
    reader.showPage(9);
    // The requested 9 is clamped to the last page, 4, and a later request for 0 is clamped to 1,
    // and each clamped page is the one reported in pageShown.
    QCOMPARE(reader.shownPage(), 4);
    reader.showPage(0);
    QCOMPARE(reader.shownPage(), 1);
    QCOMPARE(r.shown.last().at(0).toInt(), 1);

    // A document is loaded once per reader.
    reader.open(pagesPdf(2), std::nullopt, QStringLiteral("2-two.pdf"));
    // The second open is ignored, so the count and the view key still come from the first
    // document.
    QCOMPARE(reader.pageCount(), 4);
    QCOMPARE(reader.viewKey(), QStringLiteral("1-four.pdf"));
}

void StatementPdfReaderTest::readingPagesShowsOnlyTheText()
{
    ShownReader r;
    StatementPdfReader &reader = r.reader;
    // While reading pages, the panel shows only the reading text and the page bar is hidden;
    // turning this off brings the bar back, and an open afterwards still reaches ready.
    reader.setReadingPages(true);
    QCOMPARE(reader.phase(), Phase::ReadingPages);
    QCOMPARE(reader.findChild<ui::StatePanel *>()->stateText(), StatementPdfReader::kReadingText);
    QVERIFY(!reader.pageBar()->isVisibleTo(&reader));
    reader.setReadingPages(false);
    QVERIFY(reader.pageBar()->isVisibleTo(&reader));
    reader.setPosition(1, 2);
    reader.open(pagesPdf(2), std::nullopt, QStringLiteral("key"));
    QTRY_VERIFY(reader.isReady());
    QCOMPARE(reader.pageBar()->counterText(), QStringLiteral("1 / 2"));
}

void StatementPdfReaderTest::controlsBeforeAndAfterReady()
{
    ShownReader r;
    StatementPdfReader &reader = r.reader;
    QSignalSpy previous(&reader, &StatementPdfReader::previousRequested);
    QSignalSpy next(&reader, &StatementPdfReader::nextRequested);
    // Page 2 becomes the counter's page; later, "Fit page width" shows this page.
    reader.setPosition(2, 0);

    // Before the document is ready: the zoom stays, no page is shown, the page buttons still ask.
    const qreal before = reader.zoomFactor();
    control(reader, "zoomIn")->click();
    control(reader, "zoomOut")->click();
    control(reader, "fitPageWidth")->click();
    reader.showPage(2);
    QCOMPARE(reader.zoomFactor(), before);
    QVERIFY(!reader.fitsWidth());
    QCOMPARE(reader.shownPage(), 0);
    QCOMPARE(r.shown.size(), 0);
    control(reader, "previousPage")->click();
    control(reader, "nextPage")->click();
    QCOMPARE(previous.size(), 1);
    QCOMPARE(next.size(), 1);
    // Before ready, every control stays enabled; the zoom buttons and showPage do nothing, and
    // only the page buttons act by emitting their requests.
    for (const char *name : {"previousPage", "nextPage", "zoomOut", "zoomIn", "fitPageWidth"})
        QVERIFY2(control(reader, name)->isEnabled(), name);
    QCOMPARE(control(reader, "fitPageWidth")->toolTip(), QStringLiteral("Fit page width"));

    reader.open(pagesPdf(3), std::nullopt, QStringLiteral("key"));
    QTRY_VERIFY(reader.isReady());
    // After ready, each click moves one step along nextZoom, so in, out, out ends one step below
    // the starting zoom.
    control(reader, "zoomIn")->click();
    QCOMPARE(reader.zoomFactor(), StatementPdfReader::nextZoom(before, true));
    QVERIFY(reader.zoomFactor() > before);
    control(reader, "zoomOut")->click();
    control(reader, "zoomOut")->click();
    QCOMPARE(reader.zoomFactor(), StatementPdfReader::nextZoom(before, false));
    // "Fit page width" shows the counter's page at the width's zoom; a step from there starts at
    // the zoom the page was drawn with.
    control(reader, "fitPageWidth")->click();
    QVERIFY(reader.fitsWidth());
    QCOMPARE(reader.shownPage(), 2);
    const qreal fit = reader.shownZoom();
    QVERIFY(qAbs(fit - reader.zoomFactor()) > 0.01); // the 600-pixel width is not the page's own
    control(reader, "zoomIn")->click();
    QVERIFY(!reader.fitsWidth());
    // The step starts from the zoom the fitted page was drawn with, not from the earlier
    // zoomFactor, and it leaves fit-width mode.
    QCOMPARE(reader.zoomFactor(), StatementPdfReader::nextZoom(fit, true));
}

void StatementPdfReaderTest::zoomSteps_data()
{
    QTest::addColumn<qreal>("factor");
    QTest::addColumn<bool>("up");
    QTest::addColumn<qreal>("expected");
    // The rows describe a ladder of steps: a value between two steps, such as 1.17 between 1.1 and
    // 1.25, moves to the neighbour in the requested direction, and values at or beyond 0.25 and
    // 4.0 end on those bounds.
    QTest::newRow("one step up") << 1.0 << true << 1.1;
    QTest::newRow("one step down") << 1.0 << false << 0.9;
    QTest::newRow("between steps, up") << 1.17 << true << 1.25;
    QTest::newRow("between steps, down") << 1.17 << false << 1.1;
    // 1.498 counts as already being on the 1.5 step, so one step up lands on 1.75 rather than on
    // 1.5.
    QTest::newRow("nearly a step") << 1.498 << true << 1.75;
    QTest::newRow("largest stays") << 4.0 << true << 4.0;
    QTest::newRow("beyond the largest") << 9.0 << false << 4.0;
    QTest::newRow("smallest stays") << 0.25 << false << 0.25;
    QTest::newRow("below the smallest") << 0.1 << true << 0.25;
}

void StatementPdfReaderTest::zoomSteps()
{
    QFETCH(qreal, factor);
    QFETCH(bool, up);
    QFETCH(qreal, expected);
    // QCOMPARE on qreal is a fuzzy comparison, so computed steps only have to match the expected
    // values closely.
    QCOMPARE(StatementPdfReader::nextZoom(factor, up), expected);
}

void StatementPdfReaderTest::passwords_data()
{
    QTest::addColumn<std::optional<QString>>("password");
    QTest::addColumn<bool>("opens");
    QTest::newRow("the right one") << std::optional<QString>(QStringLiteral("s3cret")) << true;
    QTest::newRow("a wrong one") << std::optional<QString>(QStringLiteral("guess")) << false;
    // Passing no password to a locked document must fail in the same way as passing a wrong one.
    QTest::newRow("none") << std::optional<QString>() << false;
}

void StatementPdfReaderTest::passwords()
{
    QFETCH(std::optional<QString>, password);
    QFETCH(bool, opens);
    // Each row locks a fresh two-page document with "s3cret"; an empty result means qpdf was
    // missing or failed.
    const QByteArray bytes = locked(pagesPdf(2), QStringLiteral("s3cret"));
    QVERIFY2(!bytes.isEmpty(), "qpdf is installed by scripts/install-deps");
    ShownReader r;
    StatementPdfReader &reader = r.reader;
    QSignalSpy rows(&reader, &StatementPdfReader::rowsRequested);
    reader.open(bytes, password, QStringLiteral("key"));
    // Polls until exactly one of ready or failed has fired, whichever outcome the row expects.
    QTRY_COMPARE(r.ready.size() + r.failed.size(), 1);
    if (opens) {
        QCOMPARE(r.ready.at(0).at(0).toInt(), 2);
        return;
    }
    QCOMPARE(reader.phase(), Phase::Failed);
    // This password text ("could not be opened") is distinct from the damaged-document text
    // ("could not be shown").
    QCOMPARE(reader.failureText(),
             QStringLiteral("The statement PDF could not be opened: its password was not accepted."));
    auto *panel = reader.findChild<ui::StatePanel *>();
    QCOMPARE(panel->stateText(), reader.failureText());
    // The failure button reads "Show rows", and clicking it emits rowsRequested exactly once.
    QCOMPARE(panel->failureButton()->text(), QStringLiteral("Show rows"));
    panel->failureButton()->click();
    QCOMPARE(rows.size(), 1);
    // Nothing moves a failed viewer.
    control(reader, "zoomIn")->click();
    reader.showPage(2);
    QCOMPARE(reader.shownPage(), 0);
}

void StatementPdfReaderTest::damagedDocuments_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The whole three-page document is the base for the truncated and scrambled rows.
    const QByteArray whole = pagesPdf(3);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("the header alone") << QByteArray("%PDF-1.7\n");
    // Keeps only the first half of the bytes, dropping everything after.
    QTest::newRow("cut in half") << whole.left(whole.size() / 2);
    QTest::newRow("not a PDF") << QByteArray(4096, 'x');
    QByteArray scrambled = whole;
    // Starting at index 9, every seventh byte is flipped (9, 16, 23, …), so the first nine bytes
    // stay as they were.
    for (qsizetype i = 9; i < scrambled.size(); i += 7)
        scrambled[i] = char(scrambled[i] ^ 0x5A);
    QTest::newRow("scrambled") << scrambled;
}

void StatementPdfReaderTest::damagedDocuments()
{
    QFETCH(QByteArray, bytes);
    ShownReader r;
    StatementPdfReader &reader = r.reader;
    reader.open(bytes, std::nullopt, QStringLiteral("key"));
    // Every damaged input must fail exactly once and never reach ready, leaving a page count of 0.
    QTRY_COMPARE(r.failed.size(), 1);
    QCOMPARE(r.ready.size(), 0);
    QCOMPARE(reader.failureText(),
             QStringLiteral("The statement PDF could not be shown: the file is damaged or is not a PDF."));
    QCOMPARE(reader.findChild<ui::StatePanel *>()->stateText(), reader.failureText());
    QCOMPARE(reader.pageCount(), 0);
}

void StatementPdfReaderTest::viewerThatCannotBeMade_data()
{
    QTest::addColumn<QString>("library"); // a file for the module's loader, or a maker of its own
    QTest::addColumn<QString>("reason");  // in the debug log line
    // The library column selects how the maker is built, and the reason column is a substring
    // expected in the single log line.
    QTest::newRow("no module file") << QStringLiteral("missing") << QStringLiteral("no library at");
    QTest::newRow("not a library") << QStringLiteral("garbage") << QStringLiteral("libkestova_pdf_view.so");
    QTest::newRow("a library without the entry") << QStringLiteral("app") << QStringLiteral("lacks kestova_pdf_view");
    QTest::newRow("a failing maker") << QStringLiteral("refusing") << QStringLiteral("refused");
    // No branch matches an empty library, so the maker stays default-constructed and empty.
    QTest::newRow("no maker") << QString() << QStringLiteral("no maker");
}

// The viewer's module missing, damaged, or not the module: the loading text until the document is
// opened, then the failure with "Show rows", as for a damaged document; the reason goes to the log
// and the password nowhere.
void StatementPdfReaderTest::viewerThatCannotBeMade()
{
    QFETCH(QString, library);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // The path has the module's file name but sits in an empty temporary directory, so it exists
    // only when the "garbage" row writes 8192 bytes there.
    const QString missing = dir.filePath(QStringLiteral("libkestova_pdf_view.so"));
    ui::PdfPagesViewMaker maker;
    if (library == QStringLiteral("missing")) {
        maker = ui::pdfPagesViewsFrom(std::make_shared<platform::LazyLibrary>(missing));
    } else if (library == QStringLiteral("garbage")) {
        QFile file(missing);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(8192, '\x7f')) == 8192);
        file.close();
        maker = ui::pdfPagesViewsFrom(std::make_shared<platform::LazyLibrary>(missing));
    } else if (library == QStringLiteral("app")) {
        // moduleFile("app") names a real library that lacks the viewer's entry function.
        maker = ui::pdfPagesViewsFrom(std::make_shared<platform::LazyLibrary>(platform::moduleFile(library)));
    } else if (library == QStringLiteral("refusing")) {
        // A maker of its own that fills in the reason and returns no view.
        maker = [](QWidget *, QString *why) -> ui::PdfPagesView * {
            *why = QStringLiteral("refused");
            return nullptr;
        };
    }
    // The log is cleared just before construction, so exactly one line is expected by the time the
    // reader has been built and shown.
    m_env.log.clear();
    StatementPdfReader reader(nullptr, maker);
    QSignalSpy failed(&reader, &StatementPdfReader::failed);
    QSignalSpy ready(&reader, &StatementPdfReader::ready);
    QSignalSpy rows(&reader, &StatementPdfReader::rowsRequested);
    QSignalSpy previous(&reader, &StatementPdfReader::previousRequested);
    reader.resize(600, 700);
    reader.show();
    QCOMPARE(m_env.log.size(), 1);
    QVERIFY2(m_env.log.first().contains(reason), qPrintable(m_env.log.first()));
    auto *panel = reader.findChild<ui::StatePanel *>();

    reader.setReadingPages(true);
    QCOMPARE(panel->stateText(), StatementPdfReader::kReadingText);
    reader.setReadingPages(false);
    reader.setPosition(1, 2);
    control(reader, "zoomIn")->click();
    control(reader, "previousPage")->click();
    QCOMPARE(previous.size(), 1); // the page buttons still ask
    // A click on zoomIn before any document leaves the zoom at its starting 1.0.
    QCOMPARE(reader.zoomFactor(), 1.0);

    // The password is passed only so that the log can be checked for it afterwards.
    reader.open(pagesPdf(2), QStringLiteral("s3cret-pw"), QStringLiteral("key"));
    // Even without a viewer, open first enters Loading, and the failure arrives later.
    QCOMPARE(reader.phase(), Phase::Loading);
    QTRY_COMPARE(failed.size(), 1);
    QCOMPARE(ready.size(), 0);
    QCOMPARE(reader.phase(), Phase::Failed);
    QCOMPARE(reader.failureText(),
             QStringLiteral("The statement PDF could not be shown: the PDF viewer could not be loaded."));
    QCOMPARE(panel->stateText(), reader.failureText());
    QCOMPARE(panel->failureButton()->text(), QStringLiteral("Show rows"));
    panel->failureButton()->click();
    QCOMPARE(rows.size(), 1);
    // Nothing moves a reader without a viewer.
    control(reader, "zoomIn")->click();
    control(reader, "fitPageWidth")->click();
    reader.showPage(2);
    QCOMPARE(reader.shownPage(), 0);
    QCOMPARE(reader.pageCount(), 0);
    QVERIFY(!reader.fitsWidth());
    // With no viewer, the reader's tab stops are exactly those of its page bar.
    QCOMPARE(reader.tabStops(), reader.pageBar()->tabStops());
    // Every log line is checked for the password passed to open.
    for (const QString &line : std::as_const(m_env.log))
        QVERIFY(!line.contains(QStringLiteral("s3cret-pw")));
}

// The module's entry hands out its views for its own version only.
void StatementPdfReaderTest::moduleRefusesAnotherVersion()
{
    // Loads the real module by its name and looks up the entry function under that same name;
    // error receives the loader's message on failure.
    platform::LazyLibrary module(platform::moduleFile(QString::fromLatin1(ui::kPdfPagesViewModuleName)));
    QString error;
    auto *entry = module.function<ui::PdfPagesViewEntry>(ui::kPdfPagesViewModuleName, &error);
    QVERIFY2(entry, qPrintable(error));
    // The entry must return a view factory only for kPdfPagesViewVersion, and null for the next
    // version and for 0.
    QVERIFY(entry(ui::kPdfPagesViewVersion));
    QVERIFY(!entry(ui::kPdfPagesViewVersion + 1));
    QVERIFY(!entry(0));
}

// QTEST_MAIN runs the private slots in declaration order, and the moc include is needed because
// this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(StatementPdfReaderTest)
#include "tst_statement_pdf_reader.moc"

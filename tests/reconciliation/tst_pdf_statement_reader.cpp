/*
 * Tests the PDF statement reader against PDFs drawn by statement_pdfs. readPdf runs one read to
 * completion and collects, through the hooks, the status lines, the page count, the number of
 * password prompts, and either the import or the failure text. Each test gets a fresh temporary
 * root in init. options() points the reader at that root with an OCR program that does not exist,
 * so OCR is unavailable unless a test names another. nothingLeftBehind then checks that the read
 * removed everything it created under the root. Tests that need tesseract or qpdf fail when the
 * program is not on the search path.
 */
#include "await.h"
#include "core/pdf/pdf_engine_loader.h"
#include "core/pdf/pdf_engine_module.h"
#include "core/util/failures.h"
#include "reconciliation/services/pdf_statement_reader.h"
#include "statement_pdfs.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace statement_pdfs;

namespace {

// pageCount stays −1 and prompts stays 0 when the reader never reports a count or asks for a
// password.
struct Reading {
    std::optional<ReconciliationImport> import;
    QString failure;
    QStringList statuses;
    int pageCount = -1;
    int prompts = 0;
};

// Reads the PDF with the given options; the password answers are given in turn.
Reading readPdf(const QByteArray &bytes, PdfReadOptions options, QList<std::optional<QString>> answers = {},
                std::shared_ptr<PdfReadControl> control = nullptr)
{
    Reading reading;
    PdfReadHooks hooks;
    // The hooks capture reading by reference. That is valid because the read is awaited to
    // completion before readPdf returns.
    hooks.status = [&](QString s) { reading.statuses.append(s); };
    hooks.pageCount = [&](int n) { reading.pageCount = n; };
    // Each prompt takes the next answer. Once the answers are used up it returns nullopt, which
    // the password test expects to end the read with a failure.
    hooks.askPassword = [&]() -> QCoro::Task<std::optional<QString>> {
        ++reading.prompts;
        co_return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    };
    try {
        reading.import = testing::await(pdf_statement_reader::read(bytes, options, hooks, control));
    } catch (const failures::AppError &e) {
        reading.failure = e.displayText();
    }
    return reading;
}

QString missingProgram()
{
    // An absolute path that does not exist, so the program's absence is known without searching
    // the path.
    return QStringLiteral("/nonexistent/kestova/tesseract");
}

const QString kTesseractNote = QStringLiteral("Scanned PDFs need Tesseract installed on this computer for automatic "
                                              "OCR. Attach CSV/XLSX or enter rows beside the PDF.");

} // namespace

class PdfStatementReaderTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void textStatement();
    void spaceGroupedAmounts();
    void pageLimit();
    void shortPagesGoToOcr();
    void withoutTesseract();
    void realTesseract();
    void slowOcrIsEndedAndCancelled();
    void password();
    void notAPdf_data();
    void notAPdf();
    void withoutTheEngine();

private:
    std::unique_ptr<QTemporaryDir> m_root;
    PdfReadOptions options() const
    {
        PdfReadOptions o;
        o.temporaryRoot = m_root->path();
        o.tesseractProgram = missingProgram();
        return o;
    }
    // Lists every entry except . and .., so any file or folder left by a read makes this false.
    bool nothingLeftBehind() const
    {
        return QDir(m_root->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty();
    }
};

void PdfStatementReaderTest::init()
{
    // QTest runs init before and cleanup after each test function and each data row, so every run
    // starts with an empty root.
    m_root = std::make_unique<QTemporaryDir>();
}
void PdfStatementReaderTest::cleanup()
{
    m_root.reset();
}

void PdfStatementReaderTest::textStatement()
{
    Page page;
    page.header = {QStringLiteral("ACME ATTORNEYS TRUST ACCOUNT"),
                   QStringLiteral("Statement period: 01/03/2024 - 31/03/2024")};
    page.rows = {{QStringLiteral("01/03/2024"), QStringLiteral("Opening balance"), QStringLiteral(""),
                  QStringLiteral(""), QStringLiteral("10,000.00")},
                 {QStringLiteral("02/03/2024"), QStringLiteral("Office rent"), QStringLiteral("1,500.00"),
                  QStringLiteral(""), QStringLiteral("8,500.00")},
                 {QStringLiteral("03/03/2024"), QStringLiteral("Client deposit INV-204"), QStringLiteral(""),
                  QStringLiteral("2,000.00"), QStringLiteral("10,500.00")}};
    Page second;
    second.header = {QStringLiteral("Page 2")};
    second.rows = {{QStringLiteral("04/03/2024"), QStringLiteral("Bank fees"), QStringLiteral("12.50"),
                    QStringLiteral(""), QStringLiteral("10,487.50")}};
    // The opening-balance row has no debit or credit, so four rows give three entries; one status
    // line is expected per page.
    const Reading r = readPdf(make({page, second}), options());
    QVERIFY2(r.import, qPrintable(r.failure));
    QCOMPARE(r.pageCount, 2);
    QCOMPARE(r.statuses,
             (QStringList{QStringLiteral("Reading PDF page 1 of 2..."), QStringLiteral("Reading PDF page 2 of 2...")}));
    const auto &entries = r.import->entries;
    QCOMPARE(entries.size(), 3u);
    // Ids count from statement-pdf-0 in reading order, and the first row comes back marked for
    // review.
    QCOMPARE(entries[0].id, QStringLiteral("statement-pdf-0"));
    QCOMPARE(entries[0].date, QDate(2024, 3, 2));
    QCOMPARE(entries[0].description, QStringLiteral("Office rent"));
    // 1,500.00, grouped with commas, reads as 150000 cents, and the printed balance 8,500.00 as
    // 850000.
    QCOMPARE(entries[0].amountCents, 150000);
    QCOMPARE(entries[0].direction, ReconciliationDirection::payment);
    QCOMPARE(entries[0].balanceCents, 850000);
    QCOMPARE(entries[0].pdfPage, 1);
    QVERIFY(entries[0].needsReview);
    QCOMPARE(entries[1].direction, ReconciliationDirection::deposit);
    QCOMPARE(entries[1].description, QStringLiteral("Client deposit INV-204"));
    QCOMPARE(entries[2].pdfPage, 2);
    QCOMPARE(entries[2].amountCents, 1250);
    // The trust type and the start date are expected to come from the first page's header lines.
    QCOMPARE(r.import->info.type, ReconciliationCashbookType::trust);
    QCOMPARE(r.import->info.start, QDate(2024, 3, 1));
    QCOMPARE(r.import->notes.first(),
             QStringLiteral("PDF rows are provisional. Review their dates, amounts and directions before approval."));
    QVERIFY(nothingLeftBehind());
}

void PdfStatementReaderTest::spaceGroupedAmounts()
{
    // Thousands grouped with a space, as banks print them; a figure inside a description.
    Page page;
    page.header = {QStringLiteral("Statement period: 01/03/2024 - 31/03/2024")};
    page.rows = {{QStringLiteral("01/03/2024"), QStringLiteral("Opening balance"), QStringLiteral(""),
                  QStringLiteral(""), QStringLiteral("11 080,44")},
                 {QStringLiteral("02/03/2024"), QStringLiteral("Deposit"), QStringLiteral(""),
                  QStringLiteral("1 000,00"), QStringLiteral("12 080,44")},
                 {QStringLiteral("03/03/2024"), QStringLiteral("Payment (R 1 234,56) note"), QStringLiteral("1 234,56"),
                  QStringLiteral(""), QStringLiteral("10 845,88")}};
    const Reading r = readPdf(make({page}), options());
    QVERIFY2(r.import, qPrintable(r.failure));
    const auto &entries = r.import->entries;
    // The opening-balance row again gives no entry. The space-grouped, comma-decimal amounts 1
    // 000,00 and 1 234,56 read as 100000 and 123456 cents.
    QCOMPARE(entries.size(), 2u);
    QCOMPARE(entries[0].amountCents, 100000);
    QCOMPARE(entries[0].direction, ReconciliationDirection::deposit);
    QCOMPARE(entries[0].balanceCents, 1208044);
    QCOMPARE(entries[1].amountCents, 123456);
    QCOMPARE(entries[1].direction, ReconciliationDirection::payment);
    QCOMPARE(entries[1].balanceCents, 1084588);
    // The figure inside the description stays part of it and is not taken as an amount.
    QCOMPARE(entries[1].description, QStringLiteral("Payment (R 1 234,56) note"));
    QVERIFY(!r.import->notes.join(u' ').contains(QStringLiteral("could not be read")));
}

void PdfStatementReaderTest::pageLimit()
{
    // A 101-page document is refused before the page count hook or any status line runs, so
    // pageCount stays −1.
    const Reading over = readPdf(statement_pdfs::textStatement(101, 1), options());
    QCOMPARE(over.failure,
             QStringLiteral(
                 "Exception: This statement has more than 100 pages. Split it into smaller PDFs before importing."));
    QCOMPARE(over.pageCount, -1);
    QVERIFY(over.statuses.isEmpty());

    // Exactly 100 pages is allowed: two rows a page give 200 entries, the last on page 100.
    const Reading full = readPdf(statement_pdfs::textStatement(100, 2), options());
    QVERIFY2(full.import, qPrintable(full.failure));
    QCOMPARE(full.pageCount, 100);
    QCOMPARE(full.import->entries.size(), 200u);
    QCOMPARE(full.import->entries.back().pdfPage, 100);
}

void PdfStatementReaderTest::shortPagesGoToOcr()
{
    Page nineteen, twenty;
    // Page text under 20 characters sends the page to OCR; a page with 20 characters is read as
    // text.
    nineteen.plainText = QStringLiteral("abcdefghij klmnopqr"); // 19 characters
    twenty.plainText = QStringLiteral("abcdefghij klmnopqrs");  // 20 characters
    PdfReadOptions o = options();
    o.tesseractProgram = QStringLiteral("kestova-no-such-ocr"); // a bare name: looked up on the search path
    const Reading r = readPdf(make({nineteen, twenty}), o);
    QVERIFY2(r.import, qPrintable(r.failure));
    // The missing program gives its note exactly once, and no note names scanned page 2, so the
    // 20-character page was not sent to OCR.
    QCOMPARE(r.import->notes.first(), kTesseractNote);
    QCOMPARE(r.import->notes.count(kTesseractNote), 1);
    QVERIFY(!r.import->notes.join(u'\n').contains(QStringLiteral("Scanned page 2")));
    QVERIFY(nothingLeftBehind());
}

void PdfStatementReaderTest::withoutTesseract()
{
    Page scanned;
    scanned.scannedLines = {QStringLiteral("05/03/2024 Rent 1,500.00")};
    QElapsedTimer timer;
    timer.start();
    // Three scanned pages with no OCR program must finish quickly and give no entries.
    const Reading r = readPdf(make({scanned, scanned, scanned}), options());
    QVERIFY2(timer.elapsed() < 15'000, "a missing program is known at once, not after a wait");
    QVERIFY2(r.import, qPrintable(r.failure));
    // The OCR note comes first, followed by one note each for pages 2 and 3; the expected list
    // holds no such note for page 1.
    QCOMPARE(r.import->notes.mid(0, 3),
             (QStringList{kTesseractNote, QStringLiteral("Scanned page 2 has no extracted rows."),
                          QStringLiteral("Scanned page 3 has no extracted rows.")}));
    QVERIFY(r.import->entries.empty());
    QVERIFY(nothingLeftBehind());
}

void PdfStatementReaderTest::realTesseract()
{
    const QString tesseract = QStandardPaths::findExecutable(QStringLiteral("tesseract"));
    QVERIFY2(!tesseract.isEmpty(), "tesseract is installed by scripts/install-deps");
    Page scanned;
    scanned.scannedLines = {QStringLiteral("Statement period: 01/03/2024 - 31/03/2024"),
                            QStringLiteral("05/03/2024 Office rent 1,500.00"),
                            QStringLiteral("06/03/2024 Client deposit 2,250.00")};
    Page text;
    text.header = {QStringLiteral("Trust account continued")};
    text.rows = {{QStringLiteral("07/03/2024"), QStringLiteral("Bank fees"), QStringLiteral("12.50"),
                  QStringLiteral(""), QStringLiteral("100.00")}};
    PdfReadOptions o = options();
    o.tesseractProgram = QStringLiteral("tesseract"); // by name, from the search path
    // tesseract's OpenMP threads spin against each other on a busy machine (a small page took
    // 57 s beside other builds, 1 s with one thread): one thread keeps it within the time limit.
    qputenv("OMP_THREAD_LIMIT", "1");
    // The scope guard removes the variable when the test returns, including after a failed check,
    // so later tests run without the limit.
    const auto restore = qScopeGuard([] { qunsetenv("OMP_THREAD_LIMIT"); });
    // The first page holds only an image and the second a text layer, so the entries mix OCR rows
    // with a text row.
    const Reading r = readPdf(make({scanned, text}), o);
    QVERIFY2(r.import, qPrintable(r.failure));
    QVERIFY2(!r.import->notes.contains(kTesseractNote), qPrintable(r.import->notes.join(u'\n')));
    const auto &entries = r.import->entries;
    // OCR output can vary, so the test requires at least three entries and checks the description
    // loosely, while dates, amounts and pages must match exactly.
    QVERIFY2(entries.size() >= 3, qPrintable(QString::number(entries.size())));
    QCOMPARE(entries[0].date, QDate(2024, 3, 5));
    QCOMPARE(entries[0].amountCents, 150000);
    QVERIFY(entries[0].description.contains(QStringLiteral("rent"), Qt::CaseInsensitive));
    QCOMPARE(entries[0].pdfPage, 1);
    QCOMPARE(entries[1].amountCents, 225000);
    QCOMPARE(entries.back().pdfPage, 2);
    QCOMPARE(r.import->info.start, QDate(2024, 3, 1));
    QVERIFY(nothingLeftBehind());
}

void PdfStatementReaderTest::slowOcrIsEndedAndCancelled()
{
    // A stand-in OCR program that never answers.
    const QString program =
        m_root->path() + QStringLiteral("/../slow-ocr-") + QString::number(QCoreApplication::applicationPid());
    {
        // The inner block closes the file before the script is run.
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // exec replaces the shell with sleep, so ending the process ends the sleep as well.
        script.write("#!/bin/sh\nexec sleep 60\n");
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    Page scanned;
    scanned.scannedLines = {QStringLiteral("05/03/2024 Rent 1,500.00")};
    const QByteArray pdf = make({scanned, scanned});

    // Time limit: the run is ended and counts as OCR being unavailable.
    PdfReadOptions o = options();
    o.tesseractProgram = program;
    // With a 300 ms limit the read ends the program and reports the same notes as for a missing
    // program, well within 20 seconds.
    o.ocrTimeoutMs = 300;
    QElapsedTimer timer;
    timer.start();
    Reading r = readPdf(pdf, o);
    QVERIFY2(r.import, qPrintable(r.failure));
    QCOMPARE(r.import->notes.mid(0, 2),
             (QStringList{kTesseractNote, QStringLiteral("Scanned page 2 has no extracted rows.")}));
    QVERIFY(timer.elapsed() < 20'000);
    QVERIFY(nothingLeftBehind());

    // Cancelled while the program runs: it is ended, nothing more is read, nothing is left.
    o.ocrTimeoutMs = 45'000;
    auto control = std::make_shared<PdfReadControl>();
    // The cancel is scheduled 500 ms after the read starts, while the program is still sleeping.
    QTimer::singleShot(500, [control] { control->cancel(); });
    timer.restart();
    r = readPdf(pdf, o, {}, control);
    QVERIFY2(r.import, qPrintable(r.failure));
    QVERIFY(timer.elapsed() < 20'000);
    // A cancelled run does not add the note for a missing OCR program.
    QVERIFY(!r.import->notes.contains(kTesseractNote));
    QVERIFY(nothingLeftBehind());
    // The script is outside the root, so the test removes it itself.
    QFile::remove(program);
}

void PdfStatementReaderTest::password()
{
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    QVERIFY2(!qpdf.isEmpty(), "qpdf is installed by scripts/install-deps");
    // Both files sit beside the root and are removed once read, so the root holds nothing before
    // the reads.
    const QString plain = m_root->path() + QStringLiteral("/../plain.pdf");
    const QString locked = m_root->path() + QStringLiteral("/../locked.pdf");
    {
        Page page;
        page.rows = {{QStringLiteral("02/03/2024"), QStringLiteral("Office rent"), QStringLiteral("1,500.00"),
                      QStringLiteral(""), QStringLiteral("8,500.00")}};
        QFile f(plain);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(make({page}));
    }
    // qpdf sets the user password the reader must be given, a separate owner password and 256-bit
    // encryption; the test requires it to exit with 0.
    QCOMPARE(QProcess::execute(qpdf, {QStringLiteral("--encrypt"), QStringLiteral("s3cret"), QStringLiteral("owner-pw"),
                                      QStringLiteral("256"), QStringLiteral("--"), plain, locked}),
             0);
    QFile f(locked);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QFile::remove(plain);
    QFile::remove(locked);

    // With no answers, the single prompt gets nullopt and the read fails with the provider's
    // message.
    const Reading cancelled = readPdf(bytes, options());
    QCOMPARE(cancelled.failure, QStringLiteral("PdfException: No password supplied by PasswordProvider."));
    QCOMPARE(cancelled.prompts, 1);

    const Reading wrongThenRight =
        readPdf(bytes, options(), {QStringLiteral("nope"), QString(), QStringLiteral("s3cret")});
    QVERIFY2(wrongThenRight.import, qPrintable(wrongThenRight.failure));
    QCOMPARE(wrongThenRight.prompts, 3);
    QCOMPARE(wrongThenRight.import->entries.size(), 1u);
}

void PdfStatementReaderTest::notAPdf_data()
{
    // Four kinds of bad input follow: no bytes, a header alone, the first third of a valid
    // statement, and 20 000 noise bytes after a header.
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray pdf = statement_pdfs::textStatement(2, 3);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("marker only") << QByteArray("%PDF-1.7\n");
    QTest::newRow("truncated") << pdf.left(pdf.size() / 3);
    QByteArray noise(20000, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 2654435761u) >> 13);
    QTest::newRow("noise after the marker") << QByteArray("%PDF-1.4\n") + noise;
}

// Damaged documents end with a failure or with whatever could be read; never a crash, and no
// password prompt for a document that is merely damaged.
void PdfStatementReaderTest::notAPdf()
{
    QFETCH(QByteArray, bytes);
    const Reading r = readPdf(bytes, options());
    QCOMPARE(r.prompts, 0);
    // A damaged document may still give an import; only a failure's text is checked.
    if (!r.import)
        QVERIFY2(r.failure.startsWith(QStringLiteral("PdfException: ")), qPrintable(r.failure));
    QVERIFY(nothingLeftBehind());
}

// A PDF engine that cannot be loaded fails the read with a plain text (the screen shows it as
// the import's failure), before any password is asked or any page is counted.
void PdfStatementReaderTest::withoutTheEngine()
{
    PdfReadOptions o = options();
    // The module points at a library that does not exist. The engine getter captures the shared
    // pointer, so the module stays alive as long as the getter does.
    auto module =
        std::make_shared<pdf::PdfEngineModule>(QStringLiteral("/nonexistent/kestova/libkestova_pdf_engine.so"));
    o.engine = [module]() -> const pdf::PdfEngine & { return pdf_engine::require(*module); };
    const Reading r = readPdf(statement_pdfs::textStatement(2, 3), o);
    QVERIFY(!r.import);
    // The failure text carries the path of the missing library.
    QCOMPARE(r.failure, QStringLiteral("Bad state: The PDF engine could not be loaded: no library at "
                                       "/nonexistent/kestova/libkestova_pdf_engine.so"));
    QCOMPARE(r.prompts, 0);
    QCOMPARE(r.pageCount, -1);
    QVERIFY(nothingLeftBehind());
}

QTEST_MAIN(PdfStatementReaderTest)
#include "tst_pdf_statement_reader.moc"

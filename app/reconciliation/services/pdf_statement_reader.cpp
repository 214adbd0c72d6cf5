/*
 * Reads a PDF bank statement into reconciliation lines as a coroutine, moving engine, text and
 * rendering work to worker threads. It opens the document, asking through hooks.askPassword for as
 * long as a password is needed. It then takes each page's text layer, or, when the page has too
 * little text, renders it to PNG in a temporary folder and runs Tesseract on it. Lines from every
 * page are passed to ReconciliationParser::parsePdf, with page notes placed before the parser's
 * own. PdfReadControl is shared with the caller: cancel() flags the read and kills any running OCR
 * process, which runOcr registers while it runs.
 */
#include "reconciliation/services/pdf_statement_reader.h"

#include "core/pdf/pdf_engine_loader.h"
#include "core/util/failures.h"
#include "core/util/off_thread.h"
#include "reconciliation/services/reconciliation_parser.h"

#include <QBuffer>
#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// Sets the flag checked between steps of read() and kills the OCR process if one is registered.
void PdfReadControl::cancel()
{
    m_cancelled = true;
    if (m_running)
        m_running->kill();
}

void PdfReadControl::setRunning(QProcess *process)
{
    m_running = process;
}

namespace pdf_statement_reader {
namespace {

using Document = std::shared_ptr<pdf::PdfDocument>;
using EngineSource = std::function<const pdf::PdfEngine &()>;

// The fewest characters of a page's text for its text layer to be used.
constexpr int kMinTextLayerChars = 20;

struct Opened {
    pdf::PdfOpenState state = pdf::PdfOpenState::damaged;
    Document doc;
};

// The document, tried with the password as UTF-8 and then as Latin-1 (older tools wrote it so).
// Loads the engine on the first read, on the worker thread this runs on.
Opened open(const EngineSource &engineSource, const QByteArray &bytes, const std::optional<QString> &password)
{
    // An empty engine source falls back to pdf_engine::engine().
    const pdf::PdfEngine &engine = engineSource ? engineSource() : pdf_engine::engine();
    auto load = [&](const QByteArray &pw) {
        pdf::PdfOpened opened = engine.open(bytes, pw);
        return Opened{opened.state, Document(std::move(opened.document))};
    };
    if (!password)
        return load({});
    Opened result = load(password->toUtf8());
    // The Latin-1 retry happens only when UTF-8 failed with needsPassword and the two encodings
    // give different bytes. An ASCII-only password is therefore tried once.
    if (result.state == pdf::PdfOpenState::needsPassword && password->toLatin1() != password->toUtf8())
        result = load(password->toLatin1());
    return result;
}

// Typographic ligatures (ﬁ, ﬃ ...) as the letters they stand for, so "Oﬃce" reads as "Office".
QString expandLigature(QChar c)
{
    static const char *const letters[] = {"ff", "fi", "fl", "ffi", "ffl", "st", "st"};
    const char16_t u = c.unicode();
    // Characters from U+FB00 to U+FB06 index the table; for example U+FB03 gives index 3, "ffi".
    // Any other character is returned unchanged.
    return u >= 0xfb00 && u <= 0xfb06 ? QString::fromLatin1(letters[u - 0xfb00]) : QString(c);
}

struct PageText {
    double width = 0;
    double height = 0;
    qsizetype textLength = 0; // length of the page's text without leading and trailing blanks
    std::vector<ReconciliationWord> characters;
};

// Every non-blank character of the page with its box, in points from the top left.
PageText pageText(const Document &doc, int index)
{
    std::vector<pdf::PdfTextBox> boxes;
    if (!doc->textBoxes(index, &boxes))
        throw failures::PdfFailure(QStringLiteral("Page %1 could not be read.").arg(index + 1));
    PageText result;
    const QSizeF size = doc->pageSize(index);
    result.width = size.width();
    result.height = size.height();
    for (const pdf::PdfTextBox &box : boxes) {
        const QString &text = box.text;
        if (result.textLength > 0)
            result.textLength += 1;
        result.textLength += text.size();
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i].isSpace())
                continue;
            // A character without a matching box gets an empty rectangle, so every non-blank
            // character is still kept.
            const QRectF r = i < box.characterBoxes.size() ? box.characterBoxes[i] : QRectF();
            result.characters.push_back({expandLigature(text[i]), r.left(), r.top(), r.right(), r.bottom()});
        }
    }
    return result;
}

struct Rendered {
    bool rendered = false;
    QByteArray png;
};

// The whole page as PNG, the longer side at most 2200 pixels and at most 2.5 pixels a point.
Rendered renderPng(const Document &doc, int index, double width, double height)
{
    // The scale is the smaller of 2200 over the longer side and 2.5. For an A4 page of 595 x 842
    // points, 2200/842 is about 2.61, so 2.5 is used (180 dpi, about 1488 x 2105 pixels). For a
    // 1000 x 1500 page, the scale is about 1.47, giving 2200 pixels on the long side.
    const double scale = std::min(2200.0 / std::max(width, height), 2.5);
    QImage image = doc->renderPage(index, 72.0 * scale);
    Rendered result;
    if (image.isNull())
        return result;
    result.rendered = true;
    QBuffer buffer(&result.png);
    buffer.open(QIODevice::WriteOnly);
    // A page that rendered but could not be encoded comes back with rendered true and empty PNG
    // bytes, which read() reports separately.
    if (!image.save(&buffer, "PNG"))
        result.png.clear();
    return result;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write or a failed flush counts as failure, as does failing to open the file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        throw failures::Exception(QStringLiteral("The page image could not be written: ") + file.errorString());
    file.close();
}

// One signal for "the process is over": it finished, or it could not be started.
class ProcessEnd : public QObject {
    Q_OBJECT
signals:
    void ended();
};

// Waits for the end of the process, at most `ms`; true when it ended.
QCoro::Task<bool> waitForEnd(QProcess *process, ProcessEnd *relay, int ms)
{
    // Checks the state first, because the process may already have ended and sent its signal
    // before the wait begins. The wait would then sit until the timeout.
    if (process->state() == QProcess::NotRunning)
        co_return true;
    auto waiting = qCoro(relay, &ProcessEnd::ended, std::chrono::milliseconds(ms));
    const auto ended = co_await std::move(waiting);
    // A timeout yields no value, so the state is checked again as well.
    co_return ended.has_value() || process->state() == QProcess::NotRunning;
}

// The OCR program's output, or none when it cannot be started, fails, or takes too long. The
// program is started directly (no shell); the image path is one argument whatever it holds.
QCoro::Task<std::optional<QString>> runOcr(QString program, QString image, int timeoutMs,
                                           std::shared_ptr<PdfReadControl> control)
{
    QProcess process;
    ProcessEnd relay;
    QObject::connect(&process, &QProcess::finished, &relay, &ProcessEnd::ended);
    // Only a start failure is forwarded here; ended otherwise comes from the finished signal.
    QObject::connect(&process, &QProcess::errorOccurred, &relay, [&relay](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            emit relay.ended();
    });
    // A bare name is looked up on the search path only (never the current folder, where Windows
    // would look first); a program that is not there is unavailable at once.
    const QString resolved =
        program.contains(u'/') || program.contains(u'\\') ? program : QStandardPaths::findExecutable(program);
    if (resolved.isEmpty())
        co_return std::nullopt;
    process.setProgram(resolved);
    // Tesseract is given the image path, "stdout" so the result is written to standard output, a
    // page-segmentation setting, and "tsv" output, which wordsFromTesseractTsv parses.
    process.setArguments(
        {image, QStringLiteral("stdout"), QStringLiteral("--psm"), QStringLiteral("6"), QStringLiteral("tsv")});
    process.setStandardErrorFile(QProcess::nullDevice());
    // Registered so cancel() can kill it, and cleared before the local QProcess goes out of scope.
    control->setRunning(&process);
    process.start(QIODevice::ReadOnly);
    bool ended = process.state() == QProcess::NotRunning;
    // A read cancelled before the wait skips it; ended then stays false and the process is killed
    // below.
    if (!ended && !control->cancelled()) {
        QCoro::Task<bool> waiting = waitForEnd(&process, &relay, timeoutMs);
        ended = co_await std::move(waiting);
    }
    control->setRunning(nullptr);
    // On a timeout or cancellation, the process is killed and given up to 5 seconds to end. The
    // result is none.
    if (!ended || process.state() != QProcess::NotRunning) {
        process.kill();
        QCoro::Task<bool> killing = waitForEnd(&process, &relay, 5000);
        co_await std::move(killing);
        co_return std::nullopt;
    }
    if (process.error() == QProcess::FailedToStart || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        co_return std::nullopt;
    // Standard output is decoded with the local 8-bit encoding.
    co_return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

QCoro::Task<ReconciliationImport> read(QByteArray bytes, PdfReadOptions options, PdfReadHooks hooks,
                                       std::shared_ptr<PdfReadControl> control)
{
    if (!control)
        control = std::make_shared<PdfReadControl>();

    // Every awaited task is a named local: g++ 12 can destroy temporaries of a co_await
    // expression twice.
    const EngineSource engine = options.engine;
    QCoro::Task<Opened> opening = off_thread::run([engine, bytes] { return open(engine, bytes, std::nullopt); });
    Opened opened = co_await std::move(opening);
    if (opened.state == pdf::PdfOpenState::damaged)
        throw failures::PdfFailure(QStringLiteral("The document could not be opened. It may be damaged."));
    // Each attempt asks again, so a wrong password loops back to the prompt. A missing hook, a
    // prompt that gives no password, or a cancellation ends the loop with a failure.
    while (opened.state == pdf::PdfOpenState::needsPassword) {
        std::optional<QString> password;
        if (hooks.askPassword && !control->cancelled()) {
            QCoro::Task<std::optional<QString>> prompt = hooks.askPassword();
            password = co_await std::move(prompt);
        }
        if (!password || control->cancelled())
            throw failures::PdfFailure(QStringLiteral("No password supplied by PasswordProvider."));
        QCoro::Task<Opened> reopening =
            off_thread::run([engine, bytes, password] { return open(engine, bytes, password); });
        opened = co_await std::move(reopening);
        if (opened.state == pdf::PdfOpenState::damaged)
            throw failures::PdfFailure(QStringLiteral("The document could not be opened. It may be damaged."));
    }
    Document doc = std::move(opened.doc);

    const int pages = doc->pageCount();
    // The page limit is checked before any page is read.
    if (pages > options.maxPages)
        throw failures::Exception(
            QStringLiteral("This statement has more than %1 pages. Split it into smaller PDFs before importing.")
                .arg(options.maxPages));
    if (!control->cancelled() && hooks.pageCount)
        hooks.pageCount(pages);

    std::vector<ReconciliationTextLine> lines;
    QStringList notes;
    std::optional<QString> folder;
    bool ocrUnavailable = false;
    std::exception_ptr failure;
    // Failures inside the page loop are held, not left to propagate, so the temporary folder is
    // removed and the document released before the failure is rethrown.
    try {
        for (int index = 0; index < pages && !control->cancelled(); ++index) {
            const int number = index + 1;
            if (hooks.status)
                hooks.status(QStringLiteral("Reading PDF page %1 of %2...").arg(number).arg(pages));
            QCoro::Task<PageText> loading = off_thread::run([doc, index] { return pageText(doc, index); });
            PageText text = co_await std::move(loading);
            // A page whose text reaches kMinTextLayerChars (20) uses its text layer and skips OCR;
            // shorter pages go to OCR.
            if (text.textLength >= kMinTextLayerChars) {
                QCoro::Task<std::vector<ReconciliationTextLine>> grouping =
                    off_thread::run([words = std::move(text.characters), number] {
                        return ReconciliationParser::linesFromWords(words, number);
                    });
                std::vector<ReconciliationTextLine> pageLines = co_await std::move(grouping);
                lines.insert(lines.end(), std::make_move_iterator(pageLines.begin()),
                             std::make_move_iterator(pageLines.end()));
                continue;
            }
            // After one OCR failure, later scanned pages are only noted, and Tesseract is not
            // started again.
            if (ocrUnavailable) {
                notes.append(QStringLiteral("Scanned page %1 has no extracted rows.").arg(number));
                continue;
            }
            // The temporary folder is created once, on the first page that needs OCR, and is not
            // removed automatically, because read() removes it itself after the loop. The X's in
            // the template are replaced with a unique name.
            if (!folder) {
                const QString root = options.temporaryRoot.isEmpty() ? QDir::tempPath() : options.temporaryRoot;
                QTemporaryDir dir(root + QStringLiteral("/kestova_recon_XXXXXX"));
                if (!dir.isValid())
                    throw failures::Exception(QStringLiteral("The temporary folder could not be created: ") +
                                              dir.errorString());
                dir.setAutoRemove(false);
                folder = dir.path();
            }
            QCoro::Task<Rendered> rendering =
                off_thread::run([doc, index, w = text.width, h = text.height] { return renderPng(doc, index, w, h); });
            const Rendered image = co_await std::move(rendering);
            if (!image.rendered) {
                notes.append(QStringLiteral("Page %1 could not be rendered for OCR.").arg(number));
                continue;
            }
            if (image.png.isEmpty()) {
                notes.append(QStringLiteral("Page %1 could not be converted for OCR.").arg(number));
                continue;
            }
            const QString path = *folder + QStringLiteral("/page_%1.png").arg(number);
            QCoro::Task<void> writing = off_thread::run([path, png = image.png] { writeFile(path, png); });
            co_await std::move(writing);
            QCoro::Task<std::optional<QString>> ocr =
                runOcr(options.tesseractProgram, path, options.ocrTimeoutMs, control);
            const std::optional<QString> tsv = co_await std::move(ocr);
            // The page image is deleted as soon as OCR returns, whatever the outcome.
            QFile::remove(path);
            if (control->cancelled())
                break;
            // Any failure to run the program, a non-zero exit or a timeout leaves a single note
            // and turns OCR off for the remaining pages.
            if (!tsv) {
                notes.append(QStringLiteral("Scanned PDFs need Tesseract installed on this computer for automatic OCR. "
                                            "Attach CSV/XLSX or enter rows beside the PDF."));
                ocrUnavailable = true;
                continue;
            }
            auto pageLines =
                ReconciliationParser::linesFromWords(ReconciliationParser::wordsFromTesseractTsv(*tsv), number);
            lines.insert(lines.end(), std::make_move_iterator(pageLines.begin()),
                         std::make_move_iterator(pageLines.end()));
        }
    } catch (...) {
        failure = std::current_exception();
    }

    bool folderLeft = false;
    if (folder && QDir(*folder).exists())
        folderLeft = !QDir(*folder).removeRecursively();
    doc.reset();
    // A failure from the page loop takes precedence over a folder that could not be deleted.
    if (failure)
        std::rethrow_exception(failure);
    if (folderLeft)
        throw failures::Exception(QStringLiteral("The temporary folder of page images could not be deleted."));

    QCoro::Task<ReconciliationImport> parsing =
        off_thread::run([lines = std::move(lines), flag = options.positiveMeansDeposit] {
            return ReconciliationParser::parsePdf(lines, flag);
        });
    ReconciliationImport result = co_await std::move(parsing);
    // Page notes come before the parser's notes.
    result.notes = notes + result.notes;
    co_return result;
}

} // namespace pdf_statement_reader

#include "pdf_statement_reader.moc"

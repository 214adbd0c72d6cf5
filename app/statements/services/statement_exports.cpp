/*
 * Turns a snapshot of the statement screen into a PDF, Word or Excel document, writes it, and
 * opens or shares it. Each export returns the notice the screen shows, or none to stay silent.
 * StatementSnapshot::of copies what the exports read from InvoiceScreenState, so later edits on
 * the screen do not reach a document in progress. Word and Excel share templateFilling, which is
 * built on the calling thread and captured by value into the off_thread work, and both write
 * through writeTemporaryFile; Word's share path goes through _shareExportBytes instead.
 * std::exception failures inside each export are caught and turned into an error notice rather
 * than thrown to the screen.
 */
#include "statements/services/statement_exports.h"

#include "core/pdf/pdf_save.h"
#include "core/platform/platform.h"
#include "core/util/clock.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/file_names.h"
#include "core/util/file_write.h"
#include "core/util/off_thread.h"
#include "statements/services/invoice_docx_template.h"
#include "statements/services/invoice_excel_template.h"
#include "statements/services/statement_pdf.h"

#include <QCoro/QCoroTimer>
#include <QDateTime>
#include <QUrl>
#include <chrono>

StatementSnapshot StatementSnapshot::of(const InvoiceScreenState &state, QString firmName)
{
    return {state.statement(), state.rows(), state.quantities(), std::move(firmName)};
}

namespace statement_exports {
namespace {

// Varies the six-digit tail of temporary file names, so names written in the same second can still
// differ.
qint64 microsecondsSinceEpoch()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

QString failureText(const std::exception &e)
{
    return failures::displayText(e);
}

// What a template is filled with: the header values, the firm's lines and the lines as texts,
// dated today.
struct TemplateFilling {
    StatementHeader header;
    StatementFirm firm;
    QList<InvoiceTemplateRow> rows;
};

// The lines are built from the rows and quantities once, then used for both the header's closing
// balance and the template rows. The letterhead is read from the settings at this moment, and the
// date is today's.
TemplateFilling templateFilling(const StatementSnapshot &snapshot, statement_lines::Fee fee)
{
    const QList<statement_lines::Line> lines = statement_lines::build(snapshot.rows, snapshot.quantities);
    const StatementLetterhead letterhead = StatementLetterhead::fromSettings();
    return {statement_lines::header(snapshot.statement->account, lines, app_clock::today(), letterhead.signatory),
            {letterhead, snapshot.firmName},
            statement_lines::templateRows(lines, fee)};
}

// The result of openUrl is ignored here; only saveExcel checks it.
void openFile(const QString &path)
{
    platform::urlLaunching().openUrl(QUrl::fromLocalFile(path));
}

} // namespace

QCoro::Task<std::optional<ExportNotice>> savePdf(StatementSnapshot snapshot)
{
    // Without a statement the user is told why nothing happened, whereas Word and Excel return no
    // notice.
    if (!snapshot.statement)
        co_return ExportNotice{QStringLiteral("No statement available to export."), 4000};
    try {
        const StatementAccountInfo &account = snapshot.statement->account;
        StatementPdfContent content{account,
                                    statement_lines::build(snapshot.rows, snapshot.quantities),
                                    snapshot.firmName,
                                    StatementLetterhead::fromSettings(),
                                    statement_pdf::logo(),
                                    app_clock::today()};
        const QByteArray bytes = co_await pdf::renderAsync(statement_pdf::document(content, pdf::sansFonts()));
        // An empty render is turned into a failure, so the catch below reports it instead of
        // saving an empty file.
        if (bytes.isEmpty())
            throw failures::StateError(QStringLiteral("The generated PDF is empty."));
        pdf::SaveRequest request(QStringLiteral("Statement_") + account.acno.trimmed() + QStringLiteral(".pdf"));
        request.title = QStringLiteral("Save Statement as PDF");
        request.appendPdfExtension = true;
        const QString path = co_await pdf::savePdf(bytes, request);
        // An empty path means the save dialog was cancelled, which ends with no notice.
        if (path.isEmpty())
            co_return std::nullopt;
        openFile(path);
        co_return ExportNotice{QStringLiteral("PDF saved successfully: ") + path, 4000};
    } catch (const std::exception &e) {
        debug_log::line(QStringLiteral("PDF EXPORT ERROR: ") + failureText(e));
        co_return ExportNotice{QStringLiteral("Failed to create PDF: ") + failureText(e), 4000, true};
    }
}

QCoro::Task<std::optional<ExportNotice>> saveWord(StatementSnapshot snapshot, bool share)
{
    if (!snapshot.statement)
        co_return std::nullopt;
    try {
        const StatementAccountInfo &account = snapshot.statement->account;
        // The Word table's money column shows each line's total (Fee::LineTotal), while Excel
        // shows the unit fee.
        auto work = [filling = templateFilling(snapshot, statement_lines::Fee::LineTotal)] {
            return InvoiceDocxTemplate::build(filling.header, filling.rows, filling.firm);
        };
        // Template building runs off the UI thread; the lambda owns its filling, so the worker
        // reads nothing from the snapshot.
        const QByteArray bytes = co_await off_thread::run(std::move(work));
        if (share) {
            const platform::SharedFile shared =
                co_await _shareExportBytes(bytes, shareFileName(account.acno, QStringLiteral(".docx")));
            // When the file is taken, the export ends silently; otherwise the notice tells where
            // the file was left, for 8 seconds.
            if (shared.shared)
                co_return std::nullopt;
            // Nothing took the file: it is written all the same, and the user is told where.
            co_return ExportNotice{platform::unsharedText(QStringLiteral("Word document"), shared.path), 8000};
        }
        const QString path = co_await writeTemporaryFile(
            bytes, QDir::tempPath(), QStringLiteral("statement_of_account_") + temporaryAccountPart(account.acno),
            QStringLiteral(".docx"));
        openFile(path);
        co_return ExportNotice{QStringLiteral("Statement of account created successfully:\n") + path, 6000};
    } catch (const std::exception &e) {
        co_return ExportNotice{QStringLiteral("Could not create or open the statement of account: ") + failureText(e),
                               6000, true};
    }
}

QCoro::Task<std::optional<ExportNotice>> saveExcel(StatementSnapshot snapshot)
{
    debug_log::line(QString());
    debug_log::line(QStringLiteral("========== EXCEL EXPORT START =========="));
    if (!snapshot.statement) {
        debug_log::line(QStringLiteral("EXCEL ERROR: _statement is null. Export cancelled."));
        co_return std::nullopt;
    }
    try {
        const StatementAccountInfo &account = snapshot.statement->account;
        auto work = [filling = templateFilling(snapshot, statement_lines::Fee::UnitFee)] {
            return InvoiceExcelTemplate::build(filling.header, filling.rows, filling.firm);
        };
        const QByteArray bytes = co_await off_thread::run(std::move(work));
        if (bytes.isEmpty())
            throw failures::StateError(QStringLiteral("Excel template generated an empty file."));
        const QString path = co_await writeTemporaryFile(
            bytes, QDir::tempPath(), QStringLiteral("statement_of_account_") + temporaryAccountPart(account.acno),
            QStringLiteral(".xlsx"));
        // A failed open here becomes an exception, so the catch reports it together with the path.
        if (!platform::urlLaunching().openUrl(QUrl::fromLocalFile(path)))
            throw failures::Exception(QStringLiteral("Windows could not open the Excel file: ") + path);
        debug_log::line(QStringLiteral("========== EXCEL EXPORT SUCCESS =========="));
        co_return ExportNotice{QStringLiteral("Statement of account Excel file created successfully:\n") + path, 6000};
    } catch (const std::exception &e) {
        debug_log::line(QString());
        debug_log::line(QStringLiteral("========== EXCEL EXPORT FAILED =========="));
        debug_log::line(QStringLiteral("EXCEL ERROR MESSAGE: ") + failureText(e));
        debug_log::line(QStringLiteral("========== END EXCEL ERROR =========="));
        co_return ExportNotice{
            QStringLiteral("Could not create or open the Excel statement of account: ") + failureText(e), 8000, true};
    }
}

QCoro::Task<platform::SharedFile> _shareExportBytes(QByteArray bytes, QString fileName)
{
    // Empty bytes are refused before anything is written; the share subject is the cleaned file
    // name.
    if (bytes.isEmpty())
        throw failures::StateError(QStringLiteral("The exported file is empty."));
    const QString subject = file_names::safe(fileName);
    // The MIME type is always Word's, which fits the .docx files that saveWord shares.
    co_return co_await platform::shareFileData(std::move(bytes), std::move(fileName),
                                               QString::fromLatin1(kWordMimeType), subject);
}

QString shareFileName(const QString &acno, const QString &extension)
{
    return file_names::safe(QStringLiteral("Statement_") + acno + extension);
}

QString temporaryAccountPart(const QString &acno)
{
    // The number is trimmed first, so leading or trailing spaces never reach the file name.
    return file_names::safe(acno.trimmed(), QString());
}

QCoro::Task<QString> writeTemporaryFile(QByteArray bytes, QString folder, QString prefix, QString extension)
{
    // The stamp is taken once per call, so retries keep the same second and vary only the
    // microsecond part.
    const QString stamp = app_clock::now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    for (;;) {
        // For example, prefix "statement_of_account_AB1", stamp S and a remainder of 42 give
        // "statement_of_account_AB1_S_000042.docx": the remainder is padded with zeros to six
        // digits.
        const QString path = QDir(folder).filePath(
            QStringLiteral("%1_%2_%3%4")
                .arg(prefix, stamp,
                     QStringLiteral("%1").arg(microsecondsSinceEpoch() % 1000000, 6, 10, QLatin1Char('0')), extension));
        auto work = [path, bytes] { return file_write::writeNewFile(path, bytes); };
        // When writeNewFile does not report success, the loop waits 2 ms and builds a new name
        // from a later microsecond value.
        if (co_await off_thread::run(std::move(work)))
            co_return path;
        co_await QCoro::sleepFor(std::chrono::milliseconds(2));
    }
}

} // namespace statement_exports

#pragma once

#include "core/pdf/pdf_engine.h"
#include "reconciliation/services/reconciliation_records.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QProcess;

// Reads a PDF bank statement into statement entries: pages with a text layer give their
// characters with boxes (the PDF engine), scanned pages are rendered and read by the OCR program
// tesseract. The PDF engine, image encoding and file writes run on worker threads and the OCR
// program as a separate process; the caller's thread only awaits them, page after page.

// Shared by a read and whoever started it: cancel() stops the read before its next page and
// ends a running OCR program (the read then returns the lines read so far).
class PdfReadControl {
public:
    void cancel();
    bool cancelled() const { return m_cancelled; }

    // Used by the read: the OCR process that cancel() has to end.
    void setRunning(QProcess *process);

private:
    bool m_cancelled = false;
    QPointer<QProcess> m_running;
};

struct PdfReadOptions {
    bool positiveMeansDeposit = true;
    // The OCR program, found on the search path unless a path is given; never run through a shell.
    QString tesseractProgram = QStringLiteral("tesseract");
    int ocrTimeoutMs = 45'000;
    int maxPages = 100;
    // Where the temporary folder of page images is made; the system's temporary folder when empty.
    QString temporaryRoot;
    // The PDF engine, asked for on a worker thread; the application's module when not given. It
    // throws when the engine cannot be loaded, and the read fails with that failure.
    std::function<const pdf::PdfEngine &()> engine;
};

struct PdfReadHooks {
    // Asked whenever the document is protected and the last answer did not open it; none gives
    // up. The screen shows its password dialog here and keeps the answer.
    std::function<QCoro::Task<std::optional<QString>>()> askPassword;
    // The page count, once the document is open.
    std::function<void(int)> pageCount;
    // Progress for the status line ("Reading PDF page 2 of 5...").
    std::function<void(QString)> status;
};

namespace pdf_statement_reader {

// The statement entries, the reading notes followed by the parser's notes, and the detected
// statement details. Throws failures::PdfFailure when the document cannot be opened or no
// password is given, failures::Exception for more pages than allowed, and any failure of the
// page reading, folder or file handling after cleaning up.
QCoro::Task<ReconciliationImport> read(QByteArray bytes, PdfReadOptions options, PdfReadHooks hooks,
                                       std::shared_ptr<PdfReadControl> control);

} // namespace pdf_statement_reader

#pragma once

// Saving a finished PDF where the user chooses: the PDF preset of the save step
// (core/platform/file_save.h): the platform's save dialog offering "PDF files (*.pdf)", then an
// atomic write, so a failed write never leaves a half-written file behind.

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

namespace pdf {

// Not an aggregate on purpose: g++ 12 destroys an aggregate temporary inside a co_await
// expression twice, so `co_await savePdf(bytes, {.suggestedName = ...})` must not compile.
struct SaveRequest {
    explicit SaveRequest(QString suggestedName = QString()) : suggestedName(std::move(suggestedName)) {}

    QString title = QStringLiteral("Save PDF");
    QString suggestedName{};                           // "trust_cashbook_20250301_20250331.pdf"
    QString filterLabel = QStringLiteral("PDF files"); // offered as "PDF files (*.pdf)"
    // Append ".pdf" when the chosen path does not end in it (in any letter case).
    bool appendPdfExtension = false;
};

// Asks the platform's save dialog (platform::fileSelection) for a path and writes the bytes
// there, off the UI thread. Gives the path written, or "" when the user cancelled (nothing is
// written). Throws file_write::WriteFailure (a failures::FileSystemError) when the file cannot
// be written, and failures::StateError for empty bytes (before any dialog opens).
QCoro::Task<QString> savePdf(QByteArray pdf, SaveRequest request);

} // namespace pdf

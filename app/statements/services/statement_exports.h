#pragma once

// The statement of account's documents, saved, opened and shared: the work behind the screen's
// "pdf", "word", "share_word" and "excel" actions, without widgets. Each export reads what the screen
// shows once, at its start (a snapshot), builds the document off the UI thread, writes it, and
// gives the message the screen shows, if any:
//
//   const StatementSnapshot snapshot = StatementSnapshot::of(*m_state, lawFirm());
//   QPointer self(this);
//   const std::optional<ExportNotice> notice = co_await statement_exports::savePdf(snapshot);
//   if (self && notice)
//       ui::showMessage(this, notice->text, notice->durationMs);   // nothing when the screen closed
//
// PDF: the save dialog ("Save Statement as PDF", "Statement_<acno>.pdf"), ".pdf" appended unless
// the name ends in it in any case, written atomically, opened in the default viewer; "PDF saved
// successfully: " + path, or "Failed to create PDF: " + the failure's text; cancelling says
// nothing; without a statement "No statement available to export.". All for 4 seconds.
//
// Word: opened from a new file in the temporary folder ("statement_of_account_<acno>_<yyyyMMdd_
// HHmmss>_<microseconds>.docx", created exclusively: two exports never share a file), with
// "Statement of account created successfully:\n" + path; or shared as "Statement_<acno>.docx"
// from a folder of its own among the shared files (shared_files: it stays until the program's
// next start removes it a day later), with no message, or, when nothing took it (no sharing, or
// no program opens its folder), "Word document saved to " + its path for 8 seconds. Failures:
// "Could not create or open the statement of account: " + the failure's text. 6 seconds.
// Without a statement nothing happens.
// The Word and Excel statements carry the firm's letterhead and banking lines from the settings,
// as the PDF does.
//
// Every file name built from the account number is cleaned by file_names::safe (the PDF's
// suggested name by the save dialog): it is one name in its folder, never a path.
//
// Excel: opened from a new file in the temporary folder ("statement_of_account_<acno>_<yyyyMMdd_
// HHmmss>_<microseconds>.xlsx", created exclusively), with "Statement of account Excel file
// created successfully:\n" + path for 6 seconds; failures, among them "Exception: Windows could
// not open the Excel file: " + path when nothing opens it, as "Could not create or open the
// Excel statement of account: " + the failure's text for 8 seconds. Without a statement nothing
// is shown.
//
// Files open through platform::urlLaunching (never a command interpreter); the outcome of
// opening is not reported. Every file written stays on disk.

#include "statements/services/invoice_screen_state.h"
#include "statements/services/statement_lines.h"

#include "core/platform/platform.h"
#include "core/util/notice.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QString>
#include <optional>

// What an export reads of the screen: its statement, rows and quantities, and the firm name
// the screen shows (UserSession::firmName of the screen).
struct StatementSnapshot {
    std::optional<AccountTransactionsResponse> statement;
    QList<StatementTransaction> rows;
    statement_rows::Quantities quantities;
    QString firmName;

    static StatementSnapshot of(const InvoiceScreenState &state, QString firmName);
};

// A message for the message bar.
using ExportNotice = Notice;

namespace statement_exports {

inline constexpr auto kWordMimeType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document";

QCoro::Task<std::optional<ExportNotice>> savePdf(StatementSnapshot snapshot);
QCoro::Task<std::optional<ExportNotice>> saveWord(StatementSnapshot snapshot, bool share = false);
QCoro::Task<std::optional<ExportNotice>> saveExcel(StatementSnapshot snapshot);

// Writes the bytes as `fileName` (cleaned by file_names::safe) into a new folder among the
// shared files (platform::shareFileData) and offers that file to the platform's share service;
// gives its path and whether anything took it. Throws failures::StateError "The exported file
// is empty." for no bytes and file_write::WriteFailure when it cannot be written.
QCoro::Task<platform::SharedFile> _shareExportBytes(QByteArray bytes, QString fileName);

// "Statement_" + the account number as stored + the extension (".docx"), cleaned by
// file_names::safe: "AB 12/3" gives "Statement_AB 12_3.docx".
QString shareFileName(const QString &acno, const QString &extension);
// The account number trimmed and cleaned by file_names::safe ("" when nothing is left): the
// account part of a temporary file's name.
QString temporaryAccountPart(const QString &acno);
// Writes the bytes to a new file `folder`/`prefix`_<yyyyMMdd_HHmmss>_<microseconds><extension>,
// taking the next name (2 ms later) while one exists; gives its path. Off the UI thread.
QCoro::Task<QString> writeTemporaryFile(QByteArray bytes, QString folder, QString prefix, QString extension);

} // namespace statement_exports

#pragma once

#include "reconciliation/services/reconciliation_records.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <optional>

// Statement files: choosing one, checking it, and reading a CSV or XLSX export into statement
// entries (a PDF is read by pdf_statement_reader once the caller has shown it). Reading runs on
// a worker thread; the caller awaits it.
namespace statement_import {

enum class FileKind { pdf, csv, xlsx };

// The largest statement file read (25 MB): no bank statement or export comes near it.
constexpr qint64 maxFileBytes = 25 * 1024 * 1024;

struct ChosenFile {
    QString name; // the file name without its folder
    QByteArray bytes;
    qint64 size = 0; // on disk; a file larger than maxFileBytes is not read (its bytes stay empty)
};

// The name filters of the open dialog: PDF, CSV and XLSX, or CSV and XLSX when attaching an
// export beside a PDF already on screen.
QStringList fileFilters(bool attach);

// Asks the platform's open dialog for a statement and reads the chosen file off this thread.
// None when the dialog was cancelled. A file that cannot be read gives empty bytes (which the
// check then refuses as empty or unreadable); a file over maxFileBytes is not read.
QCoro::Task<std::optional<ChosenFile>> chooseFile(bool attach);

// The kind of a chosen file by its extension, after the checks: a file over maxFileBytes, an
// empty file, a .pdf without "%PDF-" in its first 1024 bytes and any other extension are
// refused with failures::FormatError.
FileKind check(const ChosenFile &file);

// UTF-16 of either byte order when the text starts with its byte order mark; otherwise strict
// UTF-8, else Latin-1.
QString decodeText(const QByteArray &bytes);

// A CSV export read as a statement table. Throws failures::FormatError when it cannot be read.
ReconciliationImport readCsv(const QByteArray &bytes, const std::optional<ReconciliationStatementInfo> &fallback,
                             bool positiveMeansDeposit);
// The first worksheet that gives statement entries. Throws failures::FormatError when the
// workbook cannot be read or no worksheet gives entries.
ReconciliationImport readXlsx(const QByteArray &bytes, const std::optional<ReconciliationStatementInfo> &fallback,
                              bool positiveMeansDeposit);

// readCsv or readXlsx on a worker thread.
QCoro::Task<ReconciliationImport> readTable(FileKind kind, QByteArray bytes,
                                            std::optional<ReconciliationStatementInfo> fallback,
                                            bool positiveMeansDeposit);

// What an import puts on the reconciliation screen besides its entries: the statement months,
// the month chosen and its period, the notes to add and the status line.
struct Outcome {
    QList<QDate> months;
    std::optional<QDate> selectedMonth; // first day of the chosen month
    std::optional<QDate> periodStart;   // none: the period stays as it was
    std::optional<QDate> periodEnd;
    QStringList notes;  // the import's notes followed by those added here
    int needReview = 0; // entries that need review or have no direction
    QString status;
};

Outcome outcome(const ReconciliationImport &import, ReconciliationCashbookSelection selection);

// "Trust Cashbook", "Business Cashbook", or "Cashbook" while the type is undecided.
QString cashbookTitle(std::optional<ReconciliationCashbookType> type);
// The cashbook chosen, or with the automatic choice the type the statement header named.
std::optional<ReconciliationCashbookType> cashbookType(ReconciliationCashbookSelection selection,
                                                       const ReconciliationStatementInfo &info);

} // namespace statement_import

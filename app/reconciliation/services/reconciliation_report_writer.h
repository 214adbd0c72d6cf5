#pragma once

#include "core/office/zip_archive.h"
#include "core/pdf/pdf_document.h"
#include "reconciliation/services/reconciliation_report.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <variant>
#include <vector>

struct lxw_workbook;

// The reconciliation statement written from its model (reconciliation_report.h) as an Excel
// workbook, a Word document or a PDF. Each writer is a pure function: the model in, the file's
// bytes out, or a failure whose display text the export shows after "Report could not be
// created: " (failures::StateError, "Bad state: " and the message; failures of the workbook,
// ZIP and PDF modules pass through with their own texts). Nothing is kept between calls and
// nothing touches the UI, so the export runs a writer off the UI thread:
//
//   const pdf::FontSet fonts = pdf::sansFonts();            // fonts load on the UI thread
//   auto work = [data, format, fonts] { return ReconciliationReportWriter::write(format, data, fonts); };
//   const QByteArray bytes = co_await off_thread::run(std::move(work));
//
// - excel: a working workbook. The Summary's balance reconciliation is formulas over the
//   BankOnly and BookOnly schedules with their results cached, the workbook recalculates on
//   opening, each sheet prints on A4 one page wide with its heading rows repeated, and the
//   schedules scroll below frozen headings.
// - word: the statement, its three schedules and the review notes as a .docx, with "Page n of
//   N" in the footer.
// - pdf: the same on A4 pages set in the embedded Liberation Sans, the schedules from page 2 with
//   a running header and their heading rows repeated.
//
// The helpers below with a leading underscore are the text forms the three writers share; they
// are public so that the export's preview and the tests use the same ones.
class ReconciliationReportWriter {
public:
    // What the writers encode their files with. Tests swap one in to see its failure reported.
    struct Encoders {
        std::function<QByteArray(const std::function<void(lxw_workbook *)> &)> workbook;
        std::function<QByteArray(const QList<office::ZipEntry> &)> zip;
        static Encoders standard();
    };

    // A value cached in a formula cell of the Summary: a number, an integer or a text.
    using CachedValue = std::variant<double, qint64, QString>;
    struct CachedCell {
        QString reference; // "B12"
        CachedValue value;
    };

    // The .xlsx bytes. Failures: "The Excel workbook could not be generated." when the workbook
    // writer gives no bytes, those of _finishWorkbook, and the workbook and ZIP modules' own.
    static QByteArray excel(const ReconciliationReportData &data, const Encoders &encoders = Encoders::standard());
    // The .docx bytes. Failure: "The document could not be packaged." (from _zip).
    static QByteArray word(const ReconciliationReportData &data, const Encoders &encoders = Encoders::standard());
    // The PDF bytes, set in `fonts` (pdf::sansFonts(), loaded on the UI thread). Failures are
    // the PDF kit's.
    static QByteArray pdf(const ReconciliationReportData &data, const ::pdf::FontSet &fonts);
    // The PDF as a document of the kit, for pdf::renderAsync.
    static ::pdf::Document pdfDocument(const ReconciliationReportData &data, const ::pdf::FontSet &fonts);
    // The writer of the format (the fonts serve the PDF only).
    static QByteArray write(ReconciliationReportFormat format, const ReconciliationReportData &data,
                            const ::pdf::FontSet &fonts);

    // The encoded workbook with its finishing edits: print titles, recalculation on load, the
    // cached Summary values, frozen heading rows, A4 page setup. Failures: "The workbook is
    // incomplete.", "A worksheet relationship is missing.", "The summary worksheet was not
    // found.", "A summary formula was not saved: B12.", "The Excel workbook could not be
    // packaged.", and the ZIP module's own.
    static QByteArray _finishWorkbook(const QByteArray &package, const std::vector<CachedCell> &cached,
                                      const Encoders &encoders = Encoders::standard());
    // The parts, as UTF-8, zipped in the order given. Failure: "The document could not be
    // packaged." when the ZIP writer gives no bytes.
    static QByteArray _zip(const QList<std::pair<QString, QString>> &parts,
                           const Encoders &encoders = Encoders::standard());

    // "05 Jan 2026" (English month abbreviations whatever the locale).
    static QString _date(QDate date);
    // "01 Jan 2026 to 31 Jan 2026"
    static QString _period(const ReconciliationReportData &data);
    // "R 1 234,56" with a no-break space inside the number; "-R 50,00".
    static QString _money(qint64 cents);
    // "Payment", "Deposit" or "Unknown".
    static QString directionText(ReconciliationDirection direction);
    // Per entry: date, description, reference, direction, amount, and "Needs review", "Choose
    // direction" (no direction) or "Checked".
    static QList<QStringList> _entries(const std::vector<ReconciliationEntry> &entries);
    // Per matched pair: bank date, book date, the bank description with "Cashbook: " and the
    // book description on a second line, direction, amount, "Confirmed" or "Automatic".
    static QList<QStringList> _matched(const ReconciliationReportData &data);
    // Text for XML content or attributes: what XML 1.0 cannot hold dropped, & < > " ' escaped.
    static QString _xml(const QString &text);
    // Each line wrapped at spaces into lines of at most 88 characters (a longer word is cut).
    static QString _wrapCellText(const QString &text);
    // Dashes, curly quotes and no-break spaces as their plain forms; control characters other
    // than tab, line feed and carriage return dropped.
    static QString _pdfText(const QString &text);
};

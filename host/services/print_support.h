#pragma once

// Printing's own half: the platform's print dialog, which chooses the printer and the pages, and
// the painting of a PDF document's pages onto the printer chosen. It is the module
// kestova_printing (modules/printing), the only code of the program that includes Qt's print
// support, loaded by the first print so that the program does not load that library at start-up.
// The host reaches it through print_support_module.h:
//
//   printing::PrintSupportModule module(dataModuleFile(QString::fromLatin1(printing::kPrintSupportModule)));
//   QString error;
//   const printing::PrintSupport *support = module.printSupport(&error); // null: error says why
//   std::unique_ptr<printing::PrintJob> job =
//       co_await support->choosePrinter(window, name, creator, pages, printing::Orientation::landscape);
//   if (job)
//       job->paint(document); // on a worker thread
//
// This header is the module's whole interface: header only, Qt types and pure virtual classes,
// nothing of the application library (the module does not link it). A change to the classes
// below raises kPrintSupportVersion, so an old module is refused, not called.

#include "core/pdf/pdf_engine.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>

class QWidget;

namespace printing {

// A change of anything below (a member, an order, a meaning) changes this number.
inline constexpr int kPrintSupportVersion = 2;
// The module's one exported function: `const PrintSupport *kestova_printing(int version)`, the
// print support, or null when the module speaks another version.
inline constexpr char kPrintSupportEntry[] = "kestova_printing";
inline constexpr char kPrintSupportModule[] = "kestova_printing";

// A printer and the pages and copies the user chose for it in the print dialog.
class PrintJob {
public:
    virtual ~PrintJob() = default;

    // Paints the chosen pages of `document` (all when none were chosen), as many copies as were
    // asked for, each page rendered at the printer's resolution (at most 300 dpi) and scaled to
    // fit the printable area. False when none of the chosen pages is in the document, a page
    // cannot be rendered or the printer refuses. Safe on a worker thread; one call at a time.
    virtual bool paint(const pdf::PdfDocument &document) = 0;
};

// The orientation the print dialog starts on: the printer's own, or the document's.
enum class Orientation { printerDefault, portrait, landscape };

class PrintSupport {
public:
    virtual ~PrintSupport() = default;

    // Opens the platform's print dialog (named "printDialog", window modal over `window`, which
    // may be null) for a document of `pages` pages named `docName`, made by `creator`; the user
    // may choose a range within 1..pages; the dialog starts on `orientation`. Awaits the dialog
    // without blocking (never exec()).
    // The job when the user prints; null when they cancel or the dialog is destroyed unanswered
    // (with its window). The dialog is gone when the task ends. Call on the UI thread.
    virtual QCoro::Task<std::unique_ptr<PrintJob>> choosePrinter(QWidget *window, QString docName, QString creator,
                                                                 int pages, Orientation orientation) const = 0;
};

using PrintSupportEntry = const PrintSupport *(int version);

} // namespace printing

#pragma once

#include "core/pdf/pdf_engine_module.h"
#include "core/platform/services.h"
#include "services/print_support_module.h"

#include <QPointer>
#include <QWidget>
#include <memory>

// Prints a PDF file: the platform's print dialog (opened without blocking) chooses the printer
// and the pages, then the pages are rendered by the PDF engine's module and painted onto the
// printer on a worker thread. The dialog starts on the document's orientation when one is given.
// The dialog and the painting are the printing module's (services/print_support.h), loaded by the
// first print. A cancelled dialog ends printing false. A file that cannot be read, or a PDF engine
// or printing module that cannot be loaded, fails (std::runtime_error with the reason) before any
// dialog opens, and so do pages that could not be painted; a module's failure is also logged as a
// warning with its reason.
class PdfPrinting final : public platform::Printing {
public:
    PdfPrinting(QWidget *window, std::shared_ptr<pdf::PdfEngineModule> engine,
                std::shared_ptr<printing::PrintSupportModule> printSupport)
        : m_window(window), m_engine(std::move(engine)), m_printSupport(std::move(printSupport))
    {
    }

    QCoro::Task<bool> printPdf(QString path, QString jobName, platform::PageOrientation orientation) override;

private:
    QPointer<QWidget> m_window;
    std::shared_ptr<pdf::PdfEngineModule> m_engine;
    std::shared_ptr<printing::PrintSupportModule> m_printSupport;
};

#pragma once

#include "core/pdf/pdf_engine_module.h"
#include "core/platform/services.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QPrinter;

// Prints a PDF file: the platform's print dialog (opened without blocking) chooses the printer
// and the pages, then the pages are rendered by the PDF engine's module and painted onto the
// printer on a worker thread. When the module cannot be loaded, printing ends false before any
// dialog opens.
class PdfPrinting final : public platform::Printing {
public:
    PdfPrinting(QWidget *window, std::shared_ptr<pdf::PdfEngineModule> engine)
        : m_window(window), m_engine(std::move(engine))
    {
    }

    QCoro::Task<bool> printPdf(QString path, QString jobName) override;

    // Paints the chosen pages (all when none are chosen) and copies of the PDF onto the printer,
    // each page scaled to fit the printable area. False when the file cannot be read or the
    // printer refuses. Safe off the UI thread.
    static bool paintPdf(pdf::PdfEngineModule &engine, QPrinter &printer, const QString &path);

private:
    QPointer<QWidget> m_window;
    std::shared_ptr<pdf::PdfEngineModule> m_engine;
};

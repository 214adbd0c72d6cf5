#pragma once

#include "core/platform/services.h"

#include <QPointer>
#include <QWidget>

class QPrinter;

// Prints a PDF file: the platform's print dialog (opened without blocking) chooses the printer
// and the pages, then the pages are rendered with poppler and painted onto the printer on a
// worker thread.
class PdfPrinting final : public platform::Printing {
public:
    explicit PdfPrinting(QWidget *window) : m_window(window) {}

    QCoro::Task<bool> printPdf(QString path, QString jobName) override;

    // Paints the chosen pages (all when none are chosen) and copies of the PDF onto the printer,
    // each page scaled to fit the printable area. False when the file cannot be read or the
    // printer refuses. Safe off the UI thread.
    static bool paintPdf(QPrinter &printer, const QString &path);

private:
    QPointer<QWidget> m_window;
};

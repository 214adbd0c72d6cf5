#include "services/pdf_printing.h"

#include "core/ui/dialog_await.h"
#include "services/engine_pdf_rendering.h"

#include <QCoro/QCoroFuture>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <memory>

namespace {
// Pages are rendered at the printer's resolution, but never finer than this.
constexpr int kMaxPrintDpi = 300;

QRectF fitted(const QSizeF &image, const QRectF &area)
{
    const QSizeF size = image.scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                  size.width(), size.height());
}
} // namespace

bool PdfPrinting::paintPdf(pdf::PdfEngineModule &engine, QPrinter &printer, const QString &path)
{
    const std::unique_ptr<pdf::PdfDocument> document = EnginePdfRendering::open(engine, path);
    if (!document || document->pageCount() <= 0)
        return false;

    const QPageRanges ranges = printer.pageRanges();
    std::vector<int> pages;
    for (int number = 1; number <= document->pageCount(); ++number)
        if (ranges.isEmpty() || ranges.contains(number))
            pages.push_back(number);
    if (pages.empty())
        return false;

    const int dpi = std::clamp(printer.resolution(), 72, kMaxPrintDpi);
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (int number : pages) {
            const QImage image = document->renderPage(number - 1, dpi);
            if (image.isNull() || (!first && !printer.newPage())) {
                painter.end();
                return false;
            }
            first = false;
            painter.drawImage(fitted(image.size(), QRectF(painter.viewport())), image);
        }
    }
    return painter.end();
}

QCoro::Task<bool> PdfPrinting::printPdf(QString path, QString jobName)
{
    // A file that cannot be read fails before any dialog opens.
    // The futures are named locals: they must outlive their co_await.
    QFuture<int> counting =
        QtConcurrent::run([engine = m_engine, path] { return EnginePdfRendering::pageCountNow(*engine, path); });
    const int pages = co_await counting;
    if (pages <= 0)
        co_return false;

    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    printer->setCreator(QStringLiteral("Kestova"));
    QPointer<QPrintDialog> dialog = new QPrintDialog(printer.get(), m_window);
    dialog->setObjectName(QStringLiteral("printDialog"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinMax(1, pages);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, true);
    const int result = co_await ui::openAndWait(dialog);
    if (dialog)
        dialog->deleteLater();
    if (result != QDialog::Accepted)
        co_return false;
    QFuture<bool> painting =
        QtConcurrent::run([engine = m_engine, printer, path] { return paintPdf(*engine, *printer, path); });
    co_return co_await painting;
}

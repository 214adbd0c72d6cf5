#include "services/pdf_printing.h"

#include "services/engine_pdf_rendering.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <stdexcept>

QCoro::Task<bool> PdfPrinting::printPdf(QString path, QString jobName, platform::PageOrientation orientation)
{
    // What the job needs is copied first: the service may go while the job awaits.
    const QPointer<QWidget> window = m_window;
    const std::shared_ptr<pdf::PdfEngineModule> engine = m_engine;
    const std::shared_ptr<printing::PrintSupportModule> printSupport = m_printSupport;

    // A file that cannot be read fails before any dialog opens.
    // The futures are named locals: they must outlive their co_await.
    QFuture<int> counting =
        QtConcurrent::run([engine, path] { return EnginePdfRendering::pageCountNow(*engine, path); });
    const int pages = co_await counting;
    if (pages <= 0)
        throw std::runtime_error("The document could not be read for printing.");

    QString error;
    const printing::PrintSupport *support = printSupport->printSupport(&error);
    if (!support) {
        qWarning().noquote() << "The printing module could not be loaded:" << error;
        throw std::runtime_error("Printing is not available: the printing module could not be loaded.");
    }
    // Shared with the worker that paints: the job goes with the last of the two.
    const printing::Orientation startOn =
        orientation == platform::PageOrientation::landscape  ? printing::Orientation::landscape
        : orientation == platform::PageOrientation::portrait ? printing::Orientation::portrait
                                                             : printing::Orientation::printerDefault;
    const std::shared_ptr<printing::PrintJob> job =
        co_await support->choosePrinter(window.data(), jobName, QStringLiteral("Kestova"), pages, startOn);
    if (!job)
        co_return false;
    QFuture<bool> painting = QtConcurrent::run([engine, job, path] {
        const std::unique_ptr<pdf::PdfDocument> document = EnginePdfRendering::open(*engine, path);
        return document && job->paint(*document);
    });
    if (!co_await painting)
        throw std::runtime_error("The pages could not be printed.");
    co_return true;
}

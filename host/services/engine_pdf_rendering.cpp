/*
 * Opens PDFs through the shared engine module to count or render pages; the task methods run the
 * synchronous ones on QtConcurrent's thread pool and await the result.
 */
#include "services/engine_pdf_rendering.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QtConcurrent/QtConcurrentRun>

std::unique_ptr<pdf::PdfDocument> EnginePdfRendering::open(pdf::PdfEngineModule &engine, const QString &path)
{
    QString error;
    // The module is loaded on first use; when it cannot be, `error` holds the reason.
    const pdf::PdfEngine *pdfEngine = engine.engine(&error);
    if (!pdfEngine) {
        qWarning().noquote() << "The PDF engine could not be loaded:" << error;
        return nullptr;
    }
    pdf::PdfOpened opened = pdfEngine->openFile(path, {});
    // Any state other than opened gives null, so callers see one kind of failure.
    return opened.state == pdf::PdfOpenState::opened ? std::move(opened.document) : nullptr;
}

int EnginePdfRendering::pageCountNow(pdf::PdfEngineModule &engine, const QString &path)
{
    const auto document = open(engine, path);
    return document ? document->pageCount() : -1;
}

QImage EnginePdfRendering::renderPageNow(pdf::PdfEngineModule &engine, const QString &path, int pageIndex, int dpi)
{
    // Checked before the file is opened, so a bad request costs no read: 300 dpi passes, 1500
    // gives a null image.
    if (dpi <= 0 || dpi > kMaxDpi || pageIndex < 0)
        return {};
    // The document is opened anew on each call and closed on return; nothing is cached between
    // pages.
    const auto document = open(engine, path);
    if (!document || pageIndex >= document->pageCount())
        return {};
    return document->renderPage(pageIndex, dpi);
}

QCoro::Task<int> EnginePdfRendering::pageCount(QString path)
{
    // The future is a named local: it must outlive the co_await.
    QFuture<int> counting = QtConcurrent::run([engine = m_engine, path] { return pageCountNow(*engine, path); });
    co_return co_await counting;
}

QCoro::Task<QImage> EnginePdfRendering::renderPage(QString path, int pageIndex, int dpi)
{
    // The lambda copies the shared pointer, so the module stays alive while the worker runs even
    // if this service is destroyed.
    QFuture<QImage> rendering = QtConcurrent::run(
        [engine = m_engine, path, pageIndex, dpi] { return renderPageNow(*engine, path, pageIndex, dpi); });
    co_return co_await rendering;
}

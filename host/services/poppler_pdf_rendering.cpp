/*
 * Counts and renders PDF pages with Poppler. Every call loads the file afresh, and the task
 * methods run the synchronous ones on QtConcurrent's thread pool.
 */
#include "services/poppler_pdf_rendering.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <poppler-qt6.h>

namespace {
std::unique_ptr<Poppler::Document> openDocument(const QString &path)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    // Locked, password-protected documents count as unreadable, like files that fail to load.
    if (!document || document->isLocked())
        return nullptr;
    // Antialiasing for shapes and text, set before any page of this document is rendered.
    document->setRenderHint(Poppler::Document::Antialiasing, true);
    document->setRenderHint(Poppler::Document::TextAntialiasing, true);
    return document;
}
} // namespace

int PopplerPdfRendering::pageCountNow(const QString &path)
{
    const auto document = openDocument(path);
    return document ? document->numPages() : -1;
}

QImage PopplerPdfRendering::renderPageNow(const QString &path, int pageIndex, int dpi)
{
    // Same limits as the engine's renderer: dpi within 1..kMaxDpi and a non-negative page index.
    if (dpi <= 0 || dpi > kMaxDpi || pageIndex < 0)
        return {};
    const auto document = openDocument(path);
    // Zero-based: a three-page document accepts 0, 1 and 2.
    if (!document || pageIndex >= document->numPages())
        return {};
    const std::unique_ptr<Poppler::Page> page = document->page(pageIndex);
    if (!page)
        return {};
    // One dpi for both axes: an 8.5-inch-wide page at 300 dpi comes out 2550 pixels wide.
    return page->renderToImage(dpi, dpi);
}

QCoro::Task<int> PopplerPdfRendering::pageCount(QString path)
{
    // The future is a named local: it must outlive the co_await.
    QFuture<int> counting = QtConcurrent::run([path] { return pageCountNow(path); });
    co_return co_await counting;
}

QCoro::Task<QImage> PopplerPdfRendering::renderPage(QString path, int pageIndex, int dpi)
{
    // Arguments are captured by value, so the worker holds its own copies.
    QFuture<QImage> rendering =
        QtConcurrent::run([path, pageIndex, dpi] { return renderPageNow(path, pageIndex, dpi); });
    co_return co_await rendering;
}

#pragma once

#include "core/pdf/pdf_engine_module.h"
#include "core/platform/services.h"

#include <memory>

// PDF pages read and rendered by the PDF engine's module, on a worker thread. The module is
// loaded by the first call; when it cannot be, the contract's failures stand (-1 pages, a null
// image) and the reason goes to the debug log.
class EnginePdfRendering final : public platform::PdfRendering {
public:
    // The highest resolution a page is rendered at; larger requests are refused.
    static constexpr int kMaxDpi = 1200;

    explicit EnginePdfRendering(std::shared_ptr<pdf::PdfEngineModule> engine) : m_engine(std::move(engine)) {}

    QCoro::Task<int> pageCount(QString path) override;
    QCoro::Task<QImage> renderPage(QString path, int pageIndex, int dpi) override;

    // The same work, synchronous, for code already off the UI thread.
    static int pageCountNow(pdf::PdfEngineModule &engine, const QString &path);
    static QImage renderPageNow(pdf::PdfEngineModule &engine, const QString &path, int pageIndex, int dpi);

    // The document at `path` opened by the module's engine (no password); null when the module
    // cannot be loaded or the file is missing, damaged or protected.
    static std::unique_ptr<pdf::PdfDocument> open(pdf::PdfEngineModule &engine, const QString &path);

private:
    std::shared_ptr<pdf::PdfEngineModule> m_engine;
};

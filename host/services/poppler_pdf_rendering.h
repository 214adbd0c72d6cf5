#pragma once

#include "core/platform/services.h"

// PDF pages read and rendered with poppler, on a worker thread.
class PopplerPdfRendering final : public platform::PdfRendering {
public:
    // The highest resolution a page is rendered at; larger requests are refused.
    static constexpr int kMaxDpi = 1200;

    QCoro::Task<int> pageCount(QString path) override;
    QCoro::Task<QImage> renderPage(QString path, int pageIndex, int dpi) override;

    // The same work, synchronous, for code already off the UI thread.
    static int pageCountNow(const QString &path);
    static QImage renderPageNow(const QString &path, int pageIndex, int dpi);
};

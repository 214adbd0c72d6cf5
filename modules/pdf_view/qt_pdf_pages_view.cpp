// The PDF pages view of core/ui/pdf_pages_view.h over Qt PDF: a QPdfView that holds its document
// and the buffer the document is read from.

#include "core/ui/pdf_pages_view.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <algorithm>

namespace {

// QtPdfPagesView is both the Qt viewer widget and the ui::PdfPagesView interface. The document and
// buffer are created as children of this widget, so Qt deletes them with it. Page numbers cross
// the interface counted from 1, while Qt's navigator counts from 0.
class QtPdfPagesView final : public QPdfView, public ui::PdfPagesView {
public:
    explicit QtPdfPagesView(QWidget *parent)
        : QPdfView(parent), m_document(new QPdfDocument(this)), m_buffer(new QBuffer(this))
    {
        setDocument(m_document);
        // The document's status changes reach the statusChanged callback only while one is set, so
        // a caller may leave it empty.
        QObject::connect(m_document, &QPdfDocument::statusChanged, this, [this] {
            if (statusChanged)
                statusChanged();
        });
        // The navigator gives a 0-based index; adding 1 makes index 0 arrive as page 1, matching
        // currentPage() and showPage().
        QObject::connect(pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, [this](int page) {
            if (pageChanged)
                pageChanged(page + 1);
        });
    }

    ~QtPdfPagesView() override
    {
        // The callbacks are cleared first, so any signal raised by the teardown below reaches no
        // callback while the object is being destroyed.
        statusChanged = nullptr;
        pageChanged = nullptr;
        // The viewer lets go of the document before the document (and its buffer) go.
        setDocument(nullptr);
        // The document is closed only after the viewer has been detached from it.
        m_document->close();
    }

    QWidget *widget() override { return this; }

    void load(const QByteArray &bytes, const QString &password) override
    {
        // The buffer is closed before its data is replaced and reopened read-only afterwards, so
        // the document reads the new bytes from the start of the same QBuffer on every load.
        m_buffer->close();
        m_buffer->setData(bytes);
        m_buffer->open(QIODevice::ReadOnly);
        // The password is set before load() so that it applies to this load.
        m_document->setPassword(password);
        m_document->load(m_buffer);
    }

    Status status() const override
    {
        // Only Null, Ready and Error have their own answers; every other Qt status is reported as
        // Loading.
        switch (m_document->status()) {
        case QPdfDocument::Status::Null:
            return Status::Empty;
        case QPdfDocument::Status::Ready:
            return Status::Ready;
        case QPdfDocument::Status::Error:
            return Status::Failed;
        default:
            return Status::Loading;
        }
    }

    Failure failure() const override
    {
        // A failure is reported only in the Error status; in any other status it is None, even
        // after an earlier error.
        if (m_document->status() != QPdfDocument::Status::Error)
            return Failure::None;
        // A wrong password and an unsupported security scheme are told apart; every other Qt error
        // is reported as Damaged.
        switch (m_document->error()) {
        case QPdfDocument::Error::IncorrectPassword:
            return Failure::Password;
        case QPdfDocument::Error::UnsupportedSecurityScheme:
            return Failure::Protection;
        default:
            return Failure::Damaged;
        }
    }

    bool ready() const { return m_document->status() == QPdfDocument::Status::Ready; }

    // Before the document is ready there are no pages, so pageCount() and currentPage() both give
    // 0.
    int pageCount() const override { return ready() ? m_document->pageCount() : 0; }

    int currentPage() const override { return ready() ? pageNavigator()->currentPage() + 1 : 0; }

    void showPage(int page) override
    {
        if (!ready())
            return;
        // The request is clamped to 1..pageCount and then made 0-based: with 10 pages, 0 becomes
        // index 0 and 15 becomes index 9. std::max(1, …) keeps the upper bound no lower than the
        // lower bound, as std::clamp requires.
        const int index = std::clamp(page, 1, std::max(1, m_document->pageCount())) - 1;
        // The jump keeps the current zoom factor.
        pageNavigator()->jump(index, {}, zoomFactor());
    }

    qreal zoomFactor() const override { return QPdfView::zoomFactor(); }

    void setZoomFactor(qreal factor) override
    {
        // Custom mode is set first; otherwise a fit-to-width mode would keep deciding the zoom and
        // the new factor would not be used.
        setZoomMode(ZoomMode::Custom);
        QPdfView::setZoomFactor(factor);
    }

    bool fitsWidth() const override { return zoomMode() == ZoomMode::FitToWidth; }

    void fitWidth() override { setZoomMode(ZoomMode::FitToWidth); }

    // In fit-to-width mode the stored factor is not what is drawn, so the zoom is derived from the
    // page width. At 96 dpi a point is 96/72 ≈ 1.333 pixels; a 612-point page in a 1000-pixel
    // viewport with 10-pixel margins gives 980 / (612 × 1.333) ≈ 1.2.
    qreal shownZoom() const override
    {
        if (!fitsWidth())
            return zoomFactor();
        // std::max(0, …) keeps the page index from going negative when the navigator has no
        // current page.
        const QSizeF points = m_document->pagePointSize(std::max(0, pageNavigator()->currentPage()));
        const qreal perPoint = logicalDpiX() / 72.0;
        const QMargins margins = documentMargins();
        const int width = viewport()->width() - margins.left() - margins.right();
        // With no page width or no room in the viewport the division would be meaningless, so the
        // stored factor is returned instead.
        if (points.width() <= 0 || width <= 0)
            return zoomFactor();
        return width / (points.width() * perPoint);
    }

private:
    QPdfDocument *m_document;
    QBuffer *m_buffer;
};

class Module final : public ui::PdfPagesViewModule {
public:
    ui::PdfPagesView *create(QWidget *parent) const override { return new QtPdfPagesView(parent); }
};

} // namespace

// The host looks up this exported entry point and gets the single static module only when it asks
// for the interface version this module was built against; any other version gets nullptr.
extern "C" Q_DECL_EXPORT const ui::PdfPagesViewModule *kestova_pdf_view(int version)
{
    static const Module module;
    return version == ui::kPdfPagesViewVersion ? &module : nullptr;
}

#pragma once

// ui::PdfPagesView: a PDF document's pages in a scrolling view, with its page and zoom, for a
// screen that shows a document beside its own data (the statement's PDF beside the cashbook).
// The viewer itself (Qt PDF) lives in the module kestova_pdf_view (modules/pdf_view), which the
// program loads the first time a view is made, so that starting the program does not load Qt PDF
// and PDFium. Screens make a view through ui::pdfPagesViews() (pdf_pages_views.h):
//
//   QString reason;
//   ui::PdfPagesView *view = ui::pdfPagesViews()(this, &reason); // a child of this, or null
//   if (!view)
//       ... show a failure in its place (the reason is for the debug log, not for the user)
//   view->statusChanged = [this] { onStatus(); };
//   view->pageChanged = [this](int page) { ... };
//   layout->addWidget(view->widget());
//   view->load(bytes, password);
//
// - The view is its widget: deleting widget() deletes the view (and the document it holds). No
//   callback is called once its destruction has begun.
// - Pages are counted from 1. Before the document is ready the view shows nothing, pageCount()
//   and currentPage() are 0 and showPage() does nothing.
// - The document is read from a copy of the bytes the view keeps; the password is set before
//   loading and kept by the viewer alone. statusChanged is called when loading ends, which may
//   be during load() itself: check status() after load() returns.
// - Callbacks run on the UI thread; the viewer draws its pages in a thread of its own.
//
// This header is the module's whole interface: header only, Qt types and pure virtual classes,
// no Q_OBJECT, nothing of the application library (the module does not link it). A change to
// the classes below raises kPdfPagesViewVersion, so an old module is refused, not called.

#include <QByteArray>
#include <QString>
#include <QWidget>
#include <functional>

namespace ui {

class PdfPagesView {
public:
    enum class Status {
        Empty,   // nothing loaded yet
        Loading, // load() has begun
        Ready,
        Failed,
    };
    // Why a document could not be opened (status() is Failed).
    enum class Failure {
        None,
        Damaged,    // not a PDF, cut short, unreadable
        Password,   // its password was not accepted
        Protection, // its protection is not supported
    };

    virtual ~PdfPagesView() = default;

    // The widget that shows the pages (the view itself).
    virtual QWidget *widget() = 0;

    // Loads the document from a copy of the bytes, with the password (empty when none) set first.
    virtual void load(const QByteArray &bytes, const QString &password) = 0;
    virtual Status status() const = 0;
    virtual Failure failure() const = 0;
    virtual int pageCount() const = 0;
    // The page shown, from 1 (0 before ready).
    virtual int currentPage() const = 0;
    // Shows that page (from 1, brought within the document) at the current zoom.
    virtual void showPage(int page) = 0;

    // The zoom: a factor of the page's own size, or the width of the view.
    virtual qreal zoomFactor() const = 0;
    virtual void setZoomFactor(qreal factor) = 0; // leaves the fit to the width
    virtual bool fitsWidth() const = 0;
    virtual void fitWidth() = 0;
    // The factor the pages are drawn at: the zoom factor, or the one that fits the shown page's
    // width when the view fits the width.
    virtual qreal shownZoom() const = 0;

    // Called when the status changes (loading ends: Ready or Failed).
    std::function<void()> statusChanged;
    // Called when another page is shown (from 1).
    std::function<void(int page)> pageChanged;
};

// What the module's entry returns: the maker of views.
class PdfPagesViewModule {
public:
    // A new view, a child of parent (null when it cannot be made).
    virtual PdfPagesView *create(QWidget *parent) const = 0;

protected:
    ~PdfPagesViewModule() = default;
};

// The module's file name (platform::moduleFile) and the name of its entry:
//   extern "C" const ui::PdfPagesViewModule *kestova_pdf_view(int version);
// which returns null when version is not the module's kPdfPagesViewVersion.
inline constexpr char kPdfPagesViewModuleName[] = "kestova_pdf_view";
inline constexpr int kPdfPagesViewVersion = 1;
using PdfPagesViewEntry = const PdfPagesViewModule *(int version);

} // namespace ui

#pragma once

// Makes ui::PdfPagesView views (pdf_pages_view.h) through the module that holds the viewer,
// loaded on the first view made and kept loaded. A screen takes a maker (so a test can give one
// that fails) and uses the application's by default:
//
//   explicit Reader(QWidget *parent = nullptr, ui::PdfPagesViewMaker makeView = ui::pdfPagesViews());
//   ...
//   QString reason;
//   m_view = makeView(this, &reason);
//   if (!m_view)
//       debug_log::line(QStringLiteral("PDF viewer: ") + reason); // show a failure instead
//
// A maker returns null, with the reason in `reason`, when the module is missing, cannot be
// loaded, lacks its entry, is of another version or makes no view; it never throws.

#include "core/ui/pdf_pages_view.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace platform {
class LazyLibrary;
}

namespace ui {

// A new view, a child of parent; null with the reason when none can be made.
using PdfPagesViewMaker = std::function<PdfPagesView *(QWidget *parent, QString *reason)>;

// The maker of the viewer module in that library (its file is loaded on the first view made).
PdfPagesViewMaker pdfPagesViewsFrom(std::shared_ptr<platform::LazyLibrary> library);

// The application's: the module kestova_pdf_view in the modules' folder (platform::moduleFile).
PdfPagesViewMaker pdfPagesViews();

} // namespace ui

/*
 * Turns a lazily loaded library into a maker that, on each call, asks the library for the
 * versioned module entry and has the module create the view. The shared pointer keeps the library
 * alive as long as any maker holds it.
 */
#include "core/ui/pdf_pages_views.h"

#include "core/platform/lazy_library.h"
#include "core/platform/modules.h"

namespace ui {

PdfPagesViewMaker pdfPagesViewsFrom(std::shared_ptr<platform::LazyLibrary> library)
{
    return [library = std::move(library)](QWidget *parent, QString *reason) -> PdfPagesView * {
        QString why;
        PdfPagesView *view = nullptr;
        if (const auto *module =
                library->entry<PdfPagesViewModule>(kPdfPagesViewModuleName, kPdfPagesViewVersion, &why)) {
            view = module->create(parent);
            if (!view)
                why = QStringLiteral("%1 made no view").arg(library->path());
        }
        // The reason is written only on failure and only when a pointer was given.
        if (!view && reason)
            *reason = why;
        return view;
    };
}

PdfPagesViewMaker pdfPagesViews()
{
    // One library object for the process, so every maker shares it.
    static const auto library =
        std::make_shared<platform::LazyLibrary>(platform::moduleFile(QString::fromLatin1(kPdfPagesViewModuleName)));
    return pdfPagesViewsFrom(library);
}

} // namespace ui

#include "core/ui/pdf_pages_views.h"

#include "core/platform/lazy_library.h"
#include "core/platform/modules.h"

namespace ui {

PdfPagesViewMaker pdfPagesViewsFrom(std::shared_ptr<platform::LazyLibrary> library)
{
    return [library = std::move(library)](QWidget *parent, QString *reason) -> PdfPagesView * {
        QString why;
        PdfPagesView *view = nullptr;
        if (auto *entry = library->function<PdfPagesViewEntry>(kPdfPagesViewModuleName, &why)) {
            if (const PdfPagesViewModule *module = entry(kPdfPagesViewVersion)) {
                view = module->create(parent);
                if (!view)
                    why = QStringLiteral("%1 made no view").arg(library->path());
            } else {
                why = QStringLiteral("%1 is not of version %2").arg(library->path()).arg(kPdfPagesViewVersion);
            }
        }
        if (!view && reason)
            *reason = why;
        return view;
    };
}

PdfPagesViewMaker pdfPagesViews()
{
    static const auto library =
        std::make_shared<platform::LazyLibrary>(platform::moduleFile(QString::fromLatin1(kPdfPagesViewModuleName)));
    return pdfPagesViewsFrom(library);
}

} // namespace ui

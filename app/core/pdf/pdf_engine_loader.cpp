/*
 * Loads the PDF engine module from the modules' folder on the first call, keeps it in a
 * function-local static, and turns a null engine with its error text into a failures::StateError.
 */
#include "core/pdf/pdf_engine_loader.h"

#include "core/pdf/pdf_engine_module.h"
#include "core/platform/modules.h"
#include "core/util/failures.h"

namespace pdf_engine {

const pdf::PdfEngine &engine()
{
    static pdf::PdfEngineModule module(platform::moduleFile(QString::fromLatin1(pdf::kPdfEngineModule)));
    return require(module);
}

const pdf::PdfEngine &require(pdf::PdfEngineModule &module)
{
    QString error;
    const pdf::PdfEngine *engine = module.engine(&error);
    if (!engine)
        throw failures::StateError(QStringLiteral("The PDF engine could not be loaded: ") + error);
    return *engine;
}

} // namespace pdf_engine

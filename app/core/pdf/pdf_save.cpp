/*
 * Refuses empty bytes, then builds a platform save request with the ".pdf" extension and the
 * caller's title, name, filter label and extension choice, and awaits platform::saveFile's result.
 */
#include "core/pdf/pdf_save.h"

#include "core/platform/file_save.h"
#include "core/util/failures.h"

namespace pdf {

QCoro::Task<QString> savePdf(QByteArray pdf, SaveRequest request)
{
    if (pdf.isEmpty())
        throw failures::StateError(QStringLiteral("The generated PDF is empty."));
    platform::SaveRequest save(request.title, request.suggestedName, QStringLiteral(".pdf"), request.filterLabel);
    save.appendExtension = request.appendPdfExtension;
    auto saving = platform::saveFile(std::move(pdf), std::move(save));
    co_return co_await std::move(saving);
}

} // namespace pdf

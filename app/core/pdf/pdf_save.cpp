#include "core/pdf/pdf_save.h"

#include "core/platform/platform.h"
#include "core/util/failures.h"
#include "core/util/off_thread.h"

#include <QSaveFile>

namespace pdf {

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    const auto fail = [&] {
        throw failures::FileSystemError(
            QStringLiteral("Cannot write file, path = '%1' (%2)").arg(path, file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        fail();
    if (file.write(bytes) != bytes.size())
        fail();
    if (!file.commit())
        fail();
}

QCoro::Task<QString> savePdf(QByteArray pdf, SaveRequest request)
{
    if (pdf.isEmpty())
        throw failures::StateError(QStringLiteral("The generated PDF is empty."));
    const QStringList filters{request.filterLabel + QStringLiteral(" (*.pdf)")};
    QString path = co_await platform::fileSelection().saveLocation(request.title, request.suggestedName, filters);
    if (path.isEmpty())
        co_return QString();
    if (request.appendPdfExtension && !path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        path += QLatin1String(".pdf");
    auto write = [path, pdf] { writeFileAtomically(path, pdf); };
    co_await off_thread::run(std::move(write));
    co_return path;
}

} // namespace pdf

#include "core/platform/file_save.h"

#include "core/platform/platform.h"
#include "core/util/failures.h"
#include "core/util/file_names.h"
#include "core/util/file_write.h"
#include "core/util/off_thread.h"

#include <QFileInfo>

namespace platform {

QCoro::Task<QString> saveFile(QByteArray bytes, SaveRequest request)
{
    const QStringList filters{request.filterLabel + QStringLiteral(" (*") + request.extension + u')'};
    // A suggested name is often built from server text (an account number, a firm name): it is
    // offered as one name in the dialog's folder, never as a path.
    const QString suggested = request.suggestedName.isEmpty() ? QString() : file_names::safe(request.suggestedName);
    auto asking = fileSelection().saveLocation(request.title, suggested, filters);
    QString path = co_await std::move(asking);
    if (path.isEmpty())
        co_return QString();
    const bool appended = request.appendExtension && !path.endsWith(request.extension, Qt::CaseInsensitive);
    if (appended)
        path += request.extension;
    const QString refusal = appended ? request.appendedNameExists : QString();
    auto write = [path, bytes, refusal] {
        if (!refusal.isEmpty() && QFileInfo::exists(path))
            throw failures::StateError(refusal);
        file_write::writeFileAtomically(path, bytes);
    };
    co_await off_thread::run(std::move(write));
    co_return path;
}

} // namespace platform

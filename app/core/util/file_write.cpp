/*
 * Writes files for the screens and reports failures as WriteFailure, which keeps the path and the
 * system's reason beside the formatted message. One writer replaces a file through QSaveFile; the
 * other creates a new file exclusively and removes it again if writing fails.
 */
#include "core/util/file_write.h"

#include <QFile>
#include <QSaveFile>

namespace file_write {

WriteFailure::WriteFailure(QString path, QString reason)
    : failures::FileSystemError(QStringLiteral("Cannot write file, path = '%1' (%2)").arg(path, reason)),
      m_path(std::move(path)), m_reason(std::move(reason))
{
}

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw WriteFailure(path, file.errorString());
    // The reason is taken before cancelWriting, which discards the temporary file and leaves the
    // target as it was.
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw WriteFailure(path, reason);
    }
    // commit puts the temporary file in place of the target; when it fails, the failure is thrown
    // with the system's reason.
    if (!file.commit())
        throw WriteFailure(path, file.errorString());
}

bool writeNewFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // NewOnly refuses an existing path; that case returns false so the caller can try another
    // name, while any other open failure throws.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (QFile::exists(path))
            return false;
        throw WriteFailure(path, file.errorString());
    }
    // The flush makes sure the bytes reached the file before it counts as written; on failure the
    // partial file is removed.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.close();
        file.remove();
        throw WriteFailure(path, reason);
    }
    file.close();
    return true;
}

QString failureReason(const std::exception &e)
{
    // Only a WriteFailure gives its bare reason.
    if (const auto *write = dynamic_cast<const WriteFailure *>(&e))
        return write->reason();
    return failures::displayText(e);
}

} // namespace file_write

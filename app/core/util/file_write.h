#pragma once

// Writing a whole file at once, atomically: the bytes go to a temporary file beside the target,
// which replaces the target only when everything was written (QSaveFile). A failed write never
// leaves a half-written file, and an existing file stays as it was.
//
//   file_write::writeFileAtomically(path, bytes);   // throws file_write::WriteFailure
//
// Screens that report a failure after their own prefix use failureReason(), which gives the
// system's reason alone for a write ("Report could not be created: Permission denied") and the
// display text for anything else ("Report could not be created: Bad state: ...").

#include "core/util/failures.h"

#include <QByteArray>
#include <QString>
#include <exception>

namespace file_write {

// A file that could not be written. Its display text names the path and the reason
// ("FileSystemException: Cannot write file, path = '/r/march.pdf' (Permission denied)");
// reason() is the system's text alone.
class WriteFailure : public failures::FileSystemError {
public:
    WriteFailure(QString path, QString reason);
    const QString &path() const { return m_path; }
    const QString &reason() const { return m_reason; }

private:
    QString m_path;
    QString m_reason;
};

// Writes the bytes to the path atomically. Throws WriteFailure. Blocking: call it through
// off_thread::run from the UI thread.
void writeFileAtomically(const QString &path, const QByteArray &bytes);

// Writes the bytes to a file that must not exist yet: the file is created exclusively, so two
// writers never share it. False when a file of that path exists (nothing is written); throws
// WriteFailure when it cannot be written (a partly written file is removed). Blocking.
//
//   while (!file_write::writeNewFile(candidateName(), bytes))
//       co_await QCoro::sleepFor(2ms);
bool writeNewFile(const QString &path, const QByteArray &bytes);

// The text of a failure to put after a screen's own prefix: a WriteFailure's bare reason, the
// display text of any other failure (failures::displayText).
QString failureReason(const std::exception &e);

} // namespace file_write

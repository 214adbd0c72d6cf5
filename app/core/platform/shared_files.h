#pragma once

// The folder that holds files the program shares (the "share" of a PDF or a Word document). On a
// system without a share sheet, sharing opens the folder that holds the file, so the file must
// still be there when the user looks: it stays until the program's next start, which removes the
// shared files older than a day.
//
//   <cache>/Kestova/shared/<stamp>-<n>/Statement_A100.docx
//
// <cache> is the user's cache folder (XDG_CACHE_HOME or ~/.cache on Linux, %LOCALAPPDATA%\cache
// on Windows). Each share gets a folder of its own, so two shares of the same name never replace
// each other and the file keeps the name the share targets see.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace shared_files {

// The folder every shared file goes into.
QString root();

// Writes the bytes as `fileName` (cleaned by file_names::safe) into a new folder under root()
// and gives the file's path. Throws file_write::WriteFailure when the folder or the file cannot
// be written. Blocking: call it through off_thread::run from the UI thread.
QString write(const QByteArray &bytes, const QString &fileName);

// Removes what root() holds that was last changed before `now` less one day: the file shared
// yesterday stays for the user, older ones go. Gives how many entries went. Blocking.
int removeOld(const QDateTime &now);

// removeOld(now) on the thread pool, started and left to run (at start-up).
void removeOldInBackground();

} // namespace shared_files

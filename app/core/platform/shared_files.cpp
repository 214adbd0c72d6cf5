/*
 * Writes shared files into fresh, uniquely named folders under the user's generic cache location
 * and sweeps out old ones. write cleans the file name and makes sure the root exists. It then
 * claims a new folder named from a UTC time stamp and a process-wide counter, retrying until mkdir
 * succeeds, and writes the bytes atomically inside it. removeOld walks the root's top-level
 * entries and deletes each one whose newest modification time, searched through its whole folder
 * tree, falls more than a day before the given time. removeOldInBackground runs that sweep on the
 * thread pool.
 */
#include "core/platform/shared_files.h"

#include "core/util/clock.h"
#include "core/util/file_names.h"
#include "core/util/file_write.h"

#include <QAtomicInteger>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace shared_files {

QString root()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Kestova/shared");
}

QString write(const QByteArray &bytes, const QString &fileName)
{
    // Shared by every call in the process and atomic, so two threads writing in the same
    // millisecond still get different folder names; the counter starts at zero each run, so the
    // stamp is what keeps names from different runs apart.
    static QAtomicInteger<quint32> counter;
    const QString name = file_names::safe(fileName);
    // The yyyyMMdd-HHmmss-zzz layout has a fixed width, so folder names sort in time order as
    // text.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QDir base(root());
    // mkpath on "." creates the root and any missing parents, and it also succeeds when the root
    // already exists.
    if (!base.mkpath(QStringLiteral(".")))
        throw file_write::WriteFailure(base.path(), QStringLiteral("The folder could not be created."));
    // A folder of its own, made by this call only: mkdir fails when the name is taken.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // fetchAndAddRelaxed returns the old value, so the first call in a run gets 0; each
        // refused mkdir moves on to the next number, for at most 1000 tries.
        const QString folder = stamp + u'-' + QString::number(counter.fetchAndAddRelaxed(1));
        if (!base.mkdir(folder))
            continue;
        // Only the folder is unique; the file inside keeps the cleaned name the share target sees.
        const QString path = base.filePath(folder + u'/' + name);
        file_write::writeFileAtomically(path, bytes);
        return path;
    }
    // Reached only after 1000 refused mkdir calls in a row.
    throw file_write::WriteFailure(base.path(), QStringLiteral("No new folder could be created."));
}

int removeOld(const QDateTime &now)
{
    // Cut-off for the sweep: with now at 10:00, an entry whose newest change was at 09:59 the day
    // before is removed, while one at exactly 10:00 that day stays, because the test below keeps
    // anything equal to the limit.
    const QDateTime limit = now.addDays(-1);
    QDir base(root());
    int removed = 0;
    // Hidden and system entries are listed too, so nothing at the top of the root escapes the
    // sweep; a missing root gives an empty list and 0.
    const QFileInfoList entries =
        base.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        // A folder counts as old only when nothing inside it is newer than a day.
        QDateTime newest = entry.lastModified();
        // A symlinked folder is not walked; it goes through QFile::remove below, which deletes the
        // link itself rather than what it points to.
        if (entry.isDir() && !entry.isSymLink()) {
            // The recursive walk means one recent file deep inside a folder keeps the whole
            // folder.
            QDirIterator inside(entry.filePath(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                QDirIterator::Subdirectories);
            while (inside.hasNext()) {
                inside.next();
                newest = std::max(newest, inside.fileInfo().lastModified());
            }
        }
        if (newest >= limit)
            continue;
        const bool gone = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                              : QFile::remove(entry.filePath());
        // An entry that fails to go is not counted; nothing else reports the failure.
        if (gone)
            ++removed;
    }
    return removed;
}

void removeOldInBackground()
{
    // The time is taken on the calling thread before the task starts; the returned future is
    // dropped, so nothing waits for the count.
    const QDateTime now = app_clock::now();
    (void)QtConcurrent::run([now] { removeOld(now); });
}

} // namespace shared_files

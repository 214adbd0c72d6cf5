/*
 * Shares a file by opening the folder that holds it; mimeType and subject are unused.
 */
#include "services/folder_sharing.h"

#include <QDesktopServices>
#include <QFileInfo>

FolderSharing::FolderSharing(Opener open) : m_open(std::move(open))
{
    if (!m_open)
        m_open = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

QCoro::Task<bool> FolderSharing::shareFile(QString path, QString, QString)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile())
        co_return false;
    // For /home/a/doc.pdf this opens /home/a.
    co_return m_open(QUrl::fromLocalFile(file.absolutePath()));
}

/*
 * Decides which addresses may be opened and passes only those to an opener, the desktop's by
 * default.
 */
#include "services/desktop_url_launching.h"

#include <QDesktopServices>
#include <QFileInfo>

DesktopUrlLaunching::DesktopUrlLaunching(Opener open) : m_open(std::move(open))
{
    // An empty opener falls back to QDesktopServices; any other is used as given.
    if (!m_open)
        m_open = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

bool DesktopUrlLaunching::isAllowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    // A file URL with a host, such as a network share, is refused; the path must name an existing
    // file, not a folder.
    if (scheme == QLatin1String("file"))
        return url.isLocalFile() && url.host().isEmpty() && QFileInfo(url.toLocalFile()).isFile();
    return false;
}

bool DesktopUrlLaunching::openUrl(QUrl url)
{
    if (!isAllowed(url))
        return false;
    return m_open(url);
}

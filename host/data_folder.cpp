/*
 * Both paths are built from the executable's own directory, so they are absolute whatever the
 * working directory.
 */
#include "data_folder.h"

#include "core/platform/modules.h"

#include <QCoreApplication>
#include <QDir>

QString dataFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("data"));
}

QString dataModuleFile(const QString &name)
{
    return QDir(dataFolder()).absoluteFilePath(platform::moduleFileName(name));
}

/*
 * Registers TrueType fonts from files or resources with Qt's font database, once per path, and
 * gives back their family names; sansFonts and assetFonts each pair a regular and a bold face this
 * way.
 */
#include "core/pdf/pdf_fonts.h"

#include "core/util/failures.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

namespace pdf {
namespace {
// Guards g_loaded across the lookup, the read and the registration, so two threads asking for one
// path register it once.
QMutex g_mutex;
QHash<QString, QString> g_loaded; // path -> family
} // namespace

QString loadFont(const QString &path)
{
    QMutexLocker lock(&g_mutex);
    if (const auto it = g_loaded.constFind(path); it != g_loaded.constEnd())
        return *it;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw failures::StateError(QStringLiteral("Unable to load font %1: %2").arg(path, file.errorString()));
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    // A negative id means the database did not accept the data; both that and a font without
    // families end in the same failure.
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw failures::StateError(QStringLiteral("Unable to load font %1: not a TrueType font").arg(path));
    g_loaded.insert(path, families.first());
    return families.first();
}

FontSet sansFonts()
{
    return {loadFont(QStringLiteral(":/assets/fonts/LiberationSans-Regular.ttf")),
            loadFont(QStringLiteral(":/assets/fonts/LiberationSans-Bold.ttf"))};
}

FontSet assetFonts()
{
    return {loadFont(QStringLiteral(":/assets/fonts/cour.ttf")), loadFont(QStringLiteral(":/assets/fonts/courbd.ttf"))};
}

} // namespace pdf

#include "core/office/office_libraries.h"

#include "core/platform/lazy_library.h"
#include "core/util/failures.h"

#include <QString>
#if defined(Q_OS_WIN)
#include <QCoreApplication>
#include <QDir>
#endif

namespace office {
namespace {

// Every function of the table, or the first reason one could not be had.
template <typename Table, typename Fill> std::pair<Table, QString> loadTable(platform::LazyLibrary &library, Fill fill)
{
    Table table;
    QString error;
    if (!fill(table, library, error) && error.isEmpty())
        error = QStringLiteral("a function is missing");
    return {table, error};
}

// Where a library is loaded from: the absolute path the build found it at, or on Windows its
// DLL in the program's folder.
QString libraryFile(const char *built)
{
    const QString file = QString::fromUtf8(built);
#if defined(Q_OS_WIN)
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(file);
#else
    return file;
#endif
}

#define KESTOVA_RESOLVE(name) &&library.resolveInto(table.name, #name, &error)

} // namespace

const ZipFunctions &zipLibrary()
{
    static platform::LazyLibrary library(libraryFile(KESTOVA_LIBZIP_FILE));
    static const std::pair<ZipFunctions, QString> loaded =
        loadTable<ZipFunctions>(library, [](ZipFunctions &table, platform::LazyLibrary &library, QString &error) {
            return true KESTOVA_ZIP_FUNCTIONS(KESTOVA_RESOLVE);
        });
    if (!loaded.second.isEmpty())
        throw failures::StateError(QStringLiteral("The ZIP library could not be loaded: ") + loaded.second);
    return loaded.first;
}

const XlsxFunctions &xlsxLibrary()
{
    static platform::LazyLibrary library(libraryFile(KESTOVA_XLSXWRITER_FILE));
    static const std::pair<XlsxFunctions, QString> loaded =
        loadTable<XlsxFunctions>(library, [](XlsxFunctions &table, platform::LazyLibrary &library, QString &error) {
            return true KESTOVA_XLSX_FUNCTIONS(KESTOVA_RESOLVE);
        });
    if (!loaded.second.isEmpty())
        throw failures::StateError(QStringLiteral("The workbook library could not be loaded: ") + loaded.second);
    return loaded.first;
}

#undef KESTOVA_RESOLVE

} // namespace office

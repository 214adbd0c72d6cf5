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

// The table of one library, loaded on the first call for it (a static per table): every
// function, or a failure with `failure` and the first reason one could not be had.
template <typename Table, typename Fill> const Table &loadedTable(const char *file, const char *failure, Fill fill)
{
    static const std::pair<Table, QString> loaded = [&] {
        static platform::LazyLibrary library(libraryFile(file));
        Table table;
        QString error;
        if (!fill(table, library, error) && error.isEmpty())
            error = QStringLiteral("a function is missing");
        return std::pair<Table, QString>(table, error);
    }();
    if (!loaded.second.isEmpty())
        throw failures::StateError(QString::fromUtf8(failure) + loaded.second);
    return loaded.first;
}

#define KESTOVA_RESOLVE(name) &&library.resolveInto(table.name, #name, &error)

} // namespace

const ZipFunctions &zipLibrary()
{
    return loadedTable<ZipFunctions>(KESTOVA_LIBZIP_FILE, "The ZIP library could not be loaded: ",
                                     [](ZipFunctions &table, platform::LazyLibrary &library, QString &error) {
                                         return true KESTOVA_ZIP_FUNCTIONS(KESTOVA_RESOLVE);
                                     });
}

const XlsxFunctions &xlsxLibrary()
{
    return loadedTable<XlsxFunctions>(KESTOVA_XLSXWRITER_FILE, "The workbook library could not be loaded: ",
                                      [](XlsxFunctions &table, platform::LazyLibrary &library, QString &error) {
                                          return true KESTOVA_XLSX_FUNCTIONS(KESTOVA_RESOLVE);
                                      });
}

#undef KESTOVA_RESOLVE

} // namespace office

/*
 * Builds a workbook with libxlsxwriter in a private temporary folder and hands back the written
 * file's bytes; it also trims text to what a libxlsxwriter cell takes. The folder and everything
 * in it go away when writeWorkbook returns or throws.
 */
#include "core/office/xlsx_writer.h"

#include "core/office/office_libraries.h"
#include "core/office/xml_text.h"
#include "core/util/failures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace office {
namespace {

[[noreturn]] void workbookFailure(const QString &reason)
{
    throw failures::StateError(QStringLiteral("The workbook could not be written: ") + reason);
}

} // namespace

QByteArray writeWorkbook(const std::function<void(lxw_workbook *)> &build)
{
    const XlsxFunctions &lib = xlsxLibrary();
    QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/kestova-xlsx-XXXXXX"));
    if (!folder.isValid())
        workbookFailure(folder.errorString());
    const QString path = folder.filePath(QStringLiteral("workbook.xlsx"));
    const QByteArray file = QFile::encodeName(path);
    // The library's tmpdir points into this array, so it must outlive the workbook until
    // workbook_close returns.
    QByteArray scratch = QFile::encodeName(folder.path());
    lxw_workbook_options options{};
    options.tmpdir = scratch.data();
    lxw_workbook *book = lib.workbook_new_opt(file.constData(), &options);
    if (!book)
        workbookFailure(QStringLiteral("libxlsxwriter could not create it."));
    try {
        build(book);
    } catch (...) {
        lib.lxw_workbook_free(book);
        throw;
    }
    const lxw_error error = lib.workbook_close(book); // frees the workbook
    if (error != LXW_NO_ERROR)
        workbookFailure(QString::fromUtf8(lib.lxw_strerror(error)));
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly))
        workbookFailure(written.errorString());
    return written.readAll();
}

QByteArray xlsxText(const QString &text)
{
    QString safe = xmlSafe(text);
    // When unit 32766, the last kept, is a high surrogate, the cut falls at 32766 so its low
    // surrogate goes with it.
    if (safe.size() > kXlsxCellCharacters) {
        const qsizetype cut =
            safe[kXlsxCellCharacters - 1].isHighSurrogate() ? kXlsxCellCharacters - 1 : kXlsxCellCharacters;
        safe.truncate(cut);
    }
    return safe.toUtf8();
}

} // namespace office

#pragma once

// Workbooks built from scratch with libxlsxwriter, as bytes in memory. libxlsxwriter writes
// only to a file, so the workbook is written into a private temporary folder (its own temporary
// files go there too), read back and removed with the folder.
//
//   #include "core/office/office_libraries.h"      // libxlsxwriter's functions, loaded on first use
//   const QByteArray xlsx = office::writeWorkbook([&](lxw_workbook *book) {
//       const office::XlsxFunctions &lib = office::xlsxLibrary();
//       lxw_worksheet *sheet = lib.workbook_add_worksheet(book, "Summary");
//       lib.worksheet_write_string(sheet, 0, 0, office::xlsxText(title).constData(), nullptr);
//   });
//
// Safe on any thread (each call has its own workbook and folder). The bytes can be edited
// further with the ZIP module (zip_archive.h).

#include <QByteArray>
#include <QString>
#include <functional>

struct lxw_workbook;

namespace office {

// Creates a workbook, lets `build` fill it (it must not close or free it) and gives the .xlsx
// bytes. Throws failures::StateError ("The workbook could not be written: " and libxlsxwriter's
// reason) when the workbook cannot be created or written, and failures::StateError ("The workbook
// library could not be loaded: ...") when libxlsxwriter cannot be loaded; a failure thrown by `build` passes
// through, and nothing is left on disk either way.
QByteArray writeWorkbook(const std::function<void(lxw_workbook *)> &build);

// A text as libxlsxwriter takes it: UTF-8 without the characters XML 1.0 cannot hold (see
// xml_text.h), cut after Excel's 32,767 characters a cell holds (never inside a surrogate pair);
// libxlsxwriter escapes the markup characters itself, and refuses a longer text (the cell would
// stay empty).
QByteArray xlsxText(const QString &text);

// The most characters (UTF-16 units) an Excel cell holds.
inline constexpr qsizetype kXlsxCellCharacters = 32767;

} // namespace office

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Reads the worksheets of an .xlsx workbook (a ZIP of XML parts) as rows of cell texts, for
// statement import. Cells read as: text as written; integers in decimal; other numbers as the
// shortest text that reads back as the same value (1500.0); dates and date-times in ISO 8601 UTC
// (2025-03-01T00:00:00.000Z); times as HH:mm:ss; flags as true or false; a missing cell as an
// empty text. Rows keep their sheet positions (a skipped row is an empty row).
//
// Hostile files are refused with failures::FormatError, never read without limit: every ZIP entry
// is read up to a cap (whatever its header claims), sheets have a cell cap, and XML with a
// document type declaration is refused.
namespace xlsx_workbook_reader {

struct Sheet {
    QString name;
    QList<QStringList> rows;
};

struct Limits {
    qint64 maxEntryBytes = 64 * 1024 * 1024;  // one XML part, uncompressed
    qint64 maxTotalBytes = 256 * 1024 * 1024; // all parts read, uncompressed
    qint64 maxCells = 4'000'000;              // cells in one sheet
    int maxRows = 1'048'576;
    int maxColumns = 16'384;
};

// The worksheets in workbook order. Throws failures::FormatError when the bytes are not a
// readable workbook.
QList<Sheet> read(const QByteArray &bytes, const Limits &limits = {});

} // namespace xlsx_workbook_reader

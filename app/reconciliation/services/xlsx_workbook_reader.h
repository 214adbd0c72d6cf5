#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Reads the worksheets of an .xlsx workbook (a ZIP of XML parts) as rows of cell texts, for
// statement import. Cells read as: text as written; integers in decimal; other numbers as the
// shortest text that reads back as the same value (1500.0); dates and date-times in ISO 8601 UTC
// (2025-03-01T00:00:00.000Z); times as HH:mm:ss; flags as true or false; a missing cell as an
// empty text. Rows keep their sheet positions (a skipped row is an empty row). Number cells are
// also given as numbers.
//
// Hostile files are refused with failures::FormatError, never read without limit: every ZIP entry
// is read up to a cap (whatever its header claims), sheets have a cell cap, and XML with a
// document type declaration is refused.
namespace xlsx_workbook_reader {

// A cell that holds a number (not a date, a time, a flag or text), counted from 0.
struct NumberCell {
    int row;
    int column;
    double value; // not a number: the cell was written again, not as a number
};

struct Sheet {
    QString name;
    QList<QStringList> rows;
    std::vector<NumberCell> numbers; // sorted by row, then column

    // The value of the number cell at the row and column (counted from 0); none for any other cell.
    std::optional<double> number(int row, int column) const;
};

struct Limits {
    qint64 maxEntryBytes = 64 * 1024 * 1024;  // one XML part, uncompressed
    qint64 maxTotalBytes = 256 * 1024 * 1024; // all parts read, uncompressed
    // Cells held for the whole workbook: the cells written (a cell written twice counts twice),
    // the empty cells before them in their row and one for each row (also a row skipped in the
    // sheet), so that a few cells far to the right or far down cannot fill the memory.
    qint64 maxCells = 4'000'000;
    int maxRows = 1'048'576;
    int maxColumns = 16'384;
};

// The worksheets in workbook order. Throws failures::FormatError when the bytes are not a
// readable workbook.
QList<Sheet> read(const QByteArray &bytes, const Limits &limits = {});

} // namespace xlsx_workbook_reader

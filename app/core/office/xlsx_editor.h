#pragma once

// Editing an existing .xlsx workbook in memory (a template filled in, a workbook read and
// written back): the parts another writer produced stay as they are, except the worksheets
// changed and the styles added. libxlsxwriter only writes new workbooks; this edits.
//
//   office::XlsxEditor book(templateBytes);                 // throws failures::FormatError
//   office::XlsxSheet &sheet = book.sheet(0);                // workbook order; sheetNames() names them
//   const office::XlsxCell cell = sheet.cell(10, 3);        // row 10, column D, counted from 0
//   if (cell.kind == office::XlsxCell::Text && cell.text.trimmed() == u"{{QTY}}")
//       sheet.setNumber(10, 3, 2.0);
//   sheet.insertRows(12, 3);                                  // rows 12 and below move down by 3
//   sheet.setFormula(15, 5, QStringLiteral("SUM(F11:F15)"), 450.0);  // with the value it gives
//   sheet.visitCells([](int row, int column, const office::XlsxCell &cell) { ... });  // the cells that exist
//   sheet.setStyle(11, 3, book.withThinBorders(sheet.cell(10, 3).style));
//   const QByteArray xlsx = book.save();
//
// Cells read as text (shared or inline strings, formula string results), numbers, formulas or
// empty. Texts are written as inline strings, escaped, with characters XML cannot hold written
// as Excel's _xHHHH_ escapes. Inserting rows moves the rows, their cells' references, the merged
// ranges and the sheet's dimension; formulas elsewhere are not rewritten. Every reader has its
// limits: the ZIP caps, a cap on cells, and XML with a document type declaration is refused.
// Work on a sheet follows the cells that exist: a sheet with one cell far away (ALL30000) costs
// what a sheet of two cells costs.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>

namespace office {

struct XlsxCell {
    enum Kind { Empty, Text, Number, Formula };
    Kind kind = Empty;
    QString text;      // Text: the text; Formula: the formula without "="
    double number = 0; // Number: the number; Formula: the value it gave when written (cached)
    int style = 0;     // index into the workbook's cell formats
};

class XlsxSheet {
public:
    const QString &name() const { return m_name; }
    // One past the last row and column holding a cell.
    int rowCount() const;
    int columnCount() const { return m_columnCount; }
    XlsxCell cell(int row, int column) const;
    // Every cell that exists, row by row from the top and left to right in a row, as
    // visit(row, column, cell); a visit that gives a bool stops the walk by giving false.
    // `visit` must not change the sheet.
    template <typename Visit> void visitCells(Visit visit) const
    {
        for (const auto &[row, cells] : m_rows) {
            for (const auto &[column, stored] : cells.cells) {
                if constexpr (std::is_same_v<decltype(visit(row, column, stored.value)), bool>) {
                    if (!visit(row, column, stored.value))
                        return;
                } else {
                    visit(row, column, stored.value);
                }
            }
        }
    }
    void setText(int row, int column, const QString &text);
    void setNumber(int row, int column, double value);
    // The formula (without "="); `value`, when given, is kept as the value it gives, for the
    // programs that show a workbook without calculating it.
    void setFormula(int row, int column, const QString &formula, std::optional<double> value = std::nullopt);
    void setStyle(int row, int column, int style);
    // Inserts `count` empty rows at `row`: that row and all below move down by `count`.
    void insertRows(int row, int count);

private:
    friend class XlsxEditor;
    friend class SheetPieces;
    struct StoredCell {
        XlsxCell value;
        QByteArray attributes; // the cell's attributes other than r, as read (kept while unchanged)
        QByteArray inner;      // its content as read; null for an empty element
        bool changed = false;
        bool cached = false; // a formula written with its value
    };
    struct Row {
        QByteArray attributes; // the row's attributes other than r
        std::map<int, StoredCell> cells;
    };
    StoredCell &stored(int row, int column);
    // The sheet's XML: up to the rows (the dimension brought up to date), one row, after the rows.
    QByteArray head() const;
    void writeRow(QByteArray &out, int index, const Row &row) const;
    const QByteArray &tail() const { return m_after; }

    QString m_name;
    QString m_path;
    QByteArray m_before; // the part up to and with <sheetData...>
    QByteArray m_after;  // from </sheetData> on
    std::map<int, Row> m_rows;
    int m_columnCount = 0;
    bool m_changed = false;
};

// What an editor reads of a workbook at most: each part and all parts (uncompressed), and cells.
struct XlsxLimits {
    qint64 maxEntryBytes = 64 * 1024 * 1024;
    qint64 maxTotalBytes = 256 * 1024 * 1024;
    qint64 maxCells = 4'000'000;
};

class XlsxEditor {
public:
    // Throws failures::FormatError "The workbook could not be read: " + the reason.
    explicit XlsxEditor(const QByteArray &bytes, XlsxLimits limits = {});
    ~XlsxEditor();

    QStringList sheetNames() const;
    int sheetCount() const { return int(m_sheets.size()); }
    XlsxSheet &sheet(int index) { return *m_sheets[index]; }

    // A cell format like `style` with thin left, right, top and bottom borders (added once per
    // style; a copy made here is its own bordered form); gives its index.
    int withThinBorders(int style);
    // A part as it stands ("xl/workbook.xml"), or null when the workbook has none; and the part
    // replaced by other bytes when saving (the sheets and the styles are changed through their
    // own functions).
    QByteArray part(const QString &name) const;
    void replacePart(const QString &name, const QByteArray &bytes);
    // The workbook's bytes; every part in its order, the changed ones rewritten. The changed
    // sheets are written piece by piece into the archive, never whole.
    QByteArray save() const;

private:
    struct Entry {
        QString name;
        QByteArray data;
    };
    QList<Entry> m_entries;
    std::vector<std::unique_ptr<XlsxSheet>> m_sheets;
    QString m_stylesPath;
    QByteArray m_styles;
    std::map<int, int> m_borderedStyles;
    bool m_stylesChanged = false;
};

// Column letters for a column counted from 0: 0 "A", 25 "Z", 26 "AA", 27 "AB".
QString columnLetters(int column);
// A cell's reference: "D12" for row 11, column 3.
QString cellReference(int row, int column);
// Text as an Excel cell stores it: characters XML cannot hold as _xHHHH_ (and a literal
// "_xHHHH_" kept by escaping its "_"), then XML-escaped.
QString xlsxCellText(const QString &text);

} // namespace office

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
//   sheet.setFormula(15, 5, QStringLiteral("SUM(F11:F15)"));
//   sheet.setStyle(11, 3, book.withThinBorders(sheet.cell(10, 3).style));
//   const QByteArray xlsx = book.save();
//
// Cells read as text (shared or inline strings, formula string results), numbers, formulas or
// empty. Texts are written as inline strings, escaped, with characters XML cannot hold written
// as Excel's _xHHHH_ escapes. Inserting rows moves the rows, their cells' references, the merged
// ranges and the sheet's dimension; formulas elsewhere are not rewritten. Every reader has its
// limits: the ZIP caps, a cap on cells, and XML with a document type declaration is refused.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

namespace office {

struct XlsxCell {
    enum Kind { Empty, Text, Number, Formula };
    Kind kind = Empty;
    QString text; // Text: the text; Formula: the formula without "="
    double number = 0;
    int style = 0; // index into the workbook's cell formats
};

class XlsxSheet {
public:
    const QString &name() const { return m_name; }
    // One past the last row and column holding a cell.
    int rowCount() const;
    int columnCount() const;
    XlsxCell cell(int row, int column) const;
    void setText(int row, int column, const QString &text);
    void setNumber(int row, int column, double value);
    void setFormula(int row, int column, const QString &formula);
    void setStyle(int row, int column, int style);
    // Inserts `count` empty rows at `row`: that row and all below move down by `count`.
    void insertRows(int row, int count);

private:
    friend class XlsxEditor;
    struct StoredCell {
        XlsxCell value;
        QByteArray attributes; // the cell's attributes other than r, as read (kept while unchanged)
        QByteArray inner;      // its content as read; null for an empty element
        bool changed = false;
    };
    struct Row {
        QByteArray attributes; // the row's attributes other than r
        std::map<int, StoredCell> cells;
    };
    StoredCell &stored(int row, int column);
    QByteArray write() const;

    QString m_name;
    QString m_path;
    QByteArray m_before; // the part up to and with <sheetData...>
    QByteArray m_after;  // from </sheetData> on
    std::map<int, Row> m_rows;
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
    // The workbook's bytes; every part in its order, the changed ones rewritten.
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

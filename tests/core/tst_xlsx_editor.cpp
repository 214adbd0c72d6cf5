// The workbook editor on workbooks libxlsxwriter wrote: every kind of cell read, cells written
// and read back by the statement reader, rows inserted (cells, merges, dimension), bordered
// styles, Excel's escapes; and files created exclusively.
#include "core/office/xlsx_editor.h"
#include "core/office/xlsx_writer.h"
#include "core/office/zip_archive.h"
#include "core/util/failures.h"
#include "core/util/file_write.h"
#include "reconciliation/services/xlsx_workbook_reader.h"

#include <QTemporaryDir>
#include <QTest>
#include <xlsxwriter.h>

using namespace Qt::StringLiterals;

namespace {

// A1 "Name" (shared string), B1 12.5, C1 =B1*2 (result 25), D1 true; row 3 "Total" merged A3:C3
// with D3 =SUM(B1:B2); E10 "far".
QByteArray sample()
{
    // The callback fills a fresh workbook, and the call returns the saved archive's bytes. The
    // libxlsxwriter calls count rows and columns from zero, so (0,0) is A1, (9,4) is E10, and the
    // merge from (2,0) to (2,2) is A3:C3. The second sheet gets no cells, so it reads back with
    // zero rows.
    return office::writeWorkbook([](lxw_workbook *book) {
        lxw_worksheet *sheet = workbook_add_worksheet(book, "First");
        worksheet_write_string(sheet, 0, 0, "Name", nullptr);
        worksheet_write_number(sheet, 0, 1, 12.5, nullptr);
        // The cached result 25 is stored beside the formula here; the test reading 25.0 from C1
        // after a save relies on it.
        worksheet_write_formula_num(sheet, 0, 2, "=B1*2", nullptr, 25);
        worksheet_write_boolean(sheet, 0, 3, 1, nullptr);
        worksheet_merge_range(sheet, 2, 0, 2, 2, "Total", nullptr);
        worksheet_write_formula(sheet, 2, 3, "=SUM(B1:B2)", nullptr);
        worksheet_write_string(sheet, 9, 4, "far", nullptr);
        workbook_add_worksheet(book, "Second & more");
    });
}

// Reads only the first worksheet's part, so any XML checked through it is the sheet named "First".
QString sheetXml(const QByteArray &xlsx)
{
    return QString::fromUtf8(office::ZipReader(xlsx).read(u"xl/worksheets/sheet1.xml"_s));
}

} // namespace

// Every slot builds its own editor from sample(), so no state passes from one test to the next.
class XlsxEditorTest : public QObject {
    Q_OBJECT
private slots:
    void readsEveryKindOfCell();
    void writtenCellsReadBack();
    void insertedRows_data();
    void insertedRows();
    void borderedStyles();
    void formulaValuesAndFarCells();
    void cellText_data();
    void cellText();
    void hostileWorkbooks_data();
    void hostileWorkbooks();
    void newFilesAreCreatedExclusively();
};

void XlsxEditorTest::readsEveryKindOfCell()
{
    office::XlsxEditor book(sample());
    QCOMPARE(book.sheetNames(), QStringList({u"First"_s, u"Second & more"_s}));
    office::XlsxSheet &sheet = book.sheet(0);
    // The counts come from the farthest cell, E10: zero-based row 9 and column 4, each plus one.
    QCOMPARE(sheet.rowCount(), 10);
    QCOMPARE(sheet.columnCount(), 5);
    QCOMPARE(sheet.cell(0, 0).kind, office::XlsxCell::Text);
    QCOMPARE(sheet.cell(0, 0).text, u"Name"_s);
    QCOMPARE(sheet.cell(0, 1).kind, office::XlsxCell::Number);
    QCOMPARE(sheet.cell(0, 1).number, 12.5);
    QCOMPARE(sheet.cell(0, 2).kind, office::XlsxCell::Formula);
    // The formula is kept without its leading '='.
    QCOMPARE(sheet.cell(0, 2).text, u"B1*2"_s);
    QCOMPARE(sheet.cell(0, 3).text, u"1"_s); // a flag reads as its stored text
    QCOMPARE(sheet.cell(2, 0).text, u"Total"_s);
    // A2 was never written, yet reading it gives an Empty cell rather than failing.
    QCOMPARE(sheet.cell(1, 0).kind, office::XlsxCell::Empty);
    QCOMPARE(sheet.cell(9, 4).text, u"far"_s);
    QCOMPARE(book.sheet(1).rowCount(), 0);
}

void XlsxEditorTest::writtenCellsReadBack()
{
    // Cells written through the editor are read back by a separate reader, so the saved XML must
    // parse for a second reader too. The '&' and '<' in the text test the escaping both ways, and
    // (4,7), which is H5, lands in a row that had no cells.
    office::XlsxEditor book(sample());
    office::XlsxSheet &sheet = book.sheet(0);
    sheet.setText(1, 0, u"Smith & Sons <Ltd>"_s);
    sheet.setNumber(1, 1, -50.25);
    sheet.setFormula(1, 2, u"B2*2"_s);
    sheet.setText(4, 7, u"new row"_s);
    const QByteArray xlsx = book.save();

    const QList<xlsx_workbook_reader::Sheet> sheets = xlsx_workbook_reader::read(xlsx);
    QCOMPARE(sheets.size(), 2);
    // The statement reader gives every value as text, so 12.5 comes back as "12.5".
    QCOMPARE(sheets[0].rows[0].mid(0, 2), QStringList({u"Name"_s, u"12.5"_s}));
    QCOMPARE(sheets[0].rows[1].mid(0, 2), QStringList({u"Smith & Sons <Ltd>"_s, u"-50.25"_s}));
    QCOMPARE(sheets[0].rows[4].value(7), u"new row"_s);
    QCOMPARE(sheets[0].rows[9].value(4), u"far"_s);
    // The other parts are kept byte for byte, in their order.
    office::ZipReader before(sample()), after(xlsx);
    // Saving adds no parts and reorders none; only the edited sheet's part may differ.
    QCOMPARE(after.names(), before.names());
    QCOMPARE(after.read(u"xl/styles.xml"_s), before.read(u"xl/styles.xml"_s));
    QCOMPARE(after.read(u"xl/worksheets/sheet2.xml"_s), before.read(u"xl/worksheets/sheet2.xml"_s));
    // A formula set without a value is written with no <v> element.
    QVERIFY(sheetXml(xlsx).contains(u"<c r=\"C2\"><f>B2*2</f></c>"_s));
}

void XlsxEditorTest::insertedRows_data()
{
    // at is the zero-based row the new rows go before and count how many. totalRow is where
    // "Total" from A3 should end up. For "above the merge" (at 1, count 3), row 2 moves to row 5,
    // giving A6:C6, and E10 moves to E13, giving the dimension A1:E13. Inserting at the merge's
    // own row moves it, and inserting past the last row moves nothing.
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("totalRow");
    QTest::addColumn<QString>("merge");
    QTest::addColumn<QString>("dimension");
    QTest::newRow("above the merge") << 1 << 3 << 5 << u"A6:C6"_s << u"A1:E13"_s;
    QTest::newRow("at the merge") << 2 << 1 << 3 << u"A4:C4"_s << u"A1:E11"_s;
    QTest::newRow("below everything") << 20 << 2 << 2 << u"A3:C3"_s << u"A1:E10"_s;
    QTest::newRow("none") << 1 << 0 << 2 << u"A3:C3"_s << u"A1:E10"_s;
}

void XlsxEditorTest::insertedRows()
{
    QFETCH(int, at);
    QFETCH(int, count);
    QFETCH(int, totalRow);
    QFETCH(QString, merge);
    QFETCH(QString, dimension);
    office::XlsxEditor book(sample());
    book.sheet(0).insertRows(at, count);
    QCOMPARE(book.sheet(0).cell(totalRow, 0).text, u"Total"_s);
    QCOMPARE(book.sheet(0).cell(0, 0).text, u"Name"_s);
    const QByteArray xlsx = book.save();
    const QString xml = sheetXml(xlsx);
    QVERIFY2(xml.contains(u"<mergeCell ref=\"%1\"/>"_s.arg(merge)), qPrintable(xml));
    // The dimension is checked only when rows were inserted; with count 0 the test does not depend
    // on that element.
    if (count > 0)
        QVERIFY2(xml.contains(u"<dimension ref=\"%1\"/>"_s.arg(dimension)), qPrintable(xml));
    const QList<xlsx_workbook_reader::Sheet> sheets = xlsx_workbook_reader::read(xlsx);
    QCOMPARE(sheets[0].rows.value(totalRow).value(0), u"Total"_s);
    // E10 starts on row 9. It stays there when the insertion point is past it; otherwise it moves
    // down by count. For example, at 1 with count 3 puts it on row 12.
    QCOMPARE(sheets[0].rows.value(at >= 10 ? 9 : 9 + count).value(4), u"far"_s);
}

void XlsxEditorTest::borderedStyles()
{
    office::XlsxEditor book(sample());
    // withThinBorders takes a style index and returns the index of a bordered copy, adding that
    // copy only on the first call.
    const int bordered = book.withThinBorders(0);
    QCOMPARE(book.withThinBorders(0), bordered);        // added once
    QCOMPARE(book.withThinBorders(bordered), bordered); // a bordered copy is its own
    // Index 40 is no style of this workbook, so a bordered copy of the default style is added at
    // the next index.
    QCOMPARE(book.withThinBorders(40), bordered + 1);   // a style the workbook lacks: the default one, bordered
    book.sheet(0).setStyle(0, 0, bordered);
    // G7 held no cell, so setting its style creates a styled cell there.
    book.sheet(0).setStyle(6, 6, bordered);
    const QByteArray xlsx = book.save();
    const QString styles = QString::fromUtf8(office::ZipReader(xlsx).read(u"xl/styles.xml"_s));
    // Two thin left borders, one for each added style, show that the repeated calls above added
    // nothing more.
    QCOMPARE(styles.count(u"<left style=\"thin\">"_s), 2);
    office::XlsxEditor again(xlsx);
    QCOMPARE(again.sheet(0).cell(0, 0).style, bordered);
    QCOMPARE(again.sheet(0).cell(0, 0).text, u"Name"_s); // the cell kept its value
    QCOMPARE(again.sheet(0).cell(6, 6).style, bordered);
    QCOMPARE(xlsx_workbook_reader::read(xlsx)[0].rows[0].value(0), u"Name"_s);
}

void XlsxEditorTest::formulaValuesAndFarCells()
{
    // A formula keeps the value it was written with; a sheet is walked over the cells it has,
    // however far apart they lie.
    office::XlsxEditor book(sample());
    office::XlsxSheet &sheet = book.sheet(0);
    sheet.setFormula(1, 2, u"ROUND(B2*2,2)"_s, 937.88);
    sheet.setFormula(1, 3, u"B2"_s);
    sheet.setText(29999, 999, u"far"_s); // ALL30000
    // The far cell at zero-based (29999, 999) makes 30000 rows and 1000 columns.
    QCOMPARE(sheet.rowCount(), 30000);
    QCOMPARE(sheet.columnCount(), 1000);
    QList<QPair<int, int>> visited;
    // The walk goes row by row and, within a row, by column, over stored cells only. The merged B3
    // and C3 hold nothing and are skipped, while the new C2 and D2 are included.
    sheet.visitCells([&](int row, int column, const office::XlsxCell &) { visited.append({row, column}); });
    QCOMPARE(visited, (QList<QPair<int, int>>{
                          {0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 0}, {2, 3}, {9, 4}, {29999, 999}}));
    int seen = 0;
    // A visitor that returns a bool stops the walk on false: ++seen < 3 is false on the third
    // call, so seen stops at 3. The void visitor above walks every cell.
    sheet.visitCells([&](int, int, const office::XlsxCell &) { return ++seen < 3; });
    QCOMPARE(seen, 3);
    // Two rows inserted before row 5 push the far cell to row 30001, so the row count grows by two
    // and the column count stays the same.
    sheet.insertRows(5, 2);
    QCOMPARE(sheet.rowCount(), 30002);
    QCOMPARE(sheet.columnCount(), 1000);

    const QByteArray xlsx = book.save();
    const QString xml = sheetXml(xlsx);
    QVERIFY2(xml.contains(u"<c r=\"C2\"><f>ROUND(B2*2,2)</f><v>937.88</v></c>"_s), qPrintable(xml));
    QVERIFY(xml.contains(u"<c r=\"D2\"><f>B2</f></c>"_s));
    QVERIFY(xml.contains(u"<dimension ref=\"A1:ALL30002\"/>"_s));
    office::XlsxEditor again(xlsx);
    QCOMPARE(again.sheet(0).cell(1, 2).kind, office::XlsxCell::Formula);
    QCOMPARE(again.sheet(0).cell(1, 2).number, 937.88);
    QCOMPARE(again.sheet(0).cell(0, 2).number, 25.0); // libxlsxwriter's own cached result
    // The far cell moved from row 29999 by the two inserted rows.
    QCOMPARE(again.sheet(0).cell(30001, 999).text, u"far"_s);
}

void XlsxEditorTest::cellText_data()
{
    // xlsxCellText gives text as it is stored in the sheet's XML. Markup characters become
    // entities, and other control characters become _xHHHH_ escapes. Text that already looks like
    // an escape gets its underscore written as _x005F_, so it reads back as written. The "not an
    // escape" row has forms without four hex digits, and these pass unchanged.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::newRow("markup") << u"A&B <c> \"d\""_s << u"A&amp;B &lt;c&gt; &quot;d&quot;"_s;
    QTest::newRow("control characters") << u"a\u000Bb\u0001"_s << u"a_x000B_b_x0001_"_s;
    // Newline and tab are control characters too, yet they are stored as they are.
    QTest::newRow("line breaks and tabs kept") << u"a\nb\tc"_s << u"a\nb\tc"_s;
    QTest::newRow("an escape written as text") << u"_x0041_"_s << u"_x005F_x0041_"_s;
    QTest::newRow("not an escape") << u"_xZZ41_ _x41_"_s << u"_xZZ41_ _x41_"_s;
}

void XlsxEditorTest::cellText()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QCOMPARE(office::xlsxCellText(text), stored);
}

void XlsxEditorTest::hostileWorkbooks_data()
{
    // The book and rels parts name one sheet whose relationship target resolves to the archive's
    // xl/s.xml. Each row built with archive() then differs only in that worksheet's XML. failure
    // is a prefix matched with startsWith, so the "not an archive" row checks only the part of the
    // message that does not come from the zip reader.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure");
    const QByteArray book = "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" r:id=\"a\"/></sheets></workbook>";
    const QByteArray rels = "<Relationships><Relationship Id=\"a\" Target=\"s.xml\"/></Relationships>";
    auto archive = [&](const QByteArray &sheet) {
        return office::writeZip(
            {{u"xl/workbook.xml"_s, book}, {u"xl/_rels/workbook.xml.rels"_s, rels}, {u"xl/s.xml"_s, sheet}});
    };
    QTest::newRow("not an archive") << QByteArray("garbage") << u"The workbook could not be read: "_s;
    QTest::newRow("no workbook part") << office::writeZip({{u"a.xml"_s, "<a/>"}})
                                      << u"The workbook could not be read: xl/workbook.xml is missing"_s;
    QTest::newRow("document type") << archive("<!DOCTYPE a [<!ENTITY x \"y\">]><worksheet><sheetData/></worksheet>")
                                   << u"The workbook could not be read: a part declares a document type"_s;
    QTest::newRow("no cell data") << archive("<worksheet/>")
                                  << u"The workbook could not be read: a worksheet has no cell data"_s;
    QTest::newRow("cut off") << archive("<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v>")
                             << u"The workbook could not be read: a worksheet is not complete"_s;
    // The row number alone is refused, though the row holds no cells.
    QTest::newRow("row far down") << archive("<worksheet><sheetData><row r=\"2000000\"/></sheetData></worksheet>")
                                  << u"The workbook could not be read: too many rows"_s;
}

// Opening must throw FormatError with the expected prefix. No throw reaches QFAIL, and any other
// exception type propagates and fails the test.
void XlsxEditorTest::hostileWorkbooks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);
    try {
        office::XlsxEditor book(bytes);
        QFAIL("read");
    } catch (const failures::FormatError &e) {
        QVERIFY2(e.message().startsWith(failure), qPrintable(e.message()));
    }
}

// writeNewFile returns false and leaves the file untouched when the path already exists. When the
// file cannot be created, as in a missing folder, it throws WriteFailure instead of returning
// false.
void XlsxEditorTest::newFilesAreCreatedExclusively()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.docx"_s);
    QVERIFY(file_write::writeNewFile(path, "first"));
    QVERIFY(!file_write::writeNewFile(path, "second"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("first"));
    QVERIFY_THROWS_EXCEPTION(file_write::WriteFailure,
                             file_write::writeNewFile(dir.filePath(u"no/such/b.docx"_s), "x"));
}

// Runs without a GUI application, because no widget is created.
QTEST_GUILESS_MAIN(XlsxEditorTest)
#include "tst_xlsx_editor.moc"

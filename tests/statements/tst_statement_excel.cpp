// The statement of account as an Excel workbook: the workbook editor (cells, row insertion,
// bordered styles), the table filled from its marker row up to the total row, the grand total
// formula, recalculation on opening, the application's template, hostile templates, and the
// workbook written and opened.
#include "await.h"
#include "statement_documents.h"

#include "core/office/xlsx_editor.h"
#include "core/office/zip_archive.h"
#include "core/util/failures.h"
#include "core/util/money.h"
#include "statements/services/invoice_excel_template.h"
#include "statements/services/statement_exports.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <QXmlStreamReader>

using statement_documents::failureOf;
using statement_documents::row;
using statement_documents::wellFormed;

using namespace Qt::StringLiterals;

namespace {

// One cell of a generated test sheet; row and column are zero-based, and text becomes an inline
// string cell.
struct TemplateCell {
    int row;
    int column;
    QString text;
};

// Builds one worksheet part from cells that must arrive grouped by row, because a new row element
// opens whenever the row changes. Unsorted input would give the same row twice. Every cell gets
// style 1. The dimension and the two merges are fixed whatever the cells are: A13:E13 spans the
// total label of tableSheet's row index 12, and A2:B2 sits above the table.
QString sheetXml(const QList<TemplateCell> &cells)
{
    QString rows;
    // -1 means no row element is open yet, so an empty list yields an empty sheetData.
    int open = -1;
    for (const TemplateCell &c : cells) {
        if (c.row != open) {
            if (open >= 0)
                rows += QStringLiteral("</row>");
            // Row references are one-based, so row index 9 is written as r="10".
            rows += QStringLiteral("<row r=\"%1\">").arg(c.row + 1);
            open = c.row;
        }
        // The text goes in without XML escaping, so the cells built here hold only texts without
        // markup characters.
        rows += QStringLiteral("<c r=\"%1\" s=\"1\" t=\"inlineStr\"><is><t>%2</t></is></c>")
                    .arg(office::cellReference(c.row, c.column), c.text);
    }
    // Closes the last row, which the loop leaves open.
    if (open >= 0)
        rows += QStringLiteral("</row>");
    return QStringLiteral("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          "<dimension ref=\"A1:F13\"/><sheetData>%1</sheetData>"
                          "<mergeCells count=\"2\"><mergeCell ref=\"A13:E13\"/><mergeCell ref=\"A2:B2\"/></mergeCells>"
                          "</worksheet>")
        .arg(rows);
}

// A workbook of one sheet per list of cells (sorted by row).
QByteArray workbook(const QList<QList<TemplateCell>> &sheets, const QByteArray &workbookTail = "</workbook>")
{
    // Sheet i is named S(i+1) and linked by relationship id r(i) to worksheets/sheet(i).xml, so
    // the first sheet is always sheet0.xml, the part the tests read back.
    QByteArray book = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    // The styles part is linked under its own id, apart from the per-sheet ids r0, r1 and so on.
    QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rS\" Type=\"http://x/relationships/styles\" Target=\"styles.xml\"/>";
    QList<office::ZipEntry> entries;
    for (int i = 0; i < sheets.size(); ++i) {
        book += "<sheet name=\"S" + QByteArray::number(i + 1) + "\" sheetId=\"1\" r:id=\"r" + QByteArray::number(i) +
                "\"/>";
        rels += "<Relationship Id=\"r" + QByteArray::number(i) +
                "\" Type=\"http://x/relationships/worksheet\" Target=\"worksheets/sheet" + QByteArray::number(i) +
                ".xml\"/>";
        // The entry name matches the relationship Target, so the sheet can be found from
        // workbook.xml.
        entries.append({QStringLiteral("xl/worksheets/sheet%1.xml").arg(i), sheetXml(sheets[i]).toUtf8()});
    }
    // The tail follows the workbook's own calcPr. Recalculation tests pass a second calcPr or
    // extension lists here to see where the forced calcPr lands.
    book += "</sheets><calcPr calcId=\"191029\"/>" + workbookTail;
    rels += "</Relationships>";
    // The stylesheet has one border and two cell formats: index 0 is plain, and index 1, with
    // number format 2 and font 1, is the style sheetXml gives every cell.
    entries.prepend({QStringLiteral("xl/styles.xml"),
                     "<styleSheet><borders count=\"1\"><border/></borders><cellXfs count=\"2\"><xf numFmtId=\"0\" "
                     "borderId=\"0\"/><xf numFmtId=\"2\" fontId=\"1\" borderId=\"0\"/></cellXfs></styleSheet>"});
    entries.prepend({QStringLiteral("xl/_rels/workbook.xml.rels"), rels});
    // Each prepend goes to the front, so the archive order ends as workbook.xml, its
    // relationships, styles, then the sheets.
    entries.prepend({QStringLiteral("xl/workbook.xml"), book});
    return office::writeZip(entries);
}

// Markers in row 10 (columns A to F), a cell beside them, a kept row 11, the total in row 12.
QList<TemplateCell> tableSheet(bool withTotal = true)
{
    // Row index 1 holds header placeholders. Row 9 has the heading "Item" in A only. Row 10
    // carries the six table markers in A to F, with " {{QTY}} " padded to show whitespace is
    // allowed, and an unrelated cell in G. Row 11 is plain text between the marker row and the
    // total.
    QList<TemplateCell> cells{{1, 0, QStringLiteral("Ref {{OUR_REF}} / {{DATE}}")},
                              {9, 0, QStringLiteral("Item")},
                              {10, 0, QStringLiteral("{{ITEM}}")},
                              {10, 1, QStringLiteral("{{ROWDATE}}")},
                              {10, 2, QStringLiteral("{{DESC}}")},
                              {10, 3, QStringLiteral(" {{QTY}} ")},
                              {10, 4, QStringLiteral("{{FEE}}")},
                              {10, 5, QStringLiteral("{{BALANCE}}")},
                              {10, 6, QStringLiteral("beside")},
                              {11, 0, QStringLiteral("keep me")}};
    // Without the total row the sheet has no grand total cell, so no SUM formula can be placed.
    if (withTotal)
        cells += {{12, 0, QStringLiteral("Total amount owing")}, {12, 5, QStringLiteral("= {{GRAND_BALANCE}}")}};
    return cells;
}

// Builds count fee rows with quantity 2 for row 1 only. Row 2 is a credit of 50 with no debit, and
// row 1's description holds a vertical tab and markup characters. Five lines give 2×100 − 50 +
// 3×100 = 450, matching tableRows_data.
QList<InvoiceTemplateRow> lines(int count)
{
    QList<StatementTransaction> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(row(i, QStringLiteral("FEE"), i == 2 ? 0 : 100, i == 2 ? 50 : 0,
                        i == 1 ? QStringLiteral("Fee\u000B & <more>") : QStringLiteral("Fee")));
    return statement_lines::templateRows(statement_lines::build(rows, {{1, 2.0}}), statement_lines::Fee::UnitFee);
}

StatementHeader header()
{
    // Header with an empty line list and a fixed date, so the DATE placeholder renders as
    // 2024-03-01.
    return statement_lines::header(statement_documents::account(), {}, QDate(2024, 3, 1), QStringLiteral("P Smith"));
}

QString part(const QByteArray &xlsx, const QString &name)
{
    // Reads one archive entry and decodes it as UTF-8.
    return QString::fromUtf8(office::ZipReader(xlsx).read(name));
}

// What a spreadsheet program computes for a line-total formula "ROUND(D15*E15,2)" or
// "D15*E15" on the sheet, in cents (ROUND goes half away from zero on the decimal figure).
std::optional<qint64> lineFormulaCents(office::XlsxSheet &sheet, int row, int balance)
{
    const office::XlsxCell cell = sheet.cell(row, balance);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral(R"(^(ROUND\()?([A-Z]+)(\d+)\*([A-Z]+)(\d+)(,2\))?$)")).match(cell.text);
    if (cell.kind != office::XlsxCell::Formula || !match.hasMatch())
        return std::nullopt;
    auto valueAt = [&](const QString &letters, const QString &number) {
        int column = 0;
        for (const QChar c : letters)
            column = column * 26 + (c.unicode() - u'A' + 1);
        // Row numbers in a reference are one-based; cell() takes zero-based rows.
        return sheet.cell(number.toInt() - 1, column - 1).number;
    };
    const double product =
        valueAt(match.captured(2), match.captured(3)) * valueAt(match.captured(4), match.captured(5));
    // Fifteen significant digits give the decimal figure a spreadsheet shows, so 333.33 × 1.5
    // parses from the text 499.995 rather than from its binary value.
    const auto cents = Money::parse(QString::number(product, 'g', 15));
    return cents ? std::optional<qint64>(cents->cents()) : std::nullopt;
}

// Any cell of the sheet holding exactly this text.
bool holdsText(office::XlsxSheet &sheet, const QString &text)
{
    for (int r = 0; r < sheet.rowCount(); ++r) {
        for (int c = 0; c < sheet.columnCount(); ++c) {
            // Only Text cells count, so a formula whose text matches is not reported.
            if (sheet.cell(r, c).kind == office::XlsxCell::Text && sheet.cell(r, c).text == text)
                return true;
        }
    }
    return false;
}

// The sum of the line totals over the rows holding a line-total formula ROUND(QTY*FEE,2), as a
// spreadsheet program computes it.
double formulaTotal(office::XlsxSheet &sheet, int quantity, int fee, int balance)
{
    // Only rows whose balance cell reads ROUND of that same row's quantity and fee references are
    // summed. The grand total SUM is skipped, and so is a bare product. Cents accumulate as
    // integers and are divided once at the end.
    qint64 cents = 0;
    for (int r = 0; r < sheet.rowCount(); ++r) {
        const QString rounded =
            QStringLiteral("ROUND(%1*%2,2)").arg(office::cellReference(r, quantity), office::cellReference(r, fee));
        if (sheet.cell(r, balance).text == rounded)
            cents += lineFormulaCents(sheet, r, balance).value_or(0);
    }
    return double(cents) / 100;
}

} // namespace

// Data-driven QTest slots: each _data slot fills the table that its same-named slot fetches row by
// row.
class StatementExcelTest : public QObject {
    Q_OBJECT
private slots:
    void columns_data();
    void columns();
    void tableRows_data();
    void tableRows();
    void markers_data();
    void markers();
    void recalculation_data();
    void recalculation();
    void applicationTemplate();
    void linesRoundedToCents_data();
    void linesRoundedToCents();
    void valuesArePrintedAsTyped_data();
    void valuesArePrintedAsTyped();
    void letterheadAndBankingFromTheSettings();
    void hostileTemplates_data();
    void hostileTemplates();
    void writtenAndOpened();
};

// Zero-based indices to letters around the carries: 25 to 26 gives Z then AA, and 701 = 26 + 26×26
// − 1 is ZZ, so 702 is AAA.
void StatementExcelTest::columns_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("letters");
    QTest::newRow("A") << 0 << u"A"_s;
    QTest::newRow("Z") << 25 << u"Z"_s;
    QTest::newRow("AA") << 26 << u"AA"_s;
    QTest::newRow("AB") << 27 << u"AB"_s;
    QTest::newRow("ZZ") << 701 << u"ZZ"_s;
    QTest::newRow("AAA") << 702 << u"AAA"_s;
}

void StatementExcelTest::columns()
{
    QFETCH(int, column);
    QFETCH(QString, letters);
    QCOMPARE(InvoiceExcelTemplate::_excelColumn(column), letters);
}

// Lines fill the marker row and the rows down to the total row before any row is inserted. With
// five lines, rows 10 and 11 take two, three rows are inserted, and the total moves from index 12
// to 15, with SUM(F11:F15). With zero or one line the total stays at 12, and the SUM still spans
// the marker row F11.
void StatementExcelTest::tableRows_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("withTotal");
    QTest::addColumn<int>("totalRow");  // where the total's label ends up (-1: none)
    QTest::addColumn<QString>("grand"); // the grand total formula
    QTest::addColumn<QString>("row11"); // column A of row index 11 afterwards
    QTest::addColumn<double>("sum");
    QTest::newRow("five lines") << 5 << true << 15 << u"SUM(F11:F15)"_s << u"2"_s << 450.0;
    QTest::newRow("one line") << 1 << true << 12 << u"SUM(F11:F11)"_s << u"keep me"_s << 200.0;
    QTest::newRow("no lines") << 0 << true << 12 << u"SUM(F11:F11)"_s << u"keep me"_s << 0.0;
    QTest::newRow("no total row") << 3 << false << -1 << u""_s << u"2"_s << 250.0;
}

void StatementExcelTest::tableRows()
{
    QFETCH(int, count);
    QFETCH(bool, withTotal);
    QFETCH(int, totalRow);
    QFETCH(QString, grand);
    QFETCH(QString, row11);
    QFETCH(double, sum);

    // Empty third argument, then the generated one-sheet workbook as the template bytes.
    const QByteArray xlsx = InvoiceExcelTemplate::build(header(), lines(count), {}, workbook({tableSheet(withTotal)}));
    const QString sheetText = part(xlsx, QStringLiteral("xl/worksheets/sheet0.xml"));
    QVERIFY(wellFormed(sheetText));
    office::XlsxEditor book(xlsx);
    office::XlsxSheet &sheet = book.sheet(0);

    // Header placeholders are filled in place inside surrounding text, with the account reference
    // and the ISO date.
    QCOMPARE(sheet.cell(1, 0).text, QStringLiteral("Ref A12 / 2024-03-01"));
    QCOMPARE(sheet.cell(10, 6).text, QStringLiteral("beside")); // the template row's other cells stay
    QCOMPARE(sheet.cell(11, 0).text, row11);
    QCOMPARE(formulaTotal(sheet, 3, 4, 5), sum);
    if (count > 0) {
        QCOMPARE(sheet.cell(10, 0).text, QStringLiteral("1"));
        QCOMPARE(sheet.cell(10, 1).text, QStringLiteral("2024-02-15"));
        // The vertical tab is stored as the _x000B_ escape, and the XML part carries & and < as
        // entities.
        QCOMPARE(sheet.cell(10, 2).text,
                 QStringLiteral("Fee_x000B_ & <more>")); // as stored; Excel shows the escape's character
        QVERIFY(sheetText.contains(QStringLiteral("Fee_x000B_ &amp; &lt;more&gt;")));
        QCOMPARE(sheet.cell(10, 3).number, 2.0);
        QCOMPARE(sheet.cell(10, 4).number, 100.0);
        // Each line formula refers to its own row, one-based: row index 10 gives D11 and E11.
        QCOMPARE(sheet.cell(10, 5).text, QStringLiteral("ROUND(D11*E11,2)"));
        if (count > 1)
            QCOMPARE(sheet.cell(11, 4).number, -50.0); // a payment
    } else {
        // With no lines, the marker cells are emptied rather than left showing placeholders.
        for (int column = 0; column < 6; ++column)
            QCOMPARE(sheet.cell(10, column).text, QString());
    }
    if (totalRow >= 0) {
        QCOMPARE(sheet.cell(totalRow, 0).text, QStringLiteral("Total amount owing"));
        QCOMPARE(sheet.cell(totalRow, 5).kind, office::XlsxCell::Formula);
        QCOMPARE(sheet.cell(totalRow, 5).text, grand);
        // The total row's merge moves with it: A13:E13 becomes A16:E16 for five lines, while A2:B2
        // above the table stays.
        QVERIFY(sheetText.contains(QStringLiteral("<mergeCell ref=\"A%1:E%1\"/>").arg(totalRow + 1)));
        QVERIFY(sheetText.contains(QStringLiteral("<mergeCell ref=\"A2:B2\"/>")));
    }
    // The table's rows take the template row's style with thin borders, the heading its own
    // (plain where it has no cell); each bordered copy is added once.
    const QString styles = part(xlsx, QStringLiteral("xl/styles.xml"));
    QVERIFY(wellFormed(styles));
    // Two bordered copies are added: one of style 1 and one of the plain style 0. That takes
    // borders from 1 to 3 and cellXfs from 2 to 4.
    QCOMPARE(styles.count(QStringLiteral("<left style=\"thin\">")), 2);
    QVERIFY(styles.contains(QStringLiteral("<cellXfs count=\"4\">")) &&
            styles.contains(QStringLiteral("<borders count=\"3\">")));
    QVERIFY(styles.contains(QStringLiteral("<xf numFmtId=\"2\" fontId=\"1\" borderId=\"1\" applyBorder=\"1\"/>")));
    // Index 2 is the bordered copy of style 1, which the heading's A cell had; its empty B cell
    // gets 3, the bordered plain style.
    QCOMPARE(sheet.cell(9, 0).style, 2);
    QCOMPARE(sheet.cell(9, 1).style, 3);
    // At least one row is checked even for zero lines, because the marker row stays in the table.
    for (int r = 10; r < 10 + std::max(count, 1); ++r) {
        for (int column = 0; column < 6; ++column)
            QCOMPARE(sheet.cell(r, column).style, 2);
    }
    // The cell beside the markers keeps its unbordered style.
    QCOMPARE(sheet.cell(10, 6).style, 1);
}

void StatementExcelTest::markers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("marker");
    // A cell counts as a marker only when its text, apart from surrounding whitespace, is exactly
    // a table marker. A label before it or a header placeholder does not count.
    QTest::newRow("alone") << u"{{ITEM}}"_s << true;
    QTest::newRow("with spaces") << u" {{QTY}} "_s << true;
    QTest::newRow("after a label") << u"Qty: {{QTY}}"_s << false;
    QTest::newRow("another placeholder") << u"{{DATE}}"_s << false;
}

void StatementExcelTest::markers()
{
    QFETCH(QString, text);
    QFETCH(bool, marker);
    // One-cell sheet; the cell sits at row index 3, column index 2.
    office::XlsxEditor book(workbook({{{3, 2, text}}}));
    QCOMPARE(InvoiceExcelTemplate::_containsTableMarker(book.sheet(0)), marker);
}

void StatementExcelTest::recalculation_data()
{
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QString>("expected");
    // Every existing calcPr is removed, including the workbook's own and a multi-line one with
    // children, and one forcing calcPr is placed directly after the sheets element, before any
    // extension list, prefixed or not.
    const QString calc =
        QStringLiteral("<calcPr calcId=\"0\" calcMode=\"auto\" fullCalcOnLoad=\"1\" forceFullCalc=\"1\"/>");
    QTest::newRow("before the closing tag") << QByteArray("</workbook>") << u"</sheets>"_s + calc + u"</workbook>"_s;
    QTest::newRow("before the extensions") << QByteArray("<calcPr>\n<x/>\n</calcPr><extLst/></workbook>")
                                           << u"</sheets>"_s + calc + u"<extLst/></workbook>"_s;
    QTest::newRow("before prefixed extensions")
        << QByteArray("<x:extLst><x:ext/></x:extLst></workbook>")
        << u"</sheets>"_s + calc + u"<x:extLst><x:ext/></x:extLst></workbook>"_s;
}

void StatementExcelTest::recalculation()
{
    QFETCH(QByteArray, tail);
    QFETCH(QString, expected);
    const QByteArray source = workbook({{{0, 0, QStringLiteral("x")}}}, tail);
    // Only workbook.xml is rewritten: the entry names and the sheet part come out unchanged.
    const QByteArray out = InvoiceExcelTemplate::forceExcelRecalculation(source);
    QVERIFY2(part(out, QStringLiteral("xl/workbook.xml")).endsWith(expected),
             qPrintable(part(out, QStringLiteral("xl/workbook.xml"))));
    QCOMPARE(office::ZipReader(out).names(), office::ZipReader(source).names());
    QCOMPARE(part(out, QStringLiteral("xl/worksheets/sheet0.xml")),
             part(source, QStringLiteral("xl/worksheets/sheet0.xml")));
}

void StatementExcelTest::applicationTemplate()
{
    // The shipped template: one sheet with the marker row, the total row below it, the grand total cell.
    office::XlsxEditor original(InvoiceExcelTemplate::templateAsset());
    // The shipped template is expected to have exactly one sheet holding the marker row.
    QCOMPARE(original.sheetCount(), 1);
    QVERIFY(InvoiceExcelTemplate::_containsTableMarker(original.sheet(0)));
    // Asked from row index 23, the search reports the total row at index 24.
    QCOMPARE(InvoiceExcelTemplate::_findTotalRow(original.sheet(0), 23), std::optional<int>(24));

    const auto worked = statement_lines::build(statement_documents::workedExampleRows(), {});
    const QByteArray xlsx =
        InvoiceExcelTemplate::build(statement_lines::header(statement_documents::workedExampleReply().account, worked,
                                                            QDate(2024, 3, 1), QStringLiteral("P Smith")),
                                    statement_lines::templateRows(worked, statement_lines::Fee::UnitFee));
    // Every XML part of the built workbook must stay well-formed, not just the sheet.
    for (const QString &name : office::ZipReader(xlsx).names())
        QVERIFY2(!name.endsWith(u".xml") || wellFormed(part(xlsx, name)), qPrintable(name));
    office::XlsxEditor book(xlsx);
    office::XlsxSheet &sheet = book.sheet(0);
    // The same worked-example total the PDF test expects in its TOTAL AMOUNT OWING line.
    QCOMPARE(formulaTotal(sheet, 3, 4, 5), 10471.75);
    // The shipped template's worksheet part is sheet1.xml, unlike the sheet0.xml of the generated
    // workbooks.
    QVERIFY(!part(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")).contains(QStringLiteral("{{")));
    bool grand = false;
    for (int r = 0; r < sheet.rowCount(); ++r)
        grand = grand || sheet.cell(r, 5).text == QStringLiteral("SUM(F23:F%1)").arg(22 + worked.size());
    QVERIFY(grand);
    QVERIFY(part(xlsx, QStringLiteral("xl/workbook.xml")).contains(QStringLiteral("fullCalcOnLoad=\"1\"")));
}

void StatementExcelTest::linesRoundedToCents_data()
{
    QTest::addColumn<QList<double>>("fees");
    QTest::addColumn<QList<double>>("quantities");
    QTest::addColumn<QList<qint64>>("cents"); // each line's total as the screen counts it
    QTest::addColumn<qint64>("total");
    // 1250.50 × 0.75 = 937.875 rounds to 93788 cents per line, so two lines give 187576. Rounding
    // the 1875.75 sum instead would give 187575.
    QTest::newRow("two halves rounded up") << QList<double>{1250.50, 1250.50} << QList<double>{0.75, 0.75}
                                           << QList<qint64>{93788, 93788} << qint64(187576);
    QTest::newRow("just under a half in binary")
        << QList<double>{333.33} << QList<double>{1.5} << QList<qint64>{50000} << qint64(50000);
    // 400 × 0.125 = 50 exactly, so no rounding applies: 5000 cents.
    QTest::newRow("an eighth kept whole")
        << QList<double>{400} << QList<double>{0.125} << QList<qint64>{5000} << qint64(5000);
    // −1250.50 × 0.75 = −937.875 rounds away from zero to −93788, and adding 200000 gives 106212.
    QTest::newRow("a payment") << QList<double>{-1250.50, 2000} << QList<double>{0.75, 1}
                               << QList<qint64>{-93788, 200000} << qint64(106212);
}

void StatementExcelTest::linesRoundedToCents()
{
    // Each line's total is rounded to cents before it is summed, as on the screen and in the
    // other documents; the workbook holds the exact quantity and fee, the rounded totals as the
    // formulas' values, and formulas that give the same cents when a spreadsheet recalculates.
    QFETCH(QList<double>, fees);
    QFETCH(QList<double>, quantities);
    QFETCH(QList<qint64>, cents);
    QFETCH(qint64, total);
    QList<StatementTransaction> rows;
    statement_rows::Quantities perRow;
    for (int i = 0; i < fees.size(); ++i) {
        // A negative fee becomes a TKK row crediting its absolute value; a positive one becomes a
        // FEE debit.
        rows.append(fees[i] < 0 ? row(i + 1, QStringLiteral("TKK"), 0, -fees[i])
                                : row(i + 1, QStringLiteral("FEE"), fees[i]));
        // Quantities are keyed by the one-based row number given to row().
        perRow.insert(i + 1, quantities[i]);
    }
    const QByteArray xlsx = InvoiceExcelTemplate::build(
        header(), statement_lines::templateRows(statement_lines::build(rows, perRow), statement_lines::Fee::UnitFee),
        {}, workbook({tableSheet()}));
    office::XlsxEditor book(xlsx);
    office::XlsxSheet &sheet = book.sheet(0);
    qint64 sum = 0;
    for (int i = 0; i < fees.size(); ++i) {
        const int r = 10 + i;
        QCOMPARE(sheet.cell(r, 3).kind, office::XlsxCell::Number);
        QCOMPARE(sheet.cell(r, 3).number, quantities[i]);
        QCOMPARE(sheet.cell(r, 4).number, fees[i]);
        QCOMPARE(sheet.cell(r, 5).text, QStringLiteral("ROUND(D%1*E%1,2)").arg(r + 1));
        // The formula cell also carries a cached value, so a reader that does not recalculate
        // shows the same rounded cents.
        QCOMPARE(sheet.cell(r, 5).number, double(cents[i]) / 100); // the value it was saved with
        QCOMPARE(lineFormulaCents(sheet, r, 5), std::optional<qint64>(cents[i]));
        sum += cents[i];
    }
    QCOMPARE(sum, total);
    // The total stays at row index 12 while the lines fit in rows 10 and 11, and moves down one
    // row per extra line: three lines put it at 13.
    const int totalRow = std::max(12, 10 + int(fees.size()));
    QCOMPARE(sheet.cell(totalRow, 5).text, QStringLiteral("SUM(F11:F%1)").arg(10 + fees.size()));
    QCOMPARE(sheet.cell(totalRow, 5).number, double(total) / 100);
}

void StatementExcelTest::valuesArePrintedAsTyped_data()
{
    statement_documents::typedFields();
}

void StatementExcelTest::valuesArePrintedAsTyped()
{
    // Texts are written as they stand: no header placeholder in them is filled, and none becomes
    // the grand total's formula.
    QFETCH(QString, field);
    // The typed text holds header placeholders, the grand total marker and a table marker, so any
    // substitution would change it.
    const QString typed = QStringLiteral("see {{GRAND_BALANCE}} and {{OUR_REF}}, {{SIGNATORY}} {{DESC}}");
    const auto [account, lines] = statement_documents::typedInto(field, typed);
    const QByteArray xlsx = InvoiceExcelTemplate::build(
        statement_lines::header(account, lines, QDate(2024, 3, 1), QStringLiteral("P Smith")),
        statement_lines::templateRows(lines, statement_lines::Fee::UnitFee));
    office::XlsxEditor book(xlsx);
    office::XlsxSheet &sheet = book.sheet(0);
    // For the party1 field, the cell holds the typed text followed by a second line.
    QVERIFY(holdsText(sheet, field == u"party1" ? typed + u"\nJ Jones"_s : typed));
    int formulas = 0;
    for (int r = 0; r < sheet.rowCount(); ++r) {
        for (int c = 0; c < sheet.columnCount(); ++c)
            formulas += sheet.cell(r, c).kind == office::XlsxCell::Formula;
    }
    // Any placeholder in typed text turned into a formula would raise this count above two.
    QCOMPARE(formulas, 2); // the line's total and the grand total
    QVERIFY(holdsText(sheet, u"P Smith"_s));
}

void StatementExcelTest::letterheadAndBankingFromTheSettings()
{
    // The workbook carries the letterhead and the banking details the PDF prints, from the same
    // settings, each line as stored.
    statement_documents::Exports e;
    const QStringList lines = statement_documents::useLetterhead();
    // The export writes the workbook and launches it; takeOpenedFile returns the bytes of the file
    // that was launched.
    const auto notice = testing::await(
        statement_exports::saveExcel(statement_documents::snapshot({row(1, QStringLiteral("FEE"), 100)})));
    QVERIFY(notice && !notice->failure);
    office::XlsxEditor book(e.takeOpenedFile());
    office::XlsxSheet &sheet = book.sheet(0);
    for (const QString &line : lines)
        QVERIFY2(holdsText(sheet, line), qPrintable(line));
    QVERIFY(holdsText(sheet, u"Drevanti Attorneys"_s));
}

void StatementExcelTest::hostileTemplates_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure");
    QList<TemplateCell> missingOne = tableSheet();
    // Index 4 is the {{DESC}} cell of row index 10, so five of the six markers remain.
    missingOne.removeAt(4); // {{DESC}}
    // An empty list gives a workbook with no sheet entries.
    QTest::newRow("no worksheets") << workbook({})
                                   << u"Bad state: The Excel invoice template contains no worksheets."_s;
    QTest::newRow("no markers")
        << workbook({{{0, 0, QStringLiteral("Statement")}}})
        << u"Bad state: Invoice table placeholders were not found. Expected {{ITEM}}, {{ROWDATE}}, "
           "{{DESC}}, {{QTY}}, {{FEE}} and {{BALANCE}}."_s;
    QTest::newRow("a marker missing")
        << workbook({missingOne})
        << u"Bad state: Could not locate all six invoice table placeholders in the template row."_s;
    QTest::newRow("no workbook part")
        << office::writeZip({{QStringLiteral("x.xml"), "<x/>"}})
        << u"FormatException: The workbook could not be read: xl/workbook.xml is missing"_s;
    QTest::newRow("document type")
        << office::writeZip({{QStringLiteral("xl/workbook.xml"), "<!DOCTYPE x><workbook/>"}})
        << u"FormatException: The workbook could not be read: a part declares a document type"_s;
    // Begins with a zip local header signature but has no valid archive after it.
    QTest::newRow("not an archive") << QByteArray("PK\x03\x04 broken")
                                    << u"FormatException: The workbook could not be read:"_s;
    // A single part one byte over the per-part limit.
    QTest::newRow("oversized part") << office::writeZip({{QStringLiteral("xl/workbook.xml"),
                                                          QByteArray(InvoiceExcelTemplate::kMaxPartBytes + 1, ' ')}})
                                    << u"FormatException: The workbook could not be read:"_s;
    // Seeded random bytes do not compress, so the archive really is that large. The part stays
    // under the per-part limit, and the second 4096-byte part pushes the whole archive over the
    // template limit, whose message includes the archive's byte count. fillRange counts 32-bit
    // words, hence size/4.
    QByteArray picture(InvoiceExcelTemplate::kMaxPartBytes - 1024, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(picture.data()), picture.size() / 4);
    QList<office::ZipEntry> entries = office::ZipReader(workbook({tableSheet()})).readAll();
    entries.append({QStringLiteral("xl/media/a.bin"), picture});
    entries.append({QStringLiteral("xl/media/b.bin"), picture.first(4096)});
    const QByteArray oversized = office::writeZip(entries);
    QTest::newRow("larger than the template limit")
        << oversized
        << u"FormatException: The Excel template is too large: %1 bytes, more than the 16777216 bytes a template may "
           "have."_s.arg(oversized.size());
}

void StatementExcelTest::hostileTemplates()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);
    // The failure texts are compared as prefixes, so rows ending in "could not be read:" accept
    // any reason after it.
    const QString text = failureOf([&] { InvoiceExcelTemplate::build(header(), lines(2), {}, bytes); });
    QVERIFY2(text.startsWith(failure), qPrintable(text));
}

void StatementExcelTest::writtenAndOpened()
{
    statement_documents::Exports e;
    const StatementSnapshot snapshot = statement_documents::snapshot(
        {row(1, QStringLiteral("FEE"), 100)}, statement_documents::account(QStringLiteral("X&calc&")));
    const auto notice = testing::await(statement_exports::saveExcel(snapshot));
    QVERIFY(notice && !notice->failure);
    // Exactly one file was handed to the launcher, and its local path is the saved workbook.
    QCOMPARE(e.env.urlLaunching().urls.size(), 1);
    const QString path = e.env.urlLaunching().urls[0].toLocalFile();
    QCOMPARE(notice->text, QStringLiteral("Statement of account Excel file created successfully:\n") + path);
    QCOMPARE(notice->durationMs, 6000);
    // The file name keeps the account number's & characters, then a date and time stamp, then a
    // further suffix.
    QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("statement_of_account_X&calc&_20240301_090000_")));
    office::XlsxEditor book(statement_documents::readFile(path));
    // The single 100 fee line must recalculate to 100.
    QCOMPARE(formulaTotal(book.sheet(0), 3, 4, 5), 100.0);
    QFile::remove(path);

    // With launching refused the export fails, but the launch is still recorded, so urls[1] names
    // the second file.
    e.env.urlLaunching().refuse = true;
    const auto refused = testing::await(statement_exports::saveExcel(snapshot));
    const QString second = e.env.urlLaunching().urls[1].toLocalFile();
    QVERIFY(refused && refused->failure);
    QCOMPARE(refused->text, QStringLiteral("Could not create or open the Excel statement of account: Exception: "
                                           "Windows could not open the Excel file: ") +
                                second);
    QCOMPARE(refused->durationMs, 8000);
    // The file stays on disk after the failed launch, since it was written before the launch was
    // tried.
    QVERIFY(QFile::exists(second));
    QFile::remove(second);

    // An empty snapshot yields no notice, only the log line.
    QVERIFY(!testing::await(statement_exports::saveExcel(StatementSnapshot{})));
    QVERIFY(e.env.log.contains(QStringLiteral("EXCEL ERROR: _statement is null. Export cancelled.")));
}

QTEST_GUILESS_MAIN(StatementExcelTest)
#include "tst_statement_excel.moc"

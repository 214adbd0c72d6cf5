/*
 * Builds the statement workbook by editing the template's sheets through office::XlsxEditor. build
 * first scans every sheet for the table markers, the grand-balance cells and the total-amount
 * rows, then fills the header placeholders, then hands the first sheet holding markers to
 * _fillTable. Last, it rewrites xl/workbook.xml so that Excel recalculates on open. The scan must
 * come before the fill so that the positions it records come only from the template. _fillTable
 * writes one row per line from the marker row down, inserting rows ahead of the total row when
 * needed. It then borders the table and points every grand-balance cell at a SUM of the balance
 * column. forceExcelRecalculation applies the same workbook rewrite to a file that has already
 * been generated.
 */
#include "statements/services/invoice_excel_template.h"

#include "core/office/zip_archive.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/money.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

const QString kWorkbookPart = QStringLiteral("xl/workbook.xml");

const QStringList &tableMarkers()
{
    // A marker's position in this list is its slot in MarkerColumns, which _findTemplateCells
    // stores as Marker::which and _fillTable uses as the index into its column array.
    return statement_templates::linePlaceholders();
}

bool holdsTotalLabel(const office::XlsxCell &cell)
{
    // Only text cells qualify, and the label may sit anywhere in the text in any case, so a cell
    // reading "Total amount owing:" counts too.
    return cell.kind == office::XlsxCell::Text && cell.text.toUpper().contains(QLatin1String("TOTAL AMOUNT OWING"));
}

[[noreturn]] void fail(const QString &message)
{
    throw failures::StateError(message);
}

// A line's total in cents as the screen counts it.
qint64 lineCents(const InvoiceTemplateRow &line)
{
    // Rounds to two places first and then to whole cents, so 12.3 becomes 1230. A value that is
    // not finite, or whose magnitude reaches 9e15 cents, gives 0. That bound sits just below 2^53,
    // where a double still holds every whole number exactly.
    const double cents = std::round(round2(line.lineTotalValue) * 100);
    return std::isfinite(cents) && std::fabs(cents) < 9e15 ? qint64(cents) : 0;
}

// The workbook part with its calculation properties replaced by ones that recalculate every
// formula when the workbook opens.
QByteArray withRecalculation(const QByteArray &workbookXml)
{
    // Stateless decoding checks the whole part in one call, and any invalid UTF-8 sequence sets
    // hasError, which stops the rewrite with a FormatError.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString xml = decoder.decode(workbookXml);
    if (decoder.hasError())
        throw failures::FormatError(QStringLiteral("Excel workbook.xml is not valid UTF-8."));
    // Both forms of an existing calcPr are removed, the self-closing one and the one with content,
    // so the element inserted below does not sit beside an old one. The lookaheads keep longer
    // element names that begin with calcPr from matching.
    static const QRegularExpression emptyCalc(QStringLiteral(R"(<calcPr(?=[\s/>])[^>]*/>)"));
    static const QRegularExpression fullCalc(QStringLiteral(R"(<calcPr(?=[\s>]).*?</calcPr>)"),
                                             QRegularExpression::DotMatchesEverythingOption);
    xml.remove(emptyCalc);
    xml.remove(fullCalc);
    // The new calcPr goes in front of the first extLst, with or without a namespace prefix, so the
    // extension list stays after it. When there is no extLst, it goes just before the closing
    // workbook tag.
    static const QRegularExpression extensions(QStringLiteral(R"(<(?:[A-Za-z_][\w.-]*:)?extLst(?=[\s/>]))"));
    const QRegularExpressionMatch extension = extensions.match(xml);
    const qsizetype at = extension.hasMatch() ? extension.capturedStart() : xml.indexOf(QLatin1String("</workbook>"));
    if (at >= 0)
        xml.insert(at, QLatin1String(R"(<calcPr calcId="0" calcMode="auto" fullCalcOnLoad="1" forceFullCalc="1"/>)"));
    debug_log::line(QStringLiteral("EXCEL: Automatic recalculation enabled."));
    return xml.toUtf8();
}

} // namespace

QByteArray InvoiceExcelTemplate::templateAsset()
{
    // A template that is not there is no bytes: "The Excel template file is empty."
    const QString path = QStringLiteral(":/assets/templates/invoice_template.xlsx");
    return QFile::exists(path) ? statement_templates::readTemplate(path, QStringLiteral("Excel")) : QByteArray();
}

QByteArray InvoiceExcelTemplate::build(const StatementHeader &header, const QList<InvoiceTemplateRow> &lines,
                                       const StatementFirm &firm, const QByteArray &templateBytes)
{
    // Every failure is logged with its display text and rethrown unchanged, so callers still
    // receive the original StateError or FormatError.
    try {
        debug_log::line(QStringLiteral("EXCEL: Loading invoice template."));
        const QByteArray source = templateBytes.isEmpty() ? templateAsset() : templateBytes;
        if (source.isEmpty())
            fail(QStringLiteral("The Excel template file is empty."));
        statement_templates::checkTemplateSize(source.size(), QStringLiteral("Excel"));
        debug_log::line(QStringLiteral("EXCEL: Template loaded successfully."));
        // The archive allows one template size per part and four in total, so a template that
        // passes the size check can still be refused if its parts expand beyond these limits.
        office::XlsxEditor book(source, {.maxEntryBytes = kMaxPartBytes, .maxTotalBytes = 4 * kMaxPartBytes});
        if (book.sheetCount() == 0)
            fail(QStringLiteral("The Excel invoice template contains no worksheets."));

        // What the template holds is found before the values go in; then the values, once.
        QList<TemplateCells> found;
        for (int i = 0; i < book.sheetCount(); ++i)
            found.append(_findTemplateCells(book.sheet(i)));
        const QList<QPair<QString, QString>> values = statement_templates::headerValues(header, firm);
        for (int i = 0; i < book.sheetCount(); ++i)
            _replacePlaceholders(book.sheet(i), values);

        // The table goes on the first sheet, in workbook order, on which the scan found at least
        // one marker. Markers on any later sheet are not used as a table.
        qsizetype table = 0;
        while (table < found.size() && found[table].markers.isEmpty())
            ++table;
        if (table == found.size())
            fail(QStringLiteral("Invoice table placeholders were not found. Expected {{ITEM}}, {{ROWDATE}}, {{DESC}}, "
                                "{{QTY}}, {{FEE}} and {{BALANCE}}."));
        _fillTable(book, book.sheet(int(table)), lines, found[table]);

        // The workbook part is read after the sheets are edited and replaced before saving, so the
        // saved archive carries the recalculation flags; a null part means the archive has none.
        const QByteArray workbook = book.part(kWorkbookPart);
        if (workbook.isNull())
            fail(QStringLiteral("Excel workbook.xml was not found."));
        book.replacePart(kWorkbookPart, withRecalculation(workbook));
        const QByteArray bytes = book.save();
        if (bytes.isEmpty())
            fail(QStringLiteral("Failed to generate the Excel statement."));
        debug_log::line(QStringLiteral("EXCEL: Invoice generated successfully."));
        return bytes;
    } catch (const std::exception &e) {
        debug_log::line(QStringLiteral("INVOICE EXCEL TEMPLATE ERROR: ") + failures::displayText(e));
        throw;
    }
}

QByteArray InvoiceExcelTemplate::forceExcelRecalculation(const QByteArray &bytes)
{
    // A generated workbook is read with limits of eight template sizes per entry and sixteen in
    // total, looser than the limits build uses for a template.
    office::ZipReader zip(bytes,
                          office::ZipLimits{.maxEntryBytes = kMaxPartBytes * 8, .maxTotalBytes = kMaxPartBytes * 16});
    if (!zip.contains(kWorkbookPart))
        fail(QStringLiteral("Excel workbook.xml was not found."));
    // Every entry is read and written back with only the workbook part changed; a workbook part
    // that is not valid UTF-8 stops here with a FormatError.
    QList<office::ZipEntry> entries = zip.readAll();
    for (office::ZipEntry &entry : entries) {
        if (entry.name == kWorkbookPart)
            entry.data = withRecalculation(entry.data);
    }
    const QByteArray out = office::writeZip(entries);
    if (out.isEmpty())
        fail(QStringLiteral("Failed to encode the updated Excel workbook."));
    return out;
}

void InvoiceExcelTemplate::_replacePlaceholders(office::XlsxSheet &sheet, const QList<QPair<QString, QString>> &values)
{
    QHash<QString, QString> byPlaceholder;
    for (const auto &[placeholder, value] : values)
        byPlaceholder.insert(placeholder, value);
    // Changes are collected during the walk and written afterwards, so no cell is modified while
    // visitCells is going over the sheet. Only text cells containing "{{" are filled, and a cell
    // whose text comes out the same is not rewritten.
    QList<std::tuple<int, int, QString>> changed;
    sheet.visitCells([&](int row, int column, const office::XlsxCell &cell) {
        if (cell.kind != office::XlsxCell::Text || !cell.text.contains(QLatin1String("{{")))
            return;
        QString text = statement_templates::fill(cell.text, byPlaceholder);
        if (text != cell.text)
            changed.append({row, column, std::move(text)});
    });
    for (const auto &[row, column, text] : changed)
        sheet.setText(row, column, text);
}

InvoiceExcelTemplate::TemplateCells InvoiceExcelTemplate::_findTemplateCells(const office::XlsxSheet &sheet)
{
    TemplateCells cells;
    sheet.visitCells([&](int row, int column, const office::XlsxCell &cell) {
        if (cell.kind != office::XlsxCell::Text)
            return;
        // A marker counts only when it is the cell's whole text apart from surrounding spaces, so
        // "{{QTY}} each" is no marker. {{GRAND_BALANCE}} is recognised anywhere within a cell's
        // text.
        const qsizetype marker = tableMarkers().indexOf(cell.text.trimmed());
        if (marker >= 0)
            cells.markers.append({row, column, int(marker)});
        if (cell.text.contains(QLatin1String("{{GRAND_BALANCE}}")))
            cells.grandBalance.append({row, column});
        // Several label cells in one row add that row only once, since the walk goes row by row
        // and only the last stored row is compared.
        if (holdsTotalLabel(cell) && (cells.totalRows.isEmpty() || cells.totalRows.last() != row))
            cells.totalRows.append(row);
    });
    return cells;
}

bool InvoiceExcelTemplate::_containsTableMarker(const office::XlsxSheet &sheet)
{
    bool found = false;
    sheet.visitCells([&](int, int, const office::XlsxCell &cell) {
        // found is overwritten at each visited cell. It stays true at the end only because the
        // callback returns false once a marker is seen, which ends the walk.
        found = cell.kind == office::XlsxCell::Text && tableMarkers().contains(cell.text.trimmed());
        return !found;
    });
    return found;
}

void InvoiceExcelTemplate::_fillTable(office::XlsxEditor &book, office::XlsxSheet &sheet,
                                      const QList<InvoiceTemplateRow> &lines, const TemplateCells &cells)
{
    // -1 marks a slot that no marker has filled, and the check below fails unless all six slots
    // are set.
    MarkerColumns columns{-1, -1, -1, -1, -1, -1};
    for (const TemplateCells::Marker &marker : cells.markers)
        columns[size_t(marker.which)] = marker.column; // the last occurrence of a marker counts
    if (cells.markers.isEmpty() || std::find(columns.begin(), columns.end(), -1) != columns.end())
        fail(QStringLiteral("Could not locate all six invoice table placeholders in the template row."));
    const auto [item, date, description, quantity, fee, balance] = columns;
    // The first marker found, which is the topmost given the row-by-row walk, fixes the row of the
    // first line; markers in other rows contribute only their columns.
    const int t = cells.markers.first().row;
    const int n = int(lines.size());

    std::optional<int> total;
    // The total row is the first "TOTAL AMOUNT OWING" row strictly below the marker row. When
    // there is none, no rows are inserted and the lines run downward over whatever rows follow.
    for (const int row : cells.totalRows) {
        if (row > t) {
            total = row;
            break;
        }
    }
    int inserted = 0;
    // Rows t through total-1 take lines without any insertion. For example, with markers in row
    // 10, the total in row 13 and 5 lines, 3 rows fit, so 2 rows are inserted at row 13 in one
    // shift and the total row moves to 15.
    if (total && n > *total - t) {
        inserted = n - (*total - t);
        sheet.insertRows(*total, inserted);
    }

    // The running sum starts at zero. If checkedSum yields no value, it stays empty from then on
    // and the grand-total cells get no cached value.
    std::optional<Money> sum = Money();
    for (int i = 0; i < n; ++i) {
        const InvoiceTemplateRow &line = lines[i];
        const int row = t + i;
        const qint64 cents = lineCents(line);
        sheet.setText(row, item, QString::number(i + 1));
        sheet.setText(row, date, line.date);
        sheet.setText(row, description, line.description);
        sheet.setNumber(row, quantity, line.quantityValue);
        sheet.setNumber(row, fee, line.unitFeeValue);
        // The balance is a formula over this row's quantity and fee cells, with the screen's
        // rounded total as its cached value, so the file shows the same figure before any
        // recalculation.
        const QString formula =
            QStringLiteral("ROUND(%1*%2,2)").arg(office::cellReference(row, quantity), office::cellReference(row, fee));
        sheet.setFormula(row, balance, formula, double(cents) / 100);
        if (sum)
            sum = Money::checkedSum(*sum, Money::fromCents(cents));
        if (debug_log::enabled())
            debug_log::line(QStringLiteral("EXCEL ROW %1: QTY=%2, FEE=%3, FORMULA=%4")
                                .arg(i + 1)
                                .arg(line.quantity, line.fee, formula));
    }
    // With no lines, the marker row is kept but blanked in all six columns, and it becomes the
    // only bordered table row.
    if (n == 0) {
        for (const int column : columns)
            sheet.setText(t, column, QString());
    }
    // The row above the table, when there is one, is bordered in its own style, while each line
    // row takes the style of the marker row's cells, so inserted rows look like it.
    if (t > 0)
        _applyBordersToRow(book, sheet, columns, t - 1);
    for (int row = t; row < t + std::max(n, 1); ++row)
        _applyBordersToRow(book, sheet, columns, row, t);

    // The grand total: the sum of the lines' totals, in every cell of the sheet that held the
    // placeholder in the template (moved down with the rows inserted above it).
    const QString letters = _excelColumn(balance);
    // Rows here count from zero, while the formula's rows count from one. With markers in row 10
    // and 5 lines, the sum covers rows 11 to 15 of the balance column; with no lines, it covers
    // only the blank marker row.
    const QString formula = QStringLiteral("SUM(%1%2:%1%3)").arg(letters).arg(t + 1).arg(n > 0 ? t + n : t + 1);
    for (const auto &[row, column] : cells.grandBalance) {
        // Grand-balance cells at or below the total row moved down with the inserted rows. Cells
        // above it, or every cell when there is no total row, stay where the scan found them.
        const int at = total && row >= *total ? row + inserted : row;
        sheet.setFormula(at, column, formula, sum ? std::optional<double>(double(sum->cents()) / 100) : std::nullopt);
        debug_log::line(QStringLiteral("EXCEL GRAND BALANCE FORMULA: =") + formula);
    }
    if (cells.grandBalance.isEmpty())
        debug_log::line(QStringLiteral("EXCEL WARNING: {{GRAND_BALANCE}} placeholder not found."));
}

std::optional<int> InvoiceExcelTemplate::_findTotalRow(const office::XlsxSheet &sheet, int from)
{
    std::optional<int> found;
    // Gives the first row at or after from that holds the total label; returning false once a row
    // is found ends the walk, so later matches do not overwrite it.
    sheet.visitCells([&](int row, int, const office::XlsxCell &cell) {
        if (row >= from && holdsTotalLabel(cell))
            found = row;
        return !found;
    });
    return found;
}

void InvoiceExcelTemplate::_applyBordersToRow(office::XlsxEditor &book, office::XlsxSheet &sheet,
                                              const MarkerColumns &columns, int row, std::optional<int> styleSourceRow)
{
    // Without a style source, each cell's own style gets thin borders added. With one, each cell
    // takes the source row's style in the same column plus thin borders, replacing its own style.
    const int source = styleSourceRow.value_or(row);
    for (const int column : columns)
        sheet.setStyle(row, column, book.withThinBorders(sheet.cell(source, column).style));
}

QString InvoiceExcelTemplate::_excelColumn(int column)
{
    return office::columnLetters(column);
}

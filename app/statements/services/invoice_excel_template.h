#pragma once

// The statement of account as an Excel workbook, filled from the application's template
// (":/assets/templates/invoice_template.xlsx"):
//
//   const QByteArray xlsx = InvoiceExcelTemplate::build(header, statement_lines::templateRows(
//                                                       lines, statement_lines::Fee::UnitFee), firm);
//
// The header placeholders (statement_templates::headerValues) are filled in the text cells of
// every sheet, in one pass over each cell's text: a value is never scanned again. On the first
// sheet holding a table marker ({{ITEM}}, {{ROWDATE}}, {{DESC}}, {{QTY}}, {{FEE}}, {{BALANCE}},
// each alone in its cell), the marker row is the first line's row; the rows up to the "TOTAL
// AMOUNT OWING" row below it take the lines, and rows are inserted before that row (in one
// shift) for the lines beyond. Each line gets its number, date and description as text, its
// exact quantity and unit fee as numbers (the template's number formats show them), and as its
// balance the line total rounded to cents, ROUND(QTY*FEE,2) (half away from zero, as the screen
// rounds); the table's rows get thin borders; every {{GRAND_BALANCE}} cell of that sheet becomes
// the SUM of those line totals. The formulas carry the screen's figures as their values, and the
// workbook is marked to recalculate when it opens. What the template holds (markers, the total
// row, the grand-balance cells) is found before anything is filled in, so no value can pose as
// one; every scan follows the cells that exist.
//
// Failures (failures::StateError): "The Excel template file is empty.", "The Excel invoice
// template contains no worksheets.", "Invoice table placeholders were not found. Expected
// {{ITEM}}, {{ROWDATE}}, {{DESC}}, {{QTY}}, {{FEE}} and {{BALANCE}}.", "Could not locate all six
// invoice table placeholders in the template row.", "Failed to generate the Excel statement.",
// "Excel workbook.xml was not found.", "Failed to encode the updated Excel workbook."; a
// template that cannot be read, or is larger than statement_templates::kMaxTemplateBytes (the
// message names its size), fails with failures::FormatError. Safe on any thread.

#include "core/office/xlsx_editor.h"
#include "statements/services/statement_lines.h"
#include "statements/services/statement_templates.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <array>
#include <optional>

class InvoiceExcelTemplate {
public:
    static constexpr qint64 kMaxPartBytes = statement_templates::kMaxTemplateBytes;
    // The marker columns in the order ITEM, ROWDATE, DESC, QTY, FEE, BALANCE.
    using MarkerColumns = std::array<int, 6>;

    // What one sheet of the template holds, found before anything is filled in: the table
    // markers (row by row, left to right), the cells holding {{GRAND_BALANCE}} and the rows
    // holding "TOTAL AMOUNT OWING" (top first).
    struct TemplateCells {
        struct Marker {
            int row;
            int column;
            int which; // index into the order of MarkerColumns
        };
        QList<Marker> markers;
        QList<QPair<int, int>> grandBalance; // row, column
        QList<int> totalRows;
    };

    // The filled workbook, from `templateBytes` (the application's template when empty).
    static QByteArray build(const StatementHeader &header, const QList<InvoiceTemplateRow> &lines,
                            const StatementFirm &firm = {}, const QByteArray &templateBytes = {});
    static QByteArray templateAsset();
    static QByteArray forceExcelRecalculation(const QByteArray &bytes);

    static void _replacePlaceholders(office::XlsxSheet &sheet, const QList<QPair<QString, QString>> &values);
    static TemplateCells _findTemplateCells(const office::XlsxSheet &sheet);
    static bool _containsTableMarker(const office::XlsxSheet &sheet);
    static void _fillTable(office::XlsxEditor &book, office::XlsxSheet &sheet, const QList<InvoiceTemplateRow> &lines,
                           const TemplateCells &cells);
    static std::optional<int> _findTotalRow(const office::XlsxSheet &sheet, int from);
    static void _applyBordersToRow(office::XlsxEditor &book, office::XlsxSheet &sheet, const MarkerColumns &columns,
                                   int row, std::optional<int> styleSourceRow = std::nullopt);
    static QString _excelColumn(int column);
};

#pragma once

// The statement of account as an Excel workbook, filled from the application's template
// (":/assets/templates/invoice_template.xlsx"):
//
//   const QByteArray xlsx = InvoiceExcelTemplate::build(header, statement_lines::templateRows(
//                                                       lines, statement_lines::Fee::UnitFee));
//
// The header placeholders ({{OUR_REF}}, {{YOUR_REF}}, {{DATE}}, {{RECIPIENT_LINE1}} to 5,
// {{RE_LINE}}, {{SIGNATORY}}, {{BANK_REFERENCE}}) are replaced in the text cells of every sheet.
// On the first sheet holding a table marker ({{ITEM}}, {{ROWDATE}}, {{DESC}}, {{QTY}},
// {{FEE}}, {{BALANCE}}, each alone in its cell), the marker row is the first line's row; the
// rows up to the "TOTAL AMOUNT OWING" row below it take the lines, and rows are inserted before
// that row (in one shift) for the lines beyond. Each line gets its number, date and description
// as text, its quantity and unit fee as numbers and its balance as the formula QTY*FEE; the
// table's rows get thin borders; every {{GRAND_BALANCE}} cell of that sheet becomes the SUM of
// the balance column over the lines. The workbook is marked to recalculate when it opens.
//
// Failures (failures::StateError): "The Excel template file is empty.", "The Excel invoice
// template contains no worksheets.", "Invoice table placeholders were not found. Expected
// {{ITEM}}, {{ROWDATE}}, {{DESC}}, {{QTY}}, {{FEE}} and {{BALANCE}}.", "Could not locate all six
// invoice table placeholders in the template row.", "Failed to generate the Excel statement.",
// "Excel workbook.xml was not found.", "Failed to encode the updated Excel workbook."; a
// template that cannot be read fails with failures::FormatError. Safe on any thread.

#include "core/office/xlsx_editor.h"
#include "statements/services/statement_lines.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <array>
#include <optional>

class InvoiceExcelTemplate {
public:
    static constexpr qint64 kMaxPartBytes = 16 * 1024 * 1024;
    // The marker columns in the order ITEM, ROWDATE, DESC, QTY, FEE, BALANCE.
    using MarkerColumns = std::array<int, 6>;

    // The filled workbook, from `templateBytes` (the application's template when empty).
    static QByteArray build(const StatementHeader &header, const QList<InvoiceTemplateRow> &lines,
                            const QByteArray &templateBytes = {});
    static QByteArray templateAsset();
    static QByteArray forceExcelRecalculation(const QByteArray &bytes);

    static void _replacePlaceholders(office::XlsxSheet &sheet, const QList<QPair<QString, QString>> &values);
    static bool _containsTableMarker(const office::XlsxSheet &sheet);
    static void _fillTable(office::XlsxEditor &book, office::XlsxSheet &sheet, const QList<InvoiceTemplateRow> &lines);
    static std::optional<int> _findTotalRow(const office::XlsxSheet &sheet, int from);
    static void _applyBordersToRow(office::XlsxEditor &book, office::XlsxSheet &sheet, const MarkerColumns &columns,
                                   int row, std::optional<int> styleSourceRow = std::nullopt);
    static void _setGrandBalanceFormula(office::XlsxSheet &sheet, int balanceColumn, int firstRow, int count);
    static QString _excelColumn(int column);
};

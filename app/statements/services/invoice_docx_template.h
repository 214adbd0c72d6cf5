#pragma once

// The statement of account as a Word document, filled from the application's template
// (":/assets/templates/invoice_template.docx") by editing its main part, word/document.xml, as
// text:
//
//   const QByteArray docx = InvoiceDocxTemplate::build(header, statement_lines::templateRows(
//                                                      lines, statement_lines::Fee::LineTotal));
//
// The table row holding an unbroken "{{ITEM}}" is the item row: it is given its fixed line
// formatting (Arial 10, single spacing, no cell margins) and repeated once per line with
// {{ITEM}}, {{ROWDATE}}, {{DESC}}, {{QTY}}, {{FEE}} and {{BALANCE}} replaced; no lines remove
// it. Then the header placeholders are replaced in the body ({{RE_LINE}} with Word line breaks,
// {{OUR_REF}}, {{YOUR_REF}}, {{DATE}}, {{RECIPIENT_LINE1}} to 5, {{SIGNATORY}},
// {{GRAND_BALANCE}}, {{BANK_REFERENCE}}), also where Word split one over several runs (the
// first split copy in a paragraph), and the fourth grid column of the first table is narrowed
// to 800 twentieths of a point. Values are escaped, and characters XML cannot hold dropped, so
// the document always opens. A placeholder missing from the template is no failure.
//
// Failures (failures::StateError): "Invoice template is missing word/document.xml.", "Template
// row marker {{ITEM}} not found in template.", "Could not locate the template <w:tr> row.",
// "Failed to encode the generated .docx file."; a template that is no readable ZIP, too large,
// or not UTF-8 fails with failures::FormatError. Safe on any thread.

#include "statements/services/statement_lines.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class InvoiceDocxTemplate {
public:
    // The template's largest part read, and the template's largest size.
    static constexpr qint64 kMaxPartBytes = 16 * 1024 * 1024;

    // The filled document's bytes, from `templateBytes` (the application's template when empty).
    static QByteArray build(const StatementHeader &header, const QList<InvoiceTemplateRow> &rows,
                            const QByteArray &templateBytes = {});
    // The application's template.
    static QByteArray templateAsset();

    static QString _fillTable(const QString &xml, const QList<InvoiceTemplateRow> &rows);
    static QString _formatInvoiceRow(QString rowXml);
    static QString _replaceWordPlaceholder(const QString &xml, const QString &placeholder, const QString &value,
                                           bool allowLineBreaks = false);
    static QString _replaceInsideParagraph(const QString &paragraph, const QString &placeholder, const QString &value,
                                           bool allowLineBreaks);
    static QString _extractWordText(const QString &paragraph);
    static QString _esc(const QString &text);
    static QString _makeWordLineBreakReplacement(const QString &text);
    static QString _makeQuantityColumnNarrow(const QString &xml);
    static QString _lineAt(const QStringList &lines, qsizetype index);
};

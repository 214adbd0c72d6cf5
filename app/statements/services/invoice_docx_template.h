#pragma once

// The statement of account as a Word document, filled from the application's template
// (":/assets/templates/invoice_template.docx") by editing its main part, word/document.xml, as
// text:
//
//   const QByteArray docx = InvoiceDocxTemplate::build(header, statement_lines::templateRows(
//                                                      lines, statement_lines::Fee::LineTotal), firm);
//
// The table row enclosing an unbroken "{{ITEM}}" is the item row: it is given its fixed line
// formatting (Arial 10, single spacing, no cell margins) and repeated once per line with
// {{ITEM}}, {{ROWDATE}}, {{DESC}}, {{QTY}}, {{FEE}} and {{BALANCE}} filled; no lines remove it.
// The header placeholders are filled in the body (statement_templates::headerValues, with
// {{RE_LINE}} in Word line breaks, and {{GRAND_BALANCE}}), also where Word split one over several
// runs (the first split copy in a paragraph, when the template holds no whole copy), and the
// fourth grid column of the first table is narrowed to 800 twentieths of a point.
//
// Every placeholder is filled in one pass over the template: the values are never scanned again,
// so a description, a party or a setting is printed as it was typed, placeholders and all.
// Values are escaped, and characters XML cannot hold dropped, so the document always opens. The
// lines are written into the archive piece by piece: a statement of 150,000 lines is never held
// whole as XML. A placeholder missing from the template is no failure.
//
// Failures (failures::StateError): "Invoice template is missing word/document.xml.", "Template
// row marker {{ITEM}} not found in template.", "Could not locate the template <w:tr> row." (also
// when the marker is not inside one table row), "Failed to encode the generated .docx file."; a
// template that is no readable ZIP, larger than statement_templates::kMaxTemplateBytes (the
// message names its size), or not UTF-8 fails with failures::FormatError. Safe on any thread.

#include "statements/services/statement_lines.h"
#include "statements/services/statement_templates.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class InvoiceDocxTemplate {
public:
    // The template's largest part read, and the template's largest size.
    static constexpr qint64 kMaxPartBytes = statement_templates::kMaxTemplateBytes;

    // The filled document's bytes, from `templateBytes` (the application's template when empty).
    static QByteArray build(const StatementHeader &header, const QList<InvoiceTemplateRow> &rows,
                            const StatementFirm &firm = {}, const QByteArray &templateBytes = {});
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

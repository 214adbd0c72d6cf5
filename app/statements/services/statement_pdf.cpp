/*
 * Lays out the statement of account as a pdf::Document. document() stacks these sections,
 * separated by fixed gaps: the letterhead, a rule, the references, the title, the addressee, the
 * RE line, the lines table, the closing row and the banking details. It also sets a per-page
 * footer. Each helper reads only the StatementPdfContent it is given, and every figure goes
 * through statement_lines' money, quantityFixed and closingBalance.
 */
#include "statements/services/statement_pdf.h"

#include "core/util/date_text.h"
#include "core/util/failures.h"

#include <QFile>

namespace statement_pdf {
namespace {

// Every text is top-aligned in addition to its horizontal alignment, which is left by default.
pdf::TextStyle style(qreal size, bool bold, Qt::Alignment align = Qt::AlignLeft)
{
    return {.bold = bold, .size = size, .align = align | Qt::AlignTop};
}

// An empty text still takes its line.
pdf::Block line(const QString &text, const pdf::TextStyle &textStyle)
{
    return pdf::text(text.isEmpty() ? QStringLiteral(" ") : text, textStyle);
}

pdf::Block letterheadRow(const StatementPdfContent &content)
{
    pdf::Blocks lines;
    // There are always seven slots: value(i) is empty past the list's end and line() keeps it as a
    // blank line, so fewer letterhead lines leave the column's height unchanged. Only the first
    // line is bold.
    for (int i = 0; i < 7; ++i) {
        lines.push_back(line(content.letterhead.letterheadLines.value(i), style(9, i == 0, Qt::AlignRight)));
        lines.push_back(pdf::gap(4));
    }
    // The logo column is 250 wide with the image at 250 by 125; the letterhead fills the rest and
    // is centred vertically beside it.
    return pdf::columns({pdf::Part{.blocks = {pdf::image(content.logo, QSizeF(250, 125))}, .width = 250},
                         pdf::Part{.blocks = lines, .vAlign = Qt::AlignVCenter}},
                        5);
}

pdf::Block referenceRow(const StatementPdfContent &content)
{
    // Each part is a bold label over its value, both in the column's alignment: left, centred and
    // right across the row.
    auto part = [](const QString &label, const QString &value, Qt::Alignment align) {
        return pdf::Part{
            .blocks = {line(label, style(9, true, align)), pdf::gap(2), line(value, style(9, false, align))}};
    };
    return pdf::columns({part(QStringLiteral("OUR REF"), content.account.acno.trimmed(), Qt::AlignLeft),
                         part(QStringLiteral("YOUR REF"), content.account.otherReference.trimmed(), Qt::AlignHCenter),
                         part(QStringLiteral("DATE"), date_text::weekdayLong(content.today), Qt::AlignRight)});
}

pdf::Blocks addressee(const StatementAccountInfo &account)
{
    pdf::Blocks blocks{line(account.party2.trimmed(), style(10, true))};
    // The four contact lines follow the bold name even when empty, each as a blank line.
    for (const QString &text : {account.address, account.epos, account.tel, account.ksel})
        blocks.push_back(line(text.trimmed(), style(9, false)));
    return blocks;
}

pdf::Block linesTable(const QList<statement_lines::Line> &lines)
{
    // Description takes the width left over by the five fixed columns.
    pdf::Table table({{.width = 28}, {.width = 55}, {.weight = 1}, {.width = 35}, {.width = 65}, {.width = 75}});
    table.text = {.size = 8, .align = Qt::AlignLeft | Qt::AlignVCenter};
    table.cellPadding = QMarginsF(5, 6, 5, 6);
    table.grid = pdf::Line{0.5, pdf::ink::grid()};
    table.heading =
        pdf::TableRow{{"Item", "Date", "Description", "Qty", "Fee", "Balance"},
                      pdf::RowStyle{.text = {.bold = true, .color = pdf::ink::paper()}, .fill = pdf::ink::text()}};
    // Rows are built by index as the table asks for them; the lambda captures the list by value.
    table.setRowSource(lines.size(), [lines](qsizetype i) {
        const statement_lines::Line &l = lines[i];
        // The Fee column is the unit fee, not the line total, beside the running balance.
        return pdf::TableRow{{QString::number(l.item), l.date.trimmed(), l.description.trimmed(),
                              statement_lines::quantityFixed(l.quantity), statement_lines::money(l.unitFee),
                              statement_lines::money(l.balance)}};
    });
    return pdf::table(std::move(table));
}

pdf::Block closingRow(const StatementPdfContent &content)
{
    // closingBalance is the last line's balance and 0 without lines, so an empty statement owes "R
    // 0.00".
    const QString total = statement_lines::money(statement_lines::closingBalance(content.lines));
    const pdf::Block owing = pdf::box(
        {pdf::columns({pdf::Part{.blocks = {pdf::text(QStringLiteral("TOTAL AMOUNT OWING:"), style(9, true))}},
                       pdf::Part{.blocks = {pdf::text(total, style(10, true, Qt::AlignRight))}, .width = 84}})},
        pdf::BoxStyle{.padding = QMarginsF(8, 8, 8, 8), .border = pdf::Line{1, pdf::ink::text()}});
    return pdf::columns({pdf::Part{.blocks = {pdf::text(QStringLiteral("Yours faithfully,"), style(9, false)),
                                              pdf::gap(2), line(content.firmName, style(10, true))}},
                         pdf::Part{.blocks = {owing}, .width = 220}});
}

pdf::Blocks bankingDetails(const StatementPdfContent &content)
{
    const pdf::TextStyle regular = style(10, false, Qt::AlignHCenter);
    pdf::Blocks blocks{pdf::text(QStringLiteral("BANKING DETAILS"), style(12, true, Qt::AlignHCenter)), pdf::gap(4),
                       line(content.firmName, regular), pdf::gap(4)};
    // There are always four bank lines, blank ones included.
    for (int i = 0; i < 4; ++i) {
        blocks.push_back(line(content.letterhead.bankLines.value(i), regular));
        blocks.push_back(pdf::gap(4));
    }
    blocks.push_back(pdf::text(QStringLiteral("REF.NO: ") + content.account.acno, regular));
    return blocks;
}

} // namespace

QImage logo()
{
    // A null image, from a missing or unreadable resource, becomes a StateError.
    QImage image(QStringLiteral(":/assets/templates/drevanti_logo.png"));
    if (image.isNull())
        throw failures::StateError(QStringLiteral("The statement logo could not be loaded."));
    return image;
}

pdf::Document document(const StatementPdfContent &content, const pdf::FontSet &fonts)
{
    pdf::Document doc;
    doc.pageSize = QPageSize(QPageSize::A4);
    doc.margins = QMarginsF(65, 30, 40, 35);
    doc.fonts = fonts;
    doc.info.title = QStringLiteral("Statement of Account ") + content.account.acno.trimmed();
    doc.info.author = content.firmName;
    // Called per page, so each footer label carries that page's number and the page count.
    doc.footer = [](const pdf::PageInfo &page) {
        return pdf::Blocks{pdf::gap(15),
                           pdf::text(page.pageOfLabel(),
                                     {.size = 8, .color = pdf::ink::footer(), .align = Qt::AlignRight | Qt::AlignTop})};
    };
    const StatementAccountInfo &account = content.account;
    // Sections stack top to bottom in this order. The RE line joins party1 and party2 with " // "
    // even when one of them is empty.
    doc.add(letterheadRow(content))
        .add(pdf::rule(1, pdf::ink::text(), 1))
        .add(pdf::gap(3))
        .add(referenceRow(content))
        .add(pdf::gap(10))
        .add(pdf::text(QStringLiteral("STATEMENT OF ACCOUNT"), style(14, true, Qt::AlignHCenter)))
        .add(pdf::gap(10))
        .add(addressee(account))
        .add(pdf::gap(20))
        .add(pdf::text(QStringLiteral("RE: ") + account.party1.trimmed() + QStringLiteral(" // ") +
                           account.party2.trimmed(),
                       style(10, true)))
        .add(pdf::gap(10))
        .add(linesTable(content.lines))
        .add(pdf::gap(18))
        .add(closingRow(content))
        .add(pdf::gap(30))
        .add(bankingDetails(content));
    return doc;
}

} // namespace statement_pdf

// The reconciliation statement as a PDF on the PDF kit: the status, the balance reconciliation
// and the review notes first, then from a new page the three schedules, with a running header
// from page 2 and "Page n of N" in the footer of every page.

#include "core/util/date_text.h"
#include "reconciliation/services/reconciliation_report_writer.h"

#include <memory>

namespace {

using Writer = ReconciliationReportWriter;

// Brown for the firm name, beige for heading rows, the status box and emphasised balance lines,
// grid beige for table lines, near-white for alternate rows and grey for the footer title.
const QColor kBrown(0x79, 0x55, 0x48);
const QColor kBeige(0xF4, 0xF1, 0xED);
const QColor kGridBeige(0xD8, 0xD3, 0xCC);
const QColor kAlternate(0xFA, 0xFA, 0xFA);
const QColor kFooterGrey(0x75, 0x75, 0x75);
const QString kReportTitle = QStringLiteral("Bank reconciliation statement");

// `heading`: a section heading with space above and below.
pdf::Blocks reportHeading(const QString &text)
{
    // A bold 12-point heading with 14 points of space above and 7 below.
    return {pdf::gap(14), pdf::text(text, {.bold = true, .size = 12}), pdf::gap(7)};
}

pdf::Block reportLine(const QString &text)
{
    return pdf::text(text, {.size = 9});
}

pdf::Block balanceTable(const ReconciliationReportData &data)
{
    // Two columns weighted 4 : 1.5, with the amount right-aligned.
    pdf::Table table{{.weight = 4}, {.weight = 1.5, .align = Qt::AlignRight}};
    table.text = {.size = 9};
    table.cellPadding = QMarginsF(7, 7, 7, 7);
    table.grid = {0.4, kGridBeige};
    for (const ReconciliationBalanceLine &line : data.balanceLines()) {
        pdf::TableRow row{{line.label, Writer::_money(line.cents)}};
        // Emphasis depends on the label text: the adjusted balances and the difference are bold on
        // beige, so renaming those labels in the model drops their emphasis here.
        if (line.label.startsWith(QStringLiteral("Adjusted")) || line.label.startsWith(QStringLiteral("Difference"))) {
            row.style.text.bold = true;
            row.style.fill = kBeige;
        }
        table.addRow(std::move(row));
    }
    return pdf::table(std::move(table));
}

// `schedule`: "No items." or the rows under a heading row repeated on every page.
pdf::Block pdfSchedule(const QStringList &headers, const QList<QStringList> &rows, bool matched)
{
    // An empty schedule gives a single "No items." line and no table or heading row.
    if (rows.isEmpty())
        return reportLine(QStringLiteral("No items."));
    // Both layouts have six columns, and column 4 is the amount in each, so it alone is
    // right-aligned. The header list passed in must also have six entries.
    const std::vector<qreal> weights =
        matched ? std::vector<qreal>{1.1, 1.1, 3.1, 0.95, 1.25, 1.1} : std::vector<qreal>{1.1, 3.0, 1.2, 1.0, 1.3, 1.1};
    std::vector<pdf::Column> columns;
    for (std::size_t c = 0; c < weights.size(); ++c) {
        pdf::Column column{.weight = weights[c]};
        if (c == 4)
            column.body.hAlign = Qt::AlignRight;
        columns.push_back(column);
    }
    pdf::Table table(std::move(columns));
    table.text = {.size = 8};
    table.cellPadding = QMarginsF(5, 5, 5, 5);
    table.grid = {0.4, kGridBeige};
    table.alternateFill = kAlternate;
    table.repeatHeading = true;
    pdf::TableRow heading;
    for (const QString &header : headers)
        heading.cells.emplace_back(header);
    heading.style = {.text = {.bold = true, .vAlign = Qt::AlignVCenter}, .fill = kBeige};
    table.heading = std::move(heading);
    // Every cell goes through _pdfText once here. The row source then builds rows by index from
    // the shared list, which stays alive as long as the table holds the lambda.
    auto cells = std::make_shared<QList<QStringList>>();
    cells->reserve(rows.size());
    for (const QStringList &row : rows) {
        QStringList texts;
        texts.reserve(row.size());
        for (const QString &cell : row)
            texts.append(Writer::_pdfText(cell));
        cells->append(std::move(texts));
    }
    const qsizetype count = cells->size();
    table.setRowSource(count, [cells = std::shared_ptr<const QList<QStringList>>(std::move(cells))](qsizetype i) {
        pdf::TableRow row;
        for (const QString &cell : cells->at(i))
            row.cells.emplace_back(cell);
        return row;
    });
    return pdf::table(std::move(table));
}

QStringList entryHeaders()
{
    return {QStringLiteral("Date"),      QStringLiteral("Description"), QStringLiteral("Reference"),
            QStringLiteral("Direction"), QStringLiteral("Amount"),      QStringLiteral("Review")};
}

} // namespace

pdf::Document ReconciliationReportWriter::pdfDocument(const ReconciliationReportData &data, const pdf::FontSet &fonts)
{
    const ReconciliationReportSettings &settings = data.settings();
    pdf::Document doc;
    // A4 portrait. The margins are 34 points left and right and 32 points top and bottom.
    doc.pageSize = QPageSize(QPageSize::A4);
    doc.orientation = QPageLayout::Portrait;
    doc.margins = QMarginsF(34, 32, 34, 32);
    doc.info = {.title = kReportTitle, .author = settings.firmName};
    doc.fonts = fonts;

    // Built once and captured by value, so the header lambda needs nothing from data when pages
    // are laid out.
    const QString running = _pdfText(settings.firmName + QStringLiteral("  |  ") + data.cashbookTitle() +
                                     QStringLiteral("  |  ") + _period(data));
    doc.header = [running](const pdf::PageInfo &page) {
        // Page 1 has no running header, because its title block already names the firm, cashbook
        // and period.
        if (page.number == 1)
            return pdf::Blocks{};
        return pdf::Blocks{pdf::text(running, {.size = 8, .maxLines = 1}), pdf::gap(10)};
    };
    // Every page, page 1 included, gets the report title on the left and the page label on the
    // right.
    doc.footer = [](const pdf::PageInfo &page) {
        return pdf::Blocks{
            pdf::gap(12),
            pdf::columns(
                {{.blocks = {pdf::text(kReportTitle, {.size = 8, .color = kFooterGrey})}, .vAlign = Qt::AlignVCenter},
                 {.blocks = {pdf::text(page.pageOfLabel(), {.size = 8, .align = Qt::AlignRight})},
                  .vAlign = Qt::AlignVCenter}})};
    };

    doc.add(pdf::text(_pdfText(settings.firmName), {.bold = true, .size = 12, .color = kBrown}));
    doc.add(pdf::gap(9));
    doc.add(pdf::text(kReportTitle, {.bold = true, .size = 19}));
    doc.add(pdf::gap(5));
    doc.add(pdf::text(data.cashbookTitle() + QStringLiteral("  |  ") + _period(data), {.size = 10}));
    doc.add(pdf::gap(12));
    doc.add(pdf::box({pdf::text(data.status(), {.bold = true, .size = 10})},
                     {.padding = QMarginsF(9, 9, 9, 9), .fill = kBeige, .border = {1, kGridBeige}}));
    doc.add(pdf::gap(12));
    doc.add(reportLine(_pdfText(QStringLiteral("Bank account: ") + settings.bankAccount)));
    doc.add(reportLine(_pdfText(QStringLiteral("Source statement: ") + data.sourceName())));
    // An empty preparer gives 20 underscores, a line to sign by hand.
    doc.add(reportLine(_pdfText(QStringLiteral("Prepared by: ") +
                                (settings.preparedBy.isEmpty() ? QString(20, u'_') : settings.preparedBy))));
    doc.add(reportLine(QStringLiteral("Generated: ") + date_text::dayMonthAbbreviatedTime(data.generatedAt())));
    doc.add(reportHeading(QStringLiteral("Balance reconciliation")));
    doc.add(balanceTable(data));
    doc.add(pdf::gap(10));
    doc.add(reportLine(QStringLiteral("%1 matched  |  %2 statement-only  |  %3 cashbook-only")
                           .arg(data.matched().size())
                           .arg(data.bankOnly().size())
                           .arg(data.bookOnly().size())));
    doc.add(reportLine(QStringLiteral("%1 unchecked rows  |  %2 unknown directions  |  %3 cashbook rows skipped")
                           .arg(data.pendingReview())
                           .arg(data.unknownDirections())
                           .arg(data.skippedCashbookRows())));
    doc.add(reportLine(QStringLiteral("Completeness and earlier outstanding items checked: ") +
                       (settings.checked ? QStringLiteral("Yes") : QStringLiteral("No"))));
    doc.add(reportHeading(QStringLiteral("Review notes")));
    // Each review note is its own 8-point paragraph with a 5-point gap after it.
    for (const QString &note : data.reviewNotes()) {
        doc.add(pdf::text(_pdfText(note), {.size = 8}));
        doc.add(pdf::gap(5));
    }
    doc.add(pdf::gap(12));
    doc.add(reportLine(QStringLiteral("Reviewed by ") + QString(20, u'_') + QStringLiteral("    Date ") +
                       QString(20, u'_')));
    // The break starts the three schedules on a new page, after the summary and the sign-off line.
    doc.add(pdf::pageBreak());

    doc.add(reportHeading(QStringLiteral("Statement only items")));
    doc.add(reportLine(QStringLiteral("Review these entries before recording a cashbook adjustment.")));
    doc.add(pdf::gap(6));
    doc.add(pdfSchedule(entryHeaders(), _entries(data.bankOnly()), false));
    doc.add(reportHeading(QStringLiteral("Cashbook only items")));
    doc.add(
        reportLine(QStringLiteral("Payments not yet presented and deposits not yet reflected on the bank statement.")));
    doc.add(pdf::gap(6));
    doc.add(pdfSchedule(entryHeaders(), _entries(data.bookOnly()), false));
    doc.add(reportHeading(QStringLiteral("Matched items")));
    doc.add(pdfSchedule({QStringLiteral("Bank date"), QStringLiteral("Book date"), QStringLiteral("Description"),
                         QStringLiteral("Direction"), QStringLiteral("Amount"), QStringLiteral("Match")},
                        _matched(data), true));
    return doc;
}

// Builds the document and renders it to bytes with the same fonts.
QByteArray ReconciliationReportWriter::pdf(const ReconciliationReportData &data, const ::pdf::FontSet &fonts)
{
    return ::pdf::render(pdfDocument(data, fonts));
}

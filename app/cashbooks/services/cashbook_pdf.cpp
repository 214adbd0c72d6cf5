/*
 * Builds the cashbook PDF from a report as three tables separated by rules: a heading, a body
 * whose rows are produced on demand from a shared row list, and a totals line. All three come from
 * tableOf, so they share the nine columns, padding and text size. fileName joins the book's prefix
 * to the query dates. _loadAllPdfTransactions gathers every page of rows by repeating the report
 * request, and its result is what a caller puts into Content.rows before createPdf.
 */
#include "cashbooks/services/cashbook_pdf.h"

#include "cashbooks/services/cashbook_format.h"
#include "core/pdf/pdf_report.h"

namespace cashbook_pdf {
namespace {

// The nine columns, by their weight (a tenth of their flex).
std::vector<pdf::Column> columns()
{
    const Qt::Alignment right = Qt::AlignRight;
    return {{.weight = 1.0},
            {.weight = 0.8},
            {.weight = 1.3},
            {.weight = 4.5},
            {.weight = 1.2},
            {.weight = 0.8},
            {.weight = 1.4, .align = right},
            {.weight = 1.4, .align = right},
            {.weight = 1.5, .align = right}};
}

pdf::Table tableOf(qreal size)
{
    pdf::Table table(columns());
    table.text = {.size = size, .maxLines = 3};
    table.cellPadding = QMarginsF(2, 0, 2, 0);
    table.repeatHeading = false;
    return table;
}

QString periodLine(const Content &content)
{
    return cashbook_format::dayMonthYear(content.today) + content.book.pdfHeaderWords +
           cashbook_format::dayMonthYear(content.query.startDate) + QStringLiteral(" - ") +
           cashbook_format::dayMonthYear(content.query.endDate);
}

} // namespace

pdf::Document createPdf(const Content &content, const pdf::FontSet &fonts)
{
    pdf::Document doc;
    doc.pageSize = QPageSize(QPageSize::A4);
    doc.orientation = content.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    doc.margins = QMarginsF(28, 18, 28, 22);
    doc.info.title = content.book.title;
    doc.info.author = content.lawFirm;
    doc.fonts = fonts;

    const QString firm = content.lawFirm;
    const QString title = periodLine(content);
    doc.header = [firm, title](const pdf::PageInfo &page) { return pdf::reportHeader(firm, title, page); };
    doc.footer = [](const pdf::PageInfo &page) { return pdf::reportFooter(page); };

    // Landscape pages get the larger text size, 7 against 5.8 in portrait.
    const qreal size = content.landscape ? 7 : 5.8;

    pdf::Table heading = tableOf(size);
    pdf::TableRow headingRow{
        {"Date", "Time", "Account", "Description", "Refer", "Bank", "Payments", "Deposits", "Balance"},
        {.text = {.bold = true, .vAlign = Qt::AlignVCenter}, .padTop = 1, .padBottom = 1}};
    heading.addRow(std::move(headingRow));

    pdf::Table body = tableOf(size);
    // A null rows pointer becomes an empty shared list, so the body and the count line show no
    // rows instead of dereferencing null.
    const auto rows = content.rows ? content.rows : std::make_shared<const QList<CashbookTransaction>>();
    // The lambda holds its own reference to the shared list, so each row is built only when the
    // table asks for index i, and the list lives as long as the document.
    body.setRowSource(rows->size(), [rows](qsizetype i) {
        const CashbookTransaction &r = rows->at(i);
        return pdf::TableRow{{cashbook_format::_displayDate(r.datum), cashbook_format::_displayTime(r.tyd), r.acno,
                              r.besk, r.ref, r.bank, cashbook_format::_money(r.dt), cashbook_format::_money(r.kt),
                              cashbook_format::_money(r.balance)},
                             {.text = {.vAlign = Qt::AlignTop}, .padTop = 1, .padBottom = 1}};
    });

    pdf::Table totals = tableOf(size);
    // The TOTAL line takes the report's own totals, not sums of the collected rows.
    totals.addRow({{QString(), QString(), QString(), QStringLiteral("TOTAL"), QString(), QString(),
                    cashbook_format::_money(content.report.payments), cashbook_format::_money(content.report.deposits),
                    cashbook_format::_money(content.report.closingBalance)},
                   {.text = {.bold = true, .vAlign = Qt::AlignVCenter}}});

    doc.add(pdf::table(std::move(heading)));
    doc.add(pdf::gap(1)).add(pdf::rule(0.5));
    doc.add(pdf::table(std::move(body)));
    doc.add(pdf::gap(1)).add(pdf::rule(0.6));
    doc.add(pdf::table(std::move(totals)));
    doc.add(pdf::gap(1)).add(pdf::rule(0.6)).add(pdf::gap(4));
    // Counts the rows actually printed, which can be fewer than the report's totalRows when
    // collection stopped early.
    doc.add(pdf::text(QStringLiteral("Transactions: %1").arg(rows->size()), {.size = 7}));
    return doc;
}

QString fileName(const CashbookBook &book, const CashbookQuery &query)
{
    // For example, the prefix + "20250301" + "_" + "20250331" + ".pdf".
    return book.pdfFilePrefix + cashbook_api::databaseDate(query.startDate) + u'_' +
           cashbook_api::databaseDate(query.endDate) + QStringLiteral(".pdf");
}

QCoro::Task<QList<CashbookTransaction>> _loadAllPdfTransactions(CashbookBook book, QString userId,
                                                                CashbookReport report, CashbookQuery query,
                                                                std::function<bool()> keepGoing)
{
    QList<CashbookTransaction> rows;
    qint64 first = 1;
    // A held page 1 is reused and fetching starts at page 2, so that page is not requested twice.
    // Any other held page is dropped and fetching starts from page 1.
    if (report.page == 1) {
        rows = report.transactions;
        first = 2;
    }
    const QString start = cashbook_api::databaseDate(query.startDate);
    const QString end = cashbook_api::databaseDate(query.endDate);
    // A totalPages of 0 makes no request. A held page 1 with totalPages 3 asks for pages 2 and 3.
    for (qint64 page = first; page <= report.totalPages; ++page) {
        // Checked before every request, so a cancel stops before the next round trip and returns
        // the rows gathered so far.
        if (keepGoing && !keepGoing())
            break;
        // A failure from any request leaves this coroutine as an exception, and the rows gathered
        // so far are not returned.
        auto loading = cashbook_api::getReport(book, userId, start, end, int(page), kPageSize, query.filters);
        const CashbookReport next = co_await std::move(loading);
        rows.append(next.transactions);
    }
    co_return rows;
}

} // namespace cashbook_pdf

#pragma once

// The cashbook PDF: every row of a report's period as one table on A4 pages (landscape or
// portrait), the firm and the period in the header of every page, "Page n" in the footer, the
// report's totals and the number of rows at the end. Built on the PDF kit (core/pdf).
//
//   auto collecting = cashbook_pdf::_loadAllPdfTransactions(book, userId, report, query);
//   cashbook_pdf::Content content{.book = book, .lawFirm = firm, .today = today, .query = query,
//                                 .landscape = true, .report = report};
//   content.rows = std::make_shared<const QList<CashbookTransaction>>(co_await std::move(collecting));
//   QByteArray bytes = co_await pdf::renderAsync(cashbook_pdf::createPdf(content, pdf::assetFonts()));
//   ... pdf::savePdf(bytes, pdf::SaveRequest(cashbook_pdf::fileName(book, query)))

#include "cashbooks/services/cashbook_api.h"
#include "core/pdf/pdf_document.h"

#include <QCoro/QCoroTask>
#include <functional>
#include <memory>

namespace cashbook_pdf {

struct Content {
    CashbookBook book;
    QString lawFirm;
    QDate today;
    CashbookQuery query; // the period (and filters) of the report
    bool landscape = true;
    CashbookReport report; // its totals make the TOTAL line
    std::shared_ptr<const QList<CashbookTransaction>> rows;
};

// The document: read on any thread once made (the rows are shared, never copied per page).
pdf::Document createPdf(const Content &content, const pdf::FontSet &fonts);

// "trust_cashbook_20250301_20250331.pdf"
QString fileName(const CashbookBook &book, const CashbookQuery &query);

// Every row of the period, in page order. When the held report is page 1 its rows open the list
// and pages 2 to its page count are asked for; otherwise pages 1 to the count. Each request has
// the query's dates and filters and 50 rows a page; the first failure ends the collection and
// is thrown. keepGoing (optional) is asked before each request; false returns what was
// collected so far.
QCoro::Task<QList<CashbookTransaction>> _loadAllPdfTransactions(CashbookBook book, QString userId,
                                                                CashbookReport report, CashbookQuery query,
                                                                std::function<bool()> keepGoing = {});

inline constexpr int kPageSize = 50;

} // namespace cashbook_pdf

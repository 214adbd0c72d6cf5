/*
 * Lays out one posting as a single A4 portrait page: the firm name, a heading, and a two-column
 * table of eleven labelled values in a fixed order. Dates and amounts go through
 * all_postings_view's formatters, and the file name comes from account_enquiry_pdf.
 */
#include "enquiries/services/posting_detail_pdf.h"

#include "enquiries/services/account_enquiry_pdf.h"
#include "enquiries/services/all_postings_view.h"

#include <utility>

namespace posting_detail_pdf {

pdf::Document createPdf(const AccountTransaction &row, const QString &lawFirm, const pdf::FontSet &fonts)
{
    pdf::Document doc;
    doc.pageSize = QPageSize(QPageSize::A4);
    doc.orientation = QPageLayout::Portrait;
    doc.margins = QMarginsF(35, 35, 35, 35);
    doc.info.title = QStringLiteral("Transaction Details - ") + row.account;
    doc.info.author = lawFirm;
    doc.fonts = fonts;

    doc.add(pdf::text(lawFirm, {.bold = true, .size = 16}));
    doc.add(pdf::gap(5));
    doc.add(pdf::text(QStringLiteral("Transaction Details"), {.bold = true, .size = 13}));
    doc.add(pdf::gap(18));

    // Labels sit in a fixed 120 pt bold column; the value column takes the remaining width.
    pdf::Table table({{.width = 120, .body = {.bold = true}}, {.weight = 1}});
    table.text = {.size = 10};
    table.cellPadding = QMarginsF(7, 7, 7, 7);
    table.grid = {0.4, pdf::ink::grid()};
    const auto amount = [](double value) { return all_postings_view::_amount(value); };
    // The table rows follow the order of this list.
    const QList<std::pair<const char *, QString>> lines{
        {"Account", row.account},
        {"Date", all_postings_view::_formatDate(row.date)},
        {"Time", row.time},
        {"Type", row.type},
        {"Description", row.description},
        {"Reference", row.reference},
        {"Business Debit", amount(row.businessDebit)},
        {"Business Credit", amount(row.businessCredit)},
        {"Trust Debit", amount(row.trustDebit)},
        {"Trust Credit", amount(row.trustCredit)},
        {"Balance", amount(row.balance)},
    };
    for (const auto &[label, value] : lines)
        table.addRow({{QString::fromUtf8(label), value}});
    doc.add(pdf::table(std::move(table)));
    return doc;
}

QString jobName(const AccountTransaction &row)
{
    return QStringLiteral("Transaction_") + row.account;
}

QString fileName(const AccountTransaction &row)
{
    return account_enquiry_pdf::transactionFileName(row);
}

} // namespace posting_detail_pdf

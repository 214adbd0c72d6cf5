#pragma once

// The all postings screen's document of one posting: the firm, "Transaction Details" and eleven
// label and value lines in a grey-ruled table on one A4 page, in the kit's standard face.
// Amounts are written the South African way ("1 234,50"), dates as dd/MM/yyyy.
//
//   auto rendering = pdf::renderAsync(posting_detail_pdf::createPdf(row, firm, pdf::sansFonts()));
//   co_await platform::printPdfData(bytes, posting_detail_pdf::jobName(row));
//   ... pdf::savePdf(bytes, pdf::SaveRequest(posting_detail_pdf::fileName(row)))

#include "enquiries/services/account_transaction.h"

#include "core/pdf/pdf_document.h"

#include <QString>

namespace posting_detail_pdf {

// Read on any thread once made.
pdf::Document createPdf(const AccountTransaction &row, const QString &lawFirm, const pdf::FontSet &fonts);
// "Transaction_" and the account as received (nothing cleaned, no extension).
QString jobName(const AccountTransaction &row);
// "transaction_<account, every character but a-z, A-Z, 0-9, _ and - as _>_<id>.pdf".
QString fileName(const AccountTransaction &row);

} // namespace posting_detail_pdf

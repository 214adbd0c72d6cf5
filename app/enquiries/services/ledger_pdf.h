#pragma once

// The ledger accounts PDF: one section per account (particulars, balances, the period's lines in
// an eight-column table with the reference, the totals line) under the Courier report frame
// (core/pdf/pdf_report.h) on A4, landscape ("Horizontal") or portrait ("Vertical").
//
//   ledger_pdf::Content content{.accounts = accounts, .lawFirm = firm, .today = app_clock::today(),
//                               .start = start, .end = end, .landscape = true};
//   const pdf::FontSet fonts = pdf::assetFonts();                          // on the UI thread
//   QByteArray bytes = co_await pdf::renderAsync(ledger_pdf::createPdf(content, fonts));
//   pdf::savePdf(bytes, pdf::SaveRequest(ledger_pdf::fileName(end, true))); // "Ledger Accounts 20261213
//   Horizontal.pdf"

#include "core/pdf/pdf_document.h"
#include "enquiries/services/ledger_accounts.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

namespace ledger_pdf {

struct Content {
    std::shared_ptr<const QList<LedgerAccount>> accounts;
    QString lawFirm; // the header's first line and the author
    QDate today;     // the printed date
    QDate start;     // the period
    QDate end;
    bool landscape = true;
};

// The document; read on any thread once made (the accounts are shared, never copied).
pdf::Document createPdf(const Content &content, const pdf::FontSet &fonts);

// _pdfDetail's text: "<label>: <value> <party 2> ** Case description".
QString detailText(const QString &label, const QString &value, const QString &party2);

// "Ledger Accounts 20261213 Horizontal.pdf" / "... Vertical.pdf"
QString fileName(QDate end, bool landscape);
// "The horizontal A4 ledger accounts PDF has been saved successfully."
QString savedText(bool landscape);

} // namespace ledger_pdf

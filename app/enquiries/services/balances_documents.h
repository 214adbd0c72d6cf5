#pragma once

// The documents made from a loaded balances report: the balances enquiry's PDF (one row per
// account with its running balance, a double rule before each Z group), the trial balance PDF
// (the accounts with a running total, the A-Y block before each Z group, the seven summary
// lines) and the trial balance's text report. Every account of the report is in them, in the
// server's order, whichever page the listing shows. Courier report frame (core/pdf/pdf_report.h),
// A4, 10-point margins.
//
//   balances_documents::Content content{.loaded = state.loaded(), .lawFirm = firm,
//                                       .today = app_clock::today(), .landscape = true};
//   const pdf::FontSet fonts = pdf::assetFonts();                         // on the UI thread
//   QByteArray bytes = co_await pdf::renderAsync(balances_documents::trialBalancePdf(content, fonts));
//   pdf::savePdf(bytes, pdf::SaveRequest(balances_documents::fileName(loaded->edate, QStringLiteral("Horizontal"))));

#include "core/pdf/pdf_document.h"
#include "enquiries/services/balances_listing.h"

#include <QDate>
#include <QString>
#include <memory>

namespace balances_documents {

struct Content {
    std::shared_ptr<const LoadedBalances> loaded;
    QString lawFirm; // the header's first line and the author
    QDate today;     // the print date
    bool landscape = false;
};

// The balances enquiry's document: "No.", "Account", "Parties", the row amount ("Trust Balance"
// or "Business Balance" by the report's account type) and "Running Balance".
pdf::Document balancesPdf(const Content &content, const pdf::FontSet &fonts);
// The trial balance document.
pdf::Document trialBalancePdf(const Content &content, const pdf::FontSet &fonts);

// "#,##0.00": 1234.5 is "1,234.50", -1234.5 "-1,234.50".
QString _pdfMoney(double amount);

// "Trial Balance 20240305 Horizontal.pdf" (`orientationWord` "Horizontal" or "Vertical").
QString fileName(QDate edate, const QString &orientationWord);
// "trial_balance_20240305.pdf"
QString printJobName(QDate edate);

// The trial balance as plain text, one line each ending with a line feed; amounts with two
// decimals and no grouping.
QString textReport(const LoadedBalances &loaded);

// The labels of the seven summary lines in the documents, in the order of BalancesSummary.
QStringList summaryLabels();

} // namespace balances_documents

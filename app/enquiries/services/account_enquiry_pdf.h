#pragma once

// The account enquiry's documents: the account as the transaction view filters and orders it
// (Courier, A4 portrait or landscape, the firm's report frame on every page), and one
// transaction on one page (the kit's standard face).
//
//   account_enquiry_pdf::Content content = account_enquiry_pdf::contentOf(list, report, loaded);
//   content.lawFirm = firm;
//   content.created = QDateTime::currentDateTime();
//   content.landscape = choice == Landscape;
//   auto rendering = pdf::renderAsync(account_enquiry_pdf::createPdf(content, pdf::assetFonts()));
//   ... pdf::savePdf(bytes, pdf::SaveRequest(account_enquiry_pdf::fileName(content)))
//   ... show account_enquiry_pdf::savedText(path), or failureText(Action::save, reason)
//
// The document, top to bottom: "Parties: ...", "Opened: ...  |  Status: ...  |  Rows shown: n
// of m", the filter summary line, the table (or "No transactions in this view."), and
// "Transactions: n". The trust-only view (the groups Trust, Trust Receipts and Trust Debit)
// leaves out both business columns and the ledger balance and names its group; the Trust group
// also keeps only rows with trust money.
//
// The table's rows, in the view's order: an "OPENING" row is shown but neither counted nor
// added; a "TOTAL" row (the server's own) is held back to the end, bold between rules; every
// other row is counted and its amounts added in whole cents (an amount that is not finite, or
// whose cents do not fit, adds 0). A "Totals" row ("Total" in the trust-only view) follows the
// rows when any was counted and the view is filtered or has no server total row.

#include "enquiries/services/account_transaction.h"
#include "enquiries/services/transaction_list.h"

#include "core/pdf/pdf_document.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace account_enquiry_pdf {

// How the account document leaves the screen; its name is part of the failure text.
enum class Action { save, print };

// What a document reads of the screen: the loaded account, period and report, the view's rows
// and settings, the firm and the moment of the request.
struct Content {
    QString lawFirm;
    QString account; // as loaded (not cleaned)
    QDate start;
    QDate end;
    QDateTime created;
    bool landscape = false;
    AccountInfo info;
    qsizetype reportRows = 0;                              // every row of the report
    std::shared_ptr<const QList<AccountTransaction>> rows; // the rows selected for the document
    bool trustOnly = false;
    QString summary; // the filter summary line
};

// The groups whose document shows trust money only: Trust, Trust Receipts, Trust Debit.
bool isTrustOnly(const transaction_list::TransactionList &list);
// The view's rows in order; for the Trust group only rows other than "OPENING" and "TOTAL" with
// a trust debit or credit that is finite and not zero.
QList<AccountTransaction> selectRows(const transaction_list::TransactionList &list);
// "Group: Trust  |  Filter codes: TCR, TDT  |  Order: Date (descending)  |  Search: Rent": the
// group only in the trust-only view, the codes sorted ("All" for none), the search only when
// its query is not empty (as typed, trimmed).
QString summaryLine(const transaction_list::TransactionList &list);
// Everything above from the view, with the loaded account and period. The firm, the moment and
// the orientation are the caller's.
Content contentOf(const transaction_list::TransactionList &list, const AccountEnquiryReport &report,
                  const QString &account, QDate start, QDate end);

// The account document; read on any thread once made.
pdf::Document createPdf(const Content &content, const pdf::FontSet &fonts);
// "account_enquiry_AB_12_3_20170305_20250305_1741170000000.pdf"
QString fileName(const Content &content);

// The one-transaction document: "TRANSACTION DETAILS" and thirteen label and value lines.
pdf::Document transactionDetailPdf(const AccountTransaction &row, const pdf::FontSet &fonts);
// "transaction_<account, cleaned>_<id>.pdf", also the print job's name.
QString transactionFileName(const AccountTransaction &row);

// A row's date and the opened date in the document: yyyyMMdd and yyyy-MM-dd as dd-MM-yyyy,
// "" as "", any other text trimmed with each "/" as "-".
QString documentDate(const QString &text);

// Hands a finished document on: `save` asks the save dialog (one file type, `filterLabel`:
// "PDF files" for the account, "PDF" for one transaction or posting) with `name` suggested and
// writes the file atomically, giving "PDF saved to <path>"; `print` hands it to the platform's
// print dialog under the job name `name`, giving "Print job submitted." when a job was
// submitted (the one-transaction and posting prints show nothing); the print dialog starts on the
// orientation of the document's pages. None when the user cancelled. A failed write or print is
// thrown; the screen shows failureText() or transactionFailureText() with its text.
QCoro::Task<std::optional<QString>> deliver(Action action, QByteArray pdf, QString name,
                                            QString filterLabel = QStringLiteral("PDF files"));

// Builds the document, renders it off the UI thread and delivers it as deliver() does; none as
// well when the owner (the screen that asked) went while the document was made, and then no
// dialog opens. A failure to build, render or deliver is thrown.
QCoro::Task<std::optional<QString>> renderAndDeliver(std::function<pdf::Document()> build, Action action, QString name,
                                                     QString filterLabel, QPointer<QObject> owner);

// The messages of the exports.
QString savedText(const QString &path);                    // "PDF saved to <path>"
QString printSubmittedText();                              // "Print job submitted."
QString failureText(Action action, const QString &reason); // "Unable to save PDF: <reason>"
QString transactionFailureText(const QString &reason);     // "Unable to export transaction: <reason>"

} // namespace account_enquiry_pdf

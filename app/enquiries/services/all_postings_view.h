#pragma once

// All postings' transaction list: its ten groups with the amount fallback, its eleven sorts, its
// fifteen search texts and the texts its panel, table, cards and dialog write. Every filtered row
// is listed (no pages).
//
//   transaction_list::TransactionList list(all_postings_view::config());
//   list.setRows(page.rows);
//   all_postings_view::statusText(list.filtered().size(), list.rows().size(), start, end)
//       // "Showing 12 of 40 postings  ·  01/03/2025 - 15/03/2025"
//   PostingCategory::displayType(u" eft")   // "Trust Receipts"
//
// A group holds the rows with one of its codes and, failing that, the rows whose money is in one
// of its codes' amount columns: an amount other than zero, NaN included, whatever the row's code
// ("Transfer", "T JOURNAL" and "Fees" have no such columns). The date sorts as the text the
// server sent; an amount that is NaN sorts after every number in both directions.

#include "enquiries/services/all_postings_api.h"
#include "enquiries/services/transaction_list.h"

#include <QDate>
#include <QString>
#include <QStringList>

// The groups, in the order of the group chooser.
enum class PostingGroup {
    all,
    trust,
    business,
    transfer,
    trustReceipts,
    trustDebit,
    businessCredit,
    businessCheques,
    trustJournal,
    fees,
};

// The sorts, in the order of the sort chooser.
enum class PostingSort {
    ledger,
    date,
    account,
    type,
    description,
    reference,
    businessDebit,
    businessCredit,
    trustDebit,
    trustCredit,
    balance,
};

namespace PostingCategory {
// The type code trimmed and upper-cased, shown by its category: "TCR", "EFT", "TKK" as "Trust
// Receipts", "TDT" "Trust Debit", "BCR" "Business Credit", "BDT" and "TT" "Business Cheques",
// "OOP" "Transfer", "TJA" and "TJ" "T JOURNAL", "FO" and "FEES" "Fees"; any other as the code.
QString displayType(const QString &type);
} // namespace PostingCategory

namespace all_postings_view {

const transaction_list::Config &config();

// dd/MM/yyyy: eight digits read strictly as yyyyMMdd, any other text as an ISO 8601 date or date
// and time (with a zone, its date in UTC); a text that does not read as it came, trimmed.
QString _formatDate(const QString &text);
// "#,##0.00" the South African way: "1 234,50" (U+00A0 between groups); "NaN", "Infinity".
QString _amount(double amount);
// The fifteen texts the search looks in, lower-cased and joined by blanks (amounts as
// "1500.0").
QString searchText(const AccountTransaction &row);

// "Showing <shown> of <loaded> postings  ·  <period>".
QString statusText(qsizetype shown, qsizetype loaded, QDate start, QDate end);
// "ALL POSTINGS  ·  <shown> of <loaded> transactions".
QString bandText(qsizetype shown, qsizetype loaded);
// The failure shown for a reply that holds only part of the period.
QString partialRangeText();
// The rows of a reply as the screen takes them; a reply that holds only part of the period
// (has_more) throws the Exception partialRangeText() instead, and no row is shown.
QList<AccountTransaction> rowsOf(const AllPostingsPage &page);
// The first day of today's month.
QDate defaultStart(QDate today);

} // namespace all_postings_view

#pragma once

// The account enquiry's transaction list: its ten groups and ten sorts, the texts its table,
// cards, details dialog and page bar write, and its search. The screen keeps one
// transaction_list::TransactionList made with config(); the PDF export reads the same list.
//
//   transaction_list::TransactionList list(account_enquiry_view::config());
//   list.setGroup(int(TransactionGroup::trust));
//   account_enquiry_view::pageText(list.paging())   // "Page 1 of 3  •  1–50 of 120 transactions"
//   account_enquiry_view::_transactionTypeLabel(u"eft")   // "Trust Receipts"
//
// Rows match a group by code and, for the groups that are not by code only, by the money in a
// code's amount column ("TCR" trust credit, "TDT" trust debit, "BDT" business debit, "BCR"
// business credit): a finite amount other than zero, never on an "OPENING" or "TOTAL" row.
// Sorting puts rows without a key last in either direction: an unreadable date (30 February
// too), an amount that is not finite.

#include "core/clients/client.h"
#include "enquiries/services/transaction_list.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// The groups, in the order of the type list.
enum class TransactionGroup {
    all,
    trust,
    business,
    transfers,
    trustReceipts,
    trustDebit,
    businessCredit,
    businessCheques,
    trustJournal,
    fees,
};

// The sorts, in the order of the sort list.
enum class TransactionSort {
    ledgerOrder,
    date,
    type,
    description,
    reference,
    businessDebit,
    businessCredit,
    trustDebit,
    trustCredit,
    balance,
};

namespace account_enquiry_view {

inline constexpr int kPageSize = 50;

// Groups, sorts, the search text and 50 rows a page.
const transaction_list::Config &config();
const transaction_list::Group &group(TransactionGroup which);

// The type trimmed and upper-cased.
QString _typeCode(const QString &type);
// The label of the first category group holding the code ("EFT" -> "Trust Receipts"); else the
// code itself ("OPENING", "ZZZ").
QString _transactionTypeLabel(const QString &type);
// The text trimmed; yyyyMMdd and yyyy-MM-dd as dd/MM/yyyy; anything else as it is.
QString _displayDate(const QString &text);
// Two decimals, no grouping ("1234.50"); "NaN", "Infinity", "-Infinity".
QString _money(double amount);
// The amount when finite.
std::optional<double> _parseAmount(double amount);
// The text trimmed, d/m/yyyy rewritten as yyyy-mm-dd, read as an ISO 8601 date (and time);
// none when it does not read.
std::optional<QDateTime> _transactionDate(const QString &text);
// The row's code is in the set (when matchRecordedType), or, unless it is an "OPENING" or
// "TOTAL" row, one of the codes' amount columns holds a finite amount other than zero.
bool _matchesSelectedCodes(const AccountTransaction &row, const QStringList &codes, bool matchRecordedType = true);
// The thirteen texts the search looks in, lower-cased and joined by blanks.
QString searchText(const AccountTransaction &row);

// "Page p of n  •  first–last of total transactions".
QString pageText(const transaction_list::Paging &paging);
// The header's count: "onPage / inReport" when wide (950 px and more), else "Showing onPage of
// inReport transactions".
QString rowCountText(qsizetype onPage, qsizetype inReport, bool wide);
// The summary row's count: the page's rows, and " / " with the report's while filters are
// active.
QString pageCountText(qsizetype onPage, qsizetype inReport, bool filtered);
// The narrow list's heading count: as pageCountText while filters are active, else the report's
// rows.
QString headingCountText(qsizetype onPage, qsizetype inReport, bool filtered);
// "FILTERED TRANSACTIONS" or "ALL TRANSACTIONS".
QString summaryLabel(bool filtered);
// The start of a period ending `today`: the same day and month eight years earlier (29 February
// becomes 28 February in a year that is not a leap year).
QDate defaultStart(QDate today);
// "The destination/source account is not identified by the current transaction response." for
// the journal codes "TJA" and "TJ"; none otherwise.
std::optional<QString> journalNote(const AccountTransaction &row);

// What "Retrieve" (or Enter in the account field) does once any running account search has
// answered: take a suggestion whose account number equals the trimmed text ignoring case (the
// first such); else, while suggestions are on show, take the only one when the server counts
// exactly one, or ask the user to choose ("Select an account from the suggestions."); else load
// the text as typed.
struct RetrieveStep {
    enum class Kind { take, choose, load };
    Kind kind = Kind::load;
    qsizetype suggestion = -1; // the suggestion to take
    bool operator==(const RetrieveStep &) const = default;
};
RetrieveStep retrieveStep(const QString &text, const QList<Client> &suggestions, qint64 total, bool suggestionsShown);
QString chooseSuggestionText();

// Why a load cannot start, shown as an error: a blank account ("Please enter an account
// number.") or a start after the end ("The starting date must be on or before the ending
// date."); none when it can (equal dates can).
std::optional<QString> loadRefusal(const QString &account, QDate start, QDate end);
// Shown as an error when a load fails; the failure's own text goes to the error box.
QString loadFailedText();
// Whether a load that succeeded remembers its account: only when the remembered account is
// still the one noted when the load started (nobody picked another meanwhile).
bool remembersAccount(const QString &notedAtStart, const QString &rememberedNow);

// The suggestions worth listing: those whose account number is not blank, in order.
QList<Client> listedSuggestions(const QList<Client> &clients);
// A suggestion's second line: party 1 and party 2 trimmed, the empty ones left out, joined with
// " / "; the name when both are empty.
QString suggestionSubtitle(const Client &client);
// "Showing 10 of 25 accounts. Keep typing to narrow the results." when the server counts more
// than are listed; none otherwise.
std::optional<QString> moreSuggestionsText(qsizetype listed, qint64 total);
// The suggestions panel's failure.
QString searchFailedText();

} // namespace account_enquiry_view

#pragma once

// The rules of the balances listing, the account-range listing that the balances enquiry and
// the trial balance both show: what differs between the two (BalancesListingSettings), pages
// of 75 accounts, running balances over the whole report, and the Z-account groups.
//
//   const BalancesListingSettings &settings = BalancesListingSettings::trialBalance();
//   auto loaded = balances_listing::loaded(std::move(report), QStringLiteral("all"), edate, settings);
//   const auto [begin, end] = balances_listing::pageRange(2, loaded->report.accounts.size()); // 75 .. 149
//   loaded->running[i];                                  // the running balance of account i, in cents
//   balances_listing::isFirstZAccount(loaded->report.accounts, i);  // a gap before it
//
// A loaded report carries the account type and the date it was loaded with, so its summary,
// file names and documents keep naming what it holds after the controls change.

#include "enquiries/services/balances_accounts_api.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>
#include <utility>

// What the two screens that show the listing set differently.
struct BalancesListingSettings {
    struct TypeButton {
        QString label; // "BUSINESS"
        QString value; // "business"
    };
    // Which figure of an account a row shows and runs on.
    enum class RowAmount {
        LedgerOfType, // trustBalance for "trust", otherwise businessBalance
        Balance,      // balance
    };

    QList<TypeButton> typeButtons;
    // The account type a screen opened with "trust" starts on; any other starts on "business".
    bool startsOnTrust = false;
    // Choosing a type drops the report and the error before loading (otherwise the report on
    // show stays until the new one arrives).
    bool dropReportOnChoose = false;
    // The selected type's button carries a tick (and a spinner while loading).
    bool tickSelectedType = false;
    RowAmount rowAmount = RowAmount::Balance;

    // The account type a screen opened with `openedWith` starts on.
    QString initialType(const QString &openedWith) const;
    // The row amount of an account under the account type.
    double rowAmountOf(const BalanceAccount &account, const QString &accountType) const;
    // The grand total of a report under the account type.
    double grandTotalOf(const BalancesAccountsReport &report, const QString &accountType) const;

    static const BalancesListingSettings &balancesEnquiry();
    static const BalancesListingSettings &trialBalance();
};

// A report as loaded, with what it was loaded with and its running balances, computed once.
struct LoadedBalances {
    BalancesAccountsReport report;
    QString accountType; // "business", "trust" or "all"
    QDate edate;
    BalancesListingSettings::RowAmount rowAmountKind = BalancesListingSettings::RowAmount::Balance;
    QList<Money> running; // one per account: the sum of the row amounts up to and including it
    double grandTotal = 0;

    // The row amount of the account at a position (0 outside the report).
    double rowAmount(qsizetype index) const;
    // The running balance at a position; 0 outside the report.
    Money runningAt(qsizetype index) const;
};

namespace balances_listing {

// Accounts per page of the listing; both screens ask the server for this many.
inline constexpr int kPageSize = 75;
inline constexpr char kDefaultFrom[] = "A00000";
inline constexpr char kDefaultTo[] = "YZ9999";

// The report with its running balances (a figure that is not finite adds 0).
std::shared_ptr<const LoadedBalances> loaded(BalancesAccountsReport report, QString accountType, QDate edate,
                                             const BalancesListingSettings &settings);

// The number of pages: the accounts divided by 75, rounded up; 1 when there are none.
int totalPages(qsizetype accountCount);
// The positions [begin, end) of a page's accounts; empty beyond the last page.
std::pair<qsizetype, qsizetype> pageRange(int page, qsizetype accountCount);
// The account's number over the whole report, from 1: position i of page p is (p - 1) * 75 + i + 1.
qsizetype accountNumber(int page, qsizetype positionOnPage);

// The account number, trimmed and upper-cased, starts with "Z".
bool isZAccount(const QString &acno);
// A Z account that is the first of the report or follows one that is not.
bool isFirstZAccount(const QList<BalanceAccount> &accounts, qsizetype index);

// "Loading accounts 150 of 300..." (the accounts read and the range's count); without a count,
// "Loading accounts 150...".
QString progressText(qsizetype read, qint64 total);

// dd/MM/yyyy, the Edate field's form.
QString displayDate(QDate date);
// yyyyMMdd, the form sent to the server and used in file names.
QString edateText(QDate date);

} // namespace balances_listing

/*
 * Chooses which amount each account row shows, keeps the running totals of a loaded report, and
 * holds the paging and Z-group helpers used by the listing and the documents.
 * BalancesListingSettings describes the two screens. loaded() copies the settings' row-amount
 * choice into a LoadedBalances and sums the rows once in cents, so rowAmount() and runningAt()
 * answer by index without recomputing.
 */
#include "enquiries/services/balances_listing.h"

#include "core/util/date_text.h"

namespace balances_listing {
namespace {

double ledgerAmount(const BalanceAccount &account, const QString &accountType)
{
    // Any type other than exactly "trust", including "all", reads the business ledger.
    return accountType == u"trust" ? account.trustBalance : account.businessBalance;
}

} // namespace
} // namespace balances_listing

QString BalancesListingSettings::initialType(const QString &openedWith) const
{
    // Only a screen set to start on trust and opened with "trust" starts there, so the trial
    // balance always starts on business.
    return startsOnTrust && openedWith == u"trust" ? QStringLiteral("trust") : QStringLiteral("business");
}

double BalancesListingSettings::rowAmountOf(const BalanceAccount &account, const QString &accountType) const
{
    // Balance mode shows the account's balance whatever the type; otherwise the row shows the
    // ledger of the chosen type.
    return rowAmount == RowAmount::Balance ? account.balance : balances_listing::ledgerAmount(account, accountType);
}

double BalancesListingSettings::grandTotalOf(const BalancesAccountsReport &report, const QString &accountType) const
{
    if (rowAmount == RowAmount::Balance)
        return report.grandTotals.balance;
    return accountType == u"trust" ? report.grandTotals.trust : report.grandTotals.business;
}

const BalancesListingSettings &BalancesListingSettings::balancesEnquiry()
{
    static const BalancesListingSettings settings{
        .typeButtons = {{QStringLiteral("BUSINESS"), QStringLiteral("business")},
                        {QStringLiteral("TRUST"), QStringLiteral("trust")}},
        .startsOnTrust = true,
        .dropReportOnChoose = true,
        .tickSelectedType = true,
        .rowAmount = RowAmount::LedgerOfType};
    return settings;
}

const BalancesListingSettings &BalancesListingSettings::trialBalance()
{
    static const BalancesListingSettings settings{
        .typeButtons = {{QStringLiteral("BUSINESS"), QStringLiteral("business")},
                        {QStringLiteral("TRUST"), QStringLiteral("trust")},
                        {QStringLiteral("ALL"), QStringLiteral("all")}},
        .startsOnTrust = false,
        .dropReportOnChoose = false,
        .tickSelectedType = false,
        .rowAmount = RowAmount::Balance};
    return settings;
}

double LoadedBalances::rowAmount(qsizetype index) const
{
    // An index out of range gives 0, matching runningAt's empty Money.
    if (index < 0 || index >= report.accounts.size())
        return 0;
    const BalanceAccount &account = report.accounts.at(index);
    return rowAmountKind == BalancesListingSettings::RowAmount::Balance
               ? account.balance
               : balances_listing::ledgerAmount(account, accountType);
}

Money LoadedBalances::runningAt(qsizetype index) const
{
    return index >= 0 && index < running.size() ? running.at(index) : Money();
}

namespace balances_listing {

std::shared_ptr<const LoadedBalances> loaded(BalancesAccountsReport report, QString accountType, QDate edate,
                                             const BalancesListingSettings &settings)
{
    auto out = std::make_shared<LoadedBalances>();
    out->report = std::move(report);
    out->accountType = std::move(accountType);
    out->edate = edate;
    out->rowAmountKind = settings.rowAmount;
    // The grand total is the server's figure from the report, not the sum of the rows.
    out->grandTotal = settings.grandTotalOf(out->report, out->accountType);
    out->running.reserve(out->report.accounts.size());
    Money sum;
    for (qsizetype i = 0; i < out->report.accounts.size(); ++i) {
        // rowAmount reads rowAmountKind and accountType, so both are set before this loop. Summing
        // in cents keeps the totals exact: rows 10.10, 20.20 and -5 give 10.10, 30.30 and 25.30.
        sum += balances::cents(out->rowAmount(i));
        out->running.append(sum);
    }
    return out;
}

int totalPages(qsizetype accountCount)
{
    // A listing with no accounts still shows one page.
    if (accountCount <= 0)
        return 1;
    // This is ceiling division: kPageSize + 1 accounts make 2 pages.
    return int((accountCount + kPageSize - 1) / kPageSize);
}

std::pair<qsizetype, qsizetype> pageRange(int page, qsizetype accountCount)
{
    // A page below 1 counts as page 1, and a page past the end gives the empty range at
    // accountCount.
    const qsizetype begin = qsizetype(qMax(page, 1) - 1) * kPageSize;
    if (begin >= accountCount)
        return {accountCount, accountCount};
    return {begin, qMin(begin + kPageSize, accountCount)};
}

qsizetype accountNumber(int page, qsizetype positionOnPage)
{
    // Gives the 1-based number shown across pages: page 2, position 0 is kPageSize + 1.
    return qsizetype(page - 1) * kPageSize + positionOnPage + 1;
}

bool isZAccount(const QString &acno)
{
    // Lower-case and blank-prefixed numbers count as Z accounts, so " z100" is one.
    return acno.trimmed().toUpper().startsWith(u'Z');
}

bool isFirstZAccount(const QList<BalanceAccount> &accounts, qsizetype index)
{
    if (index < 0 || index >= accounts.size() || !isZAccount(accounts.at(index).acno))
        return false;
    // A Z account at index 0 also opens a group.
    return index == 0 || !isZAccount(accounts.at(index - 1).acno);
}

QString progressText(qsizetype read, qint64 total)
{
    // A total of -1 means the reply gave no count, so the "of" part is left out.
    if (total < 0)
        return QStringLiteral("Loading accounts %1...").arg(read);
    return QStringLiteral("Loading accounts %1 of %2...").arg(read).arg(total);
}

QString displayDate(QDate date)
{
    return date_text::dayMonthYear(date, u'/');
}

QString edateText(QDate date)
{
    return date_text::compact(date);
}

} // namespace balances_listing

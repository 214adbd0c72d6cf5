/*
 * Builds the page table that the shell and the global search read. pageTargets turns each row into
 * a PageTarget whose builder is a registry page factory bound to the given user id and firm, and
 * clientPageBuilder does the same for one client. Nothing is cached, so each call yields fresh
 * builders for the user passed in. functionKeyLabel and PageTarget::keyLabel turn a target's
 * optional key into its label, and sectionTargetTitles names the rows the shell treats as
 * sections.
 */
#include "core/search/page_targets.h"

#include "core/shell/section_pages.h"
#include "core/ui/page_registry.h"

// Relies on Qt::Key_F1 to Qt::Key_F12 being consecutive enum values: Qt::Key_F5 gives 5 - 1 + 1,
// so "F5". Any other key, Qt::Key_F13 included, gives an empty string.
QString functionKeyLabel(int key)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    return {};
}

// Empty for a target without a key, as for every row after the first eleven of pageTargets.
QString PageTarget::keyLabel() const
{
    return key ? functionKeyLabel(*key) : QString();
}

// Built once on the first call and kept for the life of the program, so callers may hold the
// reference. Each title is also a target title in pageTargets, and one changed in only one place
// no longer names a table row.
const QStringList &sectionTargetTitles()
{
    static const QStringList titles = {QStringLiteral("Trust Dashboard"), QStringLiteral("Business Dashboard"),
                                       QStringLiteral("Clients"), QStringLiteral("Diary"),
                                       QStringLiteral("Accounting")};
    return titles;
}

namespace {
// Wraps the named registry factory, with any extra arguments such as a ledger or a client, in
// section_pages::bind with the user id and firm. The resulting builder is stored here, not called.
std::function<QWidget *()> page(const QString &userId, const QString &lawFirm, const char *name, pages::Args extra = {})
{
    return section_pages::bind(pages::factory(QString::fromLatin1(name), std::move(extra)), userId, lawFirm);
}

// Title and keywords are read as UTF-8, and key stays empty for rows that have no function key.
PageTarget target(const char *title, const char *keywords, std::optional<Qt::Key> key,
                  std::function<QWidget *()> builder)
{
    return PageTarget{QString::fromUtf8(title), QString::fromUtf8(keywords), key, std::move(builder)};
}
} // namespace

QList<PageTarget> pageTargets(QString userId, QString lawFirm)
{
    // u and f only alias the by-value parameters to shorten the rows, and every builder is made
    // before this returns.
    const QString &u = userId;
    const QString &f = lawFirm;
    // Row order is fixed: the first eleven rows carry F2 to F12 in key order. The two balance rows
    // open the same BalancesEnquiryScreen and differ only in their ledger argument. Keywords add
    // words that are not in the title, so a search for calendar finds Diary.
    return {
        target("Trust Balances", "balance enquiry trust balance enquiry", Qt::Key_F2,
               page(u, f, "BalancesEnquiryScreen", {.ledger = QStringLiteral("trust")})),
        target("Account Enquiry", "account enquiry screen ledger client account lookup", Qt::Key_F3,
               page(u, f, "AccountEnquiryScreen")),
        target("Clients", "clients screen client search matters files", Qt::Key_F4, page(u, f, "ClientsScreen")),
        target("Trust Cashbook", "trust cashbook screen trust cash book", Qt::Key_F5,
               page(u, f, "TrustCashbookScreen")),
        target("Business Cashbook", "business cashbook screen business cash book", Qt::Key_F6,
               page(u, f, "BusinessCashbookScreen")),
        target("Trust Receipts", "trust receipts screen deposit bank account details", Qt::Key_F7,
               page(u, f, "TrustReceiptsScreen")),
        target("Trust Cheques", "trust cheques screen trust payments", Qt::Key_F8, page(u, f, "TrustChequesScreen")),
        target("Business Receipts", "business receipts screen business deposits bank account details", Qt::Key_F9,
               page(u, f, "BusinessReceiptsScreen")),
        target("Business Cheques", "business cheques screen business payments", Qt::Key_F10,
               page(u, f, "BusinessChequesScreen")),
        target("All Postings", "all postings screen transactions ledger", Qt::Key_F11, page(u, f, "AllPostingsScreen")),
        target("Diary", "diary screen calendar reminders court dates follow up", Qt::Key_F12,
               page(u, f, "DiaryScreen")),
        target("Business Balances", "balance enquiry business balance enquiry", std::nullopt,
               page(u, f, "BalancesEnquiryScreen", {.ledger = QStringLiteral("business")})),
        target("Trust Dashboard", "dashboard screen home trust account", std::nullopt,
               section_pages::trustDashboard(u, f)),
        target("Business Dashboard", "bus dash home business account", std::nullopt,
               section_pages::businessDashboard(u, f)),
        target("Accounting", "accounting screen other accounting tools", std::nullopt, section_pages::accounting(u, f)),
        target("Balances Menu", "balances balances menu", std::nullopt, section_pages::balancesMenu(u, f)),
        target("Cashbooks", "cashbooks screen cash book", std::nullopt, section_pages::cashbooksMenu(u, f)),
        target("Transactions", "transaction page transaction menu", std::nullopt,
               section_pages::transactionsMenu(u, f)),
        target("Trust Transactions", "trust transactions screen trust transaction menu", std::nullopt,
               section_pages::trustTransactionsMenu(u, f)),
        target("Business Transactions", "business transactions screen business transaction menu", std::nullopt,
               section_pages::businessTransactionsMenu(u, f)),
        target("Trust Fees", "fees fees posting", std::nullopt, page(u, f, "FeesScreen")),
        target("Business Fees", "fees b fees posting", std::nullopt, page(u, f, "FeesBScreen")),
        target("Trust Receipt Reversal", "trust receipt reversal reverse receipt", std::nullopt,
               page(u, f, "TrustReceiptReversalScreen")),
        target("Trust Cheque Reversal", "trust cheque reversal reverse cheque", std::nullopt,
               page(u, f, "TrustChequeReversalScreen")),
        target("Business Receipt Reversal", "business receipt reversal reverse receipt", std::nullopt,
               page(u, f, "BusinessReceiptReversalScreen")),
        target("Business Cheque Reversal", "business cheque reversal reverse cheque", std::nullopt,
               page(u, f, "BusinessChequeReversalScreen")),
        target("Transfer Fees", "transfer trust to business transfer", std::nullopt,
               page(u, f, "TrustBusinessTransferScreen")),
        target("Business to Trust Transfer", "BusinessTrustTransferScreen transfer journal", std::nullopt,
               page(u, f, "BusinessTrustTransferScreen")),
        target("Transfer Journal", "transfer journal screen trust journal business journal", std::nullopt,
               page(u, f, "TransferJournalScreen")),
        target("Trial Balance", "trial balance full trial balance", std::nullopt, page(u, f, "TrialbalanceScreen")),
        target("Ledger Accounts", "ledger accounts screen ledger statements", std::nullopt,
               page(u, f, "LedgerAccountsScreen")),
        target("Bank Reconciliation", "business bank reconciliation screen bank reconciliation statement", std::nullopt,
               page(u, f, "BusinessBankReconciliationScreen")),
        target("Statement of Account", "statement invoice debtor statement preview", std::nullopt,
               page(u, f, "InvoiceScreen")),
        target("Payment Reminders", "payment reminders screen debtors arrears", std::nullopt,
               page(u, f, "PaymentRemindersScreen")),
        target("New Client", "new client screen add client matter", std::nullopt, page(u, f, "NewClientScreen")),
        target("Edit Firm Details", "edituser profile settings", std::nullopt, page(u, f, "EditUserPage")),
    };
}

// With edit, the builder opens EditClientScreen with the whole client. Otherwise it opens
// AccountEnquiryScreen with only the client's account number.
std::function<QWidget *()> clientPageBuilder(QString userId, QString lawFirm, Client client, bool edit)
{
    if (edit)
        return page(userId, lawFirm, "EditClientScreen", {.client = client});
    return page(userId, lawFirm, "AccountEnquiryScreen", {.account = client.acno});
}

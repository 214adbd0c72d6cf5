#include "core/search/page_targets.h"

#include "cashbooks/business_cashbook_screen.h"
#include "cashbooks/trust_cashbook_screen.h"
#include "clients/clients_screen.h"
#include "clients/diary_screen.h"
#include "clients/edit_client_screen.h"
#include "clients/new_client_screen.h"
#include "enquiries/account_enquiry_screen.h"
#include "enquiries/all_postings_screen.h"
#include "enquiries/balances_enquiry_screen.h"
#include "enquiries/ledger_accounts_screen.h"
#include "enquiries/trialbalance_screen.h"
#include "fees/business_trust_transfer_screen.h"
#include "fees/fees_b_screen.h"
#include "fees/fees_screen.h"
#include "fees/transfer_journal_screen.h"
#include "fees/trust_business_transfer_screen.h"
#include "posting/business_cheques_screen.h"
#include "posting/business_receipts_screen.h"
#include "posting/trust_cheques_screen.h"
#include "posting/trust_receipts_screen.h"
#include "reconciliation/business_bank_reconciliation_screen.h"
#include "reversals/business_cheque_reversal_screen.h"
#include "reversals/business_receipt_reversal_screen.h"
#include "reversals/trust_cheque_reversal_screen.h"
#include "reversals/trust_receipt_reversal_screen.h"
#include "signin/edit_user_page.h"
#include "statements/invoice_screen.h"
#include "statements/payment_reminders_screen.h"

#include "core/shell/section_pages.h"

QString functionKeyLabel(int key)
{
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    return {};
}

QString PageTarget::keyLabel() const { return key ? functionKeyLabel(*key) : QString(); }

const QStringList &sectionTargetTitles()
{
    static const QStringList titles = {QStringLiteral("Trust Dashboard"), QStringLiteral("Business Dashboard"),
                                       QStringLiteral("Clients"), QStringLiteral("Diary"),
                                       QStringLiteral("Accounting")};
    return titles;
}

namespace {
template<typename Screen, typename... Extra>
std::function<QWidget *()> make(const QString &userId, const QString &lawFirm, Extra... extra)
{
    return section_pages::bind(screenFactory<Screen>(extra...), userId, lawFirm);
}

PageTarget target(const char *title, const char *keywords, std::optional<Qt::Key> key,
                  std::function<QWidget *()> builder)
{
    return PageTarget{QString::fromUtf8(title), QString::fromUtf8(keywords), key, std::move(builder)};
}
} // namespace

QList<PageTarget> pageTargets(QString userId, QString lawFirm)
{
    const QString &u = userId;
    const QString &f = lawFirm;
    const std::optional<QString> noAccount;
    return {
        target("Trust Balances", "balance enquiry trust balance enquiry", Qt::Key_F2,
               make<BalancesEnquiryScreen>(u, f, QStringLiteral("trust"))),
        target("Account Enquiry", "account enquiry screen ledger client account lookup", Qt::Key_F3,
               make<AccountEnquiryScreen>(u, f, noAccount)),
        target("Clients", "clients screen client search matters files", Qt::Key_F4, make<ClientsScreen>(u, f)),
        target("Trust Cashbook", "trust cashbook screen trust cash book", Qt::Key_F5, make<TrustCashbookScreen>(u, f)),
        target("Business Cashbook", "business cashbook screen business cash book", Qt::Key_F6,
               make<BusinessCashbookScreen>(u, f)),
        target("Trust Receipts", "trust receipts screen deposit bank account details", Qt::Key_F7,
               make<TrustReceiptsScreen>(u, f)),
        target("Trust Cheques", "trust cheques screen trust payments", Qt::Key_F8, make<TrustChequesScreen>(u, f)),
        target("Business Receipts", "business receipts screen business deposits bank account details", Qt::Key_F9,
               make<BusinessReceiptsScreen>(u, f)),
        target("Business Cheques", "business cheques screen business payments", Qt::Key_F10,
               make<BusinessChequesScreen>(u, f)),
        target("All Postings", "all postings screen transactions ledger", Qt::Key_F11, make<AllPostingsScreen>(u, f)),
        target("Diary", "diary screen calendar reminders court dates follow up", Qt::Key_F12, make<DiaryScreen>(u, f)),
        target("Business Balances", "balance enquiry business balance enquiry", std::nullopt,
               make<BalancesEnquiryScreen>(u, f, QStringLiteral("business"))),
        target("Trust Dashboard", "dashboard screen home trust account", std::nullopt, section_pages::trustDashboard(u, f)),
        target("Business Dashboard", "bus dash home business account", std::nullopt,
               section_pages::businessDashboard(u, f)),
        target("Accounting", "accounting screen other accounting tools", std::nullopt, section_pages::accounting(u, f)),
        target("Balances Menu", "balances balances menu", std::nullopt, section_pages::balancesMenu(u, f)),
        target("Cashbooks", "cashbooks screen cash book", std::nullopt, section_pages::cashbooksMenu(u, f)),
        target("Transactions", "transaction page transaction menu", std::nullopt, section_pages::transactionsMenu(u, f)),
        target("Trust Transactions", "trust transactions screen trust transaction menu", std::nullopt,
               section_pages::trustTransactionsMenu(u, f)),
        target("Business Transactions", "business transactions screen business transaction menu", std::nullopt,
               section_pages::businessTransactionsMenu(u, f)),
        target("Trust Fees", "fees fees posting", std::nullopt, make<FeesScreen>(u, f)),
        target("Business Fees", "fees b fees posting", std::nullopt, make<FeesBScreen>(u, f)),
        target("Trust Receipt Reversal", "trust receipt reversal reverse receipt", std::nullopt,
               make<TrustReceiptReversalScreen>(u, f)),
        target("Trust Cheque Reversal", "trust cheque reversal reverse cheque", std::nullopt,
               make<TrustChequeReversalScreen>(u, f)),
        target("Business Receipt Reversal", "business receipt reversal reverse receipt", std::nullopt,
               make<BusinessReceiptReversalScreen>(u, f)),
        target("Business Cheque Reversal", "business cheque reversal reverse cheque", std::nullopt,
               make<BusinessChequeReversalScreen>(u, f)),
        target("Transfer Fees", "transfer trust to business transfer", std::nullopt,
               make<TrustBusinessTransferScreen>(u, f)),
        target("Business to Trust Transfer", "BusinessTrustTransferScreen transfer journal", std::nullopt,
               make<BusinessTrustTransferScreen>(u, f)),
        target("Transfer Journal", "transfer journal screen trust journal business journal", std::nullopt,
               make<TransferJournalScreen>(u, f)),
        target("Trial Balance", "trial balance full trial balance", std::nullopt, make<TrialbalanceScreen>(u, f)),
        target("Ledger Accounts", "ledger accounts screen ledger statements", std::nullopt,
               make<LedgerAccountsScreen>(u, f)),
        target("Bank Reconciliation", "business bank reconciliation screen bank reconciliation statement",
               std::nullopt, make<BusinessBankReconciliationScreen>(u, f)),
        target("Statement of Account", "statement invoice debtor statement preview", std::nullopt,
               make<InvoiceScreen>(u, f, noAccount)),
        target("Payment Reminders", "payment reminders screen debtors arrears", std::nullopt,
               make<PaymentRemindersScreen>(u, f)),
        target("New Client", "new client screen add client matter", std::nullopt, make<NewClientScreen>(u, f)),
        target("Edit Firm Details", "edituser profile settings", std::nullopt, make<EditUserPage>(u, f)),
    };
}

std::function<QWidget *()> clientPageBuilder(QString userId, QString lawFirm, Client client, bool edit)
{
    if (edit)
        return make<EditClientScreen>(userId, lawFirm, client);
    return make<AccountEnquiryScreen>(userId, lawFirm, std::optional<QString>(client.acno));
}

/*
 * Holds the tables behind every menu screen. Small helpers turn C strings into MenuEntry values,
 * and each screen's constructor passes its own config function's MenuConfig to MenuScreen. A card
 * can open a screen through a factory (pages::factory by registered name, or screenFactory for
 * core screens), open the trust reversals dialog, or do nothing. A card with no action makes the
 * grid report it as not connected. The option grids share one fixed sequence of twelve icons and
 * key labels; each page supplies only the titles and actions.
 */
#include "core/menus/accounting_screen.h"
#include "core/menus/balances_screen.h"
#include "core/menus/business_transactions_screen.h"
#include "core/menus/cashbooks_screen.h"
#include "core/menus/transactions_screen.h"
#include "core/menus/trust_reversals_dialog.h"
#include "core/menus/trust_transactions_screen.h"
#include "core/ui/page_registry.h"

#include <array>

namespace {

using Action = std::function<void(MenuScreen &)>;
using Layout = MenuConfig::Layout;

// Every string in these tables passes through here and is decoded as UTF-8.
QString text(const char *s)
{
    return QString::fromUtf8(s);
}

MenuEntry card(const char *title, const char *subtitle, CardIcon icon, Action action, const char *label = nullptr)
{
    // A null label gives nullopt, so the card has no label box at all rather than an empty one.
    return {text(title), text(subtitle), label ? std::optional(text(label)) : std::nullopt, icon, std::move(action)};
}

MenuEntry option(const char *title, CardIcon icon, const char *label, Action action = {})
{
    // Option tiles get an empty subtitle. A defaulted action leaves the std::function empty, which
    // MenuScreen reports as not connected.
    return {text(title), QString(), label ? std::optional(text(label)) : std::nullopt, icon, std::move(action)};
}

// The cards that the transactions and cashbooks pages share after their first ones.
QList<MenuEntry> unconnectedCards()
{
    using menu_action::nothing;
    // Each card uses nothing(), so a tap shows the card's reaction but no message. The
    // transactions and cashbooks pages append this same list after their own four cards.
    return {
        card("Maintenance", "Cashbook maintenance and utilities", CardIcon::Spanner, nothing()),
        card("Trust Reconciliations", "Reconcile the trust bank account", CardIcon::CheckList, nothing()),
        card("Business Reconciliations", "Reconcile the business bank account", CardIcon::CheckListOutlined, nothing()),
        card("Electronic Reconciliation", "Process electronic bank reconciliation", CardIcon::TwoWayArrows, nothing()),
        card("Total Banked", "View total amounts banked", CardIcon::Banknote, nothing()),
        card("Bank Statement Dates & Recons", "Manage statement dates and reconciliations", CardIcon::DateRange,
             nothing())};
}

// The twelve positions of the option grids; each page gives its titles and actions for them.
struct OptionSlot {
    // Points at a string literal; option() copies it into a QString.
    const char *title;
    // Left empty, the tile reports that it is not connected.
    Action action;
};

QList<MenuEntry> optionGrid(const std::array<OptionSlot, 12> &options)
{
    // Slot i always takes shape[i]. Slot 0 shows Receipt with "Shift+A" and slot 11 shows OpenBook
    // with "Shift+J", whatever title the page puts there. A null label leaves no box.
    static const std::array<std::pair<CardIcon, const char *>, 12> shape{{
        {CardIcon::Receipt, "Shift+A"},
        {CardIcon::SplitArrows, nullptr},
        {CardIcon::Bank, "Shift+C"},
        {CardIcon::BranchingTree, nullptr},
        {CardIcon::Banknote, "Shift+T"},
        {CardIcon::FileUpload, "Shift+E"},
        {CardIcon::CrossedBanknote, nullptr},
        {CardIcon::Outbox, nullptr},
        {CardIcon::TwoWayArrows, nullptr},
        {CardIcon::Document, nullptr},
        {CardIcon::Undo, nullptr},
        {CardIcon::OpenBook, "Shift+J"},
    }};
    QList<MenuEntry> entries;
    // Both arrays have twelve elements, so i never runs past shape.
    for (std::size_t i = 0; i < options.size(); ++i)
        entries.append(option(options[i].title, shape[i].first, shape[i].second, options[i].action));
    return entries;
}

// The dialog gets the page, and the page's user id and firm name, so the screen it opens lands on
// that page's navigator. It opens at once.
void showTrustReversals(MenuScreen &page)
{
    (new TrustReversalsDialog(&page, page.userId(), page.lawFirm()))->open();
}

MenuConfig accountingConfig()
{
    using menu_action::open;
    // The Section layout has no title bar or header. Payment Reminders is the only card here that
    // slides in from the right.
    return {text("AccountingScreen"),
            Layout::Section,
            text("Accounting"),
            QString(),
            {card("Full Trial Balance", "Get balances of all accounts in the system", CardIcon::Receipt,
                  open(pages::factory(QStringLiteral("TrialbalanceScreen")))),
             card("Ledger Accounts", "Get all ledger accounts statements", CardIcon::Magnifier,
                  open(pages::factory(QStringLiteral("LedgerAccountsScreen")))),
             card("Bank Reconciliation Statement", "View client and account balances", CardIcon::Wallet,
                  open(pages::factory(QStringLiteral("BusinessBankReconciliationScreen")))),
             card("All Postings", "Retrieve all postings in the system", CardIcon::OpenBook,
                  open(pages::factory(QStringLiteral("AllPostingsScreen")))),
             card("Statement of Account", "Invoices and debtors statements", CardIcon::OfficeBuilding,
                  open(pages::factory(QStringLiteral("InvoiceScreen")))),
             card("Payment Reminders", "Remind debtors about outstanding payments", CardIcon::Spanner,
                  menu_action::openSliding(pages::factory(QStringLiteral("PaymentRemindersScreen"))))}};
}

MenuConfig transactionsConfig()
{
    using menu_action::nothing;
    using menu_action::open;
    // "F11" and "F12" are printed labels only; these cards still open by tap. Transactions
    // Requested does nothing.
    QList<MenuEntry> entries{
        card("Trust Transactions", "View and manage the trust transactions", CardIcon::Bank,
             open(screenFactory<TrustTransactionsScreen>()), "F11"),
        card("Business Transactions", "View and manage the business transactions", CardIcon::OfficeBuilding,
             open(screenFactory<BusinessTransactionsScreen>()), "F12"),
        card("Trust/Business Transfers", "Transfer from trust to business and vice versa", CardIcon::Calendar,
             open(pages::factory(QStringLiteral("TrustBusinessTransferScreen")))),
        card("Transactions Requested", "Cashbook and firm administration", CardIcon::AdminShield, nothing())};
    // Four own cards plus the six shared ones make ten entries.
    entries += unconnectedCards();
    return {text("TransactionsScreen"), Layout::HeaderPage, text("Transactions"),
            text("Transactions, reconciliations and banking"), entries};
}

MenuConfig cashbooksConfig()
{
    using menu_action::nothing;
    using menu_action::open;
    // Only the two cashbook cards open screens, both registered by name; Real Dates and Firm Admin
    // do nothing.
    QList<MenuEntry> entries{
        card("Trust Cashbook Report", "View and manage the trust cashbook", CardIcon::Bank,
             open(pages::factory(QStringLiteral("TrustCashbookScreen"))), "F11"),
        card("Business Cashbook", "View and manage the business cashbook", CardIcon::OfficeBuilding,
             open(pages::factory(QStringLiteral("BusinessCashbookScreen"))), "F12"),
        card("Cash Books - Real Dates", "Cashbook transactions using actual dates", CardIcon::Calendar, nothing()),
        card("Firm Admin", "Cashbook and firm administration", CardIcon::AdminShield, nothing())};
    // As on the transactions page, ten entries in all.
    entries += unconnectedCards();
    return {text("CashbooksScreen"), Layout::HeaderPage, text("Cashbooks"),
            text("Cashbooks, reconciliations and banking"), entries};
}

MenuConfig trustTransactionsConfig()
{
    using menu_action::open;
    // Four slots act: Receipts, Trust Cheques and General Journal push registered screens, and
    // Trust Reversals opens the dialog through the function pointer, which converts to an Action.
    // The other eight show the not-connected message.
    return {text("TrustTransactionsScreen"), Layout::OptionGrid, text("Trust Transactions"), QString(),
            optionGrid({{{"Receipts", open(pages::factory(QStringLiteral("TrustReceiptsScreen")))},
                         {"Splitting of Payments", {}},
                         {"Receipts Banked", {}},
                         {"Suspense Account Journals", {}},
                         {"Trust Cheques", open(pages::factory(QStringLiteral("TrustChequesScreen")))},
                         {"Receipts: Load Bank Statement", {}},
                         {"Bank Statement debits", {}},
                         {"Trust journal Payments", {}},
                         {"Electronic Transfers", {}},
                         {"Payment Instruction", {}},
                         {"Trust Reversals", &showTrustReversals},
                         {"General Journal", open(pages::factory(QStringLiteral("TransferJournalScreen")))}}})};
}

MenuConfig balancesConfig()
{
    using menu_action::open;
    // Two slots act; Balance by account passes ledger "business" as the factory's second argument.
    // The other ten report that they are not connected.
    return {text("BalancesScreen"), Layout::OptionGrid, text("Balances"), QString(),
            optionGrid({{{"Short trial balance", open(pages::factory(QStringLiteral("TrustReceiptsScreen")))},
                         {"Balance trial balance", {}},
                         {"Full trial balances", {}},
                         {"Balance by account", open(pages::factory(QStringLiteral("BalancesEnquiryScreen"),
                                                                    {.ledger = QStringLiteral("business")}))},
                         {"Trust Cheques", {}},
                         {"Receipts: Load Bank Statement", {}},
                         {"Bank Statement debits", {}},
                         {"Trust journal Payments", {}},
                         {"Electronic Transfers", {}},
                         {"Payment Instruction", {}},
                         {"Trust Reversals", {}},
                         {"General Journal", {}}}})};
}

MenuConfig businessTransactionsConfig()
{
    using menu_action::open;
    // Receipts and Fees - general open registered screens; the other ten slots report that they
    // are not connected.
    return {text("BusinessTransactionsScreen"), Layout::OptionGrid, text("Business Transactions"), QString(),
            optionGrid({{{"Receipts", open(pages::factory(QStringLiteral("TrustReceiptsScreen")))},
                         {"Fees - general", open(pages::factory(QStringLiteral("FeesScreen")))},
                         {"Receipts Banked", {}},
                         {"Statiom fees", {}},
                         {"Business Cheques", {}},
                         {"Receipts: Load Bank Statement", {}},
                         {"Bank Statement debits", {}},
                         {"Trust journal Payments", {}},
                         {"Electronic Transfers", {}},
                         {"Payment Instruction", {}},
                         {"Trust Reversals", {}},
                         {"General Journal", {}}}})};
}

} // namespace

// Each constructor builds its table afresh and hands it to MenuScreen, which builds the widgets
// within its own constructor.
AccountingScreen::AccountingScreen(QString userId, QString lawFirm, QWidget *parent)
    : MenuScreen(accountingConfig(), std::move(userId), std::move(lawFirm), parent)
{
}

TransactionsScreen::TransactionsScreen(QString userId, QString lawFirm, QWidget *parent)
    : MenuScreen(transactionsConfig(), std::move(userId), std::move(lawFirm), parent)
{
}

CashbooksScreen::CashbooksScreen(QString userId, QString lawFirm, QWidget *parent)
    : MenuScreen(cashbooksConfig(), std::move(userId), std::move(lawFirm), parent)
{
}

// The option grid screens follow the same pattern as the pages above.
TrustTransactionsScreen::TrustTransactionsScreen(QString userId, QString lawFirm, QWidget *parent)
    : MenuScreen(trustTransactionsConfig(), std::move(userId), std::move(lawFirm), parent)
{
}

BalancesScreen::BalancesScreen(QString userId, QString lawFirm, QWidget *parent)
    : MenuScreen(balancesConfig(), std::move(userId), std::move(lawFirm), parent)
{
}

BusinessTransactionsScreen::BusinessTransactionsScreen(QString userId, QString lawFirm, QWidget *parent)
    : MenuScreen(businessTransactionsConfig(), std::move(userId), std::move(lawFirm), parent)
{
}

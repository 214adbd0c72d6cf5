#include "core/shell/section_pages.h"

#include "clients/clients_screen.h"
#include "clients/diary_screen.h"
#include "core/ui/placeholder_page.h"

// The dashboards and menus are picked up as soon as they are in the tree; until then a page
// titled after the screen stands in for each.
#if __has_include("core/dashboards/dashboard_screen.h")
#include "core/dashboards/dashboard_screen.h"
#define KESTOVA_HAS_TRUST_DASHBOARD 1
#endif
#if __has_include("core/dashboards/business_dashboard_screen.h")
#include "core/dashboards/business_dashboard_screen.h"
#define KESTOVA_HAS_BUSINESS_DASHBOARD 1
#endif
#if __has_include("core/menus/accounting_screen.h")
#include "core/menus/accounting_screen.h"
#define KESTOVA_HAS_ACCOUNTING 1
#endif
#if __has_include("core/menus/balances_screen.h")
#include "core/menus/balances_screen.h"
#define KESTOVA_HAS_BALANCES_MENU 1
#endif
#if __has_include("core/menus/cashbooks_screen.h")
#include "core/menus/cashbooks_screen.h"
#define KESTOVA_HAS_CASHBOOKS_MENU 1
#endif
#if __has_include("core/menus/transactions_screen.h")
#include "core/menus/transactions_screen.h"
#define KESTOVA_HAS_TRANSACTIONS_MENU 1
#endif
#if __has_include("core/menus/trust_transactions_screen.h")
#include "core/menus/trust_transactions_screen.h"
#define KESTOVA_HAS_TRUST_TRANSACTIONS_MENU 1
#endif
#if __has_include("core/menus/business_transactions_screen.h")
#include "core/menus/business_transactions_screen.h"
#define KESTOVA_HAS_BUSINESS_TRANSACTIONS_MENU 1
#endif

namespace section_pages {

namespace {
template<typename Screen>
Builder make(QString userId, QString lawFirm)
{
    return [userId, lawFirm]() -> QWidget * { return new Screen(userId, lawFirm); };
}

[[maybe_unused]] Builder standIn(const char *className, const char *title, QString userId, QString lawFirm)
{
    const QString cls = QString::fromLatin1(className);
    const QString t = QString::fromLatin1(title);
    return [cls, t, userId, lawFirm]() -> QWidget * { return new UserScreenPlaceholder(cls, t, userId, lawFirm); };
}
} // namespace

Builder trustDashboard(QString userId, QString lawFirm)
{
#ifdef KESTOVA_HAS_TRUST_DASHBOARD
    return make<DashboardScreen>(userId, lawFirm);
#else
    return standIn("DashboardScreen", "Trust Account", userId, lawFirm);
#endif
}

Builder businessDashboard(QString userId, QString lawFirm)
{
#ifdef KESTOVA_HAS_BUSINESS_DASHBOARD
    return make<BusinessDashboardScreen>(userId, lawFirm);
#else
    return standIn("BusinessDashboardScreen", "Business Account", userId, lawFirm);
#endif
}

Builder accounting(QString userId, QString lawFirm)
{
#ifdef KESTOVA_HAS_ACCOUNTING
    return make<AccountingScreen>(userId, lawFirm);
#else
    return standIn("AccountingScreen", "Accounting", userId, lawFirm);
#endif
}

Builder balancesMenu(QString userId, QString lawFirm)
{
#ifdef KESTOVA_HAS_BALANCES_MENU
    return make<BalancesScreen>(userId, lawFirm);
#else
    return standIn("BalancesScreen", "Balances", userId, lawFirm);
#endif
}

Builder cashbooksMenu(QString userId, QString lawFirm)
{
#ifdef KESTOVA_HAS_CASHBOOKS_MENU
    return make<CashbooksScreen>(userId, lawFirm);
#else
    return standIn("CashbooksScreen", "Cashbooks", userId, lawFirm);
#endif
}

Builder transactionsMenu(QString userId, QString lawFirm)
{
#ifdef KESTOVA_HAS_TRANSACTIONS_MENU
    return make<TransactionsScreen>(userId, lawFirm);
#else
    return standIn("TransactionsScreen", "Transactions", userId, lawFirm);
#endif
}

Builder trustTransactionsMenu(QString userId, QString lawFirm)
{
#ifdef KESTOVA_HAS_TRUST_TRANSACTIONS_MENU
    return make<TrustTransactionsScreen>(userId, lawFirm);
#else
    return standIn("TrustTransactionsScreen", "Trust Transactions", userId, lawFirm);
#endif
}

Builder businessTransactionsMenu(QString userId, QString lawFirm)
{
#ifdef KESTOVA_HAS_BUSINESS_TRANSACTIONS_MENU
    return make<BusinessTransactionsScreen>(userId, lawFirm);
#else
    return standIn("BusinessTransactionsScreen", "Business Transactions", userId, lawFirm);
#endif
}

Builder clients(QString userId, QString lawFirm) { return make<ClientsScreen>(userId, lawFirm); }
Builder diary(QString userId, QString lawFirm) { return make<DiaryScreen>(userId, lawFirm); }

} // namespace section_pages

/*
 * Maps each shell section and each accounting submenu to a Builder, a callable that creates its
 * screen for a fixed user id and firm name. bind holds the factory and both strings, so each call
 * of a Builder makes a new widget; _showSection calls one on each section change. The factories
 * come either from screenFactory for a type or from the page registry by name.
 */
#include "core/shell/section_pages.h"

#include "core/dashboards/business_dashboard_screen.h"
#include "core/dashboards/dashboard_screen.h"
#include "core/menus/accounting_screen.h"
#include "core/menus/balances_screen.h"
#include "core/menus/business_transactions_screen.h"
#include "core/menus/cashbooks_screen.h"
#include "core/menus/transactions_screen.h"
#include "core/menus/trust_transactions_screen.h"
#include "core/ui/page_registry.h"

namespace section_pages {

Builder bind(ScreenFactory factory, QString userId, QString lawFirm)
{
    // The strings are copied into the closure, so a Builder keeps the values it was made with; new
    // profile values need a new Builder.
    return [factory = std::move(factory), userId, lawFirm]() -> QWidget * { return factory(userId, lawFirm); };
}

Builder trustDashboard(QString userId, QString lawFirm)
{
    return bind(screenFactory<DashboardScreen>(), userId, lawFirm);
}
Builder businessDashboard(QString userId, QString lawFirm)
{
    return bind(screenFactory<BusinessDashboardScreen>(), userId, lawFirm);
}
Builder clients(QString userId, QString lawFirm)
{
    // Clients and Diary are looked up in the page registry by their registered names rather than
    // built from a type.
    return bind(pages::factory(QStringLiteral("ClientsScreen")), userId, lawFirm);
}
Builder diary(QString userId, QString lawFirm)
{
    return bind(pages::factory(QStringLiteral("DiaryScreen")), userId, lawFirm);
}
Builder accounting(QString userId, QString lawFirm)
{
    return bind(screenFactory<AccountingScreen>(), userId, lawFirm);
}
Builder balancesMenu(QString userId, QString lawFirm)
{
    return bind(screenFactory<BalancesScreen>(), userId, lawFirm);
}
Builder cashbooksMenu(QString userId, QString lawFirm)
{
    return bind(screenFactory<CashbooksScreen>(), userId, lawFirm);
}
Builder transactionsMenu(QString userId, QString lawFirm)
{
    return bind(screenFactory<TransactionsScreen>(), userId, lawFirm);
}
Builder trustTransactionsMenu(QString userId, QString lawFirm)
{
    return bind(screenFactory<TrustTransactionsScreen>(), userId, lawFirm);
}
Builder businessTransactionsMenu(QString userId, QString lawFirm)
{
    return bind(screenFactory<BusinessTransactionsScreen>(), userId, lawFirm);
}

} // namespace section_pages

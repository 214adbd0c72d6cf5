/*
 * Builds the two configurations that turn the one LedgerDashboard into the trust dashboard and the
 * business dashboard. Each configuration names the page and describes its cashbook and balances
 * figures through cashbookFigure and balanceFigure. It also gives the width from which the tile
 * grid widens its spacing, and lists the six main tiles and the bottom tiles. Each tile opens a
 * screen built by pages::factory.
 */
#include "core/dashboards/business_dashboard_screen.h"
#include "core/dashboards/dashboard_screen.h"
#include "core/ui/page_registry.h"

namespace {

DashboardFigure cashbookFigure(QString endpoint, QString title, ScreenFactory open)
{
    // The inner group is the source that ledger_figures::fetch is given. Cashbook and balances
    // sources differ only in endpoint and strings: end_date and opening_balance here, edate and
    // balance for balances. The next string is the prefix written before the failure text in the
    // debug log.
    return {{std::move(endpoint), QStringLiteral("end_date"), QStringLiteral("opening_balance"),
             QStringLiteral("CASHBOOK"), QStringLiteral("Invalid cashbook response format."),
             QStringLiteral("Unable to load cashbook.")},
            QStringLiteral("ERROR LOADING CASHBOOK TOTAL: "),
            std::move(title),
            CardIcon::Wallet,
            std::move(open)};
}

DashboardFigure balanceFigure(QString endpoint, QString title, ScreenFactory open)
{
    // Both dashboards' balance figures open BalancesEnquiryScreen, told by its ledger option which
    // ledger to show.
    return {{std::move(endpoint), QStringLiteral("edate"), QStringLiteral("balance"), QStringLiteral("BALANCES"),
             QStringLiteral("Invalid balances response format."), QStringLiteral("Unable to load balances.")},
            QStringLiteral("ERROR LOADING BALANCES: "),
            std::move(title),
            CardIcon::Bank,
            std::move(open)};
}

// The first value becomes the dashboard's object name and the page name given to UserPage.
DashboardConfig trustConfig()
{
    // 800 is the grid width at which LedgerDashboard raises the tile column spacing from 12 to 16.
    // The business dashboard switches at 600.
    return {
        QStringLiteral("DashboardScreen"),
        cashbookFigure(QStringLiteral("total_cashbook.php"), QStringLiteral("Trust Cashbook"),
                       pages::factory(QStringLiteral("TrustCashbookScreen"))),
        balanceFigure(QStringLiteral("total_balances.php"), QStringLiteral("Trust Balances"),
                      pages::factory(QStringLiteral("BalancesEnquiryScreen"), {.ledger = QStringLiteral("trust")})),
        800,
        {{QStringLiteral("Trust Receipts"), CardIcon::Receipt, pages::factory(QStringLiteral("TrustReceiptsScreen"))},
         {QStringLiteral("Trust Cheques"), CardIcon::Banknote, pages::factory(QStringLiteral("TrustChequesScreen"))},
         {QStringLiteral("Fees"), CardIcon::Document, pages::factory(QStringLiteral("FeesScreen"))},
         {QStringLiteral("Trust Journal"), CardIcon::SplitArrows,
          pages::factory(QStringLiteral("TransferJournalScreen"))},
         {QStringLiteral("Trust Receipt Rev"), CardIcon::Computer,
          pages::factory(QStringLiteral("TrustReceiptReversalScreen"))},
         {QStringLiteral("Trust Cheque Rev"), CardIcon::CrossedBanknote,
          pages::factory(QStringLiteral("TrustChequeReversalScreen"))}},
        {{QStringLiteral("Transfer Fees"), CardIcon::TwoWayArrows,
          pages::factory(QStringLiteral("TrustBusinessTransferScreen"))}}};
}

// Differs from the trust configuration in endpoints, titles and screens. Fees opens FeesBScreen,
// Business Journal still opens TransferJournalScreen, and the bottom row adds Transfer Journal,
// which opens BusinessTrustTransferScreen.
DashboardConfig businessConfig()
{
    return {
        QStringLiteral("BusinessDashboardScreen"),
        cashbookFigure(QStringLiteral("total_bus_cashbook.php"), QStringLiteral("Business Cashbook"),
                       pages::factory(QStringLiteral("BusinessCashbookScreen"))),
        balanceFigure(QStringLiteral("total_bus_balances.php"), QStringLiteral("Business Balances"),
                      pages::factory(QStringLiteral("BalancesEnquiryScreen"), {.ledger = QStringLiteral("business")})),
        600,
        {{QStringLiteral("Business Receipts"), CardIcon::Receipt,
          pages::factory(QStringLiteral("BusinessReceiptsScreen"))},
         {QStringLiteral("Business Cheques"), CardIcon::Banknote,
          pages::factory(QStringLiteral("BusinessChequesScreen"))},
         {QStringLiteral("Fees"), CardIcon::Document, pages::factory(QStringLiteral("FeesBScreen"))},
         {QStringLiteral("Business Journal"), CardIcon::SplitArrows,
          pages::factory(QStringLiteral("TransferJournalScreen"))},
         {QStringLiteral("Business Receipt Rev"), CardIcon::Computer,
          pages::factory(QStringLiteral("BusinessReceiptReversalScreen"))},
         {QStringLiteral("Business Cheque Rev"), CardIcon::CrossedBanknote,
          pages::factory(QStringLiteral("BusinessChequeReversalScreen"))}},
        {{QStringLiteral("Transfer Fees"), CardIcon::TwoWayArrows,
          pages::factory(QStringLiteral("TrustBusinessTransferScreen"))},
         {QStringLiteral("Transfer Journal"), CardIcon::Bank,
          pages::factory(QStringLiteral("BusinessTrustTransferScreen"))}}};
}

} // namespace

// A fresh configuration is built on every construction and moved into LedgerDashboard.
DashboardScreen::DashboardScreen(QString userId, QString lawFirm, QWidget *parent)
    : LedgerDashboard(trustConfig(), std::move(userId), std::move(lawFirm), parent)
{
}

BusinessDashboardScreen::BusinessDashboardScreen(QString userId, QString lawFirm, QWidget *parent)
    : LedgerDashboard(businessConfig(), std::move(userId), std::move(lawFirm), parent)
{
}

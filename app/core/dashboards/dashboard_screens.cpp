#include "core/dashboards/business_dashboard_screen.h"
#include "core/dashboards/dashboard_screen.h"

#include "cashbooks/business_cashbook_screen.h"
#include "cashbooks/trust_cashbook_screen.h"
#include "enquiries/balances_enquiry_screen.h"
#include "fees/business_trust_transfer_screen.h"
#include "fees/fees_b_screen.h"
#include "fees/fees_screen.h"
#include "fees/transfer_journal_screen.h"
#include "fees/trust_business_transfer_screen.h"
#include "posting/business_cheques_screen.h"
#include "posting/business_receipts_screen.h"
#include "posting/trust_cheques_screen.h"
#include "posting/trust_receipts_screen.h"
#include "reversals/business_cheque_reversal_screen.h"
#include "reversals/business_receipt_reversal_screen.h"
#include "reversals/trust_cheque_reversal_screen.h"
#include "reversals/trust_receipt_reversal_screen.h"

namespace {

DashboardFigure cashbookFigure(QString endpoint, QString title, ScreenFactory open)
{
    return {std::move(endpoint),
            QStringLiteral("end_date"),
            QStringLiteral("opening_balance"),
            QStringLiteral("CASHBOOK"),
            QStringLiteral("ERROR LOADING CASHBOOK TOTAL: "),
            QStringLiteral("Invalid cashbook response format."),
            QStringLiteral("Unable to load cashbook."),
            std::move(title),
            CardIcon::Wallet,
            std::move(open)};
}

DashboardFigure balanceFigure(QString endpoint, QString title, ScreenFactory open)
{
    return {std::move(endpoint),
            QStringLiteral("edate"),
            QStringLiteral("balance"),
            QStringLiteral("BALANCES"),
            QStringLiteral("ERROR LOADING BALANCES: "),
            QStringLiteral("Invalid balances response format."),
            QStringLiteral("Unable to load balances."),
            std::move(title),
            CardIcon::Bank,
            std::move(open)};
}

DashboardConfig trustConfig()
{
    return {QStringLiteral("DashboardScreen"),
            cashbookFigure(QStringLiteral("total_cashbook.php"), QStringLiteral("Trust Cashbook"),
                           screenFactory<TrustCashbookScreen>()),
            balanceFigure(QStringLiteral("total_balances.php"), QStringLiteral("Trust Balances"),
                          screenFactory<BalancesEnquiryScreen>(QStringLiteral("trust"))),
            800,
            {{QStringLiteral("Trust Receipts"), CardIcon::Receipt, screenFactory<TrustReceiptsScreen>()},
             {QStringLiteral("Trust Cheques"), CardIcon::Banknote, screenFactory<TrustChequesScreen>()},
             {QStringLiteral("Fees"), CardIcon::Document, screenFactory<FeesScreen>()},
             {QStringLiteral("Trust Journal"), CardIcon::SplitArrows, screenFactory<TransferJournalScreen>()},
             {QStringLiteral("Trust Receipt Rev"), CardIcon::Computer, screenFactory<TrustReceiptReversalScreen>()},
             {QStringLiteral("Trust Cheque Rev"), CardIcon::CrossedBanknote, screenFactory<TrustChequeReversalScreen>()}},
            {{QStringLiteral("Transfer Fees"), CardIcon::TwoWayArrows, screenFactory<TrustBusinessTransferScreen>()}}};
}

DashboardConfig businessConfig()
{
    return {QStringLiteral("BusinessDashboardScreen"),
            cashbookFigure(QStringLiteral("total_bus_cashbook.php"), QStringLiteral("Business Cashbook"),
                           screenFactory<BusinessCashbookScreen>()),
            balanceFigure(QStringLiteral("total_bus_balances.php"), QStringLiteral("Business Balances"),
                          screenFactory<BalancesEnquiryScreen>(QStringLiteral("business"))),
            600,
            {{QStringLiteral("Business Receipts"), CardIcon::Receipt, screenFactory<BusinessReceiptsScreen>()},
             {QStringLiteral("Business Cheques"), CardIcon::Banknote, screenFactory<BusinessChequesScreen>()},
             {QStringLiteral("Fees"), CardIcon::Document, screenFactory<FeesBScreen>()},
             {QStringLiteral("Business Journal"), CardIcon::SplitArrows, screenFactory<TransferJournalScreen>()},
             {QStringLiteral("Business Receipt Rev"), CardIcon::Computer, screenFactory<BusinessReceiptReversalScreen>()},
             {QStringLiteral("Business Cheque Rev"), CardIcon::CrossedBanknote,
              screenFactory<BusinessChequeReversalScreen>()}},
            {{QStringLiteral("Transfer Fees"), CardIcon::TwoWayArrows, screenFactory<TrustBusinessTransferScreen>()},
             {QStringLiteral("Transfer Journal"), CardIcon::Bank, screenFactory<BusinessTrustTransferScreen>()}}};
}

} // namespace

DashboardScreen::DashboardScreen(QString userId, QString lawFirm, QWidget *parent)
    : LedgerDashboard(trustConfig(), std::move(userId), std::move(lawFirm), parent)
{
}

BusinessDashboardScreen::BusinessDashboardScreen(QString userId, QString lawFirm, QWidget *parent)
    : LedgerDashboard(businessConfig(), std::move(userId), std::move(lawFirm), parent)
{
}

/*
 * Builds the shared cashbook screen with the trust configuration and adds nothing.
 */
#include "cashbooks/trust_cashbook_screen.h"

TrustCashbookScreen::TrustCashbookScreen(QString userId, QString lawFirm, QWidget *parent)
    : CashbookScreen(CashbookScreenConfig::trust(), std::move(userId), std::move(lawFirm), parent)
{
}

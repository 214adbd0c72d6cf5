/*
 * Builds the shared cashbook screen with the business book's configuration, passing the user and
 * firm through unchanged.
 */
#include "cashbooks/business_cashbook_screen.h"

BusinessCashbookScreen::BusinessCashbookScreen(QString userId, QString lawFirm, QWidget *parent)
    : CashbookScreen(CashbookScreenConfig::business(), std::move(userId), std::move(lawFirm), parent)
{
}

/*
 * Builds the business fee screen as a PostingScreen on fee_configs::feesBScreen().
 */
#include "fees/fees_b_screen.h"

#include "fees/fee_configs.h"

FeesBScreen::FeesBScreen(QString userId, QString lawFirm, QWidget *parent)
    : PostingScreen(fee_configs::feesBScreen(), std::move(userId), std::move(lawFirm), parent)
{
}

/*
 * Builds the trust fee screen as a PostingScreen on fee_configs::feesScreen().
 */
#include "fees/fees_screen.h"

#include "fees/fee_configs.h"

FeesScreen::FeesScreen(QString userId, QString lawFirm, QWidget *parent)
    : PostingScreen(fee_configs::feesScreen(), std::move(userId), std::move(lawFirm), parent)
{
}

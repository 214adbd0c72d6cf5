/*
 * Makes the posting screen run with the business receipt reversal configuration.
 */
#include "reversals/business_receipt_reversal_screen.h"

#include "reversals/reversal_configs.h"

BusinessReceiptReversalScreen::BusinessReceiptReversalScreen(QString userId, QString lawFirm, QWidget *parent)
    : PostingScreen(reversal_configs::businessReceiptReversal(), std::move(userId), std::move(lawFirm), parent)
{
}

/*
 * Makes the posting screen run with the trust receipt reversal configuration.
 */
#include "reversals/trust_receipt_reversal_screen.h"

#include "reversals/reversal_configs.h"

TrustReceiptReversalScreen::TrustReceiptReversalScreen(QString userId, QString lawFirm, QWidget *parent)
    : PostingScreen(reversal_configs::trustReceiptReversal(), std::move(userId), std::move(lawFirm), parent)
{
}

/*
 * Makes the posting screen run with the business cheque reversal configuration.
 */
#include "reversals/business_cheque_reversal_screen.h"

#include "reversals/reversal_configs.h"

BusinessChequeReversalScreen::BusinessChequeReversalScreen(QString userId, QString lawFirm, QWidget *parent)
    : PostingScreen(reversal_configs::businessChequeReversal(), std::move(userId), std::move(lawFirm), parent)
{
}

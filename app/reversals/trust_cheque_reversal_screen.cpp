/*
 * Makes the posting screen run with the trust cheque reversal configuration.
 */
#include "reversals/trust_cheque_reversal_screen.h"

#include "reversals/reversal_configs.h"

TrustChequeReversalScreen::TrustChequeReversalScreen(QString userId, QString lawFirm, QWidget *parent)
    : PostingScreen(reversal_configs::trustChequeReversal(), std::move(userId), std::move(lawFirm), parent)
{
}

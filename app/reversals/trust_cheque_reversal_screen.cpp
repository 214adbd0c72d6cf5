#include "reversals/trust_cheque_reversal_screen.h"

TrustChequeReversalScreen::TrustChequeReversalScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("TrustChequeReversalScreen"), QStringLiteral("Trust Cheque Reversal"),
                            std::move(userId), std::move(lawFirm), {}, parent)
{
}

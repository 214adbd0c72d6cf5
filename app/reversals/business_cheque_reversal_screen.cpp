#include "reversals/business_cheque_reversal_screen.h"

BusinessChequeReversalScreen::BusinessChequeReversalScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("BusinessChequeReversalScreen"), QStringLiteral("Business Cheque Reversal"),
                            std::move(userId), std::move(lawFirm), {}, parent)
{
}

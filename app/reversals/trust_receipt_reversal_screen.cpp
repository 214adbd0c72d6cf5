#include "reversals/trust_receipt_reversal_screen.h"

TrustReceiptReversalScreen::TrustReceiptReversalScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("TrustReceiptReversalScreen"), QStringLiteral("Trust Receipt Reversal"),
                            std::move(userId), std::move(lawFirm), {}, parent)
{
}

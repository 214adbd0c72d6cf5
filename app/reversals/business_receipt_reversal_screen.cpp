#include "reversals/business_receipt_reversal_screen.h"

BusinessReceiptReversalScreen::BusinessReceiptReversalScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("BusinessReceiptReversalScreen"),
                            QStringLiteral("Business Receipt Reversal"), std::move(userId), std::move(lawFirm), {},
                            parent)
{
}

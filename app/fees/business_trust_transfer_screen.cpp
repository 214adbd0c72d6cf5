#include "fees/business_trust_transfer_screen.h"

BusinessTrustTransferScreen::BusinessTrustTransferScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("BusinessTrustTransferScreen"), QStringLiteral("Business to Trust Transfer"),
                            std::move(userId), std::move(lawFirm), {}, parent)
{
}

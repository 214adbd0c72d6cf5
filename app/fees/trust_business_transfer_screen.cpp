#include "fees/trust_business_transfer_screen.h"

TrustBusinessTransferScreen::TrustBusinessTransferScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("TrustBusinessTransferScreen"), QStringLiteral("Transfer Fees"),
                            std::move(userId), std::move(lawFirm), {}, parent)
{
}

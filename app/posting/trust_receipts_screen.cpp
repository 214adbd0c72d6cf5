#include "posting/trust_receipts_screen.h"

TrustReceiptsScreen::TrustReceiptsScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("TrustReceiptsScreen"), QStringLiteral("Posting of Trust Receipts"),
                            std::move(userId), std::move(lawFirm), {}, parent)
{
}

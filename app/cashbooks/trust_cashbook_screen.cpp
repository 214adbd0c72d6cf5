#include "cashbooks/trust_cashbook_screen.h"

TrustCashbookScreen::TrustCashbookScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("TrustCashbookScreen"), QStringLiteral("Trust Cashbook"), std::move(userId),
                            std::move(lawFirm), {}, parent)
{
}

#include "posting/trust_cheques_screen.h"

TrustChequesScreen::TrustChequesScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("TrustChequesScreen"), QStringLiteral("Posting of Trust Cheques"),
                            std::move(userId), std::move(lawFirm), {}, parent)
{
}

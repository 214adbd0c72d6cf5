#include "fees/fees_screen.h"

FeesScreen::FeesScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("FeesScreen"), QStringLiteral("Trust Fees"), std::move(userId),
                            std::move(lawFirm), {}, parent)
{
}

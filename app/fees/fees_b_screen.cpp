#include "fees/fees_b_screen.h"

FeesBScreen::FeesBScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("FeesBScreen"), QStringLiteral("Business Fees"), std::move(userId),
                            std::move(lawFirm), {}, parent)
{
}

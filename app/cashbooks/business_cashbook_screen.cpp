#include "cashbooks/business_cashbook_screen.h"

BusinessCashbookScreen::BusinessCashbookScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("BusinessCashbookScreen"), QStringLiteral("Business Cashbook"),
                            std::move(userId), std::move(lawFirm), {}, parent)
{
}

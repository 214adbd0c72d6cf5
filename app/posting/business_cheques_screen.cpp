#include "posting/business_cheques_screen.h"

BusinessChequesScreen::BusinessChequesScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("BusinessChequesScreen"), QStringLiteral("Posting of Business Cheques"),
                            std::move(userId), std::move(lawFirm), {}, parent)
{
}

#include "posting/business_receipts_screen.h"

BusinessReceiptsScreen::BusinessReceiptsScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("BusinessReceiptsScreen"), QStringLiteral("Posting of Business Receipts"),
                            std::move(userId), std::move(lawFirm), {}, parent)
{
}

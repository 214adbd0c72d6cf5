/*
 * Builds the trust receipts posting screen by handing PostingScreen the trust receipts
 * configuration, the user id and the law firm.
 */
#include "posting/trust_receipts_screen.h"

#include "posting/posting_configs.h"

TrustReceiptsScreen::TrustReceiptsScreen(QString userId, QString lawFirm, QWidget *parent)
    : PostingScreen(posting_configs::trustReceipts(), std::move(userId), std::move(lawFirm), parent)
{
}

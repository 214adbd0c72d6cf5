/*
 * Builds the business receipts screen as a PostingScreen driven wholly by its businessReceipts
 * config.
 */
#include "posting/business_receipts_screen.h"

#include "posting/posting_configs.h"

BusinessReceiptsScreen::BusinessReceiptsScreen(QString userId, QString lawFirm, QWidget *parent)
    : PostingScreen(posting_configs::businessReceipts(), std::move(userId), std::move(lawFirm), parent)
{
}

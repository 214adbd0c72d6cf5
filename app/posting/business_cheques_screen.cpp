/*
 * Builds the business cheques screen as a PostingScreen driven wholly by its businessCheques
 * config.
 */
#include "posting/business_cheques_screen.h"

#include "posting/posting_configs.h"

BusinessChequesScreen::BusinessChequesScreen(QString userId, QString lawFirm, QWidget *parent)
    : PostingScreen(posting_configs::businessCheques(), std::move(userId), std::move(lawFirm), parent)
{
}

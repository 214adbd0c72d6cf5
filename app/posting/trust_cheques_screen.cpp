/*
 * Builds the trust cheques posting screen by handing PostingScreen the trust cheques
 * configuration, the user id and the law firm.
 */
#include "posting/trust_cheques_screen.h"

#include "posting/posting_configs.h"

TrustChequesScreen::TrustChequesScreen(QString userId, QString lawFirm, QWidget *parent)
    : PostingScreen(posting_configs::trustCheques(), std::move(userId), std::move(lawFirm), parent)
{
}

/*
 * Builds the business-to-trust journal screen from JournalScreen and its businessToTrust
 * configuration.
 */
#include "fees/business_trust_transfer_screen.h"

BusinessTrustTransferScreen::BusinessTrustTransferScreen(QString userId, QString lawFirm, QWidget *parent)
    : JournalScreen(JournalScreenConfig::businessToTrust(), std::move(userId), std::move(lawFirm), parent)
{
}

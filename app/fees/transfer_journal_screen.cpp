/*
 * Configures the shared journal screen as the transfer journal, adding no behaviour of its own.
 */
#include "fees/transfer_journal_screen.h"

TransferJournalScreen::TransferJournalScreen(QString userId, QString lawFirm, QWidget *parent)
    : JournalScreen(JournalScreenConfig::transferJournal(), std::move(userId), std::move(lawFirm), parent)
{
}

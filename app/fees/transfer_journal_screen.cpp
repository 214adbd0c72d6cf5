#include "fees/transfer_journal_screen.h"

TransferJournalScreen::TransferJournalScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("TransferJournalScreen"), QStringLiteral("Transfer Journal"),
                            std::move(userId), std::move(lawFirm), {}, parent)
{
}

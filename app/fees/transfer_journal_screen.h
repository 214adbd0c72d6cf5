#pragma once

#include "fees/journal_screen.h"

// The transfer journal: lines between two client accounts, posted to transfer_journal.php.
class TransferJournalScreen : public JournalScreen {
    Q_OBJECT
public:
    TransferJournalScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

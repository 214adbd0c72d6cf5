#pragma once

#include "fees/journal_screen.h"

// The business-to-trust journal: corrects client money paid into the business bank account
// instead of the trust bank account; lines posted to trust_to_business_journal.php.
class BusinessTrustTransferScreen : public JournalScreen {
    Q_OBJECT
public:
    BusinessTrustTransferScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

#pragma once

#include "cashbooks/cashbook_screen.h"

// The trust cashbook: the cashbook screen configured for the trust book.
class TrustCashbookScreen : public CashbookScreen {
    Q_OBJECT
public:
    TrustCashbookScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

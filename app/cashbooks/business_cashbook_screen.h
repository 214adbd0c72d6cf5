#pragma once

#include "cashbooks/cashbook_screen.h"

// The business cashbook: the cashbook screen configured for the business book.
class BusinessCashbookScreen : public CashbookScreen {
    Q_OBJECT
public:
    BusinessCashbookScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

#pragma once

#include "posting/posting_screen.h"

// The business cheque reversal screen: posts business receipts.
class BusinessChequeReversalScreen : public PostingScreen {
    Q_OBJECT
public:
    BusinessChequeReversalScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

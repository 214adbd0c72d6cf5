#pragma once

#include "posting/posting_screen.h"

// The trust cheque reversal screen: posts trust receipts.
class TrustChequeReversalScreen : public PostingScreen {
    Q_OBJECT
public:
    TrustChequeReversalScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

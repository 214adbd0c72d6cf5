#pragma once

#include "posting/posting_screen.h"

// The trust receipt reversal screen: posts trust cheques.
class TrustReceiptReversalScreen : public PostingScreen {
    Q_OBJECT
public:
    TrustReceiptReversalScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

#pragma once

#include "posting/posting_screen.h"

// The business receipt reversal screen: posts business cheques.
class BusinessReceiptReversalScreen : public PostingScreen {
    Q_OBJECT
public:
    BusinessReceiptReversalScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

#pragma once

#include "posting/posting_screen.h"

// The trust receipts posting screen.
class TrustReceiptsScreen : public PostingScreen {
    Q_OBJECT
public:
    TrustReceiptsScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

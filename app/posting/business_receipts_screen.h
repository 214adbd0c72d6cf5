#pragma once

#include "posting/posting_screen.h"

// The business receipts posting screen.
class BusinessReceiptsScreen : public PostingScreen {
    Q_OBJECT
public:
    BusinessReceiptsScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

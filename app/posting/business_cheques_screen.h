#pragma once

#include "posting/posting_screen.h"

// The business cheques posting screen.
class BusinessChequesScreen : public PostingScreen {
    Q_OBJECT
public:
    BusinessChequesScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

#pragma once

#include "posting/posting_screen.h"

// The trust cheques posting screen.
class TrustChequesScreen : public PostingScreen {
    Q_OBJECT
public:
    TrustChequesScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

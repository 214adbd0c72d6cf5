#pragma once

#include "posting/posting_screen.h"

// The trust fee screen: fees with an income account, posted to fees.php.
class FeesScreen : public PostingScreen {
    Q_OBJECT
public:
    FeesScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

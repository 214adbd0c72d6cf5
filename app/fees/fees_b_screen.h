#pragma once

#include "posting/posting_screen.h"

// The business fee screen: the trust fee screen's twin (the same request to fees.php), with the
// business receipt and cheque screens among its navigation buttons.
class FeesBScreen : public PostingScreen {
    Q_OBJECT
public:
    FeesBScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

#pragma once

#include "core/menus/menu_screen.h"

// The trust transactions options; "Trust Reversals" opens the trust reversals dialog.
class TrustTransactionsScreen : public MenuScreen {
    Q_OBJECT
public:
    TrustTransactionsScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

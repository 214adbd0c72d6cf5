#pragma once

#include "core/menus/menu_screen.h"

// The transactions page: the trust and business transaction menus, the fee transfer and cards still to be connected.
class TransactionsScreen : public MenuScreen {
    Q_OBJECT
public:
    TransactionsScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

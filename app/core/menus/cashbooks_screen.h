#pragma once

#include "core/menus/menu_screen.h"

// The cashbooks page: the trust and business cashbooks and cards still to be connected.
class CashbooksScreen : public MenuScreen {
    Q_OBJECT
public:
    CashbooksScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

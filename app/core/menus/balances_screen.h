/*
 * Its constructor hands MenuScreen the twelve-tile grid built by balancesConfig.
 */
#pragma once

#include "core/menus/menu_screen.h"

// The balances options.
class BalancesScreen : public MenuScreen {
    Q_OBJECT
public:
    BalancesScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

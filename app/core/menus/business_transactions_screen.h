/*
 * Its constructor passes businessTransactionsConfig's twelve-tile option grid to MenuScreen, which
 * builds every card.
 */
#pragma once

#include "core/menus/menu_screen.h"

// The business transactions options.
class BusinessTransactionsScreen : public MenuScreen {
    Q_OBJECT
public:
    BusinessTransactionsScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

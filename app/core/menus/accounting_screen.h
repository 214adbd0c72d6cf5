#pragma once

#include "core/menus/menu_screen.h"

// The "Other" section of the main shell: cards that open the report and statement screens.
class AccountingScreen : public MenuScreen {
    Q_OBJECT
public:
    AccountingScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

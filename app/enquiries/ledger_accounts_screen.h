#pragma once

#include "core/ui/placeholder_page.h"

// The ledger accounts. Stands in as a placeholder page until the screen itself is built.
class LedgerAccountsScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    LedgerAccountsScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

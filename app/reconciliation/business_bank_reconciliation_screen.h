#pragma once

#include "core/ui/placeholder_page.h"

// Bank reconciliation of trust and business statements. Stands in as a placeholder page until the screen itself is
// built.
class BusinessBankReconciliationScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    BusinessBankReconciliationScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

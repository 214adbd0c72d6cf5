#pragma once

#include "core/ui/placeholder_page.h"

// Reverses a business cheque by posting a business receipt. Stands in as a placeholder page until the screen itself is
// built.
class BusinessChequeReversalScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    BusinessChequeReversalScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

#pragma once

#include "core/ui/placeholder_page.h"

// Reverses a business receipt by posting a business cheque. Stands in as a placeholder page until the screen itself is
// built.
class BusinessReceiptReversalScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    BusinessReceiptReversalScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

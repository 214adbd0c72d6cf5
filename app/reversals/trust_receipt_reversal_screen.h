#pragma once

#include "core/ui/placeholder_page.h"

// Reverses a trust receipt by posting a trust cheque. Stands in as a placeholder page until the screen itself is built.
class TrustReceiptReversalScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    TrustReceiptReversalScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

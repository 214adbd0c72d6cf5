#pragma once

#include "core/ui/placeholder_page.h"

// Reverses a trust cheque by posting a trust receipt. Stands in as a placeholder page until the screen itself is built.
class TrustChequeReversalScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    TrustChequeReversalScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

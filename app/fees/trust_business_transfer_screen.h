#pragma once

#include "core/ui/placeholder_page.h"

// Moves untransferred fees from trust to business. Stands in as a placeholder page until the screen itself is built.
class TrustBusinessTransferScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    TrustBusinessTransferScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

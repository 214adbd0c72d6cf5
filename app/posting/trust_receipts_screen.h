#pragma once

#include "core/ui/placeholder_page.h"

// The trust receipts posting screen. Stands in as a placeholder page until the screen itself is built.
class TrustReceiptsScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    TrustReceiptsScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

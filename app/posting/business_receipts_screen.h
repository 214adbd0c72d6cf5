#pragma once

#include "core/ui/placeholder_page.h"

// The business receipts posting screen. Stands in as a placeholder page until the screen itself is built.
class BusinessReceiptsScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    BusinessReceiptsScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

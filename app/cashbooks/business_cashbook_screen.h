#pragma once

#include "core/ui/placeholder_page.h"

// The business cashbook. Stands in as a placeholder page until the screen itself is built.
class BusinessCashbookScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    BusinessCashbookScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

#pragma once

#include "core/ui/placeholder_page.h"

// The trust cashbook. Stands in as a placeholder page until the screen itself is built.
class TrustCashbookScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    TrustCashbookScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

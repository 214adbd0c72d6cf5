#pragma once

#include "core/ui/placeholder_page.h"

// The business cheques posting screen. Stands in as a placeholder page until the screen itself is built.
class BusinessChequesScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    BusinessChequesScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

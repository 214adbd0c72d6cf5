#pragma once

#include "core/ui/placeholder_page.h"

// The new client form. Stands in as a placeholder page until the screen itself is built.
class NewClientScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    NewClientScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

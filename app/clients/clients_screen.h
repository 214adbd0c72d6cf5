#pragma once

#include "core/ui/placeholder_page.h"

// The client register. Stands in as a placeholder page until the screen itself is built.
class ClientsScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    ClientsScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

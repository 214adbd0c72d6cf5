#pragma once

#include "core/ui/placeholder_page.h"

// The trust fees posting screen. Stands in as a placeholder page until the screen itself is built.
class FeesScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    FeesScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

#pragma once

#include "core/ui/placeholder_page.h"

// The business fees posting screen. Stands in as a placeholder page until the screen itself is built.
class FeesBScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    FeesBScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

#pragma once

#include "core/ui/placeholder_page.h"

// The trust cheques posting screen. Stands in as a placeholder page until the screen itself is built.
class TrustChequesScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    TrustChequesScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

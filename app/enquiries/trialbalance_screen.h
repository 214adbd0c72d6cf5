#pragma once

#include "core/ui/placeholder_page.h"

// The trial balance. Stands in as a placeholder page until the screen itself is built.
class TrialbalanceScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    TrialbalanceScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

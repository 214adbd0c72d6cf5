#pragma once

#include "core/ui/placeholder_page.h"

// The diary list. Stands in as a placeholder page until the screen itself is built.
class DiaryScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    DiaryScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

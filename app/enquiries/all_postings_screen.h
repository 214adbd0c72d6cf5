#pragma once

#include "core/ui/placeholder_page.h"

// All postings. Stands in as a placeholder page until the screen itself is built.
class AllPostingsScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    AllPostingsScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

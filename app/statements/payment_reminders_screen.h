#pragma once

#include "core/ui/placeholder_page.h"

// Payment reminders for debtors. Stands in as a placeholder page until the screen itself is built.
class PaymentRemindersScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    PaymentRemindersScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);
};

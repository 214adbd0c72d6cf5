#include "statements/payment_reminders_screen.h"

PaymentRemindersScreen::PaymentRemindersScreen(QString userId, QString lawFirm, QWidget *parent)
    : UserScreenPlaceholder(QStringLiteral("PaymentRemindersScreen"), QStringLiteral("Payment Reminders"),
                            std::move(userId), std::move(lawFirm), {}, parent)
{
}

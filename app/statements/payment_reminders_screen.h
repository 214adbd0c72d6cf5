#pragma once

#include "core/ui/user_page.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class PaymentRemindersState;
class QLabel;
class QToolButton;

namespace payment_reminders {
struct Debtor;
}

namespace ui {
class CardList;
class CardModel;
class StatePanel;
} // namespace ui

// The debtors that still owe money, each with "EMAIL" (a payment reminder or the latest
// statement, chosen in a sheet) and "SMS REMINDER"; the server sends the message. The data and
// rules are PaymentRemindersState (statements/services/payment_reminders.h).
class PaymentRemindersScreen : public QWidget, public UserPage {
    Q_OBJECT
public:
    PaymentRemindersScreen(QString userId, QString lawFirm, QWidget *parent = nullptr);

    PaymentRemindersState *state() const { return m_state; }
    ui::StatePanel *statePanel() const { return m_panel; }
    ui::CardList *debtorList() const { return m_list; }
    QToolButton *refreshButton() const { return m_refresh; }

    // Card buttons, left to right.
    enum Action { Email = 0, Sms = 1 };

    // Asks which e-mail to send: "reminder", "statement", or none when the sheet was closed.
    static QCoro::Task<std::optional<QString>> chooseEmail(QWidget *anchor);

private:
    void _refresh();
    QCoro::Task<void> _showEmailActions(int row);
    void _showSnackBar(const QString &text);

    PaymentRemindersState *m_state;
    QToolButton *m_refresh;
    ui::StatePanel *m_panel;
    QLabel *m_count;
    QLabel *m_total;
    QLabel *m_refusedNote;
    QLabel *m_headingCount;
    ui::CardModel *m_model;
    ui::CardList *m_list;
};

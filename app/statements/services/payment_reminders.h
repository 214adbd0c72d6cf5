#pragma once

// Payment reminders: the firm's debtors that still owe money (get_debtors_outstanding.php), and
// one message at a time sent to one of them by the server: a payment reminder or the latest
// statement by e-mail (send_monthly_invoice.php), or a payment reminder by SMS
// (send_debtor_message.php). No widgets: the payment reminders screen shows this state.
//
//   auto *state = new PaymentRemindersState(userId, this);
//   connect(state, &PaymentRemindersState::changed, this, &Screen::_refresh);
//   connect(state, &PaymentRemindersState::message, this, &Screen::_showSnackBar);
//   state->loadDebtors();
//   state->_sendDebtorMessage(row, u"sms"_s, u"reminder"_s);

#include "core/util/json.h"
#include "core/util/money.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace payment_reminders {

// A value as text, trimmed (missing: empty).
QString _text(const ordered_json &value);
// A number as it is, else its text read as an amount whose whole part may be grouped by commas
// ("1,250.50"; reply_amount::money); 0 when missing, null or blank. None (refused) for what cannot
// be read ("abc", "R 5", "12,5", a flag), for "NaN", "Infinity", "-Infinity" and "inf", and for an
// amount beyond Money::largestTyped(): it is never shown or totalled as a plausible figure.
std::optional<Money> _toDouble(const ordered_json &value);
// An integer as it is, another number truncated, else its text read as an integer; 0 when
// missing, unreadable or outside the 64-bit range.
qint64 _toInt(const ordered_json &value);

// One debtor row as the server sent it, kept whole, with what the screen reads of it.
struct Debtor {
    ordered_json row;

    QString account() const;
    QString email() const;
    QString mobile() const;
    // None when the balance is refused (it cannot be read, or is out of range).
    std::optional<Money> outstanding() const;
    // "name", else "par1 par2" trimmed, else "Unknown debtor".
    QString displayName() const;
};

// The rows of a load: those without "debtor" or whose debtor flag reads 2, in the server's order.
// The total is the sum of the balances that were read, summed with an overflow check (none: too
// large to total); the refused balances are counted, not summed.
struct DebtorList {
    QList<Debtor> debtors;
    std::optional<Money> total = Money();
    int refused = 0;
};

// "R" + "#,##0.00": "R2,500.50".
QString amountText(Money amount);
// A debtor's balance as its card shows it: the amount, or "Amount refused".
QString balanceText(const Debtor &debtor);
// The OUTSTANDING total: the amount, or "Too large to total".
QString totalText(const std::optional<Money> &total);
// "1 refused balance is not in the total." ("2 refused balances are ..."); empty for none.
QString refusedNote(int refused);

// Loads the list. Fails with "Your saved userId is missing. Please sign in again.", "Server error
// <status>", the reply's "message" or "Unable to load debtors.".
QCoro::Task<DebtorList> loadDebtors(QString fallbackUserId);
// The rows of a successful reply: "data" (missing: none) must be a list of objects.
DebtorList readDebtors(const ordered_json &reply);
// Sends one message: channel "email" or "sms", messageType "reminder" or "statement". Fails with
// the reply's "message" or "The server could not send this EMAIL message." (or SMS).
QCoro::Task<void> sendMessage(QString fallbackUserId, QString account, QString channel, QString messageType);

} // namespace payment_reminders

class PaymentRemindersState : public QObject {
    Q_OBJECT
public:
    explicit PaymentRemindersState(QString userId, QObject *parent = nullptr);

    const QList<payment_reminders::Debtor> &debtors() const { return m_debtors; }
    bool isLoading() const { return m_loading; }
    bool isSending() const { return m_sending; }
    // None when the shown balances are too large to total.
    const std::optional<Money> &totalOutstanding() const { return m_total; }
    // The shown balances refused as unreadable or out of range (not in the total).
    int refusedCount() const { return m_refused; }
    int debtorCount() const { return int(m_debtors.size()); }
    const std::optional<QString> &error() const { return m_error; }

    QCoro::Task<void> loadDebtors();
    // The rows of a load that succeeded: they replace the list, the total and any failure.
    void setDebtors(payment_reminders::DebtorList list);
    // Refuses a debtor without an account, e-mail address (e-mail) or mobile number (SMS) with a
    // message; otherwise sends, tells the result and reloads after a success. One at a time.
    QCoro::Task<void> _sendDebtorMessage(payment_reminders::Debtor debtor, QString channel, QString messageType);

signals:
    void changed();
    // A text for the message bar.
    void message(const QString &text);

private:
    QString m_userId;
    QList<payment_reminders::Debtor> m_debtors;
    bool m_loading = false;
    bool m_sending = false;
    std::optional<Money> m_total = Money();
    int m_refused = 0;
    std::optional<QString> m_error;
};

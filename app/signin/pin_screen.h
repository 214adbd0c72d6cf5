#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace signin {
class PinDots;
class PinKeypad;
} // namespace signin
namespace ui {
class BusyAction;
class ProgressRing;
} // namespace ui

// The PIN unlock screen shown to a signed-in user at start: the five-digit PIN on its own
// keypad, checked at the server, opens the signed-in application.
class PinScreen : public QWidget {
    Q_OBJECT
public:
    PinScreen(QString lawFirm, QString userId, QString email, QWidget *parent = nullptr);

    const QString &lawFirmValue() const { return m_lawFirm; }
    const QString &userId() const { return m_userId; }
    const QString &email() const { return m_email; }
    QString lawFirm() const;

    const QString &pin() const { return m_pin; }
    QString statusText() const;
    bool isBusy() const;
    signin::PinKeypad *keypad() const { return m_keypad; }
    signin::PinDots *dots() const { return m_dots; }
    QPushButton *forgotPinButton() const { return m_forgot; }
    QToolButton *optionsButton() const { return m_options; }

    void _enterDigit(const QString &digit);
    void _deleteDigit();
    void _forgotPin();
    void _logout();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> _verifyPin();
    QCoro::Task<void> runLogout();
    void _showError(const QString &message);
    void refresh();

    QString m_lawFirm;
    QString m_userId;
    QString m_email;

    QString m_pin;
    std::optional<QString> m_status;
    ui::BusyAction *m_verifying;
    ui::BusyAction *m_signingOut;
    bool m_finished = false; // the PIN opened the application, or the user signed out

    signin::PinDots *m_dots;
    signin::PinKeypad *m_keypad;
    QLabel *m_statusLabel;
    ui::ProgressRing *m_ring;
    QLabel *m_busyLabel;
    QPushButton *m_forgot;
    QToolButton *m_options;
};

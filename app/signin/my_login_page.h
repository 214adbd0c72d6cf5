#pragma once

#include "core/util/json.h"
#include "signin/services/login_api.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class QLineEdit;
class QPushButton;

namespace ui {
class BusyAction;
class BusyButton;
} // namespace ui

// The login page: e-mail address and five-digit PIN, Google sign-in and the biometric prompt.
// Its requests are login_api's (signin/services/login_api.h).
class MyLoginPage99 : public QWidget {
    Q_OBJECT
public:
    explicit MyLoginPage99(std::optional<QString> userId = std::nullopt, QString lawFirm = QString(),
                           QWidget *parent = nullptr);

    // The given user id, else the remembered one as text.
    std::optional<QString> userId() const;
    const QString &lawFirmValue() const { return m_lawFirm; }
    QString lawFirm() const;

    QLineEdit *emailField() const { return m_email; }
    QLineEdit *pinField() const { return m_pin; }
    bool isLoginRunning() const;
    bool isPromptShowing() const { return m_promptShowing; }

    void login();
    void googleSignIn();
    void biometricLogin();
    void _cancelAuthentication();

private:
    QCoro::Task<void> runLogin();
    QCoro::Task<void> PageRoute(QString email, qint64 userId, QString username);
    QCoro::Task<void> navigateToLumora(QString email, qint64 userId, QString username);
    QCoro::Task<void> runGoogleSignIn();
    QCoro::Task<void> _checkBiometrics();
    QCoro::Task<void> _authenticate();
    void refresh();
    bool isSigningIn() const;

    std::optional<QString> m_userId;
    QString m_lawFirm;

    QLineEdit *m_email;
    QLineEdit *m_pin;
    ui::BusyButton *m_login;
    ui::BusyButton *m_google;
    ui::BusyButton *m_biometric;
    QPushButton *m_cancelPrompt;
    QPushButton *m_forgot;
    QPushButton *m_signUp;

    // A sign-in (e-mail and PIN, or Google) replaces this page with its answer, so nothing else
    // may leave it meanwhile.
    ui::BusyAction *m_loginRunning;
    ui::BusyAction *m_googleRunning;
    ui::BusyAction *m_biometricRunning;

    bool m_pinHidden = true;
    bool m_promptShowing = false;
};

#pragma once

#include "core/util/json.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class QLineEdit;
class QPushButton;

namespace ui {
class BusyAction;
class BusyButton;
} // namespace ui

// Remembers the Google account id of the running sign-in for the Google requests.
class UserManager {
public:
    static UserManager &instance();
    // Kept in memory only: the account id is what the server signs the user in with, so it
    // is not written to the preferences file.
    void setUserToken(const QString &token) { m_token = token; }
    const QString &userToken() const { return m_token; }

private:
    QString m_token;
};

// The login page: e-mail address and five-digit PIN, Google sign-in and the biometric prompt.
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

    // The kept login reply: message, id, username, email, law_firm, auth_token, auth_expires_at.
    static ordered_json keptReply(const ordered_json &reply);

    void login();
    void googleSignIn();
    void biometricLogin();
    void _cancelAuthentication();

private:
    QCoro::Task<void> runLogin();
    QCoro::Task<ordered_json> performLogin(QString email, QString pin);
    QCoro::Task<void> PageRoute(QString email, qint64 userId, QString username);
    QCoro::Task<void> navigateToLumora(QString email, qint64 userId, QString username);
    QCoro::Task<void> runGoogleSignIn();
    QCoro::Task<bool> doesUserExist(QString token, QString email, QString displayName);
    QCoro::Task<std::optional<qint64>> getUserId3(QString token);
    QCoro::Task<std::optional<ordered_json>> getUserId(QString token);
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

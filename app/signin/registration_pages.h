#pragma once

// The first three pages of the law firm registration: the firm's details (RegisterPage1), the
// address with its explicit confirmation (EmailPage) and the six-digit code sent to it
// (EmailConfirmationPage), which leads to the PIN pages.

#include "signin/services/registration_details.h"

#include <QCoro/QCoroTask>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;

namespace ui {
class BusyAction;
class BusyButton;
class LabeledField;
class ResponsiveFields;
} // namespace ui

class RegisterPage1 : public QWidget {
    Q_OBJECT
public:
    explicit RegisterPage1(std::optional<QString> userId = std::nullopt, QWidget *parent = nullptr);

    // The given user id, else the remembered one as text, else none.
    std::optional<QString> userId() const;
    ui::LabeledField *field(int index) const { return m_fields.value(index); }
    ui::ResponsiveFields *fieldGroup() const { return m_group; }

    static bool isValidEmail(const QString &text);

private:
    void _continue();

    std::optional<QString> m_userId;
    QList<ui::LabeledField *> m_fields;
    ui::ResponsiveFields *m_group;
};

class EmailPage : public QWidget {
    Q_OBJECT
public:
    explicit EmailPage(RegistrationDetails details, QWidget *parent = nullptr);

    const RegistrationDetails &details() const { return m_details; }
    bool isSending() const;
    QString errorText() const;

private:
    void _confirmEmail();
    QCoro::Task<void> confirmAndSend(QString address);
    QCoro::Task<void> _sendEmailCode(QString address);
    void setError(const QString &error);

    RegistrationDetails m_details;
    QLineEdit *m_email;
    QLabel *m_error;
    ui::BusyButton *m_button;
    ui::BusyAction *m_sending;
};

class EmailConfirmationPage : public QWidget {
    Q_OBJECT
public:
    explicit EmailConfirmationPage(RegistrationDetails details, QWidget *parent = nullptr);

    const RegistrationDetails &details() const { return m_details; }
    QString errorText() const;

private:
    void _verifyCode();
    void _resendCode();
    QCoro::Task<void> verify(QString code);
    QCoro::Task<void> resend();
    void setError(const QString &error);

    RegistrationDetails m_details;
    QLineEdit *m_code;
    QLabel *m_error;
    ui::BusyButton *m_confirm;
    ui::BusyButton *m_resend;
    ui::BusyAction *m_verifying;
    ui::BusyAction *m_resending;
};

#pragma once

// The password reset: EmailPage2 has a reset code sent, ResetCodePage checks it and
// NewPasswordPage sets the new password. The PIN reset reuses the first two pages' shape
// (ResetEmailPageBase, ResetCodePageBase). Their requests are reset_api's
// (signin/services/reset_api.h).

#include "core/ui/navigator.h"
#include "signin/services/reset_api.h"

#include <QCoro/QCoroTask>
#include <QUrl>
#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

namespace ui {
class BusyAction;
class BusyButton;
} // namespace ui

// One step of a reset: a text, a field, and "Continue", which sends the trimmed field text.
class ResetFieldPage : public QWidget {
    Q_OBJECT
public:
    QLineEdit *field() const { return m_field; }
    bool isBusy() const;

protected:
    struct Look {
        QString title;
        QString intro;
        QString hint;
        QString fieldName;
        QString emptyMessage;
        bool digits = false;
    };
    ResetFieldPage(const Look &look, QWidget *parent);
    // Sends the value; a message for the user when the server refused it, none when done.
    virtual QCoro::Task<std::optional<QString>> submit(QString value) = 0;
    virtual void succeeded(const QString &value) = 0;

private:
    void _continue();
    QCoro::Task<void> send(QString value);

    QString m_emptyMessage;
    QLineEdit *m_field;
    ui::BusyButton *m_button;
    ui::BusyAction *m_sending;
};

// "Forgot Password": the address to send a reset code to.
class ResetEmailPageBase : public ResetFieldPage {
    Q_OBJECT
public:
    const std::optional<QString> &givenUserId() const { return m_userId; }
    const std::optional<QString> &givenLawFirm() const { return m_lawFirm; }
    QLineEdit *emailField() const { return field(); }

protected:
    ResetEmailPageBase(std::optional<QString> userId, std::optional<QString> lawFirm, QWidget *parent);
    virtual QWidget *nextPage(const QString &address) = 0;
    QCoro::Task<std::optional<QString>> submit(QString value) override;
    void succeeded(const QString &value) override;

private:
    std::optional<QString> m_userId;
    std::optional<QString> m_lawFirm;
};

// "Enter Reset Code": the code sent to the address.
class ResetCodePageBase : public ResetFieldPage {
    Q_OBJECT
public:
    const QString &email() const { return m_email; }
    const std::optional<QString> &givenUserId() const { return m_userId; }
    const std::optional<QString> &givenLawFirm() const { return m_lawFirm; }
    QLineEdit *codeField() const { return field(); }

protected:
    ResetCodePageBase(QString email, std::optional<QString> userId, std::optional<QString> lawFirm, QWidget *parent);
    virtual QWidget *nextPage(const QString &code) = 0;
    QCoro::Task<std::optional<QString>> submit(QString value) override;
    void succeeded(const QString &value) override;

private:
    QString m_email;
    std::optional<QString> m_userId;
    std::optional<QString> m_lawFirm;
};

// Opened by the login page in its place. Its back control (and a successful password update)
// returns to the login page.
class EmailPage2 : public ResetEmailPageBase, public ui::BackHandler {
    Q_OBJECT
public:
    explicit EmailPage2(std::optional<QString> userId = std::nullopt, std::optional<QString> lawFirm = std::nullopt,
                        QWidget *parent = nullptr);
    std::optional<QString> userId() const;
    QString lawFirm() const;
    void handleBack(QVariant result) override;
    // Replaces this page with the login page.
    void backToLogin();

protected:
    QWidget *nextPage(const QString &address) override;
};

class ResetCodePage : public ResetCodePageBase {
    Q_OBJECT
public:
    ResetCodePage(QString email, std::optional<QString> userId = std::nullopt,
                  std::optional<QString> lawFirm = std::nullopt, QWidget *parent = nullptr);
    std::optional<QString> userId() const;
    QString lawFirm() const;

protected:
    QWidget *nextPage(const QString &code) override;
};

class NewPasswordPage : public QWidget {
    Q_OBJECT
public:
    NewPasswordPage(QString email, QString code, QWidget *parent = nullptr);

    // The rules, on the copy of the new password.
    static bool hasLength(const QString &p) { return p.size() >= 8; }
    static bool _hasUppercase(const QString &p);
    static bool _hasLowercase(const QString &p);
    static bool _hasNumber(const QString &p);
    static bool _hasSpecialChar(const QString &p);
    static bool _hasNoSpaces(const QString &p);
    static bool _allValid(const QString &p);
    static int _strengthScore(const QString &p);
    static QString _strengthLabel(int score);

    QLineEdit *passwordField() const { return m_password; }
    QLineEdit *confirmField() const { return m_confirm; }
    bool meterVisible() const;
    QString strengthText() const;

private:
    void _resetPassword();
    QCoro::Task<void> sendPassword(QString password);
    void refresh();

    QString m_email;
    QString m_code;
    QString m_copy;
    QLineEdit *m_password;
    QLineEdit *m_confirm;
    QWidget *m_meter;
    QProgressBar *m_bar;
    QLabel *m_strength;
    QList<QLabel *> m_rules;
    ui::BusyButton *m_button;
    ui::BusyAction *m_updating;
};

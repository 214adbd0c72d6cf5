#pragma once

// The PIN reset, opened from the PIN screen: EmailPage3 has a reset code sent, PinResetCodePage
// checks it, CreatePinScreen2 takes the new PIN and ConfirmPinScreen2 takes it again and
// resets it on the server, then opens the signed-in application with a fresh session.

#include "signin/pin_entry_page.h"
#include "signin/reset_pages.h"

#include <QCoro/QCoroTask>

class EmailPage3 : public ResetEmailPageBase {
    Q_OBJECT
public:
    explicit EmailPage3(std::optional<QString> userId = std::nullopt, std::optional<QString> lawFirm = std::nullopt,
                        QWidget *parent = nullptr);
    QString lawFirm() const;

protected:
    QWidget *nextPage(const QString &address) override;
};

class PinResetCodePage : public ResetCodePageBase {
    Q_OBJECT
public:
    PinResetCodePage(QString email, std::optional<QString> userId, std::optional<QString> lawFirm,
                     QWidget *parent = nullptr);
    QString lawFirm() const;

protected:
    QWidget *nextPage(const QString &code) override;
};

// What the PIN pages of the reset carry.
struct PinResetValues {
    QString email;
    QString code;
    std::optional<QString> userId;
    std::optional<QString> lawFirm;
};

class CreatePinScreen2 : public signin::CreatePinPage {
    Q_OBJECT
public:
    explicit CreatePinScreen2(PinResetValues values, QWidget *parent = nullptr);
    QString lawFirm() const;
    const PinResetValues &values() const { return m_values; }

protected:
    QWidget *makeConfirmPage(const QString &pin) override;

private:
    PinResetValues m_values;
};

class ConfirmPinScreen2 : public signin::ConfirmPinPage {
    Q_OBJECT
public:
    ConfirmPinScreen2(PinResetValues values, QString pin, QWidget *parent = nullptr);
    QString lawFirm() const;
    const PinResetValues &values() const { return m_values; }

protected:
    QCoro::Task<void> complete(QString pin) override;

private:
    QCoro::Task<void> _saveRegistration(QString pin);

    PinResetValues m_values;
};

#pragma once

// The last two registration pages: choosing the PIN and confirming it, which completes the
// registration on the server and opens the signed-in application.

#include "signin/pin_entry_page.h"
#include "signin/services/registration_details.h"

#include <QCoro/QCoroTask>

class CreatePinScreen : public signin::CreatePinPage {
    Q_OBJECT
public:
    explicit CreatePinScreen(RegistrationDetails details, QWidget *parent = nullptr);
    const RegistrationDetails &details() const { return m_details; }

protected:
    QWidget *makeConfirmPage(const QString &pin) override;

private:
    RegistrationDetails m_details;
};

class ConfirmPinScreen : public signin::ConfirmPinPage {
    Q_OBJECT
public:
    ConfirmPinScreen(RegistrationDetails details, QString pin, QWidget *parent = nullptr);
    const RegistrationDetails &details() const { return m_details; }

protected:
    QCoro::Task<void> complete(QString pin) override;

private:
    QCoro::Task<void> _saveRegistration(QString pin);

    RegistrationDetails m_details;
};

#pragma once

// The PIN pages of the registration and of the PIN reset: a symbol, a heading, a line of text,
// optionally the address, the five dots, optionally a status line, the keypad and the label
// "SECURE REGISTRATION". CreatePinPage takes a new PIN and opens its confirmation page;
// ConfirmPinPage takes it again and, when both agree, completes the work of the flow.

#include <QColor>
#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;

namespace ui {
class BusyAction;
class ProgressRing;
} // namespace ui

namespace signin {

class PinDots;
class PinKeypad;

struct PinPageLook {
    QString title;
    int symbol; // signin::Symbol
    QString heading;
    QString text;
    std::optional<QString> email; // shown under the text when given
    bool statusLine = false;
};

class PinEntryPage : public QWidget {
    Q_OBJECT
public:
    const QString &pin() const { return m_pin; }
    PinDots *dots() const { return m_dots; }
    PinKeypad *keypad() const { return m_keypad; }
    // The status line's message; empty when none.
    QString statusText() const;

protected:
    PinEntryPage(const PinPageLook &look, QWidget *parent);

    virtual void _enterDigit(const QString &digit) = 0;
    virtual void _deleteDigit() = 0;

    void setPin(const QString &pin);
    // The status line: the message in red when there is one, else a ring while busy.
    void showStatus(const std::optional<QString> &message, bool busy);

private:
    QString m_pin;
    PinDots *m_dots;
    PinKeypad *m_keypad;
    QLabel *m_status = nullptr;
    ui::ProgressRing *m_ring = nullptr;
};

// Choosing a PIN: at the fifth digit the confirmation page opens above this one; the entry
// stays, so a deletion and a new fifth digit open it again.
class CreatePinPage : public PinEntryPage {
    Q_OBJECT
public:
    bool isNavigating() const;

protected:
    CreatePinPage(const PinPageLook &look, bool deleteHaptic, QWidget *parent);
    virtual QWidget *makeConfirmPage(const QString &pin) = 0;

    void _enterDigit(const QString &digit) override;
    void _deleteDigit() override;
    void _continue();

private:
    bool m_deleteHaptic;
    ui::BusyAction *m_navigating; // the confirmation page is open above this one
};

// Entering the PIN again. A mismatch empties the entry with "PINs do not match. Please try
// again."; a match runs complete(), which ends with finishFailed() or leaves the page.
class ConfirmPinPage : public PinEntryPage {
    Q_OBJECT
public:
    bool isBusy() const;
    const QString &chosenPin() const { return m_chosenPin; }

protected:
    ConfirmPinPage(const PinPageLook &look, QString chosenPin, bool deleteHaptic, int compareDelayMs, QWidget *parent);
    // The completion with the confirmed PIN; the page is busy until it ends.
    virtual QCoro::Task<void> complete(QString pin) = 0;
    // The completion failed: the message shows (the page is no longer busy once it ends).
    void finishFailed(const QString &message, bool emptyEntry);

    void _enterDigit(const QString &digit) override;
    void _deleteDigit() override;
    void _confirmPin();

private:
    QCoro::Task<void> compare();
    void showBusy(bool busy);
    void setMessage(const std::optional<QString> &message);

    QString m_chosenPin;
    bool m_deleteHaptic;
    int m_compareDelayMs;
    ui::BusyAction *m_confirming;
    std::optional<QString> m_message;
};

} // namespace signin

/*
 * Builds the shared layout of the PIN pages and drives their five-digit entry. PinEntryPage owns
 * the entry string, the dots and the keypad, and it forwards keypad signals to the virtual
 * _enterDigit and _deleteDigit. setPin keeps the dot count in step with the string. CreatePinPage
 * pushes its confirmation page at the fifth digit and ignores input while that page is open.
 * ConfirmPinPage compares the second entry with the chosen PIN, after an optional delay, and then
 * either runs the subclass's complete() or empties the entry with a mismatch message.
 */
#include "signin/pin_entry_page.h"
#include "core/ui/busy_action.h"

#include "core/platform/haptics.h"
#include "core/ui/navigator.h"
#include "core/ui/style.h"
#include "core/ui/wrap_label.h"
#include "signin/pin_pad.h"
#include "signin/signin_common.h"

#include <QCoro/QCoroTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace signin {

PinEntryPage::PinEntryPage(const PinPageLook &look, QWidget *parent) : QWidget(parent)
{
    QVBoxLayout *column = buildPage(this, look.title, 420);
    column->setAlignment(Qt::AlignHCenter);
    auto *tile = symbolTile(Symbol(look.symbol), this, TileTone::Ink);
    column->addWidget(tile, 0, Qt::AlignHCenter);
    column->addWidget(heading(look.heading, this));
    column->addWidget(bodyLine(look.text, this));
    // The address line appears only when the look carries one.
    if (look.email) {
        auto *email = new ui::WrapLabel(*look.email, this);
        email->setObjectName(QStringLiteral("emailLine"));
        email->setAlignment(Qt::AlignCenter);
        QFont f = email->font();
        f.setBold(true);
        email->setFont(f);
        column->addWidget(email);
    }
    m_dots = new PinDots(this);
    column->addWidget(m_dots, 0, Qt::AlignHCenter);
    // m_status and m_ring are created only here, so they stay null on pages without a status line;
    // statusText and showStatus both check for that.
    if (look.statusLine) {
        auto *statusRow = new QWidget(this);
        // A fixed height keeps the keypad from shifting when the message or the ring shows or
        // hides.
        statusRow->setFixedHeight(28);
        auto *row = new QHBoxLayout(statusRow);
        row->setContentsMargins(0, 0, 0, 0);
        m_status = new QLabel(statusRow);
        m_status->setObjectName(QStringLiteral("statusText"));
        m_status->setAlignment(Qt::AlignCenter);
        ui::setRole(m_status, "error");
        m_ring = new ui::ProgressRing(statusRow);
        row->addStretch(1);
        row->addWidget(m_status);
        row->addWidget(m_ring);
        row->addStretch(1);
        m_status->hide();
        m_ring->hide();
        column->addWidget(statusRow);
    }
    m_keypad = new PinKeypad(this);
    column->addWidget(m_keypad, 0, Qt::AlignHCenter);
    auto *foot = new QLabel(QStringLiteral("SECURE REGISTRATION"), this);
    foot->setAlignment(Qt::AlignCenter);
    ui::setRole(foot, "caption");
    column->addWidget(foot);
    column->addStretch(1);

    // Keypad signals reach the subclass's overrides of _enterDigit and _deleteDigit.
    connect(m_keypad, &PinKeypad::digitPressed, this, [this](const QString &d) { _enterDigit(d); });
    connect(m_keypad, &PinKeypad::backspacePressed, this, [this] { _deleteDigit(); });
}

QString PinEntryPage::statusText() const
{
    return m_status && !m_status->isHidden() ? m_status->text() : QString();
}

void PinEntryPage::setPin(const QString &pin)
{
    m_pin = pin;
    // The dots follow the string length; for example, "123" fills three of the five.
    m_dots->setFilled(int(pin.size()));
}

void PinEntryPage::showStatus(const std::optional<QString> &message, bool busy)
{
    if (!m_status)
        return;
    // A message wins over the ring. With a message and busy, only the label shows. With no message
    // and busy, only the ring shows. With neither, both are hidden.
    m_status->setText(message.value_or(QString()));
    m_status->setVisible(message.has_value());
    m_ring->setVisible(!message && busy);
}

CreatePinPage::CreatePinPage(const PinPageLook &look, bool deleteHaptic, QWidget *parent)
    : PinEntryPage(look, parent), m_deleteHaptic(deleteHaptic), m_navigating(new ui::BusyAction(this))
{
}

bool CreatePinPage::isNavigating() const
{
    return m_navigating->isBusy();
}

void CreatePinPage::_enterDigit(const QString &digit)
{
    // Five digits is the cap, and digits are also ignored while the confirmation page is open, so
    // the entry that opened it stays as it was.
    if (pin().size() >= 5 || isNavigating())
        return;
    haptics::selectionClick();
    setPin(pin() + digit);
    // The fifth digit opens the confirmation at once; there is no separate continue button.
    if (pin().size() == 5)
        _continue();
}

void CreatePinPage::_deleteDigit()
{
    if (pin().isEmpty() || isNavigating())
        return;
    if (m_deleteHaptic)
        haptics::selectionClick();
    // The entry survives the confirmation, so a deletion followed by a new fifth digit opens a
    // fresh confirmation page.
    setPin(pin().left(pin().size() - 1));
}

namespace {
// Ends when the confirmation page leaves.
QCoro::Task<void> awaitConfirmation(Navigator *nav, QWidget *confirm)
{
    // The task ends only when the pushed page leaves, so the BusyAction running it stays busy for
    // as long as the confirmation is open.
    auto confirming = nav->pushForResult(confirm);
    co_await std::move(confirming);
}
} // namespace

void CreatePinPage::_continue()
{
    if (pin().size() != 5 || isNavigating())
        return;
    Navigator *nav = Navigator::of(this);
    // Without a navigator, nothing opens and the five digits stay entered.
    if (!nav)
        return;
    m_navigating->start([this, nav] { return awaitConfirmation(nav, makeConfirmPage(pin())); });
}

ConfirmPinPage::ConfirmPinPage(const PinPageLook &look, QString chosenPin, bool deleteHaptic, int compareDelayMs,
                               QWidget *parent)
    : PinEntryPage(look, parent), m_chosenPin(std::move(chosenPin)), m_deleteHaptic(deleteHaptic),
      m_compareDelayMs(compareDelayMs), m_confirming(new ui::BusyAction(this))
{
    // Each change of the busy state switches the keypad and redraws the status line.
    connect(m_confirming, &ui::BusyAction::busyChanged, this, &ConfirmPinPage::showBusy);
}

bool ConfirmPinPage::isBusy() const
{
    return m_confirming->isBusy();
}

void ConfirmPinPage::showBusy(bool busy)
{
    // While comparing or completing, both the digits and backspace are off, so the entry cannot
    // change under compare().
    keypad()->setDigitsEnabled(!busy);
    keypad()->setBackspaceEnabled(!busy);
    showStatus(m_message, busy);
}

void ConfirmPinPage::setMessage(const std::optional<QString> &message)
{
    m_message = message;
    showStatus(m_message, isBusy());
}

void ConfirmPinPage::_enterDigit(const QString &digit)
{
    if (pin().size() >= 5 || isBusy())
        return;
    haptics::selectionClick();
    setPin(pin() + digit);
    // Any edit clears an earlier mismatch or failure message.
    setMessage(std::nullopt);
    if (pin().size() == 5)
        _confirmPin();
}

void ConfirmPinPage::_deleteDigit()
{
    if (pin().isEmpty() || isBusy())
        return;
    if (m_deleteHaptic)
        haptics::selectionClick();
    setPin(pin().left(pin().size() - 1));
    setMessage(std::nullopt);
}

void ConfirmPinPage::_confirmPin()
{
    if (pin().size() != 5 || isBusy())
        return;
    // The message is reset quietly here; _enterDigit has already cleared it through setMessage
    // before calling this.
    m_message.reset();
    m_confirming->start([this] { return compare(); });
}

QCoro::Task<void> ConfirmPinPage::compare()
{
    // The coroutine can outlive the page, so self is checked after each suspension.
    QPointer<ConfirmPinPage> self(this);
    // A delay of zero or less compares at once.
    if (m_compareDelayMs > 0) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(m_compareDelayMs));
        if (!self)
            co_return; // the page closed meanwhile
    }
    // On a match, complete() runs within this task, so the page stays busy until it ends.
    if (pin() == m_chosenPin) {
        auto completing = complete(pin());
        co_await std::move(completing);
        co_return;
    }
    // On a mismatch, the entry empties and the message shows; the busy state ends when this task
    // returns.
    haptics::heavyImpact();
    setPin(QString());
    setMessage(QStringLiteral("PINs do not match. Please try again."));
}

void ConfirmPinPage::finishFailed(const QString &message, bool emptyEntry)
{
    // emptyEntry decides whether the five digits stay for another try or are wiped.
    if (emptyEntry)
        setPin(QString());
    setMessage(message);
}

} // namespace signin

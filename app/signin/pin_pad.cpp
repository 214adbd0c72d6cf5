/*
 * Paints the five PIN dots and builds the on-screen keypad that emits digits. PinDots fills the
 * first m_filled circles and borders every dot in the danger colour while in error. Each change
 * restarts a 150 ms fade that raises the border opacity from 40% to full. PinKeypad places nine
 * digit keys, 0 and backspace on a four-row grid. It forwards clicks as digitPressed with the
 * key's digit, or as backspacePressed. Enabling and dimming act on the digit keys kept in m_keys,
 * while backspace has its own setter.
 */
#include "signin/pin_pad.h"

#include "core/ui/button_text.h"
#include "core/ui/icons.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVariantAnimation>

namespace signin {

PinDots::PinDots(QWidget *parent) : QWidget(parent), m_fade(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("pinDots"));
    // The minimum equals the hint of 160 by 24, which is wider than the 144 pixels the dots need.
    setMinimumSize(sizeHint());
    m_fade->setDuration(150);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    // Each animation step repaints, so the fade becomes visible.
    connect(m_fade, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void PinDots::setFilled(int count)
{
    // Setting the same count again does not restart the fade.
    if (count == m_filled)
        return;
    m_filled = count;
    m_fade->start();
    update();
}

void PinDots::setError(bool error)
{
    if (error == m_error)
        return;
    m_error = error;
    m_fade->start();
    update();
}

void PinDots::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // t runs from 0 to 1 during the fade and is 1 when idle. The border alpha is 0.4 + 0.6 t, so
    // 0.4 at the start and fully opaque after 150 ms.
    const double t = m_fade->state() == QAbstractAnimation::Running ? m_fade->currentValue().toDouble() : 1.0;
    const int diameter = 16, gap = 16;
    // The row is 5×16 + 4×16 = 144 pixels wide and centred; on a 160-wide widget, x starts at 8.
    const int total = 5 * diameter + 4 * gap;
    int x = (width() - total) / 2;
    const int y = (height() - diameter) / 2;
    for (int i = 0; i < 5; ++i, x += diameter + gap) {
        const bool filled = i < m_filled;
        // An error overrides the border colour of every dot, while the fill still follows
        // m_filled.
        QColor border = m_error ? theme::danger() : (filled ? theme::ink() : theme::dotBorder());
        border.setAlphaF(0.4 + 0.6 * t);
        p.setPen(QPen(border, 2));
        p.setBrush(filled ? QBrush(theme::ink()) : QBrush(Qt::NoBrush));
        p.drawEllipse(QRect(x, y, diameter, diameter));
    }
}

namespace {
// A key of the pad. It takes the keyboard focus (Tab); Space, Enter and Return press it. Digit
// keys typed on the keyboard are not PIN input: only the pad's own keys are.
class PadKey : public QPushButton {
public:
    PadKey(const QString &text, QWidget *parent) : QPushButton(ui::buttonText(text), parent)
    {
        setFixedSize(76, 76);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        ui::setRole(this, "key");
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Only an unmodified Enter or Return clicks the key. Other keys, including Space, go to
        // the default button handling.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

QPushButton *roundKey(const QString &text, QWidget *parent)
{
    return new PadKey(text, parent);
}
} // namespace

PinKeypad::PinKeypad(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pinKeypad"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(16);
    // Each string gives its row's three keys from left to right; for example, row 1, column 2 is
    // "6".
    const QString rows[3] = {QStringLiteral("123"), QStringLiteral("456"), QStringLiteral("789")};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const QString digit = rows[r].mid(c, 1);
            auto *key = roundKey(digit, this);
            key->setObjectName(QStringLiteral("key") + digit);
            // digit is captured by value, so each key emits its own text.
            connect(key, &QPushButton::clicked, this, [this, digit] { emit digitPressed(digit); });
            m_keys.insert(digit, key);
            grid->addWidget(key, r, c);
        }
    }
    // 0 sits in the middle of the fourth row, which leaves column 0 of that row blank.
    auto *zero = roundKey(QStringLiteral("0"), this);
    zero->setObjectName(QStringLiteral("key0"));
    connect(zero, &QPushButton::clicked, this, [this] { emit digitPressed(QStringLiteral("0")); });
    m_keys.insert(QStringLiteral("0"), zero);
    grid->addWidget(zero, 3, 1);
    // Backspace is kept out of m_keys, so setDigitsEnabled and setDimmed do not touch it.
    m_backspace = roundKey(QString(), this);
    m_backspace->setObjectName(QStringLiteral("backspaceKey"));
    m_backspace->setIcon(ui::icon("backspace", ui::IconTone::Text));
    m_backspace->setIconSize(QSize(26, 26));
    m_backspace->setToolTip(QStringLiteral("Delete"));
    m_backspace->setAccessibleName(QStringLiteral("Delete"));
    connect(m_backspace, &QPushButton::clicked, this, &PinKeypad::backspacePressed);
    grid->addWidget(m_backspace, 3, 2);
    // Every digit key gets an explicit "dimmed" property of false from the start.
    setDimmed(false);
}

void PinKeypad::setDigitsEnabled(bool enabled)
{
    for (auto *key : std::as_const(m_keys))
        key->setEnabled(enabled);
}

void PinKeypad::setBackspaceEnabled(bool enabled)
{
    m_backspace->setEnabled(enabled);
}

void PinKeypad::setDimmed(bool dimmed)
{
    m_dimmed = dimmed;
    // Only a style property changes here; the keys stay enabled and a tap still emits
    // digitPressed, which the receiving page has to ignore itself.
    for (auto *key : std::as_const(m_keys))
        ui::setStyleProperty(key, "dimmed", dimmed);
}

} // namespace signin

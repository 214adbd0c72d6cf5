/*
 * Implements the busy controls. holdDisabled keeps a list of holders for each control in a
 * BusyHolds child object. ProgressRing turns on a timer only while it is shown. BusyButton wraps a
 * QPushButton with a centred ring; its setBusy swaps the text and icon and holds the inner button
 * disabled through holdDisabled.
 */
#include "core/ui/busy_button.h"

#include "core/ui/button_text.h"
#include "core/ui/style.h"

#include <QHBoxLayout>
#include <QList>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace ui {

// The holders of one control, kept as a child of the control so that they go with it.
class BusyHolds : public QObject {
    Q_OBJECT
public:
    // Parented to the control, so it is deleted with it and found again by findChild on the next
    // call.
    explicit BusyHolds(QObject *control) : QObject(control) {}
    QList<QPointer<const QObject>> holders;
};

void holdDisabled(QWidget *control, const QObject *holder, bool hold)
{
    if (!control)
        return;
    // Direct children only, so a child widget's own BusyHolds is never taken for this control's.
    auto *holds = control->findChild<BusyHolds *>(QString(), Qt::FindDirectChildrenOnly);
    if (!holds)
        holds = new BusyHolds(control);
    // Holders destroyed since the last call have become null and no longer count.
    holds->holders.removeAll(nullptr);
    const bool holding = std::any_of(holds->holders.cbegin(), holds->holders.cend(),
                                     [holder](const QPointer<const QObject> &h) { return h == holder; });
    // Appended only when absent, so holding twice keeps one entry and a single release frees it.
    if (hold && !holding)
        holds->holders.append(holder);
    else if (!hold)
        holds->holders.removeIf([holder](const QPointer<const QObject> &h) { return h == holder; });
    // Enabled only with no holder left: with two actions holding and one releasing, the control
    // stays disabled.
    control->setEnabled(holds->holders.isEmpty());
}

QPushButton *primaryButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(buttonText(text), parent);
    button->setMinimumHeight(48);
    button->setCursor(Qt::PointingHandCursor);
    ui::setRole(button, "primary");
    return button;
}

ProgressRing::ProgressRing(QWidget *parent, int size) : QWidget(parent), m_timer(new QTimer(this)), m_size(size)
{
    setObjectName(QStringLiteral("progressRing"));
    setFixedSize(size, size);
    // Each 50 ms tick adds 30 degrees, so a full turn takes 12 ticks, 600 ms.
    m_timer->setInterval(50);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

QSize ProgressRing::sizeHint() const
{
    return {m_size, m_size};
}

void ProgressRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::WindowText), 2);
    p.setPen(pen);
    // Angles are in sixteenths of a degree: a 270-degree arc whose start moves clockwise as
    // m_angle grows. The 2 px inset keeps the 2 px pen inside the widget.
    p.drawArc(rect().adjusted(2, 2, -2, -2), -m_angle * 16, 270 * 16);
}

void ProgressRing::showEvent(QShowEvent *)
{
    // The timer runs only while the ring is visible, so a hidden ring costs no repaints.
    m_timer->start();
}
void ProgressRing::hideEvent(QHideEvent *)
{
    m_timer->stop();
}

BusyButton::BusyButton(const QString &text, QWidget *parent, bool primary) : QWidget(parent), m_text(text)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = primary ? primaryButton(text, this) : new QPushButton(buttonText(text), this);
    // A layout on the button itself places the ring over the button's centre, between two equal
    // stretches.
    auto *inner = new QHBoxLayout(m_button);
    inner->setContentsMargins(12, 0, 12, 0);
    m_ring = new ProgressRing(m_button);
    inner->addStretch(1);
    inner->addWidget(m_ring);
    inner->addStretch(1);
    m_ring->hide();
    layout->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] {
        // Clicks during work are dropped here as well as by the disabled button.
        if (!m_busy)
            emit clicked();
    });
}

void BusyButton::setBusy(bool busy, const QString &busyText)
{
    m_busy = busy;
    // Held with this button as holder, so another holder of the same inner button keeps its own
    // hold.
    holdDisabled(m_button, this, busy);
    const bool ringAlone = busy && busyText.isEmpty();
    m_ring->setVisible(ringAlone);
    // m_iconHidden makes sure the icon is saved once; a second setBusy(true) does not store the
    // empty icon over it.
    if (ringAlone && !m_iconHidden) {
        m_icon = m_button->icon();
        m_iconHidden = true;
        m_button->setIcon(QIcon());
    } else if (!ringAlone && m_iconHidden) {
        m_iconHidden = false;
        m_button->setIcon(m_icon);
    }
    // The ring alone gets an empty text so nothing sits beside it; a busy text gets the "◌  "
    // prefix.
    if (busy)
        m_button->setText(busyText.isEmpty() ? QString() : QStringLiteral("◌  ") + buttonText(busyText));
    else
        m_button->setText(buttonText(m_text));
}

} // namespace ui

#include "busy_button.moc"

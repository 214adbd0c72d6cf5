/*
 * Shows short text overlays, a centred toast and a message bar that is full-width or floating, on
 * the top-level window of any widget. Each kind is one QLabel per window, found by object name and
 * created on first use, so a new message replaces the one shown. A single-shot child timer hides
 * and clears it, and restarting that timer extends the display. The current functions read back
 * the shown text, empty while hidden.
 */
#include "core/ui/message_bar.h"
#include "core/ui/style.h"
#include "core/ui/toast.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ui {
namespace {

QLabel *overlay(QWidget *anchor, const char *name)
{
    QWidget *window = anchor ? anchor->window() : nullptr;
    if (!window)
        return nullptr;
    auto *label = window->findChild<QLabel *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    if (!label) {
        label = new QLabel(window);
        label->setObjectName(QString::fromLatin1(name));
        label->setWordWrap(true);
        // Clicks pass through the overlay to the widgets beneath it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return label;
}

void place(QLabel *label, bool fullWidth)
{
    QWidget *window = label->parentWidget();
    const int margin = fullWidth ? 0 : 24;
    // E.g. a floating label in an 800-pixel window is min(752, 560) = 560 wide; in a 300-pixel
    // window 252; never below 120.
    const int maxWidth = fullWidth ? window->width() : std::min(window->width() - 2 * margin, 560);
    label->setFixedWidth(std::max(maxWidth, 120));
    label->adjustSize();
    const int x = fullWidth ? 0 : (window->width() - label->width()) / 2;
    // Floating labels sit 48 pixels above the bottom; the position is clamped to 0 in a window
    // shorter than the label.
    const int y = window->height() - label->height() - (fullWidth ? 0 : 48);
    label->move(x, std::max(y, 0));
    label->raise();
    label->show();
}

void arm(QLabel *label, int durationMs)
{
    // One timer per label is reused, so start restarts the countdown for each new message.
    auto *timer = label->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
    if (!timer) {
        timer = new QTimer(label);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, label, [label] {
            label->hide();
            label->clear();
        });
    }
    timer->start(durationMs);
}

QString visibleText(const QWidget *anchor, const char *name)
{
    const QWidget *window = anchor ? anchor->window() : nullptr;
    if (!window)
        return {};
    auto *label = window->findChild<QLabel *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
    return label && !label->isHidden() ? label->text() : QString();
}
} // namespace

void showToast(QWidget *anchor, const QString &text, ToastLength length)
{
    QLabel *label = overlay(anchor, "toast");
    if (!label)
        return;
    label->setAlignment(Qt::AlignCenter);
    label->setText(text);
    place(label, false);
    // Long toasts stay 3500 ms, others 2000 ms.
    arm(label, length == ToastLength::Long ? 3500 : 2000);
}

QString currentToast(const QWidget *anchor)
{
    return visibleText(anchor, "toast");
}

namespace {
void showBar(QWidget *anchor, const QString &text, int durationMs, MessageTone tone, bool floating)
{
    QLabel *label = overlay(anchor, "messageBar");
    if (!label)
        return;
    // int(tone) indexes this array, so its entries follow MessageTone's order.
    static const char *const tones[] = {"neutral", "strong", "info", "success", "failure"};
    setStyleProperty(label, "tone", QString::fromLatin1(tones[int(tone)]));
    setStyleProperty(label, "floating", floating);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setText(text);
    // A bar that is not floating spans the window's full width at its bottom edge.
    place(label, !floating);
    arm(label, durationMs);
}
} // namespace

void showMessage(QWidget *anchor, const QString &text, int durationMs, MessageTone tone)
{
    showBar(anchor, text, durationMs, tone, false);
}

void showFloatingMessage(QWidget *anchor, const QString &text, int durationMs, MessageTone tone)
{
    showBar(anchor, text, durationMs, tone, true);
}

QString currentMessage(const QWidget *anchor)
{
    return visibleText(anchor, "messageBar");
}

} // namespace ui

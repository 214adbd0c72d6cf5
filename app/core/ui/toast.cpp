/*
 * Shows one passing message per window in a QLabel child named "toast", made on first use with a
 * single-shot QTimer child that hides and clears it when it fires. showToast reuses that label: it
 * sets the text, sizes and places the label, and restarts the timer. currentToast looks the label
 * up without making it and returns its text only while it is shown.
 */
#include "core/ui/toast.h"

#include "core/ui/wrap_label.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace ui {
namespace {

QLabel *toastLabel(const QWidget *anchor, bool create)
{
    QWidget *window = anchor ? anchor->window() : nullptr;
    if (!window)
        return nullptr;
    // Only a direct child of the window counts, so a widget named "toast" deeper in the window is
    // never taken for it.
    auto *label = window->findChild<QLabel *>(QStringLiteral("toast"), Qt::FindDirectChildrenOnly);
    if (!label && create) {
        label = new ui::WrapLabel(window);
        label->setObjectName(QStringLiteral("toast"));
        label->setAlignment(Qt::AlignCenter);
        // Clicks pass through the toast to whatever lies under it.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *timer = new QTimer(label);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, label, [label] {
            label->hide();
            label->clear();
        });
    }
    return label;
}

} // namespace

void showToast(QWidget *anchor, const QString &text, ToastLength length)
{
    QLabel *label = toastLabel(anchor, true);
    if (!label)
        return;
    QWidget *window = label->parentWidget();
    label->setText(text);
    // The width is the window's width less 48, kept between 120 and 560: a 400-pixel window gives
    // 352, a 100-pixel one gives 120.
    label->setFixedWidth(std::max(std::min(window->width() - 48, 560), 120));
    label->adjustSize();
    // The label is centred across the window and sits 48 pixels above its bottom, never above the
    // top edge when the window is short.
    label->move((window->width() - label->width()) / 2, std::max(window->height() - label->height() - 48, 0));
    label->raise();
    label->show();
    // Starting a running single-shot timer restarts it, so a replacing toast gets its full time:
    // 3500 ms for Long, 2000 otherwise.
    label->findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly)->start(length == ToastLength::Long ? 3500 : 2000);
}

QString currentToast(const QWidget *anchor)
{
    const QLabel *label = toastLabel(anchor, false);
    return label && !label->isHidden() ? label->text() : QString();
}

} // namespace ui

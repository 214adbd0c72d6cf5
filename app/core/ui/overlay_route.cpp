/*
 * Implements a full-window layer that is parented to the anchor's top-level window. open() sizes
 * the layer to that window, raises it, lets the subclass place its panel, and takes the keyboard
 * if the panel did not. close(), a navigator change and the anchor's destruction all end in
 * finish(), which hides the layer, emits closed() and schedules deletion. m_closed makes the
 * overlay one-shot: once it is set, open() and finish() return at once. While the overlay is open,
 * an event filter on the window keeps it covering the window through resizes.
 */
#include "core/ui/overlay_route.h"

#include "core/ui/completion.h"
#include "core/ui/navigator.h"
#include "core/ui/theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

namespace ui {

// Parenting to the window, not to the anchor, makes the overlay a direct child of the window,
// which is what anyOpen() searches; a null anchor leaves it parentless, and open() then does
// nothing.
OverlayRoute::OverlayRoute(QWidget *anchor) : QWidget(anchor ? anchor->window() : nullptr)
{
    // Deletion is done by finish() through deleteLater(), not by the close attribute.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    hide();
    // The window's resizes reach eventFilter() through this filter.
    if (parentWidget())
        parentWidget()->installEventFilter(this);
    if (anchor) {
        // The anchor going (its page deleted) ends the overlay; nothing inside it may take the
        // focus back then.
        connect(anchor, &QObject::destroyed, this, [this] { finish(false); });
        // Walks outward from the anchor's navigator through each navigator's parent widget, so a
        // stack change at any level closes the overlay with focus restored.
        for (Navigator *nav = Navigator::of(anchor); nav; nav = Navigator::of(nav->parentWidget()))
            connect(nav, &Navigator::aboutToChange, this, &OverlayRoute::close);
    }
}

OverlayRoute::~OverlayRoute()
{
    // An overlay deleted without finish() having run still emits closed() once.
    if (!m_closed) {
        m_closed = true;
        emit closed();
    }
}

void OverlayRoute::open()
{
    // A closed overlay cannot be reopened, and one without a window cannot be shown.
    if (m_open || m_closed || !parentWidget())
        return;
    m_open = true;
    // Recorded before the overlay takes focus; the QPointer goes null if that widget is deleted,
    // and restoring is then skipped.
    m_previousFocus = QApplication::focusWidget();
    setGeometry(parentWidget()->rect());
    raise();
    show();
    // The panel may put the cursor into its own field; only otherwise does the overlay itself
    // take the keyboard, so that keys never reach the page beneath.
    layoutPanel();
    QWidget *focused = window()->focusWidget();
    if (!focused || !(focused == this || isAncestorOf(focused)))
        setFocus();
}

void OverlayRoute::close()
{
    finish(true);
}

void OverlayRoute::finish(bool restoreFocus)
{
    // Makes a second end a no-op, for example the anchor being destroyed after close() but before
    // the deferred deletion.
    if (m_closed)
        return;
    // The flags are set before hide() and emit, so a slot connected to closed() sees isOpen()
    // false, and a re-entrant close() returns.
    m_open = false;
    m_closed = true;
    hide();
    if (restoreFocus && m_previousFocus)
        m_previousFocus->setFocus();
    emit closed();
    // Deferred because finish() can run inside this overlay's own key or mouse handler.
    deleteLater();
}

QCoro::Task<void> OverlayRoute::closedTask()
{
    if (m_closed)
        co_return;
    // Shared, so the completion outlives whichever of the coroutine and the connection ends last.
    auto done = std::make_shared<Completion<bool>>();
    connect(this, &OverlayRoute::closed, this, [done] { done->complete(true); });
    co_await done->wait();
}

bool OverlayRoute::anyOpen(const QWidget *anyWidgetOfWindow)
{
    const QWidget *window = anyWidgetOfWindow ? anyWidgetOfWindow->window() : nullptr;
    if (!window)
        return false;
    // Only direct children, matching the parenting done in the constructor.
    const auto overlays = window->findChildren<OverlayRoute *>(QString(), Qt::FindDirectChildrenOnly);
    for (const OverlayRoute *o : overlays)
        if (o->isOpen())
            return true;
    return false;
}

bool OverlayRoute::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize && m_open) {
        setGeometry(parentWidget()->rect());
        layoutPanel();
    }
    // The base result is passed through, so the window still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void OverlayRoute::paintEvent(QPaintEvent *)
{
    // With alpha 0 nothing is painted, but the overlay still covers the page and receives its
    // clicks.
    if (m_scrimAlpha <= 0)
        return;
    QPainter p(this);
    QColor scrim = theme::scrim();
    scrim.setAlpha(m_scrimAlpha);
    p.fillRect(rect(), scrim);
}

void OverlayRoute::mousePressEvent(QMouseEvent *event)
{
    // With dismissible off, a click on the scrim does nothing.
    if (m_dismissible && !panelGeometry().contains(event->position().toPoint()))
        close();
}

void OverlayRoute::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    event->accept(); // keys typed in the overlay never reach the page beneath
}

} // namespace ui

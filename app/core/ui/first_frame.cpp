/*
 * Delays a callback until a widget's first frame has reached the screen. A FirstFrameWatch becomes
 * the widget's child and event filter. It fires on the first paint while the window is exposed, or
 * on show of a minimised window. If the widget is already on screen, it fires at once.
 */
#include "core/ui/first_frame.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ui {
namespace {
bool onScreen(const QWidget *widget)
{
    const QWindow *window = widget->window()->windowHandle();
    return widget->isVisible() && window && window->isExposed();
}

// Watches one widget's events until its first frame on screen, then hands over once.
class FirstFrameWatch final : public QObject {
public:
    FirstFrameWatch(QWidget *widget, std::function<void()> then)
        : QObject(widget), m_widget(widget), m_then(std::move(then))
    {
        widget->installEventFilter(this);
    }

    void fire()
    {
        m_widget->removeEventFilter(this);
        // Using the widget as the timer's context drops the call if the widget is destroyed first.
        // Moving m_then empties it, so the m_then check in eventFilter ignores later events.
        QTimer::singleShot(0, m_widget, std::move(m_then));
        deleteLater();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && m_then) {
            const bool painted = event->type() == QEvent::Paint && onScreen(m_widget);
            const bool minimised = event->type() == QEvent::Show && m_widget->window()->isMinimized();
            if (painted || minimised)
                fire();
        }
        return false;
    }

private:
    QWidget *m_widget;
    std::function<void()> m_then;
};
} // namespace

void afterFirstFrame(QWidget *widget, std::function<void()> then)
{
    auto *watch = new FirstFrameWatch(widget, std::move(then));
    if (onScreen(widget))
        watch->fire();
}

} // namespace ui

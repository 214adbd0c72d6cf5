#include "core/ui/focus_return.h"

#include "core/ui/focus_rules.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ui {
namespace {

// The one control waiting for the focus to come back (there is one keyboard focus), and where
// the focus went when it left.
class FocusReturn : public QObject {
public:
    using QObject::QObject;

    QWidget *waiting(QWidget *focus) const
    {
        return focus && focus == m_to && m_from && m_from->isVisible() ? m_from.data() : nullptr;
    }

    // Runs after the rule that moves the focus on, so the focus stands where that rule put it.
    void focusChanged(QWidget *old, QWidget *now)
    {
        if (old && !old->isEnabled() && old->isVisible()) {
            noteLeft(old);
            return;
        }
        // Moved elsewhere in the window (a window that only went inactive keeps its focus). Checked
        // once the change has settled: the rule's own move on reaches here first, nested in the
        // change it answers.
        if (m_from && now && now != m_to)
            QTimer::singleShot(0, this, [this] {
                if (!m_to || m_to->window()->focusWidget() != m_to)
                    forget();
            });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange && m_from && watched == m_from && m_from->isEnabled())
            giveBack();
        return QObject::eventFilter(watched, event);
    }

private:
    void noteLeft(QWidget *old)
    {
        QWidget *page = formBoundary(old);
        QWidget *focus = old->window()->focusWidget();
        // Only a move within the page: a dialog opened meanwhile, or another page, keeps its focus.
        if (!page || page == old || !focus || (focus != page && !page->isAncestorOf(focus))) {
            forget();
            return;
        }
        // A control that got the focus only to wait (disabled in turn) hands the wait on.
        if (!m_from || old != m_to)
            m_from = old;
        m_to = focus;
    }

    void giveBack()
    {
        const QPointer<QWidget> from = m_from;
        const QPointer<QWidget> to = m_to;
        forget();
        if (!to || to->window()->focusWidget() != to || from->window() != to->window())
            return;
        if (!from->isVisible() || (from->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
            return;
        from->setFocus(Qt::OtherFocusReason);
    }

    void forget()
    {
        m_from = nullptr;
        m_to = nullptr;
    }

    QPointer<QWidget> m_from;
    QPointer<QWidget> m_to;
};

QPointer<FocusReturn> g_return;

} // namespace

void returnFocusWhenEnabled()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || g_return)
        return;
    g_return = new FocusReturn(app);
    app->installEventFilter(g_return);
    QObject::connect(app, &QApplication::focusChanged, g_return.data(),
                     [rules = g_return.data()](QWidget *old, QWidget *now) { rules->focusChanged(old, now); });
}

QWidget *workingControl(QWidget *focus)
{
    QWidget *waiting = g_return ? g_return->waiting(focus) : nullptr;
    return waiting ? waiting : focus;
}

} // namespace ui

#include "core/ui/app_rules.h"

#include "core/ui/focus_return.h"
#include "core/ui/focus_rules.h"
#include "core/ui/keep_in_view.h"
#include "core/ui/tab_order.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTextDocument>
#include <QToolTip>

namespace ui {
namespace {

constexpr const char *kRichTextProperty = "richText";

bool richTextAllowed(const QObject *object)
{
    return object->property(kRichTextProperty).toBool();
}

class ApplicationRules : public QObject {
public:
    explicit ApplicationRules(QObject *parent) : QObject(parent) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            if (auto *label = qobject_cast<QLabel *>(watched); label && !richTextAllowed(label))
                label->setTextFormat(Qt::PlainText);
            // A scroll area only scrolls: Tab goes to the controls inside it, and the arrow keys
            // pressed on them scroll it. As a Tab stop of its own it would show nothing.
            if (auto *area = qobject_cast<QScrollArea *>(watched))
                area->setFocusPolicy(Qt::NoFocus);
            break;
        case QEvent::ParentChange:
            if (watched->isWidgetType())
                joinTabChain(static_cast<QWidget *>(watched));
            break;
        case QEvent::ToolTip:
            return showPlainToolTip(watched, static_cast<QHelpEvent *>(event));
        case QEvent::ShortcutOverride:
        case QEvent::WindowActivate:
            pageHoldsTheFocus(watched);
            break;
        case QEvent::KeyPress:
            if (const int key = static_cast<QKeyEvent *>(event)->key(); key == Qt::Key_Tab || key == Qt::Key_Backtab)
                settleTabChain();
            if (QWidget *page = pageHoldsTheFocus(watched)) {
                // Delivered to the page as if it had held the focus all along.
                QCoreApplication::sendEvent(page, event);
                return true;
            }
            return pressOnEnter(watched, static_cast<QKeyEvent *>(event));
        case QEvent::Show:
        case QEvent::EnabledChange:
            if (watched->isWidgetType())
                retryStartFocus(static_cast<QWidget *>(watched));
            break;
        default:
            break;
        }
        return false;
    }

    // The focus left a control that has just disabled or hidden itself: it goes on to the next
    // control of the same form rather than wherever Qt's chain put it (the back arrow, "End").
    void focusChanged(QWidget *old, QWidget *now)
    {
        if (!old || (old->isEnabled() && !old->isHidden()))
            return;
        QWidget *parent = old->parentWidget();
        // The whole page or window going away is another matter: its new owner decides.
        if (!parent || !parent->isVisible())
            return;
        // A dialog opened meanwhile keeps its focus.
        if (now && now->window() != old->window())
            return;
        QWidget *boundary = formBoundary(old);
        if (!boundary || !boundary->isVisible())
            return;
        if (QWidget *next = nextFormControl(old, boundary)) {
            if (next != now)
                next->setFocus(Qt::TabFocusReason);
        } else if (!now || isLeaving(now)) {
            // Nothing else may take it (a reload disabled the whole form): the page holds the
            // focus until its start control can take it back.
            boundary->setFocus(Qt::OtherFocusReason);
            awaitStartFocus(boundary, startControl(boundary, nullptr));
        }
    }

private:
    // A key came to a window in which no control holds the focus (an action dropped it), or the
    // window became active again without one (Qt would hand the focus to its first control, the
    // back arrow): the page on top holds the focus from now on, no control is handed it, and
    // this key and the next reach the page's back action and shortcuts. The page, or nullptr
    // when the window has a focused control or shows no page.
    static QWidget *pageHoldsTheFocus(QObject *watched)
    {
        auto *window = qobject_cast<QWidget *>(watched);
        if (!window || !window->isWindow() || window->focusWidget() || QApplication::activePopupWidget())
            return nullptr;
        QWidget *page = keyPage(window);
        if (!page)
            return nullptr;
        page->setFocus(Qt::OtherFocusReason);
        return page->hasFocus() ? page : nullptr;
    }

    static bool showPlainToolTip(QObject *watched, QHelpEvent *event)
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || richTextAllowed(widget))
            return false;
        QString tip = widget->toolTip();
        if (auto *view = qobject_cast<QAbstractItemView *>(widget->parentWidget());
            view && view->viewport() == widget) {
            tip = view->indexAt(event->pos()).data(Qt::ToolTipRole).toString();
        }
        if (tip.isEmpty() || !Qt::mightBeRichText(tip))
            return false;
        QToolTip::showText(event->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal), widget);
        return true;
    }

    static bool pressOnEnter(QObject *watched, QKeyEvent *event)
    {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
            return false;
        if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
            return false;
        // Any button: push and tool buttons, the choices of a row and the chips. A check box is a
        // switch, not a button: Space turns it, Enter does not.
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || qobject_cast<QCheckBox *>(button))
            return false;
        if (!button->hasFocus() || !button->isEnabled() || !button->isVisible())
            return false;
        if (!event->isAutoRepeat())
            button->click();
        return true;
    }
};

QPointer<ApplicationRules> g_rules;

} // namespace

void installApplicationRules()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app || g_rules)
        return;
    g_rules = new ApplicationRules(app);
    app->installEventFilter(g_rules);
    QObject::connect(app, &QApplication::focusChanged, g_rules.data(),
                     [rules = g_rules.data()](QWidget *old, QWidget *now) { rules->focusChanged(old, now); });
    // After the rule above, so that it knows where that rule put the focus.
    returnFocusWhenEnabled();
    keepKeyboardFocusInView();
}

void allowRichText(QLabel *label)
{
    if (!label)
        return;
    label->setProperty(kRichTextProperty, true);
    label->setTextFormat(Qt::RichText);
}

} // namespace ui

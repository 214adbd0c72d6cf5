#include "core/ui/focus_rules.h"

#include "core/ui/navigator.h"
#include "core/ui/overlay_route.h"
#include "core/ui/tab_order.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace ui {
namespace {

constexpr const char *kLeavingProperty = "leavesPage";
constexpr const char *kAsideProperty = "asideFromForm";
constexpr const char *kStartProperty = "startControl";

// Whether the widget or one of its parents inside its page carries the property.
bool markedWithin(const QWidget *control, const char *property)
{
    for (const QWidget *w = control; w; w = w->parentWidget()) {
        if (w->property(property).toBool())
            return true;
        if (w->isWindow() || qobject_cast<const Navigator *>(w->parentWidget()))
            break;
    }
    return false;
}

// A control the focus may be handed to: shown (inside the page when the window is not shown
// yet), enabled, reached by Tab, not a way off the page and not a bare scroll area (it shows no
// focus).
bool takesFocus(const QWidget *w, const QWidget *page)
{
    return w && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() &&
           w->isVisibleTo(page) && !qobject_cast<const QScrollArea *>(w) && !isLeaving(w) &&
           !markedWithin(w, kAsideProperty);
}

// The controls of the window's focus chain inside boundary: first those after `from`, in order,
// up to the end of the window's chain, then those before it, in order.
void chainAround(QWidget *from, QWidget *boundary, QList<QWidget *> *after, QList<QWidget *> *before)
{
    QWidget *window = from->window();
    bool wrapped = false;
    int guard = 0;
    for (QWidget *w = from->nextInFocusChain(); w && w != from && guard < 100000; w = w->nextInFocusChain(), ++guard) {
        if (w == window) {
            wrapped = true;
            continue;
        }
        if (!boundary->isAncestorOf(w))
            continue;
        (wrapped ? before : after)->append(w);
    }
}

} // namespace

void markLeaving(QWidget *control)
{
    if (control)
        control->setProperty(kLeavingProperty, true);
}

bool isLeaving(const QWidget *control)
{
    return markedWithin(control, kLeavingProperty);
}

void markAside(QWidget *widget)
{
    if (widget)
        widget->setProperty(kAsideProperty, true);
}

bool isInput(const QWidget *control)
{
    return qobject_cast<const QLineEdit *>(control) || qobject_cast<const QAbstractSpinBox *>(control) ||
           qobject_cast<const QComboBox *>(control) || qobject_cast<const QTextEdit *>(control) ||
           qobject_cast<const QPlainTextEdit *>(control);
}

void setStartControl(QWidget *page, QWidget *control)
{
    if (!page)
        return;
    if (page->property(kStartProperty).value<QPointer<QWidget>>() == control)
        return;
    page->setProperty(kStartProperty, QVariant::fromValue(QPointer<QWidget>(control)));
    // A page still waiting for its start may take the one it names now.
    retryStartFocus(page);
}

QWidget *startControl(QWidget *page, QWidget *chosen)
{
    if (!page)
        return nullptr;
    if (QWidget *named = page->property(kStartProperty).value<QPointer<QWidget>>(); named && page->isAncestorOf(named))
        return named;
    if (chosen && chosen != page && page->isAncestorOf(chosen))
        return chosen;
    settleTabChain();
    QWidget *firstControl = nullptr;
    int guard = 0;
    for (QWidget *w = page->nextInFocusChain(); w && w != page && guard < 100000; w = w->nextInFocusChain(), ++guard) {
        if (!page->isAncestorOf(w) || !takesFocus(w, page))
            continue;
        if (isInput(w))
            return w;
        if (!firstControl)
            firstControl = w;
    }
    return firstControl;
}

bool canTakeFocus(const QWidget *control, const QWidget *page)
{
    return control && page && control->isEnabled() && (control == page || control->isVisibleTo(page));
}

namespace {
struct StartWait {
    QPointer<QWidget> page;
    QPointer<QWidget> target; // none: the page's first input or control
    bool named = false;
    bool pending = false;
};

QList<StartWait> &startWaits()
{
    static QList<StartWait> waits;
    return waits;
}

void dropStartWait(const QWidget *page)
{
    startWaits().removeIf([page](const StartWait &w) { return !w.page || w.page == page; });
}

void tryStartFocus(QWidget *page)
{
    auto &waits = startWaits();
    const auto it = std::find_if(waits.begin(), waits.end(), [page](const StartWait &w) { return w.page == page; });
    if (it == waits.end())
        return;
    it->pending = false;
    // The user has moved the focus: the page is theirs.
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus != page) {
        dropStartWait(page);
        return;
    }
    // The page's start as it stands now: a page may have named another one meanwhile (its
    // content decided which), or shown its first input.
    QWidget *start = startControl(page, it->named ? it->target.data() : nullptr);
    if (!start || !canTakeFocus(start, page))
        return;
    dropStartWait(page);
    start->setFocus(Qt::OtherFocusReason);
}
} // namespace

void awaitStartFocus(QWidget *page, QWidget *target)
{
    if (!page)
        return;
    dropStartWait(page);
    startWaits().append({page, target, target != nullptr, false});
}

void retryStartFocus(QWidget *changed)
{
    auto &waits = startWaits();
    if (waits.isEmpty() || !changed)
        return;
    waits.removeIf([](const StartWait &w) { return !w.page; });
    for (StartWait &w : waits) {
        if (w.pending || (w.page != changed && !w.page->isAncestorOf(changed)))
            continue;
        // Once the change has settled (a whole view shown, not only its first field).
        w.pending = true;
        QTimer::singleShot(0, w.page.data(), [page = w.page.data()] { tryStartFocus(page); });
    }
}

void focusStart(QWidget *page, QWidget *chosen)
{
    if (!page)
        return;
    QWidget *start = startControl(page, chosen);
    if (start && canTakeFocus(start, page)) {
        start->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Still loading: the page holds the focus until its start control can take it.
    page->setFocus(Qt::OtherFocusReason);
    awaitStartFocus(page, start);
}

QWidget *nextFormControl(QWidget *from, QWidget *boundary)
{
    if (!from || !boundary || !boundary->isAncestorOf(from))
        return nullptr;
    settleTabChain();
    QList<QWidget *> after;
    QList<QWidget *> before;
    chainAround(from, boundary, &after, &before);
    // The innermost group with a control to spare wins: the next one in it, else the nearest
    // one before.
    for (QWidget *group = from->parentWidget(); group; group = group->parentWidget()) {
        for (QWidget *w : std::as_const(after))
            if (group->isAncestorOf(w) && takesFocus(w, boundary))
                return w;
        for (qsizetype i = before.size() - 1; i >= 0; --i)
            if (group->isAncestorOf(before[i]) && takesFocus(before[i], boundary))
                return before[i];
        if (group == boundary)
            break;
    }
    return nullptr;
}

QWidget *formBoundary(QWidget *control)
{
    if (!control)
        return nullptr;
    if (QWidget *route = Navigator::routeOf(control); route && route->window() == control->window())
        return route;
    return control->window();
}

QWidget *keyPage(QWidget *window)
{
    if (!window || !window->isWindow() || !window->isVisible())
        return nullptr;
    // The overlay raised last is on top.
    const auto overlays = window->findChildren<OverlayRoute *>(QString(), Qt::FindDirectChildrenOnly);
    for (qsizetype i = overlays.size() - 1; i >= 0; --i)
        if (overlays[i]->isOpen() && overlays[i]->isVisible())
            return overlays[i];
    // Only the current page of a stack is shown: the shown stacks nest, one in the page of the
    // other, and the innermost holds the page on top.
    Navigator *innermost = nullptr;
    int innermostDepth = -1;
    const auto navigators = window->findChildren<Navigator *>();
    for (Navigator *nav : navigators) {
        if (!nav->isVisible() || !nav->top())
            continue;
        int depth = 0;
        for (const QWidget *w = nav->parentWidget(); w; w = w->parentWidget())
            if (qobject_cast<const Navigator *>(w))
                ++depth;
        if (depth > innermostDepth) {
            innermost = nav;
            innermostDepth = depth;
        }
    }
    return innermost ? innermost->top() : nullptr;
}

} // namespace ui

/*
 * Keeps a stack of routes, each a page held by a QPointer with an optional shared completion, next
 * to the QStackedWidget's own pages. The changing calls emit aboutToChange and show the new top
 * through show(), which picks its focus and may fade it in. Only then are the leaving routes
 * discarded: any pushForResult waiting on them is completed and the page is deleted later. Routes
 * whose pages were deleted elsewhere are pruned, and their waiters, like those still pending when
 * the navigator is destroyed, resume with an invalid QVariant. maybePop asks a BackHandler before
 * popping, and Escape or Alt+Left start it.
 */
#include "core/ui/navigator.h"

#include "core/ui/completion.h"
#include "core/ui/focus_rules.h"

#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPropertyAnimation>

Navigator::Navigator(QWidget *home, QWidget *parent) : QStackedWidget(parent)
{
    setObjectName(QStringLiteral("navigator"));
    if (home)
        push(home);
}

Navigator::~Navigator()
{
    // Whoever still awaits a page learns that it has gone.
    for (const Route &r : std::as_const(m_routes))
        if (r.done)
            r.done->complete(QVariant());
}

Navigator *Navigator::of(const QWidget *widget)
{
    // Walks up from the widget itself through its parents; the const_cast only lets the loop
    // variable be a plain pointer.
    for (QWidget *w = const_cast<QWidget *>(widget); w; w = w->parentWidget()) {
        if (auto *nav = qobject_cast<Navigator *>(w))
            return nav;
    }
    return nullptr;
}

void Navigator::prune()
{
    // A page deleted by its owner is no longer a route.
    for (qsizetype i = m_routes.size() - 1; i >= 0; --i) {
        if (!m_routes[i].page) {
            if (m_routes[i].done)
                m_routes[i].done->complete(QVariant());
            m_routes.removeAt(i);
        }
    }
}

QWidget *Navigator::routeOf(const QWidget *widget)
{
    // Returns the ancestor, or the widget itself, whose direct parent is a navigator, which is the
    // page of the innermost navigator.
    for (QWidget *w = const_cast<QWidget *>(widget); w; w = w->parentWidget()) {
        if (qobject_cast<Navigator *>(w->parentWidget()))
            return w;
    }
    return nullptr;
}

QWidget *Navigator::top() const
{
    // Skips routes whose pages were deleted but not yet pruned; depth() and routes() apply the
    // same filter.
    for (qsizetype i = m_routes.size() - 1; i >= 0; --i)
        if (m_routes[i].page)
            return m_routes[i].page.data();
    return nullptr;
}

int Navigator::depth() const
{
    int n = 0;
    for (const Route &r : m_routes)
        if (r.page)
            ++n;
    return n;
}

QList<QWidget *> Navigator::routes() const
{
    QList<QWidget *> out;
    for (const auto &r : m_routes)
        if (r.page)
            out << r.page.data();
    return out;
}

void Navigator::show(QWidget *page, int fadeMs, bool returning)
{
    // What the page focused itself (a new page) or last had focused (a page returned to), taken
    // before the stack moves the focus around while it switches pages.
    QPointer<QWidget> chosen = page->focusWidget();
    // A page already in the stack, such as one returned to, is not added twice.
    if (indexOf(page) < 0)
        addWidget(page);
    setCurrentWidget(page);
    // The remembered control is reused only when it still lies inside the page and can take the
    // focus; otherwise focusStart picks the start control, and it gets the page's own choice only
    // for a new page.
    if (returning && chosen && chosen != page && page->isAncestorOf(chosen) && ui::canTakeFocus(chosen, page))
        chosen->setFocus(Qt::OtherFocusReason);
    else
        ui::focusStart(page, returning ? nullptr : chosen.data());
    if (fadeMs > 0) {
        auto *effect = new QGraphicsOpacityEffect(page);
        effect->setOpacity(0.0);
        page->setGraphicsEffect(effect);
        auto *anim = new QPropertyAnimation(effect, "opacity", page);
        anim->setDuration(fadeMs);
        anim->setStartValue(0.0);
        anim->setEndValue(1.0);
        // The effect is removed when the fade ends, so the page paints without it afterwards; the
        // animation deletes itself when it stops.
        connect(anim, &QPropertyAnimation::finished, page, [page] { page->setGraphicsEffect(nullptr); });
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }
    emit topChanged(page);
}

void Navigator::discard(Route route, QVariant result)
{
    // The waiter is completed first, even when the page is already gone; the page is deleted later
    // so code still running inside it keeps a live object.
    if (route.done)
        route.done->complete(std::move(result));
    QWidget *page = route.page;
    if (!page)
        return;
    removeWidget(page);
    page->hide();
    page->deleteLater();
}

void Navigator::push(QWidget *page)
{
    emit aboutToChange();
    prune();
    m_routes.append(Route{page, nullptr});
    show(page, 0);
}

QCoro::Task<QVariant> Navigator::pushForResult(QWidget *page)
{
    emit aboutToChange();
    prune();
    // Shared between the route and this coroutine frame, so the wait outlives the route and the
    // navigator.
    auto done = std::make_shared<ui::Completion<QVariant>>();
    m_routes.append(Route{page, done});
    show(page, 0);
    // Nothing of this navigator is touched after the wait: it may have gone by then.
    co_return co_await done->wait();
}

void Navigator::pushReplacement(QWidget *page, int fadeMs)
{
    emit aboutToChange();
    prune();
    // The old top is discarded only after the new page shows; on an empty stack the default Route
    // has neither a page nor a waiter.
    Route old = m_routes.isEmpty() ? Route{} : m_routes.takeLast();
    m_routes.append(Route{page, nullptr});
    show(page, fadeMs);
    discard(old, QVariant());
}

void Navigator::pushAndRemoveAll(QWidget *page)
{
    emit aboutToChange();
    // A copy, because discard() runs only after the new page shows; the old routes are discarded
    // from the top down.
    const auto old = m_routes;
    m_routes.clear();
    m_routes.append(Route{page, nullptr});
    show(page, 0);
    for (qsizetype i = old.size() - 1; i >= 0; --i)
        discard(old[i], QVariant());
}

bool Navigator::pop(QVariant result)
{
    prune();
    // Pruning first makes the size count only living routes; the only route is never popped.
    if (m_routes.size() <= 1)
        return false;
    emit aboutToChange();
    Route old = m_routes.takeLast();
    // The page below becomes current with returning set, so it gets back the control it had
    // focused.
    if (QWidget *t = top())
        show(t, 0, true);
    discard(old, std::move(result));
    return true;
}

void Navigator::maybePop(QVariant result)
{
    QWidget *page = top();
    if (!page)
        return;
    // The top page is asked first, then any widget inside it whose nearest navigator is this one,
    // so handlers belonging to nested navigators are skipped.
    if (auto *handler = dynamic_cast<ui::BackHandler *>(page)) {
        handler->handleBack(std::move(result));
        return;
    }
    const auto inside = page->findChildren<QWidget *>();
    for (QWidget *w : inside) {
        if (auto *handler = dynamic_cast<ui::BackHandler *>(w); handler && Navigator::of(w) == this) {
            handler->handleBack(std::move(result));
            return;
        }
    }
    pop(std::move(result));
}

void Navigator::popToFirst()
{
    // Calls pop() directly, so BackHandlers are not asked.
    while (depth() > 1)
        pop();
}

void Navigator::keyPressEvent(QKeyEvent *event)
{
    // Only a plain Escape or Alt+Left counts; with a single route the key goes on to
    // QStackedWidget.
    const bool back = (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) ||
                      (event->key() == Qt::Key_Left && event->modifiers() == Qt::AltModifier);
    if (back && canPop()) {
        maybePop();
        event->accept();
        return;
    }
    QStackedWidget::keyPressEvent(event);
}

#include "core/ui/navigator.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>

Navigator::Navigator(QWidget *home, QWidget *parent) : QStackedWidget(parent)
{
    if (home)
        push(home);
}

Navigator *Navigator::of(const QWidget *widget)
{
    for (QWidget *w = const_cast<QWidget *>(widget); w; w = w->parentWidget()) {
        if (auto *nav = qobject_cast<Navigator *>(w))
            return nav;
    }
    return nullptr;
}

QWidget *Navigator::top() const { return m_routes.isEmpty() ? nullptr : m_routes.last().data(); }

QList<QWidget *> Navigator::routes() const
{
    QList<QWidget *> out;
    for (const auto &r : m_routes)
        if (r)
            out << r.data();
    return out;
}

void Navigator::show(QWidget *page, int fadeMs)
{
    if (indexOf(page) < 0)
        addWidget(page);
    setCurrentWidget(page);
    page->setFocus();
    if (fadeMs > 0) {
        auto *effect = new QGraphicsOpacityEffect(page);
        effect->setOpacity(0.0);
        page->setGraphicsEffect(effect);
        auto *anim = new QPropertyAnimation(effect, "opacity", page);
        anim->setDuration(fadeMs);
        anim->setStartValue(0.0);
        anim->setEndValue(1.0);
        connect(anim, &QPropertyAnimation::finished, page, [page] { page->setGraphicsEffect(nullptr); });
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }
    emit topChanged(page);
}

void Navigator::discard(QWidget *page)
{
    if (!page)
        return;
    removeWidget(page);
    page->hide();
    page->deleteLater();
}

void Navigator::push(QWidget *page)
{
    m_routes.append(page);
    show(page, 0);
}

void Navigator::pushReplacement(QWidget *page, int fadeMs)
{
    QPointer<QWidget> old = m_routes.isEmpty() ? nullptr : m_routes.takeLast();
    m_routes.append(page);
    show(page, fadeMs);
    discard(old);
}

void Navigator::pushAndRemoveAll(QWidget *page)
{
    const auto old = m_routes;
    m_routes.clear();
    m_routes.append(page);
    show(page, 0);
    for (const auto &r : old)
        discard(r);
}

bool Navigator::pop()
{
    if (m_routes.size() <= 1)
        return false;
    QPointer<QWidget> old = m_routes.takeLast();
    while (!m_routes.isEmpty() && !m_routes.last())
        m_routes.removeLast();
    if (QWidget *t = top())
        show(t, 0);
    discard(old);
    return true;
}

void Navigator::popToFirst()
{
    while (m_routes.size() > 1)
        pop();
}

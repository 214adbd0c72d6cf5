#pragma once

// Whether a user can see and reach a control: it shows whole through the scrolling areas and
// the window around it, and a click anywhere on it lands on it (no message bar or floating
// button lies over any of it).
//
//   QVERIFY2(in_view::reachable(post), qPrintable(in_view::describe(post)));

#include <QRect>
#include <QString>
#include <QWidget>

namespace in_view {

// The control's rectangle in its window, and the part of it that no parent cuts off.
inline QRect inWindow(const QWidget *control)
{
    return QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size());
}

inline QRect shownInWindow(const QWidget *control)
{
    QRect shown = inWindow(control);
    for (const QWidget *p = control->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
        shown = shown.intersected(QRect(p->mapTo(control->window(), QPoint(0, 0)), p->size()));
    return shown;
}

// Nothing around the control cuts any of it off.
inline bool showsWhole(const QWidget *control)
{
    return control->isVisible() && shownInWindow(control) == inWindow(control);
}

// A click at the control's centre, or just inside any of its corners, lands on the control (or
// on a part of it): nothing lies over any of it.
inline bool clickLands(QWidget *control)
{
    QWidget *window = control->window();
    const QRect r = inWindow(control).adjusted(2, 2, -2, -2);
    for (const QPoint &at : {r.center(), r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        QWidget *hit = window->childAt(at);
        if (!hit || (hit != control && !control->isAncestorOf(hit)))
            return false;
    }
    return true;
}

inline bool reachable(QWidget *control)
{
    return control && showsWhole(control) && clickLands(control);
}

// Where the control is and what a click at its centre meets (a failure's message).
inline QString describe(QWidget *control)
{
    if (!control)
        return QStringLiteral("no control");
    const QRect r = inWindow(control);
    const QRect s = shownInWindow(control);
    QWidget *hit = control->window()->childAt(r.center());
    return QStringLiteral("%1 at %2,%3 %4x%5, shown %6,%7 %8x%9, a click meets %10")
        .arg(control->objectName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(s.x())
        .arg(s.y())
        .arg(s.width())
        .arg(s.height())
        .arg(hit ? hit->objectName() + QStringLiteral(" (") + QString::fromLatin1(hit->metaObject()->className()) +
                       QLatin1Char(')')
                 : QStringLiteral("nothing"));
}

} // namespace in_view

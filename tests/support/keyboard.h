#pragma once

// Keyboard walks for screen tests: the Tab stops of a window as a user meets them, and whether
// a stop shows that it has the focus.

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QList>
#include <QScrollArea>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <algorithm>

#include "core/ui/keep_in_view.h"

namespace keyboard {

enum class Direction { Forward, Backward };

// Presses Tab (Shift+Tab going backward) on the focus widget until the focus comes back round (or
// max presses); the widgets that took the focus on the way, in order, starting with the one
// focused first.
inline QList<QWidget *> tabStops(int max = 80, Direction direction = Direction::Forward)
{
    QList<QWidget *> stops;
    if (QWidget *first = QApplication::focusWidget())
        stops << first;
    const Qt::KeyboardModifiers shift = direction == Direction::Forward ? Qt::NoModifier : Qt::ShiftModifier;
    for (int i = 0; i < max && !stops.isEmpty(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, shift);
        QWidget *now = QApplication::focusWidget();
        if (!now || stops.contains(now))
            break;
        stops << now;
    }
    return stops;
}

// Where the forward and the backward round from the focus widget part ways: empty when
// Shift+Tab visits the controls that Tab visits, in reverse order; else the two rounds, each stop
// named by class and objectName.
inline QString roundsDiffer(int max = 80)
{
    QWidget *start = QApplication::focusWidget();
    const QList<QWidget *> forward = tabStops(max);
    if (start)
        start->setFocus(Qt::OtherFocusReason);
    const QList<QWidget *> backward = tabStops(max, Direction::Backward);
    QList<QWidget *> expected;
    if (!forward.isEmpty())
        expected << forward.first();
    for (qsizetype i = forward.size() - 1; i > 0; --i)
        expected << forward[i];
    if (backward == expected)
        return {};
    const auto names = [](const QList<QWidget *> &stops) {
        QStringList out;
        for (const QWidget *w : stops)
            out << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') + w->objectName();
        return out.join(QStringLiteral(", "));
    };
    return QStringLiteral("Tab: %1\nShift+Tab: %2").arg(names(forward), names(backward));
}

// Whether the widget, with the few pixels around it (a ring drawn by the part around a field),
// looks different with the focus than without it (the focus taken away).
inline bool showsFocus(QWidget *widget)
{
    QWidget *window = widget->window();
    const QRect around = QRect(widget->mapTo(window, QPoint(0, 0)), widget->size()).adjusted(-2, -2, 2, 2);
    widget->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage focused = window->grab(around).toImage();
    widget->clearFocus();
    QApplication::processEvents();
    const QImage unfocused = window->grab(around).toImage();
    widget->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    return focused != unfocused;
}

// Whether the widget shows to the user: shown, inside its window and not cut away by the
// scrolling areas around it (whole, or at least 20 by 20 pixels of one bigger than its area).
inline bool inView(const QWidget *widget)
{
    if (!widget->isVisible() || widget->width() <= 1 || widget->height() <= 1)
        return false;
    const QRect shown = ui::visibleRect(widget);
    const QRect inWindow(widget->mapTo(widget->window(), QPoint(0, 0)), shown.size());
    return shown.width() >= std::min(widget->width(), 20) && shown.height() >= std::min(widget->height(), 20) &&
           widget->window()->rect().intersects(inWindow);
}

// The stops among widgets that a user cannot see the focus on: ones out of view (see inView),
// scroll areas (they draw no focus; a page behind one that is still loading may change while it
// has the focus, so the picture test alone would miss them), and ones that look the same with
// and without it. Each is named by class and objectName.
inline QStringList invisibleStops(const QList<QWidget *> &stops)
{
    QStringList out;
    for (QWidget *w : stops) {
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QString name = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') + w->objectName();
        if (!inView(w) || qobject_cast<QScrollArea *>(w) || !showsFocus(w))
            out << name;
    }
    return out;
}

// Where a round goes against the reading order: Tab (stops in the order met) from a control to
// one that stands on the same row of the window, left of it (the middle of either lies within
// the height of the other), or to one above it in the same column (the two overlap sideways).
// The step where the round comes round from the window's last control to its first is no break.
// Each such step named "from > to"; empty when there is none.
inline QStringList readingOrderBreaks(const QList<QWidget *> &stops)
{
    QStringList out;
    QHash<const QWidget *, int> place; // in the window's Tab chain
    if (!stops.isEmpty()) {
        QWidget *window = stops.first()->window();
        int i = 0;
        for (QWidget *w = window->nextInFocusChain(); w && w != window && i < 100000; w = w->nextInFocusChain())
            place.insert(w, i++);
    }
    const auto name = [](const QWidget *w) {
        return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') + w->objectName();
    };
    for (qsizetype i = 0; i + 1 < stops.size(); ++i) {
        const QWidget *from = stops[i];
        const QWidget *to = stops[i + 1];
        if (!from->isVisible() || !to->isVisible() || from->window() != to->window() ||
            place.value(to) < place.value(from))
            continue;
        const QRect a(from->mapTo(from->window(), QPoint(0, 0)), from->size());
        const QRect b(to->mapTo(to->window(), QPoint(0, 0)), to->size());
        const bool sameRow = (a.center().y() >= b.top() && a.center().y() <= b.bottom()) ||
                             (b.center().y() >= a.top() && b.center().y() <= a.bottom());
        const bool sameColumn = b.left() <= a.right() && a.left() <= b.right();
        if ((sameRow && b.right() < a.left()) || (sameColumn && b.bottom() < a.top()))
            out << name(from) + QStringLiteral(" > ") + name(to);
    }
    return out;
}

} // namespace keyboard

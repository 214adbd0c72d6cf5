#pragma once

// Keyboard walks for screen tests: the Tab stops of a window as a user meets them, and whether
// a stop shows that it has the focus.

#include <QApplication>
#include <QImage>
#include <QList>
#include <QScrollArea>
#include <QStringList>
#include <QTest>
#include <QWidget>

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

// Whether the widget looks different with the focus than without it (the focus moved to other).
inline bool showsFocus(QWidget *widget, QWidget *other)
{
    widget->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage focused = widget->grab().toImage();
    other->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    const QImage unfocused = widget->grab().toImage();
    return focused != unfocused;
}

// The stops among widgets that a user cannot see the focus on: hidden ones, scroll areas (they
// draw no focus; a page behind one that is still loading may change while it has the focus, so
// the picture test alone would miss them), and ones that look the same with and without it.
// Each is named by class and objectName.
inline QStringList invisibleStops(const QList<QWidget *> &stops)
{
    QStringList out;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        QWidget *w = stops[i];
        QWidget *other = stops[(i + 1) % stops.size()];
        const QString name = QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('#') + w->objectName();
        if (!w->isVisible() || w->width() <= 1 || w->height() <= 1 || qobject_cast<QScrollArea *>(w) ||
            (other != w && !showsFocus(w, other)))
            out << name;
    }
    return out;
}

} // namespace keyboard

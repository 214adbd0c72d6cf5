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

// Presses Tab on the focus widget until the focus comes back round (or max presses); the
// widgets that took the focus on the way, in order, starting with the one focused first.
inline QList<QWidget *> tabStops(int max = 80)
{
    QList<QWidget *> stops;
    if (QWidget *first = QApplication::focusWidget())
        stops << first;
    for (int i = 0; i < max && !stops.isEmpty(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        if (!now || stops.contains(now))
            break;
        stops << now;
    }
    return stops;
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

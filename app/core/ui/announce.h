#pragma once

// ui::announce: tells assistive technologies that a widget has just appeared with something to
// say (a message bar, a loading placeholder): an alert event for the widget, which they read out
// with its accessible name or text. Every announcement is also told through
// ui::announcements().announced, so that tests can see it (platforms without accessibility
// drop the event itself).
//
//   ui::announce(this);   // in showEvent()

#include <QObject>

class QWidget;

namespace ui {

void announce(QWidget *widget);

class Announcements : public QObject {
    Q_OBJECT
signals:
    void announced(QWidget *widget);
};
Announcements &announcements();

} // namespace ui

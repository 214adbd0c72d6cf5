#pragma once

// ui::showMessage: the message bar along the bottom of a window, for results and failures.
//
//   ui::showMessage(this, failures::displayText(e));                 // 4 s, dark grey
//   ui::showMessage(this, QStringLiteral("Saved."), 3000, theme::success());
//
// A new message replaces the one showing; tests read it back with ui::currentMessage(widget).

#include <QColor>
#include <QString>

class QWidget;

namespace ui {

// A message bar along the bottom of the anchor's window (a QLabel named "messageBar") for
// durationMs; a new message replaces the one showing. An invalid colour means the default.
void showMessage(QWidget *anchor, const QString &text, int durationMs = 4000, const QColor &background = QColor());

// The text of the message bar showing in the anchor's window; empty when none (tests).
QString currentMessage(const QWidget *anchor);

} // namespace ui

#pragma once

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

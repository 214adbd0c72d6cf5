#pragma once

// ui::showMessage: the message bar along the bottom of a window, for results and failures.
//
//   ui::showMessage(this, failures::displayText(e));                 // 4 s, dark grey
//   ui::showMessage(this, QStringLiteral("Saved."), 3000, ui::MessageTone::Success);
//   ui::showFloatingMessage(this, QStringLiteral("Account saved."), 4000, ui::MessageTone::Success);
//
// A new message replaces the one showing; tests read it back with ui::currentMessage(widget).

#include <QString>

class QWidget;

namespace ui {

// The bar's colour: dark grey, black, the brand blue, green or red (the style sheet's
// QLabel#messageBar[tone=...]).
enum class MessageTone { Neutral, Strong, Info, Success, Failure };

// A message bar along the bottom of the anchor's window (a QLabel named "messageBar") for
// durationMs; a new message replaces the one showing.
void showMessage(QWidget *anchor, const QString &text, int durationMs = 4000, MessageTone tone = MessageTone::Neutral);

// The same bar floating above the bottom edge with rounded corners, narrower than the window
// (the green "saved" and red "failed" notes of the form pages).
void showFloatingMessage(QWidget *anchor, const QString &text, int durationMs = 4000,
                         MessageTone tone = MessageTone::Neutral);

// The text of the message bar showing in the anchor's window; empty when none (tests).
QString currentMessage(const QWidget *anchor);

} // namespace ui

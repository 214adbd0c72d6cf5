#pragma once

// ui::showToast: a short floating note at the bottom of a window (the login page's messages).
//
//   ui::showToast(this, QStringLiteral("Login failed. Please try again."), ui::ToastLength::Long);
//
// A new toast replaces the one showing; tests read it back with ui::currentToast(widget).

#include <QString>

class QWidget;

namespace ui {

enum class ToastLength { Short, Long }; // about 2 s and 3.5 s

// A short message floating at the bottom of the anchor's window (a QLabel named "toast").
// A new toast replaces the one showing.
void showToast(QWidget *anchor, const QString &text, ToastLength length = ToastLength::Short);

// The text of the toast showing in the anchor's window; empty when none (tests).
QString currentToast(const QWidget *anchor);

} // namespace ui

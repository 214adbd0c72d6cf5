#pragma once

// The application's one style sheet (assets/style/kestova.qss) with the palette's colours set in
// (core/ui/theme.h). It is applied once, at start-up; screens choose a look by object name or
// by a property the sheet knows, never with a style sheet of their own:
//
//   ui::setRole(button, "primary");              // QPushButton[role="primary"]
//   ui::setRole(label, "muted");                 // QLabel[role="muted"]
//   ui::setStyleProperty(bar, "tone", "success"); // changes after the widget was shown repolish it

#include <QVariant>

class QColor;
class QFrame;
class QWidget;

namespace ui {

// The sheet with every @name replaced by its palette colour.
QString applicationStyleSheet();
// Sets the sheet on the application (start-up and the test environment).
void applyApplicationStyle();

// Sets the widget's "role" property: the look the sheet gives that role.
void setRole(QWidget *widget, const char *role);
// Sets a property the sheet reads and redraws the widget with the look it selects.
void setStyleProperty(QWidget *widget, const char *name, const QVariant &value);

// Fills the widget's background with that colour (a page colour such as theme::greyPage()); the
// widgets inside it take the colour too.
void fillBackground(QWidget *widget, const QColor &colour);

// A thin horizontal rule in the divider colour.
QFrame *divider(QWidget *parent);

// Fixes the widget's width at width; 0 (or less) frees it again, for layouts that switch between
// fixed columns and full-width rows.
void setFixedWidthOrFree(QWidget *widget, int width);

} // namespace ui

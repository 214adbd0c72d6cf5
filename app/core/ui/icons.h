#pragma once

// The application's icons: SVG drawings in assets/icons/, drawn sharp at any scale.
//
//   button->setIcon(ui::icon("search"));                          // a symbol in the muted grey
//   button->setIcon(ui::icon("log-out", ui::IconTone::Danger));    // ... in a palette colour
//   label->setPixmap(ui::iconPixmap("trust", 20, label));          // a picture keeps its colours
//   auto *back = ui::iconButton(bar, "backButton", "arrow-back", "Back", 22); // a flat tool button
//
// Symbols are drawn in one colour (currentColor in the file) and take the tone's colour;
// pictures (the ledgers' images, the Google mark, the logo) keep their own colours.

#include <QAnyStringView>
#include <QIcon>

class QColor;
class QPixmap;
class QToolButton;
class QWidget;

namespace ui {

enum class IconTone { Muted, Text, Primary, Brand, OnPrimary, Danger, Success, Faint, Action };

QColor iconColour(IconTone tone);

// The icon of that name (assets/icons/<name>.svg); a null icon, with a warning, when there is
// none.
QIcon icon(QAnyStringView name, IconTone tone = IconTone::Muted);
// The icon as a pixmap of size x size logical pixels for the widget's screen (for a QLabel).
QPixmap iconPixmap(QAnyStringView name, int size, const QWidget *widget, IconTone tone = IconTone::Muted);
// Whether assets/icons/ holds a drawing of that name.
bool hasIcon(QAnyStringView name);

// A flat tool button showing only the icon (size x size), named name; tip is its tooltip and its
// accessible name.
QToolButton *iconButton(QWidget *parent, const QString &name, QAnyStringView icon, const QString &tip, int size = 20,
                        IconTone tone = IconTone::Text);

} // namespace ui

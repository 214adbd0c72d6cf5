#pragma once

#include <QColor>
#include <QPixmap>

// The shell's section icons: the trust and business images (a drawn stand-in when an image is
// not among the assets) and drawn symbols for the other sections.
namespace shell_icons {

// bottomBar: the bottom tab bar's set (two people, a calendar, money) instead of the sidebar's
// (people, a gavel, a wallet).
QPixmap section(int index, int size, const QColor &colour, bool bottomBar = false);
// The bank building that stands in for the logo.
QPixmap bank(int size, const QColor &colour);
QPixmap logOut(int size, const QColor &colour);
// A person in a circle (the narrow layout's menu button).
QPixmap account(int size, const QColor &colour);

} // namespace shell_icons

#pragma once

// theme: the application's colours, in one place. Screens use these instead of literal colours.

#include <QColor>

namespace theme {
inline QColor brandBlue() { return QColor(0x0B, 0x3D, 0x91); }
inline QColor pageBackground() { return QColor(Qt::white); }
// The signed-in application: indigo scheme on a light grey page, white app bars.
inline QColor primary() { return QColor(0x3F, 0x51, 0xB5); }
inline QColor primaryContainer() { return QColor(0xDE, 0xE0, 0xFF); }
inline QColor greyPage() { return QColor(0xF3, 0xF4, 0xF6); }
inline QColor appBar() { return QColor(Qt::white); }
inline QColor danger() { return QColor(0xC6, 0x28, 0x28); }
inline QColor success() { return QColor(0x2E, 0x7D, 0x32); }
inline QColor mutedText() { return QColor(0x5F, 0x63, 0x68); }
inline QColor divider() { return QColor(0xE0, 0xE0, 0xE0); }
} // namespace theme

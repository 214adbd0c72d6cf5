#pragma once

#include <QColor>

namespace theme {
inline QColor brandBlue() { return QColor(0x0B, 0x3D, 0x91); }
inline QColor pageBackground() { return QColor(Qt::white); }
} // namespace theme

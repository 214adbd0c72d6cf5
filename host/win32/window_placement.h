#pragma once

#include "win32/decisions.h"

// Placing the main window in physical pixels (Windows only).
namespace win32 {

// The DPI of the monitor nearest the point (physical pixels); 96 when it cannot be read.
unsigned MonitorDpiNearest(Point point);

// Moves and sizes the window (an HWND) so that its outer rectangle, frame included, is `outer`.
void PlaceWindow(void *window, Rect outer);

} // namespace win32

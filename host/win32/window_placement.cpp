#if defined(_WIN32)

#include "win32/window_placement.h"

// windows.h stays in a block of its own, ahead of the headers that need its types.
#include <windows.h>

#include <shellscalingapi.h>

namespace win32 {

unsigned MonitorDpiNearest(Point point)
{
    HMONITOR monitor = MonitorFromPoint(POINT{point.x, point.y}, MONITOR_DEFAULTTONEAREST);
    UINT dpiX = 0;
    UINT dpiY = 0;
    if (!monitor || FAILED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY)) || dpiX == 0)
        return kBaseDpi;
    return dpiX;
}

void PlaceWindow(void *window, Rect outer)
{
    if (!window)
        return;
    SetWindowPos(static_cast<HWND>(window), nullptr, outer.x, outer.y, outer.width, outer.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace win32

#endif // _WIN32

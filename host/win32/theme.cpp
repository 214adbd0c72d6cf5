#if defined(_WIN32)

#include "win32/theme.h"

#include "win32/decisions.h"

// windows.h stays in a block of its own, ahead of the headers that need its types.
#include <windows.h>

#include <dwmapi.h>

namespace win32 {

namespace {
// DWMWA_USE_IMMERSIVE_DARK_MODE; older SDKs do not name it.
constexpr DWORD kUseImmersiveDarkMode = 20;
constexpr UINT kColourChanged = 0x0320; // WM_DWMCOLORIZATIONCOLORCHANGED
} // namespace

std::optional<std::uint32_t> ReadAppsUseLightTheme()
{
    DWORD value = 0;
    DWORD size = sizeof(value);
    const LSTATUS status =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

void ApplySystemTheme(void *window)
{
    const FrameTheme theme = FrameThemeFor(ReadAppsUseLightTheme());
    if (theme == FrameTheme::Unchanged || !window)
        return;
    const BOOL dark = theme == FrameTheme::Dark ? TRUE : FALSE;
    // A failure leaves the frame as it is.
    DwmSetWindowAttribute(static_cast<HWND>(window), kUseImmersiveDarkMode, &dark, sizeof(dark));
}

bool ReapplyThemeOnColourChange(void *window, const void *message)
{
    const auto *msg = static_cast<const MSG *>(message);
    if (!msg || !window || msg->hwnd != static_cast<HWND>(window) || msg->message != kColourChanged)
        return false;
    ApplySystemTheme(window);
    return true;
}

} // namespace win32

#endif // _WIN32

#pragma once

#include <cstdint>
#include <optional>

// The frame of the main window follows the user's light or dark app theme (Windows only).
namespace win32 {

// The DWORD "AppsUseLightTheme" of the current user; none when it is missing or not a DWORD.
std::optional<std::uint32_t> ReadAppsUseLightTheme();

// Sets the window's frame (an HWND) to the user's app theme; leaves it when there is no setting.
void ApplySystemTheme(void *window);

// Given a native message (an MSG*), applies the theme again when it tells `window` that the
// system colours changed. Returns true when it did.
bool ReapplyThemeOnColourChange(void *window, const void *message);

} // namespace win32

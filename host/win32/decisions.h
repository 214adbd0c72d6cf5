#pragma once

// The pure rules of the Windows host, kept free of Windows and Qt so they build and are tested
// on every platform: the DPI-scaled outer rectangle of the main window, the frame theme chosen
// from the user's app-theme setting, and the conversion of command-line text to UTF-8.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace win32 {

struct Point {
    int x = 0;
    int y = 0;
};

struct Size {
    int width = 0;
    int height = 0;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect &, const Rect &) = default;
};

// The standard DPI: values in 96-DPI units are scaled by dpi / 96.
inline constexpr unsigned kBaseDpi = 96;

// The outer rectangle for a window whose origin and size are given in 96-DPI units, on a
// monitor of the given DPI: each number multiplied by dpi / 96 and truncated toward zero.
Rect ScaledOuterRect(Point origin, Size size, unsigned dpi);

enum class FrameTheme {
    Unchanged, // no usable setting: the frame keeps what it has
    Dark,
    Light,
};

// The frame for the DWORD "AppsUseLightTheme": none (missing, or not a DWORD) leaves the frame
// alone, 0 asks for a dark frame, every other value for a light one.
FrameTheme FrameThemeFor(std::optional<std::uint32_t> appsUseLightTheme);

// UTF-16 text as UTF-8. Text that is not valid UTF-16 (an unpaired surrogate) gives an empty
// string, as does no text at all.
std::string Utf16ToUtf8(const char16_t *text);
std::string Utf16ToUtf8(std::u16string_view text);

// The bytes unchanged when they are well-formed UTF-8 (no overlong forms, no surrogates, nothing
// above U+10FFFF), otherwise an empty string.
std::string ValidUtf8OrEmpty(std::string_view bytes);

} // namespace win32

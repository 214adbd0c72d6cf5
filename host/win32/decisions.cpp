/*
 * Pure arithmetic and text rules with no shared state, so the functions can be called in any
 * order. ScaledOuterRect scales each number by dpi/96, and FrameThemeFor maps the registry value
 * to a frame choice. The UTF-16 converters pair surrogates into code points and encode each one
 * with appendUtf8. ValidUtf8OrEmpty checks each multi-byte sequence by its lead byte and the
 * allowed range of its second byte, and copies the input only once it has all passed.
 */
#include "win32/decisions.h"

namespace win32 {

namespace {
int scaled(int value, double scale)
{
    // static_cast truncates toward zero.
    return static_cast<int>(value * scale);
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
} // namespace

// At 144 DPI the scale is 1.5, so a width of 801 becomes 1201.5 and is truncated to 1201.
Rect ScaledOuterRect(Point origin, Size size, unsigned dpi)
{
    const double scale = static_cast<double>(dpi) / static_cast<double>(kBaseDpi);
    return Rect{scaled(origin.x, scale), scaled(origin.y, scale), scaled(size.width, scale),
                scaled(size.height, scale)};
}

FrameTheme FrameThemeFor(std::optional<std::uint32_t> appsUseLightTheme)
{
    if (!appsUseLightTheme)
        return FrameTheme::Unchanged;
    return *appsUseLightTheme == 0 ? FrameTheme::Dark : FrameTheme::Light;
}

std::string Utf16ToUtf8(const char16_t *text)
{
    if (!text)
        return {};
    return Utf16ToUtf8(std::u16string_view(text));
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    // One UTF-16 unit gives at most three bytes and a surrogate pair gives four, so this reserve
    // covers the whole output.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !isLowSurrogate(text[i + 1]))
                return {};
            // Each half adds ten bits above 0x10000: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600, which is written as four bytes.
            const char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            appendUtf8(out, cp);
            ++i;
        } else if (isLowSurrogate(c)) {
            return {};
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

std::string ValidUtf8OrEmpty(std::string_view bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0; // no overlong forms
            if (c == 0xED)
                high = 0x9F; // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            if (c == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        } else {
            // Lead bytes 0x80 to 0xC1 (continuation bytes or overlong two-byte starts) and 0xF5
            // and above are rejected.
            return {};
        }
        // Checked before any continuation byte is read, so a sequence cut off at the end never
        // reads past the buffer.
        if (i + length > n)
            return {};
        if (p[i + 1] < low || p[i + 1] > high)
            return {};
        // Only the second byte has a narrowed range; the later bytes need just the 10xxxxxx
        // pattern.
        for (int k = 2; k < length; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return {};
        i += length;
    }
    return std::string(bytes);
}

} // namespace win32

#if defined(_WIN32)

#include "win32/command_line.h"

#include "win32/decisions.h"

// windows.h stays in a block of its own, ahead of the headers that need its types.
#include <windows.h>

#include <shellapi.h>

namespace win32 {

std::vector<std::string> CommandLineArgumentsUtf8()
{
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!argv)
        return arguments;
    for (int i = 1; i < count; ++i) {
        // wchar_t is UTF-16 on Windows.
        static_assert(sizeof(wchar_t) == sizeof(char16_t));
        arguments.push_back(Utf16ToUtf8(reinterpret_cast<const char16_t *>(argv[i])));
    }
    LocalFree(argv);
    return arguments;
}

} // namespace win32

#endif // _WIN32

#if defined(_WIN32)

#include "win32/console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace win32 {

void PrepareConsole()
{
    if (AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (IsDebuggerPresent())
        AttachDebugConsole();
}

void AttachDebugConsole()
{
    if (!AllocConsole())
        return;
    FILE *unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout) != 0)
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr) != 0)
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio(true);
    // Qt writes its messages through the C streams reopened above; nothing else holds on to
    // the old handles.
}

} // namespace win32

#endif // _WIN32

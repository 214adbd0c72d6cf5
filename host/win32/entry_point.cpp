#if defined(_WIN32)

// The program's entry point on Windows: a GUI-subsystem program that reads its own command
// line as UTF-16 and prepares the console and COM before the window opens.

#include "host_main.h"
#include "win32/command_line.h"
#include "win32/console.h"

// windows.h stays in a block of its own, ahead of the headers that need its types.
#include <windows.h>

#include <objbase.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    win32::PrepareConsole();
    // Failure is not fatal: Qt initialises OLE for the same single-threaded apartment itself.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const int code = quillmark::Run(win32::CommandLineArgumentsUtf8());
    if (SUCCEEDED(com))
        CoUninitialize();
    return code;
}

#endif // _WIN32

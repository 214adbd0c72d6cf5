#pragma once

// The part of start-up shared by every platform, called by the platform's entry point once the
// process is prepared. Kept free of Qt so the Windows entry point can include it.

#include <string>
#include <vector>

namespace quillmark {

// Opens the main window with the application library from the "data" folder beside the
// program, passes it `arguments` (UTF-8, after the program name), runs the event loop and
// returns the exit code: 0 after the window was closed, 1 when the window, the application or
// its root view could not be created.
int Run(std::vector<std::string> arguments);

} // namespace quillmark

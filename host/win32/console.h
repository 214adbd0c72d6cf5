#pragma once

// Console output for the GUI-subsystem program (Windows only).
namespace win32 {

// Attaches to the console of the process that started the program; when there is none and a
// debugger is present, opens a console of the program's own (AttachDebugConsole). Started from
// the shell without a debugger, the program has no console.
void PrepareConsole();

// Opens a console of the program's own and points standard output and error at it.
void AttachDebugConsole();

} // namespace win32

#pragma once

#include <string>
#include <vector>

namespace win32 {

// The command-line arguments after the program name, as UTF-8, in their order. A command line
// that cannot be split gives no arguments; an argument that is not valid UTF-16 becomes an
// empty string in its place.
std::vector<std::string> CommandLineArgumentsUtf8();

} // namespace win32

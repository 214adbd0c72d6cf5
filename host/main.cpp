// The program's entry point outside Windows (there: win32/entry_point.cpp).

#include "host_main.h"
#include "win32/decisions.h"

int main(int argc, char **argv)
{
    // The arguments after the program name, in order; one that is not valid UTF-8 is passed
    // as an empty string in its place.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(win32::ValidUtf8OrEmpty(argv[i]));
    return quillmark::Run(std::move(arguments));
}

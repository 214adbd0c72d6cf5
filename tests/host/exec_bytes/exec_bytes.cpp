// exec_bytes <program> <hex>...: starts the program with each argument decoded from hex, so a
// test can pass bytes that are not valid text (QProcess passes its arguments as text).

#include <string>
#include <unistd.h>
#include <vector>

namespace {
int nibble(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 126;
    std::vector<std::string> arguments;
    for (int i = 2; i < argc; ++i) {
        std::string bytes;
        for (const char *p = argv[i]; p[0] && p[1]; p += 2) {
            const int high = nibble(p[0]);
            const int low = nibble(p[1]);
            if (high < 0 || low < 0)
                return 126;
            bytes += static_cast<char>(high * 16 + low);
        }
        arguments.push_back(bytes);
    }
    std::vector<char *> list;
    list.push_back(argv[1]);
    for (std::string &a : arguments)
        list.push_back(a.data());
    list.push_back(nullptr);
    execv(argv[1], list.data());
    return 127;
}

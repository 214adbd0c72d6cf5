/*
 * Stores the last requested mode in a file-local variable, which starts as Normal.
 */
#include "core/startup/system_ui.h"

namespace system_ui {
namespace {
Mode g_mode = Mode::Normal;
}
void setMode(Mode mode)
{
    g_mode = mode;
}
Mode mode()
{
    return g_mode;
}
} // namespace system_ui

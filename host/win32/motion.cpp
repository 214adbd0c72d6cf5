#if defined(_WIN32)

#include "win32/motion.h"

// windows.h stays in a block of its own, ahead of the headers that need its types.
#include <windows.h>

namespace win32 {

std::optional<bool> ClientAreaAnimationsOn()
{
    BOOL on = TRUE;
    if (!SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &on, 0))
        return std::nullopt;
    return on != FALSE;
}

bool IsAnimationSettingChange(const void *message)
{
    const auto *msg = static_cast<const MSG *>(message);
    return msg && msg->message == WM_SETTINGCHANGE && msg->wParam == SPI_SETCLIENTAREAANIMATION;
}

} // namespace win32

#endif // _WIN32

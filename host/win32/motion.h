#pragma once

#include <optional>

// The "Show animations in Windows" accessibility setting (Windows only).
namespace win32 {

// Whether Windows shows animations (SPI_GETCLIENTAREAANIMATION); none when it cannot be read.
std::optional<bool> ClientAreaAnimationsOn();

// Given a native message (an MSG*), whether it tells that the animation setting changed.
bool IsAnimationSettingChange(const void *message);

} // namespace win32

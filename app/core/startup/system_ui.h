#pragma once

// The platform's system UI mode. A desktop window has no system bars to hide, so this only
// records the mode that was asked for.
namespace system_ui {
enum class Mode { Normal, Immersive };
void setMode(Mode mode);
Mode mode();
} // namespace system_ui

#pragma once

// Haptic feedback of the PIN pages. A desktop has no haptic device, so by default a pulse does
// nothing; a platform (or a test) may install a handler that receives each pulse.
#include <functional>

namespace haptics {

enum class Pulse { SelectionClick, MediumImpact, HeavyImpact };

void selectionClick();
void mediumImpact();
void heavyImpact();

// Receives every pulse; an empty function restores the silent default.
void setHandler(std::function<void(Pulse)> handler);

} // namespace haptics

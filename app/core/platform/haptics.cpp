/*
 * Forwards each pulse to a single handler kept in a function-local static; while none is
 * installed, every pulse function does nothing.
 */
#include "core/platform/haptics.h"

namespace haptics {
namespace {
std::function<void(Pulse)> &handlerRef()
{
    static std::function<void(Pulse)> handler;
    return handler;
}

void emitPulse(Pulse pulse)
{
    if (auto &h = handlerRef())
        h(pulse);
}
} // namespace

void selectionClick()
{
    emitPulse(Pulse::SelectionClick);
}
void mediumImpact()
{
    emitPulse(Pulse::MediumImpact);
}
void heavyImpact()
{
    emitPulse(Pulse::HeavyImpact);
}
void setHandler(std::function<void(Pulse)> handler)
{
    handlerRef() = std::move(handler);
}

} // namespace haptics

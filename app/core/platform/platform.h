#pragma once

#include "core/platform/services.h"

// The application's access to the services the host registered. A service the host did not
// register is replaced by one that reports "unavailable", so every fallback path runs.
namespace platform {

void setServices(ServiceRegistry *registry);
ServiceRegistry *services();

SecureStore &secureStore();
// The registered biometric prompt, or one that answers "unavailable" to every request.
BiometricAuthentication &biometric();

} // namespace platform

#pragma once

#include "core/platform/services.h"

// No biometric prompt is wired to this program: the service says so, and the application takes
// its PIN path.
class BiometricUnavailable final : public platform::BiometricAuthentication {
public:
    QCoro::Task<bool> isAvailable() override { co_return false; }
    QCoro::Task<platform::BiometricResult> authenticate(QString) override
    {
        co_return platform::BiometricResult::Unavailable;
    }
};

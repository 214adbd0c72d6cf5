#include "core/platform/platform.h"

#include "core/util/failures.h"

namespace platform {
namespace {
ServiceRegistry *g_registry = nullptr;

class UnavailableSecureStore final : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
    QCoro::Task<void> write(QString, QString) override
    {
        throw failures::StateError(QStringLiteral("No secure key store is available."));
        co_return;
    }
    QCoro::Task<void> remove(QString) override { co_return; }
};

class UnavailableBiometric final : public BiometricAuthentication {
public:
    QCoro::Task<bool> isAvailable() override { co_return false; }
    QCoro::Task<BiometricResult> authenticate(QString) override { co_return BiometricResult::Unavailable; }
};
} // namespace

void setServices(ServiceRegistry *registry) { g_registry = registry; }
ServiceRegistry *services() { return g_registry; }

SecureStore &secureStore()
{
    static UnavailableSecureStore unavailable;
    if (g_registry && g_registry->secureStorage)
        return *g_registry->secureStorage;
    return unavailable;
}

BiometricAuthentication &biometric()
{
    static UnavailableBiometric unavailable;
    if (g_registry && g_registry->biometric)
        return *g_registry->biometric;
    return unavailable;
}

} // namespace platform

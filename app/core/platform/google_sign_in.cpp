/*
 * Supplies the Google sign-in service: the one installed through setGoogleSignIn, or a built-in
 * fallback whose interactive sign-in always throws and whose silent sign-in finds no account.
 */
#include "core/platform/google_sign_in.h"

#include "core/util/failures.h"

namespace platform {
namespace {
class UnavailableGoogleSignIn final : public GoogleSignIn {
public:
    QCoro::Task<std::optional<GoogleAccount>> signIn(QStringList) override
    {
        throw failures::StateError(QStringLiteral("Google sign-in is not available on this device."));
        // Never reached; the co_return makes the function a coroutine, so the exception travels
        // through the returned task.
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<GoogleAccount>> signInSilently(QStringList) override { co_return std::nullopt; }
};

GoogleSignIn *g_service = nullptr;
} // namespace

GoogleSignIn &googleSignIn()
{
    static UnavailableGoogleSignIn unavailable;
    return g_service ? *g_service : unavailable;
}

void setGoogleSignIn(GoogleSignIn *service)
{
    g_service = service;
}

} // namespace platform

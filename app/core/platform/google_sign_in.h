#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

// The Google account chooser. The desktop host offers no Google sign-in, so the default
// service reports itself unavailable and every request fails; tests install their own.
namespace platform {

struct GoogleAccount {
    QString id;
    QString email;
    std::optional<QString> displayName;
};

class GoogleSignIn {
public:
    virtual ~GoogleSignIn() = default;
    // Asks the user for an account; none when the user cancels. Throws when the service fails.
    virtual QCoro::Task<std::optional<GoogleAccount>> signIn(QStringList scopes) = 0;
    // Signs in again without asking, when the platform remembers an account; none otherwise.
    virtual QCoro::Task<std::optional<GoogleAccount>> signInSilently(QStringList scopes) = 0;
};

// The service in use: the one set with setGoogleSignIn, else one that is unavailable.
GoogleSignIn &googleSignIn();
// Installs a service (tests); nullptr restores the unavailable one. Not owned.
void setGoogleSignIn(GoogleSignIn *service);

} // namespace platform

/*
 * Provides the two PIN pages that end a registration: CreatePinScreen takes the first PIN and
 * builds ConfirmPinScreen with it and the registration details. When the confirm page completes,
 * it sends the details and PIN to the server, sets up the signed-in session with that PIN,
 * remembers the user, rewrites the stored sign-in preferences and opens the application. A failure
 * before the preferences step is reported on the confirm page; a failure while rewriting
 * preferences is only logged.
 */
#include "signin/registration_pin.h"
#include "core/prefs/firm_profile.h"
#include "core/ui/busy_action.h"

#include "core/auth/server_auth.h"
#include "core/platform/haptics.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/wire_keys.h"
#include "signin/services/registration_api.h"
#include "signin/signin_common.h"

#include <QPointer>

namespace {
// The create and confirm looks differ in their texts and symbol and in the last flag, which is set
// only for the confirm page.
signin::PinPageLook createLook()
{
    return {QStringLiteral("Create PIN"),
            int(signin::Symbol::Lock),
            QStringLiteral("Create Your PIN"),
            QStringLiteral("Choose a five-digit PIN for your Kestova account."),
            std::nullopt,
            false};
}

signin::PinPageLook confirmLook()
{
    return {QStringLiteral("Confirm PIN"),
            int(signin::Symbol::Shield),
            QStringLiteral("Confirm Your PIN"),
            QStringLiteral("Enter your five-digit PIN again to complete setup."),
            std::nullopt,
            true};
}

// Rewrites the sign-in preferences after a registration; a failing step ends the rewrite.
void rewritePreferences(Preferences *store, qint64 userId, const QString &email, const RegistrationDetails &d,
                        const QString &database)
{
    // All old sign-in and firm keys are removed before any new value is written, so a failed
    // removal stops the rewrite with nothing written and may leave some keys already gone.
    QList<const char *> removed{wire::userId, wire::email, "username", "name", "surname", "database"};
    removed += FirmProfile::firmKeys();
    removed += {"profile_auth_token", "profile_auth_user_id"};
    for (const char *key : std::as_const(removed))
        if (!store->remove(QString::fromLatin1(key)))
            throw failures::StateError(QStringLiteral("Could not remove ") + QString::fromLatin1(key));
    // The email comes first, then the firm values built from the details, then the database name,
    // all stored as strings; userId is written as an integer before them.
    QList<QPair<QString, QString>> texts{{QStringLiteral("email"), email}};
    texts += registration_api::firmOf(d).firmValues();
    texts.append({QStringLiteral("database"), database});
    if (!store->setInt(QStringLiteral("userId"), userId))
        throw failures::StateError(QStringLiteral("Could not write userId"));
    for (const auto &[key, value] : texts)
        if (!store->setString(key, value))
            throw failures::StateError(QStringLiteral("Could not write ") + key);
}
} // namespace

CreatePinScreen::CreatePinScreen(RegistrationDetails details, QWidget *parent)
    : signin::CreatePinPage(createLook(), true, parent), m_details(std::move(details))
{
    setObjectName(QStringLiteral("createPinScreen"));
    m_details.userId = signin::derivedUserId(m_details.userId);
}

// The confirm page receives the first PIN to compare against and a copy of the details.
QWidget *CreatePinScreen::makeConfirmPage(const QString &pin)
{
    return new ConfirmPinScreen(m_details, pin);
}

ConfirmPinScreen::ConfirmPinScreen(RegistrationDetails details, QString pin, QWidget *parent)
    : signin::ConfirmPinPage(confirmLook(), std::move(pin), true, 0, parent), m_details(std::move(details))
{
    setObjectName(QStringLiteral("confirmPinScreen"));
    m_details.userId = signin::derivedUserId(m_details.userId);
}

// Completing the confirm page means saving the registration with the confirmed PIN.
QCoro::Task<void> ConfirmPinScreen::complete(QString pin)
{
    return _saveRegistration(std::move(pin));
}

QCoro::Task<void> ConfirmPinScreen::_saveRegistration(QString pin)
{
    QPointer<ConfirmPinScreen> self(this);
    // Everything below runs on when the page closes; only what the page shows is dropped.
    const RegistrationDetails d = m_details;
    // Failures are captured and handled after the try, so the page update happens in one place
    // whether the server call, the session set-up or remembering the user failed.
    std::exception_ptr failure;
    qint64 userId = 0;
    QString email;
    try {
        auto completing = registration_api::complete(d, pin);
        const registration_api::Registered registered = co_await std::move(completing);
        userId = registered.userId;
        email = registered.email;
        const QString &database = registered.database;
        // The session is set up with the PIN and the server's reply before the user is remembered
        // or any preference changes.
        co_await ServerAuth::establishWithPin(pin, registered.reply, userId);
        UserSession::rememberApiUser(ordered_json(userId), d.lawFirm);
        // Preferences are optional: with no store, or with a failing rewrite, the server session
        // still stands and the application opens.
        if (Preferences *store = UserSession::preferences()) {
            try {
                rewritePreferences(store, userId, email, d, database);
            } catch (const std::exception &e) {
                debug_log::line(QStringLiteral("Continuing with API session; preferences unavailable: ") +
                                failures::displayText(e));
            }
        }
        haptics::mediumImpact();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        debug_log::line(QStringLiteral("Registration failed: ") + ui::failureText(failure));
        if (self)
            self->finishFailed(ui::shortFailureText(failure), true);
        co_return;
    }
    // Success with the page already gone skips opening the application; the id is passed as
    // decimal text, e.g. 42 as "42".
    if (!self)
        co_return;
    signin::openLumora(this, d.lawFirm, QString::number(userId), email);
}

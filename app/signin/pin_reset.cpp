/*
 * Implements the steps of the PIN reset flow on top of the shared reset-page and PIN-page bases.
 * Each page resolves its law firm through signin::pageFirmName under its own page name and passes
 * it on. The address, code, user id and firm travel forward to the two PIN pages in a
 * PinResetValues. The confirm page sends the lowered address, the new PIN and the code to
 * pin_reset_api. It then builds a server session from the reply, remembers the user, rewrites the
 * preferences and opens the signed-in application.
 */
#include "signin/pin_reset.h"
#include "core/ui/busy_action.h"

#include "core/auth/server_auth.h"
#include "core/platform/haptics.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/wire_keys.h"
#include "signin/services/pin_reset_api.h"
#include "signin/signin_common.h"

#include <QPointer>

namespace {
signin::PinPageLook createLook(const QString &email)
{
    return {QStringLiteral("Create PIN"),
            int(signin::Symbol::Lock),
            QStringLiteral("Create Your PIN"),
            QStringLiteral("Choose a five-digit PIN for your account."),
            email,
            false};
}

signin::PinPageLook confirmLook(const QString &email)
{
    return {QStringLiteral("Confirm PIN"),
            int(signin::Symbol::Shield),
            QStringLiteral("Confirm Your PIN"),
            QStringLiteral("Enter your five-digit PIN again to complete setup."),
            email,
            true};
}

// Clears the store and writes the three sign-in values; a failing step ends the rewrite.
void rewritePreferences(Preferences *store, qint64 userId, const QString &email, qint64 marker)
{
    // The clear runs first, so earlier keys are gone. A throw at a later step leaves only the
    // values written before it.
    if (!store->clear())
        throw failures::StateError(QStringLiteral("Could not clear the preferences."));
    if (!store->setInt(QStringLiteral("userId"), userId))
        throw failures::StateError(QStringLiteral("Could not write userId"));
    if (!store->setString(QStringLiteral("email"), email))
        throw failures::StateError(QStringLiteral("Could not write email"));
    if (!store->setInt(QStringLiteral("token"), marker))
        throw failures::StateError(QStringLiteral("Could not write the sign-in marker"));
}
} // namespace

EmailPage3::EmailPage3(std::optional<QString> userId, std::optional<QString> lawFirm, QWidget *parent)
    : ResetEmailPageBase(std::move(userId), std::move(lawFirm), parent)
{
    setObjectName(QStringLiteral("emailPage3"));
}

QString EmailPage3::lawFirm() const
{
    return signin::pageFirmName(givenLawFirm(), QStringLiteral("EmailPage3"), givenUserId());
}

QWidget *EmailPage3::nextPage(const QString &address)
{
    return new PinResetCodePage(address, givenUserId(), lawFirm());
}

PinResetCodePage::PinResetCodePage(QString email, std::optional<QString> userId, std::optional<QString> lawFirm,
                                   QWidget *parent)
    : ResetCodePageBase(std::move(email), std::move(userId), std::move(lawFirm), parent)
{
    setObjectName(QStringLiteral("pinResetCodePage"));
}

QString PinResetCodePage::lawFirm() const
{
    return signin::pageFirmName(givenLawFirm(), QStringLiteral("ResetCodePage"), givenUserId());
}

QWidget *PinResetCodePage::nextPage(const QString &code)
{
    // The checked code travels with the address to the PIN pages, because the reset request needs
    // both.
    return new CreatePinScreen2(PinResetValues{email(), code, givenUserId(), lawFirm()});
}

CreatePinScreen2::CreatePinScreen2(PinResetValues values, QWidget *parent)
    : signin::CreatePinPage(createLook(values.email), false, parent), m_values(std::move(values))
{
    setObjectName(QStringLiteral("createPinScreen2"));
}

QString CreatePinScreen2::lawFirm() const
{
    return signin::pageFirmName(m_values.lawFirm, QStringLiteral("CreatePinScreen2"), m_values.userId);
}

QWidget *CreatePinScreen2::makeConfirmPage(const QString &pin)
{
    PinResetValues next = m_values;
    // The resolved firm name replaces the given one, so the confirm page starts from it.
    next.lawFirm = lawFirm();
    return new ConfirmPinScreen2(next, pin);
}

ConfirmPinScreen2::ConfirmPinScreen2(PinResetValues values, QString pin, QWidget *parent)
    : signin::ConfirmPinPage(confirmLook(values.email), std::move(pin), false, signin::limits().confirmDelayMs, parent),
      m_values(std::move(values))
{
    setObjectName(QStringLiteral("confirmPinScreen2"));
}

QString ConfirmPinScreen2::lawFirm() const
{
    return signin::pageFirmName(m_values.lawFirm, QStringLiteral("ConfirmPinScreen2"), m_values.userId);
}

QCoro::Task<void> ConfirmPinScreen2::complete(QString pin)
{
    return _saveRegistration(std::move(pin));
}

QCoro::Task<void> ConfirmPinScreen2::_saveRegistration(QString pin)
{
    // The page can close during either await, so self is checked before members are used.
    QPointer<ConfirmPinScreen2> self(this);
    // The values are copied before the first await, so later steps read the copy and not the
    // page's members.
    const PinResetValues v = m_values;
    const QString sentEmail = v.email.trimmed().toLower();
    debug_log::line(QStringLiteral("PIN reset for ") + sentEmail);
    std::exception_ptr failure;
    pin_reset_api::Reset reset;
    try {
        reset = co_await pin_reset_api::resetPin(sentEmail, pin, v.code);
    } catch (...) {
        // The exception is only captured here, so the handling can happen later, after the self
        // check.
        failure = std::current_exception();
    }
    // A page closed while the request ran does nothing further: no session, no preferences.
    if (!self)
        co_return;
    // userId and email come from the server's reply, not from the values the page carried; they
    // are used only when the request succeeded.
    const qint64 userId = reset.userId;
    const QString &email = reset.email;
    if (!failure) {
        try {
            const ordered_json &replyCopy = reset.reply;
            // The firm name is read before the await, while the page is known to exist.
            const QString lawFirmNow = lawFirm();
            co_await ServerAuth::establishWithPin(pin, replyCopy, userId);
            UserSession::rememberApiUser(ordered_json(userId), lawFirmNow);
            Preferences *store = UserSession::preferences();
            const qint64 marker = signin::drawMarker();
            // When there is no store, the session and the remembered user still stand and the
            // rewrite is skipped.
            if (store) {
                try {
                    rewritePreferences(store, userId, email, marker);
                } catch (const std::exception &e) {
                    // A failing rewrite is only logged, and the reset still goes on with the
                    // session established above.
                    debug_log::line(QStringLiteral("Continuing with API session; preferences unavailable: ") +
                                    failures::displayText(e));
                }
                // Reading the stored values back logs what the rewrite actually left.
                const auto storedId = UserSession::readUserId(store, signin::userIdValue(v.userId));
                debug_log::line(QStringLiteral("Stored after PIN reset: userId=%1 username=%2 email=%3 token=%4")
                                    .arg(storedId ? QString::number(*storedId) : QStringLiteral("none"),
                                         json::toText(store->value(QStringLiteral("username"))),
                                         json::toText(store->value(QStringLiteral("email"))),
                                         store->contains(QStringLiteral("token")) ? QStringLiteral("(set)")
                                                                                  : QStringLiteral("(none)")));
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // A failure of either the request or the session steps reaches this single choice of message.
    if (failure) {
        QString shown = QStringLiteral("Unable to connect to the server. Please try again.");
        try {
            std::rethrow_exception(failure);
        } catch (const pin_reset_api::Refused &e) {
            // A refusal shows the server's own message; any other failure keeps the generic text
            // and is logged.
            shown = e.message();
        } catch (...) {
            debug_log::line(QStringLiteral("PIN reset failed: ") + ui::failureText(failure));
        }
        // false keeps the entered digits on the page.
        if (self)
            self->finishFailed(shown, false);
        co_return;
    }
    // The session steps above also awaited, so the page may have closed since the first check.
    if (!self)
        co_return;
    haptics::mediumImpact();
    // The signed-in application opens with the user id and address from the server's reply.
    signin::openLumora(this, lawFirm(), QString::number(userId), email);
}

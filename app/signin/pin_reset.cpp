#include "signin/pin_reset.h"
#include "core/ui/busy_action.h"

#include "core/auth/server_auth.h"
#include "core/platform/haptics.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/wire_keys.h"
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

QString resetPinFile()
{
    return QStringLiteral("resetpin.php");
}

// A message for the user on the confirmation page (the entry is kept).
class ShownFailure : public failures::AppError {
public:
    using failures::AppError::AppError;
};

// Clears the store and writes the three sign-in values; a failing step ends the rewrite.
void rewritePreferences(Preferences *store, qint64 userId, const QString &email, qint64 marker)
{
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
    QPointer<ConfirmPinScreen2> self(this);
    const PinResetValues v = m_values;
    const QString sentEmail = v.email.trimmed().toLower();
    debug_log::line(QStringLiteral("PIN reset for ") + sentEmail);
    ordered_json body = ordered_json::object();
    body[wire::email] = sentEmail.toStdString();
    body["password"] = pin.toStdString();
    body["code"] = v.code.toStdString();

    std::exception_ptr failure;
    HttpResponse response;
    try {
        response = co_await signin::postJson(resetPinFile(), body, signin::limits().pinReset);
    } catch (...) {
        failure = std::current_exception();
    }
    // A page closed while the request ran does nothing further: no session, no preferences.
    if (!self)
        co_return;
    qint64 userId = 0;
    QString email;
    if (!failure) {
        try {
            debug_log::line(QStringLiteral("PIN reset status=%1").arg(response.status));
            const auto reply = json::parse(response.body);
            if (!reply || !reply->is_object())
                throw ShownFailure(QStringLiteral("The server returned an invalid response. Please try again."));
            if (!response.isSuccess() || !json::isTrue(json::member(*reply, wire::success))) {
                const ordered_json &message = json::member(*reply, wire::message);
                throw ShownFailure(message.is_null() ? QStringLiteral("Registration failed. Please try again.")
                                                     : json::toText(message));
            }
            ordered_json idValue = json::member(*reply, "id");
            if (idValue.is_null())
                idValue = json::member(*reply, wire::userId);
            const auto id = idValue.is_null() ? std::nullopt : json::toInt(json::toText(idValue));
            if (!id || *id <= 0)
                throw ShownFailure(QStringLiteral("User ID was not received from the server."));
            userId = *id;
            // A blank reply address does not replace the one that was sent.
            const QString replyEmail = json::memberText(*reply, wire::email).trimmed();
            email = (replyEmail.isEmpty() ? sentEmail : replyEmail).toLower();
            debug_log::line(QStringLiteral("PIN reset userId=%1 email=%2").arg(userId).arg(email));
            response.body.clear();
            const ordered_json replyCopy = *reply;
            const QString lawFirmNow = lawFirm();
            co_await ServerAuth::establishWithPin(pin, replyCopy, userId);
            UserSession::rememberApiUser(ordered_json(userId), lawFirmNow);
            Preferences *store = UserSession::preferences();
            const qint64 marker = signin::drawMarker();
            if (store) {
                try {
                    rewritePreferences(store, userId, email, marker);
                } catch (const std::exception &e) {
                    debug_log::line(QStringLiteral("Continuing with API session; preferences unavailable: ") +
                                    failures::displayText(e));
                }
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
    if (failure) {
        QString shown = QStringLiteral("Unable to connect to the server. Please try again.");
        try {
            std::rethrow_exception(failure);
        } catch (const ShownFailure &e) {
            shown = e.message();
        } catch (...) {
            debug_log::line(QStringLiteral("PIN reset failed: ") + ui::failureText(failure));
        }
        if (self)
            self->finishFailed(shown, false);
        co_return;
    }
    if (!self)
        co_return;
    haptics::mediumImpact();
    signin::openLumora(this, lawFirm(), QString::number(userId), email);
}

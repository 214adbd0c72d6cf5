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
#include "signin/signin_common.h"

#include <QPointer>

namespace {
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

QString registrationFile()
{
    return QStringLiteral("complete_registration.php");
}

// The first of the keys that is present and not null; null when none is.
ordered_json firstPresent(const ordered_json &reply, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const ordered_json &v = json::member(reply, key);
        if (!v.is_null())
            return v;
    }
    return nullptr;
}

// The firm's details as registered (trimmed).
FirmProfile firmOf(const RegistrationDetails &d)
{
    FirmProfile firm;
    firm.lawFirm = d.lawFirm.trimmed();
    firm.directorsName = d.directorsName.trimmed();
    firm.lpcFirmName = d.lpcFirmName.trimmed();
    firm.lpcMemberNumber = d.lpcMemberNumber.trimmed();
    firm.firmPhone = d.firmPhone.trimmed();
    return firm;
}

// Rewrites the sign-in preferences after a registration; a failing step ends the rewrite.
void rewritePreferences(Preferences *store, qint64 userId, const QString &email, const RegistrationDetails &d,
                        const QString &database)
{
    QList<const char *> removed{wire::userId, wire::email, "username", "name", "surname", "database"};
    removed += FirmProfile::firmKeys();
    removed += {"profile_auth_token", "profile_auth_user_id"};
    for (const char *key : std::as_const(removed))
        if (!store->remove(QString::fromLatin1(key)))
            throw failures::StateError(QStringLiteral("Could not remove ") + QString::fromLatin1(key));
    QList<QPair<QString, QString>> texts{{QStringLiteral("email"), email}};
    texts += firmOf(d).firmValues();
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

QCoro::Task<void> ConfirmPinScreen::complete(QString pin)
{
    return _saveRegistration(std::move(pin));
}

QCoro::Task<void> ConfirmPinScreen::_saveRegistration(QString pin)
{
    QPointer<ConfirmPinScreen> self(this);
    // Everything below runs on when the page closes; only what the page shows is dropped.
    const RegistrationDetails d = m_details;
    ordered_json body = ordered_json::object();
    for (const auto &[key, value] : firmOf(d).firmValues())
        body[key.toStdString()] = value.toStdString();
    body[wire::email] = d.email.trimmed().toLower().toStdString();
    body["pin"] = pin.toStdString();

    std::exception_ptr failure;
    qint64 userId = 0;
    QString email;
    try {
        const HttpResponse response =
            co_await signin::postJson(registrationFile(), body, signin::limits().registration);
        QString text = QString::fromUtf8(response.body);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        text = text.trimmed();
        const auto reply = json::parse(text);
        if (!reply || !reply->is_object()) {
            debug_log::line(QStringLiteral("Registration reply not a JSON object: status=%1 content-type=%2")
                                .arg(response.status)
                                .arg(QString::fromLatin1(response.header("content-type"))));
            throw failures::Exception(QStringLiteral("The registration server returned an invalid response (HTTP %1). "
                                                     "Check the PHP server error log.")
                                          .arg(response.status));
        }
        debug_log::line(
            QStringLiteral("Registration reply: status=%1 success=%2 code=%3 stage=%4 request_id=%5 account_created=%6")
                .arg(response.status)
                .arg(json::memberText(*reply, wire::success), json::memberText(*reply, "code"),
                     json::memberText(*reply, "stage"), json::memberText(*reply, "request_id"),
                     json::memberText(*reply, "account_created")));
        if (!response.isSuccess() || !json::isTrue(json::member(*reply, wire::success))) {
            const ordered_json &message = json::member(*reply, wire::message);
            throw failures::Exception(message.is_null() ? QStringLiteral("Registration failed. Please try again.")
                                                        : json::toText(message));
        }
        const ordered_json idValue = firstPresent(*reply, {wire::userId, wire::user_id, "id"});
        if (idValue.is_null())
            throw failures::Exception(
                QStringLiteral("Registration succeeded, but the server did not return a user ID."));
        const auto id = json::toInt(json::toText(idValue));
        if (!id || *id <= 0)
            throw failures::Exception(QStringLiteral("The server returned an invalid user ID."));
        userId = *id;
        const QString database = json::memberText(*reply, "database").trimmed();
        if (database.isEmpty())
            throw failures::Exception(
                QStringLiteral("Registration succeeded, but the server did not return your accounting database name."));
        const QString replyEmail = json::memberText(*reply, wire::email).trimmed();
        email = (replyEmail.isEmpty() ? d.email : replyEmail).trimmed().toLower();

        co_await ServerAuth::establishWithPin(pin, *reply, userId);
        UserSession::rememberApiUser(ordered_json(userId), d.lawFirm);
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
    if (!self)
        co_return;
    signin::openLumora(this, d.lawFirm, QString::number(userId), email);
}

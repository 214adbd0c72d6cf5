#include "core/startup/authentication_wrapper.h"

#include "core/prefs/user_session.h"
#include "core/startup/auth_service.h"
#include "core/startup/splashscreen.h"
#include "core/ui/first_frame.h"
#include "core/ui/launch.h"
#include "core/ui/page_registry.h"
#include "core/util/debug_log.h"

#include <QPointer>
#include <QStackedLayout>

AuthenticationWrapper::AuthenticationWrapper(QWidget *parent) : QWidget(parent), m_layout(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("authenticationWrapper"));
    const auto remembered = UserSession::rememberedUserId();
    m_splash = new Splashscreen(remembered ? std::optional<QString>(QString::number(*remembered)) : std::nullopt,
                                UserSession::rememberedFirmName());
    m_layout->addWidget(m_splash);
    start();
}

QWidget *AuthenticationWrapper::current() const
{
    return m_layout->currentWidget();
}

void AuthenticationWrapper::start()
{
    // The check reads the secure key store (the secret service's library and a D-Bus
    // connection on the way): it starts once the start screen is on screen, so the program's
    // first frame does not wait for it.
    QPointer<AuthenticationWrapper> self(this);
    ui::afterFirstFrame(m_splash, [self] {
        if (self)
            ui::launch(self->_decide());
    });
}

QCoro::Task<void> AuthenticationWrapper::_decide()
{
    // The check runs while the start screen shows; a wrapper that has gone (the start screen
    // already moved on to the login page) drops the result.
    QPointer<AuthenticationWrapper> self(this);
    std::optional<AuthResult> result;
    try {
        result = co_await AuthService::isUserLoggedIn();
    } catch (const std::exception &e) {
        debug_log::line(QStringLiteral("Start-up check failed: %1").arg(QString::fromUtf8(e.what())));
    }
    if (!self || !result || !result->loggedIn || !result->userId)
        co_return;
    debug_log::line(QStringLiteral("USER ID: %1").arg(*result->userId));
    debug_log::line(QStringLiteral("USERNAME: %1").arg(result->userName.value_or(QStringLiteral("null"))));
    QWidget *pin = pages::build(QStringLiteral("PinScreen"), {.userId = QString::number(*result->userId),
                                                              .lawFirm = UserSession::rememberedFirmName(),
                                                              .email = result->userName.value_or(QString())});
    m_layout->addWidget(pin);
    m_layout->setCurrentWidget(pin);
    m_layout->removeWidget(m_splash);
    m_splash->deleteLater();
    m_splash = nullptr;
}

#pragma once

// Small helpers shared by the sign-in tests: a window with a navigation stack to host a page,
// keypad taps, the login form and a Google account chooser.

#include "core/platform/google_sign_in.h"
#include "core/ui/navigator.h"
#include "signin/my_login_page.h"
#include "signin/pin_pad.h"

#include <QCoro/QCoroTimer>
#include <QLineEdit>

#include <QPushButton>
#include <QTest>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

namespace signin_test {

// A window whose navigation stack holds a blank home page with the page under test above it.
struct Host {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    Navigator *nav = nullptr;

    explicit Host(QWidget *page = nullptr, bool asHome = false)
    {
        window->resize(900, 900);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        nav = new Navigator(asHome ? page : new QWidget, window.get());
        layout->addWidget(nav);
        if (page && !asHome)
            nav->push(page);
        window->show();
    }
    template <typename T> T *top() const { return qobject_cast<T *>(nav->top()); }
};

inline void tap(signin::PinKeypad *keypad, const QString &digits)
{
    for (QChar c : digits) {
        if (c == u'<')
            keypad->backspace()->click();
        else
            keypad->key(QString(c))->click();
    }
}

// The form fields of a URL-encoded body.
inline QString formValue(const QByteArray &body, const QString &name)
{
    QUrlQuery query(QString::fromUtf8(body).replace(u'+', u' '));
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

// Fills in the login form and presses "Log In".
inline void typeAndLogIn(MyLoginPage99 *page, const QString &email, const QString &pin)
{
    page->emailField()->setText(email);
    page->pinField()->setText(pin);
    page->findChild<QPushButton *>(QStringLiteral("loginButton"))->click();
}

// A Google account chooser that answers with the account set (none: the user cancels).
class FakeGoogle : public platform::GoogleSignIn {
public:
    std::optional<platform::GoogleAccount> account;
    std::chrono::milliseconds chooserTime{0}; // how long the user takes to pick the account
    int answered = 0;                         // sign-ins answered (the caller goes on at once)
    QCoro::Task<std::optional<platform::GoogleAccount>> signIn(QStringList) override
    {
        if (chooserTime.count() > 0)
            co_await QCoro::sleepFor(chooserTime);
        ++answered;
        co_return account;
    }
    QCoro::Task<std::optional<platform::GoogleAccount>> signInSilently(QStringList) override { co_return std::nullopt; }
};

} // namespace signin_test

/*
 * Builds the sign-in page with three ways in: e-mail plus a 5-digit PIN, Google, and a biometric
 * prompt, along with links to PIN reset and registration. A PIN login goes through login,
 * runLogin, login_api::login, ServerAuth::establishWithPin, PageRoute and then navigateToLumora. A
 * Google sign-in resolves a numeric user id through login_api and then also calls
 * navigateToLumora. That method loads the server session and either sends the user to the PIN
 * screen or writes the preferences and replaces this page with the main screen. Each sign-in runs
 * under its own BusyAction, and every coroutine holds a QPointer so it can tell whether the page
 * was destroyed while it was suspended.
 */
#include "signin/my_login_page.h"
#include "core/prefs/firm_profile.h"
#include "core/ui/busy_action.h"
#include "core/ui/button_text.h"
#include "core/ui/focus_rules.h"
#include "core/ui/launch.h"

#include "core/auth/server_auth.h"
#include "core/auth/server_session.h"
#include "core/platform/google_sign_in.h"
#include "core/platform/platform.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/ui/icons.h"
#include "core/ui/navigator.h"
#include "core/ui/page_registry.h"
#include "core/ui/style.h"
#include "core/ui/toast.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/settings.h"
#include "core/util/wire_keys.h"
#include "signin/registration_pages.h"
#include "signin/reset_pages.h"
#include "signin/services/login_api.h"
#include "signin/signin_common.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
// Every message on this page goes through this helper, so all of them use the long toast duration.
void toast(QWidget *page, const QString &text)
{
    ui::showToast(page, text, ui::ToastLength::Long);
}

// Both the silent sign-in started in the constructor and the interactive one in runGoogleSignIn
// ask for these scopes.
QStringList googleScopes()
{
    return {QStringLiteral("email"), QStringLiteral("openid")};
}
} // namespace

MyLoginPage99::MyLoginPage99(std::optional<QString> userId, QString lawFirm, QWidget *parent)
    : QWidget(parent), m_userId(std::move(userId)), m_lawFirm(std::move(lawFirm))
{
    setObjectName(QStringLiteral("loginPage"));
    setWindowTitle(QStringLiteral("Login"));
    QVBoxLayout *column = signin::buildPage(this, QString(), 420);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setFixedSize(150, 150);
    logo->setAlignment(Qt::AlignCenter);
    const QIcon image = ui::icon("kestova_logo");
    // If the logo resource cannot be loaded, the firm symbol is drawn at 110×110 and centred
    // inside the fixed 150×150 label.
    if (image.isNull()) {
        logo->setPixmap(signin::symbolIcon(signin::Symbol::Firm).pixmap(QSize(110, 110), logo->devicePixelRatioF()));
    } else {
        logo->setPixmap(image.pixmap(QSize(150, 150), logo->devicePixelRatioF()));
    }
    column->addWidget(logo, 0, Qt::AlignHCenter);
    auto *title = signin::heading(QStringLiteral("Welcome Back"), this, 22);
    title->setObjectName(QStringLiteral("title"));
    column->addWidget(title);
    column->addWidget(signin::bodyLine(QStringLiteral("Sign in to your Kestova account"), this));

    column->addWidget(new QLabel(QStringLiteral("Email Address"), this));
    m_email = new QLineEdit(this);
    m_email->setObjectName(QStringLiteral("emailField"));
    m_email->addAction(ui::icon("mail"), QLineEdit::LeadingPosition);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_email->setMinimumHeight(40);
    column->addWidget(m_email);

    column->addWidget(new QLabel(QStringLiteral("5-Digit PIN"), this));
    m_pin = new QLineEdit(this);
    m_pin->setObjectName(QStringLiteral("pinField"));
    m_pin->setMaxLength(5);
    // The validator accepts between zero and five digits, so an empty or partial PIN such as "12"
    // can still be submitted; runLogin only rejects an empty one.
    m_pin->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), m_pin));
    m_pin->setInputMethodHints(Qt::ImhDigitsOnly);
    m_pin->setMinimumHeight(40);
    m_pin->addAction(ui::icon("lock"), QLineEdit::LeadingPosition);
    signin::addVisibilityToggle(m_pin, true, QStringLiteral("PIN"));
    column->addWidget(m_pin);
    // Enter in the e-mail field moves the cursor to the PIN field, and Enter in the PIN field
    // calls login, just as the Log In button does.
    connect(m_email, &QLineEdit::returnPressed, m_pin, qOverload<>(&QWidget::setFocus));
    connect(m_pin, &QLineEdit::returnPressed, this, &MyLoginPage99::login);

    m_forgot = signin::linkButton(QStringLiteral("Forgotten PIN?"), this, true);
    m_forgot->setObjectName(QStringLiteral("forgotPinButton"));
    column->addWidget(m_forgot, 0, Qt::AlignRight);
    // The link is ignored while a PIN or Google sign-in runs, but not during a biometric prompt.
    // pushReplacement removes this page from the stack, and the reset flow receives the derived
    // user id and firm name.
    connect(m_forgot, &QPushButton::clicked, this, [this] {
        if (isSigningIn())
            return;
        if (Navigator *nav = Navigator::of(this))
            nav->pushReplacement(new EmailPage2(this->userId(), this->lawFirm()));
    });

    m_login = new ui::BusyButton(QStringLiteral("Log In"), this);
    m_login->button()->setObjectName(QStringLiteral("loginButton"));
    m_login->button()->setIcon(ui::icon("log-in", ui::IconTone::OnPrimary));
    m_login->button()->setFixedHeight(50);
    column->addWidget(m_login);
    connect(m_login, &ui::BusyButton::clicked, this, &MyLoginPage99::login);

    auto *divider = new QLabel(QStringLiteral("──────────  OR  ──────────"), this);
    divider->setAlignment(Qt::AlignCenter);
    ui::setRole(divider, "muted");
    column->addWidget(divider);

    m_google = new ui::BusyButton(QStringLiteral("Log in with Google"), this, false);
    m_google->button()->setObjectName(QStringLiteral("googleButton"));
    m_google->button()->setMinimumHeight(44);
    m_google->button()->setIcon(ui::icon("google"));
    m_google->button()->setIconSize(QSize(23, 23));
    column->addWidget(m_google);
    connect(m_google, &ui::BusyButton::clicked, this, &MyLoginPage99::googleSignIn);

    m_biometric = new ui::BusyButton(QStringLiteral("Log in with Biometrics"), this, false);
    m_biometric->button()->setObjectName(QStringLiteral("biometricButton"));
    m_biometric->button()->setMinimumHeight(44);
    m_biometric->button()->setIcon(ui::icon("fingerprint", ui::IconTone::Text));
    column->addWidget(m_biometric);
    connect(m_biometric, &ui::BusyButton::clicked, this, &MyLoginPage99::biometricLogin);
    m_cancelPrompt = new QPushButton(ui::icon("cancel", ui::IconTone::Text),
                                     ui::buttonText(QStringLiteral("Cancel Authentication")), this);
    m_cancelPrompt->setObjectName(QStringLiteral("cancelAuthenticationButton"));
    m_cancelPrompt->setMinimumHeight(44);
    column->addWidget(m_cancelPrompt);
    connect(m_cancelPrompt, &QPushButton::clicked, this, &MyLoginPage99::_cancelAuthentication);

    auto *signUpRow = new QHBoxLayout;
    signUpRow->addStretch(1);
    signUpRow->addWidget(new QLabel(QStringLiteral("Don't have an account?"), this));
    m_signUp = signin::linkButton(QStringLiteral("Sign up"), this);
    m_signUp->setObjectName(QStringLiteral("signUpButton"));
    signUpRow->addWidget(m_signUp);
    signUpRow->addStretch(1);
    column->addLayout(signUpRow);
    // Unlike the reset link, push keeps the login page underneath the registration page, so going
    // back returns here.
    connect(m_signUp, &QPushButton::clicked, this, [this] {
        if (isSigningIn())
            return;
        if (Navigator *nav = Navigator::of(this))
            nav->push(new RegisterPage1(this->userId()));
    });

    auto *caption = new QLabel(QStringLiteral("KESTOVA"), this);
    caption->setAlignment(Qt::AlignCenter);
    ui::setRole(caption, "wordmark");
    column->addWidget(caption);
    column->addStretch(1);

    // While a sign-in runs, its button shows the ring, and the links and the Google button rest.
    m_google->setBusyText(QStringLiteral("Log in with Google"));
    m_biometric->setBusyText(QStringLiteral("Log in with Biometrics"));
    m_loginRunning = new ui::BusyAction(this);
    m_googleRunning = new ui::BusyAction(this);
    m_biometricRunning = new ui::BusyAction(this);
    // The PIN and Google runs both register the reset and sign-up links. The PIN run also
    // registers its own button and the Google button. The Google run registers only its own
    // button, not Log In. The biometric run registers only its own button.
    for (ui::BusyAction *signIn : {m_loginRunning, m_googleRunning}) {
        signIn->addControl(m_forgot);
        signIn->addControl(m_signUp);
    }
    m_loginRunning->addControl(m_login);
    m_loginRunning->addControl(m_google->button());
    m_googleRunning->addControl(m_google);
    m_biometricRunning->addControl(m_biometric);
    // Applies the prompt state to the page, which decides whether the biometric button or the
    // cancel button is visible.
    refresh();
    // The cursor starts in the e-mail field.
    ui::setStartControl(this, m_email);

    // A silent Google sign-in (its outcome is not used) and the biometric query.
    ui::launch([]() -> QCoro::Task<void> {
        try {
            // Every failure of the silent attempt is swallowed, because nothing on the page
            // depends on it.
            co_await platform::googleSignIn().signInSilently(googleScopes());
        } catch (...) {
        }
    }());
    // The query only checks availability; the buttons are not shown or hidden according to its
    // result.
    ui::launch(_checkBiometrics());
}

std::optional<QString> MyLoginPage99::userId() const
{
    // The user id handed to other screens is derived from the optional id given to the
    // constructor, not stored separately.
    return signin::derivedUserId(m_userId);
}

QString MyLoginPage99::lawFirm() const
{
    // The firm name is resolved from the stored firm, this page's name and the derived user id
    // together.
    return signin::pageFirmName(m_lawFirm, QStringLiteral("MyLoginPage99"), userId());
}

bool MyLoginPage99::isLoginRunning() const
{
    return m_loginRunning->isBusy();
}

bool MyLoginPage99::isSigningIn() const
{
    // A running biometric prompt does not count as signing in, so the navigation links stay usable
    // while it is shown.
    return m_loginRunning->isBusy() || m_googleRunning->isBusy();
}

void MyLoginPage99::refresh()
{
    // At any moment exactly one of the two buttons is visible: the biometric button when no prompt
    // shows, and the cancel button while one does.
    m_biometric->setVisible(!m_promptShowing);
    m_cancelPrompt->setVisible(m_promptShowing);
}

void MyLoginPage99::login()
{
    m_loginRunning->start([this] { return runLogin(); });
}

QCoro::Task<void> MyLoginPage99::runLogin()
{
    QPointer<MyLoginPage99> self(this);
    // The e-mail is trimmed but the PIN is used exactly as typed.
    QString email = m_email->text().trimmed();
    const QString pin = m_pin->text();
    if (email.isEmpty() || pin.isEmpty()) {
        toast(this, QStringLiteral("Please enter your email and password."));
    } else {
        std::exception_ptr failure;
        try {
            const login_api::LoginAnswer answer = co_await login_api::login(email, pin);
            // There are three outcomes. Refused and NoUserId only show a toast; any other result
            // is treated as success.
            if (answer.result == login_api::LoginAnswer::Result::Refused) {
                if (self)
                    toast(this, QStringLiteral("Invalid email or password."));
            } else if (answer.result == login_api::LoginAnswer::Result::NoUserId) {
                if (self)
                    toast(this, QStringLiteral("Failed to retrieve user ID."));
            } else {
                // The session is set up with the PIN before the user is remembered. The firm comes
                // from the kept answer, so {"law_firm": null} remembers no firm, while
                // {"law_firm": "Acme"} remembers "Acme".
                co_await ServerAuth::establishWithPin(pin, answer.kept, answer.userId);
                const ordered_json &firm = json::member(answer.kept, wire::law_firm);
                UserSession::rememberApiUser(ordered_json(answer.userId),
                                             firm.is_null() ? std::nullopt
                                                            : std::optional<QString>(json::toText(firm)));
                // If the page was destroyed during the awaits above, the session and remembered
                // user stay in place but no navigation happens.
                if (self)
                    co_await PageRoute(answer.email, answer.userId, answer.username);
            }
        } catch (...) {
            // This also catches failures from establishWithPin. From PageRoute only non-std
            // exceptions reach here, because PageRoute catches std::exception itself.
            failure = std::current_exception();
        }
        if (failure) {
            debug_log::line(QStringLiteral("LOGIN ERROR: ") + ui::failureText(failure));
            debug_log::line(QStringLiteral("STACK TRACE: (not available)"));
            if (self)
                toast(this, QStringLiteral("Login failed. Please try again."));
        }
    }
}

// Wraps navigateToLumora in log lines. Because it catches std::exception, the FINISHED line is
// written even when navigation throws one.
QCoro::Task<void> MyLoginPage99::PageRoute(QString email, qint64 userId, QString username)
{
    debug_log::line(QStringLiteral("PAGE ROUTE: STARTED"));
    debug_log::line(QStringLiteral("PAGE ROUTE: USER ID = %1").arg(userId));
    debug_log::line(QStringLiteral("PAGE ROUTE: EMAIL = ") + email);
    debug_log::line(QStringLiteral("PAGE ROUTE: USERNAME = ") + username);
    debug_log::line(QStringLiteral("PAGE ROUTE: CALLING navigateToLumora"));
    try {
        co_await navigateToLumora(email, userId, username);
    } catch (const std::exception &e) {
        debug_log::line(QStringLiteral("PAGE ROUTE ERROR: ") + failures::displayText(e));
    }
    debug_log::line(QStringLiteral("PAGE ROUTE: navigateToLumora FINISHED"));
}

QCoro::Task<void> MyLoginPage99::navigateToLumora(QString email, qint64 userId, QString username)
{
    QPointer<MyLoginPage99> self(this);
    ServerSession &session = ServerSession::instance();
    co_await session.load();
    if (!self)
        co_return;
    // The PIN screen opens when the loaded session has no token, has no user id, or belongs to
    // another user. For example, if the session holds user 42 and the login returned 17, the PIN
    // screen opens with userId "17".
    if (!session.token() || !session.userId() || *session.userId() != userId) {
        if (Navigator *nav = Navigator::of(this))
            nav->pushReplacement(
                pages::build(QStringLiteral("PinScreen"),
                             {.userId = QString::number(userId), .lawFirm = lawFirm(), .email = email}));
        co_return;
    }
    try {
        UserSession::rememberApiUser(ordered_json(userId));
        debug_log::line(QStringLiteral("STEP 1: user remembered"));
        if (Preferences *store = UserSession::preferences()) {
            debug_log::line(QStringLiteral("STEP 2: preferences open"));
            // When the stored userId differs from the one signing in, for example 42 stored and 17
            // now, the stored firm profile keys are removed so the new user does not see the
            // previous user's firm data.
            if (UserSession::parseUserId(store->value(QStringLiteral("userId"))) != userId) {
                for (const char *key : FirmProfile::storedKeys())
                    store->remove(QString::fromLatin1(key));
                debug_log::line(QStringLiteral("STEP 3: firm profile of the previous user removed"));
            }
            const QString firm = UserSession::rememberedFirmName();
            // An empty remembered firm leaves any existing law_firm preference untouched rather
            // than clearing it.
            if (!firm.isEmpty())
                store->setString(QStringLiteral("law_firm"), firm);
            debug_log::line(QStringLiteral("STEP 4: law_firm = ") + firm);
            const qint64 marker = signin::drawMarker();
            debug_log::line(QStringLiteral("STEP 5: sign-in marker drawn"));
            store->setInt(QStringLiteral("userId"), userId);
            debug_log::line(QStringLiteral("STEP 6: userId = %1").arg(userId));
            // The value stored under "token" is the locally drawn marker, not the server session's
            // token.
            store->setInt(QStringLiteral("token"), marker);
            debug_log::line(QStringLiteral("STEP 7: sign-in marker written"));
            store->setString(QStringLiteral("email"), email);
            store->setString(QStringLiteral("username"), username);
            debug_log::line(QStringLiteral("STEP 8: email = %1, username = %2").arg(email, username));
        }
    } catch (const std::exception &e) {
        debug_log::line(QStringLiteral("ERROR DURING NAVIGATION: ") + failures::displayText(e));
        debug_log::line(QStringLiteral("STACK TRACE: (not available)"));
    }
    if (self)
        signin::replaceWithLumora(this, lawFirm(), QString::number(userId), email);
}

// ---------------------------------------------------------------------------------------------

void MyLoginPage99::googleSignIn()
{
    m_googleRunning->start([this] { return runGoogleSignIn(); });
}

QCoro::Task<void> MyLoginPage99::runGoogleSignIn()
{
    QPointer<MyLoginPage99> self(this);
    std::exception_ptr failure;
    try {
        // An empty result means the user closed the account chooser without choosing an account.
        const auto account = co_await platform::googleSignIn().signIn(googleScopes());
        if (!self)
            co_return; // the page closed while the account chooser was up
        if (!account) {
            debug_log::line(QStringLiteral("GOOGLE SIGN-IN CANCELLED."));
        } else {
            // The Google account id is what the login_api calls below receive as the token.
            const QString token = account->id;
            const QString email = account->email;
            const QString name = account->displayName.value_or(QString());
            debug_log::line(QStringLiteral("GOOGLE EMAIL: ") + email);
            debug_log::line(QStringLiteral("GOOGLE DISPLAY NAME: ") + name);
            // Known users get their id from getUserId3 as an optional number. Otherwise getUserId
            // returns data whose "id" member is read as qint64; if that value is not a number, get
            // throws and the connection toast below is shown.
            const bool exists = co_await login_api::doesUserExist(token, email, name);
            if (!self)
                co_return;
            if (exists) {
                const auto id = co_await login_api::getUserId3(token);
                if (!self)
                    co_return;
                if (!id) {
                    if (self)
                        toast(this, QStringLiteral("Failed to retrieve user ID."));
                } else if (self) {
                    co_await navigateToLumora(email, *id, name);
                }
            } else {
                const auto data = co_await login_api::getUserId(token);
                if (!self)
                    co_return;
                if (!data) {
                    if (self)
                        toast(this, QStringLiteral("Unable to retrieve your account details."));
                } else if (self) {
                    co_await navigateToLumora(email, json::member(*data, "id").get<qint64>(), name);
                }
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Every exception in this flow, whether from the network, the account picker or the JSON read,
    // ends in the same connection message.
    if (failure) {
        debug_log::line(QStringLiteral("GOOGLE SIGN-IN ERROR: ") + ui::failureText(failure));
        debug_log::line(QStringLiteral("STACK TRACE: (not available)"));
        if (self)
            toast(this, QStringLiteral("Please check your internet connection and try again."));
    }
}

// ---------------------------------------------------------------------------------------------

QCoro::Task<void> MyLoginPage99::_checkBiometrics()
{
    try {
        // Only a failure of the query is logged; its result is discarded.
        co_await platform::biometric().isAvailable();
    } catch (const std::exception &e) {
        debug_log::line(QStringLiteral("BIOMETRIC CHECK ERROR: ") + failures::displayText(e));
    }
}

void MyLoginPage99::biometricLogin()
{
    m_biometricRunning->start([this] { return _authenticate(); });
}

QCoro::Task<void> MyLoginPage99::_authenticate()
{
    QPointer<MyLoginPage99> self(this);
    // The flag is set before the prompt is awaited, so the cancel button replaces the biometric
    // button while the prompt is open.
    m_promptShowing = true;
    refresh();
    QString failure;
    try {
        const QString reason = QStringLiteral("Authenticate to continue");
        const platform::BiometricResult result = co_await platform::biometric().authenticate(reason);
        // Only Unavailable is treated as a failure; any other result simply ends the prompt.
        if (result == platform::BiometricResult::Unavailable)
            failure = QStringLiteral("Biometric authentication is not available on this device.");
    } catch (const std::exception &e) {
        failure = failures::displayText(e);
    }
    if (!failure.isEmpty())
        debug_log::line(QStringLiteral("BIOMETRIC AUTHENTICATION ERROR: ") + failure);
    // Granted or refused, the answer signs nobody in.
    if (self) {
        // The flag is reset only if the page still exists.
        m_promptShowing = false;
        refresh();
    }
}

void MyLoginPage99::_cancelAuthentication()
{
    // The registered prompt offers no way to withdraw it; its answer is ignored from here on.
    m_promptShowing = false;
    // Only the visibility of the two buttons changes. The authenticate call awaited in
    // _authenticate keeps running, and when it returns it clears the flag again.
    refresh();
}

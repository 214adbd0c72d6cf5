/*
 * Drives the unlock screen: five PIN digits from the on-screen keypad are checked at the server
 * for the user id held in the preferences. On success, the screen makes sure a server session
 * exists and is replaced by the signed-in application. State lives in m_pin, the optional m_status
 * message and three busy sources: verifying, signing out and finished. Every change goes through
 * refresh(), which derives the dots, status line, busy text and control enablement from that
 * state. The options menu's logout signs out and returns to the splash screen, and Forgot PIN
 * opens the reset flow.
 */
#include "signin/pin_screen.h"
#include "core/auth/sign_out.h"
#include "core/ui/busy_action.h"

#include "core/auth/server_auth.h"
#include "core/auth/server_session.h"
#include "core/net/session_transport.h"
#include "core/platform/haptics.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/startup/my_app.h"
#include "core/startup/splashscreen.h"
#include "core/ui/button_text.h"
#include "core/ui/focus_rules.h"
#include "core/ui/icons.h"
#include "core/ui/navigator.h"
#include "core/ui/style.h"
#include "core/ui/wrap_label.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/settings.h"
#include "core/util/wire_keys.h"
#include "signin/pin_pad.h"
#include "signin/pin_reset.h"
#include "signin/services/pin_check_api.h"
#include "signin/signin_common.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The unlocked user needs a server session before the shell opens: every request of the shell
// carries it. When the key store kept none (or one of another user), the PIN in hand signs in
// at the server, as the login page does. Empty text when the session is there, else what the
// screen shows.
QCoro::Task<QString> ensureServerSession(QString pin, ordered_json reply, qint64 userId)
{
    // The session is loaded from the key store first.
    ServerSession &session = ServerSession::instance();
    co_await session.load();
    // A kept session counts only when it has a token and belongs to this user; for example, a
    // token for user 7 while user 12 unlocks leads to a new sign-in.
    if (session.token() && session.userId() == userId)
        co_return QString();
    debug_log::line(QStringLiteral("No server session for the unlocked user; signing in with the PIN."));
    QString shown;
    try {
        co_await ServerAuth::establishWithPin(pin, reply, userId);
    } catch (const ServerFailure &e) {
        // A ServerFailure shows its own message; any other exception is logged by its type only
        // and shows a generic text.
        shown = e.message();
    } catch (...) {
        debug_log::line(QStringLiteral("PIN sign-in failed: ") + signin::failureType(std::current_exception()));
        shown = QStringLiteral("Unable to verify PIN. Please try again.");
    }
    co_return shown;
}
} // namespace

PinScreen::PinScreen(QString lawFirm, QString userId, QString email, QWidget *parent)
    : QWidget(parent), m_lawFirm(std::move(lawFirm)), m_userId(std::move(userId)), m_email(std::move(email))
{
    setObjectName(QStringLiteral("pinScreen"));
    setWindowTitle(QStringLiteral("Enter PIN"));
    QVBoxLayout *column = signin::buildPage(this, QString(), 420);
    column->setSpacing(10); // the whole screen fits a 1280 x 720 window without scrolling

    // The options menu in the window's top right corner, above the scrolling column.
    m_options = new QToolButton(this);
    m_options->setObjectName(QStringLiteral("optionsButton"));
    m_options->setIcon(ui::icon("more-vert", ui::IconTone::Text));
    m_options->setIconSize(QSize(22, 22));
    m_options->setAccessibleName(QStringLiteral("Options"));
    m_options->setToolTip(QStringLiteral("Options"));
    m_options->setAutoRaise(true);
    // InstantPopup opens the menu on any click, since the button has no action of its own.
    m_options->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(m_options);
    auto *logout = menu->addAction(ui::icon("log-out", ui::IconTone::Text), ui::buttonText(QStringLiteral("Logout")));
    logout->setObjectName(QStringLiteral("logoutAction"));
    // Menu actions are told apart by this data string rather than by their shown text.
    logout->setData(QStringLiteral("logout"));
    connect(menu, &QMenu::triggered, this, [this](QAction *action) {
        if (action->data().toString() == QLatin1String("logout"))
            _logout();
    });
    m_options->setMenu(menu);
    m_options->setFixedSize(36, 36);
    ui::setRole(m_options, "icon");

    column->addWidget(signin::symbolTile(signin::Symbol::Lock, this), 0, Qt::AlignHCenter);
    column->addWidget(signin::heading(QStringLiteral("Kestova"), this));
    column->addWidget(signin::bodyLine(QStringLiteral("Enter your 5-digit PIN to continue"), this));
    // An empty address adds no line.
    if (!m_email.isEmpty()) {
        auto *email = new ui::WrapLabel(m_email, this);
        email->setObjectName(QStringLiteral("emailLine"));
        email->setAlignment(Qt::AlignCenter);
        ui::setRole(email, "strong");
        column->addWidget(email);
    }
    m_dots = new signin::PinDots(this);
    column->addWidget(m_dots, 0, Qt::AlignHCenter);

    auto *statusRow = new QWidget(this);
    statusRow->setMinimumHeight(24);
    auto *row = new QHBoxLayout(statusRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_statusLabel = new ui::WrapLabel(statusRow);
    m_statusLabel->setObjectName(QStringLiteral("statusText"));
    m_statusLabel->setAlignment(Qt::AlignCenter);
    ui::setRole(m_statusLabel, "error");
    m_ring = new ui::ProgressRing(statusRow, 14);
    m_busyLabel = new QLabel(statusRow);
    m_busyLabel->setObjectName(QStringLiteral("busyText"));
    row->addStretch(1);
    // A stretch of 10 lets a long message take most of the row and wrap.
    row->addWidget(m_statusLabel, 10);
    row->addWidget(m_ring);
    row->addWidget(m_busyLabel);
    row->addStretch(1);
    column->addWidget(statusRow);

    m_keypad = new signin::PinKeypad(this);
    column->addWidget(m_keypad, 0, Qt::AlignHCenter);
    auto *caption = new QLabel(QStringLiteral("SECURE ACCESS"), this);
    caption->setAlignment(Qt::AlignCenter);
    ui::setRole(caption, "caption");
    column->addWidget(caption);
    m_forgot = new QPushButton(ui::buttonText(QStringLiteral("Forgot PIN?")), this);
    m_forgot->setObjectName(QStringLiteral("forgotPinButton"));
    m_forgot->setFixedSize(200, 45);
    column->addWidget(m_forgot, 0, Qt::AlignHCenter);
    column->addStretch(1);

    m_verifying = new ui::BusyAction(this);
    m_signingOut = new ui::BusyAction(this);
    // Both busy actions redraw the screen whenever their state changes.
    for (ui::BusyAction *work : {m_verifying, m_signingOut})
        connect(work, &ui::BusyAction::busyChanged, this, &PinScreen::refresh);
    connect(m_keypad, &signin::PinKeypad::digitPressed, this, &PinScreen::_enterDigit);
    connect(m_keypad, &signin::PinKeypad::backspacePressed, this, &PinScreen::_deleteDigit);
    connect(m_forgot, &QPushButton::clicked, this, &PinScreen::_forgotPin);
    refresh();
    // The screen starts on the keypad: a keyboard user enters the PIN from its first key.
    ui::setStartControl(this, m_keypad->key(QStringLiteral("1")));
}

void PinScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The options button is outside the layout, so each resize places it 8 pixels from the top
    // right and raises it above the column.
    m_options->move(width() - m_options->width() - 8, 8);
    m_options->raise();
}

QString PinScreen::lawFirm() const
{
    return UserSession::firmName(m_lawFirm, QStringLiteral("PinScreen"), json::fromQString(m_userId));
}

bool PinScreen::isBusy() const
{
    // m_finished keeps the screen busy after a successful unlock or logout, so nothing more can
    // start while it is being replaced.
    return m_verifying->isBusy() || m_signingOut->isBusy() || m_finished;
}

QString PinScreen::statusText() const
{
    return m_status.value_or(QString());
}

void PinScreen::refresh()
{
    const bool busy = isBusy();
    m_dots->setFilled(int(m_pin.size()));
    m_dots->setError(m_status.has_value());
    m_statusLabel->setText(m_status.value_or(QString()));
    m_statusLabel->setVisible(m_status.has_value());
    // The ring and busy text show only when the screen is busy, has no message and is not
    // finished; after a successful unlock both hide.
    const bool showBusy = !m_status && busy && !m_finished;
    m_ring->setVisible(showBusy);
    m_busyLabel->setVisible(showBusy);
    // Sign-out takes precedence for the text; otherwise the verify text is set even while hidden.
    m_busyLabel->setText(m_signingOut->isBusy() ? QStringLiteral("Signing out...")
                                                : QStringLiteral("Verifying PIN..."));
    // Dimming only restyles the digit keys; the isBusy check in _enterDigit is what makes them
    // ignore taps.
    m_keypad->setDimmed(busy);
    m_keypad->setBackspaceEnabled(!busy);
    m_forgot->setEnabled(!busy);
    m_options->setEnabled(!busy);
}

void PinScreen::_enterDigit(const QString &digit)
{
    if (m_pin.size() >= 5 || isBusy())
        return;
    // Only a single ASCII digit is accepted, whatever string the signal carries.
    static const QRegularExpression oneDigit(QStringLiteral("^[0-9]$"));
    if (!oneDigit.match(digit).hasMatch())
        return;
    haptics::selectionClick();
    m_pin += digit;
    m_status.reset();
    refresh();
    // The fifth digit starts verification. The screen is then busy, so further digits and
    // deletions are ignored until it ends.
    if (m_pin.size() == 5)
        m_verifying->start([this] { return _verifyPin(); });
}

void PinScreen::_deleteDigit()
{
    if (m_pin.isEmpty() || isBusy())
        return;
    haptics::selectionClick();
    m_pin.chop(1);
    m_status.reset();
    refresh();
}

void PinScreen::_showError(const QString &message)
{
    haptics::heavyImpact();
    m_pin.clear();
    m_status = message;
    refresh();
}

QCoro::Task<void> PinScreen::_verifyPin()
{
    QPointer<PinScreen> self(this);
    // The PIN is copied because _showError and the success path both clear m_pin.
    const QString pin = m_pin;
    m_status.reset();
    refresh();

    const auto storedId = UserSession::readUserId(UserSession::preferences(), json::fromQString(m_userId));
    const QString idText = storedId ? QString::number(*storedId) : QString();
    const QString ownId = m_userId.trimmed();
    // Without a stored id, nothing is sent to the server.
    if (idText.isEmpty()) {
        _showError(QStringLiteral("Your session has expired. Please log in again."));
    } else if (!ownId.isEmpty() && ownId != idText) {
        _showError(QStringLiteral("Session mismatch. Please log out and log in again."));
    } else {
        auto checking = pin_check_api::verify(idText, pin);
        const pin_check_api::PinCheck check = co_await std::move(checking);
        // If the screen closed while the check ran, nothing further happens.
        if (!self)
            co_return;
        if (check.refusal) {
            _showError(*check.refusal);
            co_return;
        }
        QString sessionFailure;
        // A session is set up only when the server confirmed the same user id; otherwise the next
        // branch reports the failure.
        if (check.userId == idText) {
            sessionFailure = co_await ensureServerSession(pin, check.reply, *storedId);
            if (!self)
                co_return;
        }
        if (check.userId != idText) {
            _showError(QStringLiteral("User verification failed. Please log in again."));
        } else if (!sessionFailure.isEmpty()) {
            _showError(sessionFailure);
        } else {
            // The firm comes from the wire key, then from "lawFirm", and otherwise falls back to
            // the screen's own.
            ordered_json firm = json::member(check.reply, wire::law_firm);
            if (firm.is_null())
                firm = json::member(check.reply, "lawFirm");
            const QString firmName = firm.is_null() ? lawFirm() : json::toText(firm);
            UserSession::rememberApiUser(json::fromQString(check.userId), firmName);
            haptics::mediumImpact();
            // This check stops a second success from replacing the screen twice.
            if (m_finished)
                co_return;
            debug_log::line(QStringLiteral("PIN verification successful."));
            m_finished = true;
            m_pin.clear();
            refresh();
            // The replacement uses the firm name just remembered and the id as the server returned
            // it.
            signin::replaceWithLumora(this, UserSession::rememberedFirmName(), check.userId, m_email);
        }
    }
}

void PinScreen::_forgotPin()
{
    if (isBusy())
        return;
    m_pin.clear();
    m_status.reset();
    refresh();
    // The reset flow needs a stored id; without one, the expiry message shows instead.
    const auto id = UserSession::readUserId(UserSession::preferences(), json::fromQString(m_userId));
    if (id) {
        // Without a navigator nothing opens, and the entry and message are already cleared.
        if (Navigator *nav = Navigator::of(this))
            nav->push(new EmailPage3(QString::number(*id), lawFirm()));
    } else {
        _showError(QStringLiteral("Your session has expired. Please log in again."));
    }
}

void PinScreen::_logout()
{
    if (isBusy())
        return;
    m_pin.clear();
    m_status.reset();
    m_signingOut->start([this] { return runLogout(); });
}

QCoro::Task<void> PinScreen::runLogout()
{
    QPointer<PinScreen> self(this);
    std::exception_ptr failure;
    try {
        auto signingOut = sign_out::run({.wait = signin::limits().logoutWait,
                                         .revokeFailed = QStringLiteral("Server logout unsuccessful."),
                                         .preferencesFailed = QStringLiteral("Could not clear preferences.")});
        co_await std::move(signingOut);
    } catch (...) {
        // The exception is captured so that it is handled after the self check.
        failure = std::current_exception();
    }
    // A closed screen neither reports nor navigates.
    if (!self)
        co_return;
    if (failure) {
        debug_log::line(QStringLiteral("Logout failed: ") + signin::failureType(failure));
        // A failed sign-out leaves the screen usable, with the message shown, so logout can be
        // tried again.
        m_status = QStringLiteral("Unable to finish signing out. Please try again.");
        refresh();
        co_return;
    }
    // The screen is marked finished before navigating, so it stays inert while it is removed.
    m_finished = true;
    refresh();
    // The application's navigator is preferred, with the screen's own as fallback; either way,
    // every page below the new splash screen is removed.
    if (MyApp *app = MyApp::of(this))
        app->navigator()->pushAndRemoveAll(new Splashscreen());
    else if (Navigator *nav = Navigator::of(this))
        nav->pushAndRemoveAll(new Splashscreen());
}

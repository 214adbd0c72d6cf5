/*
 * Runs the sign-out as a coroutine under a BusyAction, and supplies the cover shown over the shell
 * meanwhile. start hands run to m_running, whose busy state isRunning reports. run emits started,
 * finds the outermost navigator, awaits sign_out::run and logs its failure instead of rethrowing
 * it. If both this object and the shell survive the wait, it replaces the outer stack with a
 * splash screen, or emits returned. SigningOutCover follows its parent's resize events to keep
 * covering it.
 */
#include "core/shell/shell_sign_out.h"

#include "core/auth/sign_out.h"
#include "core/startup/my_app.h"
#include "core/startup/splashscreen.h"
#include "core/ui/busy_action.h"
#include "core/ui/navigator.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"

#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

// Shared by every instance and read when run starts, so a change affects only later sign-outs.
std::chrono::milliseconds ShellSignOut::logoutTimeout = std::chrono::seconds(40);

ShellSignOut::ShellSignOut(QWidget *shell) : QObject(shell), m_shell(shell), m_running(new ui::BusyAction(this)) {}

bool ShellSignOut::isRunning() const
{
    return m_running->isBusy();
}

void ShellSignOut::start()
{
    m_running->start([this] { return run(); });
}

QCoro::Task<void> ShellSignOut::run()
{
    emit started();
    // Detects whether this object was destroyed during the co_await, before any member is touched
    // again.
    QPointer<ShellSignOut> self(this);
    // The outermost stack: the application's first root.
    QPointer<Navigator> outer;
    // The application's navigator is preferred. Otherwise, walk up from the shell to a navigator
    // that has no navigator above it. Held in a QPointer, so it becomes null if destroyed during
    // the wait.
    if (MyApp *app = MyApp::of(m_shell))
        outer = app->navigator();
    for (const QWidget *w = m_shell; !outer && w; w = w->parentWidget())
        if (auto *nav = qobject_cast<Navigator *>(const_cast<QWidget *>(w)); nav && !Navigator::of(nav->parentWidget()))
            outer = nav;

    try {
        auto signingOut =
            sign_out::run({.wait = logoutTimeout,
                           .revokeFailed = QStringLiteral("Sign-out could not revoke the session: "),
                           .withReason = true,
                           .preferencesFailed = QStringLiteral(
                               "Could not clear saved preferences: the preferences file could not be written")});
        co_await std::move(signingOut);
    } catch (const std::exception &e) {
        debug_log::line(QStringLiteral("Sign-out could not forget the session: ") + failures::displayText(e));
    }
    if (!self || !m_shell) // the clearing above always runs; what is shown is the shell's business only
        co_return;
    if (outer)
        outer->pushAndRemoveAll(new Splashscreen());
    else
        emit returned();
}

SigningOutCover::SigningOutCover(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("signingOutCover"));
    setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto *text = new QLabel(QStringLiteral("Signing out..."), this);
    text->setObjectName(QStringLiteral("signingOutText"));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    auto *busy = new QProgressBar(this);
    // A 0 to 0 range makes the bar an endless busy indicator.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(180, 4);
    layout->addWidget(busy, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    // The cover stays hidden until cover(true); the filter on the parent keeps its size in step
    // with the parent.
    hide();
    parent->installEventFilter(this);
}

void SigningOutCover::cover(bool on)
{
    setGeometry(parentWidget()->rect());
    setVisible(on);
    if (on) {
        raise();
        setFocus();
    }
}

bool SigningOutCover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // Events are observed, never stopped: the base class decides the result.
    return QFrame::eventFilter(watched, event);
}

#pragma once

// Log Out of the shell. start() revokes the server session (at most logoutTimeout), then forgets
// it and everything stored for the user whatever the server said (core/auth/sign_out.h), and,
// while the shell is still there, replaces every page of the application's outermost stack with a
// fresh splash screen. It runs once however often it is asked; the clearing finishes even when the
// shell goes meanwhile. started() tells the shell to show SigningOutCover and take no input;
// returned() that it stays (there was no outer stack to replace) and takes input again.
//
//   m_signOut = new ShellSignOut(this);
//   connect(m_signOut, &ShellSignOut::started, this, [this] { showSigningOut(true); });
//   connect(logOutButton, &QPushButton::clicked, m_signOut, &ShellSignOut::start);

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <chrono>

namespace ui {
class BusyAction;
}

class ShellSignOut : public QObject {
    Q_OBJECT
public:
    explicit ShellSignOut(QWidget *shell);

    bool isRunning() const;
    void start();

    // The time limit of the revoking request.
    static std::chrono::milliseconds logoutTimeout;

signals:
    void started();
    void returned();

private:
    QCoro::Task<void> run();

    QPointer<QWidget> m_shell;
    ui::BusyAction *m_running;
};

// "Signing out..." with a busy bar over the whole of its parent (it follows the parent's size);
// it takes the focus, so keys reach nothing beneath it.
class SigningOutCover : public QFrame {
    Q_OBJECT
public:
    explicit SigningOutCover(QWidget *parent);

    // Shows the cover on top with the focus, or hides it.
    void cover(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

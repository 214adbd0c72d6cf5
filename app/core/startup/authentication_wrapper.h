#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class QStackedLayout;
class Splashscreen;

// The first page: shows the start screen while the start-up check runs, then the PIN screen
// for a signed-in user; anybody else stays on the start screen, which leads to the login page.
// The check (which opens the secure key store) starts once the start screen is on screen, so
// the first frame does not wait for it.
class AuthenticationWrapper : public QWidget {
    Q_OBJECT
public:
    explicit AuthenticationWrapper(QWidget *parent = nullptr);

    QWidget *current() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void start();
    QCoro::Task<void> _decide();

    QStackedLayout *m_layout;
    Splashscreen *m_splash;
    bool m_started = false;
};

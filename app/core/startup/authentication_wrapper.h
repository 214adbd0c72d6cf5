#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

class QStackedLayout;
class Splashscreen;

// The first page: shows the start screen while the start-up check runs, then the PIN screen
// for a signed-in user; anybody else stays on the start screen, which leads to the login page.
class AuthenticationWrapper : public QWidget {
    Q_OBJECT
public:
    explicit AuthenticationWrapper(QWidget *parent = nullptr);

    QWidget *current() const;

private:
    void start();
    QCoro::Task<void> _decide();

    QStackedLayout *m_layout;
    Splashscreen *m_splash;
};

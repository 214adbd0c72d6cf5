#pragma once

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

    QStackedLayout *m_layout;
    Splashscreen *m_splash;
};

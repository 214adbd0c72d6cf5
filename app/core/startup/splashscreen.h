#pragma once

#include <QWidget>
#include <optional>

class SplashscreenState;

// The animated start screen. After three seconds it fades into the login page; every
// sign-out leaves the user here.
class Splashscreen : public QWidget {
    Q_OBJECT
public:
    explicit Splashscreen(std::optional<QString> userId = std::nullopt, std::optional<QString> lawFirm = std::nullopt,
                          QWidget *parent = nullptr);
    ~Splashscreen() override;

    // The given user id, else the remembered one, as decimal text.
    std::optional<QString> userId() const;
    QString lawFirm() const;

    // The animation's current values (for tests and painting).
    double fade() const;
    double scale() const;
    double slide() const;
    bool logoLoaded() const;

    // The time from first appearance to the login page.
    static int loginDelayMs;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void _goToLogin();

    std::optional<QString> m_userId;
    std::optional<QString> m_lawFirm;
    SplashscreenState *d;
    friend class SplashscreenState;
};

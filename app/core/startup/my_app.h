#pragma once

#include <QObject>
#include <QWidget>

class Navigator;

// An empty change-notifying object available to every page below MyApp.
class UserProvider : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

// The first application root: the outermost navigation stack, with AuthenticationWrapper as
// its home page.
class MyApp : public QWidget {
    Q_OBJECT
public:
    explicit MyApp(QWidget *parent = nullptr);

    Navigator *navigator() const { return m_navigator; }
    UserProvider *userProvider() const { return m_userProvider; }
    // The root that holds the widget; nullptr outside one.
    static MyApp *of(const QWidget *widget);

private:
    Navigator *m_navigator;
    UserProvider *m_userProvider;
};

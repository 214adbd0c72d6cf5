#pragma once

// A window holding a navigator, as the program shows its pages: the home page is a plain page
// named "home" (or the page given, such as the shell in its date scope), and a test pushes the
// pages it tries on it. activate() shows the window and makes it the active one, for tests of the
// keyboard focus.
//
//   NavigatorWindow w;
//   w.nav->push(page);
//   QVERIFY(w.activate());

#include "core/ui/navigator.h"

#include <QSize>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

struct NavigatorWindow {
    QWidget window;
    Navigator *nav;
    QWidget *home;

    explicit NavigatorWindow(QSize size = QSize(1280, 720)) : NavigatorWindow(plainHome(), size) {}

    explicit NavigatorWindow(QWidget *homePage, QSize size = QSize(1280, 720))
    {
        window.resize(size);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        home = homePage;
        nav = new Navigator(home, &window);
        layout->addWidget(nav);
        window.show();
    }

    // True once the window is the active one.
    bool activate()
    {
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    static QWidget *plainHome()
    {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("home"));
        return page;
    }

    // Pushes a plain page of that name.
    QWidget *push(const char *name)
    {
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(name));
        nav->push(page);
        return page;
    }
};

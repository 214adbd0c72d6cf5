#pragma once

// A window holding a navigator, as the program shows its pages: the home page is a plain page
// named "home", and a test pushes the pages it tries on it. activate() shows the window and makes
// it the active one, for tests of the keyboard focus.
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

    explicit NavigatorWindow(QSize size = QSize(1280, 720))
    {
        window.resize(size);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        home = new QWidget;
        home->setObjectName(QStringLiteral("home"));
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

    // Pushes a plain page of that name.
    QWidget *push(const char *name)
    {
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(name));
        nav->push(page);
        return page;
    }
};

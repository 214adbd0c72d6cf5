#pragma once

// A window with a navigator holding a trust or business cashbook screen, for the screen tests.

#include "cashbooks/business_cashbook_screen.h"
#include "cashbooks/trust_cashbook_screen.h"
#include "core/ui/navigator.h"
#include "core/ui/page_bar.h"
#include "core/ui/record_table.h"

#include <QTest>

// A window with a navigator holding a cashbook screen.
struct Harness {
    QWidget window;
    Navigator *nav = nullptr;
    CashbookScreen *screen = nullptr;

    explicit Harness(bool trust = true, QSize size = QSize(1280, 720), const QString &userId = QStringLiteral("7"))
    {
        window.resize(size);
        auto *home = new QWidget;
        nav = new Navigator(home, &window);
        nav->resize(size);
        screen = trust ? static_cast<CashbookScreen *>(new TrustCashbookScreen(userId, QStringLiteral("Firm A")))
                       : new BusinessCashbookScreen(userId, QStringLiteral("Firm A"));
        nav->push(screen);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    void resize(int width)
    {
        window.resize(width, 720);
        nav->resize(width, 720);
        QTRY_COMPARE(screen->width(), width);
    }
    bool settled() const { return !screen->isLoading(); }
    ui::PageBar *bar() const { return screen->table()->pageBar(); }
};

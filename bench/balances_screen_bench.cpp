// The balances enquiry and the ledger accounts screens filled as a user meets them at their
// largest, served by the loopback fixture backend and drawn at 1280 x 720:
//   - the balances enquiry with 10,000 accounts: a page switch ("next" pressed, the table of 75
//     rows with its running balances drawn again; budget 50 ms) and scrolling the page over a
//     whole page of rows, a screenful at a time (each step drawn; budget 16 ms, one frame);
//   - the balances enquiry reading a range of 5,000 accounts over 67 pages of 75: from the last
//     page's reply released to the table of the first page drawn (budget 1 s);
//   - the ledger accounts with 2,000 accounts and 40,000 lines: scrolling the whole list of
//     account sections from top to bottom, a screenful at a time (each step drawn; budget 16 ms);
//   - the ledger accounts with one busy account of 5,000 lines: scrolling through it a wheel step
//     at a time (each frame drawn; budget 16 ms).
// Prints every run, the medians and the slowest steps; exits 1 when a budget is missed. Run it on
// a Release build:
//
//   cmake --build build/release --target balances_screen_bench && build/release/bench/balances_screen_bench

#include "balances_pages.h"
#include "balances_replies.h"
#include "bench_timing.h"
#include "navigator_window.h"
#include "test_env.h"

#include "core/prefs/preferences.h"
#include "core/ui/card_list.h"
#include "core/ui/choice_chips.h"
#include "core/ui/page_bar.h"
#include "core/ui/record_table.h"
#include "core/util/clock.h"
#include "enquiries/balances_enquiry_screen.h"
#include "enquiries/balances_listing_view.h"
#include "enquiries/ledger_accounts_screen.h"
#include "enquiries/services/balances_listing_state.h"
#include "enquiries/services/ledger_accounts_state.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Reply = FixtureServer::Reply;

// Scrolls `bar` from its top towards its bottom `step` pixels at a time (at most `most` steps),
// drawing `view` after each step; the times of the steps, sorted.
std::vector<double> scrollThrough(QScrollBar *bar, QWidget *view, int step, int most = 1'000'000)
{
    std::vector<double> steps;
    bar->setValue(bar->minimum());
    view->repaint();
    step = std::max(1, step);
    while (bar->value() < bar->maximum() && int(steps.size()) < most) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(std::min(bar->maximum(), bar->value() + step));
        view->repaint();
        steps.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(steps.begin(), steps.end());
    return steps;
}

// Pushes the screen onto the window's navigator and shows it; false when it never shows.
bool open(NavigatorWindow &window, QWidget *screen)
{
    window.nav->push(screen);
    window.window.show();
    return QTest::qWaitForWindowExposed(&window.window);
}

void reportScroll(const char *what, const std::vector<double> &steps)
{
    if (steps.empty()) {
        std::printf("%s: nothing to scroll\n", what);
        bench_timing::withinBudgets() = false;
        return;
    }
    const double median = steps[steps.size() / 2];
    const double p95 = steps[std::min(steps.size() - 1, steps.size() * 95 / 100)];
    bench_timing::report(what, median, 16,
                         QStringLiteral("%1 steps, 95th percentile %2 ms, slowest %3 ms")
                             .arg(steps.size())
                             .arg(p95, 0, 'f', 2)
                             .arg(steps.back(), 0, 'f', 2));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    app_clock::setNowFunction([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 30)); });
    env.server().route(QStringLiteral("/api/balances_business.php"), Reply::json(balances_replies::balances(10'000)));
    env.server().route(QStringLiteral("/api/ledger_accounts.php"), Reply::json(balances_replies::ledger(2000, 20)));

    // ---- the balances enquiry: 10,000 accounts ----
    {
        NavigatorWindow window(QSize(1280, 720));
        auto *screen =
            new BalancesEnquiryScreen(QStringLiteral("7"), QStringLiteral("Firm"), QStringLiteral("business"));
        if (!open(window, screen))
            return 2;
        screen->listing()->filterPanel()->typeButtons()->chip(QStringLiteral("business"))->click();
        if (!QTest::qWaitFor([&] { return screen->state()->loaded() != nullptr; }, 60000))
            return 3;
        ui::RecordTable *table = screen->listing()->table();
        ui::PageBar *bar = screen->listing()->pageBar();
        QCoreApplication::processEvents();
        std::printf("balances enquiry: %s, %d rows on the page\n", qPrintable(bar->text()), table->rowCount());

        // Each switch is timed to the window drawn with its layout settled (the posted layout
        // requests handled).
        const double next = bench_timing::medianMs(21, [&] {
            bar->nextButton()->click();
            QCoreApplication::processEvents();
            window.window.repaint();
        });
        bench_timing::report("balances page switch (next, 75 rows drawn)", next, 50, bar->text());
        const double previous = bench_timing::medianMs(21, [&] {
            bar->previousButton()->click();
            QCoreApplication::processEvents();
            window.window.repaint();
        });
        bench_timing::report("balances page switch (previous, 75 rows drawn)", previous, 50, bar->text());

        // The page, or the table inside it, whichever scrolls the rows.
        QAbstractScrollArea *scrolling = nullptr;
        for (QAbstractScrollArea *area : screen->findChildren<QAbstractScrollArea *>()) {
            if (area->isVisible() && area->verticalScrollBar()->maximum() > 0 &&
                (!scrolling || area->verticalScrollBar()->maximum() > scrolling->verticalScrollBar()->maximum()))
                scrolling = area;
        }
        if (!scrolling) {
            for (QAbstractScrollArea *area : screen->findChildren<QAbstractScrollArea *>())
                std::printf("  %s %s visible %d height %d range %d\n", area->metaObject()->className(),
                            qPrintable(area->objectName()), area->isVisible(), area->height(),
                            area->verticalScrollBar()->maximum());
            return 4;
        }
        std::printf("balances rows scroll in %s (%d px)\n", scrolling->metaObject()->className(),
                    scrolling->verticalScrollBar()->maximum());
        QScrollBar *v = scrolling->verticalScrollBar();
        reportScroll("balances page of 75 rows scrolled a screenful at a time, median",
                     scrollThrough(v, scrolling->viewport(), v->pageStep()));
        reportScroll("balances page of 75 rows scrolled a wheel step at a time, median",
                     scrollThrough(v, scrolling->viewport(), 3 * v->singleStep()));
    }

    // ---- the balances enquiry: 5,000 accounts over 67 pages ----
    {
        const ordered_json whole = balances_replies::balances(5'000);
        env.server().setHandler([&whole](const FixtureServer::Request &request) {
            FixtureServer::Reply page = balances_pages::page(request, whole);
            page.held = request.query(QStringLiteral("page")) == u"67";
            return page;
        });
        std::vector<double> shown;
        for (int run = 0; run < 5; ++run) {
            NavigatorWindow window(QSize(1280, 720));
            auto *screen =
                new BalancesEnquiryScreen(QStringLiteral("7"), QStringLiteral("Firm"), QStringLiteral("trust"));
            if (!open(window, screen))
                return 2;
            env.server().requests.clear();
            screen->listing()->filterPanel()->typeButtons()->chip(QStringLiteral("trust"))->click();
            if (!QTest::qWaitFor([&] { return env.server().heldReplies() == 1; }, 120000))
                return 6;
            QElapsedTimer timer;
            timer.start();
            env.server().releaseHeld();
            if (!QTest::qWaitFor([&] { return screen->state()->loaded() != nullptr; }, 60000))
                return 7;
            screen->listing()->table()->view()->viewport()->repaint();
            shown.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (run == 0)
                std::printf("balances range: %lld requests, %lld accounts, %s\n",
                            static_cast<long long>(env.server().requests.size()),
                            static_cast<long long>(screen->state()->loaded()->report.accounts.size()),
                            qPrintable(screen->listing()->pageBar()->text()));
        }
        bench_timing::printRuns(shown);
        bench_timing::report("balances 5,000 accounts over 67 pages: shown after the last reply",
                             shown[shown.size() / 2], 1000);
        env.server().setHandler({});
    }

    // ---- the ledger accounts: 2,000 accounts, 40,000 lines ----
    {
        NavigatorWindow window(QSize(1280, 720));
        auto *screen = new LedgerAccountsScreen(QStringLiteral("7"), QStringLiteral("Firm"));
        if (!open(window, screen))
            return 2;
        QElapsedTimer load;
        load.start();
        screen->controls()->generateButton()->click();
        ui::CardList *list = screen->sections();
        if (!QTest::qWaitFor([&] { return list->model() && list->model()->rowCount() == 2000 && list->isVisible(); },
                             120000))
            return 5;
        list->viewport()->repaint();
        std::printf("ledger accounts: %d sections shown %lld ms after Generate (the 250 ms wait and the loopback "
                    "round trip included)\n",
                    list->model()->rowCount(), static_cast<long long>(load.elapsed()));
        QScrollBar *v = list->verticalScrollBar();
        reportScroll("ledger sections scrolled a screenful at a time, median",
                     scrollThrough(v, list->viewport(), v->pageStep()));
        // A wheel's worth at a time, 300 steps from the top.
        reportScroll("ledger sections scrolled a wheel step at a time, median",
                     scrollThrough(v, list->viewport(), 3 * v->singleStep(), 300));
    }

    // ---- the ledger accounts: one busy account of 5,000 lines ----
    {
        env.server().route(QStringLiteral("/api/ledger_accounts.php"), Reply::json(balances_replies::ledger(1, 5000)));
        NavigatorWindow window(QSize(1280, 720));
        auto *screen = new LedgerAccountsScreen(QStringLiteral("7"), QStringLiteral("Firm"));
        if (!open(window, screen))
            return 2;
        screen->controls()->generateButton()->click();
        ui::CardList *list = screen->sections();
        if (!QTest::qWaitFor([&] { return list->model() && list->model()->rowCount() == 5 && list->isVisible(); },
                             120000))
            return 8;
        QScrollBar *v = list->verticalScrollBar();
        std::printf("ledger account of 5,000 lines (5 cards of 1,000): %d px to scroll\n", v->maximum());
        // A wheel's worth at a time, 300 steps from the top, and a screenful at a time throughout.
        reportScroll("ledger 5,000 lines: scroll frame (a wheel step), median",
                     scrollThrough(v, list->viewport(), 3 * v->singleStep(), 300));
        reportScroll("ledger 5,000 lines: scroll frame (a screenful), median",
                     scrollThrough(v, list->viewport(), v->pageStep()));
    }

    app_clock::setNowFunction({});
    std::printf("%s\n", bench_timing::withinBudgets() ? "all within budget" : "BUDGET MISSED");
    return bench_timing::withinBudgets() ? 0 : 1;
}

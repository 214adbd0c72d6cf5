// The diary list at 100,000 items as the user meets it: the diary screen in a 1280 x 720 window,
// served by the loopback fixture backend, timed from the reply (written by the backend, after the
// screen's 850 ms placeholder has had its time) to the list shown and drawn (budget 1 s). Prints
// every run, the median and the memory the process holds; exits 1 when the budget is missed.
//
//   cmake --build build/release --target diary_screen_bench
//   QT_QPA_PLATFORM=offscreen build/release/bench/diary_screen_bench

#include "bench_timing.h"
#include "test_env.h"

#include "clients/diary_screen.h"
#include "core/prefs/preferences.h"
#include "core/ui/card_list.h"
#include "core/ui/state_panel.h"
#include "core/util/clock.h"
#include "diary_items.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThreadPool>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kItems = 100'000;

// The process's resident memory now and at its peak, in MB (Linux; 0 elsewhere).
std::pair<double, double> memoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    double now = 0, peak = 0;
    if (!status.open(QIODevice::ReadOnly))
        return {now, peak};
    for (const QByteArray &line : status.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 2 && parts[0] == "VmRSS:")
            now = parts[1].toDouble() / 1024;
        else if (parts.size() >= 2 && parts[0] == "VmHWM:")
            peak = parts[1].toDouble() / 1024;
    }
    return {now, peak};
}

// The processor time all the program's threads have used, in milliseconds: beside the elapsed
// time it shows how much of a run was waiting for processors that other work held.
double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    const QDate today(2026, 12, 13);
    app_clock::setNowFunction([today] { return QDateTime(today, QTime(9, 30)); });
    FixtureServer::Reply reply =
        FixtureServer::Reply::json({{"success", true}, {"data", diary_items::listReply(today, kItems)}});
    std::printf("list reply: %lld items, %.1f MB of JSON\n", static_cast<long long>(kItems),
                double(reply.body.size()) / (1024 * 1024));
    // The reply comes after the placeholder's 850 ms, so what is timed is the screen's own work.
    reply.delayMs = 1000;
    env.server().route(QStringLiteral("/api/diary.php"), reply);
    const auto [before, beforePeak] = memoryMb();

    DiaryScreen screen(QStringLiteral("7"), QStringLiteral("Firm"));
    screen.resize(1280, 720);
    screen.show();
    if (!QTest::qWaitForWindowExposed(&screen))
        return 2;
    auto *panel = screen.findChild<ui::StatePanel *>();
    auto *list = screen.findChild<ui::CardList *>(QStringLiteral("diaryList"));

    QElapsedTimer sinceReply;
    QObject::connect(&env.server(), &FixtureServer::replyWritten, &app,
                     [&sinceReply](const QString &) { sinceReply.start(); });
    const auto shown = [&] {
        return !panel->isLoading() && panel->state() == ui::StatePanel::State::Content && list->isVisible() &&
               list->model()->rowCount() > 0;
    };

    std::vector<double> runs;
    std::vector<double> cpu; // the processor time of all the program's threads in each run
    int rows = 0;
    for (int run = 0; run < 5; ++run) {
        sinceReply.invalidate();
        // Each load is timed on its own: the previous load's records, freed on the thread pool
        // after its list was shown, are gone first (a user reloads seconds apart, not at once).
        QThreadPool::globalInstance()->waitForDone();
        if (run > 0)
            screen.reload();
        if (!QTest::qWaitFor([&] { return panel->isLoading(); }, 10'000))
            return 3;
        double cpuAtReply = 0;
        if (!QTest::qWaitFor(
                [&] {
                    if (sinceReply.isValid() && cpuAtReply == 0)
                        cpuAtReply = processCpuMs();
                    return sinceReply.isValid() && shown();
                },
                600'000))
            return 4;
        list->viewport()->repaint();
        runs.push_back(double(sinceReply.nsecsElapsed()) / 1e6);
        cpu.push_back(processCpuMs() - cpuAtReply);
        rows = list->model()->rowCount();
    }
    bench_timing::printRuns(runs, "processor time of all threads", &cpu);
    const auto [after, peak] = memoryMb();
    bench_timing::report("diary 100,000 items: reply to list shown", runs[runs.size() / 2], 1000,
                         QStringLiteral("%1 rows, %2 items held").arg(rows).arg(screen.entries().size()));
    std::printf("memory: %.0f MB resident before the screen, %.0f MB after its loads (peak %.0f MB, %.0f MB before)\n",
                before, after, peak, beforePeak);
    app_clock::setNowFunction({});
    return bench_timing::withinBudgets() && screen.entries().size() == kItems ? 0 : 1;
}

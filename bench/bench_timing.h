#pragma once

// Timing for the benchmarks: a step is run a few times, every run and the median are printed,
// and the median is set beside its budget. A program ends with withinBudgets() as its exit code.
//
//   const double ms = bench_timing::medianMs(5, [&] { result = work(); });   // "    runs: 12.1 11.8 ... ms"
//   bench_timing::report("work on 5,000 rows", ms, 50);                      // "... 11.90 ms   budget 50 ms   ok"
//   return bench_timing::withinBudgets() ? 0 : 1;

#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench_timing {

// False once a step missed its budget (a program may also clear it for a wrong result).
inline bool &withinBudgets()
{
    static bool within = true;
    return within;
}

// Runs `fn` `runs` times; prints every run and gives the median in milliseconds.
inline double medianMs(int runs, const std::function<void()> &fn)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        fn();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("    runs:");
    for (double t : times)
        std::printf(" %.1f", t);
    std::printf(" ms\n");
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// One line: the step, its time, its budget, "ok" or "OVER", and what else is worth knowing.
inline void report(const char *what, double ms, double budgetMs, const QString &detail = {})
{
    const bool within = ms < budgetMs;
    withinBudgets() = withinBudgets() && within;
    std::printf("%-58s %10.2f ms   budget %7.0f ms   %s%s%s\n", what, ms, budgetMs, within ? "ok" : "OVER",
                detail.isEmpty() ? "" : "   ", qPrintable(detail));
}

} // namespace bench_timing

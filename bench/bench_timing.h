#pragma once

// Timing for the benchmarks, in two forms.
//
// A piece of work run a number of times, its median and slowest run:
//   const bench::Times t = bench::measure([&] { work(); });  // 20 runs
//   std::printf("%.2f ms median, %.2f ms slowest\n", t.median, t.slowest);
//
// A step run a few times, every run and the median printed, and the median set beside its
// budget; a program ends with withinBudgets() as its exit code. Beside the runs it prints the
// processor time the calling thread spent in them, which stays near the quiet machine's figure
// when other builds share the processors (the budgets are judged on the elapsed times):
//   const double ms = bench_timing::medianMs(5, [&] { result = work(); });
//       // prints "    runs: 11.8 12.1 ... ms   thread CPU: 11.7 ... ms"
//   bench_timing::report("work on 5,000 rows", ms, 50);
//       // prints "work on 5,000 rows ... 11.90 ms   budget 50 ms   ok" ("OVER" when missed)
//   bench_timing::report("queue view filled", bench::measure([&] { fill(); }), 50);  // its median
//   return bench_timing::withinBudgets() ? 0 : 1;   // 1 once any step missed its budget

#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace bench {

struct Times {
    double median = 0; // ms
    double slowest = 0;
};

// Runs `work` `runs` times; every time in milliseconds, sorted.
inline std::vector<double> sortedTimes(const std::function<void()> &work, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times;
}

inline Times measure(const std::function<void()> &work, int runs = 20)
{
    const std::vector<double> times = sortedTimes(work, runs);
    return {times[times.size() / 2], times.back()};
}

} // namespace bench

namespace bench_timing {

// False once a step missed its budget (a program may also clear it for a wrong result).
inline bool &withinBudgets()
{
    static bool within = true;
    return within;
}

// The processor time the calling thread has used, in milliseconds.
inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Sorts the runs and prints them (fastest first) on one line, and beside them, when given, a second
// series under its label (least first), such as the processor time spent in each run:
//   "    runs: 11.8 12.1 ... ms   thread CPU: 11.7 ... ms"
inline void printRuns(std::vector<double> &times, const char *otherLabel = nullptr,
                      std::vector<double> *other = nullptr)
{
    std::sort(times.begin(), times.end());
    std::printf("    runs:");
    for (double t : times)
        std::printf(" %.1f", t);
    std::printf(" ms");
    if (otherLabel && other) {
        std::sort(other->begin(), other->end());
        std::printf("   %s:", otherLabel);
        for (double t : *other)
            std::printf(" %.1f", t);
        std::printf(" ms");
    }
    std::printf("\n");
}

// Runs `fn` `runs` times; prints every run (fastest first) and the thread's processor time in
// each (least first), and gives the median elapsed time in milliseconds.
inline double medianMs(int runs, const std::function<void()> &fn)
{
    std::vector<double> cpu;
    std::vector<double> times = bench::sortedTimes(
        [&] {
            const double start = threadCpuMs();
            fn();
            cpu.push_back(threadCpuMs() - start);
        },
        runs);
    printRuns(times, "thread CPU", &cpu);
    return times[times.size() / 2];
}

// What every budget is multiplied by: KESTOVA_BENCH_BUDGET_SCALE when set to a number of 0 or
// more (0 makes every step miss its budget, as the tests do to see a program end with 1), else 1.
inline double budgetScale()
{
    bool ok = false;
    const double scale = qEnvironmentVariable("KESTOVA_BENCH_BUDGET_SCALE").toDouble(&ok);
    return ok && scale >= 0 ? scale : 1.0;
}

// One line: the step, its time, its budget, "ok" or "OVER", and what else is worth knowing.
inline void report(const char *what, double ms, double budgetMs, const QString &detail = {})
{
    budgetMs *= budgetScale();
    const bool within = ms < budgetMs;
    withinBudgets() = withinBudgets() && within;
    std::printf("%-58s %10.2f ms   budget %7.0f ms   %s%s%s\n", what, ms, budgetMs, within ? "ok" : "OVER",
                detail.isEmpty() ? "" : "   ", qPrintable(detail));
}

// The same for a step measured with bench::measure: its median set beside the budget, its
// slowest run beside them.
inline void report(const char *what, const bench::Times &t, double budgetMs)
{
    report(what, t.median, budgetMs, QStringLiteral("slowest %1 ms").arg(t.slowest, 0, 'f', 2));
}

// A step that has no budget of its own: its median and slowest run.
inline void print(const char *what, const bench::Times &t)
{
    std::printf("%-58s %10.2f ms   slowest %.2f ms\n", what, t.median, t.slowest);
}

} // namespace bench_timing

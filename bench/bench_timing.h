#pragma once

// Timing for the benchmarks: a piece of work run a number of times, its median and slowest run.
//
//   const bench::Times t = bench::measure([&] { work(); });  // 20 runs
//   std::printf("%.2f ms median, %.2f ms slowest\n", t.median, t.slowest);

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

namespace bench {

struct Times {
    double median = 0; // ms
    double slowest = 0;
};

inline Times measure(const std::function<void()> &work, int runs = 20)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

} // namespace bench

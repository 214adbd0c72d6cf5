#pragma once

// The timing of the benchmarks: a piece of work run several times, its median and its slowest
// run in milliseconds.
//
//   const bench::Times t = bench::measure([&] { model->setEntries(entries); }, 20);
//   std::printf("median %.2f ms, slowest %.2f ms\n", t.medianMs, t.slowestMs);

#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

namespace bench {

struct Times {
    double medianMs = 0;
    double slowestMs = 0;
};

inline Times measure(const std::function<void()> &work, int runs)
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

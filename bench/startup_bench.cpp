// Start-up time of quillmark against the floor: from starting the process until its window shows
// its first frame (each program reports it on standard error when KESTOVA_REPORT_FIRST_FRAME=1),
// for quillmark and for bare_window, a bare Qt Widgets window built beside it. The two start in
// turn, so both see the same machine. Prints every run, both medians and their ratio; the
// budgets are 300 ms and a ratio of 1.5; exits 1 when either is missed.
//
//   cmake --build build/release --target startup_bench      (the Release build scripts/run makes)
//   QT_QPA_PLATFORM=offscreen build/release/startup_bench [path/to/quillmark] [runs]

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr qint64 kBudgetMs = 300;
constexpr double kRatioBudget = 1.5;

// Milliseconds to the first frame, or -1 when the program did not get there.
qint64 timeOneStart(const QString &program, const QProcessEnvironment &env, const QByteArray &reportLine)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.setReadChannel(QProcess::StandardError);
    QElapsedTimer timer;
    timer.start();
    process.start();
    QByteArray err;
    qint64 elapsed = -1;
    while (true) {
        if (!process.waitForReadyRead(1000) && process.state() == QProcess::NotRunning)
            break;
        err += process.readAllStandardError();
        if (err.contains(reportLine)) {
            elapsed = timer.elapsed();
            break;
        }
        if (timer.elapsed() > 20000)
            break;
    }
    process.kill();
    process.waitForFinished(5000);
    if (elapsed < 0)
        std::fprintf(stderr, "no first frame; the program said:\n%s\n", err.constData());
    return elapsed;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString program =
        args.size() > 1 ? args[1] : QDir(app.applicationDirPath()).absoluteFilePath(QStringLiteral("quillmark"));
    const int runs = args.size() > 2 ? std::max(1, args[2].toInt()) : 9;

    // A clean profile so no earlier run or real user data is involved.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KESTOVA_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    if (env.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty() && env.value(QStringLiteral("DISPLAY")).isEmpty() &&
        env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    QDir().mkpath(home.filePath(QStringLiteral("runtime")));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));

    const QString bare = QDir(QFileInfo(program).absolutePath()).absoluteFilePath(QStringLiteral("bare_window"));
    const QByteArray quillmarkLine("quillmark: first frame");
    const QByteArray bareLine("bare window: first frame");
    std::vector<qint64> times;
    std::vector<qint64> floorTimes;
    // Warm the file cache; not counted.
    timeOneStart(program, env, quillmarkLine);
    timeOneStart(bare, env, bareLine);
    for (int i = 0; i < runs; ++i) {
        const qint64 ms = timeOneStart(program, env, quillmarkLine);
        const qint64 floorMs = timeOneStart(bare, env, bareLine);
        if (ms < 0 || floorMs < 0)
            return 1;
        std::printf("run %d: quillmark %lld ms, bare window %lld ms\n", i + 1, static_cast<long long>(ms),
                    static_cast<long long>(floorMs));
        times.push_back(ms);
        floorTimes.push_back(floorMs);
    }
    std::sort(times.begin(), times.end());
    std::sort(floorTimes.begin(), floorTimes.end());
    const qint64 median = times[times.size() / 2];
    const qint64 floorMedian = floorTimes[floorTimes.size() / 2];
    const double ratio = floorMedian > 0 ? double(median) / double(floorMedian) : 0.0;
    std::printf("quillmark start-up to first frame: median %lld ms over %d runs (budget %lld ms)%s\n",
                static_cast<long long>(median), runs, static_cast<long long>(kBudgetMs),
                median <= kBudgetMs ? "" : " OVER BUDGET");
    std::printf("bare Qt Widgets window to first frame: median %lld ms\n", static_cast<long long>(floorMedian));
    std::printf("ratio quillmark / bare window: %.2f (budget %.1f)%s\n", ratio, kRatioBudget,
                ratio <= kRatioBudget ? "" : " OVER BUDGET");
    return median <= kBudgetMs && ratio <= kRatioBudget ? 0 : 1;
}

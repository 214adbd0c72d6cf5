// The account enquiry and all postings screens taking a reply of 20,000 rows, as a user meets
// them at 1280 x 720, served by the loopback fixture backend: from the reply released to the
// first rows shown, the longest step the UI thread takes without turning its event loop (a 2 ms
// timer on the UI thread records the longest gap between its turns; budget 50 ms). The server
// runs on a thread of its own and writes (and encrypts) the reply there; what the UI thread does
// is the client's own work: the reply read and decoded, the rows' search texts, the list worked
// out and drawn.
// Prints every run and the medians; exits 1 when a budget is missed. Run it on a Release build:
//
//   cmake --build build/release --target enquiry_screens_bench && build/release/bench/enquiry_screens_bench [rows]

#include "bench_timing.h"
#include "navigator_window.h"
#include "test_env.h"

#include "core/ui/record_table.h"
#include "core/util/clock.h"
#include "core/util/json.h"
#include "enquiries/account_enquiry_parts.h"
#include "enquiries/account_enquiry_screen.h"
#include "enquiries/account_enquiry_state.h"
#include "enquiries/all_postings_parts.h"
#include "enquiries/all_postings_screen.h"
#include "enquiries/all_postings_state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <type_traits>
#include <vector>

namespace {

using Reply = FixtureServer::Reply;

// The fixture backend on a thread of its own, so that its work (writing and encrypting a reply
// of megabytes) is not counted as the UI thread's. Every call runs on the server's thread.
class ServerThread {
public:
    template <typename Work> auto on(Work work)
    {
        using Result = decltype(work());
        if constexpr (std::is_void_v<Result>) {
            QMetaObject::invokeMethod(m_anchor, work, Qt::BlockingQueuedConnection);
        } else {
            Result result{};
            QMetaObject::invokeMethod(
                m_anchor, [&] { result = work(); }, Qt::BlockingQueuedConnection);
            return result;
        }
    }
    ServerThread()
    {
        m_thread.start();
        m_anchor->moveToThread(&m_thread);
        on([this] {
            m_server = new FixtureServer;
            m_server->install();
        });
    }
    ~ServerThread()
    {
        on([this] { delete m_server; });
        m_anchor->deleteLater(); // with the thread
        m_thread.quit();
        m_thread.wait();
    }
    FixtureServer *server() const { return m_server; }

private:
    QThread m_thread;
    QObject *m_anchor = new QObject;
    FixtureServer *m_server = nullptr;
};

ordered_json rows(int count)
{
    static const char *types[] = {"TCR", "TDT", "BDT", "BCR", "EFT", "OOP", "FEES", "TJ", "ZZZ", "TT"};
    const auto text = [](const QString &t) { return t.toStdString(); };
    ordered_json data = ordered_json::array();
    for (int i = 0; i < count; ++i) {
        const double amount = double(1000 + (i * 7919) % 250000) / 100.0;
        data.push_back({{"id", i + 1},
                        {"account", text(QStringLiteral("P%1").arg(1000 + i % 900))},
                        {"date", text(QStringLiteral("2024%1%2")
                                          .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                          .arg(1 + i % 28, 2, 10, QLatin1Char('0')))},
                        {"real_date", "2024-01-01"},
                        {"time", "10:15"},
                        {"description",
                         text(QStringLiteral("Receipt on account of transfer of erf %1 pending registration").arg(i))},
                        {"reference", text(QStringLiteral("REF%1").arg(i * 7919 % 100000))},
                        {"business_debit", i % 2 ? 0.0 : amount},
                        {"business_credit", 0},
                        {"trust_debit", 0},
                        {"trust_credit", i % 2 ? amount : 0.0},
                        {"balance", double(i * 37 % 1000000) / 100.0},
                        {"type", types[i % 10]},
                        {"flags", ""},
                        {"kids", ""}});
    }
    return data;
}

// The longest gap between two turns of the UI thread's event loop while `work` runs until
// `done` holds (and 100 ms more, so the rows are drawn inside the window), and the most
// processor time the UI thread spent between two turns (its own work, whatever else the machine
// runs).
struct Stall {
    double wall = 0;
    double cpu = 0;
};

Stall longestStall(const std::function<void()> &work, const std::function<bool()> &done)
{
    Stall longest;
    QElapsedTimer since;
    double cpuSince = bench_timing::threadCpuMs();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(2);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double cpu = bench_timing::threadCpuMs();
        longest.wall = std::max(longest.wall, double(since.nsecsElapsed()) / 1e6);
        longest.cpu = std::max(longest.cpu, cpu - cpuSince);
        since.restart();
        cpuSince = cpu;
    });
    since.start();
    tick.start();
    work();
    const bool shown = QTest::qWaitFor(done, 120000);
    QTest::qWait(100);
    tick.stop();
    return shown ? longest : Stall{1e9, 1e9};
}

// Runs a screen's load `runs` times: the request held at the server, released, then timed. The
// median of the longest stalls; the median of the UI thread's longest own steps in `cpu`.
double measure(ServerThread &server, int runs, const std::function<void()> &load, const std::function<bool()> &shown,
               double *cpu)
{
    std::vector<double> walls;
    std::vector<double> cpus;
    for (int run = 0; run < runs; ++run) {
        load();
        if (!QTest::qWaitFor([&] { return server.on([&] { return server.server()->heldReplies(); }) == 1; }, 30000))
            return 1e9;
        const Stall stall = longestStall([&] { server.on([&] { server.server()->releaseHeld(); }); }, shown);
        std::printf("    run %d: %.1f ms (the UI thread's own %.1f ms)\n", run + 1, stall.wall, stall.cpu);
        walls.push_back(stall.wall);
        cpus.push_back(stall.cpu);
    }
    bench_timing::printRuns(walls, "UI thread's own longest step", &cpus);
    *cpu = cpus[cpus.size() / 2];
    return walls[walls.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 20000;
    const int runs = 5;
    TestEnv env;
    app_clock::setNowFunction([] { return QDateTime(QDate(2025, 3, 5), QTime(9, 0)); });
    const ordered_json data = rows(count);

    Reply account = Reply::json(
        {{"success", true},
         {"account", {{"party1", "Nkosi"}, {"party2", "Dube"}, {"active", "Y"}, {"opened_date", "20200101"}}},
         {"data", data}});
    account.held = true;
    Reply postings = Reply::json({{"success", true}, {"data", data}, {"has_more", false}});
    postings.held = true;
    ServerThread server;
    server.on([&] {
        server.server()->route(QStringLiteral("/api/account_transactions.php"), account);
        server.server()->route(QStringLiteral("/api/all_postings.php"), postings);
    });
    std::printf("reply of %d rows: %lld KB\n", count, static_cast<long long>(account.body.size() / 1024));
    const QByteArray label = QStringLiteral("%1-row reply").arg(QLocale(QLocale::English).toString(count)).toUtf8();

    // Each screen opens (its first load), then is refreshed from its title bar: every load's reply
    // is held at the server, released and timed until the rows are shown.
    const auto run = [&](const char *name, QWidget *screen, const std::function<bool()> &shown,
                         const std::function<int()> &rows, const char *rowsText) {
        NavigatorWindow window(QSize(1280, 720));
        window.nav->push(screen);
        if (!QTest::qWaitForWindowExposed(&window.window))
            return false;
        auto *refresh = screen->findChild<QToolButton *>(QStringLiteral("refreshButton"));
        bool first = true;
        double cpu = 0;
        const auto load = [&] {
            if (!first)
                refresh->click();
            first = false;
        };
        const double stall = measure(server, runs, load, shown, &cpu);
        bench_timing::report((name + (" " + label) + ": longest UI-thread stall").constData(), stall, 50,
                             QStringLiteral("%1 %2; the UI thread's own longest step %3 ms")
                                 .arg(rows())
                                 .arg(QLatin1String(rowsText))
                                 .arg(cpu, 0, 'f', 1));
        return true;
    };
    auto *enquiry = new AccountEnquiryScreen(QStringLiteral("7"), QStringLiteral("Firm"), QStringLiteral("P1"));
    const bool enquiryRan = run(
        "account enquiry", enquiry,
        [&] {
            return enquiry->state()->report() && !enquiry->state()->isLoading() &&
                   enquiry->view()->table()->rowCount() > 0 && enquiry->view()->table()->isVisible();
        },
        [&] { return enquiry->view()->table()->rowCount(); }, "rows on the first page");
    auto *postingsScreen = new AllPostingsScreen(QStringLiteral("7"), QStringLiteral("Firm"));
    const bool postingsRan = run(
        "all postings", postingsScreen,
        [&] {
            return !postingsScreen->state()->isLoading() && postingsScreen->rows()->table()->rowCount() > 0 &&
                   postingsScreen->rows()->table()->isVisible();
        },
        [&] { return postingsScreen->rows()->table()->rowCount(); }, "rows listed");
    if (!enquiryRan || !postingsRan)
        return 2;

    app_clock::setNowFunction({});
    std::printf("%s\n", bench_timing::withinBudgets() ? "all within budget" : "BUDGET MISSED");
    return bench_timing::withinBudgets() ? 0 : 1;
}

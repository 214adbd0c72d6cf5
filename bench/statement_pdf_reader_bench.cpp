// The statement's PDF reader with a 100-page statement made by the PDF kit, five runs: a 5 ms
// timer on the UI thread is never more than 50 ms late (the UI thread never stalls longer)
//   - while the reader loads the document and draws its first page (the worst of the runs);
//   - while it then steps through every page, four zoom steps and the page's width (the median
//     of the runs' worst: the viewer draws pages in its own thread, but Qt PDF holds one lock
//     over the document while it draws, which the viewer's layout also takes).
// Prints the time the first reader takes to be made (it loads the viewer's module), each run's
// worst lateness by phase and the time to ready; exits 1 when a budget is missed. Run it on a Release build:
//
//   cmake --build build/release --target statement_pdf_reader_bench && build/release/statement_pdf_reader_bench

#include "bench_timing.h"
#include "kit_statement.h"

#include "reconciliation/statement_pdf_reader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>

namespace {

constexpr int kPages = 100;
constexpr int kTick = 5; // ms

// Turns the event loop until `done` holds or the limit passes; false on the limit.
bool spinUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct Run {
    double worstLate = 0;  // ms, the whole run
    double loadLate = 0;   // opening, ready and the first page drawn
    double pagingLate = 0; // the pages in turn
    double zoomLate = 0;   // the zoom steps and the width
    double readyMs = 0;
    double wholeMs = 0;
    bool ok = false;
};

Run run(const QByteArray &bytes, int number)
{
    Run result;
    auto *reader = new StatementPdfReader;
    reader->resize(700, 900);
    reader->show();
    spinUntil([] { return false; }, 50); // the window is up before the clock starts

    QElapsedTimer since;
    double *phase = &result.loadLate;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(kTick);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double late = double(since.nsecsElapsed()) / 1e6 - kTick;
        result.worstLate = std::max(result.worstLate, late);
        *phase = std::max(*phase, late);
        since.restart();
    });
    QElapsedTimer whole;
    whole.start();
    since.start();
    tick.start();

    reader->setPosition(1, 0);
    reader->open(bytes, std::nullopt, QStringLiteral("%1-statement.pdf").arg(number));
    const bool ready = spinUntil([&] { return reader->isReady(); }, 30000);
    result.readyMs = double(whole.nsecsElapsed()) / 1e6;
    spinUntil([] { return false; }, 200); // the first page drawn
    phase = &result.pagingLate;
    // Every page in turn, each given a moment to be drawn, then the zoom steps.
    for (int page = 2; ready && page <= kPages; ++page) {
        reader->showPage(page);
        spinUntil([] { return false; }, 10);
    }
    phase = &result.zoomLate;
    for (int i = 0; ready && i < 4; ++i) {
        reader->zoomIn();
        spinUntil([] { return false; }, 40);
    }
    reader->fitWidth();
    spinUntil([] { return false; }, 100);
    tick.stop();
    result.wholeMs = double(whole.nsecsElapsed()) / 1e6;
    result.ok = ready && reader->pageCount() == kPages && reader->shownPage() == 1;
    delete reader;
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QElapsedTimer made;
    made.start();
    const QByteArray bytes = kit_statement::make(kPages);
    std::printf("a %d-page statement from the PDF kit: %lld KB in %lld ms\n", kPages, bytes.size() / 1024,
                made.elapsed());

    // The first reader made loads the viewer's module (Qt PDF and PDFium), on the UI thread.
    QElapsedTimer first;
    first.start();
    delete new StatementPdfReader;
    std::printf("the first reader made, loading the viewer's module: %.1f ms\n", double(first.nsecsElapsed()) / 1e6);

    std::vector<double> loading;
    std::vector<double> paging;
    bool ok = true;
    for (int i = 1; i <= 5; ++i) {
        const Run r = run(bytes, i);
        std::printf(
            "    run %d: worst lateness %.1f ms (loading %.1f, paging %.1f, zooming %.1f), ready after %.1f ms, "
            "%d pages and 5 zooms in %.0f ms%s\n",
            i, r.worstLate, r.loadLate, r.pagingLate, r.zoomLate, r.readyMs, kPages, r.wholeMs,
            r.ok ? "" : "   WRONG RESULT");
        loading.push_back(r.loadLate);
        paging.push_back(std::max(r.pagingLate, r.zoomLate));
        ok = ok && r.ok;
    }
    std::sort(loading.begin(), loading.end());
    std::sort(paging.begin(), paging.end());
    bench_timing::report("longest UI stall loading a 100-page PDF (worst of 5)", loading.back(), 50);
    bench_timing::report("longest UI stall paging and zooming (median of 5)", paging[paging.size() / 2], 50,
                         QStringLiteral("worst of all runs %1 ms").arg(paging.back(), 0, 'f', 1));
    if (!ok)
        bench_timing::withinBudgets() = false;
    std::printf("%s\n", bench_timing::withinBudgets() ? "all within budget" : "BUDGET MISSED");
    return bench_timing::withinBudgets() ? 0 : 1;
}

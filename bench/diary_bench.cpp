// The diary list at 5,000 items: what one redraw of the list works out (a chip's filter, the
// order and the date groups) for each of the six chips, and reading a list reply of 5,000 objects
// into records. The budget for a redraw is 20 ms. Each is run 20 times; the median and the
// slowest run are printed. Then a list reply of 100,000 items (its JSON text) read into records,
// as the diary screen does on the thread pool, and what a redraw works out for them.
//
//   cmake --build build/release --target diary_bench
//   build/release/diary_bench

#include "bench_timing.h"
#include "clients/services/diary_api.h"
#include "clients/services/diary_entry.h"
#include "clients/services/diary_list.h"
#include "diary_items.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

void report(const QString &what, bench::Times ms)
{
    std::printf("%-58s median %8.3f ms  slowest %8.3f ms\n", qPrintable(what), ms.median, ms.slowest);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QDate today(2026, 12, 13);
    const ordered_json objects = diary_items::listReply(today);

    DiaryEntries entries;
    report(QStringLiteral("read 5,000 list objects into records"), bench::measure([&] {
               entries.clear();
               for (const ordered_json &object : objects)
                   entries.append(std::make_shared<DiaryEntry>(DiaryEntry::fromJson(object)));
           }));

    qsizetype shown = 0; // keeps the work from being dropped
    for (const diary_list::Filter filter : diary_list::filters()) {
        qsizetype groups = 0;
        const bench::Times t = bench::measure([&] {
            const DiaryEntries sorted = diary_list::filteredEntries(entries, filter, today);
            groups = diary_list::grouped(sorted, today).size();
            shown = sorted.size();
        });
        report(QStringLiteral("filter, sort and group, \"%1\" (%2 items, %3 groups)")
                   .arg(diary_list::filterLabel(filter))
                   .arg(shown)
                   .arg(groups),
               t);
    }
    // 100,000 items: the reply's text read into records, the order and groups of "Upcoming".
    HttpResponse response;
    response.status = 200;
    response.body = json::dumpBytes({{"success", true}, {"data", diary_items::listReply(today, 100'000)}});
    DiaryEntries many;
    const double read = bench_timing::medianMs(5, [&] { many = DiaryApi::readList(response); });
    bench_timing::report("diary 100,000 items: reply text read into records", read, 500,
                         QStringLiteral("%1 MB of JSON").arg(double(response.body.size()) / (1024 * 1024), 0, 'f', 1));
    const double order = bench_timing::medianMs(5, [&] {
        const DiaryEntries sorted = diary_list::filteredEntries(many, diary_list::Filter::Upcoming, today);
        shown = diary_list::grouped(sorted, today).size();
    });
    bench_timing::report("diary 100,000 items: \"Upcoming\" filtered, sorted, grouped", order, 200);
    return entries.size() == 5000 && many.size() == 100'000 && bench_timing::withinBudgets() ? 0 : 1;
}

// The diary list at 5,000 items: what one redraw of the list works out (a chip's filter, the
// order and the date groups) for each of the six chips, and reading a list reply of 5,000 objects
// into records. The budget for a redraw is 20 ms. Each is run 20 times; the median and the
// slowest run are printed.
//
//   cmake --build build/release --target diary_bench
//   build/release/diary_bench

#include "bench_timing.h"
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
    return entries.size() == 5000 ? 0 : 1;
}

// The diary list's cards at 5,000 items, as the screen redraws them in a 1280 x 720 window: for
// each chip the redraw (the chip's filter, the order, the date groups and the card list told of
// its rows; budget 20 ms), then one paint of the window, with how many rows were painted: only
// the cards in view are, whatever the length of the list.
//
//   cmake --build build/release --target diary_cards_bench
//   QT_QPA_PLATFORM=offscreen build/release/bench/diary_cards_bench

#include "bench_timing.h"
#include "clients/diary_cards.h"
#include "diary_items.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QDate today(2026, 12, 13);
    DiaryEntries entries;
    for (const ordered_json &object : diary_items::listReply(today))
        entries.append(std::make_shared<DiaryEntry>(DiaryEntry::fromJson(object)));

    DiaryCards cards;
    cards.resize(1280, 720);
    cards.show();
    bool onlyVisible = true;
    for (const diary_list::Filter filter : diary_list::filters()) {
        const QString label = diary_list::filterLabel(filter);
        const double redraw = bench_timing::medianMs(9, [&] { cards.showEntries(entries, filter, today); });
        bench_timing::report(qPrintable(QStringLiteral("redraw \"%1\"").arg(label)), redraw, 20,
                             QStringLiteral("%1 rows").arg(cards.rowTexts().size()));
        cards.resetPaintedRows();
        const double paint = bench_timing::medianMs(5, [&] { (void)cards.grab(); });
        const qint64 painted = cards.paintedRows() / 5;
        std::printf("    paint of the window: %.2f ms median, %lld of %lld rows painted\n", paint,
                    static_cast<long long>(painted), static_cast<long long>(cards.rowTexts().size()));
        onlyVisible = onlyVisible && painted <= 20;
    }
    return bench_timing::withinBudgets() && onlyVisible ? 0 : 1;
}

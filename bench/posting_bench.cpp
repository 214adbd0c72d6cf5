// The posting screens' queue at 500 entries: building the batch body and its JSON text, reading
// a success reply, and filling the queue view (model reset, table sized and painted). Each is
// run 20 times; the median and the slowest run are printed against the 50 ms budget; exits 1
// when a step misses it.
//
//   cmake --build build/release --target posting_bench
//   QT_QPA_PLATFORM=offscreen build/release/posting_bench [entries]

#include "bench_timing.h"
#include "core/ui/record_table.h"
#include "core/util/json.h"
#include "posting/posting_queue_rows.h"
#include "posting/services/batch_post.h"

#include <QApplication>
#include <QHeaderView>
#include <algorithm>
#include <cstdio>

namespace {
constexpr double kBudgetMs = 50.0;

QList<posting::Entry> queue(int count)
{
    QList<posting::Entry> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        posting::Entry e;
        e.accountNumber = QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
        e.parties = QStringLiteral("Smith J // Jones and Partners Incorporated %1").arg(i);
        e.postingDate = QDate(2025, 3, 1).addDays(i % 28);
        e.description = QStringLiteral("TRec Transfer fees and deposit %1").arg(i);
        e.receiptNumber = QStringLiteral("R%1").arg(i);
        e.amount = Money::fromCents(1000 + (i * 7919) % 2500000);
        e.bankNumber = QStringLiteral("N2");
        e.smsThankYou = i % 2;
        out << e;
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 500;
    const QList<posting::Entry> entries = queue(count);
    posting::BatchRules rules;
    rules.endpoint = QStringLiteral("insert_btransactions_drevanti.php");
    rules.listKey = QStringLiteral("receipts");
    rules.form = posting::EntryForm::WithOpenedDate;
    std::printf("posting_bench: %d queued entries\n", count);

    qsizetype bytes = 0;
    bench_timing::report("batch body built and written as JSON", bench::measure([&] {
                             bytes = json::dumpBytes(posting::batchBody(rules, 7, entries, QDate(2025, 3, 4))).size();
                         }),
                         kBudgetMs);
    std::printf("  body: %lld bytes\n", static_cast<long long>(bytes));

    HttpResponse reply;
    reply.status = 200;
    reply.body = R"({"success":true,"count":500,"totalAmount":"1234567.89","message":"ok"})";
    bench_timing::report("success reply read (count and total)",
                         bench::measure([&] { (void)posting::readReply(rules, reply, entries); }), kBudgetMs);
    reply.body = R"({"success":true})";
    bench_timing::report("success reply read (total from the queue)",
                         bench::measure([&] { (void)posting::readReply(rules, reply, entries); }), kBudgetMs);

    // The queue card's table: rows of the table kit, as tall as its rows (the page scrolls).
    ui::RecordTable table;
    table.setColumns(posting_queue::columns());
    table.resize(1200, 400);
    table.show();
    const int rowHeight = table.view()->verticalHeader()->defaultSectionSize();
    bench_timing::report("queue view filled, sized and painted", bench::measure([&] {
                             table.setRecords(posting_queue::records(entries));
                             table.setFixedHeight(table.heading()->sizeHint().height() + count * rowHeight + 1);
                             (void)table.grab(QRect(0, 0, 1200, 720));
                         }),
                         kBudgetMs);
    bench_timing::report("queue view refilled after one more entry", bench::measure([&] {
                             QList<posting::Entry> more = entries;
                             more << entries.first();
                             table.setRecords(posting_queue::records(more));
                             (void)table.grab(QRect(0, 0, 1200, 720));
                         }),
                         kBudgetMs);
    return bench_timing::withinBudgets() ? 0 : 1;
}

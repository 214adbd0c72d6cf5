// The statement of account's rows, as a load builds them:
//   - reading a reply of 5,000 server rows (records, then the sort) and building the statement's
//     rows from it (capital, commission after every credit, interest at every trigger and to
//     today, judgment cost): budget 20 ms;
//   - the closing balance over the 10,000 rows built, with quantities: budget 1 ms.
// Each figure is the median (and the fastest) of several runs, as processor time of the running
// thread (what the work costs, whatever else the machine runs) and as elapsed time; the budget
// is judged on the median processor time. The allocator keeps freed memory for reuse, as the
// program sets it at start. Exits 1 when a budget is missed.
//
//   cmake --build build/release --target statement_bench
//   build/release/bench/statement_bench [rows]

#include "core/util/allocator.h"
#include "statements/services/statement_records.h"
#include "statements/services/statement_rows.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr double kBuildBudgetMs = 20;
constexpr double kBalanceBudgetMs = 1;

// A busy account over five years: fees, trust receipts (which earn commission) and payments, in
// the server's mixed order, a few opening and total lines among them.
ordered_json reply(int count)
{
    ordered_json rows = ordered_json::array();
    const QDate start(2020, 1, 1);
    for (int i = 0; i < count; ++i) {
        const int shuffled = int((qint64(i) * 7919) % count);
        const QDate date = start.addDays(shuffled * 1826 / count);
        ordered_json row{{"id", i + 1},
                         {"account", "ZT0001"},
                         {"date", date.toString(QStringLiteral("yyyyMMdd")).toStdString()},
                         {"time", "101500"},
                         {"description", "Entry " + std::to_string(i)},
                         {"reference", "REF" + std::to_string(i)}};
        switch (i % 4) {
        case 0:
            row["type"] = "FEE";
            row["business_debit"] = 150 + i % 900;
            break;
        case 1:
            row["type"] = "TKK";
            row["trust_credit"] = std::to_string(200 + i % 700) + ".50";
            break;
        case 2:
            row["type"] = "OOP";
            row["business_debit"] = 35.25;
            break;
        default:
            row["type"] = i % 500 == 3 ? "TOTAL" : "PAY";
            row["business_credit"] = 80;
            break;
        }
        rows.push_back(std::move(row));
    }
    return {{"success", true},
            {"account",
             {{"account_number", "ZT0001"},
              {"amount", 250000},
              {"opened_date", "20191215"},
              {"irate", 15.5},
              {"judgementcost", "1,500.00"}}},
            {"data", std::move(rows)},
            {"total_credits", 1000}};
}

double median(QList<double> runs)
{
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Processor and elapsed milliseconds of one piece of work.
struct Timing {
    QList<double> cpu, wall;

    template <typename Work> void measure(Work &&work)
    {
        QElapsedTimer timer;
        timer.start();
        const double start = threadCpuMs();
        work();
        cpu << threadCpuMs() - start;
        wall << double(timer.nsecsElapsed()) / 1e6;
    }
    // Prints the figures; false when the median processor time is over the budget.
    bool print(const char *label, double budget = 0) const
    {
        const double c = median(cpu);
        std::printf("%-34s %8.3f ms processor (fastest %.3f), %8.3f ms elapsed", label, c,
                    *std::min_element(cpu.begin(), cpu.end()), median(wall));
        if (budget > 0)
            std::printf(" (budget %.0f ms) %s", budget, c <= budget ? "ok" : "OVER");
        std::printf("\n");
        return budget <= 0 || c <= budget;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    allocator::keepFreedMemory();
    const int count = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5000;
    const ordered_json json = reply(count);
    const statement_rows::BuildContext context{QDateTime(QDate(2025, 1, 10), QTime(9, 0)), 0, 0};

    Timing reading, building, total, balance;
    QList<StatementTransaction> rows;
    for (int run = 0; run < 31; ++run) {
        AccountTransactionsResponse statement;
        total.measure([&] {
            reading.measure([&] { statement = AccountTransactionsResponse::fromJson(json); });
            building.measure([&] { rows = statement_rows::build(statement, context); });
        });
    }

    statement_rows::Quantities quantities;
    for (qsizetype i = 0; i < rows.size(); i += 7)
        quantities.insert(rows[i].id, 2.0);
    double closing = 0;
    for (int run = 0; run < 51; ++run)
        balance.measure([&] { closing = statement_rows::grandBalance(rows, quantities); });

    std::printf("server rows: %d, statement rows built: %lld\n", count, qlonglong(rows.size()));
    reading.print("reading the reply (records, sort):");
    building.print("building the rows:");
    const bool built = total.print("reply to rows:", kBuildBudgetMs);
    const bool summed = balance.print("closing balance:", kBalanceBudgetMs);
    std::printf("closing balance value: %.2f\n", closing);
    return built && summed ? 0 : 1;
}

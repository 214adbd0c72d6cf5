// The statement screen with 1,000 lines: from the reply to the table drawn (budget 500 ms) and a
// keystroke in a fee to every running balance and both totals redrawn (budget 16 ms). Runs
// against the loopback fixture backend; the load's time includes its round trip (run it on a
// Release build).

#include "bench_timing.h"
#include "test_env.h"

#include "core/ui/launch.h"
#include "core/util/date_text.h"
#include "core/util/json.h"
#include "statements/invoice_lines_model.h"
#include "statements/invoice_lines_table.h"
#include "statements/invoice_screen.h"
#include "statements/services/invoice_screen_state.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTest>

namespace {

ordered_json thousandLines()
{
    ordered_json rows = ordered_json::array();
    for (int i = 1; i <= 1000; ++i) {
        const std::string date = date_text::compact(QDate(2024, 1, 1).addDays(i % 360)).toStdString();
        rows.push_back({{"id", i},
                        {"account", "A12"},
                        {"date", date},
                        {"description", "Fee " + std::to_string(i)},
                        {"type", "FEE"},
                        {"business_debit", 100 + i}});
    }
    return {{"success", true},
            {"account", {{"account_number", "A12"}, {"name", "Jones"}, {"irate", 0}, {"judgementcost", "0"}}},
            {"data", rows}};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestEnv env;
    env.server().route(QStringLiteral("/api/invoice.php"), FixtureServer::Reply::json(thousandLines()));

    InvoiceScreen screen(QStringLiteral("7"), QStringLiteral("Firm"));
    screen.resize(1280, 720);
    screen.show();
    if (!QTest::qWaitForWindowExposed(&screen))
        return 2;
    auto *table = screen.findChild<InvoiceLinesTable *>();
    InvoiceLinesModel *model = screen.linesModel();

    // Reply to table: timed from the request (the loopback round trip included) to the table drawn.
    std::vector<double> loads;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        ui::launch(screen.state()->loadAccount(QStringLiteral("A12")));
        if (!QTest::qWaitFor([&] { return screen.state()->hasLoadedAccount(); }, 30000))
            return 3;
        table->viewport()->repaint();
        loads.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(loads.begin(), loads.end());
    bench_timing::report("1,000 lines: rows to table drawn", loads[loads.size() / 2], 500);

    const int row = 500;
    const QModelIndex fee = model->index(row, InvoiceLinesModel::Fee);
    int typed = 0;
    const double keystroke = bench_timing::medianMs(21, [&] {
        model->setData(fee, QString::number(100 + (++typed % 50)));
        table->viewport()->repaint();
    });
    bench_timing::report("a fee keystroke: balances and totals redrawn", keystroke, 16);
    return bench_timing::withinBudgets() ? 0 : 1;
}

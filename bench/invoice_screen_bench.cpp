// The statement screen against the loopback fixture backend (run it on a Release build):
//   - 1,000 lines in the wide table: the reply to the table drawn (budget 500 ms) and a keystroke
//     in a fee to every running balance and both totals redrawn (budget 16 ms);
//   - 1,500 lines in each form, the wide table (1280 pixels) and the narrow cards (600 pixels):
//     the reply to the lines shown (budget 300 ms, the loopback round trip included), and Add
//     Item, Delete and a keystroke in a fee, each to the screen redrawn (budget 30 ms).

#include "bench_timing.h"
#include "test_env.h"

#include "core/ui/launch.h"
#include "core/util/date_text.h"
#include "core/util/json.h"
#include "statements/invoice_line_cards.h"
#include "statements/invoice_lines_model.h"
#include "statements/invoice_lines_table.h"
#include "statements/invoice_screen.h"
#include "statements/services/invoice_screen_state.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

namespace {

ordered_json statementLines(int count)
{
    ordered_json rows = ordered_json::array();
    for (int i = 1; i <= count; ++i) {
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

// Loads the account `runs` times; the median time from the request to the lines drawn.
double loadAndShow(InvoiceScreen &screen, QWidget *lines, int runs)
{
    std::vector<double> loads;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        ui::launch(screen.state()->loadAccount(QStringLiteral("A12")));
        if (!QTest::qWaitFor([&] { return screen.state()->hasLoadedAccount(); }, 60000))
            std::exit(3);
        QApplication::processEvents(); // a hidden form catches up once shown
        lines->repaint();
        loads.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(loads.begin(), loads.end());
    return loads[loads.size() / 2];
}

// The 1,500-line figures of one form.
void fifteenHundred(TestEnv &env, int width, const char *form)
{
    env.server().route(QStringLiteral("/api/invoice.php"), FixtureServer::Reply::json(statementLines(1500)));
    InvoiceScreen screen(QStringLiteral("7"), QStringLiteral("Firm"));
    screen.resize(width, 720);
    screen.show();
    if (!QTest::qWaitForWindowExposed(&screen))
        std::exit(2);
    const bool narrow = width < 650 + 2 * InvoiceScreen::kBodyMargin;
    QWidget *lines = narrow ? static_cast<QWidget *>(screen.findChild<InvoiceLineCards *>())
                            : static_cast<QWidget *>(screen.findChild<InvoiceLinesTable *>());
    InvoiceLinesModel *model = screen.linesModel();
    const auto redraw = [&] {
        QApplication::processEvents();
        lines->repaint();
    };

    const QString prefix = QStringLiteral("statement %1 form, 1,500 lines: ").arg(QLatin1StringView(form));
    bench_timing::report(qPrintable(prefix + QStringLiteral("load and show")), loadAndShow(screen, lines, 5), 300);

    const double add = bench_timing::medianMs(11, [&] {
        screen._onStatementActionSelected(QStringLiteral("add"));
        redraw();
    });
    bench_timing::report(qPrintable(prefix + QStringLiteral("Add Item")), add, 30);

    // Deletes a line near the middle each time (the items just added stay at the end).
    int deleted = 0;
    const double remove = bench_timing::medianMs(11, [&] {
        screen.state()->deleteItem(700 + deleted++);
        redraw();
    });
    bench_timing::report(qPrintable(prefix + QStringLiteral("Delete")), remove, 30);

    // A keystroke in the fee of a line near the top (the balances of every line below follow).
    const int row = 3;
    int typed = 0;
    const double keystroke = bench_timing::medianMs(21, [&] {
        model->editLine(row, InvoiceLinesModel::Fee, QString::number(100 + (++typed % 50)));
        redraw();
    });
    bench_timing::report(qPrintable(prefix + QStringLiteral("a fee keystroke")), keystroke, 30);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestEnv env;
    env.server().route(QStringLiteral("/api/invoice.php"), FixtureServer::Reply::json(statementLines(1000)));

    {
        InvoiceScreen screen(QStringLiteral("7"), QStringLiteral("Firm"));
        screen.resize(1280, 720);
        screen.show();
        if (!QTest::qWaitForWindowExposed(&screen))
            return 2;
        auto *table = screen.findChild<InvoiceLinesTable *>();
        InvoiceLinesModel *model = screen.linesModel();

        // Reply to table: timed from the request (the loopback round trip included) to the table drawn.
        bench_timing::report("1,000 lines: rows to table drawn", loadAndShow(screen, table, 5), 500);

        const int row = 500;
        const QModelIndex fee = model->index(row, InvoiceLinesModel::Fee);
        int typed = 0;
        const double keystroke = bench_timing::medianMs(21, [&] {
            model->setData(fee, QString::number(100 + (++typed % 50)));
            table->viewport()->repaint();
        });
        bench_timing::report("a fee keystroke: balances and totals redrawn", keystroke, 16);
    }

    fifteenHundred(env, 1280, "wide");
    fifteenHundred(env, 600, "narrow");
    return bench_timing::withinBudgets() ? 0 : 1;
}

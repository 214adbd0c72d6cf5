// The client register and the payment reminders at their budgets: the register PDF of 5,000
// clients with long, wrapping values once they are gathered (budget 3 s), and the payment
// reminders list of 2,000 debtors: the reply read into rows and the card list filled and drawn
// (budget 100 ms). The median and the slowest run are printed; exits 1 when a budget is missed.
//
//   cmake --build build/release --target clients_bench
//   build/release/clients_bench

#include "bench_timing.h"
#include "clients/services/client_register_pdf.h"
#include "core/pdf/pdf_fonts.h"
#include "core/ui/state_panel.h"
#include "statements/payment_reminders_screen.h"
#include "statements/services/payment_reminders.h"

#include <QApplication>
#include <QEventLoop>
#include <cstdio>

namespace {

QList<Client> clients(int count)
{
    QList<Client> out;
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        out << Client{.id = i + 1,
                      .acno = QStringLiteral("P%1L").arg(i, 5, 10, QLatin1Char('0')),
                      .name = QStringLiteral("Client ") + n,
                      .par1 = i % 9 ? QStringLiteral("Thandeka Nomvula Mokoena-Smith ") + n : QString(),
                      .par2 = QStringLiteral("Road Accident Fund and the Minister of Police"),
                      .tel = QStringLiteral("012 345 6789 / 082 555 1234"),
                      .epos = QStringLiteral("accounts.department.") + n + QStringLiteral("@example-firm.co.za"),
                      .cref = QStringLiteral("CREF/2024/") + n,
                      .ouref = QStringLiteral("OUR/") + n,
                      .opref = QStringLiteral("OTHER-REFERENCE-") + n,
                      .ad1 = QStringLiteral("Unit 12, Sunnyside Office Park"),
                      .ad2 = QStringLiteral("32 Esselen Street"),
                      .ad3 = QStringLiteral("Pretoria 0002"),
                      .opdat = QStringLiteral("20240305"),
                      .aktief = QStringLiteral("Y")};
    }
    return out;
}

ordered_json debtorsReply(int count)
{
    ordered_json data = ordered_json::array();
    for (int i = 0; i < count; ++i)
        data.push_back({{"debtor", i % 10 ? ordered_json(2) : ordered_json("2")},
                        {"name", "Debtor " + std::to_string(i)},
                        {"account_number", "ABC" + std::to_string(1000 + i)},
                        {"tel", i % 3 ? "0821234567" : ""},
                        {"email", i % 4 ? "debtor@example.test" : ""},
                        {"outstanding_balance", i % 2 ? ordered_json(1250.5 + i) : ordered_json("1,250.50")}});
    return {{"success", true}, {"data", data}};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const client_register_pdf::Register reg{.firm = QStringLiteral("Smit & Jones Attorneys"),
                                            .search = QString(),
                                            .sortKey = QStringLiteral("acno"),
                                            .direction = QStringLiteral("asc"),
                                            .clients = clients(5000)};
    const pdf::FontSet fonts = pdf::sansFonts();
    qsizetype bytes = 0;
    bench_timing::report(
        "register PDF, 5,000 clients",
        bench::measure([&] { bytes = pdf::render(client_register_pdf::document(reg, fonts)).size(); }, 3), 3000);
    std::printf("  %lld bytes\n", static_cast<long long>(bytes));

    const ordered_json reply = debtorsReply(2000);
    bench_timing::print("debtors reply read, 2,000 rows",
                        bench::measure([&] { (void)payment_reminders::readDebtors(reply); }));

    // The screen's list filled with 2,000 cards and drawn once, as a load's last step does. (No
    // user id: the screen's own load fails at once and is not waited for.)
    PaymentRemindersScreen screen(QString(), QStringLiteral("Firm"));
    screen.resize(1280, 720);
    screen.show();
    while (screen.state()->isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    int run = 0;
    bench_timing::report("reminders list read, filled and drawn, 2,000 debtors", bench::measure([&] {
                             payment_reminders::DebtorList list = payment_reminders::readDebtors(reply);
                             if (++run % 2)
                                 list.debtors.removeLast(); // a different list each time
                             screen.state()->setDebtors(std::move(list));
                             (void)screen.grab();
                         }),
                         100);
    return bench_timing::withinBudgets() ? 0 : 1;
}

// The Bank field of the posting and reversal screens with many saved bank accounts, as a screen
// runs it:
//   - opening a screen: the stored accounts of the user read, merged with the server's list
//     (here the server cannot be reached, so the merge holds the stored ones) and written back;
//   - a tap on the field: the saved-accounts sheet built, shown and painted.
// Each is run several times; the median and the slowest run are printed with the number of
// widgets the sheet made.
//
//   cmake --build build/release --target bank_accounts_bench
//   QT_QPA_PLATFORM=offscreen build/release/bench/bank_accounts_bench [accounts]

#include "bench_timing.h"
#include "core/prefs/preferences.h"
#include "core/ui/bottom_sheet.h"
#include "core/util/json.h"
#include "core/util/settings.h"
#include "posting/bank_account_field.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

const QString kUser = QStringLiteral("7");

ordered_json storedList(int count)
{
    static const char *const banks[][3] = {{"Y1", "FNB", "assets/icon/fnb.png"},
                                           {"Y2", "ABSA", "assets/icon/absa.png"},
                                           {"Y3", "STANDARD BANK", "assets/icon/standardbank.png"},
                                           {"Y4", "NEDBANK", "assets/icon/nedbank.png"},
                                           {"N1", "CAPITEC", "assets/icon/capitec.jpg"}};
    ordered_json list = ordered_json::array();
    for (int i = 0; i < count; ++i) {
        const auto &bank = banks[i % 5];
        list.push_back({{"userId", 7},
                        {"bankCode", bank[0]},
                        {"bankName", bank[1]},
                        {"bankLogo", bank[2]},
                        {"accountName", QStringLiteral("Trust account %1").arg(i).toStdString()},
                        {"accountNumber", QStringLiteral("62%1").arg(i, 8, 10, QLatin1Char('0')).toStdString()},
                        {"branchCode", "250655"},
                        {"accountType", "TRUST"}});
    }
    return list;
}

void report(const char *what, bench::Times ms)
{
    std::printf("%-52s median %9.2f ms  slowest %9.2f ms\n", what, ms.median, ms.slowest);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    QTemporaryDir dir;
    Settings settings = Settings::fromEnvironment();
    settings.apiBaseUrl = QStringLiteral("https://127.0.0.1:9/api"); // refused at once: the stored list only
    settings.preferencesFile = dir.filePath(QStringLiteral("preferences.json"));
    Settings::set(settings);
    Preferences::reset();
    Preferences::open()->setInt(QStringLiteral("userId"), 7);
    const QString stored = json::dump(storedList(count));
    std::printf("bank_accounts_bench: %d saved trust accounts\n", count);

    QWidget window;
    window.resize(1280, 720);
    auto *layout = new QVBoxLayout(&window);
    auto *field = new BankAccountField(posting::Ledger::Trust, kUser, [] { return QStringLiteral("Firm"); });
    layout->addWidget(field);
    layout->addStretch(1);
    window.show();
    QApplication::processEvents();

    const auto open = [&] {
        Preferences::open()->setString(QStringLiteral("trust_accounts"), stored);
        QCoro::waitFor(field->loadAccounts());
    };
    report("screen opens: accounts read, merged and stored", bench::measure(open, 5));
    std::printf("  accounts held by the field: %lld\n", static_cast<long long>(field->savedAccounts().size()));

    int widgets = 0;
    const auto tap = [&] {
        const qsizetype before = window.findChildren<QWidget *>().size();
        field->activate();
        QApplication::processEvents();
        (void)window.grab();
        widgets = int(window.findChildren<QWidget *>().size() - before);
        for (ui::BottomSheet *sheet : window.findChildren<ui::BottomSheet *>())
            sheet->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    };
    report("tap: saved-accounts sheet built, shown and painted", bench::measure(tap, 5));
    std::printf("  widgets made by the sheet: %d\n", widgets);
    return 0;
}

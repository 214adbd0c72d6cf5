// The balances and ledger accounts reports at their largest, as the screens run them:
//   - a balances reply of 10,000 accounts: reading it, the running balances (made once per load),
//     a page switch (the 75 rows of a page with their numbers, Z marks and running balances;
//     budget 50 ms) and the trial balance PDF of the whole report (budget 3 s);
//   - a ledger reply of 2,000 accounts and 40,000 lines: reading it (budget 1 s) and its PDF
//     (budget 6 s).
// Exits 1 when a step misses its budget.
//
//   cmake --build build/release --target balances_bench
//   build/release/bench/balances_bench [out-directory]

#include "balances_replies.h"
#include "bench_timing.h"

#include "core/pdf/pdf_fonts.h"
#include "enquiries/services/balances_documents.h"
#include "enquiries/services/balances_listing.h"
#include "enquiries/services/ledger_accounts.h"
#include "enquiries/services/ledger_pdf.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

namespace {

constexpr double kPageSwitchBudgetMs = 50;
constexpr double kTrialPdfBudgetMs = 3000;
constexpr double kLedgerReadBudgetMs = 1000;
constexpr double kLedgerPdfBudgetMs = 6000;

void save(const QString &dir, const QString &name, const QByteArray &bytes)
{
    if (dir.isEmpty())
        return;
    QFile file(dir + u'/' + name);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const pdf::FontSet fonts = pdf::assetFonts();

    // ---- balances: 10,000 accounts ----
    const QByteArray balancesBytes = json::dumpBytes(balances_replies::balances(10'000));
    std::printf("balances reply: %lld KB, 10,000 accounts\n", static_cast<long long>(balancesBytes.size() / 1024));
    BalancesAccountsReport parsed;
    const bench::Times read =
        bench::measure([&] { parsed = BalancesAccountsReport::fromJson(json::decode(balancesBytes)); }, 5);
    std::printf("%-52s %9.1f ms median, %.1f ms slowest\n", "read the reply (decode + records)", read.median,
                read.slowest);

    std::shared_ptr<const LoadedBalances> loaded;
    const bench::Times running = bench::measure(
        [&] {
            loaded = balances_listing::loaded(parsed, QStringLiteral("all"), QDate(2024, 3, 5),
                                              BalancesListingSettings::trialBalance());
        },
        5);
    std::printf("%-52s %9.1f ms median (once per load)\n", "running balances of 10,000 accounts", running.median);

    // A page switch: the rows of the page as the table shows them.
    int page = 0;
    qint64 checksum = 0;
    const bench::Times pageSwitch = bench::measure([&] {
        page = page % balances_listing::totalPages(loaded->report.accounts.size()) + 1;
        const auto [begin, end] = balances_listing::pageRange(page, loaded->report.accounts.size());
        for (qsizetype i = begin; i < end; ++i) {
            const BalanceAccount &a = loaded->report.accounts.at(i);
            const QString row = QString::number(balances_listing::accountNumber(page, i - begin)) + a.acno + a.parties +
                                balances::cents(a.balance).plain() + loaded->runningAt(i).plain();
            checksum += row.size() + (balances_listing::isFirstZAccount(loaded->report.accounts, i) ? 1 : 0);
        }
    });
    bench_timing::report("page switch (75 rows of 10,000), median", pageSwitch.median, kPageSwitchBudgetMs);

    QElapsedTimer timer;
    timer.start();
    const balances_documents::Content content{
        .loaded = loaded, .lawFirm = QStringLiteral("Mokoena Attorneys"), .today = QDate(2026, 12, 13)};
    const QByteArray trialPdf = pdf::render(balances_documents::trialBalancePdf(content, fonts));
    bench_timing::report("trial balance PDF of 10,000 accounts", double(timer.elapsed()), kTrialPdfBudgetMs);
    std::printf("  %lld KB\n", static_cast<long long>(trialPdf.size() / 1024));
    save(out, QStringLiteral("trial_balance.pdf"), trialPdf);

    // ---- ledger accounts: 2,000 accounts, 40,000 lines ----
    const QByteArray ledgerBytes = json::dumpBytes(balances_replies::ledger(2000, 20));
    std::printf("ledger reply: %lld KB, 2,000 accounts, 40,000 lines\n",
                static_cast<long long>(ledgerBytes.size() / 1024));
    auto accounts = std::make_shared<QList<LedgerAccount>>();
    timer.restart();
    {
        const ordered_json reply = json::decode(ledgerBytes);
        const ordered_json &list = json::member(reply, "accounts");
        accounts->reserve(qsizetype(list.size()));
        for (const ordered_json &element : list)
            accounts->append(LedgerAccount::fromJson(element));
    }
    bench_timing::report("read the ledger reply (decode + records)", double(timer.elapsed()), kLedgerReadBudgetMs);

    timer.restart();
    const ledger_pdf::Content ledgerContent{.accounts = accounts,
                                            .lawFirm = QStringLiteral("Mokoena Attorneys"),
                                            .today = QDate(2026, 12, 13),
                                            .start = QDate(2026, 9, 14),
                                            .end = QDate(2026, 12, 13),
                                            .landscape = true};
    const QByteArray ledgerPdf = pdf::render(ledger_pdf::createPdf(ledgerContent, fonts));
    bench_timing::report("ledger accounts PDF, 2,000 accounts", double(timer.elapsed()), kLedgerPdfBudgetMs);
    std::printf("  %lld KB\n", static_cast<long long>(ledgerPdf.size() / 1024));
    save(out, QStringLiteral("ledger_accounts.pdf"), ledgerPdf);

    return checksum > 0 && bench_timing::withinBudgets() ? 0 : 1;
}

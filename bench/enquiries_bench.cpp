// The posting lists of the account enquiry and all postings, as their screens run them:
//   - 20,000 rows: the filtered, searched and sorted result worked out afresh after a change of
//     setting and the first search (budget 50 ms each), with the rows' search texts built ahead
//     as the screen builds them off the UI thread (that time printed too);
//   - the account enquiry PDF of 5,000 rows, laid out and written (budget 2 s).
//
//   cmake --build build/release --target enquiries_bench
//   build/release/bench/enquiries_bench [rows] [pdf rows]

#include "bench_timing.h"

#include "core/pdf/pdf_fonts.h"
#include "enquiries/services/account_enquiry_pdf.h"
#include "enquiries/services/account_enquiry_view.h"
#include "enquiries/services/all_postings_view.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <cstdio>

namespace {

// A list step passes when its median, or the single first search, is strictly below this value.
constexpr double kListBudgetMs = 50;
constexpr qint64 kPdfBudgetMs = 2000;

// Builds rows the same way every time. The account cycles through 900 values, so i = 901 gives
// "P0001". The month cycles through 12 and the day through 28, so i = 13 gives "20240214".
QList<AccountTransaction> rows(qsizetype count)
{
    static const char *types[] = {"TCR", "TDT", "BDT", "BCR", "EFT", "OOP", "FEES", "TJ", "ZZZ", "TT"};
    QList<AccountTransaction> out;
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        AccountTransaction t;
        t.id = i + 1;
        t.account = QStringLiteral("P%1").arg(i % 900, 4, 10, QLatin1Char('0'));
        t.date = QStringLiteral("2024%1%2")
                     .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                     .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        t.time = QStringLiteral("10:15");
        t.description = QStringLiteral("Receipt on account of transfer of erf %1 pending registration").arg(i);
        t.reference = QStringLiteral("REF%1").arg(i * 7919 % 100000);
        t.type = QString::fromLatin1(types[i % 10]);
        (i % 2 ? t.trustCredit : t.businessDebit) = double(1000 + (i * 7919) % 250000) / 100.0;
        t.balance = double(i * 37 % 1000000) / 100.0;
        out.append(t);
    }
    return out;
}

// Returns false when the first search or any measured median is at or over kListBudgetMs. The
// search-text build time is printed only.
bool listRun(const char *name, const transaction_list::Config &config, const QList<AccountTransaction> &data,
             int amountSort)
{
    bool ok = true;
    // The screen builds the search texts off the UI thread while it takes the rows.
    QElapsedTimer building;
    building.start();
    // The texts are built before the list exists and then moved into setRows. This keeps their
    // cost out of the search timings.
    std::vector<QString> texts = transaction_list::searchTextsOf(config, data);
    const double buildMs = double(building.nsecsElapsed()) / 1e6;
    transaction_list::TransactionList list(config);
    list.setRows(data, std::move(texts));
    QElapsedTimer first;
    first.start();
    // The first search is timed once, with filtered() forcing the result to be worked out.
    list.setSearchText(QStringLiteral("erf 1"));
    (void)list.filtered();
    const double firstMs = double(first.nsecsElapsed()) / 1e6;

    const auto report = [&ok](const char *what, const bench::Times &t) {
        std::printf("  %-40s %8.2f ms median, %8.2f ms slowest\n", what, t.median, t.slowest);
        ok = ok && t.median < kListBudgetMs;
    };
    std::printf("%s, %lld rows (search texts built off the UI thread: %.2f ms)\n", name,
                static_cast<long long>(data.size()), buildMs);
    std::printf("  %-40s %8.2f ms\n", "first search", firstMs);
    ok = ok && firstMs < kListBudgetMs;
    // flip is shared by all four measured steps. Each call toggles a setting, so consecutive runs
    // alternate between two values.
    int flip = 0;
    report("search changed", bench::measure([&] {
               list.setSearchText(++flip % 2 ? QStringLiteral("erf 12") : QStringLiteral("ref4"));
               (void)list.visible();
           }));
    // The search is cleared first so grouping covers every row. The amount sort index is passed in
    // because each config uses its own enum.
    report("group changed, sorted by amount", bench::measure([&] {
               list.setSearchText(QString());
               list.setSort(amountSort);
               list.setGroup(++flip % 2 ? 1 : 4);
               (void)list.visible();
           }));
    report("direction changed, sorted by a text", bench::measure([&] {
               list.setSort(4);
               list.setAscending(++flip % 2);
               (void)list.visible();
           }));
    report("search and sort by date", bench::measure([&] {
               list.setSort(1);
               list.setSearchText(++flip % 2 ? QStringLiteral("trust") : QStringLiteral("2024"));
               (void)list.visible();
           }));
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const qsizetype count = argc > 1 ? QByteArray(argv[1]).toLongLong() : 20000;
    const qsizetype pdfCount = argc > 2 ? QByteArray(argv[2]).toLongLong() : 5000;
    const QList<AccountTransaction> data = rows(count);

    // listRun comes before && ok, so the all-postings run still happens when the account enquiry
    // run has failed.
    bool ok = listRun("Account enquiry", account_enquiry_view::config(), data, int(TransactionSort::businessDebit));
    ok = listRun("All postings", all_postings_view::config(), data, int(PostingSort::businessDebit)) && ok;

    // This list is separate from the timed lists and uses the single-argument setRows, with no
    // prepared texts.
    transaction_list::TransactionList list(account_enquiry_view::config());
    list.setRows(rows(pdfCount));
    AccountEnquiryReport report;
    report.transactions = list.rows();
    // The timer starts before contentOf and includes pdf::assetFonts(), so gathering the content
    // and loading the fonts count toward the PDF budget.
    QElapsedTimer t;
    t.start();
    account_enquiry_pdf::Content content =
        account_enquiry_pdf::contentOf(list, report, QStringLiteral("P0001"), QDate(2017, 3, 5), QDate(2025, 3, 5));
    content.lawFirm = QStringLiteral("Kestova Law");
    content.created = QDateTime::currentDateTime();
    const QByteArray pdf = pdf::render(account_enquiry_pdf::createPdf(content, pdf::assetFonts()));
    const qint64 ms = t.elapsed();
    std::printf("Account enquiry PDF, %lld rows: %lld ms (%lld KiB), budget %lld ms\n",
                static_cast<long long>(pdfCount), static_cast<long long>(ms), static_cast<long long>(pdf.size() / 1024),
                static_cast<long long>(kPdfBudgetMs));
    // The PDF passes only when it is strictly under the budget.
    ok = ok && ms < kPdfBudgetMs;
    std::printf("%s\n", ok ? "within budget" : "OVER BUDGET");
    return ok ? 0 : 1;
}

// The PDF kit on a whole-period cashbook: 5,000 rows of nine columns with descriptions that
// wrap over two or three lines, A4 landscape, the firm's report header and footer. Prints the
// time to lay out and write the document (budget 2 s) and the process's peak memory after a
// 1,000-row and after a 5,000-row document: memory stays flat when the second figure grows by
// little more than the bigger PDF itself.
//
//   cmake --build build/release --target pdf_kit_bench
//   build/release/pdf_kit_bench [rows] [out.pdf]

#include "core/pdf/pdf_document.h"
#include "core/pdf/pdf_report.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr qint64 kBudgetMs = 2000;

// The process's resident and peak resident memory in KiB, from /proc (0 elsewhere).
std::pair<long, long> memoryKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    long rss = 0;
    long peak = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').value(0).toLong();
            else if (line.startsWith("VmHWM:"))
                peak = line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return {rss, peak};
}

struct Row {
    QString date, time, account, description, reference, bank, payment, deposit, balance;
};

pdf::Document cashbook(qsizetype count)
{
    // The rows as a screen holds them after loading every page of the period.
    auto rows = std::make_shared<std::vector<Row>>();
    rows->reserve(size_t(count));
    const QString words =
        QStringLiteral("Receipt of trust money from client on account of transfer fees and deposit for "
                       "the purchase of erf %1 held in trust pending registration");
    qint64 balance = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 amount = 1000 + (i * 7919) % 250000;
        balance += i % 3 ? amount : -amount;
        const auto money = [](qint64 cents) {
            return QStringLiteral("%1%2.%3")
                .arg(cents < 0 ? QStringLiteral("-") : QString())
                .arg(std::llabs(cents) / 100)
                .arg(std::llabs(cents) % 100, 2, 10, QLatin1Char('0'));
        };
        rows->push_back({QStringLiteral("%1-03-2025").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
                         QStringLiteral("10:15:00"), QStringLiteral("ACC%1").arg(i % 640),
                         words.arg(i).left(40 + int(i % 90)), QStringLiteral("REF%1").arg(i), QStringLiteral("N2"),
                         i % 3 ? QStringLiteral("0.00") : money(amount), i % 3 ? money(amount) : QStringLiteral("0.00"),
                         money(balance)});
    }

    pdf::Document doc;
    doc.orientation = QPageLayout::Landscape;
    doc.info = {.title = QStringLiteral("Trust Cashbook"), .author = QStringLiteral("Mokoena Attorneys")};
    doc.fonts = pdf::assetFonts();
    doc.header = [](const pdf::PageInfo &page) {
        return pdf::reportHeader(QStringLiteral("Mokoena Attorneys"),
                                 QStringLiteral("05-04-2025 - TRUST CASHBOOK 01-03-2025 - 31-03-2025"), page);
    };
    doc.footer = [](const pdf::PageInfo &page) { return pdf::reportFooter(page); };
    const Qt::Alignment right = Qt::AlignRight;
    pdf::Table table({{.weight = 10},
                      {.weight = 8},
                      {.weight = 13},
                      {.weight = 45},
                      {.weight = 12},
                      {.weight = 8},
                      {.weight = 14, .align = right},
                      {.weight = 14, .align = right},
                      {.weight = 15, .align = right}});
    table.text = {.size = 7, .maxLines = 3};
    table.heading =
        pdf::TableRow{{"Date", "Time", "Account", "Description", "Refer", "Bank", "Payments", "Deposits", "Balance"},
                      {.text = {.vAlign = Qt::AlignVCenter}, .padTop = 1, .padBottom = 1}};
    table.setRowSource(count, [rows](qsizetype i) {
        const Row &r = (*rows)[size_t(i)];
        return pdf::TableRow{
            {r.date, r.time, r.account, r.description, r.reference, r.bank, r.payment, r.deposit, r.balance},
            {.padTop = 1, .padBottom = 1}};
    });
    pdf::Table totals(table.columns);
    totals.text = table.text;
    totals.addRow({{"", "", "", "TOTAL", "", "", "1.00", "2.00", "3.00"}, {.text = {.vAlign = Qt::AlignVCenter}}});
    doc.add(pdf::table(table)).add(pdf::gap(1)).add(pdf::rule(0.6)).add(pdf::table(totals));
    doc.add(pdf::gap(1)).add(pdf::rule(0.6)).add(pdf::gap(4));
    doc.add(pdf::text(QStringLiteral("Transactions: %1").arg(count), {.size = 7}));
    return doc;
}

// Lays out and writes one document; milliseconds, pages are counted from the bytes.
qint64 timed(qsizetype rows, QByteArray *out)
{
    const pdf::Document doc = cashbook(rows);
    QElapsedTimer timer;
    timer.start();
    *out = pdf::render(doc);
    return timer.elapsed();
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype rows = args.size() > 1 ? std::max(1, args[1].toInt()) : 5000;

    const auto [startRss, startPeak] = memoryKiB();
    QByteArray small;
    const qint64 smallMs = timed(rows / 5, &small);
    const long smallPeak = memoryKiB().second;
    QByteArray pdf;
    const qint64 ms = timed(rows, &pdf);
    const long peak = memoryKiB().second;

    const int pages = int(pdf.count("/Type /Page\n"));
    std::printf("pdf kit: %lld rows, %d pages, %lld KiB of PDF\n", static_cast<long long>(rows), pages,
                static_cast<long long>(pdf.size() / 1024));
    std::printf("  lay out and write: %lld ms (budget %lld ms) %s\n", static_cast<long long>(ms),
                static_cast<long long>(kBudgetMs), ms <= kBudgetMs ? "OK" : "OVER BUDGET");
    std::printf("  %lld rows: %lld ms\n", static_cast<long long>(rows / 5), static_cast<long long>(smallMs));
    std::printf(
        "  peak RSS: %ld KiB at start, %ld KiB after %lld rows, %ld KiB after %lld rows (RSS at start %ld KiB)\n",
        startPeak, smallPeak, static_cast<long long>(rows / 5), peak, static_cast<long long>(rows), startRss);
    if (args.size() > 2) {
        QFile file(args[2]);
        if (file.open(QIODevice::WriteOnly))
            file.write(pdf);
    }
    return ms <= kBudgetMs ? 0 : 1;
}

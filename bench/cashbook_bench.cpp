// The cashbook's hot paths, as the screens run them:
//   - the cashbook PDF of a whole period (the real document: nine columns, descriptions that
//     wrap to three lines, the report header and footer) with 5,000 rows: time to lay out and
//     write it (budget 2 s) and the process's peak memory after 1,000 and after 5,000 rows;
//   - the cashbook table: switching between 50-row pages and scrolling through a page, with the
//     number of widgets before and after (model/view: the rows are painted, never built).
//
//   cmake --build build/release --target cashbook_bench
//   build/release/bench/cashbook_bench [rows] [out.pdf]

#include "cashbooks/cashbook_table.h"
#include "cashbooks/services/cashbook_pdf.h"
#include "core/pdf/pdf_fonts.h"
#include "core/ui/record_table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTableView>
#include <cstdio>

namespace {
// The full-size PDF run must finish within this many milliseconds, or main returns 1. The smaller
// run's time is printed but is not checked against it.
constexpr qint64 kPdfBudgetMs = 2000;

// Returns VmHWM from /proc/self/status, which is the process's peak resident memory in KiB. It
// returns 0 when the file cannot be opened or has no such line. For "VmHWM:   123456 kB", mid(6)
// gives "   123456 kB", trimming gives "123456 kB", and the first word gives 123456. Because it is
// a high-water mark, a later reading is never below an earlier one.
long peakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Builds transaction i the same way every time. The account cycles through 640 values, so i = 641
// gives "ZT0001". The day cycles through 28, so i = 30 gives "20250303". The description is cut to
// 40 + i % 120 characters, so i = 0 gives 40.
CashbookTransaction row(qsizetype i)
{
    static const QString words =
        QStringLiteral("Receipt of trust money from client on account of transfer fees and deposit for the purchase of "
                       "erf %1 held in trust pending registration at the deeds office");
    CashbookTransaction t;
    t.id = i + 1;
    t.acno = QStringLiteral("ZT%1").arg(i % 640, 4, 10, QLatin1Char('0'));
    t.datum = QStringLiteral("202503%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    t.tyd = QStringLiteral("101500");
    t.besk = words.arg(i).left(40 + int(i % 120));
    t.ref = QStringLiteral("REF%1").arg(i);
    t.bank = QStringLiteral("N2");
    (i % 3 ? t.kt : t.dt) = double(1000 + (i * 7919) % 250000) / 100.0;
    t.balance = double(i * 37 % 1000000) / 100.0;
    return t;
}

// The rows and the fonts are made before the timer starts, so the returned milliseconds cover only
// createPdf and render. The written bytes go to *out.
qint64 pdfRun(qsizetype count, QByteArray *out)
{
    QList<CashbookTransaction> rows;
    rows.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        rows.append(row(i));
    cashbook_pdf::Content content;
    content.book = CashbookBook::trust();
    content.lawFirm = QStringLiteral("Mokoena Attorneys");
    content.today = QDate(2025, 4, 5);
    content.query.startDate = QDate(2025, 3, 1);
    content.query.endDate = QDate(2025, 3, 31);
    // The report totals are fixed numbers, not sums of the rows.
    content.report.payments = 1;
    content.report.deposits = 2;
    content.report.closingBalance = 3;
    // The list is moved into a shared pointer to a const list, so this step does not copy it.
    content.rows = std::make_shared<const QList<CashbookTransaction>>(std::move(rows));
    const pdf::FontSet fonts = pdf::assetFonts();
    QElapsedTimer timer;
    timer.start();
    *out = pdf::render(cashbook_pdf::createPdf(content, fonts));
    return timer.elapsed();
}

// Page n holds rows (n - 1) * 50 to n * 50 - 1, so page 3 holds rows 100 to 149. totalPages and
// totalRows are fixed whatever the command line says.
CashbookReport page(int number)
{
    CashbookReport r;
    r.page = number;
    r.totalPages = 100;
    r.totalRows = 5000;
    for (int i = 0; i < 50; ++i)
        r.transactions.append(row((number - 1) * 50 + i));
    return r;
}
} // namespace

int main(int argc, char **argv)
{
    // With no X display and no platform chosen, the offscreen platform is used so the benchmark
    // can run headless.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A missing first argument gives 5000 rows. A non-numeric or non-positive argument is raised
    // to 1.
    const qsizetype rows = args.size() > 1 ? std::max(1, args[1].toInt()) : 5000;

    // The PDF.
    QByteArray small;
    // The small run uses a fifth of the rows, which is 1000 with the default. The peak is read
    // before the large run, so smallPeak reflects only this run and startup. With fewer than 5
    // rows the small run gets 0 rows.
    const qint64 smallMs = pdfRun(rows / 5, &small);
    const long smallPeak = peakKiB();
    QByteArray pdf;
    const qint64 ms = pdfRun(rows, &pdf);
    const long peak = peakKiB();
    // The page count is the number of "/Type /Page" entries followed directly by a newline in the
    // written bytes.
    std::printf("cashbook PDF: %lld rows, %d pages, %lld KiB\n", static_cast<long long>(rows),
                int(pdf.count("/Type /Page\n")), static_cast<long long>(pdf.size() / 1024));
    std::printf("  lay out and write: %lld ms (budget %lld ms) %s; %lld rows: %lld ms\n", static_cast<long long>(ms),
                static_cast<long long>(kPdfBudgetMs), ms <= kPdfBudgetMs ? "OK" : "OVER BUDGET",
                static_cast<long long>(rows / 5), static_cast<long long>(smallMs));
    std::printf("  peak RSS: %ld KiB after %lld rows, %ld KiB after %lld rows (PDF %lld KiB)\n", smallPeak,
                static_cast<long long>(rows / 5), peak, static_cast<long long>(rows),
                static_cast<long long>(pdf.size() / 1024));
    // An optional second argument names a file for the full-size PDF. If the file cannot be
    // opened, nothing is written and nothing is reported.
    if (args.size() > 2) {
        QFile file(args[2]);
        if (file.open(QIODevice::WriteOnly))
            file.write(pdf);
    }

    // The table: 100 page switches of 50 rows, then scrolling through a page.
    QWidget window;
    window.resize(1280, 720);
    // The table is a child of window, so findChildren counts it and every widget it creates.
    auto *table = new ui::RecordTable(&window);
    table->resize(1280, 720);
    table->setColumns(cashbook_table::wideColumns());
    window.show();
    // Events are processed before and after the first page is set. This makes the widget count
    // taken below include whatever showing the window and the first records created.
    QApplication::processEvents();
    const CashbookReport first = page(1);
    table->setRecords(cashbook_table::records(first, false));
    table->setPinnedRows({cashbook_table::openingRow(first, false)}, {cashbook_table::totalsRow(first, false)});
    QApplication::processEvents();
    const qsizetype widgetsBefore = window.findChildren<QWidget *>().size();
    QElapsedTimer timer;
    timer.start();
    // Each switch replaces the records and the pinned opening and totals rows. The repaint then
    // paints synchronously, so the time includes painting and not just the model change.
    for (int p = 1; p <= 100; ++p) {
        const CashbookReport r = page(p);
        table->setRecords(cashbook_table::records(r, false));
        table->setPinnedRows({cashbook_table::openingRow(r, false)}, {cashbook_table::totalsRow(r, false)});
        table->view()->viewport()->repaint();
    }
    const qint64 switchMs = timer.elapsed();
    timer.restart();
    QScrollBar *bar = table->view()->verticalScrollBar();
    int frames = 0;
    // The loop steps the scrollbar by 8 units at a time. frames counts one setValue and repaint
    // pair per step.
    for (int v = bar->minimum(); v <= bar->maximum(); v += 8, ++frames) {
        bar->setValue(v);
        table->view()->viewport()->repaint();
    }
    const qint64 scrollMs = timer.elapsed();
    const qsizetype widgetsAfter = window.findChildren<QWidget *>().size();
    std::printf("cashbook table: 100 page switches of 50 rows in %lld ms (%.2f ms a page)\n",
                static_cast<long long>(switchMs), double(switchMs) / 100.0);
    std::printf("  scrolling a page: %d frames in %lld ms (%.2f ms a frame)\n", frames,
                static_cast<long long>(scrollMs), frames ? double(scrollMs) / frames : 0.0);
    std::printf("  widgets: %lld before, %lld after (the rows are painted, not built)\n",
                static_cast<long long>(widgetsBefore), static_cast<long long>(widgetsAfter));
    // Success requires the full PDF to be within budget and the widget count to be unchanged. The
    // switch and scroll times are printed but not checked.
    return ms <= kPdfBudgetMs && widgetsAfter == widgetsBefore ? 0 : 1;
}

// The statement of account's three documents for 1,000 lines, each built as the export builds it
// (off the UI thread there; here on the main thread, measured alone):
//   - the PDF (layout and writing): budget 1 s;
//   - the Word document from the template: budget 300 ms;
//   - the Excel workbook from the template, 1,000 rows inserted in one shift: budget 500 ms.
// Each figure is the median (and the fastest) of several runs as processor time of the running
// thread and as elapsed time; the budget is judged on the median processor time.
//
//   cmake --build build/release --target statement_documents_bench
//   build/release/bench/statement_documents_bench [lines]

#include "core/pdf/pdf_fonts.h"
#include "statements/services/invoice_docx_template.h"
#include "statements/services/invoice_excel_template.h"
#include "statements/services/statement_lines.h"
#include "statements/services/statement_pdf.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double median(QList<double> runs)
{
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

template <typename Work> void measure(const char *label, double budget, int runs, Work work)
{
    QList<double> cpu, wall;
    qsizetype bytes = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const double start = threadCpuMs();
        bytes = work().size();
        cpu << threadCpuMs() - start;
        wall << double(timer.nsecsElapsed()) / 1e6;
    }
    const double c = median(cpu);
    std::printf("%-28s %9.1f ms processor (fastest %.1f), %9.1f ms elapsed, %lld bytes (budget %.0f ms) %s\n", label, c,
                *std::min_element(cpu.begin(), cpu.end()), median(wall), qlonglong(bytes), budget,
                c <= budget ? "ok" : "OVER");
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kestova.debug=false")); // the debug log costs nothing when off
    const int count = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 1000;
    QList<StatementTransaction> rows;
    statement_rows::Quantities quantities;
    for (int i = 1; i <= count; ++i) {
        StatementTransaction row;
        row.id = i;
        row.type = i % 5 == 0 ? QStringLiteral("TKK") : QStringLiteral("FEE");
        row.date = QStringLiteral("202403%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        row.description = QStringLiteral("Attending to correspondence and drafting of letter %1 to the client").arg(i);
        (i % 5 == 0 ? row.trustCredit : row.businessDebit) = 100 + i % 900;
        if (i % 7 == 0)
            quantities.insert(i, 2.5);
        rows.append(row);
    }
    StatementAccountInfo account;
    account.acno = QStringLiteral("ZT0001");
    account.party1 = QStringLiteral("First Bank Ltd");
    account.party2 = QStringLiteral("J Jones");
    const QList<statement_lines::Line> lines = statement_lines::build(rows, quantities);
    const StatementHeader header =
        statement_lines::header(account, lines, QDate(2024, 3, 1), QStringLiteral("P Smith"));
    const StatementPdfContent content{
        account, lines, QStringLiteral("Drevanti Attorneys"), {}, statement_pdf::logo(), QDate(2024, 3, 1)};
    const pdf::FontSet fonts = pdf::sansFonts();

    std::printf("statement lines: %d\n", count);
    measure("PDF:", 1000, 5, [&] { return pdf::render(statement_pdf::document(content, fonts)); });
    const auto wordRows = statement_lines::templateRows(lines, statement_lines::Fee::LineTotal);
    measure("Word document:", 300, 9, [&] { return InvoiceDocxTemplate::build(header, wordRows); });
    const auto excelRows = statement_lines::templateRows(lines, statement_lines::Fee::UnitFee);
    measure("Excel workbook:", 500, 9, [&] { return InvoiceExcelTemplate::build(header, excelRows); });
    return 0;
}

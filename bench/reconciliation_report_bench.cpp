// The reconciliation statement at the size of a busy month, each step beside its budget:
// 5,000 statement and 5,000 cashbook entries, 2,500 pairs, 2,500 statement-only and 2,500
// cashbook-only entries.
//   - ReconciliationReportData::fromComparison: under 50 ms;
//   - the Excel workbook (17,500 data rows) with its finishing edits: under 1 s;
//   - the Word document (7,500 schedule rows): under 1 s;
//   - the PDF (7,500 schedule rows, some 500 pages): under 2.5 s.
// Prints every run and the medians; exits 1 when a budget is missed. Run it on a Release build
// on a quiet machine (other builds running beside it can double the times):
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTOVA_BUILD_TESTS=OFF
//   cmake --build build/release --target reconciliation_report_bench && build/release/reconciliation_report_bench

#include "bench_timing.h"
#include "report_fixtures.h"

#include "core/pdf/pdf_fonts.h"
#include "reconciliation/services/reconciliation_report_writer.h"

#include <QGuiApplication>
#include <cstdio>
#include <optional>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the PDF's fonts
    using Writer = ReconciliationReportWriter;
    using bench_timing::medianMs;
    using bench_timing::report;

    const ReconciliationReportInputs inputs = report_fixtures::largeReport(2500, 2500, 2500);
    std::printf("%zu statement and %zu cashbook entries, %zu pairs\n", inputs.statement.size(), inputs.cashbook.size(),
                inputs.result.matched.size());

    std::optional<ReconciliationReportData> data;
    const double model = medianMs(9, [&] { data = ReconciliationReportData::fromComparison(inputs); });
    report("fromComparison", model, 50,
           QStringLiteral("%1 statement-only, %2 cashbook-only, %3 matched")
               .arg(data->bankOnly().size())
               .arg(data->bookOnly().size())
               .arg(data->matched().size()));

    QByteArray bytes;
    const double excel = medianMs(5, [&] { bytes = Writer::excel(*data); });
    report("excel (17,500 data rows, finished)", excel, 1000, QStringLiteral("%1 KiB").arg(bytes.size() / 1024));

    const double word = medianMs(5, [&] { bytes = Writer::word(*data); });
    report("word (7,500 schedule rows)", word, 1000, QStringLiteral("%1 KiB").arg(bytes.size() / 1024));

    const pdf::FontSet fonts = pdf::sansFonts();
    const double pdfMs = medianMs(3, [&] { bytes = Writer::pdf(*data, fonts); });
    const auto doc = report_fixtures::loadPdf(bytes);
    report("pdf (7,500 schedule rows)", pdfMs, 2500,
           QStringLiteral("%1 pages, %2 KiB").arg(doc ? doc->numPages() : 0).arg(bytes.size() / 1024));
    std::printf("%s\n", bench_timing::withinBudgets() ? "all within budget" : "BUDGET MISSED");
    return bench_timing::withinBudgets() ? 0 : 1;
}

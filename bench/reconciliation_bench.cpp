// Bank reconciliation hot paths, each beside its budget:
//   - ReconciliationEngine::compare on 5,000 statement lines and 5,000 cashbook rows all of one
//     amount and direction (every line a candidate for every row within the tolerance): under
//     200 ms, at least 50x faster than the plain rounds, with identical results;
//   - ReconciliationParser::parseTable of a 5,000-row CSV: under 50 ms;
//   - reading a 100-page text PDF statement (no OCR): under 3 s;
//   - files made to exhaust the machine (20 MB of line ends, 20 MB of one-letter rows, one 20 MB
//     line of 10 million fields, a 3,000-row workbook with one cell in its last column): each
//     read or refused in under 3 s with a peak memory under 200 MB.
// Prints every run and the medians; exits 1 when a budget is missed or the results differ. Run
// it on a Release build on a quiet machine (other builds running beside it can double the times):
//
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTOVA_BUILD_TESTS=OFF
//   cmake --build build/release --target reconciliation_bench && build/release/reconciliation_bench

#include "bench_timing.h"
#include "naive_matching.h"
#include "reconciliation/services/pdf_statement_reader.h"
#include "reconciliation/services/reconciliation_engine.h"
#include "reconciliation/services/reconciliation_parser.h"
#include "reconciliation/services/statement_import.h"
#include "statement_pdfs.h"
#include "xlsx_fixtures.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

bool &ok = bench_timing::withinBudgets();

// 5,000 lines and 5,000 rows of R 1 500.00 paid out over one month. Most lines have a row with
// their reference a day or two away, rows on the same day tie at score 0, some references are
// shared so pairs are held back to later rounds.
std::pair<std::vector<ReconciliationEntry>, std::vector<ReconciliationEntry>> sameAmountCase(int n, int days)
{
    QRandomGenerator random(20240301);
    std::vector<ReconciliationEntry> statement, cashbook;
    for (int i = 0; i < n; ++i) {
        ReconciliationEntry s;
        s.id = QStringLiteral("statement-%1").arg(i + 2);
        s.date = QDate(2024, 3, 1).addDays(random.bounded(days));
        s.amountCents = 150000;
        s.direction = ReconciliationDirection::payment;
        s.reference = QStringLiteral("INV-%1").arg(random.bounded(10) == 0 ? i / 2 : i);
        s.description = QStringLiteral("Payment %1 Acme Supplies").arg(s.reference);
        statement.push_back(s);

        ReconciliationEntry c;
        c.id = QStringLiteral("cashbook-trust-%1-%2").arg(i / 500 + 1).arg(i % 500);
        c.date = s.date.addDays(random.bounded(5) - 2);
        c.amountCents = 150000;
        c.direction = ReconciliationDirection::payment;
        c.account = QStringLiteral("ACME%1").arg(i % 40);
        c.reference = random.bounded(5) == 0 ? QString() : QStringLiteral("inv%1").arg(i);
        c.description = QStringLiteral("Creditor payment %1").arg(random.bounded(1000));
        cashbook.push_back(c);
    }
    std::shuffle(cashbook.begin(), cashbook.end(), std::mt19937(7));
    return {statement, cashbook};
}

// Files made to exhaust the machine, each read in a child process of its own so that the peak
// memory reported is that file's. Runs before the application object exists (no other threads).
void hostileFiles()
{
    auto measure = [](const char *what, const QByteArray &bytes, statement_import::FileKind kind) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            QElapsedTimer timer;
            timer.start();
            QString outcome;
            try {
                const auto import = kind == statement_import::FileKind::csv
                                        ? statement_import::readCsv(bytes, {}, true)
                                        : statement_import::readXlsx(bytes, {}, true);
                outcome = QStringLiteral("%1 entries").arg(import.entries.size());
            } catch (const std::exception &e) {
                outcome = QStringLiteral("refused: ") + QString::fromUtf8(e.what());
            }
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            bench_timing::report(what, ms, 3000);
            std::printf("  (%lld KB file; peak memory %.0f MB; %s)\n", qlonglong(bytes.size() / 1024),
                        double(usage.ru_maxrss) / 1024, qPrintable(outcome.left(80)));
            std::fflush(stdout);
            _exit(ok && usage.ru_maxrss < 200 * 1024 ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    std::printf("files that exhaust the machine (budget: 3 s and a peak under 200 MB each; the process held "
                "%.0f MB before):\n",
                double(before.ru_maxrss) / 1024);
    measure("  20 MB CSV of line ends", "Date,Amount\n" + QByteArray(20 * 1024 * 1024, '\n'),
            statement_import::FileKind::csv);
    QByteArray junk = "Date,Amount\n";
    junk += QByteArray(20 * 1024 * 1024, '\n');
    for (qsizetype i = 12; i < junk.size(); i += 2)
        junk[i] = 'x';
    measure("  20 MB CSV of ten million one-letter rows", junk, statement_import::FileKind::csv);
    measure("  one 20 MB CSV line of 10 million fields",
            QByteArray(10 * 1024 * 1024, ',') + QByteArray(10 * 1024 * 1024, 'x'), statement_import::FileKind::csv);
    QByteArray farRight;
    for (int r = 1; r <= 3000; ++r)
        farRight +=
            "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) + "\"><v>1</v></c></row>";
    measure("  3000-row XLSX, one cell in its last column", xlsx_fixtures::workbook({{QStringLiteral("S"), farRight}}),
            statement_import::FileKind::xlsx);
}

void matching()
{
    {
        const auto [statement, cashbook] = sameAmountCase(5000, 31);
        ReconciliationResult fast, plain;
        const double fastMs =
            bench_timing::medianMs(5, [&] { fast = ReconciliationEngine::compare(statement, cashbook, {}, 3); });
        const double plainMs =
            bench_timing::medianMs(1, [&] { plain = naive_matching::compare(statement, cashbook, {}, 3); });
        const bool same = fast == plain;
        ok = ok && same && plainMs / fastMs >= 50;
        std::printf("compare 5000 x 5000, one amount, dates over one month, tolerance 3:\n");
        bench_timing::report("  ReconciliationEngine::compare", fastMs, 200);
        std::printf("  plain rounds %.0f ms: %.0fx faster (need 50x), results %s; %zu matched, %zu suggestions\n",
                    plainMs, plainMs / fastMs, same ? "identical" : "DIFFERENT", fast.matched.size(),
                    fast.suggestions.size());
    }
    {
        // Denser still: the same lists over one week with tolerance 7, so every line is within
        // reach of every row (the plain rounds would take minutes here).
        const auto [statement, cashbook] = sameAmountCase(5000, 7);
        ReconciliationResult fast;
        const double fastMs =
            bench_timing::medianMs(3, [&] { fast = ReconciliationEngine::compare(statement, cashbook, {}, 7); });
        std::printf("compare 5000 x 5000, one amount, dates over one week, tolerance 7 (no budget: beyond the worst "
                    "month):\n  ReconciliationEngine::compare %.2f ms; %zu matched, %zu suggestions\n",
                    fastMs, fast.matched.size(), fast.suggestions.size());
    }
}

void tables()
{
    QString csv = QStringLiteral("Acme Bank\nStatement period: 01/03/2024 - 31/03/2024\n"
                                 "Date,Description,Reference,Debit,Credit,Balance\n");
    for (int i = 0; i < 5000; ++i)
        csv += QStringLiteral("%1/03/2024,\"Payment to supplier %2, Acme\",INV-%2,%3,%4,\"1 234 567,%5\"\n")
                   .arg(1 + i % 31, 2, 10, QLatin1Char('0'))
                   .arg(i)
                   .arg(i % 3 ? QStringLiteral("1 500,00") : QString())
                   .arg(i % 3 ? QString() : QStringLiteral("R 2 250,75"))
                   .arg(i % 100, 2, 10, QLatin1Char('0'));
    ReconciliationTable table;
    const double decodeMs = bench_timing::medianMs(9, [&] { table = ReconciliationParser::decodeCsv(csv); });
    ReconciliationImport import;
    const double parseMs =
        bench_timing::medianMs(9, [&] { import = ReconciliationParser::parseTable(table, std::nullopt, true); });
    bench_timing::report("parseTable, 5000-row CSV", parseMs, 50);
    std::printf("  (%zu entries; splitting the CSV text first took %.2f ms)\n", import.entries.size(), decodeMs);
    ok = ok && import.entries.size() == 5000;
}

void pdfStatement()
{
    const QByteArray bytes = statement_pdfs::textStatement(100, 30);
    PdfReadOptions options;
    options.tesseractProgram = QStringLiteral("/nonexistent/tesseract"); // text pages only
    ReconciliationImport import;
    const double ms = bench_timing::medianMs(
        3, [&] { import = QCoro::waitFor(pdf_statement_reader::read(bytes, options, {}, nullptr)); });
    bench_timing::report("read a 100-page text PDF statement", ms, 3000);
    std::printf("  (%zu entries from %lld KB of PDF)\n", import.entries.size(), qlonglong(bytes.size() / 1024));
    ok = ok && import.entries.size() == 3000;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    hostileFiles();
    QGuiApplication app(argc, argv); // QPdfWriter needs fonts for the generated statement
    matching();
    tables();
    pdfStatement();
    std::printf("%s\n", ok ? "all within budget" : "BUDGET MISSED");
    return ok ? 0 : 1;
}

// The statement of account's three documents, each built as the export builds it (off the UI
// thread there; here on the main thread, measured alone), with the templates and fonts of the
// assets:
//   - 1,000 lines: the PDF under 1 s, the Word document under 300 ms, the Excel workbook under
//     500 ms (the median of several runs);
//   - 4,000 lines: each under 1 s (the median of three runs);
//   - the Excel template with one stray cell far to the right and far down (column ALL, row
//     30000), 10 lines: under 1 s (its scans follow the cells that exist, not its dimension);
//   - 150,000 lines: each under 30 s with a peak memory under 500 MB, each document built once in
//     a process of its own (this program started again), so that its peak is its own.
// Every line names what it measures and its size and ends "ok" or "OVER"; the exit code is 0 when
// every budget held.
//
//   cmake --build build/release --target statement_documents_bench
//   QT_QPA_PLATFORM=offscreen build/release/statement_documents_bench          # everything
//   QT_QPA_PLATFORM=offscreen build/release/statement_documents_bench quick    # without 150,000 lines

#include "bench_timing.h"
#include "core/office/zip_archive.h"
#include "core/pdf/pdf_fonts.h"
#include "statements/services/invoice_docx_template.h"
#include "statements/services/invoice_excel_template.h"
#include "statements/services/statement_lines.h"
#include "statements/services/statement_pdf.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int kLargeTimeoutMs = 300'000; // a child that has not finished by then is reported as such

struct Statement {
    StatementAccountInfo account;
    QList<statement_lines::Line> lines;
};

Statement statementOf(int count)
{
    QList<StatementTransaction> rows;
    rows.reserve(count);
    statement_rows::Quantities quantities;
    for (int i = 1; i <= count; ++i) {
        StatementTransaction row;
        row.id = i;
        row.type = i % 5 == 0 ? QStringLiteral("TKK") : QStringLiteral("FEE");
        row.date = QStringLiteral("202403%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        row.description = QStringLiteral("Attending to correspondence and drafting of letter %1 to the client").arg(i);
        (i % 5 == 0 ? row.trustCredit : row.businessDebit) = 100 + i % 900 + (i % 100) / 100.0;
        if (i % 7 == 0)
            quantities.insert(i, 2.5);
        else if (i % 11 == 0)
            quantities.insert(i, 0.125);
        rows.append(row);
    }
    Statement statement;
    statement.account.acno = QStringLiteral("ZT0001");
    statement.account.party1 = QStringLiteral("First Bank Ltd");
    statement.account.party2 = QStringLiteral("J Jones");
    statement.account.address = QStringLiteral("1 Long Street, Cape Town");
    statement.lines = statement_lines::build(rows, quantities);
    return statement;
}

StatementLetterhead letterhead()
{
    return {{QStringLiteral("1 Long Street"), QStringLiteral("Cape Town 8001"),
             QStringLiteral("E-mail: a@firm.example"), QStringLiteral("PO Box 1"), QStringLiteral("Cape Town 8000"),
             QStringLiteral("Tel: 021 555 0100"), QStringLiteral("Cell: 082 555 0100")},
            {QStringLiteral("Bank: First Bank"), QStringLiteral("Account: 123456789"),
             QStringLiteral("Branch code: 250655"), QStringLiteral("BIC: FIRBZAJJ")},
            QStringLiteral("P Smith")};
}

StatementHeader headerOf(const Statement &statement)
{
    return statement_lines::header(statement.account, statement.lines, QDate(2024, 3, 1), letterhead().signatory);
}

// One document of the statement; gives its bytes.
QByteArray build(const QString &kind, const Statement &statement, const QByteArray &excelTemplate = {})
{
    if (kind == u"pdf") {
        const StatementPdfContent content{
            statement.account, statement.lines,       QStringLiteral("Drevanti Attorneys"),
            letterhead(),      statement_pdf::logo(), QDate(2024, 3, 1)};
        return pdf::render(statement_pdf::document(content, pdf::sansFonts()));
    }
    const StatementFirm firm{letterhead(), QStringLiteral("Drevanti Attorneys")};
    if (kind == u"word")
        return InvoiceDocxTemplate::build(
            headerOf(statement), statement_lines::templateRows(statement.lines, statement_lines::Fee::LineTotal), firm);
    return InvoiceExcelTemplate::build(headerOf(statement),
                                       statement_lines::templateRows(statement.lines, statement_lines::Fee::UnitFee),
                                       firm, excelTemplate);
}

QString nameOf(const QString &kind)
{
    return kind == u"pdf" ? QStringLiteral("PDF") : kind == u"word" ? QStringLiteral("Word") : QStringLiteral("Excel");
}

// The application's Excel template with one more cell, "x" at ALL30000.
QByteArray farCellTemplate()
{
    QList<office::ZipEntry> entries = office::ZipReader(InvoiceExcelTemplate::templateAsset()).readAll();
    for (office::ZipEntry &entry : entries) {
        if (entry.name == u"xl/worksheets/sheet1.xml")
            entry.data.replace("</sheetData>",
                               "<row r=\"30000\"><c r=\"ALL30000\" t=\"inlineStr\"><is><t>x</t></is></c></row>"
                               "</sheetData>");
    }
    return office::writeZip(entries);
}

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The child: builds one document once and prints "<ms> <peak KiB> <bytes>".
int buildOnce(const QString &kind, int count)
{
    const Statement statement = statementOf(count);
    QElapsedTimer timer;
    timer.start();
    const QByteArray bytes = build(kind, statement);
    const qint64 ms = timer.elapsed();
    std::printf("%lld %ld %lld\n", qlonglong(ms), peakKiB(), qlonglong(bytes.size()));
    return bytes.isEmpty() ? 1 : 0;
}

void memoryReport(const QString &what, double mb, double budgetMb)
{
    const bool within = mb < budgetMb;
    bench_timing::withinBudgets() = bench_timing::withinBudgets() && within;
    std::printf("%-58s %10.1f MB   budget %7.0f MB   %s\n", qPrintable(what), mb, budgetMb, within ? "ok" : "OVER");
}

// One document of `count` lines in a process of its own: its time and its peak memory.
void large(const QString &kind, int count)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--once"), kind, QString::number(count)});
    const QString what = QStringLiteral("statement %1, %L2 lines").arg(nameOf(kind)).arg(count);
    if (!child.waitForFinished(kLargeTimeoutMs)) {
        child.kill();
        child.waitForFinished();
        bench_timing::report(qPrintable(what), kLargeTimeoutMs, 30'000, QStringLiteral("not finished, stopped"));
        return;
    }
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (child.exitCode() != 0 || figures.size() != 3) {
        bench_timing::withinBudgets() = false;
        std::printf("%s: failed\n", qPrintable(what));
        return;
    }
    bench_timing::report(qPrintable(what), figures[0].toDouble(), 30'000,
                         QStringLiteral("%L1 bytes").arg(figures[2].toLongLong()));
    memoryReport(what + QStringLiteral(", peak memory"), figures[1].toDouble() / 1024, 500);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kestova.debug=false")); // the debug log costs nothing when off
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"--once")
        return buildOnce(args[2], args[3].toInt());

    const QStringList kinds{QStringLiteral("pdf"), QStringLiteral("word"), QStringLiteral("excel")};
    const Statement thousand = statementOf(1000);
    const QList<double> thousandBudgets{1000, 300, 500};
    for (qsizetype k = 0; k < kinds.size(); ++k) {
        qsizetype bytes = 0;
        const double ms = bench_timing::medianMs(5, [&] { bytes = build(kinds[k], thousand).size(); });
        bench_timing::report(qPrintable(QStringLiteral("statement %1, 1,000 lines").arg(nameOf(kinds[k]))), ms,
                             thousandBudgets[k], QStringLiteral("%L1 bytes").arg(bytes));
    }
    const Statement fourThousand = statementOf(4000);
    for (const QString &kind : kinds) {
        qsizetype bytes = 0;
        const double ms = bench_timing::medianMs(3, [&] { bytes = build(kind, fourThousand).size(); });
        bench_timing::report(qPrintable(QStringLiteral("statement %1, 4,000 lines").arg(nameOf(kind))), ms, 1000,
                             QStringLiteral("%L1 bytes").arg(bytes));
    }
    const QByteArray farCell = farCellTemplate();
    const Statement ten = statementOf(10);
    const double farMs = bench_timing::medianMs(3, [&] { build(QStringLiteral("excel"), ten, farCell); });
    bench_timing::report("statement Excel, 10 lines, template with a cell at ALL30000", farMs, 1000);

    if (!args.contains(QStringLiteral("quick"))) {
        for (const QString &kind : kinds)
            large(kind, 150'000);
    }
    return bench_timing::withinBudgets() ? 0 : 1;
}

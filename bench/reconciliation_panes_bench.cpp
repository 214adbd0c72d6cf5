// The reconciliation screen with 3,000 statement rows and 3,000 cashbook postings, compared, in a
// 1280 x 720 window: each change of the state as the user makes it, to the screen drawn again,
// beside its budget of one frame (16 ms):
//   - a step of the divider between the panes;
//   - a selection (a pair chosen, its cashbook card marked);
//   - a tab change of the narrow layout;
//   - a selection while the statement's PDF is shown, its 3,000 rows behind it; and the rows
//     behind the PDF are not rebuilt at all by the state's changes.
// Against the loopback fixture backend. Prints every run and the medians; exits 1 when a budget is
// missed. Run it on a Release build:
//
//   cmake --build build/release --target reconciliation_panes_bench &&
//       QT_QPA_PLATFORM=offscreen build/release/bench/reconciliation_panes_bench

#include "bench_timing.h"
#include "screen_harness.h"
#include "statement_pdfs.h"

#include "core/platform/platform.h"
#include "core/prefs/preferences.h"
#include "core/util/clock.h"
#include "reconciliation/business_bank_reconciliation_screen.h"
#include "reconciliation/reconciliation_cards.h"
#include "reconciliation/reconciliation_panes.h"
#include "reconciliation/reconciliation_screen_state.h"
#include "reconciliation/statement_pane.h"
#include "reconciliation/statement_pdf_reader.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdio>

namespace {

constexpr int kRows = 3000;

// 3,000 statement rows of March 2026; every row has its posting in the cashbook below, every
// tenth a day later (so some pairs are matched, some suggested).
QByteArray statementCsv()
{
    QByteArray csv = "Date,Description,Reference,Debit,Credit\n";
    for (int i = 0; i < kRows; ++i) {
        const QString amount = QString::number(100 + i) + QStringLiteral(".00");
        csv += QStringLiteral("2026-03-%1,Client payment %2 for services rendered,INV-%2,%3,%4\n")
                   .arg(1 + i % 28, 2, 10, QChar(u'0'))
                   .arg(i)
                   .arg(i % 2 ? amount : QString())
                   .arg(i % 2 ? QString() : amount)
                   .toUtf8();
    }
    return csv;
}

ordered_json postings()
{
    ordered_json rows = ordered_json::array();
    for (int i = 0; i < kRows; ++i) {
        const int day = 1 + i % 28 + (i % 10 == 0 ? 1 : 0);
        const QByteArray date = QStringLiteral("202603%1").arg(day, 2, 10, QChar(u'0')).toUtf8();
        const double amount = 100 + i;
        rows.push_back(cashbook_fixtures::row(i + 1, date.constData(), "Client payment", i % 2 ? amount : 0,
                                              i % 2 ? 0 : amount, 0));
    }
    return rows;
}

bool waitFor(const std::function<bool()> &done)
{
    return QTest::qWaitFor(done, 60000);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app_clock::setNowFunction([] { return QDateTime(QDate(2026, 3, 20), QTime(9, 0)); });
    using bench_timing::medianMs;
    using bench_timing::report;

    ReconciliationPlatform platform(postings());
    FakeFileSelection &files = platform.files;
    const auto file = [&](const QString &name, const QByteArray &bytes) { return platform.file(name, bytes); };

    QWidget window;
    window.resize(1280, 720);
    auto *screen = new BusinessBankReconciliationScreen(QStringLiteral("7"), QStringLiteral("Firm"),
                                                        std::make_unique<FakeReconciliationDialogs>(), &window);
    screen->resize(window.size());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;
    BusinessBankReconciliationScreenState *state = screen->state();

    files.answer = file(QStringLiteral("march.csv"), statementCsv());
    state->_importFile();
    if (!waitFor([&] { return state->statementEntries().size() == std::size_t(kRows) && !state->busy(); }))
        return 3;
    state->_selectCashbook(ReconciliationCashbookSelection::trust);
    state->_compare();
    if (!waitFor([&] { return state->result().has_value() && !state->busy(); }))
        return 4;
    std::printf("%zu statement rows, %zu cashbook postings, %zu matched, %zu suggestions\n",
                state->statementEntries().size(), state->cashbookEntries().size(), state->result()->matched.size(),
                state->result()->suggestions.size());
    // One frame: the changes posted by the step handled, then the window drawn.
    const auto frame = [&] {
        QCoreApplication::processEvents();
        window.repaint();
    };
    frame();

    int turn = 0;
    const double divider = medianMs(21, [&] {
        emit screen->panes()->dividerDragged(++turn % 2 ? 3 : -3, screen->panes()->width());
        frame();
    });
    report("reconciliation divider step, 3,000 statement rows", divider, 16);

    const std::vector<ReconciliationPair> pairs = state->result()->matched;
    const double select = medianMs(21, [&] {
        state->_selectPair(pairs[std::size_t(++turn * 97) % pairs.size()]);
        frame();
    });
    report("reconciliation selection, 3,000 statement rows", select, 16);

    window.resize(800, 720);
    screen->resize(window.size());
    frame();
    const double tab = medianMs(21, [&] {
        screen->panes()->tab(++turn % 3)->click();
        frame();
    });
    report("reconciliation tab change (narrow), 3,000 statement rows", tab, 16);
    window.resize(1280, 720);
    screen->resize(window.size());
    screen->panes()->tab(0)->click();
    frame();

    // The statement's PDF with the same 3,000 rows attached from its export: the rows stand
    // behind the PDF.
    statement_pdfs::Page page;
    page.header = {QStringLiteral("ACME ATTORNEYS TRUST ACCOUNT"),
                   QStringLiteral("Statement period: 01/03/2026 - 31/03/2026")};
    page.rows = {{QStringLiteral("02/03/2026"), QStringLiteral("Client payment 1"), QStringLiteral("101.00"), QString(),
                  QStringLiteral("900.00")}};
    files.answer = file(QStringLiteral("march.pdf"), statement_pdfs::make({page}));
    state->_importFile();
    if (!waitFor([&] { return state->pdfBytes().has_value() && !state->busy(); }))
        return 5;
    files.answer = file(QStringLiteral("march.csv"), statementCsv());
    state->_importFile(true);
    if (!waitFor([&] { return state->statementEntries().size() == std::size_t(kRows) && !state->busy(); }))
        return 6;
    state->setShowPdf(true);
    state->_compare();
    if (!waitFor([&] { return state->result().has_value() && !state->busy(); }))
        return 7;
    StatementPane *pane = screen->statementPane();
    if (!waitFor([&] { return pane->reader() && pane->reader()->isReady(); }))
        return 8;
    frame();
    int rebuilt = 0;
    QObject::connect(screen->statementRows()->model(), &QAbstractItemModel::modelReset, [&] { ++rebuilt; });
    const std::vector<ReconciliationPair> pdfPairs = state->result()->matched;
    const double behind = medianMs(21, [&] {
        state->_selectPair(pdfPairs[std::size_t(++turn * 97) % pdfPairs.size()]);
        state->setResultFilter(turn % 2 ? QStringLiteral("Matched") : QStringLiteral("All"));
        frame();
    });
    report("reconciliation selection, PDF shown, 3,000 rows behind it", behind, 16);
    const bool nothing = rebuilt == 0 && state->showPdf();
    std::printf("%-58s %10d      budget       0      %s\n", "statement rows rebuilt behind the PDF in 21 changes",
                rebuilt, nothing ? "ok" : "OVER");

    platform::setServices(nullptr);
    const bool within = bench_timing::withinBudgets() && nothing;
    std::printf("%s\n", within ? "all within budget" : "BUDGET MISSED");
    return within ? 0 : 1;
}

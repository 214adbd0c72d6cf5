// The reconciliation screen's work at the size of a busy month, 5,000 statement and 5,000
// cashbook entries, each step beside its budget:
//   - a comparison with its status line, amounts varied: under 30 ms;
//   - the same with every entry of one amount (the matching's worst case): under 200 ms;
//   - the settings dialog's preview after a keystroke in a money field: under 16 ms;
//   - an Excel export (writer and file write off the UI thread): a 10 ms timer on the UI thread
//     is never more than 50 ms late.
// Prints every run and the medians; exits 1 when a budget is missed. Run it on a Release build:
//
//   cmake --build build/release --target reconciliation_screen_bench && build/release/reconciliation_screen_bench

#include "bench_timing.h"
#include "report_fixtures.h"

#include "core/platform/file_save.h"
#include "core/platform/platform.h"
#include "core/platform/services.h"
#include "core/util/off_thread.h"
#include "reconciliation/reconciliation_dialogs.h"
#include "reconciliation/reconciliation_screen_state.h"
#include "reconciliation/services/reconciliation_report_writer.h"

#include <QApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

// The save dialog answers with a path in the bench's folder.
class ChosenPath final : public platform::FileSelection {
public:
    QString path;
    QCoro::Task<QString> saveLocation(QString, QString, QStringList) override { co_return QString(path); }
    QCoro::Task<QString> openFile(QString, QStringList) override { co_return QString(); }
};

QCoro::Task<QString> exportExcel(ReconciliationReportData data)
{
    auto work = [data] { return ReconciliationReportWriter::excel(data); };
    auto writing = off_thread::run(std::move(work));
    const QByteArray bytes = co_await std::move(writing);
    platform::SaveRequest request(QStringLiteral("Save Excel reconciliation statement"), QStringLiteral("bench.xlsx"),
                                  QStringLiteral(".xlsx"), QStringLiteral("Excel workbooks"));
    auto saving = platform::saveFile(bytes, request);
    co_return co_await std::move(saving);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using State = BusinessBankReconciliationScreenState;
    using bench_timing::medianMs;
    using bench_timing::report;

    const ReconciliationReportInputs inputs = report_fixtures::largeReport(2500, 2500, 2500);
    const QDate start(2026, 3, 1), end(2026, 3, 31);
    const ReconciliationConfirmations none;
    std::printf("%zu statement and %zu cashbook entries\n", inputs.statement.size(), inputs.cashbook.size());

    State::Comparison c;
    const double varied =
        medianMs(9, [&] { c = State::compareWithStatus(inputs.statement, inputs.cashbook, none, 3, start, end, 4); });
    report("comparison with status, varied amounts", varied, 30, c.status.left(60));

    std::vector<ReconciliationEntry> sameStatement = inputs.statement, sameCashbook = inputs.cashbook;
    for (ReconciliationEntry &e : sameStatement) {
        e.amountCents = 10000;
        e.direction = ReconciliationDirection::payment;
        e.needsReview = false;
    }
    for (ReconciliationEntry &e : sameCashbook) {
        e.amountCents = 10000;
        e.direction = ReconciliationDirection::payment;
    }
    const double same =
        medianMs(5, [&] { c = State::compareWithStatus(sameStatement, sameCashbook, none, 3, start, end, 0); });
    report("comparison with status, one amount", same, 200, c.status.left(60));

    ReconciliationReportInputs modelInputs = inputs;
    const ReconciliationReportData base = ReconciliationReportData::fromComparison(modelInputs);
    ReportSettingsRequest request{.format = ReconciliationReportFormat::excel,
                                  .cashbookTitle = QStringLiteral("Trust Cashbook"),
                                  .periodStart = start,
                                  .periodEnd = end,
                                  .lawFirm = QStringLiteral("Firm"),
                                  .last = std::nullopt,
                                  .base = base};
    ReconciliationSettingsDialog dialog(nullptr, request);
    auto *bank = dialog.findChild<QLineEdit *>(QStringLiteral("bankClosing"));
    auto *cashbook = dialog.findChild<QLineEdit *>(QStringLiteral("cashbookClosing"));
    cashbook->setText(QStringLiteral("1000"));
    int keystroke = 0;
    const double preview = medianMs(21, [&] { bank->setText(QString::number(1000 + ++keystroke)); });
    report("settings preview per keystroke", preview, 16,
           dialog.preview() ? dialog.preview()->text().section(u'\n', 0, 0) : QStringLiteral("no preview"));

    QTemporaryDir dir;
    ChosenPath chosen;
    chosen.path = dir.filePath(QStringLiteral("bench.xlsx"));
    platform::ServiceRegistry registry;
    registry.add(static_cast<platform::FileSelection *>(&chosen));
    platform::setServices(&registry);
    double worstLate = 0;
    QElapsedTimer since;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        worstLate = std::max(worstLate, double(since.nsecsElapsed()) / 1e6 - 10);
        since.restart();
    });
    QElapsedTimer whole;
    whole.start();
    since.start();
    tick.start();
    const QString path = QCoro::waitFor(exportExcel(base.withSettings({})));
    tick.stop();
    report("timer lateness during an Excel export", worstLate, 50,
           QStringLiteral("export took %1 ms, %2")
               .arg(whole.elapsed())
               .arg(path.isEmpty() ? QStringLiteral("not saved") : QStringLiteral("saved")));

    platform::setServices(nullptr);
    std::printf("%s\n", bench_timing::withinBudgets() ? "all within budget" : "BUDGET MISSED");
    return bench_timing::withinBudgets() ? 0 : 1;
}

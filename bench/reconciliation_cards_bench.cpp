// The reconciliation screen's card lists at the size of a busy month: 5,000 cashbook cards and a
// comparison of 5,000 matched pairs, 1,000 unmatched statement rows and 5,000 suggestions, each
// step beside its budget:
//   - rebuilding both lists' rows after a comparison (rows, model, layout): under 30 ms;
//   - painting a full viewport of cards: under 8 ms (a 60 Hz scroll);
//   - the list's viewport holds fewer than 50 child widgets;
//   - switching the comparison's filter, or the panes between the wide and narrow layout: under 50 ms.
// Prints every run and the medians; exits 1 when a budget is missed. Run it on a Release build:
//
//   cmake --build build/release --target reconciliation_cards_bench && build/release/reconciliation_cards_bench

#include "bench_timing.h"

#include "core/util/clock.h"
#include "reconciliation/reconciliation_cards.h"
#include "reconciliation/reconciliation_panes.h"
#include "reconciliation/reconciliation_screen_state.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <cstdio>

namespace {

// No dialog is opened by the bench.
class NoDialogs final : public ReconciliationDialogs {
public:
    QCoro::Task<std::optional<ReconciliationEntry>> editRow(std::optional<ReconciliationEntry>, QDate) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<ReconciliationReportSettings>> reportSettings(ReportSettingsRequest) override
    {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QDate>> pickDate(QDate, QDate, QDate) override { co_return std::nullopt; }
    QCoro::Task<bool> approveRows(int) override { co_return false; }
    QCoro::Task<std::optional<QString>> pdfPassword() override { co_return std::nullopt; }
};

ReconciliationEntry entry(const QString &id, int day, qint64 cents, ReconciliationDirection direction, int n)
{
    ReconciliationEntry e;
    e.id = id;
    e.date = QDate(2026, 3, 1 + day % 31);
    e.amountCents = cents;
    e.direction = direction;
    e.description = n % 3 == 0
                        ? QStringLiteral("Payment to a supplier of office stationery and printing, invoice %1").arg(n)
                        : QStringLiteral("Transfer %1").arg(n);
    e.reference = n % 2 ? QStringLiteral("CHQ%1").arg(n) : QString();
    e.account = id.startsWith(QLatin1String("cashbook")) ? QStringLiteral("ZT%1").arg(n % 900, 4, 10, QLatin1Char('0'))
                                                         : QString();
    return e;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    app_clock::setNowFunction([] { return QDateTime(QDate(2026, 3, 20), QTime(9, 0)); });
    using bench_timing::medianMs;

    NoDialogs dialogs;
    BusinessBankReconciliationScreenState state(QStringLiteral("7"), QStringLiteral("Firm"), &dialogs);

    std::vector<ReconciliationEntry> cashbook;
    ReconciliationResult result;
    for (int i = 0; i < 5000; ++i) {
        const auto direction = i % 2 ? ReconciliationDirection::payment : ReconciliationDirection::deposit;
        cashbook.push_back(entry(QStringLiteral("cashbook-trust-1-%1").arg(i), i, 1000 + i, direction, i));
        result.matched.push_back(
            {entry(QStringLiteral("statement-%1").arg(i), i, 1000 + i, direction, i), cashbook.back()});
    }
    for (int i = 0; i < 1000; ++i)
        result.unmatchedStatement.push_back(
            entry(QStringLiteral("statement-u%1").arg(i), i, 70000 + i, ReconciliationDirection::deposit, i));
    for (int i = 0; i < 5000; ++i)
        result.suggestions.push_back({result.unmatchedStatement[std::size_t(i % 1000)], cashbook[std::size_t(i)]});

    QWidget window;
    window.resize(1280, 720);
    auto *statement = new QWidget(&window);
    auto *cashbookPane = new CashbookPane(&state, &window);
    auto *comparisonPane = new ComparisonPane(&state, &window);
    auto *panes = new ReconciliationPanes(statement, cashbookPane, comparisonPane, &window);
    panes->resize(1280, 620);
    window.show();
    ReconciliationCardList *cards = cashbookPane->list();
    ReconciliationCardList *results = comparisonPane->list();
    cards->resize(600, 560);
    results->resize(600, 560);
    QCoreApplication::processEvents();

    // As the panes do after a comparison: the rows and the result copied into the memory of the
    // last ones, shared with the lists.
    auto shownRows = std::make_shared<std::vector<ReconciliationEntry>>();
    auto shownResult = std::make_shared<ReconciliationResult>();
    const double rebuild = medianMs(7, [&] {
        *shownRows = cashbook;
        *shownResult = result;
        cards->showCashbook(shownRows, QStringLiteral("cashbook-trust-1-3"));
        results->showComparison(shownResult, QDate(2026, 3, 1), QDate(2026, 3, 31));
        cards->doItemsLayout();
        results->doItemsLayout();
    });
    bench_timing::report("rebuilding 5,000 cashbook and 11,000 comparison cards", rebuild, 30);

    QImage image(cards->viewport()->size() * cards->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(cards->devicePixelRatioF());
    const double paint = medianMs(20, [&] {
        results->verticalScrollBar()->setValue(results->verticalScrollBar()->value() + 997);
        QPainter painter(&image);
        results->viewport()->render(&painter);
    });
    bench_timing::report("painting a full viewport of comparison cards", paint, 8);

    const int children = int(results->viewport()->findChildren<QWidget *>().size());
    std::printf("child widgets in the list's viewport: %d   budget 50   %s\n", children, children < 50 ? "ok" : "OVER");

    int turn = 0;
    const QString filters[] = {QStringLiteral("Suggestions"), QStringLiteral("Matched"), QStringLiteral("All")};
    const double filter = medianMs(9, [&] {
        results->setFilter(filters[turn++ % 3]);
        results->doItemsLayout();
        QPainter painter(&image);
        results->viewport()->render(&painter);
    });
    bench_timing::report("switching the comparison's filter", filter, 50);

    bool narrow = false;
    const double layout = medianMs(9, [&] {
        narrow = !narrow;
        panes->arrange(!narrow);
        cards->doItemsLayout();
        results->doItemsLayout();
        QCoreApplication::processEvents();
    });
    bench_timing::report("switching the panes between the wide and narrow layout", layout, 50);

    return bench_timing::withinBudgets() && children < 50 ? 0 : 1;
}

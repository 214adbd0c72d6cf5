// The cashbook screens as a user meets them: the first load of the current month, paging,
// failures, filters, the wide and narrow layouts, the transaction views and the actions.

#include "await.h"
#include "cashbook_fixtures.h"
#include "cashbook_harness.h"
#include "test_env.h"

#include "cashbooks/business_cashbook_screen.h"
#include "cashbooks/cashbook_filter_panel.h"
#include "cashbooks/cashbook_table.h"
#include "cashbooks/cashbook_transaction_views.h"
#include "cashbooks/trust_cashbook_screen.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/ui/app_bar.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/captioned_date_button.h"
#include "core/ui/date_picker.h"
#include "core/ui/elided_label.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay_dialog.h"
#include "core/ui/page_bar.h"
#include "core/ui/placeholder_page.h"
#include "core/ui/record_table.h"
#include "core/util/clock.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <memory>

using namespace Qt::StringLiterals;

using Reply = FixtureServer::Reply;

namespace {

// The endpoints the trust and business screens load from.
const QString kTrust = QStringLiteral("/api/tcas_drevanti.php");
const QString kBusiness = QStringLiteral("/api/bcas_drevanti.php");

// Rows numbered from `first`: rows(51, 2) gives rows 51 and 52, as a second page of 50 would.
ordered_json rows(int first, int count)
{
    ordered_json out = ordered_json::array();
    for (int i = first; i < first + count; ++i)
        out.push_back(cashbook_fixtures::row(i, "20250305", "Receipt", 0, 10 * i, 100 * i));
    return out;
}

QStringList summaryTexts(CashbookScreen *s)
{
    QStringList out;
    // Each summary card as "label=value", in the order the cards are shown.
    for (const auto &[label, value] : s->summary()->cards())
        out << label + u'=' + value;
    return out;
}

} // namespace

// Each slot builds its own TestEnv, fake server and screen, and drives the screen as a user would.
class CashbookScreenTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheCurrentMonth_data();
    void opensOnTheCurrentMonth();
    void showsThePage();
    void pageBar_data();
    void pageBar();
    void whileLoading();
    void failedLoadKeepsTheLastGoodPage();
    void failedFirstLoad();
    void narrowLayout();
    void wideTableNeverCutsFigures();
    void filters();
    void banksListAndMore();
    void datePicker();
    void transactionViews();
    void narrowRowsOpenTheEditView();
    void actionsOpenTheirScreens_data();
    void actionsOpenTheirScreens();
    void closedScreenIgnoresTheAnswer();
    void keyboard();
};

void CashbookScreenTest::opensOnTheCurrentMonth_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("trust");
    QTest::addColumn<QByteArray>("query");
    // The period is the whole current month: January 2026 runs 1 to 31.
    QTest::newRow("31 January") << QDate(2026, 1, 31) << true
                                << QByteArray(
                                       "userId=7&start_date=20260101&end_date=20260131&page=1&limit=50&nil_balance=0");
    // In February 2024 the month ends on the 29th, and the business screen is used.
    QTest::newRow("February of a leap year")
        << QDate(2024, 2, 10) << false
        << QByteArray("userId=7&start_date=20240201&end_date=20240229&page=1&limit=50&nil_balance=0");
}

void CashbookScreenTest::opensOnTheCurrentMonth()
{
    QFETCH(QDate, today);
    QFETCH(bool, trust);
    QFETCH(QByteArray, query);
    TestEnv env;
    // Now is fixed at 9:00 on the row's date, which decides the month the screen opens on.
    app_clock::setNowFunction([today] { return QDateTime(today, QTime(9, 0)); });
    env.prefs()->setInt(u"userId"_s, 7);
    // The answer is held back 300 ms so the first frame can be checked before it comes.
    Reply slow = Reply::json(cashbook_fixtures::report(rows(1, 3)));
    slow.delayMs = 300;
    env.server().route(trust ? kTrust : kBusiness, slow);
    Harness h(trust);

    // The first frame: the load runs, nothing else shows yet.
    QVERIFY(h.screen->isLoading());
    QVERIFY(h.screen->loadingBar()->isVisible());
    QVERIFY(!h.screen->table()->isVisible());
    QVERIFY(!h.screen->emptyLabel()->isVisible());
    QVERIFY(!h.screen->errorCard()->isVisible());
    QCOMPARE(h.screen->appBar()->title(),
             trust ? QStringLiteral("Trust Cashbook") : QStringLiteral("Business Cashbook"));

    QTRY_VERIFY(h.settled());
    const auto requests = env.server().requestsTo(trust ? kTrust : kBusiness);
    QCOMPARE(requests.size(), 1);
    // The whole query is compared, so the order of its parameters matters, including nil_balance=0
    // when the box is off.
    QCOMPARE(requests.first().rawQuery, query);
    const QDate first(today.year(), today.month(), 1);
    QCOMPARE(h.screen->filterPanel()->startField()->date(), first);
    // The last day of the month: 1 February 2024 plus one month minus one day is 29 February.
    QCOMPARE(h.screen->filterPanel()->endField()->date(), first.addMonths(1).addDays(-1));
    // Dates on the filter panel are shown as dd-MM-yyyy.
    QCOMPARE(h.screen->filterPanel()->startField()->dateText(), first.toString(QStringLiteral("dd-MM-yyyy")));
}

void CashbookScreenTest::showsThePage()
{
    TestEnv env;
    env.prefs()->setInt(u"userId"_s, 7);
    ordered_json page = rows(1, 2);
    page[0]["dt"] = 0;
    page[0]["kt"] = 0;
    page[0]["balance"] = -1250.5;
    // Ten characters instead of eight: the screen shows this date as it is.
    page[1]["datum"] = "2025-03-05";
    // Five digits instead of six: the time is shown as it is.
    page[1]["tyd"] = "93015";
    page[1]["dt"] = 40;
    page[1]["kt"] = 0;
    env.server().route(kTrust, Reply::json(cashbook_fixtures::report(page, 1, 3, 120)));
    Harness h;
    QTRY_VERIFY(h.settled());

    // The cards show the report's own figures with "R " and two decimals.
    QCOMPARE(summaryTexts(h.screen),
             QStringList({QStringLiteral("Opening Balance=R 1000.50"), QStringLiteral("Payments=R 250.25"),
                          QStringLiteral("Deposits=R 1200.00"), QStringLiteral("Closing Balance=R 1950.25")}));
    ui::RecordTable *table = h.screen->table();
    QVERIFY(table->isVisible());
    QCOMPARE(table->columns().size(), 9);
    QStringList headings;
    for (int c = 0; c < 9; ++c)
        headings << table->heading()->cellText(c);
    QCOMPARE(headings, QStringList({u"Date"_s, u"Time"_s, u"Account"_s, u"Description"_s, u"Refer"_s, u"Bank"_s,
                                    u"Payments"_s, u"Deposits"_s, u"Balance"_s}));
    QCOMPARE(table->rowCount(), 2);
    QStringList first;
    for (int c = 0; c < 9; ++c)
        first << table->cellText(0, c);
    // The eight-character date becomes dd-MM-yyyy and the time HH:mm:ss; zero amounts show "0.00"
    // and the negative balance keeps its sign.
    QCOMPARE(first, QStringList({u"05-03-2025"_s, u"09:30:15"_s, u"ZT0001"_s, u"Receipt"_s, u"REF1"_s, u"N2"_s,
                                 u"0.00"_s, u"0.00"_s, u"-1250.50"_s}));
    QCOMPARE(table->cellText(1, 0), QStringLiteral("2025-03-05")); // ten characters: unchanged
    QCOMPARE(table->cellText(1, 1), QStringLiteral("93015"));      // five characters: unchanged
    // Row 1's dt of 40 lands in column 6 with two decimals.
    QCOMPARE(table->cellText(1, 6), QStringLiteral("40.00"));

    // The opening and totals rows carry the report's own figures.
    const auto pinned = table->pinnedRows();
    QCOMPARE(pinned.size(), 2);
    QCOMPARE(pinned[0]->objectName(), QStringLiteral("openingRow"));
    QCOMPARE(pinned[0]->cellText(0), QStringLiteral("01-03-2025"));
    QCOMPARE(pinned[0]->cellText(3), QStringLiteral("Opening Balance"));
    // The opening row leaves the amount columns empty rather than showing 0.00.
    QCOMPARE(pinned[0]->cellText(6), QString());
    QCOMPARE(pinned[0]->cellText(8), QStringLiteral("1000.50"));
    QCOMPARE(pinned[1]->cellText(3), QStringLiteral("TOTAL"));
    QCOMPARE(pinned[1]->cellText(6), QStringLiteral("250.25"));
    QCOMPARE(pinned[1]->cellText(7), QStringLiteral("1200.00"));
    QCOMPARE(pinned[1]->cellText(8), QStringLiteral("1950.25"));
    const auto top = [table](QWidget *w) { return w->mapTo(table, QPoint(0, 0)).y(); };
    // The opening row sits above the scrolling rows and the totals row below them; polled, since
    // layout completes after the load.
    QTRY_VERIFY(top(pinned[0]) + pinned[0]->height() <= top(table->view()));
    QTRY_VERIFY2(
        top(table->view()) + table->view()->height() <= top(pinned[1]),
        qPrintable(
            QStringLiteral("%1 %2 %3").arg(top(table->view())).arg(table->view()->height()).arg(top(pinned[1]))));

    QCOMPARE(h.bar()->pageText(), QStringLiteral("Page 1 of 3"));
    QCOMPARE(h.bar()->countText(), QStringLiteral("120 transactions"));
    QVERIFY(h.bar()->isVisible());
    // The table never scrolls sideways: the columns share its width.
    const QList<int> edges = table->columnEdges(table->view()->viewport()->width());
    QCOMPARE(edges.last(), table->view()->viewport()->width());
    QVERIFY(!table->view()->horizontalScrollBar()->isVisible());
}

void CashbookScreenTest::pageBar_data()
{
    QTest::addColumn<ordered_json>("pagination");
    QTest::addColumn<QString>("text");
    // One flag per button, in the order first, previous, next, last.
    QTest::addColumn<QList<bool>>("enabled"); // first, previous, next, last
    // The page number the next button must request, or -1 where next is disabled.
    QTest::addColumn<int>("nextLoads");       // -1: next is off
    QTest::newRow("page 2 of 3") << ordered_json{{"page", 2}, {"total_pages", 3}, {"total_rows", 120}} << "Page 2 of 3"
                                 << QList<bool>{true, true, true, true} << 3;
    QTest::newRow("page 1 of 0") << ordered_json{{"page", 1}, {"total_pages", 0}, {"total_rows", 0}} << "Page 1 of 0"
                                 << QList<bool>{false, false, false, false} << -1;
    // With no page in the answer the screen shows page 0, and next asks for page 1.
    QTest::newRow("no page given") << ordered_json{{"total_pages", 2}, {"total_rows", 60}} << "Page 0 of 2"
                                   << QList<bool>{false, false, true, true} << 1;
    QTest::newRow("last page") << ordered_json{{"page", 3}, {"total_pages", 3}} << "Page 3 of 3"
                               << QList<bool>{true, true, false, false} << -1;
}

void CashbookScreenTest::pageBar()
{
    QFETCH(ordered_json, pagination);
    QFETCH(QString, text);
    QFETCH(QList<bool>, enabled);
    QFETCH(int, nextLoads);
    TestEnv env;
    env.prefs()->setInt(u"userId"_s, 7);
    ordered_json body = cashbook_fixtures::report(rows(1, 1));
    // Only the pagination block of the fixture report is replaced.
    body["pagination"] = pagination;
    env.server().route(kTrust, Reply::json(body));
    Harness h;
    QTRY_VERIFY(h.settled());
    QCOMPARE(h.bar()->pageText(), text);
    const QList<QToolButton *> buttons{h.bar()->firstButton(), h.bar()->previousButton(), h.bar()->nextButton(),
                                       h.bar()->lastButton()};
    QList<bool> state;
    for (QToolButton *b : buttons)
        state << b->isEnabled();
    QCOMPARE(state, enabled);
    QCOMPARE(h.bar()->firstButton()->toolTip(), QStringLiteral("First page"));
    if (nextLoads < 0)
        return;
    h.bar()->nextButton()->click();
    QTRY_VERIFY(h.settled());
    // Next asks for the shown page plus one.
    QCOMPARE(env.server().requests.last().query(QStringLiteral("page")), QString::number(nextLoads));
}

void CashbookScreenTest::whileLoading()
{
    TestEnv env;
    env.prefs()->setInt(u"userId"_s, 7);
    // The report is page 2 of 3, so every paging button is enabled.
    Reply slow = Reply::json(cashbook_fixtures::report(rows(1, 2), 2, 3));
    env.server().route(kTrust, slow);
    Harness h;
    QTRY_VERIFY(h.settled());
    // The first load is answered at once; only the next one is delayed.
    slow.delayMs = 400;
    env.server().route(kTrust, slow);
    h.bar()->nextButton()->click();
    QVERIFY(h.screen->isLoading());
    // Paging, OK and Save PDF wait; the other actions and the filters stay usable.
    for (QToolButton *b :
         {h.bar()->firstButton(), h.bar()->previousButton(), h.bar()->nextButton(), h.bar()->lastButton()})
        QVERIFY(!b->isEnabled());
    QVERIFY(!h.screen->filterPanel()->okButton()->isEnabled());
    QVERIFY(!h.screen->savePdfAction()->isEnabled());
    // The actions open other screens, so they do not wait for the load.
    for (const char *label : {"Trust Receipt", "Trust Cheque", "Fees - Business General"})
        QVERIFY(h.screen->action(QString::fromLatin1(label))->isEnabled());
    for (QWidget *w : {static_cast<QWidget *>(h.screen->filterPanel()->endButton()),
                       static_cast<QWidget *>(h.screen->filterPanel()->moreButton()),
                       static_cast<QWidget *>(h.screen->filterPanel()->bankBox()),
                       static_cast<QWidget *>(h.screen->filterPanel()->lowestField()),
                       static_cast<QWidget *>(h.screen->filterPanel()->nilBalanceBox()),
                       static_cast<QWidget *>(h.screen->filterPanel()->startField())})
        QVERIFY(w->isEnabled());
    // The page on screen stays until the answer replaces it.
    QCOMPARE(h.screen->table()->rowCount(), 2);
    // The old page stays until the answer replaces it.
    QCOMPARE(h.bar()->pageText(), QStringLiteral("Page 2 of 3"));
    QTRY_VERIFY(h.settled());
    QVERIFY(h.bar()->nextButton()->isEnabled());
    QCOMPARE(env.server().requests.size(), 2);
}

void CashbookScreenTest::failedLoadKeepsTheLastGoodPage()
{
    TestEnv env;
    env.prefs()->setInt(u"userId"_s, 7);
    // The first load gets page 2 of 5 (rows 51 and 52), the next page fails with HTTP 500, and the
    // third request gets page 2 again.
    env.server().routeSequence(kTrust,
                               {Reply::json(cashbook_fixtures::report(rows(51, 2), 2, 5)), Reply::text("no", 500),
                                Reply::json(cashbook_fixtures::report(rows(51, 2), 2, 5))});
    Harness h;
    QTRY_VERIFY(h.settled());
    h.bar()->nextButton()->click();
    QTRY_VERIFY(h.settled());

    QVERIFY(h.screen->errorCard()->isVisible());
    QCOMPARE(h.screen->errorLabel()->fullText(), QStringLiteral("Exception: Failed to load Trust Cashbook. HTTP 500"));
    // The error card's bottom edge is above the table's top edge.
    QVERIFY(h.screen->errorCard()->mapTo(h.screen, QPoint(0, h.screen->errorCard()->height())).y() <
            h.screen->table()->mapTo(h.screen, QPoint(0, 0)).y());
    QVERIFY(h.screen->table()->isVisible());
    QCOMPARE(h.bar()->pageText(), QStringLiteral("Page 2 of 5"));
    // The page held is still 2, not the 3 that failed.
    QCOMPARE(h.screen->page(), 2);

    // Refresh reloads the page held, not the one that failed, and the card goes.
    h.screen->refreshButton()->click();
    // The card is hidden as soon as Refresh is pressed, before the answer.
    QVERIFY(!h.screen->errorCard()->isVisible());
    QTRY_VERIFY(h.settled());
    QCOMPARE(env.server().requests.size(), 3);
    QCOMPARE(env.server().requests[1].query(QStringLiteral("page")), QStringLiteral("3"));
    // The failed request asked for page 3; Refresh asked for page 2.
    QCOMPARE(env.server().requests[2].query(QStringLiteral("page")), QStringLiteral("2"));
    QVERIFY(!h.screen->errorCard()->isVisible());
}

void CashbookScreenTest::failedFirstLoad()
{
    TestEnv env; // no user id anywhere
    // The empty string leaves the harness without a user id.
    Harness h(true, QSize(1280, 720), QString());
    QTRY_VERIFY(h.settled());
    // With no user id the screen fails before sending any request.
    QVERIFY(env.server().requests.isEmpty());
    QVERIFY(h.screen->filterPanel()->isVisible());
    QVERIFY(h.screen->errorCard()->isVisible());
    QCOMPARE(h.screen->errorLabel()->fullText(), QStringLiteral("Exception: User ID not found. Please log in again."));
    QVERIFY(!h.screen->table()->isVisible());
    QVERIFY(!h.screen->summary()->isVisible());
    QVERIFY(!h.screen->emptyLabel()->isVisible());
    QVERIFY(!h.screen->loadingBar()->isVisible());

    // Save PDF is there and says there is nothing to save, without a dialog.
    QVERIFY(h.screen->savePdfAction()->isEnabled());
    static_cast<QPushButton *>(h.screen->savePdfAction())->click();
    QCOMPARE(ui::currentMessage(h.screen), QStringLiteral("There is no cashbook data to save."));
    QVERIFY(!ui::OverlayDialog::current(h.screen));
}

void CashbookScreenTest::narrowLayout()
{
    TestEnv env;
    env.prefs()->setInt(u"userId"_s, 7);
    ordered_json page = rows(1, 3);
    page[0]["kt"] = 100;
    page[0]["dt"] = 40;
    page[1]["kt"] = 0;
    page[1]["dt"] = 40;
    page[2]["kt"] = 0;
    page[2]["dt"] = 0;
    page[2]["besk"] = "";
    env.server().route(kTrust, Reply::json(cashbook_fixtures::report(page, 1, 3)));
    Harness h(true, QSize(700, 720));
    QTRY_VERIFY(h.settled());
    CashbookFilterPanel *panel = h.screen->filterPanel();

    // 700 is still wide.
    QVERIFY(!h.screen->_isMobile());
    QVERIFY(panel->endButton()->isVisible());
    QCOMPARE(panel->captionOf(panel->startField()), QStringLiteral("Starting date"));
    QCOMPARE(h.screen->table()->columns().size(), 9);
    QVERIFY(qobject_cast<QPushButton *>(h.screen->savePdfAction()));

    h.resize(699);
    QVERIFY(h.screen->_isMobile());
    QVERIFY(!panel->endButton()->isVisible());
    // The narrow layout uses short captions.
    QCOMPARE(panel->captionOf(panel->startField()), QStringLiteral("From"));
    QCOMPARE(panel->captionOf(panel->endField()), QStringLiteral("To"));
    QCOMPARE(panel->captionOf(panel->bankBox()), QStringLiteral("Bank"));
    QCOMPARE(panel->captionOf(panel->accountBox()), QStringLiteral("Account"));
    QCOMPARE(panel->captionOf(panel->lowestField()), QStringLiteral("Min"));
    QCOMPARE(panel->captionOf(panel->highestField()), QStringLiteral("Max"));
    QCOMPARE(panel->captionOf(panel->nilBalanceBox()), QStringLiteral("Start with NIL Balance"));
    // The nil balance box is 42 by 42 pixels in the narrow layout.
    QCOMPARE(panel->nilBalanceBox()->size(), QSize(42, 42));
    QCOMPARE(summaryTexts(h.screen).first(), QStringLiteral("Opening=R 1000.50"));
    QCOMPARE(summaryTexts(h.screen).last(), QStringLiteral("Closing=R 1950.25"));
    // The narrow page bar shows "1 / 3" instead of "Page 1 of 3".
    QCOMPARE(h.bar()->pageText(), QStringLiteral("1 / 3"));
    // In the narrow layout Save PDF is an icon button with its label as tooltip.
    auto *icon = qobject_cast<QToolButton *>(h.screen->savePdfAction());
    QVERIFY(icon);
    QCOMPARE(icon->toolTip(), QStringLiteral("Save Cashbook PDF"));
    QCOMPARE(static_cast<QToolButton *>(h.screen->action(QStringLiteral("Trust Receipt")))->toolTip(),
             QStringLiteral("Trust Receipt"));

    // The narrow list: description with the date under it, the amount coloured by its kind.
    ui::RecordTable *table = h.screen->table();
    QCOMPARE(table->columns().size(), 3);
    QCOMPARE(table->heading()->cellText(1), QStringLiteral("Amount"));
    QCOMPARE(table->cellText(0, 0), QStringLiteral("Receipt"));
    // The date is set under the description through SubTextRole, not in a column of its own.
    QCOMPARE(table->model()->index(0, 0).data(ui::RecordTableModel::SubTextRole).toString(),
             QStringLiteral("05-03-2025"));
    // Row 0 has a nonzero kt and shows its 100; rows 1 and 2 have kt 0 and show dt, 40 and 0.
    QCOMPARE(table->cellText(0, 1), QStringLiteral("R 100.00"));
    QCOMPARE(table->cellText(1, 1), QStringLiteral("R 40.00"));
    QCOMPARE(table->cellText(2, 1), QStringLiteral("R 0.00"));
    // An empty description shows "No description".
    QCOMPARE(table->cellText(2, 0), QStringLiteral("No description"));
    const auto tone = [table](int row) {
        return ui::CellTone(table->model()->index(row, 1).data(ui::RecordTableModel::ToneRole).toInt());
    };
    // Only the row showing a kt amount is in the Success tone; the rows showing dt are Danger,
    // even at 0.
    QCOMPARE(tone(0), ui::CellTone::Success);
    QCOMPARE(tone(1), ui::CellTone::Danger);
    QCOMPARE(tone(2), ui::CellTone::Danger);
    QCOMPARE(table->pinnedRows()[0]->cellText(2), QStringLiteral("R 1000.50"));
    // 1200.00 in deposits minus 250.25 in payments is 949.75.
    QCOMPARE(table->pinnedRows()[1]->cellText(1), QStringLiteral("R 949.75")); // deposits minus payments

    // Every part fits the narrow window: nothing runs past its right edge.
    for (QWidget *w :
         {static_cast<QWidget *>(panel), static_cast<QWidget *>(h.screen->summary()), static_cast<QWidget *>(table)})
        QVERIFY2(w->geometry().right() < h.screen->width(), w->metaObject()->className());

    // Back to wide at the next redraw, without a reload.
    h.resize(900);
    QCOMPARE(table->columns().size(), 9);
    QCOMPARE(h.bar()->pageText(), QStringLiteral("Page 1 of 3"));
    // Switching layout reuses the loaded report; only the first request was made.
    QCOMPARE(env.server().requests.size(), 1);
}

// At the narrowest wide layout, dates, times, amounts, totals and headings are never cut: the
// table scrolls sideways instead.
void CashbookScreenTest::wideTableNeverCutsFigures()
{
    TestEnv env;
    env.prefs()->setInt(u"userId"_s, 7);
    ordered_json page = rows(1, 2);
    // Large figures test whether the columns are wide enough.
    page[0]["dt"] = 12862545.75;
    page[1]["balance"] = -1286254.5;
    ordered_json reply = cashbook_fixtures::report(page, 1, 1);
    // The totals row's payments figure is also large.
    reply["totals"]["payments"] = 128625457.5;
    env.server().route(kTrust, Reply::json(reply));
    // 700 pixels is the narrowest window that keeps the wide layout.
    Harness h(true, QSize(700, 720));
    QTRY_VERIFY(h.settled());
    ui::RecordTable *table = h.screen->table();
    QCOMPARE(table->columns().size(), 9);
    QTableView *view = table->view();
    const QList<int> edges = table->columnEdges(view->viewport()->width());
    const auto fits = [&edges](int column, const QString &text, const QFont &font) {
        // A cell fits when its text width plus 12 pixels of padding is within the column's width.
        return QFontMetrics(font).horizontalAdvance(text) + 12 <= edges[column + 1] - edges[column];
    };
    QFont bold = table->font();
    bold.setBold(true);
    QFont heading = bold;
    // Headings are checked in bold at 12 pixels; pinned rows in bold at the table's size.
    heading.setPixelSize(12);
    for (int c = 0; c < 9; ++c) {
        const QString title = table->heading()->cellText(c);
        // The Description heading may be cut.
        if (title != QLatin1String("Description"))
            QVERIFY2(fits(c, title, heading), qPrintable(title));
        if (c >= 3 && c <= 5)
            continue; // description, reference and bank may be cut
        // Body cells use each column's own weight.
        const QFont body = ui::RecordTableDelegate::cellFont(view->font(), table->columns()[c].bodyWeight);
        for (int r = 0; r < table->rowCount(); ++r)
            QVERIFY2(fits(c, table->cellText(r, c), body), qPrintable(table->cellText(r, c)));
        for (const ui::RowStrip *strip : table->pinnedRows())
            QVERIFY2(fits(c, strip->cellText(c), bold), qPrintable(strip->cellText(c)));
    }
    // Wider than the window: the heading, pinned rows and rows scroll sideways together.
    QVERIFY(edges.last() > view->viewport()->width());
    QTRY_VERIFY(view->horizontalScrollBar()->isVisible());
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    // The table's shared offset follows the scroll bar, so the heading and pinned rows move with
    // the rows.
    QCOMPARE(table->scrollOffset(), view->horizontalScrollBar()->maximum());
}

void CashbookScreenTest::filters()
{
    TestEnv env;
    env.prefs()->setInt(u"userId"_s, 7);
    // The bank list repeats N2 and has a name with a space.
    env.server().route(kTrust, Reply::json(cashbook_fixtures::report(rows(1, 2), 1, 3, 120,
                                                                     ordered_json::array({"N2", "Y1", "N2", "B 3"}))));
    Harness h;
    CashbookFilterPanel *panel = h.screen->filterPanel();
    // Before the first report: only the "all" entries.
    QCOMPARE(panel->bankBox()->count(), 1);
    QCOMPARE(panel->bankBox()->itemText(0), QStringLiteral("All Banks"));
    QCOMPARE(panel->accountBox()->itemText(0), QStringLiteral("All Accounts"));
    QTRY_VERIFY(h.settled());

    QStringList banks;
    for (int i = 0; i < panel->bankBox()->count(); ++i)
        banks << panel->bankBox()->itemText(i);
    QCOMPARE(banks, QStringList({u"All Banks"_s, u"N2"_s, u"Y1"_s, u"B 3"_s})); // each bank once, in the report's order
    QCOMPARE(panel->accountBox()->count(), 3);

    // Choosing a bank and typing amounts loads nothing ...
    panel->bankBox()->setCurrentIndex(3);
    emit panel->bankBox()->activated(3);
    // The spaces around 100 are dropped: the query sends lowest_amount=100.
    QTest::keyClicks(panel->lowestField(), QStringLiteral(" 100 "));
    QTest::keyClick(panel->lowestField(), Qt::Key_Return);
    panel->nilBalanceBox()->click();
    QCOMPARE(h.screen->selectedBank(), QStringLiteral("B 3"));
    QVERIFY(h.screen->nilBalance());
    // Only the first load was sent: filters wait for paging or OK.
    QCOMPARE(env.server().requests.size(), 1);

    // ... the next page goes with them, without a return to page 1 ...
    h.bar()->nextButton()->click();
    QTRY_VERIFY(h.settled());
    // The bank's space is sent as "+" in the query.
    QCOMPARE(env.server().requests.last().rawQuery,
             QByteArray("userId=7&start_date=20260301&end_date=20260331&page=2&limit=50&bank=B+3&nil_balance=1&"
                        "lowest_amount=100"));

    // ... and OK loads page 1 with them.
    panel->accountBox()->setCurrentIndex(2);
    emit panel->accountBox()->activated(2);
    panel->okButton()->click();
    QTRY_VERIFY(h.settled());
    // Account index 2 is P0042; OK goes back to page 1.
    QCOMPARE(env.server().requests.last().rawQuery,
             QByteArray("userId=7&start_date=20260301&end_date=20260331&page=1&limit=50&bank=B+3&account=P0042&"
                        "nil_balance=1&lowest_amount=100"));
    QCOMPARE(h.screen->page(), 1);

    // A bank the new report no longer names stays chosen and is still sent.
    env.server().route(kTrust,
                       Reply::json(cashbook_fixtures::report(rows(1, 1), 1, 1, 1, ordered_json::array({"N2"}))));
    panel->okButton()->click();
    QTRY_VERIFY(h.settled());
    // B 3 stays chosen though the new report no longer names it.
    QCOMPARE(panel->bankBox()->currentText(), QStringLiteral("B 3"));
    QCOMPARE(env.server().requests.last().query(QStringLiteral("bank")), QStringLiteral("B 3"));
}

void CashbookScreenTest::banksListAndMore()
{
    TestEnv env;
    env.prefs()->setInt(u"userId"_s, 7);
    // The first load fails with 503, so no report is held; the refresh below gets a report.
    env.server().routeSequence(
        kTrust, {Reply::text("down", 503),
                 Reply::json(cashbook_fixtures::report(rows(1, 1), 1, 1, 1, ordered_json::array({"N2", "Y1", "N2"})))});
    Harness h;
    QTRY_VERIFY(h.settled());

    // No report yet: the list is empty.
    h.screen->filterPanel()->moreButton()->click();
    auto *sheet = h.screen->window()->findChild<ui::BottomSheet *>();
    QVERIFY(sheet && sheet->isOpen());
    QStringList entries;
    for (QPushButton *b : sheet->findChildren<QPushButton *>(QStringLiteral("sheetEntry")))
        entries << b->text();
    // Banks List and Close are the only entries in the sheet.
    QCOMPARE(entries, QStringList({u"Banks List"_s, u"Close"_s}));
    sheet->findChildren<QPushButton *>(QStringLiteral("sheetEntry")).first()->click();
    ui::OverlayDialog *dialog = ui::OverlayDialog::current(h.screen);
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), QStringLiteral("Banks List"));
    // The banks dialog is 400 pixels wide.
    QCOMPARE(dialog->panel()->width(), 400);
    // With no report held, the dialog shows one line saying there are no banks.
    QCOMPARE(dialog->findChildren<QLabel *>(QStringLiteral("bankLine")).first()->text(),
             QStringLiteral("No banks found."));
    dialog->button(QStringLiteral("Close"))->click();
    QTRY_VERIFY(!ui::OverlayDialog::current(h.screen));

    // With a report: every bank line, repeats included, in order.
    h.screen->refreshButton()->click();
    QTRY_VERIFY(h.settled() && h.screen->report());
    // Called directly, not through the sheet.
    h.screen->_showBanksList();
    dialog = ui::OverlayDialog::current(h.screen);
    QStringList lines;
    for (QLabel *l : dialog->findChildren<QLabel *>(QStringLiteral("bankLine")))
        lines << l->text();
    // The dialog lists the report's banks with repeats, unlike the bank box.
    QCOMPARE(lines, QStringList({u"N2"_s, u"Y1"_s, u"N2"_s}));
    // A click outside closes it.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(!ui::OverlayDialog::current(h.screen));

    // Close in the sheet only closes it.
    h.screen->_showMoreMenu();
    sheet = h.screen->window()->findChild<ui::BottomSheet *>();
    sheet->findChildren<QPushButton *>(QStringLiteral("sheetEntry")).last()->click();
    QTRY_VERIFY(!h.screen->window()->findChild<ui::BottomSheet *>());
    QVERIFY(!ui::OverlayDialog::current(h.screen));
}

void CashbookScreenTest::datePicker()
{
    TestEnv env;
    env.prefs()->setInt(u"userId"_s, 7);
    env.server().route(kTrust, Reply::json(cashbook_fixtures::report(rows(1, 1))));
    Harness h;
    QTRY_VERIFY(h.settled());
    CashbookFilterPanel *panel = h.screen->filterPanel();

    panel->startField()->click();
    QTRY_VERIFY(ui::DatePickerDialog::current());
    ui::DatePickerDialog *picker = ui::DatePickerDialog::current();
    // The picker opens on the start date, limited from 2000 to 2100.
    QCOMPARE(picker->calendar()->selectedDate(), QDate(2026, 3, 1));
    QCOMPARE(picker->calendar()->minimumDate(), QDate(2000, 1, 1));
    QCOMPARE(picker->calendar()->maximumDate(), QDate(2100, 1, 1));
    picker->calendar()->setSelectedDate(QDate(2026, 1, 15));
    picker->button(QStringLiteral("Cancel"))->click();
    QTRY_VERIFY(!ui::DatePickerDialog::current());
    // Cancel keeps the old start date.
    QCOMPARE(h.screen->startDate(), QDate(2026, 3, 1));

    panel->endField()->click();
    QTRY_VERIFY(ui::DatePickerDialog::current());
    picker = ui::DatePickerDialog::current();
    QCOMPARE(picker->calendar()->selectedDate(), QDate(2026, 3, 31));
    picker->calendar()->setSelectedDate(QDate(2026, 2, 14)); // before the start: kept as it is
    picker->button(QStringLiteral("Select"))->click();
    QTRY_COMPARE(h.screen->endDate(), QDate(2026, 2, 14));
    QCOMPARE(panel->endField()->dateText(), QStringLiteral("14-02-2026"));
    QCOMPARE(env.server().requests.size(), 1); // picking loads nothing
    panel->okButton()->click();
    QTRY_VERIFY(h.settled());
    // The new end date is sent only after OK.
    QCOMPARE(env.server().requests.last().query(QStringLiteral("end_date")), QStringLiteral("20260214"));
}

void CashbookScreenTest::transactionViews()
{
    TestEnv env;
    env.prefs()->setInt(u"userId"_s, 7);
    ordered_json page = rows(1, 2);
    // Row 1 is changed to test the edit view and the details.
    page[1]["id"] = 4711;
    page[1]["datum"] = "20250315";
    page[1]["tyd"] = "0930";
    page[1]["besk"] = "Transfer to Nkosi";
    page[1]["dt"] = 0;
    page[1]["kt"] = -12.5;
    page[1]["balance"] = 88.1;
    env.server().route(kTrust, Reply::json(cashbook_fixtures::report(page)));
    Harness h;
    QTRY_VERIFY(h.settled());
    QTableView *view = h.screen->table()->view();

    // A click opens the edit view with the row's values.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 3)).center());
    QTRY_VERIFY(ui::OverlayDialog::current(h.screen));
    ui::OverlayDialog *dialog = ui::OverlayDialog::current(h.screen);
    QCOMPARE(dialog->objectName(), QStringLiteral("editTransaction"));
    // The edit dialog is 650 pixels wide.
    QCOMPARE(dialog->panel()->width(), 650);
    auto *edit = dialog->findChild<CashbookEditView *>();
    QVERIFY(edit);
    QCOMPARE(edit->findChild<QLabel *>(QStringLiteral("transactionId"))->text(),
             QStringLiteral("Transaction ID: 4711"));
    QCOMPARE(edit->dateText(), QStringLiteral("15-03-2025"));
    // A four-digit time is shown as it is.
    QCOMPARE(edit->field(QStringLiteral("time"))->text(), QStringLiteral("0930"));
    QCOMPARE(edit->field(QStringLiteral("account"))->text(), QStringLiteral("ZT0001"));
    QCOMPARE(edit->descriptionField()->toPlainText(), QStringLiteral("Transfer to Nkosi"));
    // dt of 0 leaves the payment field empty, whereas the details view below shows 0.00.
    QCOMPARE(edit->field(QStringLiteral("payment"))->text(), QString());
    QCOMPARE(edit->field(QStringLiteral("deposit"))->text(), QStringLiteral("-12.50"));
    QCOMPARE(edit->findChild<QLabel *>(QStringLiteral("balanceValue"))->text(), QStringLiteral("R 88.10"));
    // A click outside does not close it; typing and Cancel change nothing and send nothing.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(ui::OverlayDialog::current(h.screen));
    edit->field(QStringLiteral("account"))->setText(QStringLiteral("CHANGED"));
    dialog->button(QStringLiteral("Cancel"))->click();
    QTRY_VERIFY(!ui::OverlayDialog::current(h.screen));
    // The edit did not reach the table, since Cancel was pressed.
    QCOMPARE(h.screen->table()->cellText(1, 2), QStringLiteral("ZT0001"));
    QCOMPARE(env.server().requests.size(), 1);

    // A right click opens the menu; View Transaction opens the details.
    const QPoint at = view->visualRect(view->model()->index(1, 0)).center();
    // The signal is emitted directly to stand in for a right click.
    emit view->customContextMenuRequested(at);
    auto *sheet = h.screen->window()->findChild<ui::BottomSheet *>();
    QVERIFY(sheet && sheet->isOpen());
    QPushButton *viewEntry = sheet->findChildren<QPushButton *>(QStringLiteral("sheetEntry")).first();
    QCOMPARE(viewEntry->text(), QStringLiteral("View Transaction"));
    viewEntry->click();
    QTRY_VERIFY(ui::OverlayDialog::current(h.screen));
    dialog = ui::OverlayDialog::current(h.screen);
    QCOMPARE(dialog->title(), QStringLiteral("Transaction Details"));
    QStringList details;
    const auto labels = dialog->findChildren<QLabel *>(QStringLiteral("detailLabel"));
    const auto values = dialog->findChildren<QLabel *>(QStringLiteral("detailValue"));
    for (qsizetype i = 0; i < labels.size(); ++i)
        details << labels[i]->text() + u'=' + values[i]->text();
    // The details show the time as it is, the zero payment as 0.00 and the balance without "R".
    QCOMPARE(details, QStringList({u"Date=15-03-2025"_s, u"Time=0930"_s, u"Account=ZT0001"_s,
                                   u"Description=Transfer to Nkosi"_s, u"Reference=REF2"_s, u"Bank=N2"_s,
                                   u"Payment=0.00"_s, u"Deposit=-12.50"_s, u"Balance=88.10"_s}));
    // The details dialog is 500 pixels wide.
    QCOMPARE(dialog->panel()->width(), 500);
    dialog->button(QStringLiteral("Close"))->click();
    QTRY_VERIFY(!ui::OverlayDialog::current(h.screen));
    QCoreApplication::processEvents();
}

void CashbookScreenTest::narrowRowsOpenTheEditView()
{
    TestEnv env;
    env.prefs()->setInt(u"userId"_s, 7);
    env.server().route(kTrust, Reply::json(cashbook_fixtures::report(rows(1, 2))));
    // 600 pixels is narrow.
    Harness h(true, QSize(600, 800));
    QTRY_VERIFY(h.settled());
    QTableView *view = h.screen->table()->view();
    emit view->customContextMenuRequested(view->visualRect(view->model()->index(0, 0)).center());
    QVERIFY(!h.screen->window()->findChild<ui::BottomSheet *>()); // no menu in the narrow list
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    QTRY_VERIFY(ui::OverlayDialog::current(h.screen));
    QCOMPARE(ui::OverlayDialog::current(h.screen)->objectName(), QStringLiteral("editTransaction"));
    // The edit dialog is no wider than the window.
    QVERIFY(ui::OverlayDialog::current(h.screen)->panel()->width() <= 600);
    ui::OverlayDialog::current(h.screen)->button(QStringLiteral("Cancel"))->click();
    QTRY_VERIFY(!ui::OverlayDialog::current(h.screen));
    QCoreApplication::processEvents(); // the view's work ends on the next turn of the event loop
}

void CashbookScreenTest::actionsOpenTheirScreens_data()
{
    QTest::addColumn<bool>("trust");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("narrow");
    // The label of each action button and the class of the screen it opens.
    QTest::newRow("trust receipt") << true << "Trust Receipt"
                                   << "TrustReceiptsScreen" << false;
    QTest::newRow("trust cheque") << true << "Trust Cheque"
                                  << "TrustChequesScreen" << false;
    QTest::newRow("trust fees") << true << "Fees - Business General"
                                << "FeesScreen" << false;
    QTest::newRow("business receipt") << false << "Business Receipt"
                                      << "BusinessReceiptsScreen" << false;
    QTest::newRow("business cheque, narrow") << false << "Business Cheque"
                                             << "BusinessChequesScreen" << true;
    QTest::newRow("business fees, narrow") << false << "Fees - Business General"
                                           << "FeesScreen" << true;
}

void CashbookScreenTest::actionsOpenTheirScreens()
{
    QFETCH(bool, trust);
    QFETCH(QString, label);
    QFETCH(QString, className);
    QFETCH(bool, narrow);
    TestEnv env;
    env.prefs()->setInt(u"userId"_s, 7);
    // The remembered firm name is passed to the screen opened.
    UserSession::rememberApiUser(7, QStringLiteral("Remembered Firm"));
    env.server().route(trust ? kTrust : kBusiness, Reply::json(cashbook_fixtures::report(rows(1, 1))));
    Harness h(trust, narrow ? QSize(600, 800) : QSize(1280, 720));
    QTRY_VERIFY(h.settled());
    auto *button = qobject_cast<QAbstractButton *>(h.screen->action(label));
    QVERIFY(button);
    button->click();
    // Three screens: the harness's root, the cashbook and the one opened.
    QCOMPARE(h.nav->depth(), 3);
    QCOMPARE(QString::fromLatin1(h.nav->top()->metaObject()->className()), className);
    // Placeholder screens receive the user id and the remembered firm name.
    if (auto *page = qobject_cast<UserScreenPlaceholder *>(h.nav->top())) {
        QCOMPARE(page->userId(), QStringLiteral("7"));
        QCOMPARE(page->firmNameGiven(), QStringLiteral("Remembered Firm"));
    }
    // Coming back finds the cashbook as it was, without a reload.
    h.nav->pop();
    QCOMPARE(h.nav->top(), static_cast<QWidget *>(h.screen));
    // Coming back sends no new request and keeps the rows.
    QCOMPARE(env.server().requests.size(), 1);
    QCOMPARE(h.screen->table()->rowCount(), 1);
}

void CashbookScreenTest::closedScreenIgnoresTheAnswer()
{
    TestEnv env;
    env.prefs()->setInt(u"userId"_s, 7);
    Reply slow = Reply::json(cashbook_fixtures::report(rows(1, 2)));
    slow.delayMs = 200;
    Reply slower = slow;
    slower.delayMs = 600;
    // The screen's first load gets the 200 ms reply and the test's own request the 600 ms one.
    env.server().routeSequence(kTrust, {slow, slower});
    Harness h;
    QVERIFY(h.screen->isLoading());
    // End closes the screen while its first load is still waiting.
    h.screen->filterPanel()->endButton()->click(); // End leaves at once, while the load runs
    QCOMPARE(h.nav->depth(), 1);
    // A later request that is answered later still: while it is awaited, the first answer
    // reaches a screen that has gone (and touches nothing).
    const CashbookReport later = testing::await(TrustCashbookApi::getReport(
        QStringLiteral("7"), QStringLiteral("20260301"), QStringLiteral("20260331"), 1, 50));
    // While this request is awaited, the first answer arrives for a screen that is gone.
    QCOMPARE(later.transactions.size(), 2);
    QCOMPARE(env.server().requests.size(), 2);
    // No message is shown for the closed screen's answer.
    QCOMPARE(ui::currentMessage(h.nav), QString());
}

void CashbookScreenTest::keyboard()
{
    TestEnv env;
    env.prefs()->setInt(u"userId"_s, 7);
    env.server().route(kTrust, Reply::json(cashbook_fixtures::report(rows(1, 3))));
    Harness h;
    QTRY_VERIFY(h.settled());
    CashbookFilterPanel *panel = h.screen->filterPanel();
    // Focus starts in the start date field.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(panel->startField()));

    // Tab walks the panel in order, then the rows.
    QList<QWidget *> walk;
    // The focused widget is recorded before each of eleven Tab presses.
    for (int i = 0; i < 11; ++i) {
        walk << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    const QList<QWidget *> expected{panel->startField(),    panel->endField(),        panel->bankBox(),
                                    panel->accountBox(),    panel->lowestField(),     panel->highestField(),
                                    panel->nilBalanceBox(), panel->okButton(),        panel->endButton(),
                                    panel->moreButton(),    h.screen->table()->view()};
    QCOMPARE(walk, expected);

    // Enter on OK loads the report; once it has loaded OK has the focus again, so the next Enter
    // applies the filters again instead of opening "More".
    panel->okButton()->setFocus(Qt::TabFocusReason);
    const qsizetype loads = env.server().requests.size();
    for (int press = 1; press <= 2; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(h.screen->isLoading());
        QTRY_VERIFY(h.settled());
        // One new request for each press.
        QCOMPARE(env.server().requests.size(), loads + press);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(panel->okButton()));
    }
    // Enter never opened the More sheet.
    QVERIFY(!h.screen->window()->findChild<ui::BottomSheet *>());

    // On the rows: arrows move, Enter opens the edit view, Escape closes it.
    QTableView *view = h.screen->table()->view();
    view->setFocus();
    QCOMPARE(view->currentIndex().row(), 0);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->currentIndex().row(), 1);
    // Enter on row 1 opens the edit view.
    QTest::keyClick(view, Qt::Key_Return);
    QTRY_VERIFY(ui::OverlayDialog::current(h.screen));
    QTest::keyClick(ui::OverlayDialog::current(h.screen), Qt::Key_Escape);
    QTRY_VERIFY(!ui::OverlayDialog::current(h.screen));
    // Escape closed the edit view but not the cashbook screen.
    QCOMPARE(h.nav->depth(), 2);
    QCoreApplication::processEvents(); // the view's work ends on the next turn of the event loop
}

QTEST_MAIN(CashbookScreenTest)
#include "tst_cashbook_screen.moc"

// The bank reconciliation screen driven like a user: the layout by the window's size, the
// divider, the narrow tabs keeping each list's place, the title and toolbar texts, the posting's
// detail dialog, a whole reconciliation (import, load, compare, confirm, view beside the
// statement, export) in the wide and the narrow layout against the fixture server, and a PDF
// statement whose matched row turns the viewer to its page.

#include "../cashbooks/cashbook_fixtures.h"
#include "await.h"
#include "fake_file_selection.h"
#include "navigator_window.h"
#include "screen_harness.h"
#include "statement_pdfs.h"
#include "test_env.h"

#include "core/platform/platform.h"
#include "core/prefs/firm_profile.h"
#include "core/prefs/preferences.h"
#include "core/shell/lumora_shell.h"
#include "core/shell/selected_date.h"
#include "core/ui/action_button.h"
#include "core/ui/app_bar.h"
#include "core/ui/confirm_dialog.h"
#include "core/ui/elided_label.h"
#include "core/ui/form_inputs.h"
#include "core/ui/message_bar.h"
#include "core/ui/overlay_dialog.h"
#include "core/ui/previous_page_guard.h"
#include "core/ui/state_panel.h"
#include "core/util/clock.h"
#include "reconciliation/business_bank_reconciliation_screen.h"
#include "reconciliation/reconciliation_cards.h"
#include "reconciliation/reconciliation_layout.h"
#include "reconciliation/reconciliation_panes.h"
#include "reconciliation/reconciliation_screen_state.h"
#include "reconciliation/reconciliation_toolbar.h"
#include "reconciliation/statement_pane.h"
#include "reconciliation/statement_pdf_reader.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using Reply = FixtureServer::Reply;
using State = BusinessBankReconciliationScreenState;
using Control = reconciliation_layout::Control;
using Kind = ReconciliationCard::Kind;

namespace {

// Rent and fees match the cashbook; the transfer's posting is six days later (a suggestion).
const QByteArray kTransferCsv = "Date,Description,Debit,Credit\n"
                                "2026-03-02,Rent office,100,\n"
                                "2026-03-05,Fees received,,200\n"
                                "2026-03-10,Transfer in,,50\n";

// Builds the cashbook server's postings: four fixed rows plus `extra` Postage payments dated 20
// March. The fourth and fifth values are the payment and the deposit, so the fixed rows give
// Payments R101,00 (100 + 1) and Deposits R250,00 (200 + 50), as openedScreen checks.
ordered_json postings(int extra = 0)
{
    using cashbook_fixtures::row;
    // Card ids end in the posting's place in this list, not its first value: Stationery is
    // "cashbook-trust-1-3" and Rent "cashbook-trust-1-0". The transfer at 16 March is six days
    // after the statement's 10 March, beyond the three-day default tolerance. Stationery has no
    // statement line at all.
    ordered_json rows = ordered_json::array(
        {row(1, "20260302", "Rent office", 100, 0, 0), row(2, "20260305", "Fees received", 0, 200, 0),
         row(3, "20260316", "Transfer in", 0, 50, 0), row(4, "20260315", "Stationery", 1, 0, 0)});
    // Each extra posting gets id 10 + i and a payment of 2 + i. For extra = 2 that is Postage 2
    // and Postage 3, both dated 20 March, after the transfer's posting.
    for (int i = 0; i < extra; ++i)
        rows.push_back(row(10 + i, "20260320", "Postage", 2 + i, 0, 0));
    return rows;
}

// One screen in a window, opened on 20 March 2026, with its platform and the cashbook server.
// Given a window size, the screen is a page pushed on a navigator in a window of that size, as
// the program shows it.
struct Screen : ReconciliationPlatform {
    // Points at the FakeDialogs the screen owns once it is moved in, kept so a test can set the
    // report settings the export asks for.
    FakeDialogs *dialogs = nullptr;
    // The plain parent window, used only when no host size is given; showBody sizes this window
    // and nothing else.
    QWidget window;
    // Set only when a host size was given, so s.host is reached only by tests that construct with
    // a size.
    std::unique_ptr<NavigatorWindow> host;
    // Owned by `window` or by the navigator it was pushed on, never by this struct.
    BusinessBankReconciliationScreen *screen = nullptr;

    // Passes the postings to the platform, which serves them as the cashbook. extraPostings
    // lengthens the list so that lists can scroll.
    explicit Screen(int extraPostings = 0, QSize hostWindow = {}) : ReconciliationPlatform(postings(extraPostings))
    {
        // Fixes "now" at 20 March 2026, so the default period is 01 to 31 March, as the From and
        // To buttons show.
        app_clock::setNowFunction([] { return QDateTime(QDate(2026, 3, 20), QTime(9, 0)); });
        // The pointer is taken before the unique_ptr is moved into the screen, which leaves
        // `fakes` empty.
        auto fakes = std::make_unique<FakeDialogs>();
        dialogs = fakes.get();
        // A default QSize is invalid, so without a host size the screen becomes a child of
        // `window`.
        if (!hostWindow.isValid()) {
            screen = new BusinessBankReconciliationScreen(QStringLiteral("7"), QStringLiteral("Kestova Attorneys"),
                                                          std::move(fakes), &window);
            return;
        }
        // The host window opens at the given size, and the screen is pushed as a navigator page
        // instead of being parented directly.
        host = std::make_unique<NavigatorWindow>(hostWindow);
        screen = new BusinessBankReconciliationScreen(QStringLiteral("7"), QStringLiteral("Kestova Attorneys"),
                                                      std::move(fakes));
        host->nav->push(screen);
    }
    State *state() const { return screen->state(); }

    // The window sized so that the body below the title bar is `body`.
    void showBody(QSize body)
    {
        // The screen is a child with no layout, so it is resized by hand along with the window
        // below.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Three rounds, because the title bar's height can change once the body's layout switches.
        // Each round resizes with the bar's current height, and the QCOMPARE after the loop proves
        // the body reached `body`.
        for (int i = 0; i < 3; ++i) {
            const int bar = screen->titleBar()->height();
            window.resize(body.width(), body.height() + bar);
            screen->resize(window.size());
            QCoreApplication::processEvents();
        }
        QCOMPARE(screen->body()->size(), body);
    }
    void importCsv()
    {
        // The fake file chooser's next answer is a temporary march.csv holding the three statement
        // rows.
        files.answer = file(QStringLiteral("march.csv"), kTransferCsv);
        clickControl(Control::import);
        // The import runs asynchronously, so the test waits for the three rows and then for busy
        // to clear before going on.
        QTRY_COMPARE(state()->statementEntries().size(), std::size_t(3));
        QTRY_VERIFY(!state()->busy());
    }
    void chooseTrust()
    {
        // Emitting activated(1) imitates a user's pick. Index 1 is "Trust Cashbook" in the order
        // openedScreen checks.
        auto *box = qobject_cast<QComboBox *>(screen->toolbar()->control(Control::cashbook));
        emit box->activated(1); // "Trust Cashbook"
        QCOMPARE(state()->cashbookSelection(), ReconciliationCashbookSelection::trust);
    }
    void clickControl(Control control)
    {
        // The control must exist as a button and be enabled, so a click on a disabled control
        // fails here instead of doing nothing.
        auto *button = qobject_cast<QAbstractButton *>(screen->toolbar()->control(control));
        QVERIFY(button && button->isEnabled());
        button->click();
    }
    void compare()
    {
        // Compare is asynchronous: the test waits for a result and then for the busy state to end.
        clickControl(Control::compare);
        QTRY_VERIFY(state()->result().has_value());
        QTRY_VERIFY(!state()->busy());
    }
    // Presses a card's button of that kind.
    static void press(ReconciliationCardList *list, int row, ReconciliationCardAction kind)
    {
        // The position of the wanted button among the card's buttons; -1 when the card has no
        // button of that kind.
        const int action = int(list->cardActionKinds(row).indexOf(kind));
        QVERIFY(action >= 0);
        // Scrolled into view first, so the action's rect lies inside the viewport when it is
        // clicked.
        list->scrollTo(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->actionRect(row, action).center());
    }
    // Returns the first row whose card has that kind, or -1 when none does.
    static int rowOfKind(ReconciliationCardList *list, Kind kind)
    {
        for (int row = 0; row < list->count(); ++row)
            if (list->card(row).kind == kind)
                return row;
        return -1;
    }
};

} // namespace

// Each slot builds its own Screen, so no state carries from one test to the next.
class ReconciliationScreenTest : public QObject {
    Q_OBJECT
private slots:
    void layoutBySize_data();
    void layoutBySize();
    void narrowToolbarStartsOpen_data();
    void narrowToolbarStartsOpen();
    void openedScreen();
    void dividerDrag();
    void tabsKeepTheirPlace();
    void postingDetail();
    void selectedPostingOutsideThePeriod();
    void wholeReconciliation_data();
    void wholeReconciliation();
    void pdfStatementBesideTheCashbook();
    void leavingAsksWhileWorkIsUnsaved_data();
    void leavingAsksWhileWorkIsUnsaved();
    void functionKeysKeepTheWork();
};

void ReconciliationScreenTest::layoutBySize_data()
{
    // `body` is the area below the title bar, `wide` the expected layout, and `statusLines` the
    // status line's line limit.
    QTest::addColumn<QSize>("body");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<int>("statusLines");
    // Wide needs a width of at least 900 and a height of at least 440: 899 x 800 and 900 x 439
    // stay narrow, while 900 x 440 is wide.
    QTest::newRow("899 x 800") << QSize(899, 800) << false << 3;
    QTest::newRow("900 x 439") << QSize(900, 439) << false << 1;
    QTest::newRow("900 x 440") << QSize(900, 440) << true << 1;
    // The status line allows 3 lines in the tall narrow body, 1 in both 900-wide bodies and 2 at
    // 1280 x 640.
    QTest::newRow("1280 x 640") << QSize(1280, 640) << true << 2;
}

void ReconciliationScreenTest::layoutBySize()
{
    QFETCH(QSize, body);
    QFETCH(bool, wide);
    QFETCH(int, statusLines);
    Screen s;
    s.showBody(body);
    QCOMPARE(s.screen->isWide(), wide);
    QCOMPARE(s.screen->statusLine()->maxLines(), statusLines);
    // The divider belongs to the wide layout only, and the tabs and the toolbar section's header
    // to the narrow one.
    QCOMPARE(s.screen->panes()->divider()->isVisible(), wide);
    QCOMPARE(s.screen->panes()->tab(0)->isVisible(), !wide);
    QCOMPARE(s.screen->toolbarSection()->header()->isVisible(), !wide);
    // When the section is closed the added 1000 makes the bound always true, so the cap is checked
    // only while it is open. At 899 x 800 the window is over 760 high, so a quarter exceeds 190
    // and 190 applies.
    if (!wide) // a quarter of the window at most, never over 190
        QVERIFY(s.screen->toolbarSection()->scrollArea()->height() <=
                std::min(s.window.height() / 4, 190) + (s.screen->toolbarSection()->isOpen() ? 0 : 1000));
    // The statement pane is in place in both layouts.
    QVERIFY(s.screen->statementPane()->isVisible());
}

// The narrow toolbar's section starts open without statement rows in a window at least 700 high,
// decided when the screen first shows its narrow layout at its real size.
void ReconciliationScreenTest::narrowToolbarStartsOpen_data()
{
    QTest::addColumn<QSize>("opened");     // the window the screen opens in
    QTest::addColumn<bool>("importFirst"); // a statement is imported before the window narrows
    QTest::addColumn<QSize>("narrowed");   // the window it is then given
    QTest::addColumn<bool>("open");
    // 700 is the lowest opening height that still starts open, as the next two rows show.
    QTest::newRow("opened narrow, 760 high") << QSize(800, 760) << false << QSize(800, 760) << true;
    QTest::newRow("opened narrow, 700 high") << QSize(800, 700) << false << QSize(800, 700) << true;
    QTest::newRow("opened narrow, 699 high") << QSize(800, 699) << false << QSize(800, 699) << false;
    QTest::newRow("narrowed later, no rows") << QSize(1280, 760) << false << QSize(800, 760) << true;
    // A statement imported while wide keeps the section closed when the window later narrows at
    // the same height.
    QTest::newRow("narrowed later, statement rows") << QSize(1280, 760) << true << QSize(800, 760) << false;
}

void ReconciliationScreenTest::narrowToolbarStartsOpen()
{
    QFETCH(QSize, opened);
    QFETCH(bool, importFirst);
    QFETCH(QSize, narrowed);
    QFETCH(bool, open);
    // With a size, the screen is a navigator page in its own window, so s.host is set and showBody
    // is not used.
    Screen s(0, opened);
    // The host window shows asynchronously, so the test waits until the screen is visible.
    QTRY_VERIFY(s.screen->isVisible());
    if (importFirst) {
        // The import happens in the wide layout, before the narrow one has ever been shown.
        QVERIFY(s.screen->isWide());
        s.importCsv();
    }
    // The host's window is resized, not Screen::window, which this path leaves unused.
    s.host->window.resize(narrowed);
    QTRY_VERIFY(!s.screen->isWide());
    QCOMPARE(s.screen->toolbarSection()->isOpen(), open);
    // The import control sits inside the section, so its visibility follows the section being
    // open.
    QCOMPARE(s.screen->toolbar()->control(Control::import)->isVisible(), open);
    QVERIFY(s.screen->toolbarSection()->header()->isVisible());
    // What the user then chooses stays, whatever the window does.
    s.screen->toolbarSection()->header()->click();
    QCOMPARE(s.screen->toolbarSection()->isOpen(), !open);
    // An open section, now closed, grows the window to 860; a closed one, now open, shrinks it to
    // 660, below the 700 that would start it open. Both keep the user's choice.
    s.host->window.resize(narrowed + QSize(0, open ? 100 : -100));
    // The resize is waited for, so the check below sees the screen after it has laid out again.
    QTRY_COMPARE(s.screen->height(), s.host->window.height());
    QCOMPARE(s.screen->toolbarSection()->isOpen(), !open);
}

void ReconciliationScreenTest::openedScreen()
{
    Screen s;
    s.showBody(QSize(1280, 640));
    ReconciliationToolbar *toolbar = s.screen->toolbar();
    // With no cashbook chosen, the title carries no account name.
    QCOMPARE(s.screen->titleBar()->title(), QStringLiteral("Bank Reconciliation"));
    auto *cashbook = qobject_cast<QComboBox *>(toolbar->control(Control::cashbook));
    // The order matters: chooseTrust relies on index 1 being "Trust Cashbook".
    QCOMPARE(cashbook->itemText(0), QStringLiteral("Auto detect from header"));
    QCOMPARE(cashbook->itemText(1), QStringLiteral("Trust Cashbook"));
    QCOMPARE(cashbook->itemText(2), QStringLiteral("Business Cashbook"));
    QCOMPARE(s.screen->statusLine()->fullText(),
             QStringLiteral("Choose Trust or Business, or import a statement to detect the account and period."));
    // Load, Compare and Export stay disabled until a cashbook, statement rows and a comparison
    // exist.
    QVERIFY(!toolbar->control(Control::load)->isEnabled());
    QVERIFY(!toolbar->control(Control::compare)->isEnabled());
    QVERIFY(!toolbar->control(Control::exportReport)->isEnabled());
    // "Open last report" stays hidden until a report has been written; wholeReconciliation sees it
    // appear after an export.
    QVERIFY(toolbar->control(Control::openLastReport)->isHidden());
    QVERIFY(toolbar->control(Control::month)->parentWidget()->isHidden());
    // The period is the fixed clock's month, from its first day to its last.
    QCOMPARE(qobject_cast<QPushButton *>(toolbar->control(Control::from))->text(), QStringLiteral("From 01 Mar 2026"));
    QCOMPARE(qobject_cast<QPushButton *>(toolbar->control(Control::to))->text(), QStringLiteral("To 31 Mar 2026"));
    QCOMPARE(toolbar->control(Control::exportReport)->toolTip(), QStringLiteral("Create a reconciliation statement"));
    QStringList items;
    for (QAction *a : toolbar->exportItems())
        items << a->text();
    QCOMPARE(items, (QStringList{QStringLiteral("PDF statement"), QStringLiteral("Word statement (.docx)"),
                                 QStringLiteral("Excel statement (.xlsx)")}));
    // Options are reached by position: the sign setting, the tolerance, then removing the
    // statement.
    const QList<QAction *> options = toolbar->optionItems();
    QCOMPARE(options[0]->text(), QStringLiteral("Signed amount: positive means deposit"));
    QVERIFY(options[0]->isChecked());
    QCOMPARE(options[1]->text(), QStringLiteral("Matching date tolerance: 3 days (tap to change)"));
    QCOMPARE(options[2]->text(), QStringLiteral("Remove statement"));
    // One trigger moves the tolerance from 3 to 7 days, and the label follows.
    options[1]->trigger();
    QCOMPARE(options[1]->text(), QStringLiteral("Matching date tolerance: 7 days (tap to change)"));
    // Unchecking the sign option posts a message that it affects only later imports.
    options[0]->trigger();
    QVERIFY(!options[0]->isChecked());
    QCOMPARE(ui::currentMessage(s.screen), QStringLiteral("The sign setting applies to the next PDF/CSV/XLSX import."));

    // The empty panes' texts.
    QCOMPARE(s.screen->cashbookPane()->body()->stateText(),
             QStringLiteral("Load the cashbook to see its transactions beside the statement."));
    QCOMPARE(s.screen->comparisonPane()->body()->stateText(),
             QStringLiteral("Press Compare after importing/reviewing the statement."));

    // A chosen cashbook names the screen and enables loading.
    s.chooseTrust();
    // The chosen cashbook's name is put in front of the title.
    QCOMPARE(s.screen->titleBar()->title(), QStringLiteral("Trust Bank Reconciliation"));
    QVERIFY(toolbar->control(Control::load)->isEnabled());
    // Compare still needs statement rows, even with a cashbook chosen.
    QVERIFY(!toolbar->control(Control::compare)->isEnabled()); // no statement rows yet
    s.clickControl(Control::load);
    QTRY_VERIFY(s.state()->cashbookLoaded());
    // The loaded pane counts the four postings and sums them: payments 100 + 1 and deposits 200 +
    // 50, written with a decimal comma.
    QCOMPARE(s.screen->cashbookPane()->findChild<QLabel *>(QStringLiteral("cashbookTitle"))->text(),
             QStringLiteral("Trust Cashbook"));
    QCOMPARE(s.screen->cashbookPane()->findChild<QLabel *>(QStringLiteral("cashbookCount"))->text(),
             QStringLiteral("4 postings"));
    QCOMPARE(s.screen->cashbookPane()->findChild<QLabel *>(QStringLiteral("cashbookTotals"))->text(),
             QStringLiteral("Payments R101,00  |  Deposits R250,00"));
}

void ReconciliationScreenTest::dividerDrag()
{
    Screen s;
    // 1214 wide is above the wide threshold, so the divider is shown.
    s.showBody(QSize(1214, 700));
    PaneDivider *divider = s.screen->panes()->divider();
    const int panes = s.screen->panes()->width();
    // Each drag presses at the divider's centre, sends a move that carries the held left button
    // straight to the divider, then releases at the moved point.
    const auto drag = [&](int dx) {
        const QPoint start = divider->rect().center();
        QTest::mousePress(divider, Qt::LeftButton, {}, start);
        QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(dx, 0)),
                         divider->mapToGlobal(QPointF(start + QPoint(dx, 0))), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(divider, &move);
        QTest::mouseRelease(divider, Qt::LeftButton, {}, start + QPoint(dx, 0));
    };
    // Cards whose text wraps at one width and not at another: each list lays its cards out
    // again at its new width (every card as tall as it is drawn).
    const QString longText = QStringLiteral("Transfer in from the client's attorneys in settlement of the account");
    s.files.answer = s.file(QStringLiteral("long.csv"), "Date,Description,Debit,Credit\n"
                                                        "2026-03-02,Rent office,100,\n"
                                                        "2026-03-10," +
                                                            longText.toUtf8() + ",,50\n");
    s.clickControl(Control::import);
    QTRY_COMPARE(s.state()->statementEntries().size(), std::size_t(2));
    QTRY_VERIFY(!s.state()->busy());
    // Turns off the PDF view so the statement pane shows its rows list, whose cards are measured
    // below.
    s.state()->setShowPdf(false);
    // True only when every card's drawn height equals its size hint. An empty list counts as
    // false, so the check cannot pass with no cards.
    const auto cardsFitTheirWidth = [](ReconciliationCardList *list) {
        for (int row = 0; row < list->count(); ++row) {
            const QModelIndex index = list->model()->index(row, 0);
            if (list->visualRect(index).height() != list->sizeHintForIndex(index).height())
                return false;
        }
        return list->count() > 0;
    };
    ReconciliationCardList *rows = s.screen->statementRows();
    // Row 1 is the long-text card, measured at the starting split.
    const int wideHeight = rows->visualRect(rows->model()->index(1, 0)).height();
    // A drag far to the left stops the split at its lowest ratio, 0.35, and the pane's width comes
    // from statementWidth with that ratio.
    drag(-3000);
    QCOMPARE(s.state()->splitRatio(), 0.35);
    QCOMPARE(s.screen->statementPane()->width(), reconciliation_layout::statementWidth(0.35, panes));
    QTRY_VERIFY(cardsFitTheirWidth(rows));
    // The narrower pane wraps the long text onto more lines, so its card grows.
    QVERIFY(rows->visualRect(rows->model()->index(1, 0)).height() > wideHeight);
    // A drag far to the right stops at the highest ratio, 0.65.
    drag(3000);
    QCOMPARE(s.state()->splitRatio(), 0.65);
    QCOMPARE(s.screen->statementPane()->width(), reconciliation_layout::statementWidth(0.65, panes));
    // The divider starts on the pixel just after the statement pane's right edge.
    QCOMPARE(divider->geometry().left(), s.screen->statementPane()->geometry().right() + 1);
    QTRY_VERIFY(cardsFitTheirWidth(rows));
    // At 0.65 the long card is back to its starting height.
    QCOMPARE(rows->visualRect(rows->model()->index(1, 0)).height(), wideHeight);

    // The narrow layout keeps the split for the next wide one.
    s.showBody(QSize(800, 700));
    s.showBody(QSize(1214, 700));
    QCOMPARE(s.state()->splitRatio(), 0.65);
}

void ReconciliationScreenTest::tabsKeepTheirPlace()
{
    // Sixty extra postings make 64 cards, enough for the cashbook list to scroll past 300.
    Screen s(60);
    // 700 wide is below the wide threshold, so the panes are tabs.
    s.showBody(QSize(700, 800));
    s.chooseTrust();
    s.clickControl(Control::load);
    QTRY_VERIFY(s.state()->cashbookLoaded());
    ReconciliationPanes *panes = s.screen->panes();
    // Tab 0 shows the statement, tab 1 the cashbook and tab 2 the comparison.
    panes->tab(1)->click();
    QCOMPARE(s.state()->narrowTab(), 1);
    QVERIFY(s.screen->cashbookPane()->isVisible());
    QVERIFY(!s.screen->statementPane()->isVisible());
    QScrollBar *bar = s.screen->cashbookPane()->list()->verticalScrollBar();
    // The scroll range exists only once the list has laid out its cards, so the test waits for it.
    QTRY_VERIFY(bar->maximum() > 300);
    bar->setValue(300);
    panes->tab(2)->click();
    QVERIFY(s.screen->comparisonPane()->isVisible());
    QVERIFY(!s.screen->cashbookPane()->isVisible());
    // Moving through the other tabs and back must leave the cashbook list's scroll position where
    // it was.
    panes->tab(0)->click();
    panes->tab(1)->click();
    QCOMPARE(bar->value(), 300);
    // A wide window and back keep it too.
    s.showBody(QSize(1200, 800));
    s.showBody(QSize(700, 800));
    QCOMPARE(s.state()->narrowTab(), 1);
    QCOMPARE(bar->value(), 300);
}

void ReconciliationScreenTest::postingDetail()
{
    // Eight extra postings make the cashbook list long enough to scroll past 100.
    Screen s(8);
    s.showBody(QSize(1280, 640));
    s.importCsv();
    s.chooseTrust();
    s.compare();
    ReconciliationCardList *cashbook = s.screen->cashbookPane()->list();
    QVERIFY(cashbook->isVisible());

    // An unmatched posting: no statement line, no selection.
    const int stationery = cashbook->rowOf(QStringLiteral("cashbook-trust-1-3"));
    QVERIFY(stationery >= 0);
    QVERIFY(cashbook->cardText(stationery).contains(QStringLiteral("Stationery")));
    // The click lands inside the card near its top-left corner.
    QTest::mouseClick(cashbook->viewport(), Qt::LeftButton, {},
                      cashbook->cardRect(stationery).topLeft() + QPoint(20, 12));
    QTRY_VERIFY(ui::OverlayDialog::current(s.screen));
    ui::OverlayDialog *dialog = ui::OverlayDialog::current(s.screen);
    QCOMPARE(dialog->title(), QStringLiteral("Cashbook posting"));
    QString text = dialog->findChild<QLabel *>(QStringLiteral("cashbookDetailText"))->text();
    // The detail text lists the date, description, reference, account and amount, separated by
    // blank lines.
    QVERIFY(
        text.startsWith(QStringLiteral("15 Mar 2026\n\nStationery\n\nReference: REF4\n\nAccount: ZT0001\n\nPayment: "
                                       "R1,00")));
    // An unmatched posting's detail has no "Matched statement" line and selects nothing.
    QVERIFY(!text.contains(QStringLiteral("Matched statement: ")));
    QVERIFY(!s.state()->selectedCashbookId());
    dialog->button(QStringLiteral("Close"))->click();
    QTRY_VERIFY(!ui::OverlayDialog::current(s.screen));

    // A matched posting: its pair is selected first.
    const int rent = cashbook->rowOf(QStringLiteral("cashbook-trust-1-0"));
    QTest::mouseClick(cashbook->viewport(), Qt::LeftButton, {}, cashbook->cardRect(rent).topLeft() + QPoint(20, 12));
    QTRY_VERIFY(ui::OverlayDialog::current(s.screen));
    text = ui::OverlayDialog::current(s.screen)->findChild<QLabel *>(QStringLiteral("cashbookDetailText"))->text();
    QVERIFY(text.endsWith(QStringLiteral("Matched statement: 02 Mar 2026 — Rent office")));
    QCOMPARE(s.state()->selectedCashbookId(), QStringLiteral("cashbook-trust-1-0"));
    auto *selected = s.screen->cashbookPane()->findChild<ui::ElidedLabel *>(QStringLiteral("cashbookSelected"));
    QVERIFY(selected->isVisible());
    // The selected label holds the pair's date, kind and amount, and the description on a second
    // line.
    QCOMPARE(selected->fullText(), QStringLiteral("Selected: 02 Mar 2026 — Payment R100,00\nRent office"));
    ui::OverlayDialog::current(s.screen)->button(QStringLiteral("Close"))->click();
    QTRY_VERIFY(!ui::OverlayDialog::current(s.screen));

    // Another selection redraws the cards where they stand.
    QScrollBar *bar = cashbook->verticalScrollBar();
    // Waits until the list can scroll at least 100 before setting the position.
    QTRY_VERIFY(bar->maximum() > 100);
    bar->setValue(100);
    // matched.at(1) is the Fees pair. Selecting it must keep the scroll position and move the
    // marking from Rent to Fees.
    s.state()->_selectPair(s.state()->result()->matched.at(1));
    QCOMPARE(bar->value(), 100);
    QVERIFY(cashbook->card(cashbook->rowOf(QStringLiteral("cashbook-trust-1-1"))).selected);
    QVERIFY(!cashbook->card(cashbook->rowOf(QStringLiteral("cashbook-trust-1-0"))).selected);
}

// A posting outside the period that is neither matched nor selected is not listed; selected (a
// suggestion's posting of the margin), it is listed and marked until another pair is selected.
void ReconciliationScreenTest::selectedPostingOutsideThePeriod()
{
    Screen s;
    ordered_json rows = postings();
    // A fifth posting on 3 April lies outside the March period.
    rows.push_back(cashbook_fixtures::row(9, "20260403", "Late transfer", 0, 50, 0));
    // The cashbook route is replaced with the five rows before anything is loaded, so the compare
    // below reads them.
    s.env.server().route(QStringLiteral("/api/tcas_drevanti.php"), Reply::json(cashbook_fixtures::report(rows, 1, 1)));
    s.showBody(QSize(1280, 640));
    s.importCsv();
    s.chooseTrust();
    s.compare();
    CashbookPane *pane = s.screen->cashbookPane();
    ReconciliationCardList *list = pane->list();
    auto *count = pane->findChild<QLabel *>(QStringLiteral("cashbookCount"));
    const QString late = QStringLiteral("cashbook-trust-1-4");
    // Unselected and unmatched, the April posting is neither counted nor listed.
    QCOMPARE(count->text(), QStringLiteral("4 postings"));
    QCOMPARE(list->rowOf(late), -1);

    // The posting is still among the loaded cashbook entries, so the pair can be built from them.
    ReconciliationEntry lateEntry;
    for (const ReconciliationEntry &e : s.state()->cashbookEntries())
        if (e.id == late)
            lateEntry = e;
    QVERIFY(!lateEntry.id.isEmpty());
    // Statement row 2 is the 10 March transfer, paired here with the April posting.
    s.state()->_selectPair({s.state()->statementEntries().at(2), lateEntry, false});
    // While selected, the outside posting is listed and counted: 4 + 1 = 5.
    QCOMPARE(count->text(), QStringLiteral("5 postings"));
    QVERIFY(list->rowOf(late) >= 0);
    QVERIFY(list->card(list->rowOf(late)).selected);

    // Another pair: the late posting goes again; the pair's posting is marked.
    const ReconciliationPair rent = s.state()->result()->matched.at(0);
    // Selecting another pair drops the April posting from the list and the count again.
    s.state()->_selectPair(rent);
    QCOMPARE(count->text(), QStringLiteral("4 postings"));
    QCOMPARE(list->rowOf(late), -1);
    QVERIFY(list->card(list->rowOf(rent.cashbook.id)).selected);
    // A third selection removes the mark from Rent's card.
    s.state()->_selectPair(s.state()->result()->matched.at(1));
    QVERIFY(!list->card(list->rowOf(rent.cashbook.id)).selected);
}

void ReconciliationScreenTest::wholeReconciliation_data()
{
    QTest::addColumn<QSize>("body");
    QTest::newRow("wide") << QSize(1280, 640);
    QTest::newRow("narrow") << QSize(700, 800);
}

void ReconciliationScreenTest::wholeReconciliation()
{
    QFETCH(QSize, body);
    // Sixteen postings, with enough after the transfer's card that the list can scroll it to the
    // top.
    Screen s(12); // enough postings after the transfer's for its card to reach the top
    s.showBody(body);
    const bool wide = s.screen->isWide();
    s.importCsv();
    s.chooseTrust();
    s.compare();
    // 16 postings minus the 2 matched leave 14 cashbook-only, which includes the transfer's
    // posting. The transfer's statement line is the one unmatched line, and it is also the one
    // suggestion.
    QCOMPARE(s.screen->summary()->text(),
             QStringLiteral("Matched: 2  Statement unmatched: 1  Cashbook only: 14  Suggestions: 1"));
    QCOMPARE(s.screen->summary()->isVisible(), true);
    QVERIFY(s.screen->toolbar()->control(Control::exportReport)->isEnabled());

    // The results: in the wide layout behind "Comparison results", in the narrow one on their tab.
    if (wide)
        s.screen->cashbookPane()->findChild<QPushButton *>(QStringLiteral("comparisonResults"))->click();
    else
        s.screen->panes()->tab(2)->click();
    ReconciliationCardList *results = s.screen->comparisonPane()->list();
    QTRY_VERIFY(results->isVisible());
    // One card each for the 2 matches, 1 unmatched line, 14 cashbook-only postings and 1
    // suggestion: 18 in all.
    QCOMPARE(results->count(), 2 + 1 + 14 + 1);
    const int suggestion = Screen::rowOfKind(results, Kind::suggestion);
    QVERIFY(results->cardText(suggestion).startsWith(QStringLiteral("Possible match — review")));
    // Confirming the suggestion turns it into a third match and selects its posting, the transfer,
    // which is third in the postings list.
    Screen::press(results, suggestion, ReconciliationCardAction::confirm);
    QCOMPARE(s.state()->confirmedPairs().size(), std::size_t(1));
    QCOMPARE(s.state()->result()->matched.size(), std::size_t(3));
    QCOMPARE(s.state()->selectedCashbookId(), QStringLiteral("cashbook-trust-1-2"));

    // The filter shows one category; the empty one says so.
    auto *filter = s.screen->comparisonPane()->filter();
    // Index 4 is "Suggestions". It is empty after the only suggestion was confirmed, so the pane
    // shows the empty category text. Index 0 then restores the full list.
    if (!wide || results->isVisible()) {
        emit filter->activated(4); // "Suggestions"
        QCOMPARE(s.state()->resultFilter(), QStringLiteral("Suggestions"));
        QCOMPARE(s.screen->comparisonPane()->body()->stateText(), QStringLiteral("No transactions in this category."));
        emit filter->activated(0);
    }

    // "View beside PDF" on the confirmed pair: the statement side shows, the posting selected.
    if (wide)
        s.screen->cashbookPane()->findChild<QPushButton *>(QStringLiteral("comparisonResults"))->click();
    else
        s.screen->panes()->tab(2)->click();
    QTRY_VERIFY(results->isVisible());
    // rowOfKind returns the first matched pair, so this check requires the confirmed pair's card
    // to be the first matched card.
    const int confirmed = Screen::rowOfKind(results, Kind::matchedPair);
    QVERIFY(results->cardText(confirmed).startsWith(QStringLiteral("Confirmed match")));
    // "View beside" goes to the statement tab, hides the comparison and selects the pair's
    // posting. The cashbook pane is visible only in the wide layout.
    Screen::press(results, confirmed, ReconciliationCardAction::viewBeside);
    QCOMPARE(s.state()->narrowTab(), 0);
    QVERIFY(!s.state()->showComparison());
    QVERIFY(s.screen->statementPane()->isVisible());
    QCOMPARE(s.screen->cashbookPane()->isVisible(), wide);
    ReconciliationCardList *cashbook = s.screen->cashbookPane()->list();
    const int row = cashbook->rowOf(QStringLiteral("cashbook-trust-1-2"));
    QVERIFY(row >= 0);
    QVERIFY(cashbook->card(row).selected);
    // The selected card is scrolled to the top of its list, which needs enough cards after it.
    QTRY_COMPARE(cashbook->visualRect(cashbook->model()->index(row, 0)).top(), 0);

    // Export: the settings, the save dialog, the message with "Open".
    s.dialogs->settings = ReconciliationReportSettings{.firmName = QStringLiteral("Kestova Attorneys"),
                                                       .bankAccount = QStringLiteral("Drevanti 123"),
                                                       .bankClosingCents = 50000,
                                                       .cashbookClosingCents = 50000};
    s.files.answer = s.dir.filePath(QStringLiteral("march.xlsx"));
    // The third export item is the Excel statement, saved to the path the fake file chooser gives.
    s.screen->toolbar()->exportItems().at(2)->trigger();
    QTRY_VERIFY(QFile::exists(s.files.answer));
    QTRY_COMPARE(ui::currentMessage(s.screen), QStringLiteral("Excel reconciliation statement saved."));
    // The saved-report message offers "Open", and the toolbar's "Open last report" appears.
    QVERIFY(ui::currentMessageBar(s.screen)->actionButton()->isVisible());
    QCOMPARE(ui::currentMessageBar(s.screen)->actionButton()->text(), QStringLiteral("Open"));
    QTRY_VERIFY(!s.screen->toolbar()->control(Control::openLastReport)->isHidden());
}

// A statement imported as a PDF: its rows carry their pages, the viewer opens the document, and
// "View beside PDF" on a matched pair turns the viewer to that row's page.
void ReconciliationScreenTest::pdfStatementBesideTheCashbook()
{
    Screen s;
    s.showBody(QSize(1280, 640));
    // Each fake page holds one row: date, description, debit, credit and balance.
    statement_pdfs::Page first;
    first.rows = {{QStringLiteral("02/03/2026"), QStringLiteral("Rent office"), QStringLiteral("100.00"), QString(),
                   QStringLiteral("900.00")}};
    statement_pdfs::Page second;
    second.rows = {{QStringLiteral("05/03/2026"), QStringLiteral("Fees received"), QString(), QStringLiteral("200.00"),
                    QStringLiteral("1,100.00")}};
    s.files.answer = s.file(QStringLiteral("march.pdf"), statement_pdfs::make({first, second}));
    s.clickControl(Control::import);
    QTRY_COMPARE(s.state()->statementEntries().size(), std::size_t(2));
    QTRY_VERIFY(!s.state()->busy());
    // The Fees row comes from the second page, and pages are counted from 1.
    QCOMPARE(s.state()->statementEntries().at(1).pdfPage.value_or(0), 2);
    StatementPdfReader *reader = s.screen->statementPane()->reader();
    QVERIFY(reader);
    QTRY_VERIFY(reader->isReady());
    QCOMPARE(reader->pageCount(), 2);
    QCOMPARE(s.state()->pdfPageCount(), 2);

    // Rows read from a PDF take part once approved: the rows' banner, then back to the PDF.
    StatementPane *pane = s.screen->statementPane();
    // Asks for the rows view. Rows read from a PDF wait for approval in a banner before they take
    // part.
    emit pane->paneHeader()->rowsRequested();
    QTRY_VERIFY(pane->banner()->isVisible());
    pane->banner()->approveButton()->click();
    QTRY_COMPARE(s.state()->rowsNeedingReview(), 0);
    // Back to the PDF view, whose reader is ready again before the comparison.
    emit pane->paneHeader()->pdfRequested();
    QTRY_VERIFY(pane->reader() && pane->reader()->isReady());

    s.chooseTrust();
    s.compare();
    QCOMPARE(s.state()->result()->matched.size(), std::size_t(2));
    s.screen->cashbookPane()->findChild<QPushButton *>(QStringLiteral("comparisonResults"))->click();
    ReconciliationCardList *results = s.screen->comparisonPane()->list();
    QTRY_VERIFY(results->isVisible());
    // The loop keeps the last matched card mentioning Fees, or -1 when none does.
    int fees = -1;
    for (int row = 0; row < results->count(); ++row)
        if (results->card(row).kind == Kind::matchedPair && results->cardText(row).contains(QStringLiteral("Fees")))
            fees = row;
    QVERIFY(fees >= 0);
    // The viewer starts on page 1 and turns to page 2 for the Fees row.
    QCOMPARE(pane->reader()->shownPage(), 1);
    Screen::press(results, fees, ReconciliationCardAction::viewBeside);
    QVERIFY(pane->isVisible());
    QTRY_COMPARE(s.state()->pdfCurrentPage(), 2);
    QTRY_COMPARE(pane->reader()->shownPage(), 2);
}

// Leaving the screen (Escape, also after closing the month list with it; Alt+Left; the back
// arrow) asks first while it holds work nothing has saved: a statement, confirmed matches,
// report figures. A report written since the last change has saved it.
void ReconciliationScreenTest::leavingAsksWhileWorkIsUnsaved_data()
{
    QTest::addColumn<QString>("work");  // none, statement, confirmed, exported, changed after export
    QTest::addColumn<QString>("leave"); // escape, month list, alt+left, back arrow
    QTest::addColumn<bool>("asks");
    QTest::newRow("nothing, Escape") << "none"
                                     << "escape" << false;
    QTest::newRow("statement, Escape after the month list") << "statement"
                                                            << "month list" << true;
    QTest::newRow("statement, Alt+Left") << "statement"
                                         << "alt+left" << true;
    QTest::newRow("statement, back arrow") << "statement"
                                           << "back arrow" << true;
    QTest::newRow("confirmed match, Escape") << "confirmed"
                                             << "escape" << true;
    QTest::newRow("report written, Escape") << "exported"
                                            << "escape" << false;
    QTest::newRow("match undone after the report, back arrow") << "changed after export"
                                                               << "back arrow" << true;
}

void ReconciliationScreenTest::leavingAsksWhileWorkIsUnsaved()
{
    QFETCH(QString, work);
    QFETCH(QString, leave);
    QFETCH(bool, asks);
    // The host window makes the screen a navigator page above a first page, so leaving it brings
    // the depth back to 1.
    Screen s(0, QSize(1280, 720));
    Navigator *nav = s.host->nav;
    QTRY_VERIFY(s.screen->isVisible());
    // Every case but "none" imports, picks Trust and compares.
    if (work != QLatin1String("none")) {
        s.importCsv();
        s.chooseTrust();
        s.compare();
    }
    // The confirmed and export cases confirm the first suggestion directly on the state.
    if (work != QLatin1String("none") && work != QLatin1String("statement")) {
        const ReconciliationPair suggestion = s.state()->result()->suggestions.at(0);
        s.state()->_confirmPair(suggestion);
        QCOMPARE(s.state()->confirmedPairs().size(), std::size_t(1));
    }
    // Matches both "exported" and "changed after export", so both write a report.
    if (work.contains(QLatin1String("export"))) {
        s.dialogs->settings = someSettings();
        s.files.answer = s.dir.filePath(QStringLiteral("march.xlsx"));
        // The export is a coroutine and is awaited before the report's path is checked.
        testing::await(s.state()->_exportReconciliation(ReconciliationReportFormat::excel));
        QVERIFY(s.state()->lastReportPath());
    }
    // Undoing the one confirmed pair after the report makes the work unsaved again.
    if (work == QLatin1String("changed after export"))
        s.state()->undoConfirmation(s.state()->confirmedPairs().pairs().front().first);

    const auto leaveOnce = [&] {
        // The first Escape only closes the month popup and the screen stays on top. The second
        // Escape, on the closed combo box, tries to leave.
        if (leave == QLatin1String("month list")) {
            auto *months = qobject_cast<QComboBox *>(s.screen->toolbar()->control(Control::month));
            QVERIFY(months && months->isVisible());
            months->showPopup();
            QTRY_VERIFY(months->view()->isVisible());
            QTest::keyClick(months->view(), Qt::Key_Escape);
            QTRY_VERIFY(!months->view()->isVisible());
            QCOMPARE(nav->top(), s.screen);
            QTest::keyClick(months, Qt::Key_Escape);
        } else if (leave == QLatin1String("alt+left")) {
            // Alt+Left is sent to the status line, away from the toolbar's controls.
            QTest::keyClick(s.screen->statusLine(), Qt::Key_Left, Qt::AltModifier);
        } else if (leave == QLatin1String("back arrow")) {
            s.screen->titleBar()->backButton()->click();
        } else {
            // Plain Escape goes to the import control.
            QTest::keyClick(s.screen->toolbar()->control(Control::import), Qt::Key_Escape);
        }
    };
    leaveOnce();
    // With nothing unsaved no confirmation appears, and the screen is popped at once.
    if (!asks) {
        QVERIFY(!ui::ConfirmDialog::current());
        QTRY_COMPARE(nav->depth(), 1);
        return;
    }
    ui::ConfirmDialog *dialog = ui::ConfirmDialog::current();
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), QStringLiteral("Unfinished work"));
    QCOMPARE(dialog->text(), QStringLiteral("The imported statement, the comparison, confirmed matches and report "
                                            "figures will be discarded. Return to the previous page?"));
    // Staying keeps everything; discarding leaves.
    const std::size_t rows = s.state()->statementEntries().size();
    dialog->button(QStringLiteral("Stay on Page"))->click();
    auto *guard = s.screen->findChild<PreviousPageGuard *>();
    QVERIFY(guard);
    // Staying clears the guard's leaving state, so the next attempt asks again.
    QTRY_VERIFY(!guard->leaving());
    QCOMPARE(nav->top(), s.screen);
    QCOMPARE(s.state()->statementEntries().size(), rows);
    leaveOnce();
    QTRY_VERIFY(ui::ConfirmDialog::current());
    // Discarding pops the screen, leaving only the first page.
    ui::ConfirmDialog::current()->button(QStringLiteral("Discard and Leave"))->click();
    QTRY_COMPARE(nav->depth(), 1);
}

// The function keys act only while the shell itself is on top: over the reconciliation screen they
// neither leave it nor open anything, so its work stays.
void ReconciliationScreenTest::functionKeysKeepTheWork()
{
    // Builds the platform without Screen, so the shell can be the navigator's first page.
    ReconciliationPlatform platform(postings());
    app_clock::setNowFunction([] { return QDateTime(QDate(2026, 3, 20), QTime(9, 0)); });
    SelectedDateController date;
    FirmProfile profile;
    profile.userId = QStringLiteral("7");
    // The shell is the first page, wrapped in the selected-date scope. Its coroutine argument
    // finishes at once.
    NavigatorWindow w(new SelectedDateScope(&date, new LumoraShell(profile, []() -> QCoro::Task<void> { co_return; })));
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    Navigator *nav = w.nav;
    auto *screen = new BusinessBankReconciliationScreen(QStringLiteral("7"), QStringLiteral("Kestova Attorneys"),
                                                        std::make_unique<FakeDialogs>());
    nav->push(screen);
    platform.files.answer = platform.file(QStringLiteral("march.csv"), kTransferCsv);
    // The import is started on the state directly, so the statement holds work before the keys are
    // pressed.
    screen->state()->_importFile();
    QTRY_COMPARE(screen->state()->statementEntries().size(), std::size_t(3));
    // Each function key goes to a toolbar control. The depth stays 2 (the shell and this screen),
    // and no confirmation appears.
    for (Qt::Key key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F4, Qt::Key_F5, Qt::Key_F12}) {
        QTest::keyClick(screen->toolbar()->control(Control::import), key);
        QCOMPARE(nav->top(), screen);
        QCOMPARE(nav->depth(), 2);
        QVERIFY(!ui::ConfirmDialog::current());
    }
    // All three statement rows are still there after every key.
    QCOMPARE(screen->state()->statementEntries().size(), std::size_t(3));
}

QTEST_MAIN(ReconciliationScreenTest)
#include "tst_reconciliation_screen.moc"

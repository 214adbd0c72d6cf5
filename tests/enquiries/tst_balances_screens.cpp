// The balances enquiry and the trial balance as a user meets them: loading by the type buttons,
// pages of 75 with the group gaps and the grand total, rows opening the account enquiry, the
// narrow window's cards, the trial balance's summary panels and document actions, and what is
// enabled while a load or a document runs.

#include "balances_pages.h"
#include "navigator_window.h"
#include "test_env.h"

#include "core/prefs/preferences.h"
#include "core/ui/action_button.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/busy_button.h"
#include "core/ui/captioned_date_button.h"
#include "core/ui/card_list.h"
#include "core/ui/choice_chips.h"
#include "core/ui/message_bar.h"
#include "core/ui/overlay_dialog.h"
#include "core/ui/page_bar.h"
#include "core/ui/record_table.h"
#include "core/ui/state_panel.h"
#include "core/ui/user_page.h"
#include "enquiries/balances_document_bar.h"
#include "enquiries/balances_enquiry_screen.h"
#include "enquiries/balances_listing_view.h"
#include "enquiries/trial_balance_summary.h"
#include "enquiries/trialbalance_screen.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

using Reply = FixtureServer::Reply;

namespace {

// A reply of `count` accounts P000001 ..., with the account numbers given in `named` first.
ordered_json reply(int count, const QStringList &named = {})
{
    // Every account gets the same figures (business 1.50, trust -0.50, balance 1), so a running
    // balance after n accounts is n times that figure. For example, the trust running balance
    // after 151 accounts is -75.50.
    ordered_json accounts = ordered_json::array();
    for (int i = 0; i < count; ++i) {
        // Positions past `named` get "P" and the 1-based index padded to six digits: i = 0 gives
        // "P000001" and i = 150 gives "P000151". Entries in `named` are used exactly as given,
        // including lower case and a leading space.
        const QString acno = i < named.size() ? named[i] : QStringLiteral("P%1").arg(i + 1, 6, 10, QLatin1Char('0'));
        // par2 is "Jones" only at odd indexes. So the second account (i = 1) shows both names and
        // the first shows only "Smith".
        accounts.push_back({{"acno", acno.toStdString()},
                            {"par1", "Smith"},
                            {"par2", i % 2 ? "Jones" : ""},
                            {"business_balance", 1.5},
                            {"trust_balance", -0.5},
                            {"balance", 1}});
    }
    // The grand totals, counts and summary line are fixed and do not depend on `count`. Checks can
    // therefore expect "R 10.00" for business, "R -2.00" for trust and "R 1234567.89" for balance
    // whatever the number of accounts.
    return {{"success", true},
            {"edate", "20240305"},
            {"account_count", count},
            {"transaction_count", 5},
            {"grand_totals", {{"business", 10}, {"trust", -2}, {"balance", 1234567.891}}},
            {"summary", {{"trial_balance", {{"business", 0}, {"trust", 0}, {"balance", -0.01}}}}},
            {"accounts", accounts}};
}

// Members are built in declaration order: env before window, and window before the screen. The
// environment therefore outlives the window at destruction.
struct Screen {
    TestEnv env;
    NavigatorWindow window;
    BalancesListingScreen *screen = nullptr;

    // openedWith reaches only the balances enquiry; the trial balance constructor does not take
    // it. The default 1280x720 size is a wide window.
    explicit Screen(bool trial, QString openedWith = QStringLiteral("business"), QSize size = QSize(1280, 720))
        : window(size)
    {
        // The user id preference is stored before the screen is constructed and pushed.
        env.prefs()->setInt(QStringLiteral("userId"), 7);
        if (trial)
            screen = new TrialbalanceScreen(QStringLiteral("7"), QStringLiteral("Firm A"));
        else
            screen = new BalancesEnquiryScreen(QStringLiteral("7"), QStringLiteral("Firm A"), std::move(openedWith));
        // After the push the screen is the navigator's top. Later checks compare nav->top() with
        // it to see whether another screen has opened above it.
        window.nav->push(screen);
    }
    BalancesListingView *listing() const { return screen->listing(); }
    BalancesListingState *state() const { return screen->state(); }
    ui::RecordTable *table() const { return listing()->table(); }
    // Clicking a type chip is what starts a load here. Before the first click the table stays
    // hidden.
    void choose(const QString &type) { listing()->filterPanel()->typeButtons()->chip(type)->click(); }
    // This cast is only valid when the Screen was built with trial set to true.
    TrialbalanceScreen *trial() const { return static_cast<TrialbalanceScreen *>(screen); }
    // The texts of a table row.
    QStringList row(int r) const
    {
        // Collects the visible text of every column of row r, left to right, so that a whole row
        // can be compared as one list.
        QStringList out;
        for (int c = 0; c < table()->columns().size(); ++c)
            out << table()->cellText(r, c);
        return out;
    }
};

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name.
class BalancesScreensTest : public QObject {
    Q_OBJECT
private slots:
    void enquiryLoadsPagesAndOpensAccounts();
    void everyPageOfTheRangeWithProgress();
    void narrowWindowShowsCards();
    void filterRowFitsTheWindow_data();
    void filterRowFitsTheWindow();
    void rangeChecksShowInTheErrorCard();
    void trialBalancePanelsAndDocuments();
    void narrowTrialBalanceShowsACardPerLine();
    void enablingWhileLoadingAndMakingDocuments_data();
    void enablingWhileLoadingAndMakingDocuments();
    void accountTypesByKeyboard_data();
    void accountTypesByKeyboard();
};

void BalancesScreensTest::enquiryLoadsPagesAndOpensAccounts()
{
    // Opened with "trust", so the state holds the trust type before anything has loaded.
    Screen s(false, QStringLiteral("trust"));
    // 151 accounts at 75 a page gives pages of 75, 75 and 1, which is three pages. The five named
    // accounts come first.
    s.env.server().route(QStringLiteral("/api/balances_trust.php"),
                         Reply::json(reply(151, {QStringLiteral("P1"), QStringLiteral("z1"), QStringLiteral("Z2"),
                                                 QStringLiteral("P2"), QStringLiteral(" Z3")})));
    QCOMPARE(s.state()->accountType(), QStringLiteral("trust"));
    // With nothing loaded the page bar still reads one page.
    QCOMPARE(s.listing()->pageBar()->text(), QStringLiteral("Page 1 of 1"));
    QVERIFY(!s.table()->isVisible());

    s.choose(QStringLiteral("trust"));
    QTRY_VERIFY(s.state()->loaded());
    // The query of the one request sent shows the default range and page size that the screen asks
    // for.
    const QUrlQuery query(QString::fromLatin1(s.env.server().requests.last().rawQuery));
    QCOMPARE(query.queryItemValue(QStringLiteral("from_account")), QStringLiteral("A00000"));
    QCOMPARE(query.queryItemValue(QStringLiteral("to_account")), QStringLiteral("YZ9999"));
    QCOMPARE(query.queryItemValue(QStringLiteral("per_page")), QStringLiteral("75"));

    QVERIFY(s.table()->isVisible());
    QCOMPARE(s.table()->columns().at(3).title, QStringLiteral("TRUST BALANCE"));
    // Gaps stand before z1 and " Z3" (rows 1 and 5), not before Z2.
    QCOMPARE(s.table()->rowCount(), 77);
    // Columns are number, account, name, trust balance and running balance. The first account's
    // running balance equals its own -0.50.
    QCOMPARE(s.row(0), (QStringList{u"1"_s, u"P1"_s, u"Smith"_s, u"-0.50"_s, u"-0.50"_s}));
    QCOMPARE(s.table()->record(1).value(QStringLiteral("gap")).toBool(), true);
    QCOMPARE(s.row(2).mid(0, 2), (QStringList{u"2"_s, u"z1"_s}));
    // The gap row shifts table rows away from account numbers: table row 3 holds account number 3
    // (Z2) because row 1 is a gap.
    QCOMPARE(s.row(3).mid(0, 3), (QStringList{u"3"_s, u"Z2"_s, u"Smith"_s}));
    QCOMPARE(s.table()->record(5).value(QStringLiteral("gap")).toBool(), true);
    // The grand total is pinned only on the last page; page 1 has none.
    QVERIFY(s.table()->pinnedRows().isEmpty());
    QCOMPARE(s.listing()->pageBar()->text(), QStringLiteral("Page 1 of 3"));

    // The last page: account 151 alone, its running balance carried over, and the grand total.
    s.listing()->pageBar()->nextButton()->click();
    s.listing()->pageBar()->nextButton()->click();
    QCOMPARE(s.state()->page(), 3);
    QCOMPARE(s.table()->rowCount(), 1);
    // The running balance carries over from earlier pages: 151 × -0.50 = -75.50.
    QCOMPARE(s.row(0), (QStringList{u"151"_s, u"P000151"_s, u"Smith"_s, u"-0.50"_s, u"-75.50"_s}));
    // The row, whose figures are below zero, carries the Danger tone.
    QCOMPARE(s.table()->record(0).value(QStringLiteral("tone")).toInt(), int(ui::CellTone::Danger));
    QCOMPARE(s.table()->pinnedRows().size(), 1);
    QCOMPARE(s.table()->pinnedRows().first()->cellText(2), QStringLiteral("GRAND TOTAL BALANCE:"));
    // The total comes from the reply's grand_totals trust figure (-2), not from summing the rows
    // (-75.50). It is shown with "R" and two decimals.
    QCOMPARE(s.table()->pinnedRows().first()->cellText(4), QStringLiteral("R -2.00"));

    // A row opens the account enquiry for its account; the listing stays underneath.
    emit s.table()->activated(0);
    // The new screen may appear asynchronously, so the check retries until the top changes.
    QTRY_VERIFY(s.window.nav->top() != s.screen);
    QCOMPARE(s.window.nav->top()->objectName(), QStringLiteral("AccountEnquiryScreen"));
    auto *page = dynamic_cast<UserPage *>(s.window.nav->top());
    QVERIFY(page);
    QCOMPARE(page->userId(), QStringLiteral("7"));
    // Opening the account screen leaves the listing's page unchanged.
    QCOMPARE(s.state()->page(), 3);
}

void BalancesScreensTest::everyPageOfTheRangeWithProgress()
{
    // The same paged load is checked on both screens.
    for (const bool trial : {false, true}) {
        Screen s(trial);
        const ordered_json whole = reply(300);
        // Every request is answered from the one 300-account reply. Only the reply for page "3" is
        // held, which freezes the load partway through.
        s.env.server().setHandler([whole](const FixtureServer::Request &request) {
            Reply page = balances_pages::page(request, whole);
            page.held = request.query(QStringLiteral("page")) == u"3";
            return page;
        });
        s.choose(QStringLiteral("business"));
        // Exactly one reply, page 3, is held at this point.
        QTRY_COMPARE(s.env.server().heldReplies(), 1);
        // 150 of 300 means pages 1 and 2, at 75 each, have arrived while page 3 waits.
        QCOMPARE(s.listing()->statePanel()->stateText(), QStringLiteral("Loading accounts 150 of 300..."));
        s.env.server().releaseHeld();
        QTRY_VERIFY(s.state()->loaded());
        // 300 accounts at 75 a page is four pages.
        QCOMPARE(s.listing()->pageBar()->text(), QStringLiteral("Page 1 of 4"));
        s.state()->goToPage(4);
        // The last page holds accounts 226 to 300 with no gap rows, so it has exactly 75 rows and
        // row 74 is P000300.
        QCOMPARE(s.table()->rowCount(), 75);
        QVERIFY(s.row(74).contains(QStringLiteral("P000300")));
        // The last page pins the single grand total row.
        QCOMPARE(s.table()->pinnedRows().size(), 1);

        // A reload over the report on show (the trial balance) shows its progress above the
        // placeholder rows.
        if (trial) {
            // The same type is chosen again while a report is already loaded, so this is a reload
            // over it. Page 3 is held again.
            s.choose(QStringLiteral("business"));
            QTRY_COMPARE(s.env.server().heldReplies(), 1);
            // The progress label is found by its object name inside the listing.
            auto *progress = s.listing()->findChild<QLabel *>(QStringLiteral("loadingProgress"));
            QVERIFY(progress && progress->isVisible());
            QCOMPARE(progress->text(), QStringLiteral("Loading accounts 150 of 300..."));
            QVERIFY(s.listing()->placeholderRows()->isVisible());
            s.env.server().releaseHeld();
            // Once loading ends, the progress label hides again.
            QTRY_VERIFY(!s.state()->isLoading());
            QVERIFY(!progress->isVisible());
        }
    }
}

void BalancesScreensTest::narrowWindowShowsCards()
{
    // At 520 pixels wide the enquiry switches to its narrow layout.
    Screen s(false, QStringLiteral("business"), QSize(520, 720));
    s.env.server().route(QStringLiteral("/api/balances_business.php"),
                         Reply::json(reply(3, {QStringLiteral("P1"), QStringLiteral("Z1")})));
    // The narrow state follows the window's layout, so the check retries until it applies.
    QTRY_VERIFY(s.screen->isNarrow());
    s.choose(QStringLiteral("business"));
    QTRY_VERIFY(s.state()->loaded());
    QVERIFY(s.listing()->cards()->isVisible());
    QVERIFY(!s.table()->isVisible());
    const QStringList cards = s.listing()->cardTexts();
    // Three accounts plus one gap and the grand total give five cards.
    QCOMPARE(cards.size(), 5); // P1, the gap, Z1, P000003, the grand total
    // The first card's running balance equals its own business figure, 1.50.
    QCOMPARE(cards[0], QStringLiteral("NO.: 1\nACCOUNT: P1\nBUSINESS: 1.50\nRUNNING: 1.50\nSmith"));
    // The gap card has empty text.
    QCOMPARE(cards[1], QString());
    // The running balance is 2 × 1.50 = 3.00. The second account (i = 1) has par2 "Jones", joined
    // to "Smith" with " * ".
    QCOMPARE(cards[2], QStringLiteral("NO.: 2\nACCOUNT: Z1\nBUSINESS: 1.50\nRUNNING: 3.00\nSmith * Jones"));
    // The card uses the business grand total from the reply (10).
    QCOMPARE(cards[4], QStringLiteral("GRAND TOTAL\nAll accounts\nR 10.00"));
    // The From field carries an accessible name for assistive tools.
    QCOMPARE(s.listing()->filterPanel()->fromEdit()->accessibleName(), QStringLiteral("From account"));

    // An empty report: "No accounts found" and the grand total card.
    s.env.server().route(QStringLiteral("/api/balances_business.php"), Reply::json(reply(0)));
    s.choose(QStringLiteral("business"));
    QTRY_COMPARE(s.listing()->cardTexts(),
                 (QStringList{u"No accounts found"_s, u"GRAND TOTAL\nAll accounts\nR 10.00"_s}));
    // Zero accounts still count as one page.
    QCOMPARE(s.listing()->pageBar()->text(), QStringLiteral("Page 1 of 1"));

    // A card opens the account enquiry.
    s.env.server().route(QStringLiteral("/api/balances_business.php"), Reply::json(reply(1)));
    s.choose(QStringLiteral("business"));
    QTRY_COMPARE(s.listing()->cardTexts().size(), 2);
    // Emitting cardActivated acts as tapping the first card.
    emit s.listing()->cards()->cardActivated(0);
    QTRY_COMPARE(s.window.nav->top()->objectName(), QStringLiteral("AccountEnquiryScreen"));
}

void BalancesScreensTest::filterRowFitsTheWindow_data()
{
    QTest::addColumn<bool>("trial");
    QTest::addColumn<int>("width");
    // Four widths for each of the two screens give eight rows.
    for (int width : {1280, 900, 700, 600}) {
        QTest::addRow("trial balance %d", width) << true << width;
        QTest::addRow("balances enquiry %d", width) << false << width;
    }
}

// At any width the filter controls (and the trial balance's document actions) show whole inside
// the window, the type buttons' labels uncut, and the page never scrolls sideways; a wide window
// keeps the filters on one line. While a load runs
// (a spinner widens the chosen type) the row keeps its form.
void BalancesScreensTest::filterRowFitsTheWindow()
{
    // Each row picks the screen and the window width.
    QFETCH(bool, trial);
    QFETCH(int, width);
    Screen s(trial, QStringLiteral("business"), QSize(width, 720));
    s.env.server().route(QStringLiteral("/api/balances_business.php"), Reply::json(reply(3)));
    s.choose(QStringLiteral("business"));
    QTRY_VERIFY(s.state()->loaded());
    BalancesFilterPanel *panel = s.listing()->filterPanel();
    // Only the widest window is required to keep the filters on one line. Narrower ones may wrap.
    if (width >= 1280)
        QTRY_VERIFY(panel->isOneLine());

    // QVERIFY and QTRY_* inside this lambda return from the lambda only. The caller therefore
    // checks currentTestFailed() afterwards.
    const auto check = [&] {
        auto *page = s.screen->findChild<QScrollArea *>(QStringLiteral("balancesPage"));
        // A horizontal scrollbar maximum of 0 means the page has no sideways scroll.
        QTRY_COMPARE(page->horizontalScrollBar()->maximum(), 0);
        QList<QWidget *> controls{panel->fromEdit(), panel->toEdit(), panel->edateButton()};
        for (ui::ChoiceChip *chip : panel->typeButtons()->chips()) {
            controls << chip;
            // A chip at least as wide as its size hint shows its label uncut. The chip text names
            // the failing chip.
            QVERIFY2(chip->width() >= chip->sizeHint().width(), qPrintable(chip->text()));
        }
        if (trial) {
            // The trial balance's actions are looked up by object name under the screen.
            for (const char *name : {"bank", "apply", "clear", "more"})
                controls << s.screen->findChild<QWidget *>(QString::fromLatin1(name));
            controls << s.trial()->summary()->documentBar();
        }
        const QRect window = s.window.window.rect();
        for (QWidget *control : controls) {
            // Each control's origin is mapped into the window's coordinates. Its whole rectangle
            // must lie inside the window.
            const QRect at(control->mapTo(&s.window.window, QPoint(0, 0)), control->size());
            QVERIFY2(control->isVisible() && window.contains(at), qPrintable(control->objectName()));
        }
    };
    check();
    // Stops here so the load part does not run on a layout that has already failed.
    if (QTest::currentTestFailed())
        return;
    // The layout form is remembered so it can be compared while the spinner shows.
    const bool form = panel->isOneLine();
    Reply held = Reply::json(reply(3));
    held.held = true;
    s.env.server().route(QStringLiteral("/api/balances_business.php"), held);
    s.choose(QStringLiteral("business"));
    QTRY_COMPARE(s.env.server().heldReplies(), 1);
    // The chosen chip gains a visible progress ring while its load runs.
    QTRY_VERIFY(panel->typeButtons()->chip(QStringLiteral("business"))->findChild<ui::ProgressRing *>()->isVisible());
    // The wider chip must not make the row change form.
    QCOMPARE(panel->isOneLine(), form);
    check();
    // releaseHeld returns how many replies it let go; exactly one was held.
    QCOMPARE(s.env.server().releaseHeld(), 1);
    QTRY_VERIFY(!s.state()->isLoading());
}

void BalancesScreensTest::rangeChecksShowInTheErrorCard()
{
    Screen s(false, QStringLiteral("anything else")); // any type but "trust" starts on the business balances
    // The screen reports the law firm name given at construction.
    QCOMPARE(s.state()->accountType(), QStringLiteral("business"));
    QCOMPARE(s.screen->lawFirm(), QStringLiteral("Firm A"));
    // The service answers with status 200 but success false.
    s.env.server().route(QStringLiteral("/api/balances_business.php"), Reply::json({{"success", false}}, 200));
    QLineEdit *from = s.listing()->filterPanel()->fromEdit();
    // The field is emptied and given only two spaces. That blank entry fails the range check
    // before any request.
    from->clear();
    QTest::keyClicks(from, QStringLiteral("  "));
    s.choose(QStringLiteral("business"));
    ui::StatePanel *panel = s.listing()->statePanel();
    QTRY_VERIFY(panel->failure().has_value());
    QCOMPARE(*panel->failure(), QStringLiteral("Please enter the From account."));
    QVERIFY(panel->banner()->isVisible());
    // No request reached the server, so the check ran on the client side.
    QCOMPARE(s.env.server().requests.size(), 0);

    // A refused reply shows the service's text; the fields keep what was typed.
    QTest::keyClicks(from, QStringLiteral("p1"));
    s.choose(QStringLiteral("business"));
    QTRY_COMPARE(panel->failure().value_or(QString()), QStringLiteral("Exception: Balances enquiry failed."));
    // The field keeps its untrimmed text, leading spaces included.
    QCOMPARE(from->text(), QStringLiteral("  p1"));

    // "PRINT" without a report says so; "PDF" does nothing.
    s.screen->findChild<BalancesDocumentBar *>()->printButton()->click();
    QCOMPARE(ui::currentMessage(s.screen), QStringLiteral("Load the trial balance first."));
}

void BalancesScreensTest::trialBalancePanelsAndDocuments()
{
    Screen s(true);
    // The "all" type is served from its own endpoint.
    s.env.server().route(QStringLiteral("/api/balances_all.php"), Reply::json(reply(2)));
    TrialBalanceSummary *summary = s.trial()->summary();
    QVERIFY(!summary->isVisible());
    // The bank choice offers nine entries.
    QCOMPARE(s.trial()->bankField()->count(), 9);
    s.trial()->bankField()->setCurrentText(QStringLiteral("Y1"));
    // bankChoice reads the combo box's current text.
    QCOMPARE(s.trial()->bankChoice(), QStringLiteral("Y1"));

    s.choose(QStringLiteral("all"));
    QTRY_VERIFY(s.state()->loaded());
    QVERIFY(summary->isVisible());
    // The values are the type in capitals, the reply's edate, its account_count (2) and its
    // transaction_count (5).
    QCOMPARE(summary->values(), (QStringList{u"ALL"_s, u"20240305"_s, u"2"_s, u"5"_s}));
    // 1234567.891 is shown to two decimals after "R".
    QCOMPARE(summary->grandTotalText(), QStringLiteral("R 1234567.89"));
    // Trial balance rows have no number column. They show account, name, business, trust and
    // balance, then the balance again after an upward triangle.
    QCOMPARE(s.row(0),
             (QStringList{u"P000001"_s, u"Smith"_s, u"1.50"_s, u"-0.50"_s, u"1.00"_s, QStringLiteral("\u25B2 1.00")}));
    ui::RecordTable *lines = summary->trialBalanceTable();
    // Six lines sit in the body, plus the pinned trial balance line. That makes seven lines,
    // matching the seven cards of the narrow layout.
    QCOMPARE(lines->rowCount(), 6);
    QCOMPARE(lines->cellText(2, 0), QStringLiteral("DIFFERENCE A-Y ACCOUNTS / CASHBOOK"));
    QCOMPARE(lines->pinnedRows().first()->cellText(0), QStringLiteral("TRIAL BALANCE"));
    // The pinned line's balance is the reply's summary trial_balance balance (-0.01).
    QCOMPARE(lines->pinnedRows().first()->cellText(3), QStringLiteral("-0.01"));

    // The bank choice goes nowhere.
    QVERIFY(!s.env.server().requests.last().rawQuery.contains("Y1"));

    // "TEXT": the text report in a dialog, closed with "CLOSE".
    summary->documentBar()->textButton()->click();
    // The dialog pointer is assigned inside the retried condition, so it holds the dialog once one
    // is current.
    ui::OverlayDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = ui::OverlayDialog::current(s.screen)));
    auto *text = dialog->findChild<QPlainTextEdit *>();
    // The text report starts with its heading, the type and the edate, each on its own line.
    QVERIFY(text->toPlainText().startsWith(QStringLiteral("TRIAL BALANCE\nTYPE: ALL\nEDATE: 20240305\n")));
    // The trial balance line joins business, trust and balance with " | ", each to two decimals.
    QVERIFY(text->toPlainText().contains(QStringLiteral("TRIAL BALANCE: 0.00 | 0.00 | -0.01\n")));
    dialog->button(QStringLiteral("CLOSE"))->click();
    QTRY_VERIFY(!ui::OverlayDialog::current(s.screen));

    // "EXCEL" only says so.
    summary->documentBar()->excelButton()->click();
    QCOMPARE(ui::currentMessage(s.screen), QStringLiteral("Excel export is not connected yet."));

    // A type refused by the range checks stays selected beside the earlier report, whose summary
    // still names the type it holds.
    s.listing()->filterPanel()->fromEdit()->clear();
    // A single space makes From blank again, so the next type choice fails the range check.
    QTest::keyClick(s.listing()->filterPanel()->fromEdit(), Qt::Key_Space);
    s.choose(QStringLiteral("trust"));
    QTRY_COMPARE(s.listing()->statePanel()->failure().value_or(QString()),
                 QStringLiteral("Please enter the From account."));
    // The refused type stays selected on the chips.
    QCOMPARE(s.listing()->filterPanel()->typeButtons()->current(), QStringLiteral("trust"));
    QCOMPARE(summary->values().first(), QStringLiteral("ALL"));
    // The earlier "ALL" report remains loaded behind the failure.
    QVERIFY(s.state()->loaded());

    // "Clear" drops the report, its panels and actions; the type stays.
    s.trial()->clearButton()->click();
    QVERIFY(!summary->isVisible());
    // With the report cleared, the page bar returns to one page.
    QCOMPARE(s.listing()->pageBar()->text(), QStringLiteral("Page 1 of 1"));
    QCOMPARE(s.state()->accountType(), QStringLiteral("trust"));

    // "More": "Refresh" loads again, "Clear Results" clears as "Clear" does.
    s.env.server().route(QStringLiteral("/api/balances_trust.php"), Reply::json(reply(2)));
    // Typing "A" after the space makes From non-blank, so the range check passes.
    QTest::keyClicks(s.listing()->filterPanel()->fromEdit(), QStringLiteral("A"));
    // The bottom sheet is searched from the top-level window. The QVERIFY and QCOMPARE checks here
    // return from the lambda only.
    const auto pressMore = [&](const QString &entry) {
        s.trial()->moreButton()->click();
        auto *sheet = s.screen->window()->findChild<ui::BottomSheet *>(QStringLiteral("moreOptions"));
        QVERIFY(sheet);
        QCOMPARE(sheet->findChild<QLabel *>(QStringLiteral("sheetHeading"))->text(), QStringLiteral("More Options"));
        QStringList texts;
        QPushButton *chosen = nullptr;
        for (QPushButton *b : sheet->findChildren<QPushButton *>(QStringLiteral("sheetEntry"))) {
            texts << b->text();
            if (b->text() == entry)
                chosen = b;
        }
        // The sheet offers exactly these two entries, in this order.
        QCOMPARE(texts, (QStringList{u"Refresh"_s, u"Clear Results"_s}));
        chosen->click();
    };
    pressMore(QStringLiteral("Refresh"));
    QTRY_VERIFY(summary->isVisible());
    // Exactly one trust request was sent. The refused choice earlier sent none, so Refresh loaded
    // once.
    QCOMPARE(s.env.server().requestsTo(QStringLiteral("/api/balances_trust.php")).size(), 1);
    pressMore(QStringLiteral("Clear Results"));
    QTRY_VERIFY(!summary->isVisible());
}

// Narrow, the seven lines are cards: the label over its three labelled figures, the narrow
// labels, and a figure below 0 in red (the balance of the last line here).
void BalancesScreensTest::narrowTrialBalanceShowsACardPerLine()
{
    // The trial balance opens in the narrow 520-pixel layout.
    Screen s(true, QStringLiteral("business"), QSize(520, 720));
    s.env.server().route(QStringLiteral("/api/balances_all.php"), Reply::json(reply(2)));
    QTRY_VERIFY(s.screen->isNarrow());
    s.choose(QStringLiteral("all"));
    QTRY_VERIFY(s.state()->loaded());
    TrialBalanceSummary *summary = s.trial()->summary();
    QTRY_VERIFY(summary->isVisible());
    ui::CardList *cards = summary->trialBalanceCards();
    QVERIFY(cards->isVisible());
    QVERIFY(!summary->trialBalanceTable()->isVisible());
    // Seven cards: six lines and the trial balance line.
    QCOMPARE(cards->model()->rowCount(), 7);
    const auto card = [&](int row) { return cards->model()->index(row, 0).data().toString(); };
    QVERIFY(card(2).startsWith(QStringLiteral("A-Y DIFFERENCE\nBUSINESS: ")));
    // Each card holds the line's label, then its business, trust and balance figures.
    QCOMPARE(card(6), QStringLiteral("TRIAL BALANCE\nBUSINESS: 0.00\nTRUST: 0.00\nBALANCE: -0.01"));

    // The last card's balance, the right third of the card, is drawn in red; its business figure
    // (0.00) is not.
    QTRY_VERIFY(cards->cardRect(6).isValid() && cards->cardRect(6).bottom() <= cards->viewport()->height());
    const QRect last = cards->cardRect(6);
    // The grabbed image may have more pixels than the viewport has logical units. The lookup below
    // therefore scales logical coordinates to image pixels.
    const QImage image = cards->viewport()->grab().toImage();
    const auto hasRed = [&](int from, int to) {
        for (int y = last.top(); y <= last.bottom(); ++y)
            for (int x = from; x < to; ++x) {
                const QColor c = image.pixelColor(x * image.width() / cards->viewport()->width(),
                                                  y * image.height() / cards->viewport()->height());
                // A pixel counts as red when its red channel is high and both green and blue are
                // low.
                if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
                    return true;
            }
        return false;
    };
    // The right third of the card, where the balance sits, must contain red.
    QVERIFY(hasRed(last.left() + last.width() * 2 / 3, last.right()));
    // The left third, holding the 0.00 business figure, must have no red.
    QVERIFY(!hasRed(last.left(), last.left() + last.width() / 3));

    // Wide again, the table is back.
    s.window.window.resize(1280, 720);
    QTRY_VERIFY(!s.screen->isNarrow());
    QTRY_VERIFY(summary->trialBalanceTable()->isVisible());
    QVERIFY(!cards->isVisible());
}

void BalancesScreensTest::accountTypesByKeyboard_data()
{
    // Tab presses from the To field to reach the wanted chip.
    QTest::addColumn<int>("tabs"); // Tab presses past To
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("path");
    // Two Tabs past To (the first lands on the date) reach BUSINESS; three reach TRUST.
    QTest::newRow("BUSINESS, Enter") << 2 << int(Qt::Key_Return) << QStringLiteral("/api/balances_business.php");
    QTest::newRow("TRUST, Enter") << 3 << int(Qt::Key_Return) << QStringLiteral("/api/balances_trust.php");
    // Keypad Enter is sent with KeypadModifier so it arrives as a real keypad key.
    QTest::newRow("TRUST, keypad Enter") << 3 << int(Qt::Key_Enter) << QStringLiteral("/api/balances_trust.php");
    QTest::newRow("TRUST, Space") << 3 << int(Qt::Key_Space) << QStringLiteral("/api/balances_trust.php");
}

// The range typed (From, Tab, To), Tab past the date reaches each account type, and Enter, as
// Space, loads the focused one. The type keeps the focus through the load (the choices are
// disabled meanwhile), so the next key goes to it again, not to the orientation choice.
void BalancesScreensTest::accountTypesByKeyboard()
{
    QFETCH(int, tabs);
    QFETCH(int, key);
    QFETCH(QString, path);
    // The balances enquiry is used, opened with "business".
    Screen s(false);
    Reply held = Reply::json(reply(3));
    held.held = true;
    // Both endpoints hold their replies, so the load stays running while the chip's enabled state
    // is checked.
    s.env.server().route(QStringLiteral("/api/balances_business.php"), held);
    s.env.server().route(QStringLiteral("/api/balances_trust.php"), held);
    // The window must be active for keyboard focus to land in it.
    QVERIFY(s.window.activate());
    QLineEdit *from = s.listing()->filterPanel()->fromEdit();
    // From holds the focus when the screen opens.
    QTRY_COMPARE(QApplication::focusWidget(), from);
    // Selecting all first makes the typing replace the field's existing text.
    from->selectAll();
    QTest::keyClicks(from, QStringLiteral("P000001"));
    QTest::keyClick(from, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), s.listing()->filterPanel()->toEdit());
    s.listing()->filterPanel()->toEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("P000003"));
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The expected type is taken from the row's endpoint.
    const QString value = path.contains(QLatin1String("trust")) ? QStringLiteral("trust") : QStringLiteral("business");
    ui::ChoiceChip *chip = s.listing()->filterPanel()->typeButtons()->chip(value);
    QCOMPARE(QApplication::focusWidget(), chip);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QTRY_COMPARE(s.env.server().heldReplies(), 1);
    // The focused chip is disabled while its load runs.
    QVERIFY(!chip->isEnabled());
    s.env.server().releaseHeld();
    QTRY_VERIFY(s.state()->loaded());
    // Exactly one request was sent, to the endpoint of the focused type, with the typed range.
    QCOMPARE(s.env.server().requests.size(), 1);
    QCOMPARE(s.env.server().requests.first().path, path);
    QCOMPARE(s.env.server().requests.first().query(QStringLiteral("from_account")), QStringLiteral("P000001"));
    QCOMPARE(s.state()->accountType(), value);
    // After loading, focus returns to, or stays on, the same chip.
    QTRY_COMPARE(QApplication::focusWidget(), chip);
}

void BalancesScreensTest::enablingWhileLoadingAndMakingDocuments_data()
{
    // One row covers a reload and one covers making a document.
    QTest::addColumn<bool>("document");
    QTest::newRow("a reload runs") << false;
    QTest::newRow("a document is made") << true;
}

void BalancesScreensTest::enablingWhileLoadingAndMakingDocuments()
{
    QFETCH(bool, document);
    Screen s(true);
    // The trial balance's primary button loads the current type, business.
    s.env.server().route(QStringLiteral("/api/balances_business.php"), Reply::json(reply(2)));
    // A first load puts a report on show before the busy states are checked.
    s.trial()->primaryButton()->click();
    QTRY_VERIFY(s.state()->loaded());

    // The next business reply is held so the reload stays running.
    Reply held = Reply::json(reply(2));
    held.held = true;
    s.env.server().route(QStringLiteral("/api/balances_business.php"), held);
    // Making a document is stood in for by setting the state's document-busy flag directly.
    if (document)
        s.state()->setDocumentBusy(true);
    else
        s.trial()->primaryButton()->click();
    // Either way, the state is no longer idle.
    QTRY_VERIFY(!s.state()->isIdle());

    BalancesDocumentBar *bar = s.trial()->summary()->documentBar();
    BalancesFilterPanel *filters = s.listing()->filterPanel();
    // Every filter and action control is disabled while busy. The object name identifies any that
    // is not.
    for (QWidget *w :
         QList<QWidget *>{filters->fromEdit(), filters->edateButton(), filters->typeButtons(), s.trial()->bankField(),
                          s.trial()->primaryButton(), s.trial()->clearButton(), s.trial()->moreButton()})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    // PDF and PRINT lose their actions while busy; EXCEL and TEXT keep theirs.
    QVERIFY(!bar->pdfButton()->hasAction());
    QVERIFY(!bar->printButton()->hasAction());
    // The orientation choice stays usable during a reload but not while a document is made.
    QCOMPARE(bar->orientation()->isEnabled(), !document);
    QVERIFY(bar->excelButton()->hasAction());
    QVERIFY(bar->textButton()->hasAction());
    // The "creating PDF" box shows only while a document is made.
    QCOMPARE(s.listing()->creatingPdfBox()->isVisible(), document);
    // A reload shows placeholder rows over the report on show; its panels stay.
    QCOMPARE(s.listing()->placeholderRows()->isVisible(), !document);
    QVERIFY(s.trial()->summary()->isVisible());

    if (document)
        s.state()->setDocumentBusy(false);
    else {
        // In the reload case, the held reply must arrive before it can be released.
        QTRY_COMPARE(s.env.server().heldReplies(), 1);
        s.env.server().releaseHeld();
    }
    // Ending the document or releasing the reply returns the state to idle.
    QTRY_VERIFY(s.state()->isIdle());
    QVERIFY(filters->fromEdit()->isEnabled());
    QVERIFY(bar->pdfButton()->hasAction());
    // After the busy state the report table is on show again.
    QVERIFY(s.table()->isVisible());
}

// QTEST_MAIN supplies main(), creating the application and running the slots. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(BalancesScreensTest)
#include "tst_balances_screens.moc"

// The ledger accounts screen as a user meets it: the period it opens with, a generation with its
// progress overlay, the account sections, the "OK" dialogs of an empty report and of a failure,
// and what shows and is enabled in each state.

#include "navigator_window.h"
#include "test_env.h"

#include "core/prefs/preferences.h"
#include "core/ui/captioned_date_button.h"
#include "core/ui/card_list.h"
#include "core/ui/choice_chips.h"
#include "core/ui/confirm_dialog.h"
#include "core/ui/state_panel.h"
#include "core/util/clock.h"
#include "enquiries/ledger_accounts_screen.h"
#include "enquiries/ledger_sections.h"
#include "enquiries/services/ledger_accounts_state.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <memory>
#include <optional>

using Reply = FixtureServer::Reply;

namespace {

// Drives the ledger accounts screen end to end against a fixture server that answers the ledger
// endpoint. Each test builds a Screen, which pins the clock, stores a user id and pushes the
// screen onto a navigator window, then routes a reply, clicks Generate and waits with QTRY until
// the screen settles. The account helper makes one account's JSON with a chosen count of identical
// lines, so size and layout can be varied per test. The later tests also build the section painter
// and its column measure directly, to compare drawn pixels and measured widths with the screen's
// own.
const QString kLedger = QStringLiteral("/api/ledger_accounts.php");

// Builds one account's JSON: party1 holds only blanks, which the first test expects to be left out
// of the section, and the business balance has three decimals, so the section must round it to
// cents.
ordered_json account(const char *acno, int lines)
{
    ordered_json transactions = ordered_json::array();
    // With lines at zero the array stays empty, which the section shows as a "No transactions."
    // line.
    for (int i = 0; i < lines; ++i)
        transactions.push_back({{"date", "20261201"},
                                {"description", "Fee"},
                                {"reference", "R1"},
                                {"business_debit", 1234.5},
                                {"trust_balance", -1234.5}});
    // Totals carry only a business debit; the other total columns are expected to read 0,00, as
    // the first test's totals line shows.
    return {{"account_number", acno},
            {"name", "Alice"},
            {"party1", "  "},
            {"party2", "Bob"},
            {"business_balance", 1234567.891},
            {"trust_balance", 0},
            {"totals", {{"business_debit", 1234.5}}},
            {"transactions", transactions}};
}

// Holds one test's environment, window and screen; env is declared before window, so it is
// constructed first and destroyed last.
struct Screen {
    TestEnv env;
    NavigatorWindow window;
    // Raw pointer kept after the screen is handed to window.nav; nothing in this struct deletes
    // it.
    LedgerAccountsScreen *screen;

    // The default size is wide; the width test passes a narrow one to force sideways scrolling.
    explicit Screen(QSize size = QSize(1280, 720)) : window(size)
    {
        // Pins the current time so the expected period texts are fixed: the To field is today and
        // the From field is the day after the same day three months back.
        app_clock::setNowFunction([] { return QDateTime(QDate(2026, 12, 13), QTime(9, 30)); });
        // The stored user id matches the id the screen is built with.
        env.prefs()->setInt(QStringLiteral("userId"), 7);
        screen = new LedgerAccountsScreen(QStringLiteral("7"), QStringLiteral("Firm A"));
        window.nav->push(screen);
    }
    // An empty function restores the real clock, so one test's pinned time does not leak into the
    // next.
    ~Screen() { app_clock::setNowFunction({}); }
    LedgerControls *controls() const { return screen->controls(); }
    // The dialog showing: its title and text, then closed with "OK".
    QStringList closeDialog() const
    {
        // With no dialog on show it returns an empty list, which a QCOMPARE against an expected
        // title and text then reports as a mismatch.
        ui::ConfirmDialog *dialog = ui::ConfirmDialog::current();
        if (!dialog)
            return {};
        // Title and text are read before the click, which closes the dialog.
        const QStringList seen{dialog->title(), dialog->text()};
        dialog->button(QStringLiteral("OK"))->click();
        // The answer reaches the waiting generation on the event loop's next turn: let it end.
        QCoreApplication::processEvents();
        return seen;
    }
    bool hasDialog() const { return ui::ConfirmDialog::current(); }
};

} // namespace

class LedgerAccountsScreenTest : public QObject {
    Q_OBJECT
private slots:
    void generationShowsProgressThenSections();
    void emptyReportsAndFailures_data();
    void emptyReportsAndFailures();
    void aBusyAccountScrollsByLines();
    void figuresShowWholeAtAnyWidth_data();
    void figuresShowWholeAtAnyWidth();
    void anAmountBeyondShowingHidesNoOther();
};

// Follows one generation from the idle prompt, through a held request with its overlay, to the
// finished sections and the controls that appear with them.
void LedgerAccountsScreenTest::generationShowsProgressThenSections()
{
    Screen s;
    QCOMPARE(s.controls()->fromField()->dateText(), QStringLiteral("14-09-2026"));
    QCOMPARE(s.controls()->toField()->dateText(), QStringLiteral("13-12-2026"));
    QCOMPARE(s.screen->body()->stateText(), QStringLiteral("Select the period and press Generate."));
    QVERIFY(!s.controls()->pdfButton()->isVisible());
    QVERIFY(!s.controls()->layoutSwitch()->isVisible());

    // held makes the fixture server keep the reply back until releaseHeld, so the overlay and the
    // disabled controls can be checked while the request is outstanding.
    Reply held = Reply::json({{"success", true}, {"accounts", {account("P1", 2), account("P2", 0)}}});
    held.held = true;
    s.env.server().route(kLedger, held);
    s.controls()->generateButton()->click();
    QVERIFY(s.screen->overlay()->isVisible());
    // Waits until the request has actually reached the server; only then is the progress text
    // expected to be the connecting step.
    QTRY_COMPARE(s.env.server().heldReplies(), 1);
    QCOMPARE(s.screen->overlay()->progress(), QStringLiteral("Connecting to Lumora..."));
    // While the request runs, both date fields and Generate are expected to be disabled.
    for (QWidget *w :
         QList<QWidget *>{s.controls()->fromField(), s.controls()->toField(), s.controls()->generateButton()})
        QVERIFY(!w->isEnabled());
    s.env.server().releaseHeld();

    // After the release the overlay goes away and, since accounts came back, no dialog is raised.
    QTRY_VERIFY(!s.screen->overlay()->isVisible());
    QVERIFY(!s.hasDialog());
    QCOMPARE(s.screen->sections()->model()->rowCount(), 2);
    QVERIFY(s.screen->sections()->isVisible());
    // Worked example for P1 with two lines: the blank party1 gets no line; amounts group thousands
    // with a no-break space and use a comma for cents, so 1234567.891 becomes 1 234 567,89; the
    // yyyyMMdd date reads dd-MM-yyyy; the zero trust balance reads R 0,00.
    QCOMPARE(s.screen->sections()->model()->index(0, 0).data().toString().split(u'\n'),
             (QStringList{QStringLiteral("Account number: P1"), QStringLiteral("Client's Name: Alice"),
                          QStringLiteral("Party 2: Bob"),
                          QStringLiteral("Bus Bal: R 1\u00A0234\u00A0567,89    Tst Bal: R 0,00"),
                          QStringLiteral("Date | Description | Bus-Dr | Bus-Cr | Tst-Dr | Tst-Cr | TST-BAL"),
                          QStringLiteral("01-12-2026 | Fee | 1\u00A0234,50 | 0,00 | 0,00 | 0,00 | -1\u00A0234,50"),
                          QStringLiteral("01-12-2026 | Fee | 1\u00A0234,50 | 0,00 | 0,00 | 0,00 | -1\u00A0234,50"),
                          QStringLiteral(" | Totals | 1\u00A0234,50 | 0,00 | 0,00 | 0,00 | 0,00")}));
    // An account with no lines still gets its own section, with "No transactions." on a line of
    // its own.
    QVERIFY(s.screen->sections()->model()->index(1, 0).data().toString().contains(u"\nNo transactions.\n"));
    QVERIFY(s.controls()->pdfButton()->isVisible());
    QVERIFY(s.controls()->layoutSwitch()->isVisible());
    // Horizontal is the default layout; choosing the Vertical chip is expected to update the
    // screen's shared state object.
    QCOMPARE(s.controls()->layoutSwitch()->current(), QStringLiteral("Horizontal"));
    s.controls()->layoutSwitch()->chip(QStringLiteral("Vertical"))->click();
    QVERIFY(!s.screen->state()->isHorizontal());
}

// Two ways a generation ends without sections: a successful reply with no accounts, and a failing
// status whose body follows the status line in the error text, after a blank line.
void LedgerAccountsScreenTest::emptyReportsAndFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("dialog");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no accounts") << 200 << R"({"success": true, "accounts": []})"
                                 << QStringList{QStringLiteral("Ledger Accounts"),
                                                QStringLiteral("No accounts were found for the selected period.")}
                                 << "No ledger accounts found for this period.";
    // Status 201 is treated as a failure here although it is a 2xx status, and the same text shows
    // both in the dialog and in the body.
    QTest::newRow("a failure") << 201 << "made"
                               << QStringList{QStringLiteral("Ledger Error"),
                                              QStringLiteral("Exception: Server returned HTTP 201\n\nmade")}
                               << "Exception: Server returned HTTP 201\n\nmade";
}

// Each row first shows a report, so the test proves the empty report or the failure clears it
// rather than leaving stale sections behind.
void LedgerAccountsScreenTest::emptyReportsAndFailures()
{
    QFETCH(int, status);
    QFETCH(QString, body);
    QFETCH(QStringList, dialog);
    QFETCH(QString, shown);
    Screen s;
    // A report on show first: a later empty report or failure drops it.
    s.env.server().route(kLedger, Reply::json({{"success", true}, {"accounts", {account("P1", 1)}}}));
    s.controls()->generateButton()->click();
    QTRY_VERIFY(s.controls()->pdfButton()->isVisible());

    // The body is sent as given with a JSON content type, so the failure row's non-JSON text
    // reaches the screen unchanged.
    s.env.server().route(kLedger, Reply::text(body.toUtf8(), status, "application/json"));
    s.controls()->generateButton()->click();
    QTRY_VERIFY(s.hasDialog());
    // closeDialog both reads and dismisses the dialog; the screen is only expected to settle after
    // the OK answer, hence the wait that follows.
    QCOMPARE(s.closeDialog(), dialog);
    QTRY_VERIFY(!s.hasDialog());
    QCOMPARE(s.screen->body()->stateText(), shown);
    QVERIFY(!s.controls()->pdfButton()->isVisible());
    // The Try Again button shows only for the failure, not for an empty report.
    QCOMPARE(s.screen->body()->failureButton()->isVisible(), status != 200);
    if (status != 200)
        QCOMPARE(s.screen->body()->failureButton()->text(), QStringLiteral("Try Again"));
    // The dates stay as they were.
    QCOMPARE(s.controls()->fromField()->dateText(), QStringLiteral("14-09-2026"));
}

void LedgerAccountsScreenTest::aBusyAccountScrollsByLines()
{
    // Checks long accounts three ways: scrolling moves by lines, a very long account is split into
    // cards that still paint when scrolled deep, and a clipped paint of a band matches the same
    // band of a full paint.
    Screen s;
    s.env.server().route(kLedger, Reply::json({{"success", true}, {"accounts", {account("P1", 400)}}}));
    s.controls()->generateButton()->click();
    QTRY_VERIFY(s.screen->sections()->isVisible());
    ui::CardList *list = s.screen->sections();
    QScrollBar *bar = list->verticalScrollBar();
    // A wheel's notch moves three lines, not the whole (one) section.
    QCOMPARE(bar->singleStep(), LedgerSectionPainter::kLineHeight);
    // Four hundred lines make a scroll range longer than three hundred lines' height, so the
    // section is laid out at full height.
    QVERIFY(bar->maximum() > 300 * LedgerSectionPainter::kLineHeight);

    // However far down a busy account it is scrolled, its lines are on screen: a list shows no
    // item taller than 32,767 pixels, so the account goes on in further cards of 1,000 lines,
    // each headed by the account number and the column headings.
    s.env.server().route(kLedger, Reply::json({{"success", true}, {"accounts", {account("P9", 2500)}}}));
    // 2500 lines split as 1000, 1000 and 500, giving three cards for one account.
    s.controls()->generateButton()->click();
    QTRY_COMPARE(list->model()->rowCount(), 3);
    QTRY_VERIFY(list->isVisible());
    const QStringList second = list->model()->index(1, 0).data().toString().split(u'\n');
    QCOMPARE(second.value(0), QStringLiteral("Account number: P9 (continued)"));
    QCOMPARE(second.value(1), QStringLiteral("Date | Description | Bus-Dr | Bus-Cr | Tst-Dr | Tst-Cr | TST-BAL"));
    // A continuation card holds its heading, the column headings and exactly 1000 lines, with no
    // totals.
    QCOMPARE(second.size(), 2 + 1000);
    const QStringList last = list->model()->index(2, 0).data().toString().split(u'\n');
    // The last card holds the two heading lines, the remaining 500 lines and the totals line: 1000
    // + 1000 + 500 = 2500.
    QCOMPARE(last.size(), 2 + 500 + 1);
    QVERIFY(last.last().startsWith(QStringLiteral(" | Totals | ")));
    // Only the first card's heading goes without "(continued)".
    QVERIFY(list->model()->index(0, 0).data().toString().startsWith(QStringLiteral("Account number: P9\n")));
    // Grabs the viewport at half the range and 100 pixels from the bottom and counts dark pixels;
    // more than 1000 means text was painted there.
    for (const int place : {bar->maximum() / 2, bar->maximum() - 100}) {
        bar->setValue(place);
        const QImage shown = list->viewport()->grab().toImage();
        int inked = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                inked += qGray(shown.pixel(x, y)) < 128;
        QVERIFY2(inked > 1000, qPrintable(QStringLiteral("scrolled to %1 of %2").arg(place).arg(bar->maximum())));
    }

    // A band in the middle of the section, drawn with the painter clipped to it (as the list
    // draws the part in view), holds what drawing the whole section holds there.
    const auto accounts =
        std::make_shared<const QList<LedgerAccount>>(QList<LedgerAccount>{LedgerAccount::fromJson(account("P1", 400))});
    // Builds the painter as the list does: the cards split from the accounts and the column widths
    // measured with the list's font, all passed by pointer.
    const QList<LedgerSectionPainter::Card> cards = LedgerSectionPainter::cards(*accounts);
    const LedgerSectionPainter::Columns columns(*accounts, list->font());
    LedgerSectionPainter painter(&accounts, &cards, &columns);
    // Card 0 at a width of 700 gives the full image size.
    const QRect section(0, 0, 700, painter.height(0, 700));
    // The band starts 7 pixels above the midpoint and spans ten line heights plus 3 pixels, so its
    // edges need not fall on line boundaries.
    const QRect band(0, section.height() / 2 - 7, 700, 10 * LedgerSectionPainter::kLineHeight + 3);
    // Paints card 0 into a fresh white image in the list's font, with the painter clipped to the
    // rectangle when one is given.
    const auto draw = [&](std::optional<QRect> clip) {
        QImage image(section.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(list->font());
        if (clip)
            p.setClipRect(*clip);
        painter.paint(&p, section, 0);
        return image;
    };
    const QImage whole = draw(std::nullopt);
    const QImage clipped = draw(band);
    // Inside the band the clipped paint must equal the full paint pixel for pixel.
    QCOMPARE(clipped.copy(band), whole.copy(band));
    int inked = 0;
    const QImage part = clipped.copy(band);
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            inked += qGray(part.pixel(x, y)) < 128;
    // The band must also hold text, since two blank images would compare equal as well.
    QVERIFY(inked > 100);
}

// Each row pairs a window width with an amount placed in every money cell; the negative rows add a
// minus sign to the widest text.
void LedgerAccountsScreenTest::figuresShowWholeAtAnyWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("amount");
    QTest::newRow("1280 wide, tens of thousands") << 1280 << 32867.8;
    QTest::newRow("1280 wide, millions") << 1280 << 2345678.91;
    QTest::newRow("1280 wide, tens of millions owed") << 1280 << -12345678.9;
    QTest::newRow("420 wide, millions") << 420 << 2345678.91;
    QTest::newRow("420 wide, tens of millions owed") << 420 << -12345678.9;
}

// No date or amount is ever cut short, heading, lines and totals alike: their columns are as wide
// as they need. At 1280 pixels the lines use the width they have; in a narrow window they scroll
// sideways.
void LedgerAccountsScreenTest::figuresShowWholeAtAnyWidth()
{
    QFETCH(int, width);
    QFETCH(double, amount);
    // The window width decides how wide the list and its cards are.
    Screen s(QSize(width, 720));
    ordered_json lines = ordered_json::array();
    // Three lines with the amount in every money column, plus the same amount as the trust balance
    // and in all four totals, so the heading, line and totals rows all carry the widest text.
    for (int i = 0; i < 3; ++i)
        lines.push_back({{"date", "20261116"},
                         {"description", "Transfer"},
                         {"business_debit", amount},
                         {"business_credit", amount},
                         {"trust_debit", amount},
                         {"trust_credit", amount},
                         {"trust_balance", amount}});
    ordered_json one = account("P1", 0);
    one["transactions"] = lines;
    one["trust_balance"] = amount;
    one["totals"] = {
        {"business_debit", amount}, {"business_credit", amount}, {"trust_debit", amount}, {"trust_credit", amount}};
    s.env.server().route(kLedger, Reply::json({{"success", true}, {"accounts", {one}}}));
    s.controls()->generateButton()->click();
    ui::CardList *list = s.screen->sections();
    QTRY_VERIFY(list->isVisible());
    // Lets pending events run before the column edges are read.
    QCoreApplication::processEvents();

    const QList<int> edges = s.screen->columnEdges();
    // Seven columns have eight edges.
    QCOMPARE(edges.size(), 8);
    // Width the lines may use: the card's width less 16 pixels.
    const int room = list->cardRect(0).width() - 16;
    if (width >= 1280) {
        QCOMPARE(edges.last(), room); // the lines take the width they have
        QCOMPARE(s.screen->sideways()->horizontalScrollBar()->maximum(), 0);
    } else {
        // In the narrow window the last edge lies past the viewport, so the sideways scroller gets
        // a range.
        QVERIFY(edges.last() > s.screen->sideways()->viewport()->width());
        QVERIFY(s.screen->sideways()->horizontalScrollBar()->maximum() > 0);
    }
    // Headings are measured in demi-bold and totals in bold, the lines in the plain list font.
    QFont semi = list->font();
    semi.setWeight(QFont::DemiBold);
    QFont bold = list->font();
    bold.setBold(true);
    const QString money = ledger_accounts::money(amount);
    const QStringList headings{QStringLiteral("Date"),   QStringLiteral("Description"), QStringLiteral("Bus-Dr"),
                               QStringLiteral("Bus-Cr"), QStringLiteral("Tst-Dr"),      QStringLiteral("Tst-Cr"),
                               QStringLiteral("TST-BAL")};
    // Column 1, the description, is skipped; in the date column the totals row has no text, hence
    // the empty string.
    for (int c : {0, 2, 3, 4, 5, 6}) {
        // A column's usable width is the distance between its edges less the cell padding on both
        // sides.
        const int inside = edges[c + 1] - edges[c] - 2 * LedgerSectionPainter::kCellPadding;
        const QList<std::pair<QFont, QString>> shown{{semi, headings[c]},
                                                     {list->font(), c == 0 ? QStringLiteral("16-11-2026") : money},
                                                     {bold, c == 0 ? QString() : money}};
        for (const auto &[font, text] : shown)
            QVERIFY2(QFontMetrics(font).horizontalAdvance(text) <= inside,
                     qPrintable(QStringLiteral("%1 in %2 pixels").arg(text).arg(inside)));
    }
}

// An amount too large to be shown (it reads as 0,00) is no measure of its column: the column
// still holds the longest amount it shows.
void LedgerAccountsScreenTest::anAmountBeyondShowingHidesNoOther()
{
    // The trust balances are one amount too large to show, the longest amount that does show, and
    // a short one; the trust balance is the last column, between edges 6 and 7.
    ordered_json lines = ordered_json::array();
    for (const double balance : {1e300, 5e12, -1.0})
        lines.push_back({{"date", "20261116"}, {"description", "Fee"}, {"trust_balance", balance}});
    ordered_json one = account("P1", 0);
    one["transactions"] = lines;
    const QList<LedgerAccount> accounts{LedgerAccount::fromJson(one)};
    const QFont font = QApplication::font();
    // Measures the columns of account 0 directly, without a screen, in the application font.
    const QList<int> edges = LedgerSectionPainter::Columns(accounts, font).edges(0);
    const QString longest = ledger_accounts::money(5e12);
    // Worked example: 5e12 is written with a no-break space every three digits and comma cents.
    QCOMPARE(longest, QStringLiteral("5\u00A0000\u00A0000\u00A0000\u00A0000,00"));
    QVERIFY(QFontMetrics(font).horizontalAdvance(longest) <=
            edges[7] - edges[6] - 2 * LedgerSectionPainter::kCellPadding);
}

// QTEST_MAIN sets up a QApplication, which the screen's widgets need.
QTEST_MAIN(LedgerAccountsScreenTest)
#include "tst_ledger_accounts_screen.moc"

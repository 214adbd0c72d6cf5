// The reconciliation screen's cards and frame rules: the money and total texts, the layout by
// size, the divider's limits, the toolbar's one enabling table, the entry and pair cards' texts
// and actions, the selected and status colours, and taps while the screen is busy.

#include "../cashbooks/cashbook_fixtures.h"
#include "await.h"
#include "report_fixtures.h"
#include "screen_harness.h"
#include "test_env.h"

#include "core/platform/platform.h"
#include "core/prefs/preferences.h"
#include "core/ui/theme.h"
#include "core/util/clock.h"
#include "reconciliation/reconciliation_cards.h"
#include "reconciliation/reconciliation_layout.h"
#include "reconciliation/reconciliation_screen_state.h"

#include <QSignalSpy>
#include <QTest>
#include <limits>

using Control = reconciliation_layout::Control;
using Facts = reconciliation_layout::ToolbarFacts;
using Kind = ReconciliationCard::Kind;
using ActionKind = ReconciliationCardAction;
using Reply = FixtureServer::Reply;

// Registering these types lets QTest::addColumn and QFETCH carry Facts and ReconciliationCard
// values through the data rows of toolbarTable and the card tests.
Q_DECLARE_METATYPE(Facts)
Q_DECLARE_METATYPE(ReconciliationCard)

namespace {

// A date inside the state's period, for entries whose date is beside the point of the check.
const QDate kMarch(2026, 3, 1);

using report_fixtures::entry;

// A state opened on 20 March 2026 (its period is March) and a card list on it.
struct Cards {
    // Supplies the fixture server, the preferences and the secure store that the state and the
    // list reach through the registry.
    TestEnv env;
    // Handed to platform::setServices in the constructor, so it must live as long as the list and
    // the state that use it.
    platform::ServiceRegistry registry;
    FakeDialogs dialogs;
    // Members are built in declaration order: dialogs exists before opened(dialogs) runs, and
    // owned is filled before the state reference is bound to it.
    std::unique_ptr<BusinessBankReconciliationScreenState> owned;
    BusinessBankReconciliationScreenState &state;
    QWidget window;
    // Parented to window, which deletes it; the struct never deletes it itself.
    ReconciliationCardList *list;
    // The state is built in the initialiser list, before the body registers services and sets
    // userId 7 in preferences; only the list is created after that.
    Cards() : owned(opened(dialogs)), state(*owned)
    {
        registry.add(&env.secureStore());
        platform::setServices(&registry);
        env.prefs()->setInt(QStringLiteral("userId"), 7);
        list = new ReconciliationCardList(&state, &window);
        window.resize(520, 700);
        list->resize(520, 700);
    }
    // Static so that it can run in the initialiser list before any member is usable; it pins the
    // clock first, so the state takes its period from the fixed time rather than the real one.
    static std::unique_ptr<BusinessBankReconciliationScreenState> opened(FakeDialogs &dialogs)
    {
        app_clock::setNowFunction([] { return QDateTime(QDate(2026, 3, 20), QTime(9, 0)); });
        return std::make_unique<BusinessBankReconciliationScreenState>(QStringLiteral("7"),
                                                                       QStringLiteral("Kestova Attorneys"), &dialogs);
    }
    // Painting, grabbing and mouse clicks in the tests need a window that is really exposed, so
    // those tests call this before they draw or tap.
    void show()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace

// Each slot ending in _data fills the rows that Qt Test feeds, one at a time, to the slot of the
// same name without the suffix.
class ReconciliationCardsTest : public QObject {
    Q_OBJECT
private slots:
    void textForms();
    void layoutRules_data();
    void layoutRules();
    void dividerLimits();
    void toolbarTable_data();
    void toolbarTable();
    void entryCards_data();
    void entryCards();
    void pairCards_data();
    void pairCards();
    void coloursAndTaps();
    void filterAndScroll();
    void descriptionLines_data();
    void descriptionLines();
};

void ReconciliationCardsTest::textForms()
{
    using namespace reconciliation_text;
    // Amounts are in cents, so zero still shows two decimals after a comma.
    QCOMPARE(money(0), QStringLiteral("R0,00"));
    // 1234567 cents is 12345 rand and 67 cents; thousands are grouped with a no-break space
    // (U+00A0), not an ordinary space.
    QCOMPARE(money(1234567), QStringLiteral("R12\u00A0345,67"));
    // The day has two digits and the month is abbreviated.
    QCOMPARE(date(QDate(2025, 3, 5)), QStringLiteral("05 Mar 2025"));
    QCOMPARE(direction(ReconciliationDirection::unknown), QStringLiteral("Choose payment/deposit"));
    // Entries without a direction count in neither sum.
    const std::vector<ReconciliationEntry> entries{
        entry(QStringLiteral("a"), kMarch, 100000, ReconciliationDirection::payment),
        entry(QStringLiteral("b"), kMarch, 23456, ReconciliationDirection::payment),
        entry(QStringLiteral("c"), kMarch, 999999, ReconciliationDirection::unknown)};
    // Payments are 100000 + 23456 = 123456 cents, shown as R1 234,56; there are no deposits, so
    // that side reads R0,00, and the 999999 of the unknown entry is ignored.
    QCOMPARE(totals(entries), QStringLiteral("Payments R1\u00A0234,56  |  Deposits R0,00"));
    // A sum beyond 64-bit cents is said to be so, never wrapped to a wrong figure.
    const qint64 half = std::numeric_limits<qint64>::max() / 2 + 1;
    // Each deposit is max/2 + 1, so the two together come to one past the qint64 limit. The
    // deposit side reports that it is too large, while the payment side still sums its 500 cents
    // to R5,00: each side is judged on its own.
    const std::vector<ReconciliationEntry> huge{
        entry(QStringLiteral("a"), kMarch, half, ReconciliationDirection::deposit),
        entry(QStringLiteral("b"), kMarch, half, ReconciliationDirection::deposit),
        entry(QStringLiteral("c"), kMarch, 500, ReconciliationDirection::payment)};
    QCOMPARE(totals(huge), QStringLiteral("Payments R5,00  |  Deposits too large to add up"));

    // The posting's detail: "Matched statement: " only with a pair; the note only when there is one.
    ReconciliationEntry posting = entry(QStringLiteral("c1"), QDate(2026, 3, 2), 10000,
                                        ReconciliationDirection::payment, QStringLiteral("Rent office"));
    // The reference is left empty, so the detail still has a "Reference: " line with nothing after
    // it.
    posting.account = QStringLiteral("A001");
    // Without a pair and without a note, the detail holds date, description, reference, account,
    // and direction with amount, separated by blank lines.
    QCOMPARE(cashbookDetail(posting, nullptr),
             QStringLiteral("02 Mar 2026\n\nRent office\n\nReference: \n\nAccount: A001\n\nPayment: R100,00"));
    // With a note and a pair, the note follows the amount line and the matched statement's date
    // and description come last, joined by an em dash.
    posting.note = QStringLiteral("Checked");
    // The statement entry comes first in the pair and the cashbook posting second.
    const ReconciliationPair pair{
        entry(QStringLiteral("s1"), QDate(2026, 3, 3), 10000, ReconciliationDirection::payment, QStringLiteral("RENT")),
        posting};
    QVERIFY(cashbookDetail(posting, &pair)
                .endsWith(QStringLiteral("Payment: R100,00\n\nChecked\n\nMatched statement: 03 "
                                         "Mar 2026 — RENT")));
}

// The rows sit on either side of each threshold. The screen is wide only from 900 px across and
// 440 px high. A wide body shows the summary whenever there is a result and has one status line
// below 480 px high and two from there. A narrow body has one status line below 480 px and three
// from there, and shows the summary only from 650 px high.
void ReconciliationCardsTest::layoutRules_data()
{
    QTest::addColumn<QSize>("body");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<int>("statusLines");
    // Expected showsSummary when there is a result to summarise; layoutRules checks separately
    // that with no result it is never shown.
    QTest::addColumn<bool>("summary"); // with a result

    QTest::newRow("899 x 800") << QSize(899, 800) << false << 3 << true;
    QTest::newRow("900 x 439") << QSize(900, 439) << false << 1 << false;
    QTest::newRow("900 x 440") << QSize(900, 440) << true << 1 << true;
    QTest::newRow("wide 479 high") << QSize(1200, 479) << true << 1 << true;
    QTest::newRow("wide 480 high") << QSize(1200, 480) << true << 2 << true;
    QTest::newRow("narrow 479 high") << QSize(700, 479) << false << 1 << false;
    QTest::newRow("narrow 480 high") << QSize(700, 480) << false << 3 << false;
    QTest::newRow("narrow 649 high") << QSize(700, 649) << false << 3 << false;
    QTest::newRow("narrow 650 high") << QSize(700, 650) << false << 3 << true;
}

// The row's expected wide flag is passed to statusLines and showsSummary, so those two are tested
// on the layout that isWide should have chosen.
void ReconciliationCardsTest::layoutRules()
{
    QFETCH(QSize, body);
    QFETCH(bool, wide);
    QFETCH(int, statusLines);
    QFETCH(bool, summary);
    QCOMPARE(reconciliation_layout::isWide(body), wide);
    QCOMPARE(reconciliation_layout::statusLines(body.height(), wide), statusLines);
    QCOMPARE(reconciliation_layout::showsSummary(true, wide, body.height()), summary);
    QVERIFY(!reconciliation_layout::showsSummary(false, wide, body.height()));
}

void ReconciliationCardsTest::dividerLimits()
{
    using namespace reconciliation_layout;
    // 1014 px of panes: 1000 shared, the statement pane 520 at the start.
    QCOMPARE(statementWidth(0.52, 1014), 520);
    // The 1014 px of panes share 1000 px, so a drag of 50 px moves the ratio by 50 / 1000, from
    // 0.52 to 0.57.
    QCOMPARE(draggedRatio(0.52, 50, 1014), 0.57);
    // However far the divider is dragged, the ratio is clamped to 0.35 on one side and 0.65 on the
    // other.
    QCOMPARE(draggedRatio(0.52, -5000, 1014), 0.35);
    QCOMPARE(draggedRatio(0.52, 5000, 1014), 0.65);
    // Clamped ratios give 350 and 650 px of the 1000 shared pixels.
    QCOMPARE(statementWidth(draggedRatio(0.52, -5000, 1014), 1014), 350);
    QCOMPARE(statementWidth(draggedRatio(0.52, 5000, 1014), 1014), 650);
    // statementWidth clamps on its own, so a stored ratio of 0.9 still yields the 650 px limit.
    QCOMPARE(statementWidth(0.9, 1014), 650); // a ratio from elsewhere is held too
    // The height grows with the body but not in proportion: 600 gives 150 and 900 gives 190.
    QCOMPARE(narrowToolbarHeight(600), 150);
    QCOMPARE(narrowToolbarHeight(900), 190);
    // With a false first argument the toolbar starts open from 700 px and closed at 699; with a
    // true one it starts closed even at 900.
    QVERIFY(narrowToolbarStartsOpen(false, 700));
    QVERIFY(!narrowToolbarStartsOpen(false, 699));
    QVERIFY(!narrowToolbarStartsOpen(true, 900));
}

// Reading the rows across, controls 1, 2, 4, 5 and 10 are enabled whenever the screen is idle.
// Control 3 is shown only with rows and months. Control 6 needs a decided type, control 7 a type
// and rows, and control 8 a result. Control 9 is shown only once a report exists. Busy shows every
// control disabled, the two otherwise hidden ones included.
void ReconciliationCardsTest::toolbarTable_data()
{
    QTest::addColumn<Facts>("facts");
    // One letter per control in toolbar order: E enabled, d disabled, - hidden.
    QTest::addColumn<QString>("expected");

    // A default Facts has every flag false.
    QTest::newRow("opened") << Facts{} << QStringLiteral("EE-EEddd-E");
    QTest::newRow("type chosen") << Facts{.typeDecided = true} << QStringLiteral("EE-EEEdd-E");
    QTest::newRow("rows without a type") << Facts{.hasRows = true, .hasMonths = true} << QStringLiteral("EEEEEddd-E");
    QTest::newRow("rows and type") << Facts{.typeDecided = true, .hasRows = true, .hasMonths = true}
                                   << QStringLiteral("EEEEEEEd-E");
    QTest::newRow("loaded, no comparison")
        << Facts{.typeDecided = true, .hasRows = true, .loaded = true} << QStringLiteral("EE-EEEEd-E");
    QTest::newRow("compared") << Facts{.typeDecided = true, .hasRows = true, .loaded = true, .hasResult = true}
                              << QStringLiteral("EE-EEEEE-E");
    QTest::newRow("report written")
        << Facts{.typeDecided = true, .hasRows = true, .loaded = true, .hasResult = true, .hasLastReport = true}
        << QStringLiteral("EE-EEEEEEE");
    // Designated initialisers must follow the declaration order of Facts, which is why busy comes
    // first here.
    QTest::newRow("busy") << Facts{.busy = true,
                                   .typeDecided = true,
                                   .hasRows = true,
                                   .loaded = true,
                                   .hasResult = true,
                                   .hasLastReport = true,
                                   .hasMonths = true}
                          << QStringLiteral("dddddddddd");
}

// Control(i) assumes the controls run from 0 to kControlCount - 1. A control that is not shown
// prints '-' whatever its enabled flag says.
void ReconciliationCardsTest::toolbarTable()
{
    QFETCH(Facts, facts);
    QFETCH(QString, expected);
    QString got;
    for (int i = 0; i < reconciliation_layout::kControlCount; ++i) {
        const auto s = reconciliation_layout::controlState(Control(i), facts);
        got += !s.shown ? QLatin1Char('-') : s.enabled ? QLatin1Char('E') : QLatin1Char('d');
    }
    QCOMPARE(got, expected);
}

// Cashbook cards carry no actions at all. Statement cards carry edit and then remove; no row
// expects view PDF, not even the one with a page number.
void ReconciliationCardsTest::entryCards_data()
{
    QTest::addColumn<ReconciliationCard>("card");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QString>("actions"); // kinds in order: e edit, p view PDF, r remove

    // The description is empty, so the card shows "Bank transaction" in its place.
    ReconciliationEntry plain = entry(QStringLiteral("cashbook-trust-1-0"), QDate(2026, 3, 5), 123456,
                                      ReconciliationDirection::payment, QString());
    plain.reference = QStringLiteral("CHQ12");
    plain.account = QStringLiteral("A001");
    // The date lies in the period and review is not needed, so neither the review mark nor the
    // posting-delay note appears; reference and account are joined with " | ".
    QTest::newRow("cashbook, reference and account")
        << ReconciliationCard{.kind = Kind::cashbookEntry, .entry = plain}
        << QStringList{QStringLiteral("05 Mar 2026"), QStringLiteral("R1\u00A0234,56"),
                       QStringLiteral("Bank transaction"), QStringLiteral("CHQ12 | A001"), QStringLiteral("Payment")}
        << QStringList{QStringLiteral("Needs review"), QStringLiteral("Outside period: posting delay")} << QString();

    // Without a reference, only the account is shown, with no separator left over.
    ReconciliationEntry noRef = plain;
    noRef.reference.clear();
    QTest::newRow("cashbook, account alone")
        << ReconciliationCard{.kind = Kind::cashbookEntry, .entry = noRef} << QStringList{QStringLiteral("A001")}
        << QStringList{QStringLiteral(" | ")} << QString();

    // A posting dated after the state's period gets the posting-delay note.
    ReconciliationEntry late = plain;
    late.date = QDate(2026, 4, 1);
    QTest::newRow("cashbook, after the period")
        << ReconciliationCard{.kind = Kind::cashbookEntry, .entry = late}
        << QStringList{QStringLiteral("Outside period: posting delay")} << QStringList() << QString();

    // The account shows on cashbook cards only; the statement card omits A001 although the entry
    // has it.
    ReconciliationEntry statement = plain;
    statement.id = QStringLiteral("statement-pdf-1");
    statement.needsReview = true;
    statement.pdfPage = 3;
    QTest::newRow("statement, needs review, on a page without a PDF")
        << ReconciliationCard{.kind = Kind::statementEntry, .entry = statement}
        << QStringList{QStringLiteral("CHQ12"), QStringLiteral("Needs review"), QStringLiteral("PDF p.3")}
        << QStringList{QStringLiteral("A001")} << QStringLiteral("er");

    // An unknown direction alone makes the card say "Needs review", even with needsReview false.
    ReconciliationEntry unknown = statement;
    unknown.needsReview = false;
    unknown.direction = ReconciliationDirection::unknown;
    QTest::newRow("statement, no direction")
        << ReconciliationCard{.kind = Kind::statementEntry, .entry = unknown}
        << QStringList{QStringLiteral("Choose payment/deposit"), QStringLiteral("Needs review")} << QStringList()
        << QStringLiteral("er");
}

// Each row is put in a list of its own, and its whole text is searched for every expected fragment
// and every absent one; a failure prints the full text.
void ReconciliationCardsTest::entryCards()
{
    QFETCH(ReconciliationCard, card);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, absent);
    QFETCH(QString, actions);

    Cards c;
    c.list->showCards({card});
    const QString text = c.list->cardText(0);
    for (const QString &line : shown)
        QVERIFY2(text.contains(line), qPrintable(text));
    for (const QString &line : absent)
        QVERIFY2(!text.contains(line), qPrintable(text));
    QString kinds;
    // Any kind other than edit or view PDF is written as 'r'.
    for (ActionKind kind : c.list->cardActionKinds(0))
        kinds += kind == ActionKind::edit      ? QLatin1Char('e')
                 : kind == ActionKind::viewPdf ? QLatin1Char('p')
                                               : QLatin1Char('r');
    QCOMPARE(kinds, actions);
    // The button list runs parallel to the kind list: its last button is remove, with the tooltip,
    // and its first, edit, must be usable.
    if (!actions.isEmpty()) {
        const auto buttons = c.list->cardActions(0);
        QCOMPARE(buttons.last().tooltip, QStringLiteral("Remove imported row"));
        QVERIFY(buttons.first().usable());
    }
}

// The letters give the kinds in order, and a capital means the button is there but disabled. Every
// pair card shares the common lines: amount with direction, both sides' dates and descriptions,
// and the date difference, here 2 days between the 3rd and the 5th.
void ReconciliationCardsTest::pairCards_data()
{
    QTest::addColumn<ReconciliationCard>("card");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("absent");
    QTest::addColumn<QString>("actions"); // c confirm, v review, b view beside, u undo; a capital: disabled

    const ReconciliationEntry s = entry(QStringLiteral("statement-1"), QDate(2026, 3, 3), 50000,
                                        ReconciliationDirection::deposit, QStringLiteral("TRANSFER IN"));
    ReconciliationEntry cb = entry(QStringLiteral("cashbook-trust-1-1"), QDate(2026, 3, 5), 50000,
                                   ReconciliationDirection::deposit, QStringLiteral("Transfer in"));
    cb.reference = QStringLiteral("REF9");
    ReconciliationEntry reviewed = s;
    reviewed.needsReview = true;
    ReconciliationEntry cbReview = cb;
    cbReview.needsReview = true;
    cbReview.reference.clear();

    const QStringList common{QStringLiteral("R500,00 — Deposit"), QStringLiteral("Statement: 03 Mar 2026"),
                             QStringLiteral("TRANSFER IN"),       QStringLiteral("Cashbook: 05 Mar 2026"),
                             QStringLiteral("Transfer in"),       QStringLiteral("Date difference: 2 day(s)")};
    // With neither side to review, a suggestion has confirm and view-beside enabled and shows the
    // cashbook reference.
    QTest::newRow("suggestion") << ReconciliationCard{.kind = Kind::suggestion, .pair = {s, cb}}
                                << QStringLiteral("Possible match — review")
                                << common + QStringList{QStringLiteral("Cashbook reference: REF9")}
                                << QStringList{QStringLiteral("Approve the extracted row first.")}
                                << QStringLiteral("cb");
    // A statement side to review disables confirm, adds an enabled review action and shows the
    // hint to approve the row first.
    QTest::newRow("suggestion, statement row to review")
        << ReconciliationCard{.kind = Kind::suggestion, .pair = {reviewed, cb}}
        << QStringLiteral("Possible match — review") << QStringList{QStringLiteral("Approve the extracted row first.")}
        << QStringList() << QStringLiteral("Cvb");
    // A posting to review also disables confirm, but adds no review action and no hint; the empty
    // reference leaves out the reference line.
    QTest::newRow("suggestion, posting to review")
        << ReconciliationCard{.kind = Kind::suggestion, .pair = {s, cbReview}}
        << QStringLiteral("Possible match — review") << QStringList()
        << QStringList{QStringLiteral("Cashbook reference: ")} << QStringLiteral("Cb");
    // An automatic match offers only view-beside.
    QTest::newRow("automatic match") << ReconciliationCard{.kind = Kind::matchedPair, .pair = {s, cb}}
                                     << QStringLiteral("Matched") << common << QStringList() << QStringLiteral("b");
    // The third pair field set to true turns the heading into "Confirmed match" and adds undo.
    QTest::newRow("confirmed match") << ReconciliationCard{.kind = Kind::matchedPair, .pair = {s, cb, true}}
                                     << QStringLiteral("Confirmed match") << common << QStringList()
                                     << QStringLiteral("bu");
}

// The first line must be the heading. Expected lines must match whole lines, because
// QStringList::contains compares complete strings, while absent fragments are searched as
// substrings of the joined text.
void ReconciliationCardsTest::pairCards()
{
    QFETCH(ReconciliationCard, card);
    QFETCH(QString, heading);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, absent);
    QFETCH(QString, actions);

    Cards c;
    c.list->showCards({card});
    const QStringList text = c.list->cardText(0).split(QLatin1Char('\n'));
    QCOMPARE(text.first(), heading);
    for (const QString &line : lines)
        QVERIFY2(text.contains(line), qPrintable(text.join(QLatin1Char('|'))));
    for (const QString &line : absent)
        QVERIFY2(!text.join(QLatin1Char('\n')).contains(line), qPrintable(text.join(QLatin1Char('|'))));
    QString got;
    const auto kinds = c.list->cardActionKinds(0);
    const auto buttons = c.list->cardActions(0);
    for (int i = 0; i < kinds.size(); ++i) {
        QChar letter = kinds[i] == ActionKind::confirm  ? QLatin1Char('c')
                       : kinds[i] == ActionKind::review ? QLatin1Char('v')
                       : kinds[i] == ActionKind::undo   ? QLatin1Char('u')
                                                        : QLatin1Char('b');
        // Kinds and buttons are read by the same index; a disabled button is recorded as a
        // capital.
        got += buttons[i].enabled ? letter : letter.toUpper();
    }
    QCOMPARE(got, actions);
}

// Four cards are laid out: a plain one, a selected one, a suggestion and a match. Colours are
// sampled from a grab of the viewport, near the top right inside each card for its fill and one
// pixel in from its left edge for its outline or stripe.
void ReconciliationCardsTest::coloursAndTaps()
{
    Cards c;
    c.show();
    const ReconciliationEntry first =
        entry(QStringLiteral("cashbook-trust-1-0"), QDate(2026, 3, 5), 1000, ReconciliationDirection::payment);
    const ReconciliationEntry second =
        entry(QStringLiteral("cashbook-trust-1-1"), QDate(2026, 3, 6), 2000, ReconciliationDirection::deposit);
    c.list->showCards({{.kind = Kind::cashbookEntry, .entry = first},
                       {.kind = Kind::cashbookEntry, .entry = second, .selected = true},
                       {.kind = Kind::suggestion, .pair = {first, second}},
                       {.kind = Kind::matchedPair, .pair = {first, second}}});
    // The grab waits until layout has given the last card a height, so that every card rect
    // sampled below is real.
    QTRY_VERIFY(c.list->cardRect(3).height() > 0);
    const QImage image = c.list->viewport()->grab().toImage();
    const auto colourAt = [&](int row, bool edge) {
        const QRect card = c.list->cardRect(row);
        return QColor(image.pixel(edge ? QPoint(card.left() + 1, card.center().y())
                                       : QPoint(card.right() - 20, card.top() + 4)))
            .name();
    };
    QCOMPARE(colourAt(1, false), theme::selectedFill().name());
    QCOMPARE(colourAt(1, true), theme::selectedOutline().name());
    QCOMPARE(colourAt(0, false), theme::surface().name());
    // A suggestion's edge takes the warning colour, and a match's edge the success colour.
    QCOMPARE(colourAt(2, true), theme::warning().name());
    QCOMPARE(colourAt(3, true), theme::success().name());

    // A tap on a cashbook card asks for its detail, but not while the screen is busy.
    QSignalSpy detail(c.list, &ReconciliationCardList::detailRequested);
    // A held reply is kept back by the server until releaseHeld, so the load stays in flight and
    // the state stays busy during the first tap.
    Reply held = Reply::json(cashbook_fixtures::report(ordered_json::array()));
    held.held = true;
    c.env.server().route(QStringLiteral("/api/tcas_drevanti.php"), held);
    c.state._selectCashbook(ReconciliationCashbookSelection::trust);
    // The load task is started but not awaited yet, so the test can tap while it waits on the
    // server.
    auto loading = c.state._loadCashbook();
    QVERIFY(c.state.busy());
    c.list->redraw();
    QTest::mouseClick(c.list->viewport(), Qt::LeftButton, {}, c.list->cardRect(0).center());
    // The tap during the busy load emits no detail request.
    QCOMPARE(detail.size(), 0);
    // The release waits until the request has actually reached the server and is held; releasing
    // earlier would find nothing to let go.
    QTRY_COMPARE(c.env.server().heldReplies(), 1);
    c.env.server().releaseHeld();
    // The held reply is a report with no rows; awaiting the task ends the load and clears busy.
    testing::await(std::move(loading));
    QVERIFY(!c.state.busy());
    QTest::mouseClick(c.list->viewport(), Qt::LeftButton, {}, c.list->cardRect(0).center());
    // Once idle, the same tap emits one request whose first argument is the tapped card's entry.
    QCOMPARE(detail.size(), 1);
    QCOMPARE(detail.at(0).at(0).value<ReconciliationEntry>().id, first.id);
}

// Of the 40 pairs, pair i has the statement and cashbook ids numbered i, amount 100 + i cents, and
// day 1 + i % 28 of the period. Two cashbook-only postings are added, one inside the period and
// one before it.
void ReconciliationCardsTest::filterAndScroll()
{
    Cards c;
    c.show();
    ReconciliationResult result;
    for (int i = 0; i < 40; ++i) {
        const ReconciliationEntry s = entry(QStringLiteral("statement-%1").arg(i), QDate(2026, 3, 1 + i % 28), 100 + i,
                                            ReconciliationDirection::payment);
        ReconciliationEntry cb = s;
        cb.id = QStringLiteral("cashbook-trust-1-%1").arg(i);
        result.matched.push_back({s, cb});
    }
    result.unmatchedStatement.push_back(
        entry(QStringLiteral("statement-x"), QDate(2026, 3, 9), 7, ReconciliationDirection::deposit));
    result.cashbookOnly.push_back(
        entry(QStringLiteral("cashbook-in"), QDate(2026, 3, 9), 8, ReconciliationDirection::deposit));
    result.cashbookOnly.push_back(
        entry(QStringLiteral("cashbook-before"), QDate(2026, 2, 20), 9, ReconciliationDirection::deposit));
    c.list->showComparison(result, QDate(2026, 3, 1), QDate(2026, 3, 31));
    // The list holds 40 matched, 1 unmatched statement and 1 cashbook-only card, which makes 42.
    QCOMPARE(c.list->count(), 42); // the posting before the period is left out

    // Each filter replaces the one before it rather than narrowing it, so "All" after
    // "Suggestions" is back at 42; the result has no suggestions, so that filter shows none.
    const std::pair<const char *, int> filters[] = {
        {"Matched", 40}, {"Statement unmatched", 1}, {"Cashbook only", 1}, {"Suggestions", 0}, {"All", 42}};
    for (const auto &[filter, count] : filters) {
        c.list->setFilter(QString::fromLatin1(filter));
        QCOMPARE(c.list->count(), count);
    }

    // A cashbook list scrolls its card to the top of the view.
    std::vector<ReconciliationEntry> postings;
    // The postings keep the order of the matched pairs, so posting i lands on row i.
    for (const ReconciliationPair &p : result.matched)
        postings.push_back(p.cashbook);
    c.list->showCashbook(postings, std::nullopt);
    // An unknown id is reported as not found and does not scroll.
    QVERIFY(!c.list->scrollToEntry(QStringLiteral("no-such-entry")));
    QVERIFY(c.list->scrollToEntry(QStringLiteral("cashbook-trust-1-12")));
    const int row = c.list->rowOf(QStringLiteral("cashbook-trust-1-12"));
    QCOMPARE(row, 12);
    // The scroll may settle only after further events, hence the wait; a top of 0 means the card
    // sits at the top of the view.
    QTRY_COMPARE(c.list->visualRect(c.list->model()->index(row, 0)).top(), 0);
}

// A description takes one line when its shaped width fits the room, else two, whatever the
// characters (the quick sum of the characters' own widths decides only where it surely fits).
void ReconciliationCardsTest::descriptionLines_data()
{
    QTest::addColumn<QString>("description");
    // Room at or above the shaped width gives one line, and less than it gives two.
    QTest::addColumn<int>("slack"); // the room less the shaped width: one line from 0 on
    // Pairs such as AV and To are commonly kerned, so their shaped width can fall below the sum of
    // the glyphs' own widths; a slack of 0 then catches any line break decided from that sum.
    const QString kerned = QStringLiteral("AVAWAY To Ty Te Yo LT AVAWAY To Ty Te Yo LT");
    // Characters outside Latin-1 must be measured by shaping too.
    const QString greek = QStringLiteral("Πληρωμή ενοικίου γραφείου Μαρτίου");
    QTest::newRow("short") << QStringLiteral("Rent office") << 200;
    QTest::newRow("long, Latin-1") << QStringLiteral("Zahlung an Müller & Söhne für Büromöbel") << -100;
    QTest::newRow("kerned, fits") << kerned << 0;
    QTest::newRow("kerned, a pixel short") << kerned << -1;
    QTest::newRow("Greek, fits") << greek << 0;
    QTest::newRow("Greek, a pixel short") << greek << -1;
}

// The room is set to the demibold shaped width plus the row's slack. The list is resized so that
// exactly this much room remains for the description, and the card's height is compared with that
// of a short one-line card.
void ReconciliationCardsTest::descriptionLines()
{
    QFETCH(QString, description);
    QFETCH(int, slack);
    Cards c;
    c.show();
    // The width is taken in the list's font at DemiBold weight, the weight at which the test
    // expects the card to draw the description.
    QFont font = c.list->font();
    font.setWeight(QFont::DemiBold);
    const int room = QFontMetrics(font).horizontalAdvance(description) + slack;
    // Room under 120 px fails here instead of testing a cramped card.
    QVERIFY(room >= 120);
    // The description takes the card's width less 12 px of padding on each side; the card the
    // list's width less 8 px of margin on each side.
    c.list->resize(room + 2 * 12 + 2 * 8, 700);
    // The wait lasts until the viewport has the full new width, since a smaller viewport would
    // leave less room than computed.
    QTRY_COMPARE(c.list->viewport()->width(), room + 2 * 12 + 2 * 8);
    ReconciliationEntry posting =
        entry(QStringLiteral("cashbook-trust-1-0"), QDate(2026, 3, 5), 1000, ReconciliationDirection::payment);
    posting.description = description;
    // A second posting with the short description "Rent" gives the one-line height to compare
    // with.
    ReconciliationEntry reference = posting;
    reference.id = QStringLiteral("cashbook-trust-1-1");
    reference.description = QStringLiteral("Rent");
    c.list->showCards(
        {{.kind = Kind::cashbookEntry, .entry = posting}, {.kind = Kind::cashbookEntry, .entry = reference}});
    const int height = c.list->sizeHintForIndex(c.list->model()->index(0, 0)).height();
    const int oneLine = c.list->sizeHintForIndex(c.list->model()->index(1, 0)).height();
    // The card must be taller than the one-line card exactly when the room falls short of the
    // shaped width.
    QCOMPARE(height > oneLine, slack < 0);
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because a
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(ReconciliationCardsTest)
#include "tst_reconciliation_cards.moc"

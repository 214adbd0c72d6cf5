// The statement of account screen against the fixture backend: how it opens, the account
// search, the widths at which its parts change, its states, the panel and the lines with their
// running balances and totals, the row menu and its dialogs, the loading placeholder and a whole
// working session.

#include "await.h"
#include "fake_file_selection.h"
#include "keyboard.h"
#include "navigator_window.h"
#include "pdf_text.h"
#include "statement_fixtures.h"
#include "test_env.h"

#include "core/office/zip_archive.h"
#include "core/platform/platform.h"
#include "core/prefs/firm_profile.h"
#include "core/prefs/last_account.h"
#include "core/shell/lumora_shell.h"
#include "core/shell/selected_date.h"
#include "core/ui/account_field.h"
#include "core/ui/action_button.h"
#include "core/ui/confirm_dialog.h"
#include "core/ui/form_inputs.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/ui/previous_page_guard.h"
#include "core/ui/theme.h"
#include "core/ui/tone_button.h"
#include "core/util/clock.h"
#include "core/util/money.h"
#include "statements/invoice_line_cards.h"
#include "statements/invoice_lines_model.h"
#include "statements/invoice_lines_table.h"
#include "statements/invoice_parts.h"
#include "statements/invoice_screen.h"
#include "statements/services/invoice_screen_state.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

using Reply = FixtureServer::Reply;
using statement_fixtures::plainStatement;
using statement_fixtures::reply;
using statement_fixtures::row;

namespace {

// The three server paths the fake backend answers: the statement itself, the account search, and
// the save of added items.
const QString kInvoicePath = QStringLiteral("/api/invoice.php");
const QString kSearchPath = QStringLiteral("/api/search_acc.php");
const QString kSavePath = QStringLiteral("/api/save_invoice_items.php");
// The user id under which each screen opens and under which the last account is remembered and
// read back.
const QString kUser = QStringLiteral("7");

// Each test's window, environment and screen; the screen is held by QPointer, which reads as null
// once the screen is deleted, so a check can tell whether leaving destroyed it.
struct Harness {
    TestEnv env;
    std::unique_ptr<NavigatorWindow> window;
    QPointer<InvoiceScreen> screen;

    explicit Harness(int width = 1280)
    {
        // Fixing the clock at 1 March 2024 09:00 keeps interest, the date of added items and every
        // closing balance the same on each run.
        app_clock::setNowFunction([] { return statement_fixtures::workedExampleNow(); });
        window = std::make_unique<NavigatorWindow>(QSize(width, 720));
    }

    // The window made as wide as the screen needs to be that wide.
    void setScreenWidth(int width)
    {
        QTRY_VERIFY(screen->isVisible());
        // The window keeps its extra width over the screen, so the screen lands on the width asked
        // for: with a window of 1280 around a screen of 1240, asking for 700 makes the window 740
        // wide.
        window->window.resize(width + window->window.width() - screen->width(), 720);
        QTRY_COMPARE(screen->width(), width);
    }

    // Awaits the stored last account for kUser, so the screen finds it as soon as it opens.
    void remember(const QString &account) { testing::await(LastAccount::remember(kUser, account)); }

    void open(std::optional<QString> account = std::nullopt)
    {
        // Pushing the screen on the navigator puts it above the window's first page, which is why
        // leaving brings the depth from 2 back to 1.
        screen = new InvoiceScreen(kUser, QStringLiteral("Firm"), std::move(account));
        window->nav->push(screen);
    }

    InvoiceScreenState *state() const { return screen->state(); }
    InvoiceLinesModel *model() const { return screen->linesModel(); }
    // Each lookup takes the first child of that type, so it relies on the screen holding one such
    // widget.
    ui::AccountField *field() const { return screen->findChild<ui::AccountField *>(); }
    InvoiceActions *actions() const { return screen->findChild<InvoiceActions *>(); }
    InvoiceAccountPanel *panel() const { return screen->findChild<InvoiceAccountPanel *>(); }
    // The body is whichever page the screen's stack shows at the moment, the empty page or the
    // loaded statement.
    QWidget *body() const { return screen->findChild<QStackedWidget *>()->currentWidget(); }
    QString message() const { return ui::currentMessage(screen); }

    void openLoaded(const ordered_json &statement = plainStatement())
    {
        // The route must be in place before opening, since a screen opened with an account asks
        // for its statement at once.
        env.server().route(kInvoicePath, Reply::json(statement));
        open(QStringLiteral("A12"));
        QTRY_VERIFY(state()->hasLoadedAccount());
    }

    // Cells read the model's display text, such as "R 60.00" for a fee or a balance.
    QString cell(int row, int column) const { return model()->index(row, column).data().toString(); }
    // The closing balance and total interest as the bar below the table shows them.
    QLabel *totalsLabel(const char *name) const { return screen->findChild<QLabel *>(QString::fromLatin1(name)); }
    QString closing() const
    {
        // An empty text when the label is missing makes a comparison fail instead of dereferencing
        // null.
        QLabel *value = totalsLabel("closingValue");
        return value ? value->text() : QString();
    }

    // An item added at the end, described and priced; its line.
    int addItem(const QString &fee = QStringLiteral("100"))
    {
        // The add action appends a line at the end; its description is set before its fee and its
        // quantity keeps the default 1, so the default item totals 100.
        screen->_onStatementActionSelected(QStringLiteral("add"));
        const int item = model()->lineCount() - 1;
        model()->setData(model()->index(item, InvoiceLinesModel::Description), QStringLiteral("Consultation"));
        model()->setData(model()->index(item, InvoiceLinesModel::Fee), fee);
        return item;
    }
};

// The contrast ratio of two colours (WCAG 2).
double contrast(const QColor &a, const QColor &b)
{
    // Relative luminance: each sRGB channel is made linear (small values divided by 12.92, the
    // rest raised to the power 2.4) and the three are weighted 0.2126, 0.7152 and 0.0722.
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double x = luminance(a) + 0.05;
    const double y = luminance(b) + 0.05;
    // The lighter over the darker, each with 0.05 added, so the ratio runs from 1 for one colour
    // against itself to 21 for white on black (1.05 / 0.05).
    return std::max(x, y) / std::min(x, y);
}

// A reply of `count` fees (ids 1 to count), no capital and no interest.
ordered_json manyFees(int count)
{
    // Every fee is 10 on the same day, so the running balance after fee n is 10 × n, and 300 fees
    // end at 3000.00.
    ordered_json rows = ordered_json::array();
    for (int i = 1; i <= count; ++i)
        rows.push_back(row(i, "20240201", "FEE", {{"business_debit", 10}}, "Fee"));
    return reply({{"account_number", "A12"}, {"name", "Jones"}, {"irate", 0}, {"judgementcost", "0"}}, rows);
}

} // namespace

class InvoiceScreenTest : public QObject {
    Q_OBJECT
private slots:
    void opening_data();
    void opening();
    void search_data();
    void search();
    void searchSpacesAndFailures();
    void widths_data();
    void widths();
    void states();
    void panelAndTotals();
    void lines();
    void typingInTheTable();
    void decisions();
    void rowMenuAndDialogs();
    void narrowCards();
    void placeholder_data();
    void placeholder();
    void workingSession();
    void linesAddUpInCents_data();
    void linesAddUpInCents();
    void savedItemsAreReadOnly();
    void datesToReviewAreMarked();
    void amountsBeyondTheLargestAreRefused();
    void leavingAsksAboutUnsavedWork_data();
    void leavingAsksAboutUnsavedWork();
    void moneyShowsAtSevenHundredPixels();
    void readOnlyLinesAreReadable();
    void focusStaysOnTheScreen();
    void arrowKeysLeaveCells();
    void narrowFormMakesCardsOnlyInView();
    void tabGoesThroughEveryCardInView();
    void functionKeysKeepTheWork();
    void typingGoesIntoTheAddedLine_data();
    void typingGoesIntoTheAddedLine();
};

void InvoiceScreenTest::opening_data()
{
    QTest::addColumn<std::optional<QString>>("initial");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("fieldText");
    QTest::addColumn<QString>("loaded"); // empty: nothing is loaded

    // A given account is trimmed, " A12 " loading A12, and it wins over the remembered B7.
    QTest::newRow("given, spaces around") << std::optional<QString>(QStringLiteral(" A12 ")) << "B7"
                                          << "A12"
                                          << "A12";
    // With none given, the remembered account is both loaded and shown in the field.
    QTest::newRow("none, remembered") << std::optional<QString>() << "B7"
                                      << "B7"
                                      << "B7";
    // An account given empty or as spaces only still loads the remembered one, but leaves the
    // field empty.
    QTest::newRow("empty, remembered") << std::optional<QString>(QString()) << "B7"
                                       << ""
                                       << "B7";
    QTest::newRow("spaces, remembered") << std::optional<QString>(QStringLiteral("  ")) << "B7"
                                        << ""
                                        << "B7";
    // With nothing given and nothing remembered the screen stays empty and asks the server
    // nothing.
    QTest::newRow("none, none remembered") << std::optional<QString>() << ""
                                           << ""
                                           << "";
}

void InvoiceScreenTest::opening()
{
    QFETCH(std::optional<QString>, initial);
    QFETCH(QString, remembered);
    QFETCH(QString, fieldText);
    QFETCH(QString, loaded);

    Harness h;
    if (!remembered.isEmpty())
        h.remember(remembered);
    // The reply's account number follows the case; when nothing is to be loaded the route is never
    // used.
    h.env.server().route(kInvoicePath, Reply::json(plainStatement(loaded.toLatin1().constData())));
    h.open(initial);
    if (loaded.isEmpty()) {
        QTRY_VERIFY(h.body()->isVisible());
        QCOMPARE(h.field()->text(), QString());
        QVERIFY(h.screen->findChild<QLabel *>(QStringLiteral("tableEmpty"))->isVisible());
        QCOMPARE(h.actions()->compactTip({}), QStringLiteral("Select an account to enable actions"));
        QVERIFY(!h.actions()->button(QStringLiteral("add"))->isEnabled());
        // No account means no request at all, the empty-table notice and every action disabled.
        QVERIFY(h.env.server().requestsTo(kInvoicePath).isEmpty());
        return;
    }
    QTRY_VERIFY(h.state()->hasLoadedAccount());
    const auto requests = h.env.server().requestsTo(kInvoicePath);
    QCOMPARE(requests.size(), 1);
    // Exactly one request, whose acno query is the trimmed or the remembered account.
    QCOMPARE(requests[0].query(QStringLiteral("acno")), loaded);
    QCOMPARE(h.field()->text(), fieldText);
    QVERIFY(h.panel()->isVisible());
    QCOMPARE(h.panel()->value(QStringLiteral("Account")), loaded);
}

void InvoiceScreenTest::search_data()
{
    QTest::addColumn<std::optional<QString>>("initial");
    QTest::addColumn<QString>("fieldText");
    QTest::newRow("opened without an account") << std::optional<QString>() << "C3";
    QTest::newRow("opened with one") << std::optional<QString>(QStringLiteral("A12")) << "C3 - Jones";
}

void InvoiceScreenTest::search()
{
    QFETCH(std::optional<QString>, initial);
    QFETCH(QString, fieldText);
    Harness h;
    h.env.server().route(kInvoicePath, Reply::json(plainStatement("C3")));
    h.env.server().route(kSearchPath,
                         Reply::json({{"success", true}, {"data", {{{"account_number", "C3"}, {"name", "Jones"}}}}}));
    h.open(initial);
    h.field()->edit()->setFocus();
    // The field's text is selected first, so the first key replaces it rather than adding to it.
    h.field()->edit()->selectAll();
    // Every keystroke searches at once.
    QTest::keyClicks(h.field()->edit(), QStringLiteral("J"));
    // repliesWritten counts the answers sent, so seeing 1 after "J" and 2 after "o" shows one
    // search per key, the last with the whole text "Jo".
    QTRY_COMPARE(h.env.server().repliesWritten(kSearchPath), 1);
    QTest::keyClicks(h.field()->edit(), QStringLiteral("o"));
    QTRY_COMPARE(h.env.server().repliesWritten(kSearchPath), 2);
    QCOMPARE(h.env.server().requestsTo(kSearchPath).last().query(QStringLiteral("search")), QStringLiteral("Jo"));
    QTRY_COMPARE(h.field()->resultsView()->model()->rowCount(), 1);
    // Choosing the hit loads C3 and makes it the remembered account for kUser.
    h.field()->choose(h.field()->results().first());
    QTRY_VERIFY(h.state()->hasLoadedAccount());
    QCOMPARE(h.state()->accountNumber(), QStringLiteral("C3"));
    QTRY_COMPARE(LastAccount::current(kUser), QStringLiteral("C3"));
    // The field then reads "C3" when the screen opened with no account and "C3 - Jones" when one
    // had been loaded before.
    QTRY_COMPARE(h.field()->text(), fieldText);
}

void InvoiceScreenTest::searchSpacesAndFailures()
{
    Harness h;
    h.openLoaded();
    QCOMPARE(LastAccount::current(kUser), QStringLiteral("A12"));
    h.field()->edit()->setFocus();
    h.field()->edit()->selectAll();
    // Spaces alone forget the remembered account and send no search, while the statement already
    // loaded stays.
    QTest::keyClicks(h.field()->edit(), QStringLiteral("  "));
    QTRY_COMPARE(LastAccount::current(kUser), QString());
    QVERIFY(h.env.server().requestsTo(kSearchPath).isEmpty());
    QVERIFY(h.state()->hasLoadedAccount()); // the statement stays

    // A search answered with status 500 ends quietly: the field stops searching, shows no results
    // and raises no message.
    h.env.server().route(kSearchPath, Reply::text("oops", 500));
    QTest::keyClicks(h.field()->edit(), QStringLiteral("J"));
    QTRY_COMPARE(h.env.server().repliesWritten(kSearchPath), 1);
    QTRY_VERIFY(!h.field()->isSearching());
    QCOMPARE(h.field()->resultsView()->model()->rowCount(), 0);
    QCOMPARE(h.message(), QString());

    // A hit without an account number loads nothing.
    h.field()->choose(Client{.acno = QString(), .name = QStringLiteral("Nobody")});
    QTRY_COMPARE(h.message(), QStringLiteral("Please enter an account number."));
    // The invoice path still has only the single request openLoaded made, so the empty account
    // number loaded nothing.
    QCOMPARE(h.env.server().requestsTo(kInvoicePath).size(), 1);
}

void InvoiceScreenTest::widths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wideActions");
    QTest::addColumn<bool>("table");
    // From 1100 pixels the actions show wide and at 1099 compact; the table needs a body of 650
    // pixels between the two margins, and at 649 the cards take its place.
    QTest::newRow("1100") << 1100 << true << true;
    QTest::newRow("1099") << 1099 << false << true;
    QTest::newRow("body 650") << 650 + 2 * InvoiceScreen::kBodyMargin << false << true;
    QTest::newRow("body 649") << 649 + 2 * InvoiceScreen::kBodyMargin << false << false;
}

void InvoiceScreenTest::widths()
{
    QFETCH(int, width);
    QFETCH(bool, wideActions);
    QFETCH(bool, table);
    Harness h(width);
    h.openLoaded();
    h.setScreenWidth(width);
    QTRY_COMPARE(h.actions()->isWide(), wideActions);
    QCOMPARE(h.actions()->compactButton()->isVisible(), !wideActions);
    auto *lines = h.screen->findChild<InvoiceLinesTable *>();
    QTRY_COMPARE(lines->isVisible(), table);
    QCOMPARE(h.screen->findChild<InvoiceLineCards *>()->isVisible(), !table);
    if (table) {
        // Every column but Description has a fixed width in pixels; Description takes what is
        // left, never less than kMinimumDescription.
        const QList<QPair<int, int>> widths{{InvoiceLinesModel::Item, 75},      {InvoiceLinesModel::Date, 120},
                                            {InvoiceLinesModel::Quantity, 100}, {InvoiceLinesModel::Fee, 150},
                                            {InvoiceLinesModel::Balance, 150},  {InvoiceLinesModel::Menu, 48}};
        for (const auto &[column, pixels] : widths)
            QCOMPARE(lines->columnWidth(column), pixels);
        QVERIFY(lines->columnWidth(InvoiceLinesModel::Description) >= InvoiceLinesTable::kMinimumDescription);
        QStringList titles;
        for (int c = 0; c < InvoiceLinesModel::ColumnCount; ++c)
            titles << h.model()->headerData(c, Qt::Horizontal).toString();
        // Column titles in model order; the menu column has none.
        QCOMPARE(titles, statement_fixtures::texts(
                             {"Item", "Date", "Description", "Quantity", "Fee", "Line Total", "Balance", ""}));
    }
}

// The states: what the actions, the compact button, the panel and the body show in each.
void InvoiceScreenTest::states()
{
    Harness h(1000);
    h.env.server().route(kInvoicePath, Reply::json(plainStatement()));
    h.open();
    ui::ToneButton *compact = h.actions()->compactButton();
    // The colours of a disabled compact button: grey page fill, action border and faint text.
    const ui::ToneColours grey{theme::greyPage(), theme::actionBorder(), theme::faintText()};
    // No account.
    QTRY_VERIFY(compact->isVisible());
    QCOMPARE(compact->toolTip(), QStringLiteral("Select an account to enable actions"));
    QVERIFY(!compact->isEnabled());
    QCOMPARE(compact->colours(), grey);
    QVERIFY(!h.panel()->isVisible());

    // Loading (also after a statement was shown).
    h.env.server().route(kInvoicePath, Reply{.body = json::dumpBytes(plainStatement()), .held = true});
    // The held reply is not answered until releaseHeld, so the screen stays in its loading state
    // long enough for the checks, even though a statement was shown before.
    ui::launch(h.state()->loadAccount(QStringLiteral("A12")));
    QTRY_COMPARE(compact->toolTip(), QStringLiteral("Loading account"));
    QVERIFY(!compact->isEnabled());
    QVERIFY(h.screen->findChild<AccountLoadingShimmer *>()->isVisible());
    QVERIFY(!h.panel()->isVisible());
    // Waiting until the held reply has reached the server makes releaseHeld release exactly one.
    QTRY_COMPARE(h.env.server().heldReplies(), 1);
    QCOMPARE(h.env.server().releaseHeld(), 1);

    // Loaded.
    QTRY_VERIFY(compact->isEnabled());
    QCOMPARE(compact->toolTip(), QStringLiteral("Actions for A12"));
    QCOMPARE(compact->colours(), (ui::ToneColours{theme::actionBlue(), theme::actionBlue(), theme::onPrimary()}));
    // A pixel of the grabbed button proves the blue is painted, not only set among its colours.
    QTRY_COMPARE(compact->grab().toImage().pixelColor(10, 24), theme::actionBlue());
    QVERIFY(h.panel()->isVisible());

    // Saving: everything disabled, the button stays blue.
    h.screen->_onStatementActionSelected(QStringLiteral("add"));
    // An added line given a description, a fee of 100 and a quantity of 1 leaves the save
    // something to send.
    h.state()->changeLine(h.model()->lineCount() - 1, QStringLiteral("Consultation"), 100, 1);
    // Holding the save reply keeps isSaving true while the buttons are checked.
    h.env.server().route(kSavePath, Reply{.body = R"({"success":true})", .held = true});
    h.screen->_onStatementActionSelected(QStringLiteral("save_items"));
    QTRY_VERIFY(h.state()->isSaving());
    QVERIFY(!compact->isEnabled());
    QCOMPARE(compact->colours(), (ui::ToneColours{theme::actionBlue(), theme::actionBlue(), theme::faintText()}));
    // Switching to the wide form makes every button present so each one's disabled state can be
    // read.
    h.actions()->setWide(true);
    for (const char *key : {"add", "save_items", "pdf", "share_word"})
        QVERIFY(!h.actions()->button(QString::fromLatin1(key))->isEnabled());
    QVERIFY(!h.actions()->exportButton()->isEnabled());
    const int rows = h.model()->lineCount();
    h.screen->_onStatementActionSelected(QStringLiteral("add")); // ignored while saving
    // An add while saving changes nothing, so the line count stays where it was.
    QCOMPARE(h.model()->lineCount(), rows);
    QTRY_COMPARE(h.env.server().heldReplies(), 1);
    QCOMPARE(h.env.server().releaseHeld(), 1);
    QTRY_VERIFY(!h.state()->isSaving());
    QVERIFY(h.actions()->exportButton()->isEnabled());

    // Loaded without an account number: shown, but no actions.
    ordered_json noNumber = plainStatement();
    // Without account_number the statement still shows, yet the actions stay as they are with no
    // account.
    noNumber["account"].erase("account_number");
    h.env.server().route(kInvoicePath, Reply::json(noNumber));
    ui::launch(h.state()->loadAccount(QStringLiteral("A12")));
    // Waiting on both conditions together shows this second load has ended, not merely that the
    // earlier state is still on screen.
    QTRY_VERIFY(!h.state()->isLoading() && h.state()->accountNumber().isEmpty());
    QVERIFY(h.panel()->isVisible());
    QVERIFY(!h.actions()->exportButton()->isEnabled());
    QCOMPARE(compact->toolTip(), QStringLiteral("Select an account to enable actions"));
}

void InvoiceScreenTest::panelAndTotals()
{
    Harness h;
    app_clock::setNowFunction([] { return statement_fixtures::workedExampleNow(); });
    // The worked example closes at 10000 capital + 241.75 interest − 2000 trust credit + 500 fee +
    // 1500 judgment cost + 230; the 230 is the commission on the 2000 credit at the plain
    // statement's 11.50 per 100.
    h.openLoaded(statement_fixtures::workedExample());
    QCOMPARE(h.panel()->value(QStringLiteral("Account")), QStringLiteral("A12"));
    QCOMPARE(h.panel()->value(QStringLiteral("Client")), QStringLiteral("Jones"));
    // The capital date is the reply's opened_date 20240101 shown with dashes, and the rate 15.5
    // shows as 15.50%.
    QCOMPARE(h.panel()->value(QStringLiteral("Capital Date")), QStringLiteral("2024-01-01"));
    QCOMPARE(h.panel()->value(QStringLiteral("Capital Owing")), QStringLiteral("10000.00"));
    QCOMPARE(h.panel()->value(QStringLiteral("Total Credits")), QStringLiteral("2000.00"));
    QCOMPARE(h.panel()->value(QStringLiteral("Interest Rate")), QStringLiteral("15.50%"));
    QCOMPARE(h.closing(), QStringLiteral("10471.75"));
    // The last line's running balance is the closing balance; total interest is its own row.
    const int last = h.model()->lineCount() - 1;
    QCOMPARE(h.cell(last, InvoiceLinesModel::Balance), QStringLiteral("R 10471.75"));
    QCOMPARE(h.totalsLabel("closingLabel")->text(), QStringLiteral("CLOSING BALANCE"));
    QCOMPARE(h.totalsLabel("interestLabel")->text(), QStringLiteral("TOTAL INTEREST"));
    QCOMPARE(h.totalsLabel("interestValue")->text(), QStringLiteral("241.75"));

    // No capital row: "-" and 0.00.
    h.env.server().route(kInvoicePath, Reply::json(plainStatement()));
    ui::launch(h.state()->loadAccount(QStringLiteral("A12")));
    // For the plain statement: 250 + 60 + 4.60 commission − 100 trust credit + 11.50 commission +
    // 300 judgment cost = 526.10.
    QTRY_COMPARE(h.closing(), QStringLiteral("526.10"));
    QCOMPARE(h.panel()->value(QStringLiteral("Capital Date")), QStringLiteral("-"));
    QCOMPARE(h.panel()->value(QStringLiteral("Capital Owing")), QStringLiteral("0.00"));
    // Total credits are 140, the reply's total_credits, which here equals the 40 and the 100
    // credited.
    QCOMPARE(h.panel()->value(QStringLiteral("Total Credits")), QStringLiteral("140.00"));
    QCOMPARE(h.panel()->value(QStringLiteral("Interest Rate")), QStringLiteral("0.00%"));
}

// The lines: what they show, which take edits, and how an edit runs through every balance below.
void InvoiceScreenTest::lines()
{
    Harness h;
    h.openLoaded(statement_fixtures::workedExample());
    InvoiceLinesModel *model = h.model();
    const QList<StatementTransaction> rows = h.state()->rows();
    for (int i = 0; i < rows.size(); ++i) {
        const QString type = rows[i].type;
        // Read-only lines are the first one and every INTEREST or COMMISSION line, and the fee
        // cell's editable flag must agree with isReadOnly on each.
        const bool readOnly = i == 0 || type == QLatin1String("INTEREST") || type == QLatin1String("COMMISSION");
        QCOMPARE(model->isReadOnly(i), readOnly);
        QCOMPARE(bool(model->flags(model->index(i, InvoiceLinesModel::Fee)) & Qt::ItemIsEditable), !readOnly);
    }
    QCOMPARE(rows.last().type, QStringLiteral("JUDGMENT_COST"));

    // A quantity of 2 on a line whose step is 500 adds 500 more to it and every line below.
    const int fee =
        h.state()->rows().indexOf(*std::find_if(rows.begin(), rows.end(), [](const auto &r) { return r.id == 12; }));
    // The balances are kept as shown before the edit so each line's change can be measured
    // afterwards.
    QStringList before;
    for (int i = 0; i < rows.size(); ++i)
        before << h.cell(i, InvoiceLinesModel::Balance);
    // Row 12's key is kept to check it survives the later add.
    const QString key = h.state()->rowKeys().value(12);
    // A quantity of 2 on the 500 fee makes its line total 1000, adding 500 to its balance and each
    // below: 10471.75 + 500 = 10971.75.
    model->setData(model->index(fee, InvoiceLinesModel::Quantity), QStringLiteral("2"));
    QCOMPARE(h.cell(fee, InvoiceLinesModel::LineTotal), QStringLiteral("R 1000.00"));
    for (int i = 0; i < rows.size(); ++i) {
        // mid(2) drops the "R " before the figure is read as a number.
        const double was = before[i].mid(2).toDouble();
        const double now = h.cell(i, InvoiceLinesModel::Balance).mid(2).toDouble();
        // Every line from the fee down moves by exactly 500 and every line above by nothing, so no
        // later line's amount is worked out again from the new balance.
        QCOMPARE(now - was, i >= fee ? 500.0 : 0.0);
    }
    QCOMPARE(h.closing(), QStringLiteral("10971.75"));
    // A fee typed keeps the quantity apart: 120 x 2.
    model->setData(model->index(fee, InvoiceLinesModel::Fee), QStringLiteral("120"));
    // The typed fee replaces the fee and the quantity still applies: 120 × 2 = 240, and 10971.75 −
    // 1000 + 240 = 10211.75.
    QCOMPARE(h.cell(fee, InvoiceLinesModel::LineTotal), QStringLiteral("R 240.00"));
    QCOMPARE(h.closing(), QStringLiteral("10211.75"));
    // A new line after it leaves the line its key and texts.
    h.screen->_onStatementActionSelected(QStringLiteral("add"));
    // Adding a line leaves row 12 its key, which begins "invoice-row-12-", and keeps its typed fee
    // "120" and quantity 2.
    QCOMPARE(h.state()->rowKeys().value(12), key);
    QVERIFY(key.startsWith(QStringLiteral("invoice-row-12-")));
    QCOMPARE(model->line(fee).feeText(), QStringLiteral("120"));
    QCOMPARE(h.cell(fee, InvoiceLinesModel::Quantity), QStringLiteral("2"));

    // A negative closing balance is red, zero is not.
    h.env.server().route(
        kInvoicePath,
        Reply::json(reply({{"account_number", "A12"}, {"irate", 0}, {"judgementcost", "0"}},
                          {row(1, "20240201", "FEE", {{"business_credit", 0.01}}), row(2, "20240202", "FEE")})));
    // A credit of 0.01 and a fee with no amount close at −0.01, which the closing label shows in
    // the danger colour.
    ui::launch(h.state()->loadAccount(QStringLiteral("A12")));
    QTRY_COMPARE(h.closing(), QStringLiteral("-0.01"));
    QLabel *closing = h.totalsLabel("closingValue");
    QCOMPARE(closing->palette().color(QPalette::WindowText), theme::danger());
    int zero = 0;
    // The row with id 2 is found by its id, as the screen's order of lines need not follow the
    // reply's.
    while (h.state()->rows()[zero].id != 2)
        ++zero;
    // A fee of 0.01 on it brings the closing to 0.00, which is not shown in the danger colour.
    model->setData(model->index(zero, InvoiceLinesModel::Fee), QStringLiteral("0.01"));
    QCOMPARE(h.closing(), QStringLiteral("0.00"));
    QVERIFY(closing->palette().color(QPalette::WindowText) != theme::danger());
}

// Keys typed into a line's fee in the table reach the balances at each keystroke, and the
// field keeps what was typed.
void InvoiceScreenTest::typingInTheTable()
{
    Harness h;
    h.openLoaded();
    // The window must be active for focus and key events to reach the editor.
    QVERIFY(h.window->activate());
    auto *table = h.screen->findChild<InvoiceLinesTable *>();
    table->setFocus();
    table->setCurrentIndex(h.model()->index(1, InvoiceLinesModel::Fee));
    // F2 opens the fee editor, named lineFee, holding the plain amount 60.00 without the "R ".
    QTest::keyClick(table, Qt::Key_F2);
    QLineEdit *editor = nullptr;
    QTRY_VERIFY((editor = table->findChild<QLineEdit *>(QStringLiteral("lineFee"))) && editor->hasFocus());
    QCOMPARE(editor->text(), QStringLiteral("60.00"));
    editor->selectAll();
    // Each keystroke reaches the balances: "2" replaces the 60, giving 526.10 − 60 + 2 = 468.10,
    // and "200" then gives 526.10 − 60 + 200 = 666.10.
    QTest::keyClicks(editor, QStringLiteral("2"));
    QCOMPARE(h.closing(), QStringLiteral("468.10")); // 60 became 2
    QTest::keyClicks(editor, QStringLiteral("00"));
    QCOMPARE(h.closing(), QStringLiteral("666.10"));
    QCOMPARE(editor->text(), QStringLiteral("200"));
    QTest::keyClicks(editor, QStringLiteral("x")); // refused by the field
    QCOMPARE(editor->text(), QStringLiteral("200"));
    // The menu column's key opens the row menu.
    table->setCurrentIndex(h.model()->index(1, InvoiceLinesModel::Menu));
    QTest::keyClick(table, Qt::Key_Return);
    // Enter in the menu column opens the row menu, whose three entries are sheetEntry buttons on
    // the window.
    QTRY_COMPARE(h.screen->window()->findChildren<QPushButton *>(QStringLiteral("sheetEntry")).size(), 3);
}

// A description edit leaves a row's amount as it was; after "Select Description" a quantity
// edit keeps the description the menu gave.
void InvoiceScreenTest::decisions()
{
    Harness h;
    h.openLoaded();
    InvoiceLinesModel *model = h.model();
    QCOMPARE(h.closing(), QStringLiteral("526.10"));
    // A fee less a payment shows its own amount, the step its balance takes.
    QCOMPARE(h.cell(1, InvoiceLinesModel::Fee), QStringLiteral("R 60.00"));
    QCOMPARE(h.cell(1, InvoiceLinesModel::LineTotal), QStringLiteral("R 60.00"));
    // The line's balance is the 250 of the first line plus its own 60, so 310.00.
    QCOMPARE(h.cell(1, InvoiceLinesModel::Balance), QStringLiteral("R 310.00"));
    // A description edit alone keeps the row's amount and the closing at 526.10, while the new
    // text reaches the row.
    model->setData(model->index(1, InvoiceLinesModel::Description), QStringLiteral("Fee less payment, revised"));
    QCOMPARE(h.closing(), QStringLiteral("526.10"));
    QCOMPARE(h.state()->rows()[1].description, QStringLiteral("Fee less payment, revised"));

    // updateRow with no amount changes only the description, which the cell then shows.
    h.state()->updateRow(1, std::nullopt, QStringLiteral("Court Attendance"));
    QCOMPARE(h.cell(1, InvoiceLinesModel::Description), QStringLiteral("Court Attendance"));
    model->setData(model->index(1, InvoiceLinesModel::Quantity), QStringLiteral("3"));
    QCOMPARE(h.state()->rows()[1].description, QStringLiteral("Court Attendance"));
    QCOMPARE(h.state()->quantity(2), 3.0);
}

void InvoiceScreenTest::rowMenuAndDialogs()
{
    Harness h;
    h.openLoaded();
    // No menu for the first line.
    h.screen->_showRowMenu(0);
    // The first line has no menu, so no sheet entries appear.
    QVERIFY(h.screen->window()->findChildren<QPushButton *>(QStringLiteral("sheetEntry")).isEmpty());

    h.screen->_showRowMenu(1);
    QList<QPushButton *> entries;
    QTRY_COMPARE((entries = h.screen->window()->findChildren<QPushButton *>(QStringLiteral("sheetEntry"))).size(), 3);
    QCOMPARE(entries[0]->text(), QStringLiteral("Select Description"));
    QCOMPARE(entries[1]->text(), QStringLiteral("Change Date"));
    QCOMPARE(entries[2]->text(), QStringLiteral("Delete Item"));
    // Select Description opens a 400-pixel dialog listing ten presets, Consultation first and
    // Other last, with a text field and CANCEL and SAVE buttons.
    entries[0]->click();
    ui::FormDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = ui::FormDialog::current()));
    QCOMPARE(dialog->title(), QStringLiteral("Select Description"));
    QCOMPARE(dialog->width(), 400);
    auto *presets = dialog->findChild<QListWidget *>(QStringLiteral("descriptionPresets"));
    QCOMPARE(presets->count(), 10);
    QCOMPARE(presets->item(0)->text(), QStringLiteral("Consultation"));
    QCOMPARE(presets->item(9)->text(), QStringLiteral("Other"));
    QVERIFY(dialog->button(QStringLiteral("CANCEL")) && dialog->button(QStringLiteral("SAVE")));
    dialog->findChild<QLineEdit *>(QStringLiteral("descriptionText"))->setText(QStringLiteral("typed"));
    // A preset wins over the typed text.
    const QRect at = presets->visualItemRect(presets->item(6));
    // Clicking the seventh preset sets "Court Attendance" at once, although "typed" stands in the
    // text field.
    QTest::mouseClick(presets->viewport(), Qt::LeftButton, {}, at.center());
    QTRY_COMPARE(h.state()->rows()[1].description, QStringLiteral("Court Attendance"));

    // Change Date: its hint, a refused text, then one that is kept.
    ui::launch(h.screen->_changeDate(1));
    QTRY_VERIFY((dialog = ui::FormDialog::current()) && dialog->title() == QStringLiteral("Change Date"));
    auto *date = dialog->findChild<QLineEdit *>(QStringLiteral("dateText"));
    QCOMPARE(date->placeholderText(), QStringLiteral("YYYY-MM-DD"));
    // The date dialog starts from the line's stored 20240202 written with dashes.
    QCOMPARE(date->text(), QStringLiteral("2024-02-02"));
    // "5 March 2024" is refused with a message; the dialog is then opened again, and "2024/03/05"
    // is kept as 20240305.
    date->setText(QStringLiteral("5 March 2024"));
    dialog->button(QStringLiteral("SAVE"))->click();
    QTRY_COMPARE(h.message(), QStringLiteral("Invalid date. Use YYYY-MM-DD."));
    ui::launch(h.screen->_changeDate(1));
    QTRY_VERIFY((dialog = ui::FormDialog::current()) && dialog->title() == QStringLiteral("Change Date"));
    dialog->findChild<QLineEdit *>(QStringLiteral("dateText"))->setText(QStringLiteral("2024/03/05"));
    dialog->button(QStringLiteral("SAVE"))->click();
    QTRY_COMPARE(h.state()->rows()[1].date, QStringLiteral("20240305"));
    QCOMPARE(h.cell(1, InvoiceLinesModel::Date), QStringLiteral("2024-03-05"));

    // Delete Item on a commission line is refused; on the fee line it goes.
    h.screen->_showRowMenu(2);
    QTRY_COMPARE((entries = h.screen->window()->findChildren<QPushButton *>(QStringLiteral("sheetEntry"))).size(), 3);
    entries[2]->click();
    QTRY_COMPARE(h.message(), QStringLiteral("Commission is calculated automatically and cannot be deleted."));
    QTRY_VERIFY(h.screen->window()->findChildren<QPushButton *>(QStringLiteral("sheetEntry")).isEmpty());
    const int count = h.model()->lineCount();
    h.screen->_showRowMenu(1);
    QTRY_COMPARE((entries = h.screen->window()->findChildren<QPushButton *>(QStringLiteral("sheetEntry"))).size(), 3);
    // Deleting the fee line takes its 60 off the closing: 526.10 − 60 = 466.10.
    entries[2]->click();
    QTRY_COMPARE(h.model()->lineCount(), count - 1);
    QCOMPARE(h.closing(), QStringLiteral("466.10"));
}

void InvoiceScreenTest::narrowCards()
{
    // At 500 pixels the lines show as cards, one per line once they are made.
    Harness h(500);
    h.openLoaded();
    auto *cards = h.screen->findChild<InvoiceLineCards *>();
    QTRY_VERIFY(cards->isVisible());
    QTRY_COMPARE(cards->cardCount(), h.model()->lineCount());
    // A soft shadow under each card: darker just below it than in the gap before the next.
    QWidget *window = h.screen->window();
    // Lightness is read at the first card's centre column, one pixel and seven pixels below its
    // bottom, scaled by the device pixel ratio because the grab is in device pixels.
    const auto shadowShows = [&] {
        const QRect first(cards->card(0)->mapTo(window, QPoint(0, 0)), cards->card(0)->size());
        const QImage image = window->grab().toImage();
        const auto lightness = [&](int y) {
            return image.pixelColor(QPoint(first.center().x(), y) * window->devicePixelRatioF()).lightness();
        };
        return lightness(first.bottom() + 1) < lightness(first.bottom() + 7);
    };
    QTRY_VERIFY(shadowShows());
    // Card 1 is the 60 fee and takes typing, while card 2, the commission, does not.
    InvoiceLineCard *fee = cards->card(1);
    QVERIFY(cards->card(2)->feeField()->isReadOnly()); // commission
    QVERIFY(!fee->feeField()->isReadOnly());
    QCOMPARE(fee->feeField()->text(), QStringLiteral("60.00"));
    fee->quantityField()->setFocus();
    fee->quantityField()->selectAll();
    // A quantity of 2 typed on card 1 is stored under row id 2, and the last card's balance
    // becomes 526.10 + 60 = 586.10, not marked negative.
    QTest::keyClicks(fee->quantityField(), QStringLiteral("2"));
    QCOMPARE(h.state()->quantity(2), 2.0);
    QCOMPARE(cards->card(5)->runningBalanceLabel()->text(), QStringLiteral("R 586.10"));
    QVERIFY(!cards->card(5)->runningBalanceLabel()->property("negative").toBool());
}

void InvoiceScreenTest::placeholder_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wideForm");
    QTest::newRow("wide") << 1280 << true;
    QTest::newRow("narrow") << 500 << false;
}

void InvoiceScreenTest::placeholder()
{
    QFETCH(int, width);
    QFETCH(bool, wideForm);
    Harness h(width);
    // With motion reduced the shimmer stands still at phase 0.5 with its progress bar at half, and
    // it moves once motion is allowed again.
    h.env.motion().setReduced(true);
    h.env.server().route(kInvoicePath, Reply{.body = json::dumpBytes(plainStatement()), .held = true});
    h.open(QStringLiteral("A12"));
    AccountLoadingShimmer *shimmer = nullptr;
    QTRY_VERIFY((shimmer = h.screen->findChild<AccountLoadingShimmer *>()) && shimmer->isVisible());
    QCOMPARE(shimmer->accessibleName(), QStringLiteral("Loading account. Please wait."));
    QVERIFY(!shimmer->findChildren<QLabel *>().isEmpty());
    QCOMPARE(shimmer->findChildren<QLabel *>().first()->text(), QStringLiteral("Loading account..."));
    QTRY_COMPARE(shimmer->isWideForm(), wideForm);
    // The placeholder lays out six field columns in the wide form and two in the narrow one.
    QCOMPARE(shimmer->fieldColumns(), wideForm ? 6 : 2);
    QCOMPARE(shimmer->phase(), 0.5);
    QVERIFY(!shimmer->isMoving());
    auto *progress = shimmer->findChild<QProgressBar *>();
    QCOMPARE(progress->value() * 2, progress->maximum());
    h.env.motion().setReduced(false);
    QTRY_VERIFY(shimmer->isMoving());
    QTRY_COMPARE(h.env.server().heldReplies(), 1);
    QCOMPARE(h.env.server().releaseHeld(), 1);
    // Releasing the held reply replaces the placeholder with the statement.
    QTRY_VERIFY(!shimmer->isVisible());
}

// Opened with an account: a fee and a quantity edited, an item added and described, the items
// saved, and the account loaded again from the server.
void InvoiceScreenTest::workingSession()
{
    Harness h;
    h.openLoaded();
    InvoiceLinesModel *model = h.model();
    QVERIFY(model->isReadOnly(0)); // the first place is never edited
    // 300 × 2 = 600 takes the place of the 60: 526.10 − 60 + 600 = 1066.10.
    model->setData(model->index(1, InvoiceLinesModel::Fee), QStringLiteral("300"));
    model->setData(model->index(1, InvoiceLinesModel::Quantity), QStringLiteral("2"));
    QCOMPARE(h.closing(), QStringLiteral("1066.10"));

    // The real Add Item button appends a line whose row type is ITEM.
    h.actions()->button(QStringLiteral("add"))->click();
    const int item = model->lineCount() - 1;
    QCOMPARE(h.state()->rows()[item].type, QStringLiteral("ITEM"));
    model->setData(model->index(item, InvoiceLinesModel::Fee), QStringLiteral("100"));
    model->setData(model->index(item, InvoiceLinesModel::Quantity), QStringLiteral("3"));
    // The description dialog trims " Consultation ", and the item's 100 × 3 = 300 brings the
    // closing to 1366.10.
    ui::launch(h.screen->_selectDescription(item));
    ui::FormDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = ui::FormDialog::current()));
    dialog->findChild<QLineEdit *>(QStringLiteral("descriptionText"))->setText(QStringLiteral(" Consultation "));
    dialog->button(QStringLiteral("SAVE"))->click();
    QTRY_COMPARE(h.cell(item, InvoiceLinesModel::Description), QStringLiteral("Consultation"));
    QCOMPARE(h.closing(), QStringLiteral("1366.10"));

    h.env.server().route(kSavePath, Reply::json({{"success", true}}));
    h.actions()->button(QStringLiteral("save_items"))->click();
    QTRY_COMPARE(h.message(), QStringLiteral("1 item(s) saved successfully."));
    // The saved body holds the account number and each added item, its amount being fee times
    // quantity, 300.0, and its date the clock's day.
    const ordered_json body = h.env.server().requestsTo(kSavePath).first().json();
    QCOMPARE(json::memberText(body, "accountNumber"), QStringLiteral("A12"));
    QCOMPARE(json::memberText(body["items"][0], "description"), QStringLiteral("Consultation"));
    QCOMPARE(QString::fromStdString(body["items"][0]["amount"].dump()), QStringLiteral("300.0"));
    QCOMPARE(json::memberText(body["items"][0], "itemDate"), QStringLiteral("2024-03-01"));

    // The reply holds only the plain rows, so six lines come back; the typed fee is dropped, but
    // the quantity kept by row id stays, giving 526.10 + 60 = 586.10.
    ui::launch(h.state()->loadAccount(QStringLiteral("A12")));
    QTRY_COMPARE(h.env.server().repliesWritten(kInvoicePath), 2);
    QTRY_VERIFY(h.state()->hasLoadedAccount());
    QCOMPARE(model->lineCount(), 6);
    QCOMPARE(h.cell(1, InvoiceLinesModel::Fee), QStringLiteral("R 60.00")); // edits dropped
    QCOMPARE(h.cell(1, InvoiceLinesModel::Quantity), QStringLiteral("2"));  // quantities kept
    QCOMPARE(h.closing(), QStringLiteral("586.10"));

    // The statement shared as a Word document from the screen's action, and opened as one.
    h.actions()->button(QStringLiteral("share_word"))->click();
    // Sharing writes Statement_A12.docx, whose data begins with "PK", the zip signature a .docx
    // file starts with.
    QTRY_COMPARE(h.env.sharing().shares.size(), 1);
    QVERIFY2(h.env.sharing().shares.first().path.endsWith(QStringLiteral("/Statement_A12.docx")),
             qPrintable(h.env.sharing().shares.first().path));
    QVERIFY(h.env.sharing().shares.first().data.startsWith("PK"));
    emit h.actions()->actionSelected(QStringLiteral("word")); // "Open in Word" of the Export menu
    // The export menu's word choice opens the document through the launcher, which records a .docx
    // URL.
    QTRY_COMPARE(h.env.urlLaunching().urls.size(), 1);
    QVERIFY(h.env.urlLaunching().urls.first().toLocalFile().endsWith(QStringLiteral(".docx")));
    QTRY_VERIFY(h.message().startsWith(QStringLiteral("Statement of account created successfully:")));
}

void InvoiceScreenTest::linesAddUpInCents_data()
{
    QTest::addColumn<QString>("fee");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<qint64>("lineCents"); // the fee times the quantity, half a cent away from zero
    // 1250.50 × 0.75 = 937.875, rounded away from zero to 937.88; 333.33 × 1.5 = 499.995 rounds to
    // 500.00; 0.01 × 0.5 = 0.005 rounds to 0.01.
    QTest::newRow("1250.50 x 0.75") << "1250.50"
                                    << "0.75" << qint64(93788);
    QTest::newRow("333.33 x 1.5") << "333.33"
                                  << "1.5" << qint64(50000);
    QTest::newRow("0.01 x 0.5") << "0.01"
                                << "0.5" << qint64(1);
}

// Each line's total is its fee times its quantity rounded to cents, and every figure adds those
// cents: the lines, the running balances and the closing balance on screen, the amount sent for
// an added item, and the PDF and the Word document read back.
void InvoiceScreenTest::linesAddUpInCents()
{
    QFETCH(QString, fee);
    QFETCH(QString, quantity);
    QFETCH(qint64, lineCents);
    platform::ServiceRegistry registry; // outlives the screen
    FakeFileSelection files;
    QTemporaryDir dir;
    Harness h;
    // The registry gives the screen the environment's services and the file dialog, which answers
    // statement.pdf in the temporary folder for the PDF export.
    registry.add(&h.env.secureStore());
    registry.add(static_cast<platform::FileSelection *>(&files));
    registry.add(static_cast<platform::Sharing *>(&h.env.sharing()));
    registry.add(static_cast<platform::UrlLaunching *>(&h.env.urlLaunching()));
    registry.add(static_cast<platform::MotionPreference *>(&h.env.motion()));
    platform::setServices(&registry);
    files.answer = dir.filePath(QStringLiteral("statement.pdf"));

    // A capital of 1000 (no interest) and two fees of the case's amount.
    const double amount = fee.toDouble();
    h.openLoaded(reply({{"account_number", "A12"},
                        {"name", "Jones"},
                        {"amount", 1000},
                        {"opened_date", "20240101"},
                        {"irate", 0},
                        {"judgementcost", "0"}},
                       {row(1, "20240201", "FEE", {{"business_debit", amount}}, "Drafting"),
                        row(2, "20240202", "FEE", {{"business_debit", amount}}, "Drafting")}));
    InvoiceLinesModel *model = h.model();
    for (int line : {1, 2})
        model->setData(model->index(line, InvoiceLinesModel::Quantity), quantity);
    h.actions()->button(QStringLiteral("add"))->click();
    const int item = model->lineCount() - 1;
    model->setData(model->index(item, InvoiceLinesModel::Description), QStringLiteral("Consultation"));
    model->setData(model->index(item, InvoiceLinesModel::Fee), fee);
    model->setData(model->index(item, InvoiceLinesModel::Quantity), quantity);

    // Expected figures are built in cents with Money: the capital is 100000 cents, and the
    // balances are it plus one, two and three line totals.
    const Money line = Money::fromCents(lineCents);
    const Money capital = Money::fromCents(100000);
    const QStringList balances{(capital + line).rand(), (capital + line + line).rand(),
                               (capital + line + line + line).rand()};
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(h.cell(i, InvoiceLinesModel::LineTotal), line.rand());
        QCOMPARE(h.cell(i, InvoiceLinesModel::Balance), balances[i - 1]);
    }
    // The closing label shows the plain figure without the "R ".
    QCOMPARE(h.closing(), (capital + line + line + line).plain());

    // The item goes to the server at the amount shown.
    h.env.server().route(kSavePath, Reply::json({{"success", true}}));
    h.actions()->button(QStringLiteral("save_items"))->click();
    QTRY_COMPARE(h.env.server().requestsTo(kSavePath).size(), 1);
    const ordered_json sent = h.env.server().requestsTo(kSavePath).first().json();
    // The amount sent equals the line total as Money writes it to JSON.
    QCOMPARE(QString::fromStdString(sent["items"][0]["amount"].dump()), QString::fromStdString(line.toJson().dump()));
    QTRY_VERIFY(!h.state()->isSaving());

    // The PDF prints the fee, the quantity and the running balances the screen shows.
    h.screen->_onStatementActionSelected(QStringLiteral("pdf"));
    // The PDF export ends by opening the file, so a launched URL shows it has been written to the
    // answered path.
    QTRY_COMPARE(h.env.urlLaunching().urls.size(), 1);
    QFile written(files.answer);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const auto pdf = testing::loadPdf(written.readAll());
    QVERIFY(pdf);
    QString pdfText;
    // The pages' text is joined with newlines; each balance must follow a space, and the last is
    // the total owing.
    for (int p = 0; p < pdf->numPages(); ++p)
        pdfText += testing::pageText(*pdf, p) + u'\n';
    for (const QString &balance : balances)
        QVERIFY2(pdfText.contains(u' ' + balance), qPrintable(balance + QStringLiteral("\n") + pdfText));
    QVERIFY2(pdfText.contains(QStringLiteral("TOTAL AMOUNT OWING: ") + balances.last()), qPrintable(pdfText));

    // The Word document prints each line's total and the same balances.
    h.screen->_onStatementActionSelected(QStringLiteral("share_word"));
    QTRY_COMPARE(h.env.sharing().shares.size(), 1);
    // The Word document is a zip whose body is word/document.xml; each line total must be the
    // whole text of exactly three elements, one per line.
    const QString word = QString::fromUtf8(
        office::ZipReader(h.env.sharing().shares.first().data).read(QStringLiteral("word/document.xml")));
    QCOMPARE(word.count(u'>' + line.rand() + u'<'), 3);
    for (const QString &balance : balances)
        QVERIFY2(word.contains(u'>' + balance + u'<'), qPrintable(balance));
}

// An item saved is read-only from then on: its fee, quantity and description take no edit (the
// save protocol has no update), and its fields say why.
void InvoiceScreenTest::savedItemsAreReadOnly()
{
    Harness h;
    h.openLoaded();
    // The added item, 100 at quantity 1, is saved before its fields are checked.
    const int item = h.addItem();
    h.env.server().route(kSavePath, Reply::json({{"success", true}}));
    h.actions()->button(QStringLiteral("save_items"))->click();
    QTRY_COMPARE(h.message(), QStringLiteral("1 item(s) saved successfully."));
    QTRY_VERIFY(!h.state()->isSaving());

    InvoiceLinesModel *model = h.model();
    QVERIFY(model->isReadOnly(item));
    // Description, quantity and fee each lose the editable flag and give the reason in their
    // tooltip.
    for (int column : {InvoiceLinesModel::Description, InvoiceLinesModel::Quantity, InvoiceLinesModel::Fee}) {
        QVERIFY(!(model->flags(model->index(item, column)) & Qt::ItemIsEditable));
        QVERIFY(model->index(item, column)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("A saved item cannot be changed here.")));
    }
    // Edits through setData, editLine and updateRow are all ignored: the debit stays 100, the
    // description Consultation and the quantity 1.
    model->setData(model->index(item, InvoiceLinesModel::Fee), QStringLiteral("250"));
    model->editLine(item, InvoiceLinesModel::Quantity, QStringLiteral("3"));
    h.state()->updateRow(item, std::nullopt, QStringLiteral("Changed"));
    QCOMPARE(h.state()->rows()[item].businessDebit, 100.0);
    QCOMPARE(h.state()->rows()[item].description, QStringLiteral("Consultation"));
    QCOMPARE(h.state()->quantity(h.state()->rows()[item].id), 1.0);
    QCOMPARE(h.cell(item, InvoiceLinesModel::LineTotal), QStringLiteral("R 100.00"));

    // Its menu offers only Delete Item.
    h.screen->_showRowMenu(item);
    QList<QPushButton *> entries;
    QTRY_VERIFY(!(entries = h.screen->window()->findChildren<QPushButton *>(QStringLiteral("sheetEntry"))).isEmpty());
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0]->text(), QStringLiteral("Delete Item"));
    // Deleting the item, the last line, brings the count back down to its index.
    entries[0]->click();
    QTRY_COMPARE(h.model()->lineCount(), item);

    // In the narrow form its card's fields are read-only too.
    const int second = h.addItem();
    // The second item is saved on the route still in place, and at 500 pixels its card's fee field
    // is read-only with the same reason.
    h.actions()->button(QStringLiteral("save_items"))->click();
    QTRY_COMPARE(h.env.server().requestsTo(kSavePath).size(), 2);
    QTRY_VERIFY(!h.state()->isSaving());
    h.setScreenWidth(500);
    auto *cards = h.screen->findChild<InvoiceLineCards *>();
    QTRY_VERIFY(cards->isVisible());
    InvoiceLineCard *card = cards->card(second);
    QVERIFY(card);
    QVERIFY(card->feeField()->isReadOnly());
    QCOMPARE(card->feeField()->toolTip(), QStringLiteral("A saved item cannot be changed here."));
}

// A date over a hundred years away earns no interest, and its line is marked on screen with the
// reason, and said once after the load.
void InvoiceScreenTest::datesToReviewAreMarked()
{
    Harness h;
    // A capital opened in year 1 and a fee dated 9999-12-31 both lie over a hundred years from the
    // clock's 2024, so no interest accrues at 15.5 and the closing is 10000 + 100 = 10100.00.
    h.openLoaded(reply({{"account_number", "A12"},
                        {"amount", 10000},
                        {"opened_date", "00010101"},
                        {"irate", 15.5},
                        {"judgementcost", "0"}},
                       {row(1, "99991231", "FEE", {{"business_debit", 100}})}));
    QTRY_VERIFY(h.message().startsWith(QStringLiteral("Some dates on this statement need a look")));
    QCOMPARE(h.closing(), QStringLiteral("10100.00"));
    // The capital and the fee lines each carry an icon and a tooltip on their date, while the fee
    // column carries no icon.
    for (int line : {0, 1}) {
        const QModelIndex date = h.model()->index(line, InvoiceLinesModel::Date);
        QVERIFY(!date.data(Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(date.data(Qt::ToolTipRole).toString().startsWith(QStringLiteral("Please check this date")));
    }
    QVERIFY(h.model()->index(1, InvoiceLinesModel::Fee).data(Qt::DecorationRole).isNull());
}

// A reply whose amounts are beyond the largest amount is refused as it is read: the usual failure
// message, and no figure shown.
void InvoiceScreenTest::amountsBeyondTheLargestAreRefused()
{
    Harness h;
    // Two debits of 1e308 are refused while the reply is read, and the message gives the largest
    // amount in the usual load failure text.
    h.env.server().route(kInvoicePath, Reply::json(reply({{"account_number", "A12"}, {"irate", 0}},
                                                         {row(1, "20240201", "FEE", {{"business_debit", 1e308}}),
                                                          row(2, "20240202", "FEE", {{"business_debit", 1e308}})})));
    h.open(QStringLiteral("A12"));
    QTRY_COMPARE(h.message(), QStringLiteral("Unable to load account: Exception: The statement's amounts run beyond "
                                             "R 70368744177664.00. Please check the account's amounts and interest "
                                             "rate."));
    // No statement is kept and the model has no lines.
    QVERIFY(!h.state()->statement());
    QCOMPARE(h.model()->lineCount(), 0);
}

void InvoiceScreenTest::leavingAsksAboutUnsavedWork_data()
{
    QTest::addColumn<QString>("work");
    QTest::addColumn<bool>("asks");
    // Four kinds of work: none, an added item, a changed quantity, and an item added then saved;
    // only work not yet saved asks.
    QTest::newRow("nothing changed") << "none" << false;
    QTest::newRow("an item added") << "item" << true;
    QTest::newRow("a quantity changed") << "quantity" << true;
    QTest::newRow("an item added and saved") << "saved" << false;
}

// Escape and the back arrow ask before leaving while the screen holds work a leave would lose.
void InvoiceScreenTest::leavingAsksAboutUnsavedWork()
{
    QFETCH(QString, work);
    QFETCH(bool, asks);
    Harness h;
    h.openLoaded();
    QVERIFY(h.window->activate());
    if (work == QLatin1String("item") || work == QLatin1String("saved"))
        h.addItem();
    if (work == QLatin1String("quantity"))
        h.model()->setData(h.model()->index(1, InvoiceLinesModel::Quantity), QStringLiteral("2"));
    if (work == QLatin1String("saved")) {
        h.env.server().route(kSavePath, Reply::json({{"success", true}}));
        h.actions()->button(QStringLiteral("save_items"))->click();
        QTRY_COMPARE(h.message(), QStringLiteral("1 item(s) saved successfully."));
        QTRY_VERIFY(!h.state()->isSaving());
    }
    auto *table = h.screen->findChild<InvoiceLinesTable *>();
    table->setFocus();
    QTRY_VERIFY(table->hasFocus());
    // Escape with the table focused asks to leave; with nothing to lose it leaves at once, the
    // depth falling from 2 to 1.
    QTest::keyClick(table, Qt::Key_Escape);
    if (!asks) {
        QTRY_COMPARE(h.window->nav->depth(), 1);
        return;
    }
    QTRY_VERIFY(ui::ConfirmDialog::current());
    QCOMPARE(ui::ConfirmDialog::current()->title(), QStringLiteral("Unfinished work"));
    QCOMPARE(ui::ConfirmDialog::current()->text(),
             QStringLiteral("Items not saved and changes to the statement's lines will be discarded. Return to the "
                            "previous page?"));
    // Staying keeps the screen on the navigator at depth 2 and alive.
    ui::ConfirmDialog::current()->button(QStringLiteral("Stay on Page"))->click();
    QTRY_VERIFY(!ui::ConfirmDialog::current());
    QCOMPARE(h.window->nav->depth(), 2);
    QVERIFY(h.screen);
    // The back arrow asks the same; discarding leaves.
    auto *back = h.screen->findChild<QToolButton *>(QStringLiteral("backButton"));
    QVERIFY(back);
    // Waiting for the guard to stop leaving before the back arrow is pressed lets that press start
    // a new ask.
    QTRY_VERIFY(!h.screen->findChild<PreviousPageGuard *>()->leaving());
    back->click();
    QTRY_VERIFY(ui::ConfirmDialog::current());
    ui::ConfirmDialog::current()->button(QStringLiteral("Discard and Leave"))->click();
    QTRY_COMPARE(h.window->nav->depth(), 1);
}

// At 700 pixels both totals show whole, the table scrolls sideways to its money columns, and a
// description cut short reads in full in its tooltip.
void InvoiceScreenTest::moneyShowsAtSevenHundredPixels()
{
    Harness h(700);
    h.openLoaded(statement_fixtures::workedExample());
    h.setScreenWidth(700);
    auto *table = h.screen->findChild<InvoiceLinesTable *>();
    QTRY_VERIFY(table->isVisible());
    // For each pair the label and its value lie inside the screen, do not overlap, and the value's
    // text fits its width.
    for (const char *pair : {"closing", "interest"}) {
        QLabel *label = h.totalsLabel((QByteArray(pair) + "Label").constData());
        QLabel *value = h.totalsLabel((QByteArray(pair) + "Value").constData());
        QVERIFY2(label && value, pair);
        QTRY_VERIFY(value->isVisible());
        const QRect shown = h.screen->rect();
        const QRect labelAt(label->mapTo(h.screen, QPoint(0, 0)), label->size());
        const QRect valueAt(value->mapTo(h.screen, QPoint(0, 0)), value->size());
        QVERIFY2(shown.contains(labelAt) && shown.contains(valueAt), pair);
        QVERIFY(!labelAt.intersects(valueAt));
        QVERIFY(value->fontMetrics().horizontalAdvance(value->text()) <= value->contentsRect().width());
    }
    QCOMPARE(h.closing(), QStringLiteral("10471.75"));
    QCOMPARE(h.totalsLabel("interestValue")->text(), QStringLiteral("241.75"));
    // The table scrolls sideways to its Balance column.
    QScrollBar *sideways = table->horizontalScrollBar();
    QTRY_VERIFY(sideways->maximum() > 0);
    QVERIFY(table->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
    // Scrolled fully to the right, the Balance column's right edge lies within the viewport.
    sideways->setValue(sideways->maximum());
    const int balanceRight =
        table->columnViewportPosition(InvoiceLinesModel::Balance) + table->columnWidth(InvoiceLinesModel::Balance);
    QVERIFY(balanceRight <= table->viewport()->width());
    // An interest line's description, cut in its column, reads in full in its tooltip.
    const QModelIndex interest = h.model()->index(1, InvoiceLinesModel::Description);
    // Only the tooltip's first line is compared.
    QCOMPARE(interest.data(Qt::ToolTipRole).toString().section(u'\n', 0, 0),
             QStringLiteral("INTEREST 15.50% p.a. - 30 day(s)"));
}

// Generated lines read at a contrast of at least 4.5:1, in the table and on the cards.
void InvoiceScreenTest::readOnlyLinesAreReadable()
{
    Harness h;
    h.openLoaded(statement_fixtures::workedExample());
    InvoiceLinesModel *model = h.model();
    // Counts the read-only lines, each checked for contrast in the table.
    int readOnly = 0;
    for (int line = 0; line < model->lineCount(); ++line) {
        if (!model->isReadOnly(line))
            continue;
        ++readOnly;
        for (int column : {InvoiceLinesModel::Description, InvoiceLinesModel::Quantity, InvoiceLinesModel::Fee}) {
            const QModelIndex at = model->index(line, column);
            const QColor text = at.data(Qt::ForegroundRole).value<QColor>();
            const QColor fill = at.data(Qt::BackgroundRole).value<QColor>();
            // Text against fill must reach 4.5:1 in the Description, Quantity and Fee cells of
            // each read-only line.
            QVERIFY2(contrast(text, fill) >= 4.5, qPrintable(QString::number(contrast(text, fill))));
        }
        // Its look differs from an editable line's.
        QVERIFY(model->index(line, 0).data(Qt::BackgroundRole) != model->index(6, 0).data(Qt::BackgroundRole) ||
                !model->index(line, 0).data(Qt::DecorationRole).isNull());
    }
    // The worked example has six read-only lines.
    QCOMPARE(readOnly, 6);

    h.setScreenWidth(500);
    auto *cards = h.screen->findChild<InvoiceLineCards *>();
    QTRY_VERIFY(cards->isVisible());
    // Card 1 is an interest line; its fields must be enabled (so not drawn pale), read-only and
    // out of the focus chain, and the fill is sampled 3 pixels in, halfway down.
    InvoiceLineCard *interest = cards->card(1);
    QVERIFY(interest);
    for (QLineEdit *field : {interest->descriptionField(), interest->quantityField(), interest->feeField()}) {
        QVERIFY(field->isEnabled()); // not drawn in the pale disabled colour
        QVERIFY(field->isReadOnly());
        QCOMPARE(field->focusPolicy(), Qt::NoFocus);
        const QImage image = field->grab().toImage();
        const QColor fill = image.pixelColor(3, image.height() / 2);
        const QColor text = field->palette().color(QPalette::Active, QPalette::Text);
        QVERIFY2(contrast(text, fill) >= 4.5, qPrintable(QString::number(contrast(text, fill))));
    }
}

// Focus never lands in the account search (its text selected) when the focused button disables
// itself (Save Items) or a narrower window hides it (Export).
void InvoiceScreenTest::focusStaysOnTheScreen()
{
    Harness h;
    h.openLoaded();
    QVERIFY(h.window->activate());
    h.addItem();
    h.env.server().route(kSavePath, Reply{.body = R"({"success":true})", .held = true});
    QWidget *save = h.actions()->button(QStringLiteral("save_items"));
    save->setFocus();
    QTRY_VERIFY(save->hasFocus());
    // Space presses the focused Save Items, which disables itself while saving; focus must move to
    // another widget inside the screen, never the account search.
    QTest::keyClick(save, Qt::Key_Space);
    QTRY_VERIFY(h.state()->isSaving());
    QLineEdit *search = h.field()->edit();
    QTRY_VERIFY(!save->hasFocus());
    QVERIFY(!search->hasFocus());
    QVERIFY(h.screen->isAncestorOf(QApplication::focusWidget()));
    QTRY_COMPARE(h.env.server().heldReplies(), 1);
    QCOMPARE(h.env.server().releaseHeld(), 1);
    QTRY_VERIFY(!h.state()->isSaving());

    QWidget *exportButton = h.actions()->exportButton();
    exportButton->setFocus();
    QTRY_VERIFY(exportButton->hasFocus());
    h.setScreenWidth(1000); // the compact actions take the place of the wide ones
    // At 1000 pixels the compact actions replace the wide ones and hide the focused Export; the
    // search must not take the focus or have its text selected.
    QTRY_VERIFY(!exportButton->isVisible());
    QTRY_VERIFY(!exportButton->hasFocus());
    QVERIFY(!search->hasFocus());
    QVERIFY(!search->hasSelectedText());
    QVERIFY(h.screen->isAncestorOf(QApplication::focusWidget()));
}

// Moving onto a cell selects it; typing, F2 or Enter edits it; Left and Right at the edge of the
// text leave it.
void InvoiceScreenTest::arrowKeysLeaveCells()
{
    Harness h;
    h.openLoaded();
    QVERIFY(h.window->activate());
    auto *table = h.screen->findChild<InvoiceLinesTable *>();
    table->setFocus();
    table->setCurrentIndex(h.model()->index(1, InvoiceLinesModel::Date));
    QTRY_VERIFY(table->hasFocus());
    const auto editor = [&]() -> QLineEdit * {
        QWidget *focused = QApplication::focusWidget();
        return table->isAncestorOf(focused) ? qobject_cast<QLineEdit *>(focused) : nullptr;
    };
    // Right from Date moves to Description and then Quantity, selecting each cell without opening
    // an editor.
    QTest::keyClick(table, Qt::Key_Right);
    QCOMPARE(table->currentIndex().column(), int(InvoiceLinesModel::Description));
    QVERIFY(!editor()); // selected, not editing
    QTest::keyClick(table, Qt::Key_Right);
    QCOMPARE(table->currentIndex().column(), int(InvoiceLinesModel::Quantity));
    QVERIFY(!editor());
    // F2 edits with the cursor at the end; Right there leaves the cell.
    QTest::keyClick(table, Qt::Key_F2);
    QTRY_VERIFY(editor());
    QCOMPARE(editor()->cursorPosition(), int(editor()->text().size()));
    QVERIFY(!editor()->hasSelectedText());
    QTest::keyClick(editor(), Qt::Key_Right);
    QTRY_VERIFY(!editor());
    QCOMPARE(table->currentIndex().column(), int(InvoiceLinesModel::Fee));
    // Typing edits the cell; Left moves in the text, then leaves at its start.
    QTest::keyClick(table, Qt::Key_7);
    QTRY_VERIFY(editor());
    QTest::keyClick(editor(), Qt::Key_5);
    QCOMPARE(editor()->text(), QStringLiteral("75"));
    // Each keystroke reaches the row, so "75" is the row's debit at once.
    QCOMPARE(h.state()->rows()[1].businessDebit, 75.0);
    QTest::keyClick(editor(), Qt::Key_Left);
    QTest::keyClick(editor(), Qt::Key_Left);
    QVERIFY(editor());
    // Two Lefts move through "75" to its start and the third leaves for the Quantity cell.
    QTest::keyClick(editor(), Qt::Key_Left);
    QTRY_VERIFY(!editor());
    QCOMPARE(table->currentIndex().column(), int(InvoiceLinesModel::Quantity));
    // Enter edits, Enter again ends the edit.
    QTest::keyClick(table, Qt::Key_Return);
    QTRY_VERIFY(editor());
    QTest::keyClick(editor(), Qt::Key_Return);
    QTRY_VERIFY(!editor());
    // Opening and closing an editor with Enter changes nothing, the description included.
    QCOMPARE(h.state()->rows()[1].description, QStringLiteral("Fee less payment"));
}

// The narrow form makes cards for the lines in view only, and adding a line keeps the cards it
// has (the model announces the new line, not a reset).
void InvoiceScreenTest::narrowFormMakesCardsOnlyInView()
{
    Harness h(500);
    h.openLoaded(manyFees(300));
    auto *cards = h.screen->findChild<InvoiceLineCards *>();
    QTRY_VERIFY(cards->isVisible());
    QTRY_VERIFY(!h.screen->findChildren<InvoiceLineCard *>().isEmpty());
    // Fewer than 20 card widgets exist for the 300 lines.
    QVERIFY(h.screen->findChildren<InvoiceLineCard *>().size() < 20);
    const QList<InvoiceLineCard *> before = h.screen->findChildren<InvoiceLineCard *>();
    // The spy counts model resets, which must stay at none when a line is added.
    QSignalSpy resets(h.model(), &QAbstractItemModel::modelReset);
    h.screen->_onStatementActionSelected(QStringLiteral("add"));
    QCOMPARE(h.model()->lineCount(), 301);
    QCOMPARE(resets.size(), 0);
    // Every card made before the add still exists.
    for (InvoiceLineCard *card : before)
        QVERIFY(h.screen->findChildren<InvoiceLineCard *>().contains(card));
    // The last line can be reached, and shows its running balance.
    InvoiceLineCard *last = cards->card(299);
    QVERIFY(last);
    // Card 299, the last fee, is made on request and shows 300 × 10 = 3000.00.
    QCOMPARE(last->runningBalanceLabel()->text(), QStringLiteral("R 3000.00"));
    QVERIFY(h.screen->findChildren<InvoiceLineCard *>().size() < 20);
}

// Narrow, Tab goes through the line cards one after the other (the cards of the lines in view,
// made again for the next ones), to the last line: each control it reaches, a card's menu as
// much as its fields, is brought into view.
void InvoiceScreenTest::tabGoesThroughEveryCardInView()
{
    Harness h(500);
    h.openLoaded(manyFees(12));
    QVERIFY(h.window->activate());
    auto *cards = h.screen->findChild<InvoiceLineCards *>();
    QTRY_VERIFY(cards->isVisible());
    int reachable = 0; // lines with a menu or fields to type in
    for (int row = 0; row < h.model()->lineCount(); ++row)
        reachable += h.model()->hasMenu(row) || !h.model()->isReadOnly(row) ? 1 : 0;
    // More than six reachable lines make Tab go beyond the first cards made.
    QVERIFY(reachable > 6);
    // Tab starts from the account search, with Tab as the focus reason.
    h.field()->edit()->setFocus(Qt::TabFocusReason);
    QSet<int> rows;
    QStringList outOfView;
    // At most 100 presses; the loop ends when focus no longer sits in a card, past the last line.
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        auto *card = focus ? qobject_cast<InvoiceLineCard *>(focus->parentWidget()) : nullptr;
        if (!card)
            break; // past the last line
        rows.insert(card->row());
        if (!keyboard::inView(focus))
            outOfView << QStringLiteral("%1 of line %2").arg(focus->objectName()).arg(card->row() + 1);
    }
    // Each reachable line is reached, and every control was in view when it took the focus.
    QCOMPARE(rows.size(), reachable);
    QVERIFY2(outOfView.isEmpty(), qPrintable(outOfView.join(QStringLiteral(", "))));
}

// The function keys act only while the shell itself is on top: over the statement they neither
// leave it nor open anything, so its unsaved items stay.
void InvoiceScreenTest::functionKeysKeepTheWork()
{
    TestEnv env;
    app_clock::setNowFunction([] { return statement_fixtures::workedExampleNow(); });
    env.server().route(kInvoicePath, Reply::json(plainStatement()));
    SelectedDateController date;
    FirmProfile profile;
    profile.userId = kUser;
    // A real shell under a date scope sits beneath the statement, so the function keys have a
    // shell they could act on.
    NavigatorWindow w(new SelectedDateScope(&date, new LumoraShell(profile, []() -> QCoro::Task<void> { co_return; })));
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    Navigator *nav = w.nav;
    auto *screen = new InvoiceScreen(kUser, QStringLiteral("Firm"), QStringLiteral("A12"));
    nav->push(screen);
    QTRY_VERIFY(screen->state()->hasLoadedAccount());
    screen->_onStatementActionSelected(QStringLiteral("add"));
    const int lines = screen->linesModel()->lineCount();
    auto *table = screen->findChild<InvoiceLinesTable *>();
    // After each of F1, F2, F4, F5 and F12 the screen is still on top at depth 2, with no dialog
    // shown.
    for (Qt::Key key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F4, Qt::Key_F5, Qt::Key_F12}) {
        QTest::keyClick(table, key);
        QCOMPARE(nav->top(), screen);
        QCOMPARE(nav->depth(), 2);
        QVERIFY(!ui::ConfirmDialog::current());
    }
    QCOMPARE(screen->linesModel()->lineCount(), lines);
    // The added item remains as unsaved work.
    QVERIFY(screen->state()->hasUnsavedWork());
}

void InvoiceScreenTest::typingGoesIntoTheAddedLine_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("table");
    QTest::newRow("1280: the table, the Add Item button") << 1280 << true;
    QTest::newRow("1000: the table, the compact menu") << 1000 << true;
    QTest::newRow("500: the cards, the compact menu") << 500 << false;
}

// After Add Item the keys go into the new line, as a user types them: its description, then Tab
// to the quantity and the fee. A space never presses Add Item again.
void InvoiceScreenTest::typingGoesIntoTheAddedLine()
{
    QFETCH(int, width);
    QFETCH(bool, table);
    Harness h(width);
    h.openLoaded();
    QVERIFY(h.window->activate());
    h.setScreenWidth(width);
    const auto type = [](const QString &text) {
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    };
    auto *lines = h.screen->findChild<InvoiceLinesTable *>();
    if (table) {
        // A quantity edited first, as a user does before adding an item.
        QTRY_VERIFY(lines->isVisible());
        int row = 0;
        while (!(h.model()->flags(h.model()->index(row, InvoiceLinesModel::Quantity)) & Qt::ItemIsEditable))
            ++row;
        const QModelIndex quantity = h.model()->index(row, InvoiceLinesModel::Quantity);
        // Clicking the cell, typing 2 and pressing Enter stores quantity 2 under that row's id.
        QTest::mouseClick(lines->viewport(), Qt::LeftButton, {}, lines->visualRect(quantity).center());
        type(QStringLiteral("2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(h.state()->quantity(h.state()->rows()[row].id), 2.0);
    }
    const int before = h.model()->lineCount();
    // From kWideActions up the Add Item button shows; below it, the compact menu.
    if (width >= InvoiceScreen::kWideActions) {
        // The press gives the button the focus, as the mouse's does in the program.
        QWidget *add = h.actions()->button(QStringLiteral("add"));
        add->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(add, Qt::LeftButton);
    } else {
        // The menu runs its own loop while it shows: its entry is clicked from there.
        QMenu *menu = h.actions()->compactMenu();
        QAction *add = menu->actions().value(0);
        QCOMPARE(add->text(), QStringLiteral("Add Item"));
        // The timer checks every 20 ms because the menu's own loop holds the click on the compact
        // button; once the menu is visible it stops and clicks Add Item.
        auto *chooser = new QTimer(h.screen);
        connect(chooser, &QTimer::timeout, menu, [menu, add, chooser] {
            if (!menu->isVisible())
                return;
            chooser->stop();
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(add).center());
        });
        chooser->start(20);
        QTest::mouseClick(h.actions()->compactButton(), Qt::LeftButton);
        QTRY_VERIFY(!menu->isVisible());
        QVERIFY(h.window->activate()); // the window the menu stood over is active again
    }
    QTRY_COMPARE(h.model()->lineCount(), before + 1);
    QTRY_VERIFY(QApplication::focusWidget());
    // The description is typed, Tab leads to the quantity, Tab again to the fee.
    type(QStringLiteral("Drafting of summons"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    type(QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    type(QStringLiteral("350"));
    // The spaces in "Drafting of summons" added no further line.
    QCOMPARE(h.model()->lineCount(), before + 1);
    const StatementTransaction &added = h.state()->rows().last();
    QCOMPARE(added.description, QStringLiteral("Drafting of summons"));
    QCOMPARE(h.state()->quantity(added.id), 3.0);
    QCOMPARE(added.businessDebit, 350.0);
    // In the narrow form focus ends inside the cards.
    if (!table)
        QVERIFY(h.screen->findChild<InvoiceLineCards *>()->isAncestorOf(QApplication::focusWidget()));
}

// QTEST_MAIN starts a QApplication, which the windows and widgets here need.
QTEST_MAIN(InvoiceScreenTest)
#include "tst_invoice_screen.moc"

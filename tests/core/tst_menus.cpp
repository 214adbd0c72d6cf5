/*
 * Tests the menu pages as a user would meet them. It checks which card opens which screen, which
 * cards do nothing, which cards report "not connected yet", card labels and badges, the back
 * button, the trust reversals dialog, and how many grid columns each width gives. Most tests build
 * a Host, a window whose Navigator holds a blank home page with the menu pushed above it, so the
 * depth starts at 2. A card that opens a screen pushes it to depth 3. Each test creates a TestEnv
 * before any widget. Cards are pressed with a real mouse click at their centre.
 */
#include "test_env.h"

#include "core/menus/accounting_screen.h"
#include "core/menus/balances_screen.h"
#include "core/menus/business_transactions_screen.h"
#include "core/menus/cashbooks_screen.h"
#include "core/menus/transactions_screen.h"
#include "core/menus/trust_reversals_dialog.h"
#include "core/menus/trust_transactions_screen.h"
#include "core/prefs/user_session.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/shortcut_hint.h"
#include "core/ui/user_page.h"

#include "cashbooks/cashbook_screen.h"
#include "enquiries/balances_enquiry_screen.h"
#include "statements/invoice_screen.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// Every menu built here gets this firm. trustReversalsDialog, which remembers no firm, expects the
// opened screen to carry it. cardsOpenTheirScreens remembers another firm and expects that one
// instead.
const QString kFirm = QStringLiteral("Acme Attorneys");

// Builds the menu named by its class name for user "7". Any name not matched here gives a
// BusinessTransactionsScreen. The widget is returned without a parent: Host pushes it onto a
// navigator, and columnRules holds it in a unique_ptr.
MenuScreen *makeMenu(const QString &name)
{
    // The string form of the numeric user 7 that cardsOpenTheirScreens remembers, so both sources
    // agree on the user.
    const QString user = QStringLiteral("7");
    if (name == QStringLiteral("AccountingScreen"))
        return new AccountingScreen(user, kFirm);
    if (name == QStringLiteral("TransactionsScreen"))
        return new TransactionsScreen(user, kFirm);
    if (name == QStringLiteral("CashbooksScreen"))
        return new CashbooksScreen(user, kFirm);
    if (name == QStringLiteral("TrustTransactionsScreen"))
        return new TrustTransactionsScreen(user, kFirm);
    if (name == QStringLiteral("BalancesScreen"))
        return new BalancesScreen(user, kFirm);
    return new BusinessTransactionsScreen(user, kFirm);
}

// A window with a navigator: a home page and the menu pushed above it (as the shell's stack
// holds the shell under a pushed menu).
struct Host {
    // Parent of the navigator, so the menu and any opened screens live and die with the Host.
    QWidget window;
    Navigator *nav;
    MenuScreen *menu;

    // The navigator gets a fresh empty widget as its home page, and pushing the menu makes the
    // depth 2. Both the window and the navigator are resized, since the navigator is a plain child
    // with no layout to size it.
    explicit Host(const QString &name, int width = 1000)
    {
        nav = new Navigator(new QWidget, &window);
        menu = makeMenu(name);
        nav->push(menu);
        window.resize(width, 800);
        nav->resize(width, 800);
        window.show();
        // The clicks and geometry checks below need a window the platform has actually shown.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    // Clicks the card with this title on the menu. A missing card fails with the title as the
    // message.
    void tap(const QString &title)
    {
        OptionCard *card = menu->card(title);
        QVERIFY2(card, qPrintable(title));
        // Polishing applies the style first, so rect() and its centre match what is drawn before
        // the click lands.
        card->ensurePolished();
        QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    }
};

// A badge is drawn by a ShortcutCardHint that wraps the card, not by the card itself. The result
// is nullopt when the card has no such parent or the parent has no hint. This differs from the
// card's own label().
std::optional<QString> badgeOf(OptionCard *card)
{
    auto *hint = qobject_cast<ShortcutCardHint *>(card->parentWidget());
    return hint && hint->hint() ? hint->hint()->label() : std::nullopt;
}

} // namespace

class MenusTest : public QObject {
    Q_OBJECT
private slots:
    void cardsOpenTheirScreens_data();
    void cardsOpenTheirScreens();
    void inactiveCardsDoNothing_data();
    void inactiveCardsDoNothing();
    void optionsWithoutActionSayNotConnected_data();
    void optionsWithoutActionSayNotConnected();
    void cardLabelsAndBadges();
    void headerBackClosesPage();
    void trustReversalsDialog();
    void dialogClosesWithoutChoice();
    void columnRules_data();
    void columnRules();
};

// Each row gives the menu page to build, the card to tap, and the class name expected on top of
// the navigator afterwards. Some titles open the same class from different pages, such as
// TrustReceiptsScreen from three rows.
void MenusTest::cardsOpenTheirScreens_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("opens");

    QTest::newRow("trial balance") << "AccountingScreen"
                                   << "Full Trial Balance"
                                   << "TrialbalanceScreen";
    QTest::newRow("ledger accounts") << "AccountingScreen"
                                     << "Ledger Accounts"
                                     << "LedgerAccountsScreen";
    QTest::newRow("bank reconciliation") << "AccountingScreen"
                                         << "Bank Reconciliation Statement"
                                         << "BusinessBankReconciliationScreen";
    QTest::newRow("all postings") << "AccountingScreen"
                                  << "All Postings"
                                  << "AllPostingsScreen";
    QTest::newRow("statement of account") << "AccountingScreen"
                                          << "Statement of Account"
                                          << "InvoiceScreen";
    QTest::newRow("payment reminders") << "AccountingScreen"
                                       << "Payment Reminders"
                                       << "PaymentRemindersScreen";
    QTest::newRow("trust transactions") << "TransactionsScreen"
                                        << "Trust Transactions"
                                        << "TrustTransactionsScreen";
    QTest::newRow("business transactions") << "TransactionsScreen"
                                           << "Business Transactions"
                                           << "BusinessTransactionsScreen";
    QTest::newRow("transfers") << "TransactionsScreen"
                               << "Trust/Business Transfers"
                               << "TrustBusinessTransferScreen";
    QTest::newRow("trust cashbook") << "CashbooksScreen"
                                    << "Trust Cashbook Report"
                                    << "TrustCashbookScreen";
    QTest::newRow("business cashbook") << "CashbooksScreen"
                                       << "Business Cashbook"
                                       << "BusinessCashbookScreen";
    QTest::newRow("trust: receipts") << "TrustTransactionsScreen"
                                     << "Receipts"
                                     << "TrustReceiptsScreen";
    QTest::newRow("trust: cheques") << "TrustTransactionsScreen"
                                    << "Trust Cheques"
                                    << "TrustChequesScreen";
    QTest::newRow("trust: general journal") << "TrustTransactionsScreen"
                                            << "General Journal"
                                            << "TransferJournalScreen";
    QTest::newRow("balances: short trial balance") << "BalancesScreen"
                                                   << "Short trial balance"
                                                   << "TrustReceiptsScreen";
    QTest::newRow("balances: by account") << "BalancesScreen"
                                          << "Balance by account"
                                          << "BalancesEnquiryScreen";
    QTest::newRow("business: receipts") << "BusinessTransactionsScreen"
                                        << "Receipts"
                                        << "TrustReceiptsScreen";
    QTest::newRow("business: fees") << "BusinessTransactionsScreen"
                                    << "Fees - general"
                                    << "FeesScreen";
}

void MenusTest::cardsOpenTheirScreens()
{
    TestEnv env;
    QFETCH(QString, page);
    QFETCH(QString, title);
    QFETCH(QString, opens);
    // The opened screen must take the user and firm remembered here, not the kFirm the menu was
    // built with. The checks below compare against "Remembered Firm".
    UserSession::rememberApiUser(7, QStringLiteral("Remembered Firm"));
    Host host(page);
    host.tap(title);

    // Home, menu and the opened screen.
    QCOMPARE(host.nav->depth(), 3);
    QWidget *top = host.nav->top();
    QCOMPARE(QString::fromLatin1(top->metaObject()->className()), opens);
    // A card that opens a screen shows no message on the menu.
    QCOMPARE(ui::currentMessage(host.menu), QString());
    // Screens expose their user and firm in three ways: as a UserPage, as a CashbookScreen, or as
    // another MenuScreen. A target that is none of these fails at QVERIFY(menu).
    if (auto *placeholder = dynamic_cast<UserPage *>(top)) {
        QCOMPARE(placeholder->userId(), QStringLiteral("7"));
        QCOMPARE(placeholder->firmNameGiven(), QStringLiteral("Remembered Firm"));
    } else if (auto *cashbook = qobject_cast<CashbookScreen *>(top)) {
        QCOMPARE(cashbook->userId(), QStringLiteral("7"));
        QCOMPARE(cashbook->lawFirm(), QStringLiteral("Remembered Firm"));
    } else {
        auto *menu = qobject_cast<MenuScreen *>(top);
        QVERIFY(menu);
        QCOMPARE(menu->userId(), QStringLiteral("7"));
        QCOMPARE(menu->lawFirm(), QStringLiteral("Remembered Firm"));
    }
    // "Balance by account" opens the enquiry for business accounts.
    if (auto *balances = qobject_cast<BalancesEnquiryScreen *>(top))
        QCOMPARE(balances->accountType(), QStringLiteral("business"));
    if (auto *invoice = qobject_cast<InvoiceScreen *>(top))
        QVERIFY(!invoice->accountNumber().has_value()); // starts from the remembered account
    // The sliding transition ends with the page in place.
    QTRY_COMPARE(top->pos(), QPoint(0, 0));
}

void MenusTest::inactiveCardsDoNothing_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    // Each of the six titles is tried on both pages, giving twelve rows tagged "page title", plus
    // three rows for cards found on one page only.
    for (const char *page : {"TransactionsScreen", "CashbooksScreen"})
        for (const char *title : {"Maintenance", "Trust Reconciliations", "Business Reconciliations",
                                  "Electronic Reconciliation", "Total Banked", "Bank Statement Dates & Recons"})
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(page), QLatin1String(title))))
                << page << title;
    QTest::newRow("transactions requested") << "TransactionsScreen"
                                            << "Transactions Requested";
    QTest::newRow("real dates") << "CashbooksScreen"
                                << "Cash Books - Real Dates";
    QTest::newRow("firm admin") << "CashbooksScreen"
                                << "Firm Admin";
}

void MenusTest::inactiveCardsDoNothing()
{
    TestEnv env;
    QFETCH(QString, page);
    QFETCH(QString, title);
    Host host(page);
    host.tap(title); // a card that acts opens its page or says so at once
    // Depth 2 means nothing was pushed over the menu. An empty message tells these cards apart
    // from those that say they are not connected.
    QCOMPARE(host.nav->depth(), 2);
    QCOMPARE(ui::currentMessage(host.menu), QString());
}

void MenusTest::optionsWithoutActionSayNotConnected_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    // Five titles shared by all three pages, appended to each page's own list.
    const QStringList common{QStringLiteral("Receipts: Load Bank Statement"), QStringLiteral("Bank Statement debits"),
                             QStringLiteral("Trust journal Payments"), QStringLiteral("Electronic Transfers"),
                             QStringLiteral("Payment Instruction")};
    QStringList trust{QStringLiteral("Splitting of Payments"), QStringLiteral("Receipts Banked"),
                      QStringLiteral("Suspense Account Journals")};
    QStringList balances{QStringLiteral("Balance trial balance"), QStringLiteral("Full trial balances"),
                         QStringLiteral("Trust Cheques"), QStringLiteral("Trust Reversals"),
                         QStringLiteral("General Journal")};
    QStringList business{QStringLiteral("Receipts Banked"), QStringLiteral("Statiom fees"),
                         QStringLiteral("Business Cheques"), QStringLiteral("Trust Reversals"),
                         QStringLiteral("General Journal")};
    // Row tags are "page title", for example "TrustTransactionsScreen Receipts Banked", which the
    // test body singles out by that exact tag.
    for (const auto &[page, titles] : {std::pair{QStringLiteral("TrustTransactionsScreen"), trust + common},
                                       std::pair{QStringLiteral("BalancesScreen"), balances + common},
                                       std::pair{QStringLiteral("BusinessTransactionsScreen"), business + common}})
        for (const QString &title : titles)
            QTest::newRow(qPrintable(page + QLatin1Char(' ') + title)) << page << title;
}

void MenusTest::optionsWithoutActionSayNotConnected()
{
    TestEnv env;
    QFETCH(QString, page);
    QFETCH(QString, title);
    Host host(page);
    host.tap(title);
    // The message is the card title followed by " is not connected yet.", and nothing is pushed.
    QCOMPARE(ui::currentMessage(host.menu), title + QStringLiteral(" is not connected yet."));
    QCOMPARE(host.nav->depth(), 2);
    // "Trust Reversals" on the balances and business pages only gives the message, unlike the
    // trust transactions page, where it opens the dialog.
    QVERIFY(!TrustReversalsDialog::current(host.menu));
    // For one row only, the test waits up to 3 s for the timed message to clear on its own.
    if (QString::fromLatin1(QTest::currentDataTag()) == QStringLiteral("TrustTransactionsScreen Receipts Banked")) {
        QTRY_COMPARE_WITH_TIMEOUT(ui::currentMessage(host.menu), QString(), 3000); // shown for 2 seconds
    }
}

void MenusTest::cardLabelsAndBadges()
{
    TestEnv env;
    {
        AccountingScreen accounting(QStringLiteral("7"), kFirm);
        QStringList badged;
        // Collects "title=badge" for every entry that has a badge. badgeOf is called twice: once
        // to test for a badge and once to read it.
        for (const MenuEntry &e : accounting.entries())
            if (badgeOf(accounting.card(e.title)))
                badged << e.title + QLatin1Char('=') + *badgeOf(accounting.card(e.title));
        // Only All Postings carries a badge on the accounting page.
        QCOMPARE(badged, QStringList{QStringLiteral("All Postings=F11")});
    }
    {
        TransactionsScreen transactions(QStringLiteral("7"), kFirm);
        QCOMPARE(transactions.card(QStringLiteral("Trust Transactions"))->label(),
                 std::optional<QString>(QStringLiteral("F11")));
        QCOMPARE(transactions.card(QStringLiteral("Business Transactions"))->label(),
                 std::optional<QString>(QStringLiteral("F12")));
        QCOMPARE(transactions.card(QStringLiteral("Trust/Business Transfers"))->label(), std::nullopt);
        // The count covers all entries, including the inactive cards tested above.
        QCOMPARE(transactions.entries().size(), 10);
        QCOMPARE(transactions.findChild<QLabel *>(QStringLiteral("pageTitle"))->text(), QStringLiteral("Transactions"));
        QCOMPARE(transactions.findChild<QLabel *>(QStringLiteral("pageSubtitle"))->text(),
                 QStringLiteral("Transactions, reconciliations and banking"));
    }
    {
        CashbooksScreen cashbooks(QStringLiteral("7"), kFirm);
        QCOMPARE(cashbooks.card(QStringLiteral("Trust Cashbook Report"))->label(),
                 std::optional<QString>(QStringLiteral("F11")));
        // The card's own label reads F11 while no badge wrapper exists, so the two sources of a
        // key name are checked separately.
        QCOMPARE(cashbooks.entries().size(), 10);
        // The cashbooks page prints its own labels and does not consult the key table.
        QCOMPARE(badgeOf(cashbooks.card(QStringLiteral("Trust Cashbook Report"))), std::nullopt);
    }
    {
        BusinessTransactionsScreen business(QStringLiteral("7"), kFirm);
        QStringList labels;
        // Labels in entry order, with "-" for a card without one. All twelve positions must match,
        // so adding, removing or reordering an entry breaks the list below.
        for (const MenuEntry &e : business.entries())
            labels << business.card(e.title)->label().value_or(QStringLiteral("-"));
        QCOMPARE(labels, (QStringList{QStringLiteral("Shift+A"), QStringLiteral("-"), QStringLiteral("Shift+C"),
                                      QStringLiteral("-"), QStringLiteral("Shift+T"), QStringLiteral("Shift+E"),
                                      QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
                                      QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("Shift+J")}));
    }
}

void MenusTest::headerBackClosesPage()
{
    TestEnv env;
    Host host(QStringLiteral("CashbooksScreen"));
    auto *back = host.menu->findChild<QToolButton *>(QStringLiteral("backButton"));
    QVERIFY(back);
    QCOMPARE(back->toolTip(), QStringLiteral("Back"));
    back->click();
    // Back pops the menu, leaving only the home page.
    QCOMPARE(host.nav->depth(), 1);

    // The labels are text only: F11 on the transactions page opens nothing.
    Host transactions(QStringLiteral("TransactionsScreen"));
    // F11 is shown as a label on the Trust Transactions card, yet pressing it pushes nothing.
    QTest::keyClick(transactions.menu, Qt::Key_F11);
    QCOMPARE(transactions.nav->depth(), 2);
}

void MenusTest::trustReversalsDialog()
{
    TestEnv env;
    Host host(QStringLiteral("TrustTransactionsScreen"));
    host.tap(QStringLiteral("Trust Reversals"));
    TrustReversalsDialog *dialog = TrustReversalsDialog::current(host.menu);
    QVERIFY(dialog);
    // The dialog is a cover over the menu with a 500-wide panel holding the choices.
    QCOMPARE(dialog->panel()->width(), 500);
    QVERIFY(dialog->option(QStringLiteral("Trust Receipt Reversal")));
    OptionCard *cheques = dialog->option(QStringLiteral("Cheques Trust Reversal"));
    QVERIFY(cheques);
    QCOMPARE(cheques->subtitle(), QStringLiteral("Reverse a trust cheque transaction"));
    QCOMPARE(ui::currentMessage(host.menu), QString());

    QTest::mouseClick(cheques, Qt::LeftButton, {}, cheques->rect().center());
    // Choosing an option closes the dialog before the screen is pushed at depth 3.
    QVERIFY(!TrustReversalsDialog::current(host.menu));
    QCOMPARE(host.nav->depth(), 3);
    auto *screen = dynamic_cast<UserPage *>(host.nav->top());
    QVERIFY(screen);
    QCOMPARE(QString::fromLatin1(host.nav->top()->metaObject()->className()),
             QStringLiteral("TrustChequeReversalScreen"));
    QCOMPARE(screen->userId(), QStringLiteral("7"));
    // No firm was remembered in this test, so the screen keeps the menu's kFirm.
    QCOMPARE(screen->firmNameGiven(), kFirm);

    // Going back returns to the page, not to the dialog.
    host.nav->pop();
    // Popping the screen returns straight to the menu, and the dialog is not reopened.
    QCOMPARE(host.nav->top(), host.menu);
    QVERIFY(!TrustReversalsDialog::current(host.menu));

    // The other choice opens the receipt reversal.
    host.tap(QStringLiteral("Trust Reversals"));
    // The dialog is made anew on each tap, so it is looked up again rather than reusing the
    // earlier pointer.
    dialog = TrustReversalsDialog::current(host.menu);
    QVERIFY(dialog);
    OptionCard *receipts = dialog->option(QStringLiteral("Trust Receipt Reversal"));
    QTest::mouseClick(receipts, Qt::LeftButton, {}, receipts->rect().center());
    QCOMPARE(QString::fromLatin1(host.nav->top()->metaObject()->className()),
             QStringLiteral("TrustReceiptReversalScreen"));
}

void MenusTest::dialogClosesWithoutChoice()
{
    TestEnv env;
    Host host(QStringLiteral("TrustTransactionsScreen"));
    host.tap(QStringLiteral("Trust Reversals"));
    TrustReversalsDialog *dialog = TrustReversalsDialog::current(host.menu);
    QVERIFY(dialog);
    // A tap outside the panel.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!TrustReversalsDialog::current(host.menu));
    QCOMPARE(host.nav->depth(), 2);

    // The close button.
    host.tap(QStringLiteral("Trust Reversals"));
    dialog = TrustReversalsDialog::current(host.menu);
    QVERIFY(dialog);
    // A second way to dismiss the dialog, again leaving the depth at 2.
    auto *close = dialog->findChild<QToolButton *>(QStringLiteral("closeButton"));
    QCOMPARE(close->toolTip(), QStringLiteral("Close"));
    close->click();
    QVERIFY(!TrustReversalsDialog::current(host.menu));
    QCOMPARE(host.nav->depth(), 2);
}

void MenusTest::columnRules_data()
{
    // optionGrid selects the BalancesScreen grid; otherwise the TransactionsScreen grid is used.
    // Each row pairs a width just below or at a step with its column count. The menu grid steps to
    // 2 columns at 700 and 3 at 1200. The option grid steps to 2 at 550, 3 at 850 and 4 at 1200.
    QTest::addColumn<bool>("optionGrid");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::newRow("menu 699") << false << 699 << 1;
    QTest::newRow("menu 700") << false << 700 << 2;
    QTest::newRow("menu 1199") << false << 1199 << 2;
    QTest::newRow("menu 1200") << false << 1200 << 3;
    QTest::newRow("options 549") << true << 549 << 1;
    QTest::newRow("options 550") << true << 550 << 2;
    QTest::newRow("options 849") << true << 849 << 2;
    QTest::newRow("options 850") << true << 850 << 3;
    QTest::newRow("options 1199") << true << 1199 << 3;
    QTest::newRow("options 1200") << true << 1200 << 4;
    // The option grid's content is capped at 1400 wide, so 1600 still gives 4 columns of the
    // capped size.
    QTest::newRow("options 1600 (at most 1400 wide)") << true << 1600 << 4;
}

void MenusTest::columnRules()
{
    TestEnv env;
    QFETCH(bool, optionGrid);
    QFETCH(int, width);
    QFETCH(int, columns);
    std::unique_ptr<MenuScreen> menu(optionGrid ? makeMenu(QStringLiteral("BalancesScreen"))
                                                : makeMenu(QStringLiteral("TransactionsScreen")));
    menu->show();
    CardGrid *grid = menu->grid();
    // Sizing the grid to its height for that width stands in for the page's layout, so columns()
    // reflects this width alone.
    grid->resize(width, grid->heightForWidth(width)); // the width the page's layout leaves it
    QCOMPARE(grid->columns(), columns);

    const int spacing = optionGrid ? 16 : 18;
    // Only the option grid is capped. For example, options at 1600 use 1400, while the menu grid
    // at 1600 would use all 1600.
    const int available = std::min(width, optionGrid ? 1400 : width);
    // Worked examples: options at 1600 give (1400 - 3*16)/4 = 338; the menu grid at 700 gives (700
    // - 18)/2 = 341.
    const int cardWidth = (available - (columns - 1) * spacing) / columns;
    const QList<QWidget *> cards = grid->cards();
    QCOMPARE(cards.first()->width(), cardWidth);
    if (columns > 1) {
        // Neighbours in a row are one card width plus one spacing apart and share a top edge.
        QCOMPARE(cards[1]->x() - cards[0]->x(), cardWidth + spacing);
        QCOMPARE(cards[1]->y(), cards[0]->y());
    }
    // cards[columns] is the first card of the second row, so each grid needs more cards than
    // columns. The transactions page has 10 entries and the balances page at least 12.
    QCOMPARE(cards[columns]->y(), cards[0]->y() + cards[0]->height() + spacing);
    if (optionGrid)
        QCOMPARE(cards.first()->height(), qRound(cardWidth / 2.8));
}

// Creates the application the widgets need and runs every private slot. Each _data slot feeds its
// same-named test.
QTEST_MAIN(MenusTest)
#include "tst_menus.moc"

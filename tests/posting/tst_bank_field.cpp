// The Bank field of the posting screens and the details pages behind it: what the field shows,
// picking a saved account, registering a new one, and the page's checks, save and failures.
#include "posting_test_util.h"

#include "core/ui/bottom_sheet.h"
#include "core/ui/busy_button.h"
#include "core/ui/card_list.h"
#include "core/ui/form_fields.h"
#include "core/ui/form_inputs.h"
#include "posting/account_details_page.h"
#include "posting/bank_account_field.h"
#include "posting/business_receipts_screen.h"
#include "posting/services/bank_accounts.h"
#include "posting/trust_cheques_screen.h"
#include "posting/trust_receipts_screen.h"

#include <QTest>

using namespace std::chrono_literals;
using namespace posting_test;

namespace {
// The user and firm values given to every screen and page built here.
const QString kUser = QStringLiteral("7");
const QString kFirm = QStringLiteral("Firm");

// Reads a stored list back whether the pref holds JSON text or a JSON value; unreadable text gives
// a null json value.
ordered_json storedList(TestEnv &env, const QString &key)
{
    const ordered_json v = env.prefs()->value(key);
    return v.is_string() ? json::parse(json::qstr(v.get<std::string>())).value_or(ordered_json()) : v;
}

// Finds an open sheet by object name under the window; a null result is how the tests wait for a
// sheet to close.
ui::BottomSheet *openSheet(const QWidget *window, const char *name)
{
    return window->findChild<ui::BottomSheet *>(QString::fromLatin1(name));
}

// The rows of a sheet's list ("savedAccounts", "banks"): clicked at their centre.
ui::CardList *rows(const ui::BottomSheet *sheet, const char *name)
{
    // A null sheet gives a null list.
    return sheet ? sheet->findChild<ui::CardList *>(QString::fromLatin1(name)) : nullptr;
}

// Clicks the centre of a card's rectangle on the list's viewport, where the list takes mouse
// input.
void clickRow(ui::CardList *list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->cardRect(row).center());
}
} // namespace

// Each slot builds its own TestEnv and screen, so no stored accounts or sheets carry over between
// tests.
class BankFieldTest : public QObject {
    Q_OBJECT
private slots:
    // loadLimit is shared by all tests, so each one starts with the long limit.
    void init() { bank_accounts::loadLimit = 20s; }
    void emptyFieldOpensTheAddSheet();
    void appliesTheStoredAccountAndPicksAnother();
    void addPathSetsTheBankNumberForOneEntry();
    void detailsPageChecksAndFailures();
    void tapDoesNothingWhilePosting();
    void sheetsByKeyboard();
    void saveEndingAfterThePageClosed();
};

// With no stored accounts and no server accounts, the trust field prompts to add one, and a tap
// opens the add sheet with the fixed banks.
void BankFieldTest::emptyFieldOpensTheAddSheet()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.install(env);
    Host host(new TrustReceiptsScreen(kUser, kFirm));
    auto *field = host.find<BankAccountField>("bank");
    // The field loads its accounts after construction, so the texts are read only once loading has
    // ended.
    QTRY_VERIFY(!field->isLoading());
    QCOMPARE(field->titleText(), QStringLiteral("Add Trust Account"));
    QCOMPARE(field->hintText(), QStringLiteral("Tap to add a trust account"));
    QVERIFY(field->accountLine().isEmpty());
    // Too narrow for the prompt: it is cut at its end, not in the middle.
    field->setFixedWidth(170);
    // At 170 pixels the title no longer fits; it is cut after "Add Tr" and ends with the ellipsis
    // character, which QTRY waits for because the new width takes effect on a later layout.
    auto *title = host.find<QLabel>("bankTitle");
    QTRY_VERIFY2(title->text().endsWith(QChar(0x2026)), qPrintable(title->text()));
    QVERIFY2(title->text().startsWith(QStringLiteral("Add Tr")), qPrintable(title->text()));
    // With no saved account, a tap opens the add sheet, not the saved-accounts sheet.
    QTest::mouseClick(field, Qt::LeftButton);
    ui::BottomSheet *sheet = nullptr;
    QTRY_VERIFY((sheet = openSheet(&host.window, "addAccountSheet")));
    QVERIFY(sheet->findChild<QLabel *>(QStringLiteral("sheetTitle"))->text() == QStringLiteral("Add Trust Account"));
    // Five banks; none marked, since N2 is in neither list.
    QCOMPARE(rows(sheet, "banks")->model()->rowCount(), 5);
    // Each bank row has two lines, the bank's name and its code, and carries the bank's logo path.
    const QList<BankAccountField::SheetRow> banks = field->bankRows();
    QStringList titles;
    for (const BankAccountField::SheetRow &r : banks) {
        titles << r.lines.first();
        QVERIFY(!r.marked);
    }
    QCOMPARE(titles, (QStringList{QStringLiteral("FNB"), QStringLiteral("ABSA"), QStringLiteral("STANDARD BANK"),
                                  QStringLiteral("NEDBANK"), QStringLiteral("CAPITEC")}));
    QCOMPARE(banks.last().lines, QStringList({QStringLiteral("CAPITEC"), QStringLiteral("Account code: N1")}));
    QCOMPARE(banks.last().logo, QStringLiteral("assets/icon/capitec.jpg"));
    // Escape on the sheet closes it without choosing a bank.
    QTest::keyClick(sheet, Qt::Key_Escape);
    QTRY_VERIFY(!openSheet(&host.window, "addAccountSheet"));
}

// User 7 has three trust accounts stored and user 8 has one; the field shows the first of user 7's
// accounts, and a pick from the sheet replaces them with the picked one.
void BankFieldTest::appliesTheStoredAccountAndPicksAnother()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    const ordered_json stored = ordered_json::array({
        {{"userId", 7},
         {"accountType", "TRUST"},
         {"bankCode", "Y2"},
         {"bankName", "ABSA"},
         {"accountName", "Main"},
         {"accountNumber", "111"},
         {"branchCode", "632005"}},
        {{"userId", 7},
         {"accountType", "TRUST"},
         {"bankCode", "Y4"},
         {"bankName", "NEDBANK"},
         {"accountNumber", "111"}},
        {{"userId", 7},
         {"accountType", "TRUST"},
         {"bankCode", "Y1"},
         {"bankName", ""},
         {"accountName", "Spare"},
         {"accountNumber", "222"}},
        {{"userId", 8}, {"accountType", "TRUST"}, {"bankCode", "Y1"}, {"accountNumber", "999"}},
    });
    env.prefs()->setString(QStringLiteral("trust_accounts"), json::dump(stored));
    Backend backend;
    backend.install(env);
    // The bank list reply is a 500 failure, so only the stored accounts are shown.
    env.server().route(bankListPath(), Reply::json({{"success", false}}, 500));
    Host host(new TrustChequesScreen(kUser, kFirm));
    auto *field = host.find<BankAccountField>("bank");
    // QTRY waits for the asynchronous load before the first account's name becomes the title.
    QTRY_COMPARE(field->titleText(), QStringLiteral("Main"));
    QCOMPARE(field->accountLine(), QStringLiteral("Account: 111"));
    QVERIFY(field->hintText().isEmpty());
    // User 8's entry is left out, leaving user 7's three.
    QCOMPARE(field->savedAccounts().size(), 3);
    // The merged list was written back after the other user's entry.
    QCOMPARE(storedList(env, QStringLiteral("trust_accounts")).size(), size_t(4));

    // With saved accounts, a tap opens the saved-accounts sheet.
    QTest::mouseClick(field, Qt::LeftButton);
    ui::BottomSheet *sheet = nullptr;
    QTRY_VERIFY((sheet = openSheet(&host.window, "savedAccountsSheet")));
    QCOMPARE(rows(sheet, "savedAccounts")->model()->rowCount(), 3);
    // accountRows gives the sheet rows in the order of the saved accounts.
    const QList<BankAccountField::SheetRow> accounts = field->accountRows();
    // Two accounts share the number shown: only the first one's row is marked.
    QVERIFY(accounts[0].marked);
    QVERIFY(!accounts[1].marked);
    // A row lists the bank name, the account name, the account number and, when there is one, the
    // branch code; the second row has no branch line.
    QCOMPARE(accounts[0].lines, QStringList({QStringLiteral("ABSA"), QStringLiteral("Main"),
                                             QStringLiteral("Account: 111"), QStringLiteral("Branch: 632005")}));
    // The merge gave the nameless account an empty name (an empty line); an empty bank name
    // shows the account name as the title.
    QCOMPARE(accounts[1].lines, QStringList({QStringLiteral("NEDBANK"), QString(), QStringLiteral("Account: 111")}));
    QCOMPARE(accounts[2].lines.first(), QStringLiteral("Spare"));
    // The marked row is the current one.
    QCOMPARE(rows(sheet, "savedAccounts")->currentIndex().row(), 0);
    // Clicking the third row picks the "Spare" account at Y1 and closes the sheet.
    clickRow(rows(sheet, "savedAccounts"), 2);
    QTRY_VERIFY(!openSheet(&host.window, "savedAccountsSheet"));
    QCOMPARE(field->titleText(), QStringLiteral("Spare"));
    QCOMPARE(field->accountLine(), QStringLiteral("Account: 222"));
    // A pick leaves the bank number; the stored list holds the picked account as the only one.
    QCOMPARE(host.screen->bankNumber(), QStringLiteral("N2"));
    // The rewrite keeps user 8's entry and appends the picked one with isDefault true.
    const ordered_json after = storedList(env, QStringLiteral("trust_accounts"));
    QCOMPARE(after.size(), size_t(2));
    QVERIFY(after[1]["accountNumber"] == ordered_json("222"));
    QVERIFY(after[1]["isDefault"] == ordered_json(true));
    // The selected bank code is the picked account's Y1, while the screen's bank number stays N2.
    QCOMPARE(*env.prefs()->getString(QStringLiteral("selected_trust_bank_code")), QStringLiteral("Y1"));
}

// On the business screen, a new account registered through the add sheet and its details page
// becomes the shown account and sets the bank number, but only for the next entry saved.
void BankFieldTest::addPathSetsTheBankNumberForOneEntry()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    // A client is needed so that entries can be picked and saved later in this test.
    backend.clients[QStringLiteral("P0001")] = ordered_json::array({client("P0001")});
    backend.install(env);
    // Any save of a bank account succeeds.
    env.server().route(QStringLiteral("/api/save_bank_accounts.php"), Reply::json({{"success", true}}));
    Host host(new BusinessReceiptsScreen(kUser, kFirm));
    auto *field = host.find<BankAccountField>("bank");
    QTRY_VERIFY(!field->isLoading());
    QTest::mouseClick(field, Qt::LeftButton);
    ui::BottomSheet *sheet = nullptr;
    QTRY_VERIFY((sheet = openSheet(&host.window, "addAccountSheet")));
    clickRow(rows(sheet, "banks"), 1); // ABSA, B2
    // Picking a bank pushes the details page for the screen's ledger.
    QTRY_COMPARE(QString::fromLatin1(host.nav->top()->metaObject()->className()),
                 QStringLiteral("BusinessAccountDetailsPage"));
    QWidget *page = host.nav->top();
    // The page shows the picked bank's name and an intro naming the ledger, with an empty account
    // name.
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("bankName"))->text(), QStringLiteral("ABSA"));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("intro"))->text(),
             QStringLiteral("Enter your Business account details"));
    QCOMPARE(page->findChild<QLineEdit *>(QStringLiteral("accountName"))->text(), QString());
    // The account name is padded so the field's title can be seen trimmed after the save.
    page->findChild<QLineEdit *>(QStringLiteral("accountName"))->setText(QStringLiteral(" Operating "));
    page->findChild<QLineEdit *>(QStringLiteral("accountNumber"))->setText(QStringLiteral("4077"));
    page->findChild<QLineEdit *>(QStringLiteral("branchCode"))->setText(QStringLiteral("632005"));
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("saveAccountButton")), Qt::LeftButton);
    // A successful save pops the page back to the screen, which shows the success text.
    QTRY_COMPARE(host.nav->top(), static_cast<QWidget *>(host.screen));
    QCOMPARE(ui::currentMessage(host.screen), QStringLiteral("Business account saved successfully."));
    QTRY_COMPARE(field->titleText(), QStringLiteral("Operating"));
    QCOMPARE(field->accountLine(), QStringLiteral("Account: 4077"));
    // The registered account's bank code becomes the screen's bank number, and the stored entry
    // takes the business type text.
    QCOMPARE(host.screen->bankNumber(), QStringLiteral("B2"));
    const ordered_json stored = storedList(env, QStringLiteral("business_accounts"));
    QCOMPARE(stored.size(), size_t(1));
    QVERIFY(stored[0]["accountType"] == ordered_json("Business"));

    // The next entry carries B2; the one after it N2 again, while the field still shows the account.
    host.pick(QStringLiteral("P0001"));
    // Two entries are saved in a row, each for 10.
    host.saveEntry(QStringLiteral("R1"), QStringLiteral("10"));
    host.saveEntry(QStringLiteral("R2"), QStringLiteral("10"));
    // The first saved entry took B2 and the second fell back to N2, while the field still shows
    // the registered account.
    QCOMPARE(host.screen->queue()[0].bankNumber, QStringLiteral("B2"));
    QCOMPARE(host.screen->queue()[1].bankNumber, QStringLiteral("N2"));
    QCOMPARE(field->titleText(), QStringLiteral("Operating"));

    // Reopening the add sheet for B2 (the bank number is N2 again) opens the page empty.
    QTest::mouseClick(field, Qt::LeftButton);
    // Now that there is a saved account, a tap opens the saved-accounts sheet, and its add row
    // switches to the add sheet.
    QTRY_VERIFY((sheet = openSheet(&host.window, "savedAccountsSheet")));
    QTest::mouseClick(sheet->findChild<QPushButton *>(QStringLiteral("addAccountRow")), Qt::LeftButton);
    QTRY_VERIFY((sheet = openSheet(&host.window, "addAccountSheet")));
    // B2 is not marked, since the screen's bank number is N2 again.
    QVERIFY(!field->bankRows()[1].marked);
    clickRow(rows(sheet, "banks"), 1);
    QTRY_VERIFY(host.nav->top() != host.screen);
    // The page for a bank opens empty even though an account at that bank was just saved.
    QCOMPARE(host.nav->top()->findChild<QLineEdit *>(QStringLiteral("accountName"))->text(), QString());
    // Cancel: nothing changes.
    QTest::mouseClick(host.nav->top()->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
    // Cancel pops the page without a save, so the bank number and the field's title stay as they
    // were.
    QTRY_COMPARE(host.nav->top(), static_cast<QWidget *>(host.screen));
    QCOMPARE(host.screen->bankNumber(), QStringLiteral("N2"));
    QCOMPARE(field->titleText(), QStringLiteral("Operating"));
}

// The details page is pushed on its own navigator, and every save is refused with success false.
void BankFieldTest::detailsPageChecksAndFailures()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(QStringLiteral("/api/save_bank_accounts.php"), Reply::json({{"success", false}}));
    QWidget window;
    window.resize(900, 700);
    auto *layout = new QVBoxLayout(&window);
    auto *nav = new Navigator(new QLabel(QStringLiteral("home")), &window);
    layout->addWidget(nav);
    // The page starts with the bank, a name, account number 62001 and std::nullopt for one value;
    // the branch code is the field checked empty below.
    auto *page = new TrustAccountDetailsPage(kUser, kFirm, QStringLiteral("Y1"), QStringLiteral("FNB"),
                                             QStringLiteral("assets/icon/fnb.png"), QStringLiteral("Main"),
                                             QStringLiteral("62001"), std::nullopt);
    nav->push(page);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Opened with values: they show; a missing one is empty.
    auto *name = page->findChild<ui::FieldBox *>();
    QVERIFY(name);
    QCOMPARE(page->findChild<QLineEdit *>(QStringLiteral("accountNumber"))->text(), QStringLiteral("62001"));
    QCOMPARE(page->findChild<QLineEdit *>(QStringLiteral("branchCode"))->text(), QString());
    // Blank fields show their messages and send nothing.
    page->findChild<QLineEdit *>(QStringLiteral("accountName"))->setText(QStringLiteral("  "));
    QPushButton *save = page->findChild<QPushButton *>(QStringLiteral("saveAccountButton"));
    save->setFocus(Qt::MouseFocusReason); // the press, as the mouse's gives it
    QTest::mouseClick(save, Qt::LeftButton);
    // A name of only spaces counts as blank, like the missing branch code, while the filled
    // account number shows no error.
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("accountNameError"))->text(),
             QStringLiteral("Please enter the trust account name."));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("branchCodeError"))->text(),
             QStringLiteral("Please enter the branch code."));
    QVERIFY(page->findChild<QLabel *>(QStringLiteral("accountNumberError"))->isHidden());
    // Failed checks stop the save before any request.
    QVERIFY(env.server().requests.isEmpty());
    // The first field in error takes the cursor.
    QCOMPARE(page->window()->focusWidget(), page->findChild<QLineEdit *>(QStringLiteral("accountName")));
    // A refusal shows in red without "Exception: " and the page stays with the input.
    page->findChild<QLineEdit *>(QStringLiteral("accountName"))->setText(QStringLiteral("Main"));
    page->findChild<QLineEdit *>(QStringLiteral("branchCode"))->setText(QStringLiteral("250655"));
    // With all fields valid the save starts at once, so the page is saving right after the click.
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(page->isSaving());
    QTest::mouseClick(save, Qt::LeftButton); // a second press while saving sends nothing more
    // The refusal has no message, so the page shows the ledger's default text, without the
    // "Exception: " prefix that displayText gives.
    QTRY_COMPARE(ui::currentMessage(page), QStringLiteral("Could not save the trust account."));
    // Only the first press reached the server.
    QCOMPARE(env.server().requests.size(), 1);
    QVERIFY(!page->isSaving());
    // After the refusal the page stays on top with its input and saving off, and no list is
    // stored.
    QCOMPARE(nav->top(), static_cast<QWidget *>(page));
    QCOMPARE(page->findChild<QLineEdit *>(QStringLiteral("branchCode"))->text(), QStringLiteral("250655"));
    QVERIFY(!env.prefs()->contains(QStringLiteral("trust_accounts")));
}

// While the field is posting, neither a click nor Return opens a sheet; once posting ends, Space
// opens the add sheet, since no account is stored.
void BankFieldTest::tapDoesNothingWhilePosting()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *nav = new Navigator(new QLabel(QStringLiteral("home")), &window);
    layout->addWidget(nav);
    // The field is built alone for the trust ledger, with a function that supplies the firm.
    auto *field = new BankAccountField(posting::Ledger::Trust, kUser, [] { return kFirm; });
    nav->push(field);
    window.show();
    field->setPosting(true);
    // A tap opens its sheet at once when it may: nothing opens now, with the mouse or the keyboard.
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_Return);
    QVERIFY(!openSheet(&window, "addAccountSheet"));
    field->setPosting(false);
    QTest::keyClick(field, Qt::Key_Space);
    QTRY_VERIFY(openSheet(&window, "addAccountSheet"));
}

// Both sheets are used with the keyboard alone: Enter on the field opens a sheet, Down moves
// between its rows and Enter takes the row that has the focus.
void BankFieldTest::sheetsByKeyboard()
{
    // Three trust accounts of user 7 are stored, with "Main" first and "Spare" third.
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    const ordered_json stored = ordered_json::array({
        {{"userId", 7},
         {"accountType", "TRUST"},
         {"bankCode", "Y2"},
         {"accountName", "Main"},
         {"accountNumber", "111"}},
        {{"userId", 7},
         {"accountType", "TRUST"},
         {"bankCode", "Y4"},
         {"accountName", "Fees"},
         {"accountNumber", "333"}},
        {{"userId", 7},
         {"accountType", "TRUST"},
         {"bankCode", "Y1"},
         {"accountName", "Spare"},
         {"accountNumber", "222"}},
    });
    env.prefs()->setString(QStringLiteral("trust_accounts"), json::dump(stored));
    Backend backend;
    backend.install(env);
    Host host(new TrustReceiptsScreen(kUser, kFirm));
    auto *field = host.find<BankAccountField>("bank");
    QTRY_COMPARE(field->titleText(), QStringLiteral("Main"));

    // The field needs keyboard focus for Return to reach it.
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_VERIFY(openSheet(&host.window, "savedAccountsSheet"));
    // The sheet takes the focus once it opens, so the keys below go to its rows.
    QTRY_VERIFY(QApplication::focusWidget() &&
                openSheet(&host.window, "savedAccountsSheet")->isAncestorOf(QApplication::focusWidget()));
    // Starting from the first row, two Downs reach the third, "Spare", which Return takes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!openSheet(&host.window, "savedAccountsSheet"));
    QCOMPARE(field->titleText(), QStringLiteral("Spare"));

    // The add sheet: the second bank opens its details page.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(field));
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_VERIFY(openSheet(&host.window, "savedAccountsSheet"));
    // The add row is clicked with the mouse to switch from the saved-accounts sheet to the add
    // sheet.
    QTest::mouseClick(host.window.findChild<QPushButton *>(QStringLiteral("addAccountRow")), Qt::LeftButton);
    QTRY_VERIFY(openSheet(&host.window, "addAccountSheet"));
    QTRY_VERIFY(QApplication::focusWidget() &&
                openSheet(&host.window, "addAccountSheet")->isAncestorOf(QApplication::focusWidget()));
    // One Down moves from FNB to ABSA, and the keypad's Enter takes it just as Return does.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    QTRY_COMPARE(QString::fromLatin1(host.nav->top()->metaObject()->className()),
                 QStringLiteral("TrustAccountDetailsPage"));
    QCOMPARE(host.nav->top()->findChild<QLabel *>(QStringLiteral("bankName"))->text(), QStringLiteral("ABSA"));
}

// Escape during a slow save closes the page; the server still saves the account, and the
// screen that opened the page shows it when the save ends (the page itself shows nothing more).
void BankFieldTest::saveEndingAfterThePageClosed()
{
    // The save reply is held by the server, so the page closes while the save is still in flight.
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.install(env);
    Reply held = Reply::json({{"success", true}});
    held.held = true; // answered after the page has closed
    env.server().route(QStringLiteral("/api/save_bank_accounts.php"), held);
    Host host(new TrustChequesScreen(kUser, kFirm));
    auto *field = host.find<BankAccountField>("bank");
    QTRY_VERIFY(!field->isLoading());
    QTest::mouseClick(field, Qt::LeftButton);
    ui::BottomSheet *sheet = nullptr;
    QTRY_VERIFY((sheet = openSheet(&host.window, "addAccountSheet")));
    // Two Downs from the first bank and Space take the third, STANDARD BANK at Y3.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); // STANDARD BANK, Y3
    QTRY_COMPARE(QString::fromLatin1(host.nav->top()->metaObject()->className()),
                 QStringLiteral("TrustAccountDetailsPage"));
    // A QPointer turns null when the page is deleted, which is how the close below is awaited.
    QPointer<QWidget> page = host.nav->top();
    page->findChild<QLineEdit *>(QStringLiteral("accountName"))->setText(QStringLiteral("Late Trust"));
    page->findChild<QLineEdit *>(QStringLiteral("accountNumber"))->setText(QStringLiteral("5150"));
    page->findChild<QLineEdit *>(QStringLiteral("branchCode"))->setText(QStringLiteral("051001"));
    QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("saveAccountButton")), Qt::LeftButton);
    // Waits until the save request has reached the server before the page is closed.
    QTRY_COMPARE(env.server().requestsTo(QStringLiteral("/api/save_bank_accounts.php")).size(), 1);
    // Escape in a field of the page closes it while the save is still waiting.
    QTest::keyClick(page->findChild<QLineEdit *>(QStringLiteral("accountName")), Qt::Key_Escape);
    QTRY_VERIFY(!page);
    QCOMPARE(host.nav->top(), static_cast<QWidget *>(host.screen));
    // Until the reply comes, the field still shows the add prompt.
    QCOMPARE(field->titleText(), QStringLiteral("Add Trust Account"));

    // Waits for the server to hold the reply, then lets it go.
    QTRY_COMPARE(env.server().heldReplies(), 1);
    env.server().releaseHeld();
    // Waits until the reply has been written, before checking what the screen did with it.
    QTRY_COMPARE(env.server().repliesWritten(QStringLiteral("/api/save_bank_accounts.php")), 1);
    // The screen applies the saved account when the late reply arrives: title, account line, bank
    // number Y3 and a stored list of one.
    QTRY_COMPARE(field->titleText(), QStringLiteral("Late Trust"));
    QCOMPARE(field->accountLine(), QStringLiteral("Account: 5150"));
    QCOMPARE(host.screen->bankNumber(), QStringLiteral("Y3"));
    QCOMPARE(storedList(env, QStringLiteral("trust_accounts")).size(), size_t(1));
    // The screen says why its bank changed (the page that closed says nothing).
    QCOMPARE(ui::currentMessage(host.screen), QStringLiteral("Trust account saved successfully."));
}

QTEST_MAIN(BankFieldTest)
#include "tst_bank_field.moc"

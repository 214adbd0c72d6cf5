// The posting screens as a bookkeeper uses them: the account search, Save and Clear, the queue
// with its edit dialog, the batch post against the fixture, and leaving the screen.
#include "posting_test_util.h"
#include "shown_text.h"

#include "await.h"
#include "core/clients/account_search.h"
#include "core/prefs/user_session.h"
#include "core/ui/account_field.h"
#include "core/ui/confirm_dialog.h"
#include "core/ui/date_picker.h"
#include "core/ui/page_registry.h"
#include "enquiries/account_enquiry_screen.h"
#include "hostile_json.h"
#include "in_view.h"
#include "posting/business_cheques_screen.h"
#include "posting/business_receipts_screen.h"
#include "posting/posting_edit_dialog.h"
#include "posting/trust_cheques_screen.h"
#include "posting/trust_receipts_screen.h"

#include <QCalendarWidget>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>

using namespace posting_test;
// Registers Reply with Qt's metatype system, so that QVariant, and with it QTest's data columns
// and queued signals, can hold a Reply by value.
Q_DECLARE_METATYPE(Reply)

namespace {
// The user id the screens are built with; it matches the userId 7 stored in the prefs by most
// tests, and LastAccount reads and writes its value under this user's key.
const QString kUser = QStringLiteral("7");
const QString kFirm = QStringLiteral("Firm");

// One client, P0001, with two parties; the expected "Smith J // Jones" in the queued entry and
// "Tcheq - Smith J // Jones" on the trust cheques screen come from this row.
ordered_json smith()
{
    return ordered_json::array({client("P0001", "Smith J", "Jones")});
}

// Each screen posts to "/api/" followed by its own configured endpoint, so routes and request
// counts follow the screen under test without naming any endpoint here.
QString insertPath(const PostingScreen *s)
{
    return QStringLiteral("/api/") + s->config().post.endpoint;
}
} // namespace

// Drives the four posting screens and their edit dialog through a Host window against the fixture
// server; each test builds its own TestEnv and Backend, so no prefs, routes or queue carry over
// from one test to the next.
class PostingScreenTest : public QObject {
    Q_OBJECT
private slots:
    // QTest calls init before every test function and every data row, so each starts with a 300 ms
    // typing pause; "three keys within the pause" below relies on keyClicks being quicker than
    // that.
    void init() { AccountSearch::pauseMs = 300; }
    void typingSearchesOnceAndDropsStaleReplies();
    void keyboardPicks();
    void cursorStartsInTheAccountField_data();
    void cursorStartsInTheAccountField();
    void restoresTheLastAccount_data();
    void restoresTheLastAccount();
    void erasingForgetsTheLastAccount();
    void searchFailureIsShown();
    void descriptionOnPick_data();
    void descriptionOnPick();
    void saveChecksAndReset();
    void clearRestoresTheRememberedAccount();
    void datePickerAndPresets();
    void postReportsAndEmptiesTheQueue_data();
    void postReportsAndEmptiesTheQueue();
    void failedPostKeepsTheQueue_data();
    void failedPostKeepsTheQueue();
    void cursorAfterAPost_data();
    void cursorAfterAPost();
    void tabLeavesTheQueue();
    void queueShowsDatesAndAmountsWhole();
    void secondClickWhilePostingStartsNothing();
    void emptyQueueAndClearItems();
    void editDialogUpdatesAndDeletes();
    void editDialogKeepsAnUnlistedBankCode();
    void trustScreensAskBeforeLeaving_data();
    void trustScreensAskBeforeLeaving();
    void businessScreensUseTheGuard();
    void navigationButtons();
    void wideAndNarrowCard();
    void largeQueueStaysAModel();
    void lastingFailureLeavesTheQueueInReach_data();
    void lastingFailureLeavesTheQueueInReach();
    void refusedSaveTakesTheCursorToTheField_data();
    void refusedSaveTakesTheCursorToTheField();
};
// Typing runs one search for the whole text after the pause, and a reply for older text that
// arrives late never replaces the list for the newer text.
void PostingScreenTest::typingSearchesOnceAndDropsStaleReplies()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.clients[QStringLiteral("AB1")] = ordered_json::array({client("AB1-OLD")});
    backend.clients[QStringLiteral("AB12")] = ordered_json::array({client("AB12"), client("AB123")});
    // Holds the AB1 answer for 700 ms, longer than the pause, so the AB12 search is sent and
    // answered while AB1's is still on its way.
    backend.delays[QStringLiteral("AB1")] = 700;
    backend.install(env);
    Host host(new BusinessReceiptsScreen(kUser, kFirm));

    // Three keys within the pause: one search, for the whole text.
    host.typeAccount(QStringLiteral("AB1"));
    QTRY_COMPARE(env.server().requestsTo(clientsPath()).size(), 1);
    const FixtureServer::Request first = env.server().requestsTo(clientsPath()).first();
    // The search sends the user id from the prefs, page 1, at most 10 rows, the whole typed text,
    // and newest ids first, in exactly this order.
    QCOMPARE(first.rawQuery, QByteArray("userId=7&page=1&limit=10&search=AB1&sort=id&direction=desc"));
    // The slow answer for AB1 comes after the user typed on: only AB12's is shown.
    QTest::keyClicks(host.edit("account"), QStringLiteral("2"));
    // Two rows are AB12's reply; AB1's would be one row (AB1-OLD), so this shows the newer search
    // won while the older reply was still held.
    QTRY_COMPARE(host.results()->model()->rowCount(), 2);
    // The late answer for AB1 goes out and the field settles: the list is still AB12's.
    QTRY_COMPARE(env.server().repliesWritten(clientsPath()), 2);
    // Waiting until the field stops searching, so a late reply still being handled cannot change
    // the list after the row count is read.
    QTRY_VERIFY(!host.screen->findChild<ui::AccountField *>()->isSearching());
    QCOMPARE(host.results()->model()->rowCount(), 2);
    QCOMPARE(host.results()->model()->index(0, 0).data().toString(), QStringLiteral("AB12"));

    // A pick fills the field, shows the panel and is remembered; one more key drops it.
    QTest::mouseClick(host.results()->viewport(), Qt::LeftButton, {},
                      host.results()->visualRect(host.results()->model()->index(1, 0)).center());
    // Row 1 of AB12's reply is AB123, so the click picks the second client and the field takes its
    // number.
    QCOMPARE(host.edit("account")->text(), QStringLiteral("AB123"));
    QVERIFY(host.find<QWidget>("accountPicked")->isVisible());
    QVERIFY(!host.results()->isVisible());
    // A pick is stored at once as the user's last account, under kUser.
    QCOMPARE(LastAccount::current(kUser), QStringLiteral("AB123"));
    QVERIFY(host.button("viewAccountButton")->isEnabled());
    // Any key typed after a pick drops it: the picked panel hides and View Account, which needs a
    // picked account, turns off.
    QTest::keyClicks(host.edit("account"), QStringLiteral("4"));
    QVERIFY(!host.find<QWidget>("accountPicked")->isVisible());
    QVERIFY(!host.button("viewAccountButton")->isEnabled());
}

// Arrow keys move between the field and the results, and Enter picks only when the choice is
// clear: a focused row, or a single result.
void PostingScreenTest::keyboardPicks()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.clients[QStringLiteral("P1")] = ordered_json::array({client("P1"), client("P12", "Nkosi", "Dube")});
    backend.clients[QStringLiteral("P2")] = ordered_json::array({client("P2", "Mokoena", "")});
    backend.install(env);
    Host host(new TrustReceiptsScreen(kUser, kFirm));
    QLineEdit *account = host.edit("account");

    // Down to the results, Down to the second row, Enter picks it.
    host.typeAccount(QStringLiteral("P1"));
    QTRY_COMPARE(host.results()->model()->rowCount(), 2);
    // Two results and no row chosen: Enter in the field is ignored, so nothing is picked by
    // accident.
    QTest::keyClick(account, Qt::Key_Return); // two results: Enter in the field picks nothing
    QVERIFY(!host.find<QWidget>("accountPicked")->isVisible());
    QTest::keyClick(account, Qt::Key_Down);
    QTRY_VERIFY(host.results()->hasFocus());
    // Up on the first row goes back to the field rather than staying in the list.
    QTest::keyClick(host.results(), Qt::Key_Up); // back to the field from the first row
    QTRY_VERIFY(account->hasFocus());
    QTest::keyClick(account, Qt::Key_Down);
    QTest::keyClick(host.results(), Qt::Key_Down);
    // The first Down enters the list and the second reaches row 1, so Return picks P12, the second
    // client of P1's reply.
    QTest::keyClick(host.results(), Qt::Key_Return);
    QCOMPARE(account->text(), QStringLiteral("P12"));
    QVERIFY(host.find<QWidget>("accountPicked")->isVisible());
    QCOMPARE(host.find<QLabel>("accountPickedNumber")->text(), QStringLiteral("P12"));
    QVERIFY(!host.results()->isVisible());
    // After a pick the cursor returns to the field, where the next typing goes.
    QTRY_VERIFY(account->hasFocus());

    // With one result, Enter in the field picks it.
    host.typeAccount(QStringLiteral("P2"));
    QTRY_COMPARE(host.results()->model()->rowCount(), 1);
    // With exactly one result there is nothing to choose between, so Enter in the field picks it.
    QTest::keyClick(account, Qt::Key_Return);
    QCOMPARE(account->text(), QStringLiteral("P2"));
    QVERIFY(host.find<QWidget>("accountPicked")->isVisible());
    QCOMPARE(LastAccount::current(kUser), QStringLiteral("P2"));
}

// Each row gives the remembered account, the raw search reply, and whether the screen should pick
// by itself; per the rows, only one acno equal to the remembered text, ignoring case and outer
// blanks, leads to a pick.
void PostingScreenTest::restoresTheLastAccount_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("replyJson");
    QTest::addColumn<bool>("picked");
    QTest::newRow("one exact match among others") << "ZB0005"
                                                  << R"([{"acno":"ZB00051"},{"acno":" zb0005 "}])" << true;
    QTest::newRow("none exact") << "ZB0005"
                                << R"([{"acno":"ZB00051"}])" << false;
    QTest::newRow("two exact") << "ZB0005"
                               << R"([{"acno":"ZB0005"},{"acno":"zb0005"}])" << false;
}

void PostingScreenTest::restoresTheLastAccount()
{
    QFETCH(QString, remembered);
    QFETCH(QString, replyJson);
    QFETCH(bool, picked);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // Stored before the screen is built, so the screen finds the remembered account as it starts
    // and searches for it at once.
    env.prefs()->setString(LastAccount::keyFor(kUser), remembered);
    Backend backend;
    // Parsed from raw text so the rows keep exact spellings, such as the blanks and lower case in
    // " zb0005 ".
    backend.clients[remembered] = *json::parse(replyJson);
    backend.install(env);
    Host host(new TrustReceiptsScreen(kUser, kFirm));
    QCOMPARE(host.edit("account")->text(), remembered);
    if (picked) {
        QTRY_VERIFY(host.find<QWidget>("accountPicked")->isVisible());
        // The picked account is shown as the server spelled it, not as remembered.
        QCOMPARE(host.edit("account")->text(), QStringLiteral(" zb0005 "));
        QVERIFY(!host.results()->isVisible());
        // Picking on the trust receipts screen fills the empty description with its "TRec "
        // default.
        QCOMPARE(host.edit("description")->text(), QStringLiteral("TRec "));
    } else {
        // No single exact match: the results are left open for the user to choose from, and
        // nothing is picked.
        QTRY_VERIFY(host.results()->isVisible());
        QVERIFY(!host.find<QWidget>("accountPicked")->isVisible());
    }
    // The search ran at once, without the pause.
    QCOMPARE(env.server().requestsTo(clientsPath()).size(), 1);
}

// Emptying the field forgets the last account both in memory and in the stored prefs; text of only
// blanks starts no search at all.
void PostingScreenTest::erasingForgetsTheLastAccount()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.clients[QStringLiteral("P0001")] = smith();
    backend.install(env);
    Host host(new TrustChequesScreen(kUser, kFirm));
    host.pick(QStringLiteral("P0001"));
    QCOMPARE(LastAccount::current(kUser), QStringLiteral("P0001"));
    // Typing an empty string clears the field; LastAccount forgets at once, while the prefs key
    // goes later, hence the QTRY on the next check.
    host.typeAccount(QString());
    QCOMPARE(LastAccount::current(kUser), QString());
    QTRY_VERIFY(!env.prefs()->contains(LastAccount::keyFor(kUser)));
    // Blanks search nothing: no search waits for the typing pause, none runs.
    QTest::keyClicks(host.edit("account"), QStringLiteral("   "));
    // The single request so far is the one made by the pick; blanks neither schedule a search nor
    // start one.
    auto *search = host.screen->findChild<AccountSearch *>();
    QVERIFY(!search->isPending());
    QVERIFY(!search->isLoading());
    QCOMPARE(env.server().requestsTo(clientsPath()).size(), 1);
}

// No userId is stored and the user is "x", so the search fails before any reply matters; the
// handler answers every request with success all the same.
void PostingScreenTest::searchFailureIsShown()
{
    TestEnv env;
    env.server().setHandler([](const FixtureServer::Request &) { return Reply::json({{"success", true}}); });
    // No user id anywhere: the service fails and the screen says so.
    Host host(new BusinessChequesScreen(QStringLiteral("x"), kFirm));
    host.typeAccount(QStringLiteral("P1"));
    // The screen shows the service's exception text after its own "Could not search accounts:"
    // prefix.
    QTRY_COMPARE(host.message(), QStringLiteral("Could not search accounts: Exception: User ID not found in saved "
                                                "preferences. Please log in again."));
    // A failed search keeps what the user typed and opens no empty results list.
    QCOMPARE(host.edit("account")->text(), QStringLiteral("P1"));
    QVERIFY(!host.results()->isVisible());
}

// Each row names a screen class, the account to pick, the description typed before the pick, and
// the description expected after it; per the rows, receipt screens fill only an empty or blank
// description, while the trust cheques rows replace typed text.
void PostingScreenTest::descriptionOnPick_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("acno");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("description");
    QTest::newRow("trust receipts, empty") << "TrustReceiptsScreen"
                                           << "P0001"
                                           << ""
                                           << "TRec ";
    QTest::newRow("business receipts, blanks") << "BusinessReceiptsScreen"
                                               << "P0001"
                                               << "   "
                                               << "BRec ";
    QTest::newRow("business receipts keep typed") << "BusinessReceiptsScreen"
                                                  << "P0001"
                                                  << "Typed"
                                                  << "Typed";
    QTest::newRow("trust cheques, lower-case zt0001") << "TrustChequesScreen"
                                                      << "zt0001"
                                                      << "Typed"
                                                      << "TCheq Trf from ABSA Tr to FNB Bus - Oct '24 -";
    QTest::newRow("trust cheques, parties") << "TrustChequesScreen"
                                            << "P0001"
                                            << ""
                                            << "Tcheq - Smith J // Jones";
    QTest::newRow("business cheques, BP0000") << "BusinessChequesScreen"
                                              << "BP0000"
                                              << ""
                                              << "TTj Bankcost- Bankstaat   (FNB)";
}

void PostingScreenTest::descriptionOnPick()
{
    QFETCH(QString, screen);
    QFETCH(QString, acno);
    QFETCH(QString, typed);
    QFETCH(QString, description);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    // client takes a C string, so the account is converted to Latin-1 for it.
    backend.clients[acno] = ordered_json::array({client(acno.toLatin1().constData())});
    backend.install(env);
    // pages::build makes a page from its class name with the user and firm; the cast assumes every
    // named page is a PostingScreen.
    Host host(static_cast<PostingScreen *>(pages::build(screen, {kUser, kFirm})));
    // Set before the pick, so the pick sees the typed text and decides whether to keep it.
    host.edit("description")->setText(typed);
    host.pick(acno);
    QCOMPARE(host.edit("description")->text(), description);
}

// Four screens opened by class name, including two whose headers are not included here, since
// pages::build finds them by name.
void PostingScreenTest::cursorStartsInTheAccountField_data()
{
    QTest::addColumn<QString>("screen");
    for (const char *name :
         {"TrustReceiptsScreen", "BusinessChequesScreen", "TrustReceiptReversalScreen", "FeesBScreen"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Opened by the navigator, as the menus open it: typing goes straight into the account field.
void PostingScreenTest::cursorStartsInTheAccountField()
{
    QFETCH(QString, screen);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.install(env);
    Host host(static_cast<PostingScreen *>(pages::build(screen, {kUser, kFirm})));
    // The focus is given after the page is shown, so the test waits for it rather than checking at
    // once.
    QTRY_COMPARE(QApplication::focusWidget(), host.edit("account"));
}

// Save reports only the first check that fails, queues a full copy of the form with trimmed text
// and exact cents, then resets the form but keeps the account picked.
void PostingScreenTest::saveChecksAndReset()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.clients[QStringLiteral("P0001")] = smith();
    backend.install(env);
    Host host(new BusinessReceiptsScreen(kUser, kFirm));

    // The first failing check only.
    host.saveEntry(QString(), QString());
    // Everything is empty, yet only the first check, the account, is reported.
    QCOMPARE(host.message(), QStringLiteral("Please select an account from the account list."));
    host.pick(QStringLiteral("P0001"));
    // A description of only blanks counts as none.
    host.edit("description")->setText(QStringLiteral("  "));
    QTest::mouseClick(host.button("saveButton"), Qt::LeftButton);
    QCOMPARE(host.message(), QStringLiteral("Please enter a description."));
    host.edit("description")->setText(QStringLiteral(" Fees for March "));
    QTest::mouseClick(host.button("saveButton"), Qt::LeftButton);
    // With account and description set, the receipt number is the next check.
    QCOMPARE(host.message(), QStringLiteral("Please enter the receipt number."));
    // Ambiguous text and amounts whose cents would not reach the server exactly are refused.
    for (const char *bad : {"abc", "0", "-5", "12.345", "1,2345", "1.250,50", "99999999999999.99"}) {
        // Refused are non-numbers, zero, negatives, three decimal places, separators that could
        // mean either thing, and a value too large for exact cents; each gives the same message.
        host.saveEntry(QStringLiteral("R1"), QString::fromLatin1(bad));
        QCOMPARE(host.message(), QStringLiteral("Please enter a valid receipt amount."));
    }
    // After the refused attempts the field holds the too-large amount, and Total Posted shows R
    // 0.00 for it.
    QCOMPARE(host.edit("totalPosted")->text(), QStringLiteral("R 0.00"));
    host.type("amount", QStringLiteral("-5"));
    // "-5" is parsed for Total Posted even though Save refuses it, so the total mirrors the typed
    // amount.
    QCOMPARE(host.edit("totalPosted")->text(), QStringLiteral("R -5.00"));
    // No refused attempt queued anything.
    QVERIFY(host.screen->queue().isEmpty());

    // Set everything, then Save: "1,234.50" is queued as 1234.50 with what the form held.
    host.find<ui::DropDown>("paymentMethod")->setValue(QStringLiteral("Cash"));
    // Emitted by hand as a user's choice would be, so the screen's handler for the choice runs
    // too.
    emit host.find<ui::DropDown>("paymentMethod")->valueChosen(QStringLiteral("Cash"));
    host.find<QCheckBox>("smsThankYou")->setChecked(true);
    host.type("amount", QStringLiteral("1,234.50"));
    // "1,234.50" reads as 1234.50 with the comma grouping thousands; the total shows no grouping.
    QCOMPARE(host.edit("totalPosted")->text(), QStringLiteral("R 1234.50"));
    host.type("receiptNo", QStringLiteral(" R1 "));
    // Return in the receipt number field saves the same way the Save button does.
    QTest::keyClick(host.edit("receiptNo"), Qt::Key_Return); // Enter saves too
    QCOMPARE(host.message(), QStringLiteral("Receipt added to the posting list."));
    QCOMPARE(host.screen->queue().size(), 1);
    const posting::Entry &e = host.screen->queue().first();
    QCOMPARE(e.accountNumber, QStringLiteral("P0001"));
    QCOMPARE(e.parties, QStringLiteral("Smith J // Jones"));
    // The description and receipt number are queued trimmed: " Fees for March " and " R1 " lose
    // their outer blanks.
    QCOMPARE(e.description, QStringLiteral("Fees for March"));
    QCOMPARE(e.receiptNumber, QStringLiteral("R1"));
    // 1,234.50 becomes 123450 cents, an integer, so no binary fraction reaches the server.
    QCOMPARE(e.amount.cents(), qint64(123450));
    QCOMPARE(e.paymentMethod, QStringLiteral("Cash"));
    // The bank number N2 and the posting date were never set by the test: they are the form's
    // defaults.
    QCOMPARE(e.bankNumber, QStringLiteral("N2"));
    QVERIFY(e.smsThankYou && !e.postTotalNil);
    QCOMPARE(e.postingDate, QDate(2026, 3, 2));

    // The form is reset without "Form cleared." and the account is picked again.
    QCOMPARE(host.edit("receiptNo")->text(), QString());
    QCOMPARE(host.edit("amount")->text(), QString());
    // The description goes back to the screen's "BRec " default, and payment method back to EFT.
    QCOMPARE(host.edit("description")->text(), QStringLiteral("BRec "));
    QCOMPARE(host.find<ui::DropDown>("paymentMethod")->value(), QStringLiteral("EFT"));
    QVERIFY(!host.find<QCheckBox>("smsThankYou")->isChecked());
    QCOMPARE(host.edit("totalPosted")->text(), QStringLiteral("R 0.00"));
    // The account stays picked after a save, ready for the next entry.
    QVERIFY(host.find<QWidget>("accountPicked")->isVisible());
    // Column 1 of the queue table shows the account and column 6 the amount as "R" plus two
    // decimals.
    QCOMPARE(host.cell(0, 1), QStringLiteral("P0001"));
    QCOMPARE(host.cell(0, 6), QStringLiteral("R 1234.50"));
    // Count and total follow the queue: one item of R 1234.50.
    QCOMPARE(host.find<QLabel>("queueCount")->text(), QStringLiteral("1 item(s)"));
    QCOMPARE(host.find<QLabel>("queueTotal")->text(), QStringLiteral("Total: R 1234.50"));
    // Two equal saves are two entries.
    host.saveEntry(QStringLiteral("R1"), QStringLiteral("1,234.50"));
    host.saveEntry(QStringLiteral("R1"), QStringLiteral("1,234.50"));
    QCOMPARE(host.screen->queue().size(), 3);
    // Two identical saves compare equal and both stay: the queue never merges duplicates.
    QVERIFY(host.screen->queue()[1] == host.screen->queue()[2]);
    // The default "BRec " is stored trimmed to "BRec".
    QCOMPARE(host.screen->queue()[1].description, QStringLiteral("BRec"));
    // Typed the South African way: a decimal comma and blanks between groups of three.
    host.type("amount", QStringLiteral("1 250,5"));
    // "1 250,5" reads as 1250.50: a blank groups thousands, the comma is the decimal point, and
    // one decimal digit is padded to cents.
    QCOMPARE(host.edit("totalPosted")->text(), QStringLiteral("R 1250.50"));
    // A non-breaking space (U+00A0) groups thousands just as a plain blank does.
    host.saveEntry(QStringLiteral("R2"), QStringLiteral("1\u00a0250,50"));
    QCOMPARE(host.screen->queue().size(), 4);
    QCOMPARE(host.screen->queue()[3].amount.cents(), qint64(125050));
}

// Clear empties the form and, when another account was remembered since, picks that one through a
// search; with nothing new or nothing remembered it asks the server nothing.
void PostingScreenTest::clearRestoresTheRememberedAccount()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.clients[QStringLiteral("P0001")] = smith();
    backend.clients[QStringLiteral("P0002")] = ordered_json::array({client("P0002", "Newer", "")});
    backend.install(env);
    Host host(new TrustChequesScreen(kUser, kFirm));
    host.pick(QStringLiteral("P0001"));
    host.type("amount", QStringLiteral("10"));
    // Another screen remembered a newer account: Clear searches it in restore mode.
    testing::await(LastAccount::remember(kUser, QStringLiteral("P0002")));
    // Requests are counted from here, so only the searches Clear makes are measured.
    const qsizetype before = env.server().requestsTo(clientsPath()).size();
    QTest::mouseClick(host.button("clearButton"), Qt::LeftButton);
    QCOMPARE(host.message(), QStringLiteral("Form cleared."));
    // Clear puts the remembered P0002 in the field and runs exactly one search for it.
    QCOMPARE(host.edit("account")->text(), QStringLiteral("P0002"));
    QCOMPARE(host.edit("amount")->text(), QString());
    QTRY_VERIFY(host.find<QWidget>("accountPicked")->isVisible());
    QCOMPARE(env.server().requestsTo(clientsPath()).size(), before + 1);
    // P0002 has no second party, so the description has no " // " part: "Tcheq - Newer".
    QCOMPARE(host.edit("description")->text(), QStringLiteral("Tcheq - Newer"));
    // With the same account picked Clear asks the server nothing.
    QTest::mouseClick(host.button("clearButton"), Qt::LeftButton);
    // The remembered account is the one already picked, so Clear keeps it without a search.
    QCOMPARE(env.server().requestsTo(clientsPath()).size(), before + 1);
    QVERIFY(host.find<QWidget>("accountPicked")->isVisible());
    // Without a remembered account the field stays empty and nothing is searched.
    QTest::mouseClick(host.find<QWidget>("accountChange"), Qt::LeftButton);
    // Change drops the pick and forgets the remembered account.
    QCOMPARE(LastAccount::current(kUser), QString());
    QTest::mouseClick(host.button("clearButton"), Qt::LeftButton);
    // Nothing remembered: Clear leaves the field empty and the request count unchanged.
    QCOMPARE(host.edit("account")->text(), QString());
    QCOMPARE(env.server().requestsTo(clientsPath()).size(), before + 1);
}

// The date field opens a picker bounded to 2000 through 2100 in which Cancel keeps the date; only
// receipt screens offer the numbered description presets.
void PostingScreenTest::datePickerAndPresets()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.install(env);
    Host host(new BusinessReceiptsScreen(kUser, kFirm));
    auto *date = host.find<ui::CalendarDateField>("postingDate");
    // The field shows day-month-year with dashes, starting from the environment's current date.
    QCOMPARE(date->edit()->text(), QStringLiteral("02-03-2026"));
    QTest::mouseClick(date->button(), Qt::LeftButton);
    QTRY_VERIFY(ui::DatePickerDialog::current());
    ui::DatePickerDialog *picker = ui::DatePickerDialog::current();
    QCOMPARE(picker->calendar()->minimumDate(), QDate(2000, 1, 1));
    QCOMPARE(picker->calendar()->maximumDate(), QDate(2100, 1, 1));
    picker->calendar()->setSelectedDate(QDate(2025, 3, 5));
    // Select writes the chosen date back into the field; the dialog closes without a blocking
    // exec, hence the QTRY.
    picker->button(QStringLiteral("Select"))->click();
    QTRY_COMPARE(date->edit()->text(), QStringLiteral("05-03-2025"));
    // A cancelled picker keeps the date.
    QTest::mouseClick(date->button(), Qt::LeftButton);
    QTRY_VERIFY(ui::DatePickerDialog::current());
    // Cancel closes the picker and leaves the earlier choice in the field.
    ui::DatePickerDialog::current()->button(QStringLiteral("Cancel"))->click();
    QTRY_VERIFY(!ui::DatePickerDialog::current());
    QCOMPARE(date->edit()->text(), QStringLiteral("05-03-2025"));

    // The receipt screens offer the twenty standard descriptions, numbered.
    host.edit("description")->setText(QStringLiteral("typed"));
    QTest::mouseClick(host.find<QWidget>("selectDescription"), Qt::LeftButton);
    QMenu *menu = nullptr;
    // The menu is found by its object name once it has been opened; the doubled parentheses let
    // the assignment sit inside QTRY_VERIFY.
    QTRY_VERIFY((menu = host.screen->findChild<QMenu *>(QStringLiteral("descriptionMenu"))));
    QCOMPARE(menu->actions().size(), 20);
    // Items are shown with their number, "1) ...", as read back by the shown_text helper.
    QCOMPARE(shown_text::menuItems(menu).first(), QStringLiteral("1) Attorney & Client Fee"));
    menu->actions()[2]->trigger();
    // Triggering item index 2 replaces the typed text with the preset without its number.
    QCOMPARE(host.edit("description")->text(), QStringLiteral("Email Correspondence"));
    // The cursor is left at the end: "Email Correspondence" is 5 + 1 + 14 = 20 characters.
    QCOMPARE(host.edit("description")->cursorPosition(), 20);
    menu->close();

    // The cheque screens have no presets: no button for them.
    Host cheques(static_cast<PostingScreen *>(pages::build(QStringLiteral("BusinessChequesScreen"), {kUser, kFirm})));
    // isHidden means hidden on purpose, not merely off screen, so the cheque screen never shows a
    // presets button.
    QVERIFY(cheques.find<QWidget>("selectDescription")->isHidden());
    QVERIFY(!host.find<QWidget>("selectDescription")->isHidden());
}

// All four screens report the count and total; only business cheques call them cheques.
void PostingScreenTest::postReportsAndEmptiesTheQueue_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("message");
    QTest::newRow("trust receipts") << "TrustReceiptsScreen"
                                    << "2 receipt(s) posted successfully. Total: R 350.50";
    QTest::newRow("trust cheques") << "TrustChequesScreen"
                                   << "2 receipt(s) posted successfully. Total: R 350.50";
    QTest::newRow("business receipts") << "BusinessReceiptsScreen"
                                       << "2 receipt(s) posted successfully. Total: R 350.50";
    QTest::newRow("business cheques") << "BusinessChequesScreen"
                                      << "2 cheque(s) posted successfully. Total: R 350.50";
}

void PostingScreenTest::postReportsAndEmptiesTheQueue()
{
    QFETCH(QString, screen);
    QFETCH(QString, message);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.clients[QStringLiteral("P0001")] = smith();
    backend.install(env);
    Host host(static_cast<PostingScreen *>(pages::build(screen, {kUser, kFirm})));
    // The post is answered with a bare success, so the message comes from the screen's own queue:
    // 100 + 250.50 = R 350.50.
    env.server().route(insertPath(host.screen), Reply::json({{"success", true}}));
    host.pick(QStringLiteral("P0001"));
    // Set again before each save, because a save resets the description to the default.
    host.edit("description")->setText(QStringLiteral("D"));
    host.saveEntry(QStringLiteral("R1"), QStringLiteral("100"));
    host.edit("description")->setText(QStringLiteral("D"));
    host.saveEntry(QStringLiteral("R2"), QStringLiteral("250.50"));
    QTest::mouseClick(host.button("postButton"), Qt::LeftButton);
    QTRY_COMPARE(host.message(), message);
    QVERIFY(host.screen->queue().isEmpty());
    // An empty queue shows the empty note and turns Post off until something is saved.
    QVERIFY(host.find<QLabel>("emptyNote")->isVisible());
    QVERIFY(!host.button("postButton")->isEnabled());
    const ordered_json body = env.server().requestsTo(insertPath(host.screen)).first().json();
    // The entries go under the screen's configured list key, in queue order.
    const ordered_json &items = body[host.screen->config().post.listKey.toStdString()];
    QCOMPARE(items.size(), size_t(2));
    // Amounts go as JSON numbers, so 250.50 is written as 250.5.
    QCOMPARE(json::dump(items[1]["amount"]), QStringLiteral("250.5"));
    // Only screens whose entry form is WithOpenedDate send rdatm, and then as the posting date in
    // yyyymmdd digits.
    QCOMPARE(items[0].contains("rdatm"), host.screen->config().post.form == posting::EntryForm::WithOpenedDate);
    if (items[0].contains("rdatm"))
        QVERIFY(items[0]["rdatm"] == ordered_json("20260302"));
}

// A reply that is not JSON fails the post; the message holds the status and the raw body, whether
// the body is plain text or JSON nested too deep.
void PostingScreenTest::failedPostKeepsTheQueue_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    // The trust receipts screen writes single line breaks in this text.
    const QString notJson = QStringLiteral("Posting failed after 0 receipt(s):\nException: PHP did not return valid "
                                           "JSON.\nHTTP Status: 200\nRaw PHP Response:\n");
    // The message is the fixed failure text with the raw reply appended after "Raw PHP Response:".
    QTest::newRow("not JSON") << QByteArray("oops") << notJson + QStringLiteral("oops");
    // A reply nested far deeper than any real one is refused as not JSON, with the debug log on.
    for (const auto &[name, body] : testing::nestedReplies())
        QTest::newRow(name) << body << notJson + QString::fromLatin1(body);
}

void PostingScreenTest::failedPostKeepsTheQueue()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.clients[QStringLiteral("P0001")] = smith();
    backend.install(env);
    Host host(new TrustReceiptsScreen(kUser, kFirm));
    // Status 200 with a body that is not JSON, so the failure comes from parsing the body, not
    // from the status.
    env.server().route(insertPath(host.screen), Reply::text(body, 200));
    host.pick(QStringLiteral("P0001"));
    host.saveEntry(QStringLiteral("R1"), QStringLiteral("100"));
    QTest::mouseClick(host.button("postButton"), Qt::LeftButton);
    QTRY_COMPARE(host.message(), message);
    QCOMPARE(host.screen->queue().size(), 1);
    // The failed post ends posting and turns Post on again, so the same queue can be posted again.
    QVERIFY(!host.screen->isPosting());
    QVERIFY(host.button("postButton")->isEnabled());
}

// Each row says whether the post succeeds, whether the user types during it, and where the cursor
// must end up.
void PostingScreenTest::cursorAfterAPost_data()
{
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<bool>("typeWhilePosting");
    QTest::addColumn<QString>("cursorIn");
    QTest::newRow("posted: a new entry starts at the account") << true << false << "account";
    QTest::newRow("failed: Post, to post again") << false << false << "postButton";
    QTest::newRow("typing during the post keeps its place") << true << true << "receiptNo";
}

// After a post the cursor is where the user goes on, with nothing selected that one key would
// replace (a key in a selected account drops the pick); a user already typing is left alone.
void PostingScreenTest::cursorAfterAPost()
{
    QFETCH(bool, succeeds);
    QFETCH(bool, typeWhilePosting);
    QFETCH(QString, cursorIn);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.clients[QStringLiteral("P0001")] = smith();
    backend.install(env);
    Host host(new BusinessReceiptsScreen(kUser, kFirm));
    // A failed reply has success false and a message, which leaves the queue in place.
    Reply reply = succeeds ? Reply::json({{"success", true}}) : Reply::json({{"success", false}, {"message", "No"}});
    reply.held = true; // answered once the user has done what he does during the post
    env.server().route(insertPath(host.screen), reply);
    host.pick(QStringLiteral("P0001"));
    host.saveEntry(QStringLiteral("R1"), QStringLiteral("100"));
    QTest::mouseClick(host.button("postButton"), Qt::LeftButton);
    // Posting starts on the click itself, before the server has answered.
    QVERIFY(host.screen->isPosting());
    if (typeWhilePosting) {
        QLineEdit *receipt = host.edit("receiptNo");
        // The focus is given as a click would give it, so the screen sees a user who moved on
        // during the post.
        receipt->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(receipt, QStringLiteral("R2"));
    }
    QVERIFY(host.screen->isPosting());
    // Waiting until the server holds the reply shows the request arrived; releasing it ends the
    // post.
    QTRY_COMPARE(env.server().heldReplies(), 1);
    env.server().releaseHeld();
    QTRY_VERIFY(!host.screen->isPosting());
    // Only a successful post empties the queue.
    QCOMPARE(host.screen->queue().isEmpty(), succeeds);
    if (cursorIn == QLatin1String("postButton")) {
        // The queue stands as it was: Post keeps the focus it was pressed with, so Enter posts again.
        QTRY_COMPARE(QApplication::focusWidget(), host.button("postButton"));
        return;
    }
    QLineEdit *focused = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY2(focused, QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    QCOMPARE(focused->objectName(), cursorIn);
    // No selected text, and the cursor at the end, so the next key adds to the field instead of
    // replacing it.
    QVERIFY(!focused->hasSelectedText());
    QCOMPARE(focused->cursorPosition(), int(focused->text().size()));
    // The next key goes on from there: the picked account stays picked.
    QTest::keyClicks(focused, QStringLiteral("5"));
    // After a successful post the cursor is in the account field, where the extra "5" lands and
    // drops the pick, so the panel is checked only for the other rows.
    QVERIFY(host.find<QWidget>("accountPicked")->isVisible() || cursorIn == QLatin1String("account"));
    // In every row the account still begins with P0001; the "5" was added, not typed over it.
    QCOMPARE(host.edit("account")->text().startsWith(QStringLiteral("P0001")), true);
}

// The queue is rows of the table kit: Tab leaves it for the buttons, Enter opens the current row.
void PostingScreenTest::tabLeavesTheQueue()
{
    // Three entries give the table rows to move through.
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.clients[QStringLiteral("P0001")] = smith();
    backend.install(env);
    Host host(new TrustChequesScreen(kUser, kFirm));
    host.pick(QStringLiteral("P0001"));
    for (const char *r : {"R1", "R2", "R3"})
        host.saveEntry(QString::fromLatin1(r), QStringLiteral("10"));
    QTableView *table = host.table();
    // The table is focused as Tab would focus it, so the keyboard path through the screen is what
    // is tested.
    table->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(table->hasFocus());
    QTest::keyClick(table, Qt::Key_Tab);
    QVERIFY2(!table->hasFocus(), "Tab stays in the queue");
    // Tab leaves the table for the button after it, Clear Items, not the next row.
    QCOMPARE(QApplication::focusWidget(), host.button("clearItemsButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), host.button("postButton"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    // Two Backtabs go from Post past Clear Items back to the table.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(table));
    // Down to the second row, Enter opens it.
    QTest::keyClick(table, Qt::Key_Down);
    // Down moves from the current row to row 1, whose receipt is R2, and Return opens it in the
    // edit dialog.
    QTest::keyClick(table, Qt::Key_Return);
    QTRY_VERIFY(EntryEditDialog::current());
    QCOMPARE(EntryEditDialog::current()->findChild<QLineEdit *>(QStringLiteral("editReceiptNo"))->text(),
             QStringLiteral("R2"));
    // Cancel closes the dialog; it is modeless, so its closing is waited for.
    EntryEditDialog::current()->button(QStringLiteral("Cancel"))->click();
    QTRY_VERIFY(!EntryEditDialog::current());
}

// In a 700 px window the queue's dates and amounts still stand whole in their columns.
void PostingScreenTest::queueShowsDatesAndAmountsWhole()
{
    // Amounts of seven whole digits and the date must fit their columns at 700 px.
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.clients[QStringLiteral("P0001")] = smith();
    backend.install(env);
    Host host(new BusinessReceiptsScreen(kUser, kFirm), 700, 720);
    host.pick(QStringLiteral("P0001"));
    host.saveEntry(QStringLiteral("R1"), QStringLiteral("1234567.89"));
    auto *kit = host.find<ui::RecordTable>("queueTable");
    QTRY_VERIFY(kit->isVisible());
    // columnEdges gives the x position of each column edge for the given width, so column c spans
    // edges[c] to edges[c + 1].
    const QList<int> edges = kit->columnEdges(kit->view()->viewport()->width());
    QFont bold = kit->view()->font();
    // The amount column is measured in demi-bold, the date column in the view's own font.
    bold.setWeight(QFont::DemiBold);
    const struct {
        int column;
        QFont font;
    } cells[] = {{0, kit->view()->font()}, {6, bold}};
    for (const auto &[column, font] : cells) {
        const QString text = host.cell(0, column);
        // For a column from 100 to 220 px the text gets 220 - 100 - 12 = 108 px.
        const int room = edges[column + 1] - edges[column] - 12; // the kit's padding on both sides
        QVERIFY2(QFontMetrics(font).horizontalAdvance(text) <= room,
                 qPrintable(QStringLiteral("%1 in %2 px").arg(text).arg(room)));
    }
    QCOMPARE(host.cell(0, 6), QStringLiteral("R 1234567.89"));
}

// While a post runs, further clicks start nothing, the buttons that change the queue or leave are
// locked, the entry fields stay usable, and leaving is refused with a message.
void PostingScreenTest::secondClickWhilePostingStartsNothing()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.clients[QStringLiteral("P0001")] = smith();
    backend.install(env);
    Host host(new BusinessChequesScreen(kUser, kFirm));
    Reply slow = Reply::json({{"success", true}, {"count", 1}, {"totalAmount", "100.00"}});
    slow.held = true; // answered once the screen has been tried while posting
    env.server().route(insertPath(host.screen), slow);
    host.pick(QStringLiteral("P0001"));
    host.saveEntry(QStringLiteral("R1"), QStringLiteral("100"));
    QPushButton *post = host.button("postButton");
    QTest::mouseClick(post, Qt::LeftButton);
    QVERIFY(host.screen->isPosting()); // set before anything waited
    QTest::mouseClick(post, Qt::LeftButton);
    // A second mouse click and a programmatic click both come while posting; the single request
    // counted later shows neither started a post.
    post->click();
    // Post shows "Posting..." while the reply is held.
    QCOMPARE(post->text().contains(QStringLiteral("Posting...")), true);
    // While posting: the choices are locked, the account, number and amount stay usable.
    QVERIFY(!host.button("saveButton")->isEnabled());
    QVERIFY(!host.button("clearButton")->isEnabled());
    QVERIFY(!host.button("endButton")->isEnabled());
    QVERIFY(!host.button("clearItemsButton")->isEnabled());
    QVERIFY(!host.find<QWidget>("paymentMethod")->isEnabled());
    QVERIFY(!host.find<QWidget>("postTotalNil")->isEnabled());
    QVERIFY(!host.find<QWidget>("accountChange")->isEnabled());
    QVERIFY(host.edit("account")->isEnabled());
    QVERIFY(host.edit("receiptNo")->isEnabled());
    QVERIFY(host.edit("amount")->isEnabled());
    QVERIFY(host.edit("description")->isEnabled()); // the cheque screens keep it
    QVERIFY(host.button("viewAccountButton")->isEnabled());
    // Leaving is refused with the guard's wait message; the row does not open.
    host.nav->maybePop();
    QCOMPARE(host.message(), QStringLiteral("Please wait until posting has finished."));
    // Clicking a queue row while posting opens no edit dialog.
    QTest::mouseClick(host.table()->viewport(), Qt::LeftButton, {},
                      host.table()->visualRect(host.table()->model()->index(0, 1)).center());
    QVERIFY(!EntryEditDialog::current());
    QTRY_COMPARE(env.server().heldReplies(), 1);
    env.server().releaseHeld();
    QTRY_COMPARE(host.message(), QStringLiteral("1 cheque(s) posted successfully. Total: R 100.00"));
    // After the reply, exactly one post was sent despite the three presses.
    QCOMPARE(env.server().requestsTo(insertPath(host.screen)).size(), 1);
    // Save is usable again once the post has ended.
    QVERIFY(host.button("saveButton")->isEnabled());
}

void PostingScreenTest::emptyQueueAndClearItems()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.clients[QStringLiteral("P0001")] = smith();
    backend.install(env);
    Host host(new TrustChequesScreen(kUser, kFirm));
    // The empty note names the screen's entries, here cheques.
    QCOMPARE(host.find<QLabel>("emptyNote")->text(),
             QStringLiteral("No Cheques added. Complete the form above and click Save."));
    QCOMPARE(host.find<QLabel>("queueCount")->text(), QStringLiteral("0 item(s)"));
    QCOMPARE(host.find<QLabel>("queueTotal")->text(), QStringLiteral("Total: R 0.00"));
    QVERIFY(!host.button("postButton")->isEnabled());
    // With nothing queued, both Post and Clear Items are off.
    QVERIFY(!host.button("clearItemsButton")->isEnabled());
    host.pick(QStringLiteral("P0001"));
    host.saveEntry(QStringLiteral("R1"), QStringLiteral("100"));
    host.type("amount", QStringLiteral("5"));
    QTest::mouseClick(host.button("clearItemsButton"), Qt::LeftButton);
    QCOMPARE(host.message(), QStringLiteral("All receipt items cleared."));
    QVERIFY(host.screen->queue().isEmpty());
    // Clear Items empties the queue but leaves the half-typed form as it was.
    QCOMPARE(host.edit("amount")->text(), QStringLiteral("5")); // the form is not touched
}

// The edit dialog shows the chosen entry, refuses a bad amount with the dialog still open, updates
// with trimmed text and exact cents, and deletes only after a confirmation.
void PostingScreenTest::editDialogUpdatesAndDeletes()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.clients[QStringLiteral("P0001")] = smith();
    backend.install(env);
    Host host(new BusinessReceiptsScreen(kUser, kFirm));
    host.pick(QStringLiteral("P0001"));
    for (const char *r : {"R1", "R2", "R3"})
        host.saveEntry(QString::fromLatin1(r), QStringLiteral("1500"));

    // Opens a row by clicking its column 3; the wait's result is ignored and the caller checks the
    // returned pointer instead.
    auto openRow = [&host](int row) {
        QTest::mouseClick(host.table()->viewport(), Qt::LeftButton, {},
                          host.table()->visualRect(host.table()->model()->index(row, 3)).center());
        (void)QTest::qWaitFor([] { return EntryEditDialog::current() != nullptr; });
        return EntryEditDialog::current();
    };
    EntryEditDialog *dialog = openRow(1);
    QVERIFY(dialog);
    // The dialog shows the amount with two decimals, 1500.00.
    QCOMPARE(dialog->findChild<QLineEdit *>(QStringLiteral("editAmount"))->text(), QStringLiteral("1500.00"));
    QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("entryAccount"))->text(), QStringLiteral("P0001"));
    QCOMPARE(dialog->findChild<ui::DropDown *>(QStringLiteral("editBank"))->currentText(), QStringLiteral("N2"));
    // A refused Update keeps the dialog open and says why, for four seconds, and the cursor
    // goes to the field it is about, whose message stands clear of the buttons.
    dialog->findChild<QLineEdit *>(QStringLiteral("editAmount"))->setText(QStringLiteral("abc"));
    dialog->findChild<QLineEdit *>(QStringLiteral("editReceiptNo"))->setText(QStringLiteral(" R2b "));
    // Update is focused as a click would focus it, so moving the cursor away from it on a refusal
    // is tested as a user meets it.
    dialog->button(QStringLiteral("Update"))->setFocus(Qt::MouseFocusReason);
    dialog->button(QStringLiteral("Update"))->click();
    QCOMPARE(ui::currentMessage(dialog), QStringLiteral("Please enter a valid amount."));
    QVERIFY(dialog->isVisible());
    // The cursor moves to the amount field the message is about.
    QTRY_COMPARE(QApplication::focusWidget(), dialog->findChild<QLineEdit *>(QStringLiteral("editAmount")));
    // The message stands clear of the buttons, so Update stays reachable for the retry.
    QTRY_VERIFY2(in_view::reachable(dialog->button(QStringLiteral("Update"))),
                 qPrintable(in_view::describe(dialog->button(QStringLiteral("Update")))));
    dialog->findChild<QLineEdit *>(QStringLiteral("editAmount"))->setText(QStringLiteral("1,250.50"));
    dialog->button(QStringLiteral("Update"))->click();
    QTRY_VERIFY(!EntryEditDialog::current());
    QCOMPARE(host.message(), QStringLiteral("Receipt updated."));
    // The receipt number is saved trimmed and "1,250.50" as 125050 cents.
    QCOMPARE(host.screen->queue()[1].receiptNumber, QStringLiteral("R2b"));
    QCOMPARE(host.screen->queue()[1].amount.cents(), qint64(125050));
    // Column 4 of the queue shows the updated receipt number.
    QCOMPARE(host.cell(1, 4), QStringLiteral("R2b"));

    // Delete asks; Cancel keeps the entry and the dialog.
    dialog = openRow(1);
    QVERIFY(dialog);
    dialog->button(QStringLiteral("Delete"))->click();
    QTRY_VERIFY(ui::ConfirmDialog::current());
    QCOMPARE(ui::ConfirmDialog::current()->title(), QStringLiteral("Delete Receipt"));
    QCOMPARE(ui::ConfirmDialog::current()->text(),
             QStringLiteral("Are you sure you want to remove this receipt from the posting list?"));
    ui::ConfirmDialog::current()->button(QStringLiteral("Cancel"))->click();
    QTRY_VERIFY(!ui::ConfirmDialog::current());
    // Cancelling the confirmation keeps the edit dialog open on the same entry.
    QVERIFY(dialog->isVisible());
    dialog->button(QStringLiteral("Delete"))->click();
    QTRY_VERIFY(ui::ConfirmDialog::current());
    ui::ConfirmDialog::current()->button(QStringLiteral("Delete"))->click();
    QTRY_VERIFY(!EntryEditDialog::current());
    QCOMPARE(host.message(), QStringLiteral("Receipt deleted."));
    // Deleting row 1 removes R2 only and keeps the other entries in their order.
    QCOMPARE(host.screen->queue().size(), 2);
    QCOMPARE(host.screen->queue()[0].receiptNumber, QStringLiteral("R1"));
    QCOMPARE(host.screen->queue()[1].receiptNumber, QStringLiteral("R3"));
    // Cancel changes nothing.
    dialog = openRow(0);
    QVERIFY(dialog);
    dialog->findChild<QLineEdit *>(QStringLiteral("editDescription"))->setText(QStringLiteral("changed"));
    dialog->button(QStringLiteral("Cancel"))->click();
    QTRY_VERIFY(!EntryEditDialog::current());
    // Cancel drops the edit, so the entry keeps its trimmed default description.
    QCOMPARE(host.screen->queue()[0].description, QStringLiteral("BRec"));
}

// An entry whose bank code is not in the screen's list still shows that code and keeps it, until
// another code is chosen.
void PostingScreenTest::editDialogKeepsAnUnlistedBankCode()
{
    TestEnv env;
    posting::Entry e;
    e.accountNumber = QStringLiteral("P1");
    e.description = QStringLiteral("D");
    e.receiptNumber = QStringLiteral("R");
    e.amount = Money::fromCents(100);
    e.postingDate = QDate(2025, 3, 5);
    e.bankNumber = QStringLiteral("B1");
    QWidget parent;
    const auto choices = QList<QPair<QString, QString>>{{QStringLiteral("N2"), QStringLiteral("Drevanti Bus")},
                                                        {QStringLiteral("Y1"), QStringLiteral("Y1")}};
    // Built directly with a parent widget, the entry, the bank choices as code and label pairs,
    // and an empty fourth argument.
    auto *dialog = new EntryEditDialog(&parent, e, choices, {});
    auto *bank = dialog->findChild<ui::DropDown *>(QStringLiteral("editBank"));
    // The entry's own code is offered after the screen's list and stays chosen.
    QCOMPARE(bank->count(), 3);
    QCOMPARE(bank->currentText(), QStringLiteral("B1"));
    QCOMPARE(dialog->entry().bankNumber, QStringLiteral("B1"));
    bank->setCurrentIndex(0);
    // activated is emitted by hand as a user's choice would be, so the dialog updates its entry.
    emit bank->activated(0);
    // Choosing index 0 sets the entry's bank to N2.
    QCOMPARE(dialog->entry().bankNumber, QStringLiteral("N2"));
    delete dialog;
}

// Each row gives the screen, how many entries to queue, an unfinished amount, and the title and
// text of the question asked on leaving.
void PostingScreenTest::trustScreensAskBeforeLeaving_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("queued");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // The text changes with the count: three queued gives "There are ... have", one gives "There
    // is ... has".
    QTest::newRow("three queued cheques") << "TrustChequesScreen" << 3 << ""
                                          << "Unposted Cheques"
                                          << "There are 3 cheque(s) in the posting queue that have not been "
                                             "posted.\n\nIf you leave, these cheques will be lost.\n\nDo you want to "
                                             "leave this screen?";
    QTest::newRow("one queued cheque") << "TrustChequesScreen" << 1 << ""
                                       << "Unposted Cheques"
                                       << "There is 1 cheque(s) in the posting queue that has not been posted.\n\nIf "
                                          "you leave, these cheques will be lost.\n\nDo you want to leave this screen?";
    QTest::newRow("unfinished and queued") << "TrustChequesScreen" << 2 << "5"
                                           << "Unfinished Work"
                                           << "The form contains an unfinished cheque entry, and 2 cheque(s) are "
                                              "waiting to be posted.\n\nIf you leave, the unfinished form will be "
                                              "discarded and the queued cheques will be lost.\n\nDo you want to leave "
                                              "this screen?";
    // Nothing queued but an amount typed: only the unfinished entry is mentioned.
    QTest::newRow("unfinished receipt") << "TrustReceiptsScreen" << 0 << "5"
                                        << "Unfinished Entry"
                                        << "You have an unfinished receipt entry.\n\nIf you leave, the information "
                                           "entered will be discarded.\n\nDo you want to leave this screen?";
}

void PostingScreenTest::trustScreensAskBeforeLeaving()
{
    QFETCH(QString, screen);
    QFETCH(int, queued);
    QFETCH(QString, amount);
    QFETCH(QString, title);
    QFETCH(QString, text);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.clients[QStringLiteral("P0001")] = smith();
    backend.install(env);
    Host host(static_cast<PostingScreen *>(pages::build(screen, {kUser, kFirm})));
    // Nothing typed: back leaves at once... after "Clear" too (the automatic "TRec " counts as nothing).
    if (queued == 0) {
        QTest::mouseClick(host.button("clearButton"), Qt::LeftButton);
        host.nav->maybePop();
        QTRY_COMPARE(host.nav->depth(), 1);
        // The left screen was popped, so a fresh one is built and pushed in its place.
        host.screen = static_cast<PostingScreen *>(pages::build(screen, {kUser, kFirm}));
        host.nav->push(host.screen);
    }
    host.pick(QStringLiteral("P0001"));
    for (int i = 0; i < queued; ++i)
        host.saveEntry(QStringLiteral("R%1").arg(i), QStringLiteral("10"));
    if (screen == QLatin1String("TrustChequesScreen"))
        host.edit("description")->clear(); // picking filled it in
    if (!amount.isEmpty())
        host.type("amount", amount);
    host.nav->maybePop();
    QTRY_VERIFY(ui::ConfirmDialog::current());
    QCOMPARE(ui::ConfirmDialog::current()->title(), title);
    QCOMPARE(ui::ConfirmDialog::current()->text(), text);
    // Stay on Page keeps the screen, its queue and its typed amount.
    ui::ConfirmDialog::current()->button(QStringLiteral("Stay on Page"))->click();
    QTRY_VERIFY(!host.screen->isLeaving());
    QCOMPARE(host.nav->top(), host.screen);
    QCOMPARE(host.screen->queue().size(), queued);
    QCOMPARE(host.edit("amount")->text(), amount);
    // The first navigation button asks the same, and a yes clears the form but keeps the queue.
    QTest::mouseClick(host.button("navButton0"), Qt::LeftButton);
    QTRY_VERIFY(ui::ConfirmDialog::current());
    // Discard and Leave opens the navigation button's page on top, so the depth is 1 for the base
    // page, 2 for the screen, and 3 for the new page.
    ui::ConfirmDialog::current()->button(QStringLiteral("Discard and Leave"))->click();
    QTRY_COMPARE(host.nav->depth(), 3);
    QCOMPARE(host.screen->queue().size(), queued);
    // Leaving this way clears the unfinished form but keeps the queue.
    QCOMPARE(host.edit("amount")->text(), QString());
    host.nav->pop();
    QTRY_VERIFY(!host.screen->isLeaving());
    // No queue left to lose, so going back needs no further question.
    if (queued == 0)
        return;
    // With a queue still there, leaving by back asks again and then pops to depth 1.
    host.nav->maybePop();
    QTRY_VERIFY(ui::ConfirmDialog::current());
    ui::ConfirmDialog::current()->button(QStringLiteral("Discard and Leave"))->click();
    QTRY_COMPARE(host.nav->depth(), 1);
}

// A business screen asks before leaving when a receipt number is typed; per the second half, a
// description and a ticked debit collection alone let End leave without asking.
void PostingScreenTest::businessScreensUseTheGuard()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.install(env);
    Host host(new BusinessReceiptsScreen(kUser, kFirm));
    host.edit("description")->setText(QStringLiteral("only a description"));
    host.find<QCheckBox>("debitCollection")->setChecked(true);
    host.type("receiptNo", QStringLiteral("R9"));
    QTest::mouseClick(host.button("endButton"), Qt::LeftButton);
    QTRY_VERIFY(ui::ConfirmDialog::current());
    QCOMPARE(ui::ConfirmDialog::current()->title(), QStringLiteral("Unfinished work"));
    ui::ConfirmDialog::current()->button(QStringLiteral("Stay on Page"))->click();
    QTRY_VERIFY(!host.screen->isLeaving());
    // The receipt number is now only blanks, which counts as nothing, so End leaves at once.
    host.type("receiptNo", QStringLiteral("   "));
    QTest::mouseClick(host.button("endButton"), Qt::LeftButton);
    QTRY_COMPARE(host.nav->depth(), 1);
    QVERIFY(!ui::ConfirmDialog::current());
}

void PostingScreenTest::navigationButtons()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // The firm name remembered for API user 7; the enquiry uses it rather than kFirm.
    UserSession::rememberApiUser(7, QStringLiteral("Remembered Firm"));
    Backend backend;
    backend.clients[QStringLiteral("P0001")] = smith();
    backend.install(env);
    Host host(new BusinessChequesScreen(kUser, kFirm));
    const QStringList labels{host.button("navButton0")->text(), host.button("navButton1")->text(),
                             host.button("navButton2")->text()};
    QCOMPARE(labels, QStringList({QStringLiteral("Business Receipt"), QStringLiteral("Business CashBook"),
                                  QStringLiteral("Fees - Business General")}));
    QTest::mouseClick(host.button("navButton2"), Qt::LeftButton);
    // The nav button pushes FeesBScreen over the base page and this screen, so the depth is 3.
    QCOMPARE(host.nav->depth(), 3);
    QCOMPARE(QString::fromLatin1(host.nav->top()->metaObject()->className()), QStringLiteral("FeesBScreen"));
    host.nav->pop();
    // View Account opens the enquiry for the picked account with the firm's name.
    host.pick(QStringLiteral("P0001"));
    QTest::mouseClick(host.button("viewAccountButton"), Qt::LeftButton);
    QCOMPARE(QString::fromLatin1(host.nav->top()->metaObject()->className()), QStringLiteral("AccountEnquiryScreen"));
    auto *enquiry = qobject_cast<AccountEnquiryScreen *>(host.nav->top());
    QVERIFY(enquiry);
    // View Account passes the picked account to the enquiry as its optional account number.
    QCOMPARE(enquiry->accountNumber(), std::optional<QString>(QStringLiteral("P0001")));
    QCOMPARE(enquiry->lawFirm(), QStringLiteral("Remembered Firm"));
}

// At 1280 px the fields stand in pairs per row; at 700 px they stack, with the amount still beside
// Total Posted and Save within the screen's width.
void PostingScreenTest::wideAndNarrowCard()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.install(env);
    Host host(new TrustReceiptsScreen(kUser, kFirm), 1280, 720);
    // Gives a field's top edge in the screen's coordinates, so fields in different containers can
    // be compared.
    auto y = [&host](const char *name) {
        QWidget *w = host.find<QWidget>(name);
        return w->mapTo(host.screen, QPoint(0, 0)).y();
    };
    QCOMPARE(y("postingDate"), y("paymentMethod"));
    QVERIFY(y("receiptNo") > y("postingDate"));
    QCOMPARE(y("receiptNo"), y("amount"));
    // Narrow: one field under the other, the amount beside Total Posted.
    host.window.resize(700, 720);
    // Layouts change after the resize is processed, hence the wait.
    QTRY_VERIFY(y("paymentMethod") > y("postingDate"));
    QVERIFY(y("receiptNo") > y("description"));
    QCOMPARE(y("amount"), y("totalPosted"));
    // The Save button is reachable by scrolling, never cut off sideways.
    QPushButton *save = host.button("saveButton");
    // The right edge of Save must not pass the screen's right edge; height is left to scrolling.
    QVERIFY(save->mapTo(host.screen, QPoint(save->width(), 0)).x() <= host.screen->width());
}

// Forty entries stay rows of one model in the table, with no widget per row, and the page, not the
// table, scrolls.
void PostingScreenTest::largeQueueStaysAModel()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.clients[QStringLiteral("P0001")] = smith();
    backend.install(env);
    Host host(new BusinessReceiptsScreen(kUser, kFirm));
    host.pick(QStringLiteral("P0001"));
    for (int i = 0; i < 40; ++i)
        host.saveEntry(QStringLiteral("R%1").arg(i), QStringLiteral("1"));
    QCOMPARE(host.table()->model()->rowCount(), 40);
    // One table, no widget per row; the page scrolls as a whole.
    QCOMPARE(host.table()->findChildren<QLabel *>().size(), 0);
    // The table grows to all 40 rows, at least 40 × 30 = 1200 px, instead of scrolling inside
    // itself.
    QVERIFY(host.table()->height() >= 40 * 30);
    // Forty entries of 1 each make R 40.00.
    QCOMPARE(host.find<QLabel>("queueTotal")->text(), QStringLiteral("Total: R 40.00"));
}

// Each row gives a screen label, a window size, and whether Post is pressed with Enter or with the
// mouse.
void PostingScreenTest::lastingFailureLeavesTheQueueInReach_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("keyboard");
    QTest::newRow("trust receipts, 1280 x 720, the mouse") << "trust receipts" << QSize(1280, 720) << false;
    QTest::newRow("business cheques, 1280 x 720, Enter") << "business cheques" << QSize(1280, 720) << true;
    QTest::newRow("business receipts, 1024 x 768, Enter") << "business receipts" << QSize(1024, 768) << true;
    QTest::newRow("trust cheques, 1024 x 768, the mouse") << "trust cheques" << QSize(1024, 768) << false;
    QTest::newRow("trust receipts, 420 x 600, Enter") << "trust receipts" << QSize(420, 600) << true;
}

// A failed post's message (a server's HTML page: five lines) stays until it is closed. The page
// leaves room for it and keeps the button that was pressed in view above it, with Clear Items
// beside it: the user retries at once, with the mouse or with Enter, and can still scroll and
// Tab to every control while the message stays.
void PostingScreenTest::lastingFailureLeavesTheQueueInReach()
{
    QFETCH(QString, screen);
    QFETCH(QSize, window);
    QFETCH(bool, keyboard);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.clients[QStringLiteral("P0001")] = smith();
    backend.install(env);
    // Any label other than the first three builds the business cheques screen.
    PostingScreen *page = nullptr;
    if (screen == QLatin1String("trust receipts"))
        page = new TrustReceiptsScreen(kUser, kFirm);
    else if (screen == QLatin1String("trust cheques"))
        page = new TrustChequesScreen(kUser, kFirm);
    else if (screen == QLatin1String("business receipts"))
        page = new BusinessReceiptsScreen(kUser, kFirm);
    else
        page = new BusinessChequesScreen(kUser, kFirm);
    Host host(page, window.width(), window.height());
    // An HTML error page with status 500 fails every post, so the message stays and can be
    // retried.
    env.server().route(insertPath(host.screen),
                       Reply::text("<html><body><h1>500 Internal Server Error</h1></body></html>", 500, "text/html"));
    host.pick(QStringLiteral("P0001"));
    host.saveEntry(QStringLiteral("R1"), QStringLiteral("100"));
    host.saveEntry(QStringLiteral("R2"), QStringLiteral("50.5"));
    QCOMPARE(host.screen->queue().size(), 2);

    auto *scroll = host.find<QScrollArea>("postingScroll");
    QPushButton *post = host.button("postButton");
    QPushButton *clearItems = host.button("clearItemsButton");
    // The user brings Post into view and presses it; after a failure, presses it again as it stands.
    scroll->ensureWidgetVisible(post);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        if (keyboard) {
            post->setFocus(Qt::TabFocusReason);
            QTest::keyClick(post, Qt::Key_Return);
        } else {
            post->setFocus(Qt::MouseFocusReason); // the press, as the mouse's gives it
            QTest::mouseClick(post, Qt::LeftButton);
        }
        // One more request per attempt shows each press did send the queue.
        QTRY_COMPARE(env.server().requestsTo(insertPath(host.screen)).size(), attempt);
        QTRY_VERIFY(!host.screen->isPosting() && host.message().startsWith(QStringLiteral("Posting failed after 0")));
        ui::MessageBar *bar = ui::currentMessageBar(host.screen);
        QVERIFY(bar && bar->staysUntilClosed());
        // The bar is tall enough for five lines of its font, room for the whole HTML page.
        QVERIFY(bar->height() >= 5 * bar->fontMetrics().lineSpacing());
        // Without a scroll of the user's, both buttons stand whole above the message, and Post
        // keeps the focus: what the user types next goes where the user can see it.
        for (QPushButton *button : {clearItems, post})
            QTRY_VERIFY2(in_view::reachable(button), qPrintable(in_view::describe(button)));
        // Post keeps the focus after the failure, so Enter retries straight away.
        QTRY_COMPARE(QApplication::focusWidget(), post);
    }

    // Scrolled to the end, they still stand whole above the message.
    const auto atTheEnd = [scroll](QWidget *control) {
        // Scrolled to the bottom on each retry, since the maximum can grow while the layout makes
        // room for the message.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        return in_view::reachable(control);
    };
    for (QPushButton *button : {clearItems, post})
        QTRY_VERIFY2(atTheEnd(button), qPrintable(in_view::describe(button)));
    // Tab from the top of the form to Post brings it into view above the message.
    scroll->verticalScrollBar()->setValue(0);
    // Tab order starts from the account field at the top.
    host.edit("account")->setFocus();
    // At most 80 Tabs, so a focus chain that never reaches Post ends the loop and the check after
    // it fails.
    for (int i = 0; i < 80 && QApplication::focusWidget() != post; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), post);
    QVERIFY2(in_view::reachable(post), qPrintable(in_view::describe(post)));
}

// Each row leaves exactly one check failing and names the field that check is about.
void PostingScreenTest::refusedSaveTakesTheCursorToTheField_data()
{
    QTest::addColumn<bool>("pick");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("receipt");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("field");
    // Without a pick, the account check fails first even though receipt and amount are valid.
    QTest::newRow("no account picked") << false << ""
                                       << "R1"
                                       << "100"
                                       << "account";
    QTest::newRow("no description") << true << " "
                                    << "R1"
                                    << "100"
                                    << "description";
    QTest::newRow("no receipt number") << true << "Fees"
                                       << ""
                                       << "100"
                                       << "receiptNo";
    QTest::newRow("an amount that is none") << true << "Fees"
                                            << "R1"
                                            << "abc"
                                            << "amount";
}

// At 420 x 600, with Save pressed at the foot of the form, the field the message is about is
// scrolled back into view (above the message) and takes the cursor.
void PostingScreenTest::refusedSaveTakesTheCursorToTheField()
{
    QFETCH(bool, pick);
    QFETCH(QString, description);
    QFETCH(QString, receipt);
    QFETCH(QString, amount);
    QFETCH(QString, field);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.clients[QStringLiteral("P0001")] = smith();
    backend.install(env);
    // At 420 × 600 the form is taller than the window, so the field lies out of view when Save is
    // pressed.
    Host host(new BusinessReceiptsScreen(kUser, kFirm), 420, 600);
    if (pick)
        host.pick(QStringLiteral("P0001"));
    host.type("description", description);
    host.type("receiptNo", receipt);
    host.type("amount", amount);
    auto *scroll = host.find<QScrollArea>("postingScroll");
    QPushButton *save = host.button("saveButton");
    scroll->ensureWidgetVisible(save);
    // The focus is given as the mouse's press would give it, before the click.
    save->setFocus(Qt::MouseFocusReason); // the press, as the mouse's gives it
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(!host.message().isEmpty());
    // host.edit takes a C string, so the field name is passed through qPrintable.
    QLineEdit *target = host.edit(qPrintable(field));
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QVERIFY2(in_view::reachable(target), qPrintable(in_view::describe(target)));
    // A refused save never queues anything.
    QVERIFY(host.screen->queue().isEmpty());
}

// QTEST_MAIN creates the application object the widgets need and runs each private slot in turn.
QTEST_MAIN(PostingScreenTest)
#include "tst_posting_screen.moc"

// The four reversal screens, one table: each is the posting component with its own endpoint,
// list key, entry form, description rules, default bank, texts, navigation and leave guard.
#include "../posting/posting_test_util.h"

#include "await.h"
#include "core/ui/app_bar.h"
#include "core/ui/confirm_dialog.h"
#include "core/ui/page_registry.h"
#include "core/util/failures.h"
#include "posting/bank_account_field.h"
#include "posting/posting_edit_dialog.h"
#include "posting/services/batch_post.h"

#include <QMenu>
#include <QTest>

using namespace posting_test;

namespace {
// kUser matches the userId preference of 7 that each test stores; both values go to pages::build
// as the screen's arguments.
const QString kUser = QStringLiteral("7");
const QString kFirm = QStringLiteral("Firm");
} // namespace

// Each test builds a screen through the page registry by class name, with a fresh TestEnv and
// fixture Backend.
class ReversalScreensTest : public QObject {
    Q_OBJECT
private slots:
    void eachScreenAsConfigured_data();
    void eachScreenAsConfigured();
    void descriptionPresetsFollowTheAccount();
    void narrowBankFieldKeepsTheAccountNumber();
};

// One row per reversal screen. Each list column holds its words in the order given by the note on
// its addColumn line.
void ReversalScreensTest::eachScreenAsConfigured_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("titles"); // app bar, card, queue, empty note
    // Only the business cheque reversal row expects "rdatm" on each posted item.
    QTest::addColumn<QStringList>("wire");   // path, list key, "rdatm" or ""
    QTest::addColumn<QStringList>("texts");  // empty queue, user id, success, failure unit
    QTest::addColumn<QStringList>("form");   // description label, hint, on pick, after Clear, default bank, bank title
    QTest::addColumn<QStringList>("nav");    // three labels, then three page names
    // The exact labels of the edit dialog's Bank drop-down, in order. The business receipt row
    // adds a leading entry and leaves out N2.
    QTest::addColumn<QStringList>("editBanks");

    QTest::newRow("trust receipt reversal")
        << "TrustReceiptReversalScreen"
        << words({"Posting of Trust Receipt Reversal", "POSTING OF TRUST RECEIPT REVERSAL", "Receipt Reversal to Post",
                  "No Reversals added. Complete the form above and click Save."})
        << words({"/api/insert_cheque_transactions_drevanti.php", "cheques", ""})
        << words({"There are no Cheques to post.", "User ID not found in saved preferences. Please log in again.",
                  " receipt(s) posted successfully. Total: R ", " receipt(s):"})
        << words({"Description", "Receipt description", "Receipt - Smith J // Jones", "", "Y1", "FNB"})
        << words({"Trust CashBook", "Trust Cheque", "Fees - Business General", "TrustCashbookScreen",
                  "TrustChequesScreen", "FeesScreen"})
        << words({"Y1", "Y2", "Y3", "Y4", "N1", "N2", "N3", "J1"});
    QTest::newRow("trust cheque reversal")
        << "TrustChequeReversalScreen"
        << words({"Posting of Cheque Reversal - Trust", "POSTING OF CHEQUE REERSAL - TRUST", "Receipts to Post",
                  "No receipts added. Complete the form above and click Save."})
        << words({"/api/insert_transactions_drevanti.php", "receipts", ""})
        << words({"There are no receipts to post.", "User ID not found in saved preferences. Please log in again.",
                  " receipt(s) posted successfully. Total: R ", " receipt(s):"})
        << words({"Description", "", "TCRev ", "TCRev ", "Y1", "FNB"})
        << words({"Trust Receipt", "Trust CashBook", "Fees - Business General", "TrustReceiptsScreen",
                  "TrustCashbookScreen", "FeesScreen"})
        << words({"Y1", "Y2", "Y3", "Y4", "N1", "N2", "N3", "J1"});
    QTest::newRow("business receipt reversal")
        << "BusinessReceiptReversalScreen"
        << words({"Posting of Business Receipt Reversal", "POSTING OF BUSINESS RECEIPT REVERSAL", "Cheques to Post",
                  "No Cheques added. Complete the form above and click Save."})
        << words({"/api/insert_cheque_btransactions_drevanti.php", "cheques", ""})
        << words({"There are no Cheques to post.", "User ID not found. Please log in again.",
                  " cheque(s) posted successfully. Total: R ", " cheque(s):"})
        << words({"Description", "Receipt description", "BCheq - Smith J // Jones", "", "N2", "Add Business Account"})
        << words({"Business Receipt", "Business CashBook", "Fees - Business General", "BusinessReceiptsScreen",
                  "BusinessCashbookScreen", "FeesBScreen"})
        << words({"Drevanti Bus", "Y1", "Y2", "Y3", "Y4", "N1", "N3", "J1"});
    QTest::newRow("business cheque reversal")
        << "BusinessChequeReversalScreen"
        << words({"Posting of Business Cheque Reversal", "POSTING OF BUSINESS CHEQUE REVERSAL", "Receipts to Post",
                  "No receipts added. Complete the form above and click Save."})
        << words({"/api/insert_btransactions_drevanti.php", "receipts", "rdatm"})
        << words({"There are no receipts to post.", "User ID not found. Please log in again.",
                  " receipt(s) posted successfully. Total: R ", " receipt(s):"})
        << words({"Fee Description", "", "BRec ", "BRec ", "N2", "Add Business Account"})
        << words({"Business CashBook", "Business Cheque", "Fees - Business General", "BusinessCashbookScreen",
                  "BusinessChequesScreen", "FeesBScreen"})
        << words({"Y1", "Y2", "Y3", "Y4", "N1", "N2", "N3", "J1"});
}

// Walks one screen through its whole cycle: static texts, bank default, pick and save, edit
// dialog, post, post failure, navigation and leave guard. Later steps rely on the entry queued by
// the save.
void ReversalScreensTest::eachScreenAsConfigured()
{
    QFETCH(QString, screen);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, wire);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, form);
    QFETCH(QStringList, nav);
    QFETCH(QStringList, editBanks);
    TestEnv env;
    // The stored id 7 is what the posted body must begin with, as "userId":7.
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    // A single client P0001, so the later pick has exactly one match.
    backend.clients[QStringLiteral("P0001")] = ordered_json::array({client("P0001")});
    backend.install(env);
    // Posting to the screen's endpoint always succeeds, so the message check below sees the
    // success text.
    env.server().route(wire[0], Reply::json({{"success", true}}));
    // qobject_cast yields nullptr for a page that is not a PostingScreen; QVERIFY stops the row
    // before any dereference.
    auto *built = qobject_cast<PostingScreen *>(pages::build(screen, {kUser, kFirm}));
    QVERIFY(built);
    Host host(built);
    // Checks that the registry name maps to a class of the same name.
    QCOMPARE(QString::fromLatin1(built->metaObject()->className()), screen);

    // Texts on screen.
    QCOMPARE(host.screen->findChild<ui::AppBar *>()->title(), titles[0]);
    QCOMPARE(host.find<QLabel>("cardTitle")->text(), titles[1]);
    QCOMPARE(host.find<QLabel>("queueTitle")->text(), titles[2]);
    QCOMPARE(host.find<QLabel>("emptyNote")->text(), titles[3]);
    QCOMPARE(host.edit("description")->accessibleName(), form[0]);
    QCOMPARE(host.edit("description")->placeholderText(), form[1]);
    QCOMPARE(host.screen->config().post.emptyQueueText, texts[0]);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(host.button(QStringLiteral("navButton%1").arg(i).toLatin1().constData())->text(), nav[i]);

    // The Bank field with no saved account: the default code's bank, or the add prompt.
    auto *bank = host.find<BankAccountField>("bank");
    // The bank field loads asynchronously. Its title and number are read only after loading ends.
    QTRY_VERIFY(!bank->isLoading());
    QCOMPARE(bank->titleText(), form[5]);
    QCOMPARE(bank->hintText().isEmpty(), false);
    // No trust or business account is stored, so the screen falls back to its default bank code:
    // Y1 for trust screens, N2 for business ones.
    QCOMPARE(host.screen->bankNumber(), form[4]);

    // A pick fills the description by the screen's rule; a saved entry takes the default bank.
    host.pick(QStringLiteral("P0001"));
    // The description follows the screen's rule on pick. For example, the trust receipt reversal
    // gives "Receipt - Smith J // Jones", while the trust cheque reversal gives just "TCRev ".
    QCOMPARE(host.edit("description")->text(), form[2]);
    // The description is filled with "D" only when the pick left it blank, so the save always has
    // a description.
    if (host.edit("description")->text().trimmed().isEmpty())
        host.edit("description")->setText(QStringLiteral("D"));
    host.saveEntry(QStringLiteral("R1"), QStringLiteral("1500"));
    QCOMPARE(host.message(), QStringLiteral("Receipt added to the posting list."));
    // The queued entry carries the default bank code, not a bank picked by the user.
    QCOMPARE(host.screen->queue().first().bankNumber, form[4]);
    // After the save's Clear the description is the screen's clear text, then its pick rule.
    QCOMPARE(host.edit("description")->text(), form[3].isEmpty() ? form[2] : form[3]);

    // The edit dialog's Bank list.
    QTest::mouseClick(host.table()->viewport(), Qt::LeftButton, {},
                      host.table()->visualRect(host.table()->model()->index(0, 2)).center());
    // The click on row 0, column 2 of the queue table opens the edit dialog; QTRY waits until it
    // exists.
    QTRY_VERIFY(EntryEditDialog::current());
    auto *editBank = EntryEditDialog::current()->findChild<ui::DropDown *>(QStringLiteral("editBank"));
    QStringList labels;
    for (int i = 0; i < editBank->count(); ++i)
        labels << editBank->itemText(i);
    QCOMPARE(labels, editBanks);
    EntryEditDialog::current()->button(QStringLiteral("Cancel"))->click();
    // Cancel must close the dialog before the post button is clicked.
    QTRY_VERIFY(!EntryEditDialog::current());

    // The post: endpoint, list key, "rdatm" only where the screen sends it, and its words.
    QTest::mouseClick(host.button("postButton"), Qt::LeftButton);
    // One entry of 1500 gives, for example, "1 receipt(s) posted successfully. Total: R 1500.00".
    QTRY_COMPARE(host.message(), QStringLiteral("1") + texts[2] + QStringLiteral("1500.00"));
    const ordered_json body = env.server().requestsTo(wire[0]).first().json();
    // ordered_json keeps insertion order, so the first 13 characters prove that userId is the
    // first key and holds the number 7, not a string.
    QCOMPARE(json::dump(body).left(13), QStringLiteral("{\"userId\":7,\""));
    QVERIFY(body.contains(wire[1].toStdString()));
    // The list key differs by screen: "cheques" or "receipts".
    const ordered_json &item = body[wire[1].toStdString()][0];
    QCOMPARE(item.contains("rdatm"), !wire[2].isEmpty());
    // The amount is sent as a floating-point number, so it dumps as 1500.0, not as a string or an
    // integer.
    QCOMPARE(json::dump(item["amount"]), QStringLiteral("1500.0"));

    // Without a user id the post fails with the screen's own text and the failure unit.
    env.prefs()->remove(QStringLiteral("userId"));
    posting::Entry e;
    QString failure;
    try {
        // A default Entry, the reference "none" and a null QDate are enough, since the failure
        // comes from the missing user id.
        testing::await(posting::postBatch(host.screen->config().post, {e}, QStringLiteral("none"), QDate()));
    } catch (const std::exception &ex) {
        failure = failures::displayText(ex);
    }
    // For example: "Posting failed after 0 receipt(s):" and "Exception: User ID not found in saved
    // preferences. Please log in again." on its own line.
    QCOMPARE(posting::failureMessage(host.screen->config().post, failure),
             QStringLiteral("Posting failed after 0") + texts[3] + QStringLiteral("\nException: ") + texts[1]);

    // The guard: an amount typed asks first; Discard leaves.
    host.type("amount", QStringLiteral("5"));
    host.nav->maybePop();
    QTRY_VERIFY(ui::ConfirmDialog::current());
    QCOMPARE(ui::ConfirmDialog::current()->title(), QStringLiteral("Unfinished work"));
    ui::ConfirmDialog::current()->button(QStringLiteral("Stay on Page"))->click();
    // Choosing "Stay on Page" must leave the screen in place and not leaving.
    QTRY_VERIFY(!host.screen->isLeaving());
    // The navigation buttons open their pages at once.
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(host.button(QStringLiteral("navButton%1").arg(i).toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(QString::fromLatin1(host.nav->top()->metaObject()->className()), nav[3 + i]);
        // pop, unlike maybePop, returns without asking, so each pushed page is removed before the
        // next button is tried.
        host.nav->pop();
    }
    host.nav->maybePop();
    QTRY_VERIFY(ui::ConfirmDialog::current());
    ui::ConfirmDialog::current()->button(QStringLiteral("Discard and Leave"))->click();
    // Depth 1 means only the navigator's home page remains below the popped screen.
    QTRY_COMPARE(host.nav->depth(), 1);
}

// Checks the description preset button and menu of the business receipt reversal against the typed
// account, then the button's visibility on the trust screens.
void ReversalScreensTest::descriptionPresetsFollowTheAccount()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Backend backend;
    backend.install(env);
    Host host(
        qobject_cast<PostingScreen *>(pages::build(QStringLiteral("BusinessReceiptReversalScreen"), {kUser, kFirm})));
    QWidget *button = host.find<QWidget>("selectDescription");
    // Leading and trailing spaces and lower case still match ZT0001, which shows the preset
    // button.
    host.typeAccount(QStringLiteral(" zt0001 "));
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QMenu *menu = nullptr;
    // The menu exists only after the click opens it, so the lookup is retried until it appears.
    QTRY_VERIFY((menu = host.screen->findChild<QMenu *>(QStringLiteral("descriptionMenu"))));
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("BCheq Trf from ABSA Tr to FNB Bus - Oct '24 -"));
    menu->close();
    // ZT0002 hides the button; BP0000 shows it again.
    host.typeAccount(QStringLiteral("ZT0002"));
    QVERIFY(!button->isVisible());
    host.typeAccount(QStringLiteral("BP0000"));
    QVERIFY(button->isVisible());
    // The trust receipt reversal offers no popup at all; the trust cheque reversal all twenty.
    Host trust(
        qobject_cast<PostingScreen *>(pages::build(QStringLiteral("TrustReceiptReversalScreen"), {kUser, kFirm})));
    // With no account typed, the trust receipt reversal hides the button while the trust cheque
    // reversal shows it.
    QVERIFY(!trust.find<QWidget>("selectDescription")->isVisible());
    Host cheque(
        qobject_cast<PostingScreen *>(pages::build(QStringLiteral("TrustChequeReversalScreen"), {kUser, kFirm})));
    QVERIFY(cheque.find<QWidget>("selectDescription")->isVisible());
}

// The trust reversal screens give the Bank field 125 px: the account's whole name and number are
// its tooltip, and the number keeps its end in view (cut in the middle).
void ReversalScreensTest::narrowBankFieldKeepsTheAccountNumber()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // One stored trust account with bank code Y1, saved as a JSON string under the trust_accounts
    // preference that the Bank field reads.
    const ordered_json stored = ordered_json::array({{{"userId", 7},
                                                      {"accountType", "TRUST"},
                                                      {"bankCode", "Y1"},
                                                      {"bankName", "FNB"},
                                                      {"accountName", "Drevanti Attorneys Trust Account"},
                                                      {"accountNumber", "62001234567"},
                                                      {"branchCode", "250655"}}});
    env.prefs()->setString(QStringLiteral("trust_accounts"), json::dump(stored));
    Backend backend;
    backend.install(env);
    // A 1280 by 720 window, the size at which the field is expected to stay about 125 px wide.
    Host host(qobject_cast<PostingScreen *>(pages::build(QStringLiteral("TrustReceiptReversalScreen"), {kUser, kFirm})),
              1280, 720);
    auto *bank = host.find<BankAccountField>("bank");
    QTRY_COMPARE(bank->titleText(), QStringLiteral("Drevanti Attorneys Trust Account"));
    // The bound of 130 leaves a few pixels of slack over the 125 px width.
    QTRY_VERIFY(bank->width() <= 130);
    QCOMPARE(bank->toolTip(), QStringLiteral("Drevanti Attorneys Trust Account\nAccount: 62001234567"));
    const QString shownNumber = host.find<QLabel>("bankAccountLine")->text();
    const QString shownName = host.find<QLabel>("bankTitle")->text();
    QVERIFY2(shownNumber.endsWith(QStringLiteral("4567")), qPrintable(shownNumber));
    // QChar 0x2026 is the ellipsis character that marks the cut.
    QVERIFY2(shownNumber.contains(QChar(0x2026)), qPrintable(shownNumber)); // cut, in the middle
    // The name keeps its first and last characters, so any cut falls inside it.
    QVERIFY2(shownName.startsWith(QStringLiteral("Dr")) && shownName.endsWith(QStringLiteral("nt")),
             qPrintable(shownName));
}

QTEST_MAIN(ReversalScreensTest)
#include "tst_reversal_screens.moc"

/*
 * Tests the transfer-journal and business-to-trust journal screens by driving them the way a user
 * would, against a fixture server that answers client searches and journal posts. Every test
 * function builds its own TestEnv, installs handlers and routes on its server, and hosts a fresh
 * screen in a Host whose navigator starts it at depth 2. The Journal helper below finds the
 * screen's widgets by object name and wraps the common gestures: picking an account from a field's
 * results and adding a complete line. Assertions then read widget state, the screen's entries and
 * message, the stored preferences and the requests the server recorded.
 */
#include "fees_test_util.h"
#include "hostile_json.h"
#include "test_env.h"

#include "core/clients/account_search.h"
#include "core/prefs/last_account.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/ui/account_field.h"
#include "core/ui/card_list.h"
#include "core/ui/date_picker.h"
#include "core/ui/message_bar.h"
#include "core/ui/previous_page_guard.h"
#include "core/ui/user_page.h"
#include "enquiries/balances_enquiry_screen.h"
#include "fees/business_trust_transfer_screen.h"
#include "fees/transfer_journal_screen.h"

#include "await.h"
#include "keyboard.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

using Reply = FixtureServer::Reply;
using fees_test::Host;

namespace {

// Shared client list for the search backend. Q0001 appears twice so a remembered "Q0001" has two
// exact matches. P0010 is the only number containing "P001", so that search finds one result that
// is not an exact match. "P0" matches exactly three accounts and "0" matches all five.
const ordered_json kAccounts = {fees_test::client("P0001", "Nkosi", "Dube"), fees_test::client("P0002", "Mokoena"),
                                fees_test::client("P0010", "Smith"), fees_test::client("Q0001", "Twin"),
                                fees_test::client("Q0001", "Twin again")};

// Drives one journal screen as a user does.
struct Journal {
    // Every lookup below searches the children of this screen by object name.
    JournalScreen *screen;

    // Looks up a child by object name and logs a warning naming it when none exists. A failing run
    // therefore shows which name no longer matches, but the null is still returned to the caller.
    template <typename T> T *child(const char *name) const
    {
        T *w = screen->findChild<T *>(QString::fromLatin1(name));
        if (!w)
            qWarning("no child %s", name);
        return w;
    }
    // Reaches the account field through the parent of its named line edit. qobject_cast yields
    // null if that parent is not a ui::AccountField.
    ui::AccountField *field(const char *name) const
    {
        return qobject_cast<ui::AccountField *>(child<QLineEdit>(name)->parentWidget());
    }
    // The debit side is the field wrapping "debitAccount"; the credit side wraps "creditAccount".
    ui::AccountField *from() const { return field("debitAccount"); }
    ui::AccountField *to() const { return field("creditAccount"); }
    QLineEdit *amount() const { return child<QLineEdit>("amountField"); }
    QLineEdit *reference() const { return child<QLineEdit>("referenceField"); }
    QLineEdit *date() const { return child<QLineEdit>("dateText"); }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    ui::CardList *list() const { return child<ui::CardList>("journalList"); }
    // Reads the message currently shown for this screen, as opposed to the navigator's (see the
    // last test).
    QString message() const { return ui::currentMessage(screen); }
    // Reads the display text of column 0 in every row of the journal list, in row order, so a test
    // can compare whole card texts.
    QStringList cards() const
    {
        QStringList out;
        for (int r = 0; r < list()->model()->rowCount(); ++r)
            out << list()->model()->index(r, 0).data().toString();
        return out;
    }

    // Types into the side's field and clicks the result with that account number.
    bool pick(ui::AccountField *side, const QString &typed, const QString &acno) const
    {
        fees_test::type(side->edit(), typed);
        // Waits up to five seconds for a finished search that has at least one result. A timeout
        // makes the pick fail rather than click into an empty list.
        if (!QTest::qWaitFor([&] { return !side->results().isEmpty() && !side->isSearching(); }, 5000))
            return false;
        // Only an exact account-number match is clicked. Typing "p00", for example, lists several
        // accounts, and the row whose acno equals the wanted one is chosen.
        for (int row = 0; row < side->results().size(); ++row) {
            if (side->results()[row].acno != acno)
                continue;
            QListView *view = side->resultsView();
            const QRect rect = view->visualRect(view->model()->index(row, 0));
            // Clicks the centre of that row's visual rectangle in the viewport, the same route a
            // mouse user takes. Success means the field now holds a picked client.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
            return side->pickedClient().has_value();
        }
        // None of the results carried the wanted account number.
        return false;
    }

    // A complete line: debit, credit, amount, then Enter in the amount field.
    bool addLine(const QString &from, const QString &to, const QString &amountText) const
    {
        // An empty debit skips the debit pick. Callers do this when the debit field already holds
        // a picked account, such as the remembered one after a reset.
        if (!from.isEmpty() && !pick(this->from(), from, from))
            return false;
        if (!pick(this->to(), to, to))
            return false;
        // Enter in the amount field adds the line. The return value does not confirm the add, so
        // callers check the cards or entries themselves.
        fees_test::type(amount(), amountText);
        QTest::keyClick(amount(), Qt::Key_Return);
        return true;
    }
};

} // namespace

// Qt test class whose private slots are run by QTest; each "_data" slot supplies rows for the slot
// of the same name.
class JournalScreenTest : public QObject {
    Q_OBJECT
private slots:
    // init runs before every test function and every data row. It shortens the account search
    // pause to 20 ms so typed searches go out quickly; one test lowers it further.
    void init() { AccountSearch::pauseMs = 20; }
    void addsALineAndPostsTheJournal();
    void refusalsShowAndKeepTheForm();
    void rememberedAccountComesBackPicked_data();
    void rememberedAccountComesBackPicked();
    void emptyingTheDebitFieldForgetsTheAccount();
    void staleCreditRepliesAreDropped();
    void resultsHideAfterTheFieldLosesTheFocus();
    void failedPostsKeepTheJournal_data();
    void failedPostsKeepTheJournal();
    void onlyTheLinesSentLeaveTheJournal();
    void onePostAtATimeAndTheGuardWaits();
    void leavingAsksAboutUnfinishedWork();
    void clearAllAsksFirst();
    void removeAndDatePicker();
    void navigationButtons_data();
    void navigationButtons();
    void businessToTrustDifferences();
    void tabFollowsTheForm_data();
    void tabFollowsTheForm();
    void businessToTrustNarrowLayouts();
    void businessToTrustHelpAndMenu();
    void replyAfterTheScreenClosedIsIgnored();
};

// Walks the normal path: defaults on open, two picks, a line added by Enter and another by the Add
// button, then a successful post.
void JournalScreenTest::addsALineAndPostsTheJournal()
{
    TestEnv env;
    env.server().setHandler(fees_test::clientsBackend(kAccounts));
    env.server().route(QStringLiteral("/api/transfer_journal.php"),
                       Reply::json({{"success", true}, {"message", "Journal booked"}}));
    // The screen is built with user id "7" and firm name "Firm". The same id appears as userId 7
    // in the posted body.
    Host host(new TransferJournalScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Journal j{host.top<JournalScreen>()};
    QVERIFY(j.screen);
    QTRY_VERIFY(j.from()->edit()->hasFocus());
    // The date field starts at today's date in the test environment, and the reference is derived
    // from that moment.
    QCOMPARE(j.date()->text(), QStringLiteral("2026-03-02"));
    QCOMPARE(j.reference()->text(), QStringLiteral("TJA-20260302100000"));
    QCOMPARE(j.child<QLabel>("statusText")->text(), QStringLiteral("Ready for transfer journal entries"));
    QVERIFY(j.child<QWidget>("emptyView")->isVisible());
    // Unlike the business-to-trust screen, this screen leaves Post enabled with no lines and
    // refuses only when clicked.
    QVERIFY(j.button("postJournalButton")->isEnabled()); // also with an empty journal
    QVERIFY(!j.button("clearAllButton")->isEnabled());
    QVERIFY(fees_test::searches(env.server()).isEmpty()); // nobody remembered: nothing searched

    // Picking the debit account moves on to the credit field; the credit pick to the amount.
    QVERIFY(j.pick(j.from(), QStringLiteral("p00"), QStringLiteral("P0001")));
    QCOMPARE(j.from()->edit()->text(), QStringLiteral("P0001"));
    QCOMPARE(j.from()->pickedText(), QStringLiteral("P0001  Nkosi // Dube"));
    QVERIFY(j.to()->edit()->hasFocus());
    QVERIFY(j.pick(j.to(), QStringLiteral("0002"), QStringLiteral("P0002")));
    QVERIFY(j.amount()->hasFocus());
    // The credit pick is the account stored as the last one for user 7.
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("P0002"));

    // "1,250.50" is accepted with a thousands separator and becomes 1250.50 on the card and in the
    // total.
    fees_test::type(j.amount(), QStringLiteral("1,250.50"));
    QTest::keyClick(j.amount(), Qt::Key_Return);
    QCOMPARE(j.message(), QStringLiteral("Transfer added to journal."));
    QCOMPARE(j.cards(), QStringList{QStringLiteral("1. DEBIT  P0001 -> CREDIT  P0002  R 1250.50")});
    QCOMPARE(j.child<QLabel>("journalTotal")->text(), QStringLiteral("Total: R 1250.50"));
    QCOMPARE(j.child<QLabel>("statusText")->text(), QStringLiteral("1 transfer(s) ready to post"));
    // The debit description is generated from both account numbers.
    QCOMPARE(j.screen->entries().first().debitDescription, QStringLiteral("TJnl Trf from P0001 to P0002"));

    // The form is reset: the account remembered last (the credit pick) comes back picked.
    QCOMPARE(j.to()->edit()->text(), QString());
    QCOMPARE(j.amount()->text(), QString());
    QVERIFY(j.from()->edit()->hasFocus());
    // After the reset the debit field is refilled with P0002, the last remembered account, and is
    // picked without showing a results list.
    QCOMPARE(j.from()->edit()->text(), QStringLiteral("P0002"));
    QTRY_VERIFY(j.from()->pickedClient().has_value());
    QCOMPARE(j.from()->pickedClient()->acno, QStringLiteral("P0002"));
    QVERIFY(j.from()->results().isEmpty());

    QVERIFY(j.pick(j.to(), QStringLiteral("P0010"), QStringLiteral("P0010")));
    fees_test::type(j.amount(), QStringLiteral("10"));
    j.button("addButton")->click();
    QCOMPARE(j.cards().size(), 2);
    // The second line adds 10, so the total goes from 1250.50 to 1260.50.
    QCOMPARE(j.child<QLabel>("journalTotal")->text(), QStringLiteral("Total: R 1260.50"));

    j.button("postJournalButton")->click();
    QTRY_COMPARE(j.message(), QStringLiteral("Journal booked"));
    // A successful post empties the journal and brings the empty view back.
    QVERIFY(j.screen->entries().isEmpty());
    QVERIFY(j.child<QWidget>("emptyView")->isVisible());
    const auto sent = env.server().requestsTo(QStringLiteral("/api/transfer_journal.php"));
    QCOMPARE(sent.size(), 1);
    const ordered_json body = sent[0].json();
    QCOMPARE(body["userId"].get<int>(), 7);
    QCOMPARE(body["transfers"].size(), size_t(2));
    // Checks the exact key order and values of the first transfer; the amount is sent as the
    // number 1250.5, not as text.
    QCOMPARE(QString::fromStdString(body["transfers"][0].dump()),
             QStringLiteral(R"({"fromAccount":"P0001","toAccount":"P0002","amount":1250.5,)"
                            R"("debitDescription":"TJnl Trf from P0001 to P0002",)"
                            R"("creditDescription":"TJnl Trf to P0002 from P0001",)"
                            R"("reference":"TJA-20260302100000","date":"2026-03-02"})"));
    // The second line's debit is P0002, the remembered account that came back picked.
    QCOMPARE(QString::fromStdString(body["transfers"][1]["fromAccount"].get<std::string>()), QStringLiteral("P0002"));
}

// Each refusal puts a message up and leaves the form as typed, so the user can correct it.
void JournalScreenTest::refusalsShowAndKeepTheForm()
{
    TestEnv env;
    env.server().setHandler(fees_test::clientsBackend(kAccounts));
    Host host(new TransferJournalScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Journal j{host.top<JournalScreen>()};
    j.button("addButton")->click();
    // Nothing typed in the debit field.
    QCOMPARE(j.message(), QStringLiteral("Please select the debit account."));
    // A typed account that exists still has to be picked from the results.
    fees_test::type(j.from()->edit(), QStringLiteral("P0001"));
    j.button("addButton")->click();
    // Typing an existing account number is not enough: the field has no picked client until a
    // result is chosen.
    QCOMPARE(j.message(), QStringLiteral("Please select the debit account from the search results."));
    QCOMPARE(j.from()->edit()->text(), QStringLiteral("P0001"));
    QTRY_VERIFY(!j.from()->results().isEmpty());
    // An empty typed string leaves the field's text alone and picks from the results already
    // listed for "P0001".
    QVERIFY(j.pick(j.from(), QString(), QStringLiteral("P0001")));
    QVERIFY(j.pick(j.to(), QStringLiteral("P0001"), QStringLiteral("P0001")));
    fees_test::type(j.amount(), QStringLiteral("5"));
    j.button("addButton")->click();
    // The transfer journal refuses a line whose debit and credit are the same account. The
    // business-to-trust screen accepts it.
    QCOMPARE(j.message(), QStringLiteral("Debit and credit accounts cannot be the same."));
    // The cursor goes to the field the message is about.
    QTRY_COMPARE(QApplication::focusWidget(), j.to()->edit());
    QVERIFY(j.screen->entries().isEmpty());
    QCOMPARE(j.amount()->text(), QStringLiteral("5"));
    QCOMPARE(j.to()->edit()->text(), QStringLiteral("P0001"));
    // Post with an empty journal answers in red and sends nothing.
    j.button("postJournalButton")->click();
    // Post with no lines is refused before any request is made.
    QTRY_COMPARE(j.message(), QStringLiteral("There are no transfers to post."));
    QVERIFY(env.server().requestsTo(QStringLiteral("/api/transfer_journal.php")).isEmpty());
    auto *bar = j.screen->window()->findChild<QWidget *>(QStringLiteral("messageBar"));
    QVERIFY(bar);
    // The message bar marks the refusal with the "failure" tone.
    QCOMPARE(bar->property("tone").toString(), QStringLiteral("failure"));
}

// Each row gives the remembered account, whether it comes back picked, and how many results stay
// listed.
void JournalScreenTest::rememberedAccountComesBackPicked_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<bool>("picked");
    QTest::addColumn<int>("results");
    // Matching ignores case: "p0002" finds P0002 alone and is picked, and the results list is
    // cleared, hence 0.
    QTest::newRow("found once, any case") << QStringLiteral("p0002") << true << 0;
    // Two exact Q0001 matches leave the choice to the user: nothing is picked and both stay
    // listed.
    QTest::newRow("found twice") << QStringLiteral("Q0001") << false << 2;
    // "P001" only finds P0010, which is not an exact match, so it stays listed but unpicked.
    QTest::newRow("only a longer number") << QStringLiteral("P001") << false << 1;
}

void JournalScreenTest::rememberedAccountComesBackPicked()
{
    QFETCH(QString, remembered);
    QFETCH(bool, picked);
    QFETCH(int, results);
    TestEnv env;
    // The remembered account is stored under last_client_account_7 before the screen exists, so
    // the screen reads it while opening.
    env.writePreferencesFile(QStringLiteral(R"({"last_client_account_7": "%1"})").arg(remembered).toUtf8());
    env.server().setHandler(fees_test::clientsBackend(kAccounts));
    Host host(new TransferJournalScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Journal j{host.top<JournalScreen>()};
    // Opening runs exactly one search, for the remembered text as stored.
    QTRY_COMPARE(fees_test::searches(env.server()), QStringList{remembered});
    QTRY_VERIFY(!j.from()->isSearching());
    QCOMPARE(j.from()->edit()->text(), remembered);
    QCOMPARE(j.from()->pickedClient().has_value(), picked);
    QCOMPARE(j.from()->results().size(), results);
    // The "picked" indicator under the debit field follows the pick.
    QCOMPARE(j.child<QWidget>("debitAccountPicked")->isVisible(), picked);
}

// Clearing the credit field keeps the remembered account. Clearing the debit field forgets it, in
// memory and in the preferences file.
void JournalScreenTest::emptyingTheDebitFieldForgetsTheAccount()
{
    TestEnv env;
    env.writePreferencesFile(R"({"last_client_account_7": "P0002"})");
    env.server().setHandler(fees_test::clientsBackend(kAccounts));
    Host host(new TransferJournalScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Journal j{host.top<JournalScreen>()};
    QTRY_VERIFY(j.from()->pickedClient().has_value());
    QVERIFY(j.pick(j.to(), QStringLiteral("P0010"), QStringLiteral("P0010")));
    fees_test::clearByTyping(j.to()->edit());
    // Still P0010 from the credit pick, though that field has just been emptied.
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("P0010"));
    QVERIFY(!j.to()->pickedClient());
    fees_test::clearByTyping(j.from()->edit());
    QVERIFY(!j.from()->pickedClient());
    QVERIFY(!j.child<QWidget>("debitAccountPicked")->isVisible());
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QString());
    // Removal from the stored preferences may lag the in-memory forget, hence the waiting check.
    QTRY_VERIFY(!env.prefs()->contains(QStringLiteral("last_client_account_7")));
}

// A reply to an older search that arrives after a newer one must not replace the newer results.
void JournalScreenTest::staleCreditRepliesAreDropped()
{
    TestEnv env;
    // A 1 ms pause lets the search for "P" go out before the second keystroke is typed.
    AccountSearch::pauseMs = 1;
    env.server().setHandler([](const FixtureServer::Request &r) {
        const QString search = r.query(QStringLiteral("search"));
        // The search "P" is answered 600 ms late with P-OLD; any other search is answered at once
        // with P0-NEW.
        Reply reply = fees_test::clientPage(search == QLatin1String("P") ? ordered_json{fees_test::client("P-OLD")}
                                                                         : ordered_json{fees_test::client("P0-NEW")});
        reply.delayMs = search == QLatin1String("P") ? 600 : 0;
        return reply;
    });
    Host host(new TransferJournalScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Journal j{host.top<JournalScreen>()};
    fees_test::type(j.to()->edit(), QStringLiteral("P"));
    QTRY_COMPARE(fees_test::searches(env.server()).size(), 1);
    // The field now reads "P0"; its immediate reply arrives first.
    QTest::keyClicks(j.to()->edit(), QStringLiteral("0"));
    QTRY_COMPARE(j.to()->results().size(), 1);
    QCOMPARE(j.to()->results()[0].acno, QStringLiteral("P0-NEW"));
    // The slow answer to "P" goes out and is dropped.
    QTRY_COMPARE(env.server().repliesWritten(QStringLiteral("/api/clients.php")), 2);
    QTRY_VERIFY(!j.to()->isSearching());
    // The late answer changed nothing: the results are still the single newer one.
    QCOMPARE(j.to()->results().size(), 1);
    QCOMPARE(j.to()->results()[0].acno, QStringLiteral("P0-NEW"));
}

// The results list stays while focus moves between the field and its list, and hides a moment
// after focus goes elsewhere.
void JournalScreenTest::resultsHideAfterTheFieldLosesTheFocus()
{
    TestEnv env;
    env.server().setHandler(fees_test::clientsBackend(kAccounts));
    Host host(new TransferJournalScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Journal j{host.top<JournalScreen>()};
    fees_test::type(j.from()->edit(), QStringLiteral("P0"));
    // "P0" matches P0001, P0002 and P0010.
    QTRY_COMPARE(j.from()->results().size(), 3);
    QVERIFY(j.from()->resultsView()->isVisible());
    // Down and Up move between the field and its results without hiding them: the focus has not
    // left the field and its results, so nothing waits to hide them.
    QSignalSpy left(j.from(), &ui::AccountField::focusLost);
    // Down from the field moves focus into the results, and focusLost is not emitted.
    QTest::keyClick(j.from()->edit(), Qt::Key_Down);
    QVERIFY(j.from()->resultsView()->hasFocus());
    QCOMPARE(left.count(), 0);
    QCOMPARE(j.from()->results().size(), 3);
    // The second Down moves to the second result, and Return picks P0002 and moves on to the
    // credit field.
    QTest::keyClick(j.from()->resultsView(), Qt::Key_Down);
    QTest::keyClick(j.from()->resultsView(), Qt::Key_Return);
    QCOMPARE(j.from()->pickedClient()->acno, QStringLiteral("P0002"));
    QVERIFY(j.to()->edit()->hasFocus());

    fees_test::type(j.to()->edit(), QStringLiteral("P0"));
    QTRY_COMPARE(j.to()->results().size(), 3);
    j.reference()->setFocus();
    // Right after the focus leaves, the results are still there; the hiding happens later.
    QCOMPARE(j.to()->results().size(), 3);
    QTRY_VERIFY(j.to()->results().isEmpty());
    QVERIFY(!j.to()->resultsView()->isVisible());
    // Leaving the field without choosing picks nothing.
    QVERIFY(!j.to()->pickedClient());
}

// Each row gives preferences written just before posting, the HTTP status and body of the reply,
// and the message expected.
void JournalScreenTest::failedPostsKeepTheJournal_data()
{
    QTest::addColumn<QByteArray>("prefs");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");
    // A non-JSON body is shown as the message word for word.
    QTest::newRow("html error page") << QByteArray() << 500 << QByteArray("<b>Fatal</b>")
                                     << QStringLiteral("<b>Fatal</b>");
    // An empty 500 reply gets the screen's generic failure text.
    QTest::newRow("empty 500") << QByteArray() << 500 << QByteArray()
                               << QStringLiteral("The journal could not be posted.");
    // "success" as the string "true" is not taken as success; the reply's own message is shown.
    QTest::newRow("success as text") << QByteArray() << 200 << QByteArray(R"({"success":"true","message":"Hmm"})")
                                     << QStringLiteral("Hmm");
    // A reply nested far deeper than any real one is read as no JSON: its text is the answer.
    for (const auto &[name, body] : testing::nestedReplies())
        QTest::newRow(name) << QByteArray() << 200 << body << QString::fromLatin1(body);
    // The stored user id is replaced by 0 before posting; with the screen's own id also "0", the
    // post fails with the no-user message.
    QTest::newRow("no user id") << QByteArray(R"({"userId": 0})") << 200 << QByteArray(R"({"success":true})")
                                << QStringLiteral("Could not post transfer journal: Exception: User ID not found in "
                                                  "saved preferences. Please log in again.");
}

void JournalScreenTest::failedPostsKeepTheJournal()
{
    QFETCH(QByteArray, prefs);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    TestEnv env;
    // A valid stored id 7 is in place while the screen opens and the line is added.
    env.writePreferencesFile(R"({"userId": 7})");
    env.server().setHandler(fees_test::clientsBackend(kAccounts));
    env.server().route(QStringLiteral("/api/transfer_journal.php"), Reply::text(body, status, "text/html"));
    // The screen's own id is the fallback of the stored one; "0" leaves none once the store loses it.
    Host host(new TransferJournalScreen(QStringLiteral("0"), QStringLiteral("Firm")));
    Journal j{host.top<JournalScreen>()};
    QVERIFY(j.addLine(QStringLiteral("P0001"), QStringLiteral("P0002"), QStringLiteral("3")));
    // Only the "no user id" row rewrites the preferences, after the line exists.
    if (!prefs.isEmpty())
        env.writePreferencesFile(prefs);
    j.button("postJournalButton")->click();
    QTRY_VERIFY(!j.screen->isPosting());
    QTRY_COMPARE(j.message(), message);
    // A failed post keeps the line, re-enables Post and restores its label.
    QCOMPARE(j.screen->entries().size(), 1);
    QVERIFY(j.button("postJournalButton")->isEnabled());
    QCOMPARE(j.button("postJournalButton")->text(), QStringLiteral("Post Journal"));
}

// Only the lines in the request are removed when it succeeds; lines added while it is under way
// remain.
void JournalScreenTest::onlyTheLinesSentLeaveTheJournal()
{
    TestEnv env;
    env.server().setHandler(fees_test::clientsBackend(kAccounts));
    Reply held = Reply::json({{"success", true}});
    held.held = true; // answered once the second line is in
    env.server().route(QStringLiteral("/api/transfer_journal.php"), held);
    Host host(new TransferJournalScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Journal j{host.top<JournalScreen>()};
    QVERIFY(j.addLine(QStringLiteral("P0001"), QStringLiteral("P0002"), QStringLiteral("1")));
    j.button("postJournalButton")->click();
    // The held reply keeps the post under way.
    QVERIFY(j.screen->isPosting());
    // The form and Remove stay usable while the post runs; a line added now stays for later.
    QTRY_VERIFY(j.from()->pickedClient().has_value());
    QVERIFY(j.pick(j.to(), QStringLiteral("P0010"), QStringLiteral("P0010")));
    fees_test::type(j.amount(), QStringLiteral("2"));
    QTest::keyClick(j.amount(), Qt::Key_Return);
    // The second line joins the journal while the first is still being posted.
    QCOMPARE(j.cards().size(), 2);
    QVERIFY(j.screen->isPosting());
    QTRY_COMPARE(env.server().heldReplies(), 1);
    // The reply is released only after the second line is in.
    env.server().releaseHeld();
    QTRY_COMPARE(j.message(), QStringLiteral("Transfer journal posted successfully."));
    // The first line left the journal with the successful post; the second remains, numbered 1.
    QCOMPARE(j.cards(), QStringList{QStringLiteral("1. DEBIT  P0002 -> CREDIT  P0010  R 2.00")});
    // The request carried only the line that existed when Post was clicked.
    QCOMPARE(env.server().requestsTo(QStringLiteral("/api/transfer_journal.php"))[0].json()["transfers"].size(),
             size_t(1));
}

// Repeated clicks send one request, and leaving is refused until the 600 ms reply is in.
void JournalScreenTest::onePostAtATimeAndTheGuardWaits()
{
    TestEnv env;
    env.server().setHandler(fees_test::clientsBackend(kAccounts));
    Reply slow = Reply::json({{"success", true}});
    slow.delayMs = 600;
    env.server().route(QStringLiteral("/api/transfer_journal.php"), slow);
    Host host(new TransferJournalScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Journal j{host.top<JournalScreen>()};
    QVERIFY(j.addLine(QStringLiteral("P0001"), QStringLiteral("P0002"), QStringLiteral("1")));
    QPushButton *post = j.button("postJournalButton");
    // A double click plus a click: three presses, while the assertions below allow one request.
    QTest::mouseDClick(post, Qt::LeftButton);
    post->click();
    QVERIFY(j.screen->isPosting());
    // While posting, Post is disabled and its label ends with "Posting...".
    QVERIFY(!post->isEnabled());
    QVERIFY(post->text().endsWith(QStringLiteral("Posting...")));
    QVERIFY(j.button("clearAllButton")->isEnabled()); // the transfer journal keeps Clear All
    // Leaving during the post is refused with a message instead of a dialog, and the navigator
    // stays at depth 2.
    host.nav->maybePop();
    QCOMPARE(j.message(), QStringLiteral("Please wait until posting has finished."));
    QCOMPARE(host.nav->depth(), 2);
    QTRY_VERIFY(!j.screen->isPosting());
    QCOMPARE(env.server().requestsTo(QStringLiteral("/api/transfer_journal.php")).size(), 1);
}

// A non-empty reference counts as unfinished work, so leaving asks first.
void JournalScreenTest::leavingAsksAboutUnfinishedWork()
{
    TestEnv env;
    env.server().setHandler(fees_test::clientsBackend(kAccounts));
    Host host(new TransferJournalScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Journal j{host.top<JournalScreen>()};
    // A fresh screen holds a reference: leaving asks.
    host.nav->maybePop();
    QTRY_VERIFY(ui::ConfirmDialog::current());
    QCOMPARE(ui::ConfirmDialog::current()->title(), QStringLiteral("Unfinished work"));
    ui::ConfirmDialog::current()->button(QStringLiteral("Stay on Page"))->click();
    QTRY_VERIFY(!ui::ConfirmDialog::current());
    // "Stay on Page" keeps the screen open.
    QCOMPARE(host.nav->depth(), 2);
    // A reference of only spaces counts as empty.
    j.reference()->setText(QStringLiteral("   "));
    // The guard must stop reporting that it is leaving before the second attempt; then the pop
    // goes through with no dialog and depth drops to 1.
    QTRY_VERIFY(!j.child<PreviousPageGuard>("previousPageGuard")->leaving());
    host.nav->maybePop();
    QTRY_COMPARE(host.nav->depth(), 1);
}

// Clear All asks before removing the lines and never touches the form.
void JournalScreenTest::clearAllAsksFirst()
{
    TestEnv env;
    env.server().setHandler(fees_test::clientsBackend(kAccounts));
    Host host(new TransferJournalScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Journal j{host.top<JournalScreen>()};
    QVERIFY(j.addLine(QStringLiteral("P0001"), QStringLiteral("P0002"), QStringLiteral("1")));
    fees_test::type(j.amount(), QStringLiteral("99"));
    // Cancel first, which keeps the lines, then Clear, which removes them; each answer closes the
    // dialog.
    for (const char *answer : {"Cancel", "Clear"}) {
        j.button("clearAllButton")->click();
        QTRY_VERIFY(ui::ConfirmDialog::current());
        QCOMPARE(ui::ConfirmDialog::current()->title(), QStringLiteral("Clear Journal"));
        QCOMPARE(ui::ConfirmDialog::current()->text(), QStringLiteral("Remove all transfers from this journal?"));
        ui::ConfirmDialog::current()->button(QString::fromLatin1(answer))->click();
        QTRY_VERIFY(!ui::ConfirmDialog::current());
    }
    QTRY_VERIFY(j.screen->entries().isEmpty());
    // The amount typed after the add survives Clear All.
    QCOMPARE(j.amount()->text(), QStringLiteral("99")); // the form is not touched
    QVERIFY(!j.button("clearAllButton")->isEnabled());
}

// The date picker fills the date field, a line takes the date shown, and lines can be removed by
// their button or by Delete.
void JournalScreenTest::removeAndDatePicker()
{
    TestEnv env;
    env.server().setHandler(fees_test::clientsBackend(kAccounts));
    Host host(new TransferJournalScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Journal j{host.top<JournalScreen>()};
    QVERIFY(j.addLine(QStringLiteral("P0001"), QStringLiteral("P0002"), QStringLiteral("1")));
    QTRY_VERIFY(j.from()->pickedClient().has_value());
    QVERIFY(j.pick(j.to(), QStringLiteral("P0010"), QStringLiteral("P0010")));

    // The date picker puts the picked day into the field; cancelling changes nothing.
    j.child<QToolButton>("dateButton")->click();
    QTRY_VERIFY(ui::DatePickerDialog::current());
    // Selecting a day and pressing Select writes it in the date field in year-month-day form.
    ui::DatePickerDialog::current()->calendar()->setSelectedDate(QDate(2025, 12, 24));
    ui::DatePickerDialog::current()->button(QStringLiteral("Select"))->click();
    QTRY_COMPARE(j.date()->text(), QStringLiteral("2025-12-24"));
    j.child<QToolButton>("dateButton")->click();
    QTRY_VERIFY(ui::DatePickerDialog::current());
    // Cancel leaves the chosen date in the field.
    ui::DatePickerDialog::current()->button(QStringLiteral("Cancel"))->click();
    QTRY_VERIFY(!ui::DatePickerDialog::current());
    QCOMPARE(j.date()->text(), QStringLiteral("2025-12-24"));

    fees_test::type(j.amount(), QStringLiteral("2"));
    QTest::keyClick(j.amount(), Qt::Key_Return);
    // The second line carries the picked date; the reset afterwards returns the field to today.
    QCOMPARE(j.screen->entries()[1].date, QStringLiteral("2025-12-24"));
    QCOMPARE(j.date()->text(), QStringLiteral("2026-03-02")); // the reset brings today back
    QCOMPARE(j.cards().size(), 2);

    // Remove: the card's button, or Delete on the current card.
    ui::CardList *list = j.list();
    // Clicking the action area of the first card removes it, leaving the P0002 line as card 1.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->actionRect(0).center());
    QCOMPARE(j.cards(), QStringList{QStringLiteral("1. DEBIT  P0002 -> CREDIT  P0010  R 2.00")});
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    // Delete on the current card removes the last line.
    QTest::keyClick(list, Qt::Key_Delete);
    QVERIFY(j.screen->entries().isEmpty());
}

// Each row gives the visible label, the value used both as the object-name prefix and as the menu
// action's data, and the class of the page it opens.
void JournalScreenTest::navigationButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("page");
    QTest::newRow("View Account") << QStringLiteral("View Account") << QStringLiteral("accounts")
                                  << QStringLiteral("AccountEnquiryScreen");
    QTest::newRow("Fees") << QStringLiteral("Fees") << QStringLiteral("fees") << QStringLiteral("FeesScreen");
    QTest::newRow("Trust Receipt") << QStringLiteral("Trust Receipt") << QStringLiteral("receipt")
                                   << QStringLiteral("TrustReceiptsScreen");
    QTest::newRow("Trust Cheque") << QStringLiteral("Trust Cheque") << QStringLiteral("cheque")
                                  << QStringLiteral("TrustChequesScreen");
    QTest::newRow("Balances of Accounts") << QStringLiteral("Balances of Accounts") << QStringLiteral("balances")
                                          << QStringLiteral("BalancesEnquiryScreen");
}

// Each navigation button opens its page for the same user and keeps the journal form as it was on
// return.
void JournalScreenTest::navigationButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, value);
    QFETCH(QString, page);
    TestEnv env;
    env.server().setHandler(fees_test::clientsBackend(kAccounts));
    // The remembered user session is where the opened page takes its firm name from, rather than
    // the "Firm" given to the journal screen.
    UserSession::rememberApiUser(7, QStringLiteral("Remembered Firm"));
    // The transfer journal shows buttons; the business-to-trust screen offers the same choices in
    // its "moreMenu".
    for (bool compact : {false, true}) {
        JournalScreen *screen = compact ? static_cast<JournalScreen *>(new BusinessTrustTransferScreen(
                                              QStringLiteral("7"), QStringLiteral("Firm")))
                                        : new TransferJournalScreen(QStringLiteral("7"), QStringLiteral("Firm"));
        Host host(screen);
        fees_test::type(screen->findChild<QLineEdit *>(QStringLiteral("amountField")), QStringLiteral("12"));
        if (compact) {
            auto *menu = screen->findChild<QMenu *>(QStringLiteral("moreMenu"));
            QAction *chosen = nullptr;
            for (QAction *a : menu->actions())
                if (a->text() == button)
                    chosen = a;
            QVERIFY(chosen);
            QCOMPARE(chosen->data().toString(), value);
            chosen->trigger();
        } else {
            // Buttons are found by value plus "Button", for example "feesButton".
            auto *b = screen->findChild<QPushButton *>(value + QStringLiteral("Button"));
            QVERIFY(b);
            QCOMPARE(b->text(), button);
            b->click();
        }
        // Depth 3: the host's first page, the journal and the opened page.
        QCOMPARE(host.nav->depth(), 3);
        QCOMPARE(QString::fromLatin1(host.nav->top()->metaObject()->className()), page);
        auto *opened = dynamic_cast<UserPage *>(host.nav->top());
        QVERIFY(opened);
        QCOMPARE(opened->userId(), QStringLiteral("7"));
        QCOMPARE(opened->firmNameGiven(), QStringLiteral("Remembered Firm"));
        // Balances opens on the business account type.
        if (auto *balances = qobject_cast<BalancesEnquiryScreen *>(host.nav->top()))
            QCOMPARE(balances->accountType(), QStringLiteral("business"));
        host.nav->pop();
        // The amount typed before leaving is still there after popping back.
        QCOMPARE(screen->findChild<QLineEdit *>(QStringLiteral("amountField"))->text(), QStringLiteral("12"));
    }
}

// The business-to-trust screen differs from the transfer journal: it posts to its own endpoint,
// accepts self-transfers and gates its buttons on the journal's contents.
void JournalScreenTest::businessToTrustDifferences()
{
    TestEnv env;
    env.server().setHandler(fees_test::clientsBackend(kAccounts));
    Reply slow = Reply::json({{"success", true}});
    slow.delayMs = 500;
    env.server().route(QStringLiteral("/api/trust_to_business_journal.php"), slow);
    Host host(new BusinessTrustTransferScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Journal j{host.top<JournalScreen>()};
    QCOMPARE(j.child<QLabel>("appBarTitle")->text(), QStringLiteral("Transfer Journal"));
    // With no lines, both Post and Clear All are disabled here.
    QVERIFY(!j.button("postJournalButton")->isEnabled());
    QVERIFY(!j.button("clearAllButton")->isEnabled());
    // A line from an account to itself is accepted here.
    QVERIFY(j.addLine(QStringLiteral("P0001"), QStringLiteral("P0001"), QStringLiteral("7.5")));
    QCOMPARE(j.message(), QStringLiteral("Transfer added to journal."));
    QVERIFY(j.button("postJournalButton")->isEnabled());
    QVERIFY(j.button("clearAllButton")->isEnabled());
    j.button("postJournalButton")->click();
    // Clear All is disabled while the 500 ms post runs, unlike on the transfer journal.
    QVERIFY(!j.button("clearAllButton")->isEnabled()); // not while posting
    QTRY_COMPARE(j.message(), QStringLiteral("Transfer journal posted successfully."));
    const auto sent = env.server().requestsTo(QStringLiteral("/api/trust_to_business_journal.php"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(QString::fromStdString(sent[0].json()["transfers"][0]["toAccount"].get<std::string>()),
             QStringLiteral("P0001"));
    // The post's reply is written to the environment log under this label.
    QVERIFY(env.log.contains(QStringLiteral("TRANSFER JOURNAL PHP RESPONSE")));
    // After a successful post the journal is empty, so Post is disabled again.
    QVERIFY(!j.button("postJournalButton")->isEnabled());
    // Its results list may grow to 240 pixels.
    fees_test::type(j.to()->edit(), QStringLiteral("0"));
    QTRY_COMPARE(j.to()->results().size(), 5);
    QCOMPARE(j.to()->resultsView()->height(), 222);
}

// Three width thresholds switch the form, the cards and the bottom bar to narrow layouts
// independently, and widening undoes all three.
void JournalScreenTest::businessToTrustNarrowLayouts()
{
    TestEnv env;
    env.server().setHandler(fees_test::clientsBackend(kAccounts));
    // The window starts 1280 pixels wide, with none of the narrow layouts.
    Host host(new BusinessTrustTransferScreen(QStringLiteral("7"), QStringLiteral("Firm")), QSize(1280, 720));
    Journal j{host.top<JournalScreen>()};
    QVERIFY(j.addLine(QStringLiteral("P0001"), QStringLiteral("P0002"), QStringLiteral("1")));
    QTRY_VERIFY(!j.screen->formIsNarrow());
    QVERIFY(!j.screen->cardsAreNarrow());
    QVERIFY(!j.screen->barIsNarrow());
    QCOMPARE(j.child<QLabel>("descriptionNote")->text(), QStringLiteral("Descriptions generated automatically"));
    const int wideCard = j.list()->cardRect(0).height();

    // At 650 pixels only the form turns narrow, and the description note switches to its longer
    // sentence.
    host.window->resize(650, 720);
    QTRY_VERIFY(j.screen->formIsNarrow());
    QCOMPARE(j.child<QLabel>("descriptionNote")->text(), QStringLiteral("Descriptions are generated automatically."));
    QVERIFY(!j.screen->cardsAreNarrow());
    QVERIFY(!j.screen->barIsNarrow());
    QVERIFY(j.child<QLabel>("statusText")->isVisible());

    // At 550 pixels the cards and the bar turn narrow too; the status text and the TJA label hide,
    // and the card grows taller.
    host.window->resize(550, 720);
    QTRY_VERIFY(j.screen->cardsAreNarrow());
    QTRY_VERIFY(j.screen->barIsNarrow());
    QVERIFY(!j.child<QLabel>("statusText")->isVisible());
    QVERIFY(!j.child<QLabel>("tjaLabel")->isVisible());
    QTRY_VERIFY(j.list()->cardRect(0).height() > wideCard);
    // The two buttons share the bar.
    QTRY_COMPARE(j.button("clearAllButton")->width(), j.button("postJournalButton")->width());
    QVERIFY(j.button("clearAllButton")->width() > 200);
    // The whole entry form and the journal scroll together: the list is as tall as its cards.
    QCOMPARE(j.list()->height(), j.list()->sizeHint().height());

    host.window->resize(1280, 720);
    QTRY_VERIFY(!j.screen->formIsNarrow());
    QTRY_VERIFY(!j.screen->cardsAreNarrow());
    QTRY_VERIFY(!j.screen->barIsNarrow());
}

// The info banner and the info button both open the same help dialog, and neither navigates.
void JournalScreenTest::businessToTrustHelpAndMenu()
{
    TestEnv env;
    env.server().setHandler(fees_test::clientsBackend(kAccounts));
    Host host(new BusinessTrustTransferScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Journal j{host.top<JournalScreen>()};
    QCOMPARE(j.child<QLabel>("infoBannerText")->text(),
             QStringLiteral("Transfer Journal: Correct client funds paid into Business instead of Trust. Posting "
                            "records a journal entry, not a bank transfer. Tap for details."));
    // infoBanner is found as a QPushButton and infoButton as a QToolButton, hence the two lookups.
    for (const char *opener : {"infoBanner", "infoButton"}) {
        if (QString::fromLatin1(opener) == QLatin1String("infoBanner"))
            j.button(opener)->click();
        else
            j.child<QToolButton>(opener)->click();
        QTRY_VERIFY(fees_test::dialogNamed(QStringLiteral("transferJournalInfo")));
        QDialog *help = fees_test::dialogNamed(QStringLiteral("transferJournalInfo"));
        QVERIFY(help->findChild<QLabel *>(QStringLiteral("helpText"))
                    ->text()
                    .startsWith(QStringLiteral(
                        "Use this page when a client incorrectly pays money into the Business bank account")));
        // "Got it" closes the dialog before the next opener is tried.
        help->findChild<QPushButton *>(QStringLiteral("gotItButton"))->click();
        QTRY_VERIFY(!fees_test::dialogNamed(QStringLiteral("transferJournalInfo")));
    }
    // Opening help pushed no page.
    QCOMPARE(host.nav->depth(), 2);
    QCOMPARE(j.child<QToolButton>("moreButton")->toolTip(), QStringLiteral("More screens"));
}

// A reply arriving after the screen was destroyed must show nothing.
void JournalScreenTest::replyAfterTheScreenClosedIsIgnored()
{
    TestEnv env;
    env.server().setHandler(fees_test::clientsBackend(kAccounts));
    Reply slow = Reply::json({{"success", true}, {"message", "late"}});
    slow.delayMs = 400;
    env.server().route(QStringLiteral("/api/transfer_journal.php"), slow);
    // QPointer turns null once the screen is deleted, which the wait below relies on.
    QPointer<JournalScreen> screen = new TransferJournalScreen(QStringLiteral("7"), QStringLiteral("Firm"));
    Host host(screen);
    Journal j{screen};
    QVERIFY(j.addLine(QStringLiteral("P0001"), QStringLiteral("P0002"), QStringLiteral("1")));
    j.button("postJournalButton")->click();
    // pop removes the screen while the post is still under way.
    host.nav->pop(); // the navigator removes the screen whatever the guard says (a sign-out)
    QTRY_VERIFY(!screen);
    // The server still writes its 400 ms reply after the screen is gone.
    QTRY_COMPARE(env.server().repliesWritten(QStringLiteral("/api/transfer_journal.php")), 1);
    // The screen's own message went with it, and the late reply shows nothing.
    QCOMPARE(ui::currentMessage(host.nav), QString());
}

// Runs the tab order check on both screen types.
void JournalScreenTest::tabFollowsTheForm_data()
{
    QTest::addColumn<bool>("businessToTrust");
    QTest::newRow("transfer journal") << false;
    QTest::newRow("business to trust") << true;
}

// Tab goes through the form top to bottom, then the journal and the buttons under it, then the
// app bar, and round again.
void JournalScreenTest::tabFollowsTheForm()
{
    QFETCH(bool, businessToTrust);
    TestEnv env;
    env.server().setHandler(fees_test::clientsBackend(kAccounts));
    Host host(businessToTrust
                  ? static_cast<QWidget *>(new BusinessTrustTransferScreen(QStringLiteral("7"), QStringLiteral("Firm")))
                  : new TransferJournalScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Journal j{host.top<JournalScreen>()};
    // One line is added and a second is made ready, so the list and both bottom buttons hold tab
    // stops.
    QVERIFY(j.addLine(QStringLiteral("P0001"), QStringLiteral("P0002"), QStringLiteral("10")));
    QVERIFY(j.pick(j.to(), QStringLiteral("P0010"), QStringLiteral("P0010"))); // a line ready to add

    // Tab focus on the debit field is the start of the walk, and the last check shows that the
    // walk ends back there.
    j.from()->edit()->setFocus(Qt::TabFocusReason);
    const QList<QWidget *> stops = keyboard::tabStops();
    QWidget *form = j.child<QWidget>("entryForm");
    QWidget *list = j.list();
    QWidget *bottom = j.child<QWidget>("bottomBar");
    QWidget *bar = j.child<QWidget>("appBar");
    // Only the business-to-trust screen has an info banner; it counts as part of the app bar.
    QWidget *banner = businessToTrust ? j.child<QWidget>("infoBanner") : nullptr;
    // Sorts a stop into the form (0), the journal list (1), the bottom bar (2) or the app bar with
    // its banner (3), and anything else into -1.
    const auto part = [&](QWidget *w) {
        if (form->isAncestorOf(w))
            return 0;
        if (w == list || list->isAncestorOf(w))
            return 1;
        if (bottom->isAncestorOf(w))
            return 2;
        if (bar->isAncestorOf(w) || w == banner)
            return 3;
        return -1;
    };
    QStringList names;
    int last = 0;
    for (QWidget *w : stops) {
        names << w->objectName();
        // The parts may only rise along the walk, so a stop outside all four, or a jump back,
        // fails with the names visited so far.
        QVERIFY2(part(w) >= last, qPrintable(names.join(QStringLiteral(", "))));
        last = part(w);
    }
    // The walk must reach the app bar.
    QCOMPARE(last, 3);
    // The form's own fields in the order they stand.
    QStringList fields;
    // Keeps only the named landmarks, in the order they were visited, so unnamed or extra stops do
    // not affect the comparison.
    for (const QString &n : std::as_const(names))
        if (QStringList{QStringLiteral("debitAccount"), QStringLiteral("creditAccount"), QStringLiteral("amountField"),
                        QStringLiteral("dateText"), QStringLiteral("referenceField"), QStringLiteral("clearButton"),
                        QStringLiteral("addButton"), QStringLiteral("journalList"), QStringLiteral("clearAllButton"),
                        QStringLiteral("postJournalButton"), QStringLiteral("backButton")}
                .contains(n))
            fields << n;
    QCOMPARE(fields, (QStringList{
                         QStringLiteral("debitAccount"), QStringLiteral("creditAccount"), QStringLiteral("amountField"),
                         QStringLiteral("dateText"), QStringLiteral("referenceField"), QStringLiteral("clearButton"),
                         QStringLiteral("addButton"), QStringLiteral("journalList"), QStringLiteral("clearAllButton"),
                         QStringLiteral("postJournalButton"), QStringLiteral("backButton")}));
    // Round again: Tab on the app bar's last stop led back to the first field.
    QCOMPARE(QApplication::focusWidget(), j.from()->edit());
}

// Creates the application object and runs the test slots.
QTEST_MAIN(JournalScreenTest)
#include "tst_journal_screen.moc"

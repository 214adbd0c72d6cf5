/*
 * Drives the payment reminders screen against a fixture server and checks what the user sees: the
 * loading, failure, empty and content states, the debtor count and total, cards whose balance is
 * refused, and which contact buttons send anything. Each test stores user id 7, routes replies by
 * path, pushes a new screen onto a navigator window, and waits with QTRY_* for the state panel
 * before acting, because replies arrive asynchronously. The three rows from debtors() differ in
 * the contacts they hold and in how their balance is written, and each test leans on one of those
 * differences.
 */
#include "navigator_window.h"
#include "test_env.h"

#include "core/prefs/preferences.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/card_list.h"
#include "core/ui/message_bar.h"
#include "core/ui/state_panel.h"
#include "statements/payment_reminders_screen.h"
#include "statements/services/payment_reminders.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using Reply = FixtureServer::Reply;

namespace {

// The fixture server matches requests on these paths, and the tests count requests per path to
// tell what the screen sent.
const QString kDebtors = QStringLiteral("/api/get_debtors_outstanding.php");
const QString kEmail = QStringLiteral("/api/send_monthly_invoice.php");
const QString kSms = QStringLiteral("/api/send_debtor_message.php");

// Row 0 has a numeric balance of 1250, a phone and an email. Row 1 has an empty name with par1
// JOHN, no phone, and the grouped text balance "1,250.50". Row 2 has no contacts and the
// unreadable balance "abc". Row 0 gives its debtor id as a number and row 1 gives the same id as
// text.
ordered_json debtors()
{
    return {{"success", true},
            {"data",
             {{{"debtor", 2},
               {"name", "Smit"},
               {"account_number", "ABC001"},
               {"tel", "082"},
               {"email", "s@x.test"},
               {"outstanding_balance", 1250}},
              {{"debtor", "2"},
               {"name", ""},
               {"par1", "JOHN"},
               {"account_number", "ABC002"},
               {"email", "j@x.test"},
               {"outstanding_balance", "1,250.50"}},
              {{"name", "Nobody"}, {"account_number", "ABC003"}, {"outstanding_balance", "abc"}}}}};
}

// Scrolls the row into view first, so the centre of its action rectangle is a point inside the
// viewport when the click lands there. The action is one of PaymentRemindersScreen's action
// values, such as Sms or Email.
void click(ui::CardList *list, int row, int action)
{
    list->scrollTo(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->actionRect(row, action).center());
}

} // namespace

class PaymentRemindersScreenTest : public QObject {
    Q_OBJECT
private slots:
    void listAndStates();
    void refusedBalanceIsMarked();
    void buttonsFollowTheContacts_data();
    void buttonsFollowTheContacts();
    void emailChoice_data();
    void emailChoice();
};

void PaymentRemindersScreenTest::listAndStates()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // The reply is held back so the screen stays in Loading long enough for its loading state to
    // be inspected.
    Reply held = Reply::json({{"success", false}});
    held.held = true;
    env.server().route(kDebtors, held);
    NavigatorWindow w;
    auto *screen = new PaymentRemindersScreen(QStringLiteral("7"), QStringLiteral("Firm"));
    w.nav->push(screen);
    // Waiting until the held request has reached the server keeps the Loading check from racing
    // the reply.
    QTRY_COMPARE(env.server().heldReplies(), 1);
    QCOMPARE(screen->statePanel()->state(), ui::StatePanel::State::Loading);
    // Refresh is disabled while a load is in flight.
    QVERIFY(!screen->refreshButton()->isEnabled());

    env.server().releaseHeld();
    // A reply of success false, with no text of its own, ends in the failure state with the
    // screen's generic text.
    QTRY_COMPARE(screen->statePanel()->state(), ui::StatePanel::State::Failure);
    QCOMPARE(screen->statePanel()->stateText(), QStringLiteral("Exception: Unable to load debtors."));
    QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("errorViewHeading"))->text(),
             QStringLiteral("Unable to Load Debtors"));

    // A successful reply with no data field is shown as an empty list, not as a failure.
    env.server().route(kDebtors, Reply::json({{"success", true}}));
    screen->statePanel()->failureButton()->click(); // TRY AGAIN
    QTRY_COMPARE(screen->statePanel()->state(), ui::StatePanel::State::Empty);
    QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("emptyViewHeading"))->text(),
             QStringLiteral("No Outstanding Debtors"));

    // Each route is replaced before its button is clicked, so the reload picks up the new reply.
    env.server().route(kDebtors, Reply::json(debtors()));
    screen->statePanel()->emptyButton()->click(); // REFRESH
    QTRY_COMPARE(screen->statePanel()->state(), ui::StatePanel::State::Content);
    QVERIFY(screen->refreshButton()->isEnabled());
    QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("debtorCount"))->text(), QStringLiteral("3"));
    // The total is 1250 + 1250.50 = 2500.50. Row 2's "abc" adds nothing, yet the count is still 3.
    QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("totalOutstanding"))->text(), QStringLiteral("R2,500.50"));
    const QString second = screen->debtorList()->model()->index(1, 0).data().toString();
    // The empty name on row 1 falls back to its par1 value.
    QVERIFY2(second.contains(QStringLiteral("JOHN ABC002 R1,250.50")), qPrintable(second));
}

// A balance beyond the largest amount, or one that cannot be read, is marked on its card, never
// shown as R0.00, and the summary says that the total leaves it out.
void PaymentRemindersScreenTest::refusedBalanceIsMarked()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    ordered_json reply = debtors();
    // 1e300 lies beyond the largest amount, so row 0 joins row 2's "abc" as a refused balance.
    reply["data"][0]["outstanding_balance"] = 1e300;
    env.server().route(kDebtors, Reply::json(reply));
    NavigatorWindow w;
    auto *screen = new PaymentRemindersScreen(QStringLiteral("7"), QStringLiteral("Firm"));
    w.nav->push(screen);
    QTRY_COMPARE(screen->statePanel()->state(), ui::StatePanel::State::Content);
    QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("debtorCount"))->text(), QStringLiteral("3"));
    // Only row 1's 1,250.50 is summed, while the count still includes all three rows.
    QCOMPARE(screen->findChild<QLabel *>(QStringLiteral("totalOutstanding"))->text(), QStringLiteral("R1,250.50"));
    auto *note = screen->findChild<QLabel *>(QStringLiteral("refusedNote"));
    QVERIFY(note && note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("2 refused balances are not in the total."));
    const QString first = screen->debtorList()->model()->index(0, 0).data().toString();
    QVERIFY2(first.contains(QStringLiteral("Smit ABC001 Amount refused")), qPrintable(first));
    QVERIFY(!first.contains(QStringLiteral("R0.00")));
    const QString third = screen->debtorList()->model()->index(2, 0).data().toString(); // "abc"
    QVERIFY2(third.contains(QStringLiteral("Nobody ABC003 Amount refused")), qPrintable(third));
    QVERIFY(!third.contains(QStringLiteral("R0.00")));
}

void PaymentRemindersScreenTest::buttonsFollowTheContacts_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("path"); // empty: nothing is sent
    QTest::newRow("sms") << 0 << int(PaymentRemindersScreen::Sms) << kSms;
    // Row 1 has no phone and row 2 has no email, so neither click may open a sheet or send a
    // request.
    QTest::newRow("sms without a mobile number") << 1 << int(PaymentRemindersScreen::Sms) << QString();
    QTest::newRow("email without an address") << 2 << int(PaymentRemindersScreen::Email) << QString();
}

void PaymentRemindersScreenTest::buttonsFollowTheContacts()
{
    QFETCH(int, row);
    QFETCH(int, action);
    QFETCH(QString, path);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(kDebtors, Reply::json(debtors()));
    // SMS is routed in every row, so an empty path shows that the screen chose not to send, not
    // that the route was missing.
    env.server().route(kSms, Reply::json({{"success", true}}));
    NavigatorWindow w;
    auto *screen = new PaymentRemindersScreen(QStringLiteral("7"), QStringLiteral("Firm"));
    w.nav->push(screen);
    QTRY_COMPARE(screen->statePanel()->state(), ui::StatePanel::State::Content);

    click(screen->debtorList(), row, action);

    if (path.isEmpty()) {
        QVERIFY(!ui::BottomSheet::anyOpen(screen));
        // The single request is the initial list load.
        QCOMPARE(env.server().requests.size(), 1);
        return;
    }
    QTRY_COMPARE(ui::currentMessage(screen), QStringLiteral("Reminder sent by SMS for ABC001."));
    // A sent SMS triggers a second load of the debtor list.
    QTRY_COMPARE(env.server().requestsTo(kDebtors).size(), 2); // the list reloads
    QTRY_COMPARE(screen->statePanel()->state(), ui::StatePanel::State::Content);
}

void PaymentRemindersScreenTest::emailChoice_data()
{
    QTest::addColumn<QString>("choice"); // empty: the sheet is closed without a choice
    QTest::addColumn<QString>("message");
    QTest::newRow("statement") << "statement"
                               << "Statement sent by EMAIL for ABC002.";
    QTest::newRow("reminder") << "reminder"
                              << "Reminder sent by EMAIL for ABC002.";
    QTest::newRow("closed") << ""
                            << "";
}

void PaymentRemindersScreenTest::emailChoice()
{
    QFETCH(QString, choice);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(kDebtors, Reply::json(debtors()));
    env.server().route(kEmail, Reply::json({{"success", true}}));
    NavigatorWindow w;
    auto *screen = new PaymentRemindersScreen(QStringLiteral("7"), QStringLiteral("Firm"));
    w.nav->push(screen);
    QTRY_COMPARE(screen->statePanel()->state(), ui::StatePanel::State::Content);

    // Row 1 has an email address. The Email action opens a sheet of choices instead of sending at
    // once.
    click(screen->debtorList(), 1, PaymentRemindersScreen::Email);
    QTRY_VERIFY(ui::BottomSheet::anyOpen(screen));
    // The sheet is looked up under the window, not under the screen.
    auto *sheet = w.window.findChild<ui::BottomSheet *>(QStringLiteral("emailActions"));
    QVERIFY(sheet);
    if (choice.isEmpty()) {
        QPointer<ui::BottomSheet> closing(sheet);
        // Escape is expected to close and delete the sheet, which is what the QPointer watches.
        QTest::keyClick(sheet, Qt::Key_Escape);
        QTRY_VERIFY(!closing); // closed and gone: the screen has heard of it
        QVERIFY(!ui::BottomSheet::anyOpen(screen));
        QCOMPARE(w.nav->top(), screen); // only the sheet closed
        QVERIFY(env.server().requestsTo(kEmail).isEmpty());
        return;
    }
    // Each button's object name is the choice string, and that same string is sent as
    // message_type.
    sheet->findChild<QPushButton *>(choice)->click();
    QFETCH(QString, message);
    QTRY_COMPARE(ui::currentMessage(screen), message);
    const QList<FixtureServer::Request> sent = env.server().requestsTo(kEmail);
    QCOMPARE(sent.size(), 1);
    // Comparing dumps checks key order and types as well, so userId must be sent as the number 7,
    // not as text.
    QCOMPARE(json::dump(sent[0].json()),
             json::dump(
                 ordered_json({{"userId", 7}, {"account_number", "ABC002"}, {"message_type", choice.toStdString()}})));
}

QTEST_MAIN(PaymentRemindersScreenTest)

#include "tst_payment_reminders_screen.moc"

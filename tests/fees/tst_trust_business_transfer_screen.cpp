/*
 * Drives TrustBusinessTransferScreen end to end against the fixture server: each test installs a
 * Backend that routes on the body's action, hosts the screen through fees_test::Host, and works it
 * through its widgets' object names. Screen wraps the hosted page with child lookups, card texts
 * and the click-then-confirm sequence that a transfer needs. sentWith filters the server log by
 * action so tests can count list and transfer requests apart. The tests cover the loading, list,
 * empty and error views, the confirm dialog and result messages, the one-transfer-at-a-time guard,
 * a reload racing a transfer, changing the day, and the navigation buttons.
 */
#include "fees_test_util.h"
#include "hostile_json.h"
#include "test_env.h"

#include "cashbooks/cashbook_screen.h"
#include "core/prefs/user_session.h"
#include "core/ui/card_list.h"
#include "core/ui/date_picker.h"
#include "core/ui/message_bar.h"
#include "core/ui/user_page.h"
#include "fees/trust_business_transfer_screen.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <functional>

using Reply = FixtureServer::Reply;
using fees_test::Host;

namespace {

// List and transfer share this one endpoint, and only the body's action differs.
const QLatin1String kPath("/api/transfer.php");

// Builds a fee with the descriptive fields first, then copies every key of amounts over it, so
// each fixture names only the amount fields it needs. A key in amounts that repeats a base field
// overwrites it.
ordered_json fee(int id, const char *acno, ordered_json amounts, const char *besk = "Consultation",
                 const char *ref = "", const char *datum = "", const char *tipe = "")
{
    ordered_json f = {{"id", id}, {"acno", acno}, {"besk", besk}, {"ref", ref}, {"datum", datum}, {"tipe", tipe}};
    for (auto it = amounts.begin(); it != amounts.end(); ++it)
        f[it.key()] = it.value();
    return f;
}

// The listed amounts are 100 (bdt), 250.50 (tdt, after two zeros) and 0 (only tcr), for a total of
// 350.50. The second fee's empty besk shows as "Fee" on its card.
const ordered_json kFees = {fee(11, "P0001", {{"bdt", 100}}, "Consultation", "R-1", "20260302", "FEE"),
                            fee(12, "P0002", {{"bdt", 0}, {"bcr", 0}, {"tdt", "250.50"}}, ""),
                            fee(13, "P0003", {{"tcr", 0}})};

// A non-zero delayMs holds the reply back, so a test can observe the loading state before the list
// arrives.
Reply listReply(const ordered_json &fees, int delayMs = 0)
{
    Reply r = Reply::json({{"success", true}, {"fees", fees}});
    r.delayMs = delayMs;
    return r;
}

// Answers "list" and "transfer" with the functions given (by default: kFees, and success).
struct Backend {
    // By default, every list request is answered with the three kFees.
    std::function<Reply(const FixtureServer::Request &)> list = [](const FixtureServer::Request &) {
        return listReply(kFees);
    };
    std::function<Reply(const FixtureServer::Request &)> transfer = [](const FixtureServer::Request &r) {
        // Echoes the request's id as original_id and always reports 80, a figure no fee is listed
        // at, so a test can tell the server's amount from the card's.
        return Reply::json({{"success", true}, {"original_id", r.json()["id"]}, {"amount", 80}});
    };
    void install(FixtureServer &server)
    {
        // The handler reaches list and transfer through this when each request arrives, so the
        // Backend must stay alive while the screen can still send requests.
        server.setHandler([this](const FixtureServer::Request &r) {
            const std::string action = r.json().value("action", std::string());
            // Anything that is not "transfer", including a body without an action, is answered as
            // a list.
            return action == "transfer" ? transfer(r) : list(r);
        });
    }
};

// Non-owning handle on the hosted screen with helpers that find its parts by object name.
struct Screen {
    TrustBusinessTransferScreen *screen;
    // Looks a child up by its object name; the result is null if no such child exists.
    template <typename T> T *child(const char *name) const { return screen->findChild<T *>(QString::fromLatin1(name)); }
    ui::CardList *list() const { return child<ui::CardList>("feeList"); }
    QString message() const { return ui::currentMessage(screen); }
    void clickTransfer(int row) const
    {
        // Clicks the centre of the row's action area in viewport coordinates, which opens the
        // confirm dialog when the row can be transferred.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->actionRect(row).center());
    }
    // TRANSFER on the row, answered TRANSFER in its dialog.
    void transfer(int row) const
    {
        clickTransfer(row);
        QTRY_VERIFY(ui::ConfirmDialog::current());
        ui::ConfirmDialog::current()->button(QStringLiteral("TRANSFER"))->click();
    }
    QStringList cards() const
    {
        QStringList out;
        // Each card's text is the display data of column 0 in the list's model, one entry per row.
        for (int r = 0; r < list()->model()->rowCount(); ++r)
            out << list()->model()->index(r, 0).data().toString();
        return out;
    }
};

// Parses each logged body at kPath and keeps those with the given action, in the order they were
// sent.
QList<FixtureServer::Request> sentWith(const FixtureServer &server, const char *action)
{
    QList<FixtureServer::Request> out;
    for (const FixtureServer::Request &r : server.requestsTo(kPath))
        if (r.json().value("action", std::string()) == action)
            out << r;
    return out;
}

} // namespace

class TrustBusinessTransferScreenTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnTodayWithTheList();
    void failedLoadThenTryAgainShowsTheEmptyDay();
    void hostileRepliesShowTheFailure_data();
    void hostileRepliesShowTheFailure();
    void transferAfterConfirming();
    void successShowsOnlyAFigureThatWasSent_data();
    void successShowsOnlyAFigureThatWasSent();
    void failedTransferKeepsTheFee();
    void oneTransferAtATime();
    void aListAskedForBeforeATransferIsAskedAgain();
    void changingTheDay();
    void navigation_data();
    void navigation();
    void noUserIdSendsNothing();
};

void TrustBusinessTransferScreenTest::opensOnTodayWithTheList()
{
    TestEnv env;
    Backend backend;
    // The list is delayed by 200 ms so the loading view, with the day chooser and refresh
    // disabled, can be checked before the reply.
    backend.list = [](const FixtureServer::Request &) { return listReply(kFees, 200); };
    backend.install(env.server());
    Host host(new TrustBusinessTransferScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Screen s{host.top<TrustBusinessTransferScreen>()};
    QCOMPARE(s.screen->currentView(), QStringLiteral("loading"));
    QVERIFY(!s.child<QPushButton>("dayChooser")->isEnabled());
    QVERIFY(!s.child<QToolButton>("refreshButton")->isEnabled());
    QTRY_COMPARE(s.screen->currentView(), QStringLiteral("list"));
    QCOMPARE(s.child<QLabel>("appBarTitle")->text(), QStringLiteral("Transfer to Bus"));
    QCOMPARE(s.child<QLabel>("dayText")->text(), QStringLiteral("02/03/2026"));
    QCOMPARE(s.child<QToolButton>("refreshButton")->toolTip(), QStringLiteral("Refresh"));
    // The count is 3, and the total is 100 + 250.50 + 0 = 350.50.
    QCOMPARE(s.child<QLabel>("feeCount")->text(), QStringLiteral("3"));
    QCOMPARE(s.child<QLabel>("feeTotal")->text(), QStringLiteral("350.50"));
    QCOMPARE(s.cards(),
             (QStringList{QStringLiteral("Consultation  100.00  P0001"), QStringLiteral("Fee  250.50  P0002"),
                          QStringLiteral("Consultation  0.00  P0003")}));
    // The first card shows every detail line, the others only the account.
    QVERIFY(s.list()->cardRect(0).height() > s.list()->cardRect(1).height());
    QCOMPARE(s.list()->cardRect(1).height(), s.list()->cardRect(2).height());
    const auto sent = env.server().requestsTo(kPath);
    QCOMPARE(sent.size(), 1);
    // The constructor's "7" is sent as the number 7, and the date is the day shown in dayText
    // written as year, month and day digits.
    QCOMPARE(sent[0].body, QByteArray(R"({"action":"list","date":"20260302","userId":7})"));
    QCOMPARE(sent[0].header("content-type"), QByteArray("application/json"));
}

void TrustBusinessTransferScreenTest::failedLoadThenTryAgainShowsTheEmptyDay()
{
    TestEnv env;
    int calls = 0;
    Backend backend;
    backend.list = [&calls](const FixtureServer::Request &) {
        // The first list fails with status 500, and the retry gets an empty array.
        return ++calls == 1 ? Reply::json({{"success", true}}, 500) : listReply(ordered_json::array());
    };
    backend.install(env.server());
    Host host(new TrustBusinessTransferScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Screen s{host.top<TrustBusinessTransferScreen>()};
    QTRY_COMPARE(s.screen->currentView(), QStringLiteral("error"));
    QCOMPARE(s.child<QLabel>("errorViewHeading")->text(), QStringLiteral("Unable to load fees"));
    // The error view shows the failure's message without the "Exception: " kind prefix.
    QCOMPARE(s.child<QLabel>("errorViewText")->text(), QStringLiteral("Server error: 500"));
    s.child<QPushButton>("errorViewButton")->click();
    // An empty list switches to the empty view rather than showing a list with no cards.
    QTRY_COMPARE(s.screen->currentView(), QStringLiteral("empty"));
    QCOMPARE(s.child<QLabel>("emptyViewHeading")->text(), QStringLiteral("No fees waiting for transfer."));
    QCOMPARE(s.child<QLabel>("emptyViewText")->text(),
             QStringLiteral("No untransferred fees were found for 02/03/2026."));
    QCOMPARE(s.child<QPushButton>("emptyViewButton")->text(), QStringLiteral("REFRESH"));
}

void TrustBusinessTransferScreenTest::hostileRepliesShowTheFailure_data()
{
    QTest::addColumn<QByteArray>("body");
    // Each row is a name and a deeply nested body from testing::nestedReplies.
    for (const auto &[name, body] : testing::nestedReplies())
        QTest::newRow(name) << body;
}

// A list or a transfer answered with a reply nested far deeper than any real one fails as a
// reply that is not JSON.
void TrustBusinessTransferScreenTest::hostileRepliesShowTheFailure()
{
    QFETCH(QByteArray, body);
    TestEnv env;
    int lists = 0;
    Backend backend;
    // Only the first list gets the hostile body; the retry gets kFees so that a transfer can be
    // attempted, while every transfer gets the hostile body.
    backend.list = [&lists, body](const FixtureServer::Request &) {
        return ++lists == 1 ? Reply::text(body, 200, "application/json") : listReply(kFees);
    };
    backend.transfer = [body](const FixtureServer::Request &) { return Reply::text(body, 200, "application/json"); };
    backend.install(env.server());
    Host host(new TrustBusinessTransferScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Screen s{host.top<TrustBusinessTransferScreen>()};
    QTRY_COMPARE(s.screen->currentView(), QStringLiteral("error"));
    QCOMPARE(s.child<QLabel>("errorViewText")->text(), QStringLiteral("Invalid response received from the server."));

    s.child<QPushButton>("errorViewButton")->click();
    QTRY_COMPARE(s.screen->currentView(), QStringLiteral("list"));
    s.transfer(0);
    QTRY_COMPARE(s.message(), QStringLiteral("Transfer failed: Invalid response received from the server."));
    // A failed transfer removes nothing.
    QCOMPARE(s.screen->fees().size(), 3);
}

void TrustBusinessTransferScreenTest::transferAfterConfirming()
{
    TestEnv env;
    Backend backend;
    backend.install(env.server());
    Host host(new TrustBusinessTransferScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Screen s{host.top<TrustBusinessTransferScreen>()};
    QTRY_COMPARE(s.screen->currentView(), QStringLiteral("list"));

    // The dialog asks with the card's amount; CANCEL sends nothing.
    s.clickTransfer(1);
    QTRY_VERIFY(ui::ConfirmDialog::current());
    QCOMPARE(ui::ConfirmDialog::current()->title(), QStringLiteral("Confirm Transfer"));
    QCOMPARE(ui::ConfirmDialog::current()->text(),
             QStringLiteral("Transfer 250.50 from Trust account P0002 to the Business account?\n\n"
                            "Transfer date: 02/03/2026"));
    ui::ConfirmDialog::current()->button(QStringLiteral("CANCEL"))->click();
    QTRY_VERIFY(!ui::ConfirmDialog::current());
    // Cancelling the dialog sends no transfer request.
    QVERIFY(sentWith(env.server(), "transfer").isEmpty());

    s.transfer(1);
    // The server's amount is reported, not the card's.
    QTRY_COMPARE(s.message(), QStringLiteral("Transfer successful: 80.00"));
    const auto sent = sentWith(env.server(), "transfer");
    QCOMPARE(sent.size(), 1);
    // Row 1 is fee 12, and the body has the same key order as the list request, with the id
    // inserted after the action.
    QCOMPARE(sent[0].body, QByteArray(R"({"action":"transfer","id":12,"date":"20260302","userId":7})"));
    // The fee is removed locally: the count drops to 2 and the total to 350.50 − 250.50 = 100.00,
    // without a new list.
    QCOMPARE(s.screen->fees().size(), 2);
    QCOMPARE(s.child<QLabel>("feeCount")->text(), QStringLiteral("2"));
    QCOMPARE(s.child<QLabel>("feeTotal")->text(), QStringLiteral("100.00"));
    QCOMPARE(sentWith(env.server(), "list").size(), 1); // not reloaded

    // Transfers the top row until none are left, each time waiting for the fee count to drop by
    // one.
    for (int left = 2; left > 0; --left) {
        s.transfer(0);
        QTRY_COMPARE(s.screen->fees().size(), left - 1);
    }
    QTRY_COMPARE(s.screen->currentView(), QStringLiteral("empty"));
}

void TrustBusinessTransferScreenTest::successShowsOnlyAFigureThatWasSent_data()
{
    QTest::addColumn<ordered_json>("reply");
    QTest::addColumn<QString>("shown");
    // Fee 12 is listed at 250.50: the server's own figure when it sends one that reads, else the
    // fee's listed amount, never a 0.00 nobody sent.
    const auto row = [](const char *name, ordered_json reply, const char *shown) {
        QTest::newRow(name) << reply << QString::fromLatin1(shown);
    };
    row("the server's figure", {{"success", true}, {"amount", 80}}, "Transfer successful: 80.00");
    // Grouped text "1,250.00" is read and shown without its separator.
    row("grouped text", {{"success", true}, {"amount", "1,250.00"}}, "Transfer successful: 1250.00");
    // A zero the server actually sent is shown as it is, not replaced by the listed amount.
    row("a zero the server sent", {{"success", true}, {"amount", 0}}, "Transfer successful: 0.00");
    // The remaining rows all fall back to fee 12's listed 250.50.
    row("no amount", {{"success", true}}, "Transfer successful: 250.50");
    row("null", {{"success", true}, {"amount", nullptr}}, "Transfer successful: 250.50");
    row("blanks", {{"success", true}, {"amount", "  "}}, "Transfer successful: 250.50");
    row("unreadable", {{"success", true}, {"amount", "12,5x"}}, "Transfer successful: 250.50");
    row("not finite", {{"success", true}, {"amount", "Infinity"}}, "Transfer successful: 250.50");
    row("a list", {{"success", true}, {"amount", {1, 2}}}, "Transfer successful: 250.50");
}

void TrustBusinessTransferScreenTest::successShowsOnlyAFigureThatWasSent()
{
    QFETCH(ordered_json, reply);
    QFETCH(QString, shown);
    TestEnv env;
    Backend backend;
    backend.transfer = [reply](const FixtureServer::Request &) { return Reply::json(reply); };
    backend.install(env.server());
    Host host(new TrustBusinessTransferScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Screen s{host.top<TrustBusinessTransferScreen>()};
    QTRY_COMPARE(s.screen->currentView(), QStringLiteral("list"));
    s.transfer(1);
    QTRY_COMPARE(s.message(), shown);
    QCOMPARE(s.screen->fees().size(), 2); // the transfer is done either way
}

void TrustBusinessTransferScreenTest::failedTransferKeepsTheFee()
{
    TestEnv env;
    Backend backend;
    backend.transfer = [](const FixtureServer::Request &) {
        return Reply::json({{"success", false}, {"message", "Period closed"}});
    };
    backend.install(env.server());
    Host host(new TrustBusinessTransferScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Screen s{host.top<TrustBusinessTransferScreen>()};
    QTRY_COMPARE(s.screen->currentView(), QStringLiteral("list"));
    s.transfer(0);
    QTRY_COMPARE(s.message(), QStringLiteral("Transfer failed: Period closed"));
    auto *bar = s.screen->window()->findChild<QWidget *>(QStringLiteral("messageBar"));
    // The message bar marks a failed transfer through its "tone" property.
    QCOMPARE(bar->property("tone").toString(), QStringLiteral("failure"));
    QCOMPARE(s.screen->fees().size(), 3);
    // transferringId is cleared once the failure is reported, so other transfers are allowed
    // again.
    QVERIFY(!s.screen->transferringId());
    QCOMPARE(s.list()->model()->rowCount(), 3);
}

void TrustBusinessTransferScreenTest::oneTransferAtATime()
{
    TestEnv env;
    Backend backend;
    ordered_json fees = kFees;
    // With this fourth fee of 1,250.00, the total becomes 100 + 250.50 + 0 + 1250 = 1600.50.
    fees.push_back(fee(0, "P0009", {{"bdt", "1,250.00"}}, "No id")); // an id that did not read
    backend.list = [fees](const FixtureServer::Request &) { return listReply(fees); };
    backend.transfer = [](const FixtureServer::Request &) {
        Reply r = Reply::json({{"success", true}, {"amount", 100}});
        // The 500 ms delay keeps fee 11's transfer in flight while the other rows are tried.
        r.delayMs = 500;
        return r;
    };
    backend.install(env.server());
    Host host(new TrustBusinessTransferScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Screen s{host.top<TrustBusinessTransferScreen>()};
    QTRY_COMPARE(s.screen->currentView(), QStringLiteral("list"));
    QCOMPARE(s.child<QLabel>("feeTotal")->text(), QStringLiteral("1600.50")); // separators read correctly
    QVERIFY(s.list()->actionRect(3).isNull());                                // no TRANSFER without an id
    s.transfer(0);
    // While the request is pending, transferringId holds the fee's id, and its card stays
    // unchanged.
    QTRY_COMPARE(s.screen->transferringId(), std::optional<qint64>(11));
    QCOMPARE(s.list()->model()->index(0, 0).data().toString(), QStringLiteral("Consultation  100.00  P0001"));
    // The other buttons do nothing while it runs: no dialog (a TRANSFER asks at once), no request.
    s.clickTransfer(1);
    // Pressing Return on the list is ignored during the transfer as well.
    QTest::keyClick(s.list(), Qt::Key_Return);
    QVERIFY(!ui::ConfirmDialog::current());
    QTRY_VERIFY(!s.screen->transferringId());
    // Only the first transfer reached the server, and its success left three of the four fees.
    QCOMPARE(sentWith(env.server(), "transfer").size(), 1);
    QCOMPARE(s.screen->fees().size(), 3);
    // Leaving is never guarded.
    host.nav->maybePop();
    // Popping removes this screen and leaves only the host's root.
    QCOMPARE(host.nav->depth(), 1);
}

void TrustBusinessTransferScreenTest::aListAskedForBeforeATransferIsAskedAgain()
{
    TestEnv env;
    int lists = 0;
    Backend backend;
    // The second list is asked for while fee 11 is being transferred and answers after it went.
    backend.list = [&lists](const FixtureServer::Request &) {
        // The first list is kFees. The second, sent during the transfer, answers 700 ms later with
        // the stale kFees. The third returns only fees 12 and 13.
        ++lists;
        if (lists == 2)
            return listReply(kFees, 700);
        return listReply(lists == 1 ? kFees : ordered_json{kFees[1], kFees[2]});
    };
    backend.transfer = [](const FixtureServer::Request &) {
        Reply r = Reply::json({{"success", true}, {"amount", 100}});
        r.delayMs = 200;
        return r;
    };
    backend.install(env.server());
    Host host(new TrustBusinessTransferScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Screen s{host.top<TrustBusinessTransferScreen>()};
    QTRY_COMPARE(s.screen->currentView(), QStringLiteral("list"));
    s.transfer(0);
    QTRY_VERIFY(s.screen->transferringId());
    // Refreshing while fee 11's 200 ms transfer runs starts the second, slow list.
    s.child<QToolButton>("refreshButton")->click();
    QVERIFY(s.screen->isLoading());
    QTRY_COMPARE(s.message(), QStringLiteral("Transfer successful: 100.00"));
    QTRY_VERIFY(!s.screen->isLoading());
    // A third list shows the stale answer was not accepted and was asked for again once the
    // transfer had finished.
    QCOMPARE(lists, 3);
    QCOMPARE(s.screen->fees().size(), 2);
    // Fee 11 did not come back from the stale reply; fee 12 now heads the list.
    QCOMPARE(s.screen->fees()[0].id, qint64(12));
}

void TrustBusinessTransferScreenTest::changingTheDay()
{
    TestEnv env;
    Backend backend;
    backend.install(env.server());
    Host host(new TrustBusinessTransferScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    Screen s{host.top<TrustBusinessTransferScreen>()};
    QTRY_COMPARE(s.screen->currentView(), QStringLiteral("list"));
    s.child<QPushButton>("dayChooser")->click();
    QTRY_VERIFY(ui::DatePickerDialog::current());
    ui::DatePickerDialog *picker = ui::DatePickerDialog::current();
    QCOMPARE(picker->windowTitle(), QStringLiteral("SELECT TRANSFER DATE"));
    QVERIFY(picker->button(QStringLiteral("CANCEL")));
    // The picker limits the choice to the years 2000 through 2100, checked at both ends.
    QCOMPARE(picker->calendar()->minimumDate(), QDate(2000, 1, 1));
    QCOMPARE(picker->calendar()->maximumDate(), QDate(2100, 1, 1));
    picker->calendar()->setSelectedDate(QDate(2026, 2, 27));
    picker->button(QStringLiteral("SELECT"))->click();
    QTRY_COMPARE(s.child<QLabel>("dayText")->text(), QStringLiteral("27/02/2026"));
    // Choosing a day sends a new list request, and its date is the picked day in digit form.
    QTRY_COMPARE(sentWith(env.server(), "list").size(), 2);
    QCOMPARE(QString::fromStdString(sentWith(env.server(), "list")[1].json()["date"].get<std::string>()),
             QStringLiteral("20260227"));
    QTRY_COMPARE(s.screen->currentView(), QStringLiteral("list"));
    s.clickTransfer(0);
    QTRY_VERIFY(ui::ConfirmDialog::current());
    // The confirm dialog and the transfer body both use the newly picked day, not the day the
    // screen opened on.
    QVERIFY(ui::ConfirmDialog::current()->text().endsWith(QStringLiteral("Transfer date: 27/02/2026")));
    ui::ConfirmDialog::current()->button(QStringLiteral("TRANSFER"))->click();
    QTRY_COMPARE(sentWith(env.server(), "transfer").size(), 1);
    QCOMPARE(QString::fromStdString(sentWith(env.server(), "transfer")[0].json()["date"].get<std::string>()),
             QStringLiteral("20260227"));
    // Cancelling the picker changes nothing.
    QTRY_VERIFY(s.child<QPushButton>("dayChooser")->isEnabled());
    s.child<QPushButton>("dayChooser")->click();
    QTRY_VERIFY(ui::DatePickerDialog::current());
    ui::DatePickerDialog::current()->button(QStringLiteral("CANCEL"))->click();
    QTRY_VERIFY(!ui::DatePickerDialog::current());
    // Cancelling keeps the picked day and sends no new list.
    QCOMPARE(s.screen->selectedDate(), QDate(2026, 2, 27));
    QCOMPARE(sentWith(env.server(), "list").size(), 2);
}

void TrustBusinessTransferScreenTest::navigation_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("page");
    // Each button's object name is the page's class name with "Button" appended, and the row gives
    // its label too.
    QTest::newRow("receipts") << QStringLiteral("Trust Receipt") << QStringLiteral("TrustReceiptsScreen");
    QTest::newRow("cashbook") << QStringLiteral("Trust CashBook") << QStringLiteral("TrustCashbookScreen");
    QTest::newRow("fees") << QStringLiteral("Fees - Business General") << QStringLiteral("FeesScreen");
}

void TrustBusinessTransferScreenTest::navigation()
{
    QFETCH(QString, label);
    QFETCH(QString, page);
    TestEnv env;
    Backend backend;
    backend.install(env.server());
    // The remembered firm name is what the opened page receives, not the constructor's "Firm".
    UserSession::rememberApiUser(7, QStringLiteral("Remembered Firm"));
    Host host(new TrustBusinessTransferScreen(QStringLiteral("7"), QStringLiteral("Firm")));
    auto *button = host.nav->top()->findChild<QPushButton *>(page + QStringLiteral("Button"));
    QVERIFY(button);
    QCOMPARE(button->text(), label);
    button->click();
    // The new page is pushed over this screen, so the stack holds the root, this screen and the
    // page.
    QCOMPARE(host.nav->depth(), 3);
    QCOMPARE(QString::fromLatin1(host.nav->top()->metaObject()->className()), page);
    // CashbookScreen exposes userId and lawFirm itself; the other pages are checked through
    // UserPage.
    if (auto *cashbook = qobject_cast<CashbookScreen *>(host.nav->top())) {
        QCOMPARE(cashbook->userId(), QStringLiteral("7"));
        QCOMPARE(cashbook->lawFirm(), QStringLiteral("Remembered Firm"));
        return;
    }
    auto *opened = dynamic_cast<UserPage *>(host.nav->top());
    QVERIFY(opened);
    QCOMPARE(opened->userId(), QStringLiteral("7"));
    QCOMPARE(opened->firmNameGiven(), QStringLiteral("Remembered Firm"));
}

void TrustBusinessTransferScreenTest::noUserIdSendsNothing()
{
    TestEnv env;
    // With an empty user id, the screen goes straight to the error view.
    Host host(new TrustBusinessTransferScreen(QString(), QStringLiteral("Firm")));
    Screen s{host.top<TrustBusinessTransferScreen>()};
    QTRY_COMPARE(s.screen->currentView(), QStringLiteral("error"));
    QCOMPARE(s.child<QLabel>("errorViewText")->text(), QStringLiteral("User ID not found. Please log in again."));
    QVERIFY(env.server().requests.isEmpty());
}

// The screen needs widgets, so the full QApplication main is used.
QTEST_MAIN(TrustBusinessTransferScreenTest)
#include "tst_trust_business_transfer_screen.moc"

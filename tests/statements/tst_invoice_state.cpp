// The statement of account's controller against the fixture backend: loading (the latest load
// alone counts, the time limit, failures keep what was shown), editing, redating, deleting and
// moving rows, added items and saving them.

#include "await.h"
#include "statement_fixtures.h"
#include "test_env.h"

#include "core/prefs/last_account.h"
#include "core/prefs/preferences.h"
#include "core/util/clock.h"
#include "statements/services/invoice_screen_state.h"

#include <QSignalSpy>
#include <QTest>

using Reply = FixtureServer::Reply;
using statement_fixtures::plainStatement;
using statement_fixtures::reply;
using statement_fixtures::row;
using statement_fixtures::texts;
using namespace std::chrono_literals;
Q_DECLARE_METATYPE(FixtureServer::Reply)

namespace {

// Path of the statement request. Tests route it on the fixture server and read its "acno" query to
// see which account was asked for.
const QString kInvoicePath = QStringLiteral("/api/invoice.php");
// Path of the save request. Tests count calls with requestsTo(kSavePath) to prove when a save sent
// nothing, sent once or was retried.
const QString kSavePath = QStringLiteral("/api/save_invoice_items.php");

// Each test builds its own harness. Members are constructed in declaration order, so the fixture
// environment exists before the controller, and the spies are attached before any call, so they
// count every emission from the start.
struct Harness {
    TestEnv env;
    // The controller is built with "7", the same key the tests pass to LastAccount::current to
    // read the remembered account.
    InvoiceScreenState state{QStringLiteral("7")};
    // Every message signal is kept as its text and its display time in milliseconds. The tests
    // expect 4000 for notices and refusals and 8000 for save failures.
    QList<QPair<QString, int>> messages;
    QSignalSpy stateChanges{&state, &InvoiceScreenState::stateChanged};
    QSignalSpy resets{&state, &InvoiceScreenState::rowsReset};

    // Pins the clock to the fixture's moment so that ids and row keys derived from the time can be
    // compared exactly. For example, an added item's id is that moment in milliseconds times 1000.
    Harness()
    {
        app_clock::setNowFunction([] { return statement_fixtures::workedExampleNow(); });
        QObject::connect(&state, &InvoiceScreenState::message, [this](const QString &text, int ms) {
            messages.append({text, ms});
        });
    }

    // Routes the given JSON to the statement path, then waits for the load to finish. QVERIFY here
    // returns only from this helper, so a failure is reported but the calling test goes on.
    void load(const ordered_json &json, const QString &account = QStringLiteral("A12"))
    {
        env.server().route(kInvoicePath, Reply::json(json));
        testing::await(state.loadAccount(account));
        QVERIFY(!state.isLoading());
    }

    // Drops the durations, for tests that check only the texts.
    QStringList messageTexts() const
    {
        QStringList out;
        for (const auto &m : messages)
            out << m.first;
        return out;
    }

    // Finds a row by id with a linear scan and returns -1 when it is absent. Tests use it after
    // deletes, adds and reloads, where positions shift.
    int indexOf(qint64 id) const
    {
        for (int i = 0; i < state.rows().size(); ++i) {
            if (state.rows()[i].id == id)
                return i;
        }
        return -1;
    }

    // Returns the first row of the given type, or -1 if there is none.
    int indexOfType(const QString &type) const
    {
        for (int i = 0; i < state.rows().size(); ++i) {
            if (state.rows()[i].type == type)
                return i;
        }
        return -1;
    }

    // Formats the grand balance to two decimals so closings compare as exact strings such as
    // "526.10", with no floating-point tolerance.
    QString closing() const { return QString::number(state.grandBalance(), 'f', 2); }
};

// Each row as its id, a commission row as its "kids".
QStringList labels(const QList<StatementTransaction> &rows)
{
    QStringList out;
    for (const StatementTransaction &r : rows)
        out << (r.type == QLatin1String("COMMISSION") ? r.kids : QString::number(r.id));
    return out;
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows for the slot of the same
// name, which reads them with QFETCH.
class InvoiceStateTest : public QObject {
    Q_OBJECT
private slots:
    void loadsTheWorkedExample();
    void blankAccountIsRefused();
    void failedLoadKeepsTheStatement();
    void timedOutLoadKeepsTheStatement();
    void onlyTheLatestLoadCounts();
    void protectedRows_data();
    void protectedRows();
    void editsMoveAmountsToBusiness_data();
    void editsMoveAmountsToBusiness();
    void lineEdits();
    void datesTyped_data();
    void datesTyped();
    void deletingDropsTheLine();
    void addedItems();
    void reorderRows_data();
    void reorderRows();
    void rowKeysAndQuantitiesAcrossReloads();
    void saveRefusals();
    void saveSendsItems();
    void saveFailures_data();
    void saveFailures();
    void secondSaveSendsOnlyNewItems();
    void saveWithoutUserId();
};

void InvoiceStateTest::loadsTheWorkedExample()
{
    Harness h;
    // The account is typed with surrounding spaces. The expected "acno" query and account number
    // are "A12", so the input is trimmed before it is sent and stored.
    h.load(statement_fixtures::workedExample(), QStringLiteral("  A12 "));

    QCOMPARE(h.env.server().requests.size(), 1);
    QCOMPARE(h.env.server().requests[0].query(QStringLiteral("acno")), QStringLiteral("A12"));
    QCOMPARE(h.state.rows().size(), 9);
    QCOMPARE(h.closing(), QStringLiteral("10471.75"));
    QCOMPARE(h.state.accountNumber(), QStringLiteral("A12"));
    QCOMPARE(h.state.totalCredits(), 2000.0);
    QVERIFY(h.state.statement());
    QCOMPARE(h.state.statement()->account.name, QStringLiteral("Jones"));
    QCOMPARE(h.state.loadSerial(), qint64(1));
    QVERIFY(h.state.hasLoadedAccount());
    QVERIFY(h.state.canUseStatementActions());
    QCOMPARE(h.resets.size(), 1);
    // Two state changes, one when loading starts and one when the result is shown. A single reset
    // replaces the rows once.
    QCOMPARE(h.stateChanges.size(), 2); // loading, then loaded
    QVERIFY(h.messages.isEmpty());
    // A successful load remembers the account under the controller's key "7".
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("A12"));
    QVERIFY(h.env.log.contains(QStringLiteral("Account loaded: A12")));
    QVERIFY(h.env.log.contains(QStringLiteral("Invoice rows: 9")));
    QVERIFY(h.env.log.contains(QStringLiteral("Grand balance: 10471.75")));
}

void InvoiceStateTest::blankAccountIsRefused()
{
    Harness h;
    // A blank account is refused before any request, serial bump or state change, as the following
    // checks show.
    testing::await(h.state.loadAccount(QStringLiteral("   ")));
    QCOMPARE(h.messages, (QList<QPair<QString, int>>{{QStringLiteral("Please enter an account number."), 4000}}));
    QVERIFY(h.env.server().requests.isEmpty());
    QCOMPARE(h.state.loadSerial(), qint64(0));
    QVERIFY(!h.state.isLoading());
    QCOMPARE(h.stateChanges.size(), 0);
}

void InvoiceStateTest::failedLoadKeepsTheStatement()
{
    Harness h;
    h.load(statement_fixtures::workedExample());
    const QList<StatementTransaction> shown = h.state.rows();

    // The second load gets HTTP 500. The message joins the status and the body "oops" after a
    // newline.
    h.env.server().route(kInvoicePath, Reply::text("oops", 500));
    testing::await(h.state.loadAccount(QStringLiteral("B7")));
    QCOMPARE(h.messageTexts(), texts({"Unable to load account: Exception: Server error: HTTP 500\noops"}));
    QCOMPARE(h.messages[0].second, 4000);
    // The rows, the account number and the statement from the first load all stay as they were.
    QCOMPARE(h.state.rows(), shown);
    QCOMPARE(h.state.accountNumber(), QStringLiteral("A12"));
    QCOMPARE(h.state.statement()->account.acno, QStringLiteral("A12"));
    QVERIFY(!h.state.isLoading());
    QVERIFY(h.env.log.contains(QStringLiteral("Error loading account: Exception: Server error: HTTP 500\noops")));
    // A failed load remembers nothing.
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("A12"));
}

void InvoiceStateTest::timedOutLoadKeepsTheStatement()
{
    Harness h;
    h.load(statement_fixtures::workedExample());
    const QList<StatementTransaction> shown = h.state.rows();
    // loadTimeLimit is static and shared by every controller. It is saved, lowered to 300 ms, and
    // put back straight after the await, before any QCOMPARE, since a failed compare returns early
    // and would leave the short limit for later tests.
    const auto limit = InvoiceScreenState::loadTimeLimit;
    InvoiceScreenState::loadTimeLimit = 300ms;

    // The reply comes after the limit; it is read, then dropped.
    Reply late = Reply::json(plainStatement("B7"));
    // 1500 ms is well past the 300 ms limit, so the request times out first.
    late.delayMs = 1500;
    h.env.server().route(kInvoicePath, late);
    testing::await(h.state.loadAccount(QStringLiteral("B7")));
    InvoiceScreenState::loadTimeLimit = limit;
    QCOMPARE(h.messageTexts(), texts({"Unable to load account: Exception: The account request timed out. Please "
                                      "select the account again to retry."}));
    QVERIFY(!h.state.isLoading());

    // Waits up to 10 s for the log line showing the late reply was still read. The checks after it
    // then prove that reading it changed no rows, caused no second reset and added no second
    // message.
    QTRY_VERIFY_WITH_TIMEOUT(h.env.log.contains(QStringLiteral("[AccountTransactionsApi] Account: B7")), 10000);
    QCOMPARE(h.state.rows(), shown);
    QCOMPARE(h.state.accountNumber(), QStringLiteral("A12"));
    QCOMPARE(h.resets.size(), 1);
    QCOMPARE(h.messages.size(), 1);
}

void InvoiceStateTest::onlyTheLatestLoadCounts()
{
    Harness h;
    // A answers last, B first; then C fails after D has loaded.
    h.env.server().setHandler([](const FixtureServer::Request &request) {
        const QString account = request.query(QStringLiteral("acno"));
        if (account == QLatin1String("C"))
            return Reply{.status = 500, .body = "late failure", .delayMs = 800};
        // plainStatement takes a C string, so the account is converted to UTF-8 bytes for it.
        Reply reply = Reply::json(plainStatement(account.toUtf8().constData()));
        if (account == QLatin1String("A"))
            reply.delayMs = 800;
        return reply;
    });

    auto first = h.state.loadAccount(QStringLiteral("A"));
    // The loading flag is already set when loadAccount returns, before the reply arrives.
    QVERIFY(h.state.isLoading());
    testing::await(h.state.loadAccount(QStringLiteral("B")));
    QCOMPARE(h.state.accountNumber(), QStringLiteral("B"));
    QVERIFY(!h.state.isLoading());
    // A's late reply lands after B. The account stays B and the reset count stays 1, so the stale
    // reply is dropped without touching the rows.
    testing::await(std::move(first));
    QCOMPARE(h.state.accountNumber(), QStringLiteral("B"));
    QCOMPARE(h.resets.size(), 1);
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("B"));

    // C is started but left running while D loads. C's late failure must produce no message.
    auto failing = h.state.loadAccount(QStringLiteral("C"));
    testing::await(h.state.loadAccount(QStringLiteral("D")));
    testing::await(std::move(failing));
    QCOMPARE(h.state.accountNumber(), QStringLiteral("D"));
    QVERIFY(!h.state.isLoading());
    QVERIFY(h.messages.isEmpty());
    // Every one of the four loads (A, B, C and D) raised the serial, including the two whose
    // results were dropped.
    QCOMPARE(h.state.loadSerial(), qint64(4));
}

void InvoiceStateTest::protectedRows_data()
{
    // Worked example rows: 0 CAPITAL, 1 INTEREST, 3 row 11, 4 COMMISSION, 8 JUDGMENT_COST.
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("editable");
    // Commission rows can be edited but not deleted. Capital and interest rows are refused both
    // ways.
    QTest::addColumn<QString>("deleteMessage"); // empty: deleted
    QTest::newRow("capital") << 0 << false << "Capital Owing must always remain Item 1.";
    QTest::newRow("interest") << 1 << false << "Interest is calculated automatically and cannot be deleted.";
    QTest::newRow("commission") << 4 << true << "Commission is calculated automatically and cannot be deleted.";
    QTest::newRow("server row") << 3 << true << "";
    QTest::newRow("judgment cost") << 8 << true << "";
}

void InvoiceStateTest::protectedRows()
{
    QFETCH(int, index);
    QFETCH(bool, editable);
    QFETCH(QString, deleteMessage);
    Harness h;
    h.load(statement_fixtures::workedExample());
    const StatementTransaction before = h.state.rows()[index];

    QCOMPARE(h.state.isRowEditable(index), editable);
    // Leaves the date out and passes a description and a fee of 1. On a protected row the call
    // must change nothing.
    h.state.updateRow(index, std::nullopt, QStringLiteral("Changed"), 1.0);
    QCOMPARE(h.state.rows()[index].description == QLatin1String("Changed"), editable);

    const qsizetype count = h.state.rows().size();
    h.state.deleteItem(index);
    if (deleteMessage.isEmpty()) {
        QCOMPARE(h.state.rows().size(), count - 1);
        QVERIFY(h.messages.isEmpty());
    } else {
        QCOMPARE(h.state.rows().size(), count);
        QCOMPARE(h.messages, (QList<QPair<QString, int>>{{deleteMessage, 4000}}));
    }
    // Out of range: nothing at all.
    h.messages.clear();
    // Indexes -1 and size() are both outside the rows. These calls neither change anything nor
    // show a message.
    h.state.deleteItem(-1);
    h.state.deleteItem(int(h.state.rows().size()));
    h.state.updateRow(int(h.state.rows().size()), QStringLiteral("20240101"));
    QVERIFY(h.messages.isEmpty());
    // For the rows that refuse both edit and delete, the row must still equal its copy from before
    // any call.
    if (!editable)
        QCOMPARE(h.state.rows()[index], before);
}

void InvoiceStateTest::editsMoveAmountsToBusiness_data()
{
    // Row 1 nets a 60 debit, row 3 is a 100 trust credit, and row 5 is the judgment cost. Each
    // expected row has its amount moved into the business columns with zero trust.
    QTest::addColumn<int>("index"); // in plainStatement: 1 fee less payment, 3 trust payment, 5 judgment cost
    QTest::addColumn<QString>("date");
    // NaN is a sentinel meaning that only the date is changed and no fee is given.
    QTest::addColumn<double>("fee"); // NaN: none given
    QTest::addColumn<double>("businessDebit");
    QTest::addColumn<double>("businessCredit");
    QTest::addColumn<double>("balance");
    // A date change alone still moves the trust credit of 100 to a business credit of 100, so the
    // balance becomes -100.
    QTest::newRow("date only moves a trust credit") << 3 << "2024/03/05" << qQNaN() << 0.0 << 100.0 << -100.0;
    QTest::newRow("date only keeps a net debit") << 1 << "20240305" << qQNaN() << 60.0 << 0.0 << 60.0;
    // A negative fee becomes a business credit. A fee of -50 gives credit 50 and balance -50.
    QTest::newRow("fee -50") << 1 << "" << -50.0 << 0.0 << 50.0 << -50.0;
    QTest::newRow("fee 0") << 3 << "" << 0.0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("fee on the judgment cost") << 5 << "" << 350.0 << 350.0 << 0.0 << 350.0;
}

void InvoiceStateTest::editsMoveAmountsToBusiness()
{
    QFETCH(int, index);
    QFETCH(QString, date);
    QFETCH(double, fee);
    QFETCH(double, businessDebit);
    QFETCH(double, businessCredit);
    QFETCH(double, balance);
    Harness h;
    h.load(plainStatement());
    // Confirms the fixture's layout before the data rows address rows by position.
    QCOMPARE(labels(h.state.rows()), texts({"1", "2", "commission:2", "3", "commission:3", "-999"}));
    const StatementTransaction before = h.state.rows()[index];
    QSignalSpy changed(&h.state, &InvoiceScreenState::rowChanged);

    // An empty date means a fee edit through updateRow. Otherwise only changeDate is called.
    if (date.isEmpty())
        h.state.updateRow(index, std::nullopt, std::nullopt, fee);
    else
        h.state.changeDate(index, date);

    // Either kind of edit emits exactly one rowChanged.
    QCOMPARE(changed.size(), 1);
    const StatementTransaction &after = h.state.rows()[index];
    QCOMPARE(after.id, before.id);
    QCOMPARE(after.type, before.type);
    QCOMPARE(after.description, before.description);
    // Both typed forms, "2024/03/05" and "20240305", are stored as "20240305".
    QCOMPARE(after.date, date.isEmpty() ? before.date : QStringLiteral("20240305"));
    QCOMPARE(after.businessDebit, businessDebit);
    QCOMPARE(after.businessCredit, businessCredit);
    QCOMPARE(after.trustDebit, 0.0);
    QCOMPARE(after.trustCredit, 0.0);
    QCOMPARE(after.businessBalance, balance);
    QCOMPARE(after.trustBalance, 0.0);
    // After the edit the running balance equals the business balance, since the trust side is
    // zero.
    QCOMPARE(after.balance, balance);
    // Reference "1" and judgementcost "0" are the values every edited row carries, whatever its
    // type.
    QCOMPARE(after.reference, QStringLiteral("1"));
    QCOMPARE(after.judgementcost, QStringLiteral("0"));
}

void InvoiceStateTest::lineEdits()
{
    Harness h;
    h.load(plainStatement());
    QCOMPARE(h.closing(), QStringLiteral("526.10"));
    QSignalSpy changed(&h.state, &InvoiceScreenState::rowChanged);

    // A unit fee of 100 at quantity 2: the fee is the row's amount, the quantity kept apart.
    h.state.changeLine(5, QStringLiteral("JUDGMENT COST"), 100.0, 2);
    QCOMPARE(h.state.rows()[5].businessDebit, 100.0);
    QCOMPARE(h.state.quantity(-999), 2.0);
    QCOMPARE(h.closing(), QStringLiteral("426.10"));
    QCOMPARE(changed.size(), 1);

    // Only the description edited: the row keeps its net 60, not the 100 its line shows.
    h.state.changeLine(1, QStringLiteral("Consultation"), std::nullopt, 1);
    QCOMPARE(h.state.rows()[1].description, QStringLiteral("Consultation"));
    QCOMPARE(h.state.rows()[1].businessDebit, 60.0);
    QCOMPARE(h.closing(), QStringLiteral("426.10"));
    // The fee edited: it becomes the amount.
    h.state.changeLine(1, QStringLiteral("Consultation"), 100.0, 1);
    QCOMPARE(h.closing(), QStringLiteral("466.10"));

    // A quantity of 0 or below is not taken.
    h.state.changeLine(1, QStringLiteral("Consultation"), 100.0, 0);
    h.state.changeLine(1, QStringLiteral("Consultation"), 100.0, -2);
    // Row index 1 holds id 2. Its quantity stays at 1 after both refused quantities.
    QCOMPARE(h.state.quantity(2), 1.0);
    // The first row takes a quantity but never an edit.
    h.state.changeLine(0, QStringLiteral("Changed"), 999.0, 2);
    QCOMPARE(h.state.rows()[0].description, QStringLiteral("Drafting"));
    QCOMPARE(h.state.rows()[0].businessDebit, 250.0);
    QCOMPARE(h.closing(), QStringLiteral("716.10"));
    // Six changeLine calls gave six rowChanged signals, so the calls whose quantity or edit was
    // refused still signalled.
    QCOMPARE(changed.size(), 6);
}

void InvoiceStateTest::datesTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: unchanged
    QTest::addColumn<QString>("message");
    QTest::newRow("slashes") << "2024/03/05"
                             << "20240305"
                             << "";
    QTest::newRow("iso") << " 2024-03-05 "
                         << "20240305"
                         << "";
    // The 30th of February 2024 rolls over. 2024 is a leap year with 29 February days, so day 30
    // becomes 1 March.
    QTest::newRow("eight digits carry") << "20240230"
                                        << "20240301"
                                        << "";
    // A time after the date is ignored and only the date part is kept.
    QTest::newRow("date and time") << "2024-03-05 10:15"
                                   << "20240305"
                                   << "";
    QTest::newRow("words") << "5 March 2024"
                           << ""
                           << "Invalid date. Use YYYY-MM-DD.";
    // Day-first order is refused even though it holds the same numbers as a valid date.
    QTest::newRow("day first") << "05-03-2024"
                               << ""
                               << "Invalid date. Use YYYY-MM-DD.";
    // Blank input keeps the old date and shows no message.
    QTest::newRow("empty") << "  "
                           << ""
                           << "";
}

void InvoiceStateTest::datesTyped()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    Harness h;
    h.load(plainStatement());
    const QString before = h.state.rows()[1].date;
    h.state.changeDate(1, typed);
    QCOMPARE(h.state.rows()[1].date, stored.isEmpty() ? before : stored);
    QCOMPARE(h.messageTexts(), message.isEmpty() ? QStringList() : QStringList(message));
    // The capital-like first row never changes, and asks for nothing.
    h.messages.clear();
    // The first row takes no date at all, so even unparseable input produces no message there.
    h.state.changeDate(0, QStringLiteral("nonsense"));
    QVERIFY(h.messages.isEmpty());
}

void InvoiceStateTest::deletingDropsTheLine()
{
    Harness h;
    h.load(plainStatement());
    // Row id 2 nets 60. Its key is created first, so the test can check below that the delete
    // removes it.
    const int index = h.indexOf(2);
    h.state.rowKey(2);
    h.state.changeLine(index, QStringLiteral("Fee less payment"), std::nullopt, 2);
    // A quantity of 2 adds another 60 to the closing, from 526.10 to 586.10.
    QCOMPARE(h.closing(), QStringLiteral("586.10"));
    QSignalSpy removed(&h.state, &InvoiceScreenState::rowRemoved);

    h.state.deleteItem(index);
    QCOMPARE(removed.size(), 1);
    // The removal signal carries the index the row had, for the view to drop.
    QCOMPARE(removed[0][0].toInt(), index);
    QCOMPARE(h.indexOf(2), -1);
    QVERIFY(!h.state.rowKeys().contains(2));
    // The quantity outlives the row, but the closing no longer counts it: 586.10 − 120 = 466.10.
    QCOMPARE(h.state.quantity(2), 2.0);              // quantities stay while the screen is open
    QCOMPARE(h.closing(), QStringLiteral("466.10")); // less 60 x 2
    QVERIFY(h.messages.isEmpty());
}

void InvoiceStateTest::addedItems()
{
    Harness h;
    QSignalSpy inserted(&h.state, &InvoiceScreenState::rowInserted);
    // With no statement loaded, addItem is silently ignored, with no row, no signal and no
    // message.
    h.state.addItem(); // nothing loaded: nothing happens, nothing is shown
    QCOMPARE(inserted.size(), 0);
    QVERIFY(h.state.rows().isEmpty());
    QVERIFY(h.messages.isEmpty());

    h.load(plainStatement());
    const qsizetype count = h.state.rows().size();
    h.state.addItem();
    // Both adds read the same fixed clock. The second id is the first plus one, so ids stay
    // unique.
    h.state.addItem(); // within the same tick of the clock
    QCOMPARE(h.state.rows().size(), count + 2);
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(inserted[0][0].toInt(), int(count));
    const StatementTransaction &item = h.state.rows()[count];
    const StatementTransaction &next = h.state.rows()[count + 1];
    // Added ids are the clock in microseconds, which is milliseconds times 1000.
    const qint64 micros = statement_fixtures::workedExampleNow().toMSecsSinceEpoch() * 1000;
    QCOMPARE(item.id, micros);
    QCOMPARE(next.id, micros + 1);
    QCOMPARE(item.type, QStringLiteral("ITEM"));
    QCOMPARE(item.date, QStringLiteral("20240301"));
    QCOMPARE(item.realDate, QStringLiteral("20240301"));
    QCOMPARE(item.account, QStringLiteral("A12"));
    QCOMPARE(item.reference, QStringLiteral("1"));
    QCOMPARE(item.judgementcost, QStringLiteral("0"));
    QCOMPARE(item.description, QString());
    // A new item starts with a net amount of zero, so adding it leaves the closing unchanged.
    QCOMPARE(statement::netAmount(item), 0.0);
    // addItem registers the key itself. rowKeys already holds "invoice-row-new-<id>" before any
    // rowKey call.
    QCOMPARE(h.state.rowKeys().value(item.id), QStringLiteral("invoice-row-new-%1").arg(micros));
    QCOMPARE(h.state.rowKey(next.id), QStringLiteral("invoice-row-new-%1").arg(micros + 1));
    // Added after the judgment cost; an ITEM row is editable.
    QCOMPARE(h.state.rows()[count - 1].type, QStringLiteral("JUDGMENT_COST"));
    QVERIFY(h.state.isRowEditable(int(count)));
}

void InvoiceStateTest::reorderRows_data()
{
    // plainStatement's rows: 1, 2, commission:2, 3, commission:3, -999 (see there). The worked
    // example gives the INTEREST row.
    QTest::addColumn<bool>("workedExample");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QStringList>("order"); // empty: unchanged
    QTest::addColumn<QString>("message");
    // Moving down, the row lands just before the row that was at the target. From 1 to 3, row 2
    // ends at index 2, before row 3.
    QTest::newRow("down by one") << false << 1 << 3 << texts({"1", "commission:2", "2", "3", "commission:3", "-999"})
                                 << "";
    // Moving up, the row takes the target's place. From 3 to 1, row 3 becomes index 1.
    QTest::newRow("up") << false << 3 << 1 << texts({"1", "3", "2", "commission:2", "commission:3", "-999"}) << "";
    // A target past the end sends the row to the last place.
    QTest::newRow("past the end") << false << 1 << 99 << texts({"1", "commission:2", "3", "commission:3", "-999", "2"})
                                  << "";
    QTest::newRow("a commission row") << false << 2 << 5
                                      << texts({"1", "2", "3", "commission:3", "commission:2", "-999"}) << "";
    // A negative target lands at index 1, the same as "up".
    QTest::newRow("negative target") << false << 3 << -5
                                     << texts({"1", "3", "2", "commission:2", "commission:3", "-999"}) << "";
    // A target of 0 leaves the order unchanged, with no signal and no message.
    QTest::newRow("onto the first place") << false << 3 << 0 << QStringList() << "";
    QTest::newRow("the first row") << false << 0 << 3 << QStringList() << "";
    // From index 6, which equals the row count, the call is silently ignored.
    QTest::newRow("out of range") << false << 6 << 1 << QStringList() << "";
    // Interest rows are the only refusal in these data that shows a message.
    QTest::newRow("an interest row") << true << 1 << 5 << QStringList()
                                     << "Interest rows are calculated automatically and cannot be moved.";
}

void InvoiceStateTest::reorderRows()
{
    QFETCH(bool, workedExample);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QStringList, order);
    QFETCH(QString, message);
    Harness h;
    h.load(workedExample ? statement_fixtures::workedExample() : plainStatement());
    const QStringList before = labels(h.state.rows());
    QSignalSpy moved(&h.state, &InvoiceScreenState::rowMoved);

    h.state.reorderRows(from, to);
    QCOMPARE(labels(h.state.rows()), order.isEmpty() ? before : order);
    // rowMoved fires once for an applied move and not at all when the order is unchanged.
    QCOMPARE(moved.size(), order.isEmpty() ? 0 : 1);
    QCOMPARE(h.messageTexts(), message.isEmpty() ? QStringList() : QStringList(message));
}

void InvoiceStateTest::rowKeysAndQuantitiesAcrossReloads()
{
    Harness h;
    h.load(plainStatement());
    const int commission = h.indexOfType(QStringLiteral("COMMISSION"));
    const qint64 commissionId = h.state.rows()[commission].id;
    const QString key = h.state.rowKey(2);
    QCOMPARE(
        key,
        QStringLiteral("invoice-row-2-%1-0").arg(statement_fixtures::workedExampleNow().toMSecsSinceEpoch() * 1000));
    QCOMPARE(h.state.rowKey(2), key); // the same key on every redraw
    h.state.rowKey(commissionId);
    h.state.changeLine(h.indexOf(2), QStringLiteral("Fee less payment"), std::nullopt, 3);
    h.state.changeLine(commission, QStringLiteral("COMMISSION"), std::nullopt, 2);
    h.state.addItem();
    const qint64 itemId = h.state.rows().last().id;

    // Moves the clock on by a minute. A key rebuilt from the clock after the reload would differ,
    // so an equal key proves it was kept.
    app_clock::setNowFunction([] { return statement_fixtures::workedExampleNow().addSecs(60); });
    h.load(plainStatement());
    // Row 2 comes back with its key and quantity; the generated commission and the added item do
    // not, and their keys go.
    QCOMPARE(h.state.rowKey(2), key);
    QCOMPARE(h.state.quantity(2), 3.0);
    QVERIFY(!h.state.rowKeys().contains(commissionId));
    QVERIFY(!h.state.rowKeys().contains(itemId));
    QVERIFY(h.state.rows()[h.indexOfType(QStringLiteral("COMMISSION"))].id != commissionId);
    QCOMPARE(h.indexOf(itemId), -1);
    // The carried quantity 3 on the 60 row adds 2 × 60 to 526.10. The commission's quantity 2 is
    // not carried, since its id changed.
    QCOMPARE(h.closing(), QStringLiteral("646.10")); // 526.10 + 2 x 60
}

void InvoiceStateTest::saveRefusals()
{
    Harness h;
    // With no account loaded, a save is refused with a 4000 ms notice.
    testing::await(h.state.saveAddedItems());
    QCOMPARE(h.messages, (QList<QPair<QString, int>>{{QStringLiteral("Please load an account first."), 4000}}));

    h.load(plainStatement());
    h.messages.clear();
    testing::await(h.state.saveAddedItems());
    QCOMPARE(h.messageTexts(), texts({"There are no added items to save."}));

    h.state.addItem();
    h.state.changeLine(int(h.state.rows().size() - 1), QStringLiteral("Consultation"), 100.0, 1);
    h.state.addItem();
    // A description of only spaces counts as missing, so the whole save is refused and nothing is
    // sent.
    h.state.changeLine(int(h.state.rows().size() - 1), QStringLiteral("   "), 50.0, 1);
    h.messages.clear();
    testing::await(h.state.saveAddedItems());
    QCOMPARE(h.messageTexts(), texts({"Please enter a description for every added item."}));
    QCOMPARE(h.env.server().requestsTo(kSavePath).size(), 0);
    QVERIFY(!h.state.isSaving());
}

void InvoiceStateTest::saveSendsItems()
{
    Harness h;
    h.env.prefs()->setInt(QStringLiteral("userId"), 7);
    h.load(plainStatement());
    h.state.addItem();
    const int first = int(h.state.rows().size() - 1);
    // The description has surrounding spaces and is expected trimmed as "Consultation" in the
    // request body.
    h.state.changeLine(first, QStringLiteral(" Consultation "), 120.0, 1);
    h.state.changeDate(first, QStringLiteral("2024-03-05"));
    h.state.addItem();
    const int second = int(h.state.rows().size() - 1);
    h.state.changeLine(second, QStringLiteral("Drafting"), 100.0, 3);
    h.state.changeDate(second, QStringLiteral("20240306"));

    Reply answer = Reply::json({{"success", true}});
    // The 300 ms delay keeps the save in flight, so isSaving and the disabled statement actions
    // can be checked.
    answer.delayMs = 300;
    h.env.server().route(kSavePath, answer);
    auto saving = h.state.saveAddedItems();
    QVERIFY(h.state.isSaving());
    QVERIFY(!h.state.canUseStatementActions());
    // The second save returns without sending. The request count below stays 1.
    testing::await(h.state.saveAddedItems()); // a second click while saving does nothing
    testing::await(std::move(saving));
    QVERIFY(!h.state.isSaving());

    const QList<FixtureServer::Request> sent = h.env.server().requestsTo(kSavePath);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, QByteArray("POST"));
    QCOMPARE(sent[0].header("content-type"), QByteArray("application/json"));
    QCOMPARE(sent[0].header("accept"), QByteArray("application/json"));
    // Dates are sent as YYYY-MM-DD. A fee of 100 at quantity 3 is sent as amount 300.0 with
    // quantity 1. Ids are 0, and sortOrder numbers the added items from 1.
    QCOMPARE(sent[0].body,
             QByteArray(R"({"userId":7,"accountNumber":"A12","items":[)"
                        R"({"id":0,"itemDate":"2024-03-05","description":"Consultation","amount":120.0,"quantity":1,)"
                        R"("itemType":"MANUAL","sortOrder":1},)"
                        R"({"id":0,"itemDate":"2024-03-06","description":"Drafting","amount":300.0,"quantity":1,)"
                        R"("itemType":"MANUAL","sortOrder":2}]})"));
    QCOMPARE(h.messages, (QList<QPair<QString, int>>{{QStringLiteral("2 item(s) saved successfully."), 4000}}));
    QVERIFY(h.env.log.contains(QStringLiteral("========== SAVE INVOICE ITEMS ==========")));
    QVERIFY(h.env.log.contains(QStringLiteral("HTTP STATUS: 200")));
    // The rows stay as they were.
    QCOMPARE(h.state.rows()[second].type, QStringLiteral("ITEM"));
}

void InvoiceStateTest::saveFailures_data()
{
    // Reply is usable as a column type because of the Q_DECLARE_METATYPE above.
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<QString>("text");
    QTest::newRow("500 with a message") << Reply::json({{"success", false}, {"message", "Broken"}}, 500)
                                        << "Could not save items: Exception: HTTP 500: Broken";
    QTest::newRow("500 with an error") << Reply::json({{"error", "Locked"}}, 500)
                                       << "Could not save items: Exception: HTTP 500: Locked";
    // A JSON body with no message field is shown as its dumped JSON, here "[1]".
    QTest::newRow("500 with a list") << Reply::json(ordered_json::array({1}), 500)
                                     << "Could not save items: Exception: HTTP 500: [1]";
    QTest::newRow("500 not JSON") << Reply::text("oops", 500)
                                  << "Could not save items: Exception: The server returned HTTP 500 with a non-JSON "
                                     "response: oops";
    QTest::newRow("200 not JSON") << Reply::text("<html>")
                                  << "Could not save items: Exception: The server returned HTTP 200 with a non-JSON "
                                     "response: <html>";
    // A 200 reply that is a JSON list is refused as an unexpected response.
    QTest::newRow("200 a list") << Reply::json(ordered_json::array())
                                << "Could not save items: Exception: The API returned an unexpected response.";
    // "success" given as the string "true" is treated as a refusal, and the server's message
    // becomes the error text.
    QTest::newRow("refused with a message")
        << Reply::json({{"success", "true"}, {"message", "Duplicate"}}) << "Could not save items: Exception: Duplicate";
    QTest::newRow("refused without a text")
        << Reply::json({{"success", false}}) << "Could not save items: Exception: The server did not save the items.";
}

void InvoiceStateTest::saveFailures()
{
    QFETCH(Reply, reply);
    QFETCH(QString, text);
    Harness h;
    h.load(plainStatement());
    h.state.addItem();
    h.state.changeLine(int(h.state.rows().size() - 1), QStringLiteral("Consultation"), 100.0, 1);
    h.env.server().route(kSavePath, reply);

    testing::await(h.state.saveAddedItems());
    // Save failures are shown for 8000 ms, twice as long as the 4000 ms notices.
    QCOMPARE(h.messages, (QList<QPair<QString, int>>{{text, 8000}}));
    QVERIFY(!h.state.isSaving());
    // mid(22) strips the 22-character prefix "Could not save items: ", leaving the text that the
    // log line carries.
    QVERIFY(h.env.log.contains(QStringLiteral("SAVE INVOICE ITEMS ERROR: ") + text.mid(22)));

    // Nothing was saved, so a retry sends the item again.
    h.env.server().route(kSavePath, Reply::json({{"success", true}, {"message", "Saved."}}));
    testing::await(h.state.saveAddedItems());
    QCOMPARE(h.env.server().requestsTo(kSavePath).size(), 2);
    // On success the server's own "message" replaces the default count text.
    QCOMPARE(h.messages.last(), (QPair<QString, int>{QStringLiteral("Saved."), 4000}));
}

void InvoiceStateTest::secondSaveSendsOnlyNewItems()
{
    Harness h;
    h.load(plainStatement());
    for (const char *description : {"Consultation", "Drafting", "Travel"}) {
        h.state.addItem();
        h.state.changeLine(int(h.state.rows().size() - 1), QString::fromLatin1(description), 10.0, 1);
    }
    h.env.server().route(kSavePath, Reply::json({{"success", true}}));
    testing::await(h.state.saveAddedItems());
    // All three added items go in one request.
    QCOMPARE(h.messageTexts(), texts({"3 item(s) saved successfully."}));

    // Saving again would put the three on the server twice.
    testing::await(h.state.saveAddedItems());
    QCOMPARE(h.messageTexts().last(), QStringLiteral("There are no added items to save."));
    // Saved items are marked as sent. The repeat call is refused with a message and makes no
    // request.
    QCOMPARE(h.env.server().requestsTo(kSavePath).size(), 1);

    // A new item goes alone, in its place among all the items.
    h.state.addItem();
    h.state.changeLine(int(h.state.rows().size() - 1), QStringLiteral("Other"), 5.0, 1);
    testing::await(h.state.saveAddedItems());
    const QList<FixtureServer::Request> sent = h.env.server().requestsTo(kSavePath);
    QCOMPARE(sent.size(), 2);
    const ordered_json items = sent[1].json()["items"];
    QCOMPARE(items.size(), size_t(1));
    QCOMPARE(json::dump(items[0]["description"]), QStringLiteral("\"Other\""));
    // The fourth added item is sent with sortOrder 4, its place among all added items, not 1 as
    // the only item in the request.
    QCOMPARE(json::dump(items[0]["sortOrder"]), QStringLiteral("4"));
    QCOMPARE(h.messageTexts().last(), QStringLiteral("1 item(s) saved successfully."));
}

void InvoiceStateTest::saveWithoutUserId()
{
    Harness h;
    h.env.prefs()->setInt(QStringLiteral("userId"), 7);
    // A second controller with an empty key is used here. The harness supplies only the
    // environment and the server.
    InvoiceScreenState state{QString()};
    QList<QString> shown;
    // The slot takes only the text. Qt lets a slot take fewer arguments than the signal gives.
    connect(&state, &InvoiceScreenState::message, [&shown](const QString &text) { shown << text; });
    h.env.server().route(kInvoicePath, Reply::json(plainStatement()));
    testing::await(state.loadAccount(QStringLiteral("A12")));
    state.addItem();
    state.changeLine(int(state.rows().size() - 1), QStringLiteral("Consultation"), 10.0, 1);
    // The user id is removed after the load, so the refusal comes only from the save path.
    h.env.prefs()->remove(QStringLiteral("userId"));

    testing::await(state.saveAddedItems());
    // The missing user id stops the save before any request and is reported like a save failure.
    QCOMPARE(shown, texts({"Could not save items: Exception: User ID not found. Please log in again."}));
    QCOMPARE(h.env.server().requestsTo(kSavePath).size(), 0);
    QVERIFY(!state.isSaving());
}

QTEST_GUILESS_MAIN(InvoiceStateTest)
#include "tst_invoice_state.moc"

/*
 * Tests the payment reminder service against a fixture server: how it reads integers and amounts
 * from JSON, how it shows balances, totals and refused counts, how it builds display names, and
 * how it loads debtors and sends reminders or statements. Each server test makes a TestEnv, sets
 * userId in its preferences, routes replies before building a PaymentRemindersState, and awaits
 * the state's load or send. It then checks the requests the server recorded, the state's rows and
 * flags, and the text sent through the message signal. A successful send is followed by a second
 * debtor load, so several tests count requests to kDebtors.
 */
#include "await.h"
#include "test_env.h"

#include "core/prefs/preferences.h"
#include "core/util/money.h"
#include "core/util/text.h"
#include "statements/services/payment_reminders.h"

#include "core/util/launch.h"
#include <QSignalSpy>

#include <QTest>

using Reply = FixtureServer::Reply;
using payment_reminders::Debtor;

namespace {

// Paths the fixture server routes; a send posts to kEmail or kSms according to its channel, as the
// sends rows pair them.
const QString kDebtors = QStringLiteral("/api/get_debtors_outstanding.php");
const QString kEmail = QStringLiteral("/api/send_monthly_invoice.php");
const QString kSms = QStringLiteral("/api/send_debtor_message.php");

// Builds a debtor row from fixed defaults, with a balance of 100. Each override replaces its key,
// and the value "<absent>" removes the key instead, so {"debtor", "<absent>"} gives a row with no
// debtor field at all.
ordered_json debtor(ordered_json overrides = ordered_json::object())
{
    ordered_json row = {{"debtor", 2},         {"name", "Smit"},         {"account_number", "ABC001"},
                        {"tel", "0821234567"}, {"email", "smit@x.test"}, {"outstanding_balance", 100}};
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        if (it.value().is_string() && it.value() == "<absent>")
            row.erase(it.key());
        else
            row[it.key()] = it.value();
    }
    return row;
}

// Collects the first argument of each captured message signal as text, in the order the signals
// were emitted.
QStringList messagesOf(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toString();
    return out;
}

} // namespace

class PaymentRemindersTest : public QObject {
    Q_OBJECT
private slots:
    void readers_data();
    void readers();
    void outOfRangeBalances_data();
    void outOfRangeBalances();
    void displayNames_data();
    void displayNames();
    void loadRequestAndRows();
    void loadFailures_data();
    void loadFailures();
    void sends_data();
    void sends();
    void refusals_data();
    void refusals();
    void oneSendAtATime();
};

// Each row gives one raw JSON value with what _toInt and _toDouble should make of it. _toDouble's
// result is written in cents, so "2" gives 200 and "-2.9" gives -290, while _toInt truncates
// toward zero to -2. Grouped text such as "1,250.50" is read as an amount but as 0 by _toInt. A
// comma not followed by three digits, a currency sign, a boolean or any non-finite value is
// refused.
void PaymentRemindersTest::readers_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<qint64>("integer");
    QTest::addColumn<QString>("amount"); // cents, or "refused" for an amount that cannot be read or is out of range
    QTest::newRow("integer") << QByteArray("2") << qint64(2) << "200";
    QTest::newRow("text") << QByteArray(R"(" 2 ")") << qint64(2) << "200";
    QTest::newRow("real") << QByteArray("2.0") << qint64(2) << "200";
    QTest::newRow("real truncated") << QByteArray("-2.9") << qint64(-2) << "-290";
    QTest::newRow("grouped text") << QByteArray(R"("1,250.50")") << qint64(0) << "125050";
    QTest::newRow("letters") << QByteArray(R"("x")") << qint64(0) << "refused";
    QTest::newRow("the rand sign") << QByteArray(R"("R 5")") << qint64(0) << "refused";
    QTest::newRow("a decimal comma") << QByteArray(R"("12,5")") << qint64(0) << "refused";
    QTest::newRow("blanks and a decimal comma") << QByteArray(R"("12 080,44")") << qint64(0) << "refused";
    // Null, empty and blank text read as zero rather than refused, so they count as R0.00 later.
    QTest::newRow("null") << QByteArray("null") << qint64(0) << "0";
    QTest::newRow("empty text") << QByteArray(R"("")") << qint64(0) << "0";
    QTest::newRow("blank text") << QByteArray(R"("  ")") << qint64(0) << "0";
    QTest::newRow("boolean") << QByteArray("true") << qint64(0) << "refused";
    // The largest accepted amount; the row one cent beyond it shows the boundary is checked on
    // cents, not just on the whole part.
    QTest::newRow("the largest amount") << QByteArray("70368744177664") << qint64(70368744177664) << "7036874417766400";
    QTest::newRow("less than the largest")
        << QByteArray(R"("-70,368,744,177,664.00")") << qint64(0) << "-7036874417766400";
    QTest::newRow("a cent beyond the largest") << QByteArray(R"("70368744177664.01")") << qint64(0) << "refused";
    QTest::newRow("beyond 64 bits") << QByteArray("18446744073709551615") << qint64(0) << "refused";
    QTest::newRow("beyond 64 bits as text") << QByteArray(R"("99999999999999999999")") << qint64(0) << "refused";
    QTest::newRow("huge real") << QByteArray("1e300") << qint64(0) << "refused";
    QTest::newRow("huge real as text") << QByteArray(R"("-1e300")") << qint64(0) << "refused";
    QTest::newRow("not a number as text") << QByteArray(R"("NaN")") << qint64(0) << "refused";
    QTest::newRow("infinity as text") << QByteArray(R"("Infinity")") << qint64(0) << "refused";
    QTest::newRow("minus infinity as text") << QByteArray(R"("-Infinity")") << qint64(0) << "refused";
    QTest::newRow("inf as text") << QByteArray(R"(" inf ")") << qint64(0) << "refused";
}

// Decodes each raw value once and runs both readers on it. A missing Money becomes "refused", so
// one column covers both outcomes.
void PaymentRemindersTest::readers()
{
    QFETCH(QByteArray, value);
    const ordered_json v = json::decode(value);
    QTEST(payment_reminders::_toInt(v), "integer");
    const std::optional<Money> amount = payment_reminders::_toDouble(v);
    QTEST(amount ? QString::number(amount->cents()) : QStringLiteral("refused"), "amount");
}

// A balance that cannot be read or is out of range is shown as refused, not as R0.00, and stays out
// of the total, which says so; a total of many large balances that no longer fits is refused,
// never wrapped.
void PaymentRemindersTest::outOfRangeBalances_data()
{
    QTest::addColumn<ordered_json>("balances");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("note");
    // 1250 plus 1,250.50 gives R2,500.50, and 1e300 stays out of the sum.
    QTest::newRow("one beyond the largest") << ordered_json::array({1250, 1e300, "1,250.50"})
                                            << text::words({"R1,250.00", "Amount refused", "R1,250.50"}) << "R2,500.50"
                                            << "1 refused balance is not in the total.";
    QTest::newRow("two beyond the largest") << ordered_json::array({"99999999999999999999", "NaN", 5})
                                            << text::words({"Amount refused", "Amount refused", "R5.00"}) << "R5.00"
                                            << "2 refused balances are not in the total.";
    // 1e14 is above the largest amount, so it is refused like the infinities; only the 10 is
    // totalled.
    QTest::newRow("infinity either way, inf and 1e14")
        << ordered_json::array({"Infinity", 10, "-Infinity", "inf", 1e14})
        << text::words({"Amount refused", "R10.00", "Amount refused", "Amount refused", "Amount refused"}) << "R10.00"
        << "4 refused balances are not in the total.";
    // "" and null show as R0.00 and are not counted as refused, so only "abc" and "R 100" make up
    // the 2.
    QTest::newRow("text that is not an amount")
        << ordered_json::array({1250, "abc", "1,250.50", "R 100", "", nullptr})
        << text::words({"R1,250.00", "Amount refused", "R1,250.50", "Amount refused", "R0.00", "R0.00"}) << "R2,500.50"
        << "2 refused balances are not in the total.";
    // Each entry is accepted on its own, but 2,000 of them overflow the total. The row therefore
    // checks no shown balances (the empty list) and expects an empty note, because no single
    // balance is refused.
    ordered_json large = ordered_json::array();
    for (int i = 0; i < 2000; ++i)
        large.push_back(70368744177664LL);
    QTest::newRow("2,000 of the largest") << large << QStringList() << "Too large to total"
                                          << "";
}

void PaymentRemindersTest::outOfRangeBalances()
{
    QFETCH(ordered_json, balances);
    QFETCH(QStringList, shown);
    ordered_json data = ordered_json::array();
    // Wraps each balance in a default debtor row and feeds readDebtors a reply object directly,
    // with no server involved.
    for (const ordered_json &b : balances)
        data.push_back(debtor({{"outstanding_balance", b}}));
    PaymentRemindersState state(QStringLiteral("7"));
    state.setDebtors(payment_reminders::readDebtors({{"success", true}, {"data", data}}));

    QCOMPARE(state.debtorCount(), int(balances.size())); // every row is listed
    for (int i = 0; i < shown.size(); ++i)
        QCOMPARE(payment_reminders::balanceText(state.debtors()[i]), shown[i]);
    QTEST(payment_reminders::totalText(state.totalOutstanding()), "total");
    QTEST(payment_reminders::refusedNote(state.refusedCount()), "note");
}

void PaymentRemindersTest::displayNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("par1");
    QTest::addColumn<QString>("par2");
    QTest::addColumn<QString>("shown");
    // A non-blank name wins over the parties.
    QTest::newRow("name") << "Smit"
                          << "A"
                          << "B"
                          << "Smit";
    // A blank name falls back to the parties; with only par1 set, no trailing space is added.
    QTest::newRow("first party") << " "
                                 << "JOHN"
                                 << ""
                                 << "JOHN";
    QTest::newRow("both parties") << ""
                                  << "JOHN"
                                  << "JANE"
                                  << "JOHN JANE";
    // With name and both parties empty, a fixed placeholder is shown.
    QTest::newRow("nothing") << ""
                             << ""
                             << ""
                             << "Unknown debtor";
}

void PaymentRemindersTest::displayNames()
{
    QFETCH(QString, name);
    QFETCH(QString, par1);
    QFETCH(QString, par2);
    // The Debtor is built from a JSON object with only these three fields.
    const Debtor d{{{"name", name.toStdString()}, {"par1", par1.toStdString()}, {"par2", par2.toStdString()}}};
    QTEST(d.displayName(), "shown");
}

void PaymentRemindersTest::loadRequestAndRows()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // Six rows with the debtor id given as a number, text and a real, plus absent, 1 and "x". Only
    // 4 are listed. The total of R2,600.50 is 1250 plus 1,250.50 plus one default 100; "abc" is
    // refused and the row with debtor 1 and 999 is dropped.
    env.server().route(
        kDebtors,
        Reply::json(
            {{"success", true},
             {"data",
              {debtor({{"outstanding_balance", 1250}}), debtor({{"debtor", "2"}, {"outstanding_balance", "1,250.50"}}),
               debtor({{"debtor", 2.0}, {"outstanding_balance", "abc"}}), debtor({{"debtor", "<absent>"}}),
               debtor({{"debtor", 1}, {"outstanding_balance", 999}}), debtor({{"debtor", "x"}})}}}));
    // The state is given "99", yet the query below carries userId 7, the value taken from the
    // preferences.
    PaymentRemindersState state(QStringLiteral("99"));

    testing::await(state.loadDebtors());

    QCOMPARE(env.server().requests.size(), 1);
    const QList<QPair<QString, QString>> query{{QStringLiteral("debtor"), QStringLiteral("2")},
                                               {QStringLiteral("userId"), QStringLiteral("7")}};
    // The query items are compared as an ordered list, so their order is part of the check.
    QCOMPARE(env.server().requests[0].queryItems(), query);
    QCOMPARE(env.server().requests[0].method, QByteArray("GET"));
    QCOMPARE(state.debtorCount(), 4);
    QCOMPARE(payment_reminders::totalText(state.totalOutstanding()), QStringLiteral("R2,600.50"));
    QCOMPARE(state.error(), std::nullopt);
    QVERIFY(!state.isLoading());

    // A reply with success but no "data" replaces the earlier rows with none.
    env.server().route(kDebtors, Reply::json({{"success", true}}));
    testing::await(state.loadDebtors());
    QCOMPARE(state.debtorCount(), 0); // no "data": nothing outstanding
    QCOMPARE(payment_reminders::totalText(state.totalOutstanding()), QStringLiteral("R0.00"));
}

void PaymentRemindersTest::loadFailures_data()
{
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("error");
    // With no saved userId and an empty id, loading fails before any request is made (0 requests
    // below).
    QTest::newRow("no user") << false << 200 << QByteArray("{}")
                             << "Exception: Your saved userId is missing. Please sign in again.";
    // The load accepts only status 200, so 201 fails here even though a send accepts it.
    QTest::newRow("status 201") << true << 201 << QByteArray(R"({"success":true})") << "Exception: Server error 201";
    // On a bad status the server's message is not used, unlike a failed send.
    QTest::newRow("status 500 with message")
        << true << 500 << QByteArray(R"({"message":"down"})") << "Exception: Server error 500";
    QTest::newRow("refused with message")
        << true << 200 << QByteArray(R"({"success":false,"message":"No access"})") << "Exception: No access";
    // The text "true" is not taken as success.
    QTest::newRow("refused without message")
        << true << 200 << QByteArray(R"({"success":"true"})") << "Exception: Unable to load debtors.";
    QTest::newRow("data not a list") << true << 200 << QByteArray(R"({"success":true,"data":{}})")
                                     << "TypeError: The debtors reply's \"data\" is not a list.";
    QTest::newRow("row not an object") << true << 200 << QByteArray(R"({"success":true,"data":[1]})")
                                       << "TypeError: A debtor in the reply is not an object.";
}

void PaymentRemindersTest::loadFailures()
{
    QFETCH(bool, signedIn);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    TestEnv env;
    if (signedIn)
        env.prefs()->setInt(QStringLiteral("userId"), 7);
    // The replies are served in turn: the first load fills one row, and the second gets the
    // failing body.
    env.server().routeSequence(kDebtors, {Reply::json({{"success", true}, {"data", {debtor()}}}),
                                          Reply::text(body, status, "application/json")});
    // An empty id goes with the missing userId, so the state has no user from either source.
    PaymentRemindersState state(signedIn ? QStringLiteral("7") : QString());
    if (signedIn) {
        testing::await(state.loadDebtors());
        QCOMPARE(state.debtorCount(), 1);
    }

    testing::await(state.loadDebtors());

    QTEST(state.error().value_or(QString()), "error");
    QCOMPARE(state.debtorCount(), signedIn ? 1 : 0); // the last good rows are kept
    QVERIFY(!state.isLoading());
    QCOMPARE(env.server().requests.size(), signedIn ? 2 : 0);
}

void PaymentRemindersTest::sends_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    // Each row gives a channel, a message type and the server's reply. A message that begins
    // "Could not" marks a failed send, and sends() uses that prefix to expect no reload.
    QTest::newRow("sms reminder") << "sms"
                                  << "reminder" << 200 << QByteArray(R"({"success":true})") << kSms
                                  << "Reminder sent by SMS for ABC001.";
    // Status 201 counts as success for a send.
    QTest::newRow("email statement") << "email"
                                     << "statement" << 201 << QByteArray(R"({"success":true})") << kEmail
                                     << "Statement sent by EMAIL for ABC001.";
    QTest::newRow("email reminder") << "email"
                                    << "reminder" << 200 << QByteArray(R"({"success":true})") << kEmail
                                    << "Reminder sent by EMAIL for ABC001.";
    QTest::newRow("refused without message")
        << "sms"
        << "reminder" << 200 << QByteArray(R"({"success":false})") << kSms
        << "Could not send: Exception: The server could not send this SMS message.";
    // A JSON list has no "success" field, so the send fails with the generic text naming the
    // channel in upper case.
    QTest::newRow("a list counts as {}") << "email"
                                         << "reminder" << 200 << QByteArray("[1,2]") << kEmail
                                         << "Could not send: Exception: The server could not send this EMAIL message.";
    // Status 500 fails even with success true, and the server's own message is passed on.
    QTest::newRow("server's message on 500")
        << "sms"
        << "reminder" << 500 << QByteArray(R"({"success":true,"message":"Gateway down"})") << kSms
        << "Could not send: Exception: Gateway down";
    // Only the prefix is pinned, because the parser's detail follows the colon.
    QTest::newRow("not JSON") << "sms"
                              << "reminder" << 200 << QByteArray("<html>") << kSms
                              << "Could not send: FormatException: ";
}

void PaymentRemindersTest::sends()
{
    QFETCH(QString, channel);
    QFETCH(QString, type);
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QString, path);
    QFETCH(QString, message);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(kDebtors, Reply::json({{"success", true}, {"data", {debtor()}}}));
    env.server().route(path, Reply::text(reply, status, "application/json"));
    PaymentRemindersState state(QStringLiteral("7"));
    // Loads first so a debtor exists and so the reload after a success can be counted.
    testing::await(state.loadDebtors());
    QSignalSpy messages(&state, &PaymentRemindersState::message);

    testing::await(state._sendDebtorMessage(state.debtors().first(), channel, type));

    QCOMPARE(messages.size(), 1);
    // Compares by prefix, and prints the full message when it fails.
    QVERIFY2(messagesOf(messages).first().startsWith(message), qPrintable(messagesOf(messages).first()));
    const QList<FixtureServer::Request> sent = env.server().requestsTo(path);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, QByteArray("POST"));
    QCOMPARE(sent[0].header("content-type"), QByteArray("application/json"));
    QCOMPARE(sent[0].header("accept"), QByteArray("application/json"));
    // The body holds userId as a number, the account number and the message type; "channel" is
    // added only for SMS. The comparison dumps ordered_json, so key order is checked as well.
    ordered_json expected = {{"userId", 7}, {"account_number", "ABC001"}, {"message_type", type.toStdString()}};
    if (channel == QLatin1String("sms"))
        expected["channel"] = "sms";
    QCOMPARE(json::dump(sent[0].json()), json::dump(expected));
    const bool success = !message.startsWith(QLatin1String("Could not"));
    QCOMPARE(env.server().requestsTo(kDebtors).size(), success ? 2 : 1); // a success reloads
    QVERIFY(!state.isSending());
}

void PaymentRemindersTest::refusals_data()
{
    QTest::addColumn<QByteArray>("row");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("message");
    // A blank account number counts as missing.
    QTest::newRow("no account") << QByteArray(R"({"account_number":" ","email":"a@b","tel":"1"})") << "email"
                                << "This debtor has no account number.";
    QTest::newRow("no email") << QByteArray(R"({"account_number":"A1","tel":"1"})") << "email"
                              << "This debtor has no email address.";
    QTest::newRow("no mobile") << QByteArray(R"({"account_number":"A1","email":"a@b","tel":""})") << "sms"
                               << "This debtor has no mobile number.";
}

// No route is set because each row must be refused before any request is made.
void PaymentRemindersTest::refusals()
{
    QFETCH(QByteArray, row);
    QFETCH(QString, channel);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    PaymentRemindersState state(QStringLiteral("7"));
    QSignalSpy messages(&state, &PaymentRemindersState::message);

    testing::await(state._sendDebtorMessage(Debtor{json::decode(row)}, channel, QStringLiteral("reminder")));

    QFETCH(QString, message);
    QCOMPARE(messagesOf(messages), QStringList{message});
    QVERIFY(env.server().requests.isEmpty());
    QVERIFY(!state.isSending());
}

// The SMS reply is held, so the first send stays pending. A second send made meanwhile must make
// no request and emit no message.
void PaymentRemindersTest::oneSendAtATime()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(kDebtors, Reply::json({{"success", true}, {"data", {debtor()}}}));
    Reply held = Reply::json({{"success", true}});
    held.held = true;
    env.server().route(kSms, held);
    PaymentRemindersState state(QStringLiteral("7"));
    testing::await(state.loadDebtors());
    QSignalSpy messages(&state, &PaymentRemindersState::message);

    // Starts the send without awaiting it, so isSending can be seen while the reply is held.
    tasks::launch(state._sendDebtorMessage(state.debtors().first(), QStringLiteral("sms"), QStringLiteral("reminder")));
    QVERIFY(state.isSending());
    // Waits until the server is actually holding the SMS request before trying the second send.
    QTRY_COMPARE(env.server().heldReplies(), 1);
    testing::await(
        state._sendDebtorMessage(state.debtors().first(), QStringLiteral("email"), QStringLiteral("reminder")));
    QVERIFY(env.server().requestsTo(kEmail).isEmpty());

    // Releasing the held reply completes the first send. It emits the only message and triggers
    // the reload that makes 2 debtor requests.
    env.server().releaseHeld();
    QTRY_VERIFY(!state.isSending());
    QCOMPARE(messagesOf(messages), QStringList{QStringLiteral("Reminder sent by SMS for ABC001.")});
    QCOMPARE(env.server().requestsTo(kDebtors).size(), 2);
}

QTEST_GUILESS_MAIN(PaymentRemindersTest)

#include "tst_payment_reminders.moc"

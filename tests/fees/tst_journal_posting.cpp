/*
 * Tests the transfer journal service: checking one entered line into a TransferJournalEntry,
 * making a reference from a moment, sending a batch, and turning a reply into a PostOutcome. Two
 * kinds share the checks, transferJournal and businessToTrust, and differ in the same-account rule
 * and the path posted to. Posting reads the user id from the preferences, so tests that post write
 * a preferences file first. Failures before or during sending come back as exceptions through
 * testing::await rather than as an outcome.
 */
#include "await.h"
#include "test_env.h"

#include "core/util/failures.h"
#include "fees/services/journal_posting.h"

#include <QTest>

using Reply = FixtureServer::Reply;

namespace {

// A line that passes every check; the spaces around the debit account and reference show that
// checkLine trims them, and "1,250.50" shows that a thousands separator is accepted.
journal::LineInput goodInput()
{
    journal::LineInput in;
    in.debitText = QStringLiteral(" P0001 ");
    in.debitPicked = true;
    in.creditText = QStringLiteral("P0002");
    in.creditPicked = true;
    in.amountText = QStringLiteral("1,250.50");
    in.reference = QStringLiteral(" TJA-20260302100000 ");
    in.date = QStringLiteral("2026-03-02");
    return in;
}

// Builds a checked entry for the posting tests; businessToTrust is used so equal accounts are not
// refused, and the dereference assumes the check passes.
TransferJournalEntry line(const QString &from, const QString &to, qint64 cents)
{
    journal::LineInput in = goodInput();
    in.debitText = from;
    in.creditText = to;
    // The cents are turned back into text so the amount passes through the same parsing as typed
    // input.
    in.amountText = Money::fromCents(cents).plain();
    return *journal::checkLine(in, journal::businessToTrust()).entry;
}

} // namespace

class JournalPostingTest : public QObject {
    Q_OBJECT
private slots:
    void aGoodLineIsDescribedAndTrimmed();
    void refusalsInOrder_data();
    void refusalsInOrder();
    void sameAccountOnlyInTheTransferJournal();
    void referenceIsTheMomentToTheSecond();
    void bodyOnTheWire_data();
    void bodyOnTheWire();
    void replies_data();
    void replies();
    void noUserIdSendsNothing();
    void transportFailurePassesThrough();
};

void JournalPostingTest::aGoodLineIsDescribedAndTrimmed()
{
    const journal::LineCheck check = journal::checkLine(goodInput(), journal::transferJournal());
    QVERIFY(check.entry);
    QCOMPARE(check.refusal, QString());
    const TransferJournalEntry &e = *check.entry;
    QCOMPARE(e.fromAccount, QStringLiteral("P0001"));
    QCOMPARE(e.toAccount, QStringLiteral("P0002"));
    // The comma is dropped when parsing, so "1,250.50" becomes 125050 cents.
    QCOMPARE(e.amount, Money::fromCents(125050));
    // The debit side reads "from ... to" and the credit side "to ... from", each naming both
    // trimmed accounts.
    QCOMPARE(e.debitDescription, QStringLiteral("TJnl Trf from P0001 to P0002"));
    QCOMPARE(e.creditDescription, QStringLiteral("TJnl Trf to P0002 from P0001"));
    QCOMPARE(e.reference, QStringLiteral("TJA-20260302100000"));
    QCOMPARE(e.date, QStringLiteral("2026-03-02"));
    // toJson writes the amount as a number in rand, so 125050 cents gives 1250.5, and it keeps the
    // key order shown.
    QCOMPARE(json::qstr(e.toJson().dump()),
             QStringLiteral(R"({"fromAccount":"P0001","toAccount":"P0002","amount":1250.5,)"
                            R"("debitDescription":"TJnl Trf from P0001 to P0002",)"
                            R"("creditDescription":"TJnl Trf to P0002 from P0001",)"
                            R"("reference":"TJA-20260302100000","date":"2026-03-02"})"));
}

void JournalPostingTest::refusalsInOrder_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("refusal");
    const auto row = [](const char *name, const char *field, const char *value, const char *refusal) {
        QTest::newRow(name) << QString::fromLatin1(field) << QString::fromUtf8(value) << QString::fromUtf8(refusal);
    };
    // Each row spoils one field of an otherwise good form; with everything spoilt the first wins.
    row("debit blank", "debit", "   ", "Please select the debit account.");
    // The value is unused for this row; the field is spoilt by setting debitPicked to false.
    row("debit typed, not picked", "debitPicked", "", "Please select the debit account from the search results.");
    row("credit blank", "credit", "", "Please select the credit account.");
    row("credit typed, not picked", "creditPicked", "", "Please select the credit account from the search results.");
    row("amount zero", "amount", "0", "Please enter a valid amount.");
    row("amount negative", "amount", "-5", "Please enter a valid amount.");
    row("amount letters", "amount", "abc", "Please enter a valid amount.");
    row("amount blank", "amount", " ", "Please enter a valid amount.");
    // Three decimals are refused outright, so no rounding happens.
    row("amount with a figure after the cents", "amount", "1.234", "Please enter a valid amount.");
    row("amount in exponent form", "amount", "1e3", "Please enter a valid amount.");
    row("reference blank", "reference", "  ", "Please enter a reference.");
    row("date blank", "date", "", "Please select a date.");
    // Checks run debit, credit, amount, reference, date, so with every field spoilt the debit
    // refusal and field win.
    row("everything spoilt", "all", "", "Please select the debit account.");
}

void JournalPostingTest::refusalsInOrder()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, refusal);
    journal::LineInput in = goodInput();
    const bool all = field == QLatin1String("all");
    if (all || field == QLatin1String("debit"))
        in.debitText = value;
    if (all || field == QLatin1String("debitPicked"))
        in.debitPicked = false;
    if (all || field == QLatin1String("credit"))
        in.creditText = value;
    if (all || field == QLatin1String("creditPicked"))
        in.creditPicked = false;
    if (all || field == QLatin1String("amount"))
        in.amountText = value;
    if (all || field == QLatin1String("reference"))
        in.reference = value;
    if (all || field == QLatin1String("date"))
        in.date = value;
    // The field the user is taken to: the one the refusal is about (the first, for all of them).
    const journal::LineField expected = field.startsWith(QLatin1String("credit")) ? journal::LineField::Credit
                                        : field == QLatin1String("amount")        ? journal::LineField::Amount
                                        : field == QLatin1String("reference")     ? journal::LineField::Reference
                                        : field == QLatin1String("date")          ? journal::LineField::Date
                                                                                  : journal::LineField::Debit;
    // Both kinds must give the same refusal and field for these inputs; they differ only when the
    // accounts are equal, which is tested next.
    for (const journal::Kind &kind : {journal::transferJournal(), journal::businessToTrust()}) {
        const journal::LineCheck check = journal::checkLine(in, kind);
        QVERIFY(!check.entry);
        QCOMPARE(check.refusal, refusal);
        QCOMPARE(check.field, expected);
    }
}

void JournalPostingTest::sameAccountOnlyInTheTransferJournal()
{
    journal::LineInput in = goodInput();
    in.debitText = QStringLiteral("P0002 ");
    in.amountText = QStringLiteral("x"); // the account check comes before the amount check
    // After trimming, "P0002 " equals the credit account, so the transfer journal refuses the pair
    // and points at the credit field.
    QCOMPARE(journal::checkLine(in, journal::transferJournal()).refusal,
             QStringLiteral("Debit and credit accounts cannot be the same."));
    QCOMPARE(journal::checkLine(in, journal::transferJournal()).field, journal::LineField::Credit);
    // businessToTrust allows equal accounts, so the same input goes on to the amount check and
    // fails there.
    QCOMPARE(journal::checkLine(in, journal::businessToTrust()).refusal,
             QStringLiteral("Please enter a valid amount."));
    in.amountText = QStringLiteral("1.230"); // more than two decimals, even zeros
    QCOMPARE(journal::checkLine(in, journal::businessToTrust()).refusal,
             QStringLiteral("Please enter a valid amount."));
    in.amountText = QStringLiteral("1.23");
    const journal::LineCheck check = journal::checkLine(in, journal::businessToTrust());
    QVERIFY(check.entry);
    QCOMPARE(check.entry->amount, Money::fromCents(123));
    // The entry is built with the same account on both sides.
    QCOMPARE(check.entry->debitDescription, QStringLiteral("TJnl Trf from P0002 to P0002"));
    // Account numbers differing only in case are different accounts.
    in.debitText = QStringLiteral("p0002");
    QVERIFY(journal::checkLine(in, journal::transferJournal()).entry);
}

void JournalPostingTest::referenceIsTheMomentToTheSecond()
{
    const QDateTime a(QDate(2026, 3, 7), QTime(9, 5, 3, 100));
    const QDateTime b(QDate(2026, 3, 7), QTime(9, 5, 3, 900));
    // The reference is "TJA-" followed by year, month, day, hour, minute and second, so
    // 09:05:03.100 gives TJA-20260307090503.
    QCOMPARE(journal::generateReference(a), QStringLiteral("TJA-20260307090503"));
    // Milliseconds are dropped, so moments within one second give the same reference.
    QCOMPARE(journal::generateReference(b), journal::generateReference(a));
    QCOMPARE(journal::generateReference(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59))),
             QStringLiteral("TJA-20261231235959"));
}

void JournalPostingTest::bodyOnTheWire_data()
{
    QTest::addColumn<bool>("trustToBusiness");
    QTest::addColumn<QString>("path");
    QTest::newRow("transfer journal") << false << QStringLiteral("/api/transfer_journal.php");
    QTest::newRow("business to trust") << true << QStringLiteral("/api/trust_to_business_journal.php");
}

void JournalPostingTest::bodyOnTheWire()
{
    QFETCH(bool, trustToBusiness);
    QFETCH(QString, path);
    TestEnv env;
    // The stored id is the text "12" but goes out as the number 12; the "7" passed to post is not
    // what is sent.
    env.writePreferencesFile(R"({"userId": "12"})");
    env.server().route(path, Reply::json({{"success", true}}));
    const QList<TransferJournalEntry> lines{line(QStringLiteral("A1"), QStringLiteral("B2"), 150000),
                                            line(QStringLiteral("C3"), QStringLiteral("D4"), 1)};
    const journal::Kind kind = trustToBusiness ? journal::businessToTrust() : journal::transferJournal();
    const journal::PostOutcome outcome = testing::await(journal::post(kind, QStringLiteral("7"), lines));
    QVERIFY(outcome.posted);
    QCOMPARE(outcome.message, QStringLiteral("Transfer journal posted successfully."));

    const auto sent = env.server().requestsTo(path);
    QCOMPARE(sent.size(), 1);
    // One request carries the whole batch as a "transfers" array in the order given.
    QCOMPARE(sent[0].method, QByteArray("POST"));
    QCOMPARE(sent[0].header("content-type"), QByteArray("application/json"));
    QCOMPARE(sent[0].header("accept"), QByteArray("application/json"));
    // 150000 cents go out as 1500.0 and 1 cent as 0.01; each line carries the reference and date
    // from goodInput.
    QCOMPARE(
        QString::fromUtf8(sent[0].body),
        QStringLiteral(R"({"userId":12,"transfers":[)"
                       R"({"fromAccount":"A1","toAccount":"B2","amount":1500.0,)"
                       R"("debitDescription":"TJnl Trf from A1 to B2","creditDescription":"TJnl Trf to B2 from A1",)"
                       R"("reference":"TJA-20260302100000","date":"2026-03-02"},)"
                       R"({"fromAccount":"C3","toAccount":"D4","amount":0.01,)"
                       R"("debitDescription":"TJnl Trf from C3 to D4","creditDescription":"TJnl Trf to D4 from C3",)"
                       R"("reference":"TJA-20260302100000","date":"2026-03-02"}]})"));
    QVERIFY(env.log.contains(QStringLiteral("POSTING TRANSFER JOURNAL")));
    QVERIFY(env.log.contains(QStringLiteral("Saved user ID: 12")));
    QVERIFY(env.log.contains(QStringLiteral("Database expected: quillmark_user_12")));
    // path.mid(5) drops the leading "/api/" so TestEnv::api can build the full URL the log names.
    QVERIFY(env.log.contains(QStringLiteral("POST URL: ") + TestEnv::api(path.mid(5))));
    QVERIFY(env.log.contains(QStringLiteral("TRANSFER JOURNAL PHP RESPONSE")));
    QVERIFY(env.log.contains(QStringLiteral("STATUS CODE: 200")));
}

void JournalPostingTest::replies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<QString>("message");
    // posted needs success to be the boolean true and a 2xx status; the message shown is the
    // reply's own when it has one.
    QTest::newRow("success with a message") << 200 << QByteArray(R"({"success":true,"message":"2 lines booked"})")
                                            << true << QStringLiteral("2 lines booked");
    // With a null message on success, the default text is shown instead.
    QTest::newRow("success, message null") << 201 << QByteArray(R"({"success":true,"message":null})") << true
                                           << QStringLiteral("Transfer journal posted successfully.");
    // A numeric message is shown as its text.
    QTest::newRow("success, message a number")
        << 200 << QByteArray(R"({"success":true,"message":5})") << true << QStringLiteral("5");
    // The text "true" is not the boolean, so the line is not posted.
    QTest::newRow("success as text") << 200 << QByteArray(R"({"success":"true","message":"Odd"})") << false
                                     << QStringLiteral("Odd");
    // With no message to show, the raw body becomes the message.
    QTest::newRow("success as text, no message")
        << 200 << QByteArray(R"({"success":"true"})") << false << QStringLiteral(R"({"success":"true"})");
    QTest::newRow("success as 1") << 200 << QByteArray(R"({"success":1})") << false
                                  << QStringLiteral(R"({"success":1})");
    QTest::newRow("refused with a message")
        << 200 << QByteArray(R"({"success":false,"message":"Locked"})") << false << QStringLiteral("Locked");
    // A 500 status fails the post even when success is true.
    QTest::newRow("true but status 500") << 500 << QByteArray(R"({"success":true,"message":"Half done"})") << false
                                         << QStringLiteral("Half done");
    QTest::newRow("html error page") << 500 << QByteArray("<html>Fatal error</html>") << false
                                     << QStringLiteral("<html>Fatal error</html>");
    // An empty body leaves nothing to show, so a fixed failure text is used.
    QTest::newRow("empty body") << 500 << QByteArray() << false << QStringLiteral("The journal could not be posted.");
    // A JSON array rather than an object is not posted and is shown raw.
    QTest::newRow("a list") << 200 << QByteArray("[1,2]") << false << QStringLiteral("[1,2]");
}

void JournalPostingTest::replies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, posted);
    QFETCH(QString, message);
    // readReply works on a response object directly, so no server is involved.
    HttpResponse response;
    response.status = status;
    response.body = body;
    const journal::PostOutcome outcome = journal::readReply(response);
    QCOMPARE(outcome.posted, posted);
    QCOMPARE(outcome.message, message);
}

void JournalPostingTest::noUserIdSendsNothing()
{
    // No preferences file is written, so no user id is stored, and the "0" passed to post does not
    // replace it.
    TestEnv env;
    QString text;
    try {
        testing::await(journal::post(journal::transferJournal(), QStringLiteral("0"),
                                     {line(QStringLiteral("A"), QStringLiteral("B"), 100)}));
    } catch (const std::exception &e) {
        text = failures::displayText(e);
    }
    // The failure is thrown before any request is made, and displayText shows it as this exact
    // line.
    QCOMPARE(text, QStringLiteral("Exception: User ID not found in saved preferences. Please log in again."));
    QVERIFY(env.server().requests.isEmpty());
    QVERIFY(env.log.contains(QStringLiteral("TRANSFER JOURNAL POSTING ERROR")));
}

void JournalPostingTest::transportFailurePassesThrough()
{
    TestEnv env;
    Reply cut;
    // The fixture server closes the connection partway through the reply.
    cut.closeMidReply = true;
    env.server().route(QStringLiteral("/api/transfer_journal.php"), cut);
    bool failed = false;
    try {
        testing::await(journal::post(journal::transferJournal(), QStringLiteral("7"),
                                     {line(QStringLiteral("A"), QStringLiteral("B"), 100)}));
    } catch (const failures::AppError &) {
        failed = true;
    }
    QVERIFY(failed);
}

QTEST_GUILESS_MAIN(JournalPostingTest)
#include "tst_journal_posting.moc"

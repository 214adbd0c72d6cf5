/*
 * Drives TrustBusinessTransferApi against the fixture server that TestEnv provides, checking the
 * JSON it posts and how it reads replies. Each test routes canned Replies at kPath, awaits
 * getUntransferredFees or transferFee, and then inspects the returned TrustFee or TransferResult
 * values or the server's request log. Failing calls go through failureOf, and each is compared
 * with a text made of a kind, a colon and the message. The data-driven slots pair a _data table
 * with one check, so each JSON shape is a named row.
 */
#include "await.h"
#include "failure_text.h"
#include "test_env.h"

#include "core/util/failures.h"
#include "fees/services/trust_business_transfer_api.h"

#include <QTest>

using Reply = FixtureServer::Reply;

using testing::failureOf;

namespace {

// Both the list and the transfer calls post to this one path, and the "action" field in the body
// tells them apart.
const QLatin1String kPath("/api/transfer.php");

} // namespace

class TrustBusinessTransferApiTest : public QObject {
    Q_OBJECT
private slots:
    void requestsOnTheWire();
    void readsFeesTolerantly();
    void feeAmount_data();
    void feeAmount();
    void feeId_data();
    void feeId();
    void failures_data();
    void failures();
    void noUserIdSendsNothing();
    void transferResult();
};

void TrustBusinessTransferApiTest::requestsOnTheWire()
{
    TestEnv env;
    // The preferences hold " 9 " while both calls pass "7", yet both bodies carry the number 9. So
    // the id read from preferences is trimmed, sent as an integer, and used in place of the
    // argument.
    env.writePreferencesFile(R"({"user_id": " 9 "})");
    // One route answers both calls with the same reply; the transfer's result is ignored because
    // only the outgoing request matters here.
    env.server().route(kPath, Reply::json({{"success", true}, {"fees", ordered_json::array()}}));
    QVERIFY(
        testing::await(TrustBusinessTransferApi::getUntransferredFees(QStringLiteral("20260302"), QStringLiteral("7")))
            .isEmpty());
    testing::await(TrustBusinessTransferApi::transferFee(QStringLiteral("20260301"), QStringLiteral("7"), 42));
    const auto sent = env.server().requestsTo(kPath);
    // The log keeps call order, so index 0 is the list and index 1 is the transfer.
    QCOMPARE(sent.size(), 2);
    QCOMPARE(sent[0].method, QByteArray("POST"));
    QCOMPARE(sent[0].header("content-type"), QByteArray("application/json"));
    QCOMPARE(sent[0].header("accept"), QByteArray("application/json"));
    // The bodies are compared byte for byte, so key order (action, then id for a transfer, date,
    // userId) and the lack of whitespace are both part of the contract.
    QCOMPARE(sent[0].body, QByteArray(R"({"action":"list","date":"20260302","userId":9})"));
    QCOMPARE(sent[1].body, QByteArray(R"({"action":"transfer","id":42,"date":"20260301","userId":9})"));
}

void TrustBusinessTransferApiTest::readsFeesTolerantly()
{
    TestEnv env;
    // The types are deliberately mixed: id as text, rdatm as a number, ref as null and bdt as
    // grouped text, and each still lands in its TrustFee field.
    ordered_json first = {{"id", "42"},     {"acno", "P0001"}, {"datum", "20260302"}, {"rdatm", 20260302},
                          {"tyd", "10:00"}, {"besk", "Fee"},   {"ref", nullptr},      {"bdt", "1,250.50"},
                          {"tipe", "F"},    {"vlae", "x"},     {"kids", "k"},         {"transfer", "0"}};
    // One reply per call, in order: a list with a full fee and an empty object, a reply with no
    // "fees", and one where "fees" is null.
    env.server().routeSequence(kPath,
                               {Reply::json({{"success", true}, {"fees", {first, ordered_json::object()}}}),
                                Reply::json({{"success", true}}), Reply::json({{"success", true}, {"fees", nullptr}})});
    const QList<TrustFee> fees =
        testing::await(TrustBusinessTransferApi::getUntransferredFees(QStringLiteral("20260302"), QStringLiteral("7")));
    // The empty object still counts as a fee and falls back to defaults, as the checks on fees[1]
    // show.
    QCOMPARE(fees.size(), 2);
    const TrustFee &f = fees[0];
    QCOMPARE(f.id, qint64(42));
    QCOMPARE(f.acno, QStringLiteral("P0001"));
    QCOMPARE(f.datum, QStringLiteral("20260302"));
    // A numeric rdatm comes back as the same digits in text.
    QCOMPARE(f.rdatm, QStringLiteral("20260302"));
    QCOMPARE(f.tyd, QStringLiteral("10:00"));
    // A null ref reads as a null QString, not as the text "null".
    QCOMPARE(f.ref, QString());
    QCOMPARE(f.bdt, Money::fromCents(125050)); // thousands separators read correctly
    QCOMPARE(f.amount(), Money::fromCents(125050));
    QCOMPARE(f.kids, QStringLiteral("k"));
    // With no fields at all, the id reads as 0, acno as empty and the amount as zero Money.
    QCOMPARE(fees[1].id, qint64(0));
    QCOMPARE(fees[1].acno, QString());
    QCOMPARE(fees[1].amount(), Money());
    // No "fees", or "fees" null: an empty list.
    QVERIFY(
        testing::await(TrustBusinessTransferApi::getUntransferredFees(QStringLiteral("20260302"), QStringLiteral("7")))
            .isEmpty());
    QVERIFY(
        testing::await(TrustBusinessTransferApi::getUntransferredFees(QStringLiteral("20260302"), QStringLiteral("7")))
            .isEmpty());
}

// amount() takes the first of bdt, bcr, tdt and tcr that reads as non-zero. For example, in the
// first row bdt 0 is skipped and bcr "150.00" gives 15000 cents, so tdt 9 is never reached.
void TrustBusinessTransferApiTest::feeAmount_data()
{
    QTest::addColumn<QByteArray>("fee");
    QTest::addColumn<qint64>("cents");
    QTest::newRow("bdt 0, bcr as text") << QByteArray(R"({"bdt":0,"bcr":"150.00","tdt":9})") << qint64(15000);
    // bdt -20 is the first non-zero value, so the amount is -2000 cents and tcr 80 is ignored.
    QTest::newRow("first non-zero wins, sign kept") << QByteArray(R"({"bdt":-20,"tcr":80})") << qint64(-2000);
    QTest::newRow("tdt only") << QByteArray(R"({"bdt":0,"bcr":0,"tdt":80})") << qint64(8000);
    QTest::newRow("tcr only") << QByteArray(R"({"tcr":"12.5"})") << qint64(1250);
    QTest::newRow("all zero") << QByteArray(R"({"bdt":0,"bcr":"0.00","tdt":null,"tcr":0})") << qint64(0);
    QTest::newRow("none") << QByteArray("{}") << qint64(0);
    // Read through fromJson alone, "abc", true and [1] each count as 0 and " 7 " is trimmed to 700
    // cents. The failures table shows the same kinds of values rejected when they arrive in a
    // reply.
    QTest::newRow("read alone, what cannot be read is 0 (a reply refuses it)")
        << QByteArray(R"({"bdt":"abc","bcr":true,"tdt":[1],"tcr":" 7 "})") << qint64(700);
    // A blank "  " is no amount, so the search moves on to bcr, and "1,250.50" reads as 125050
    // cents.
    QTest::newRow("blank text is no amount") << QByteArray(R"({"bdt":"  ","bcr":"1,250.50"})") << qint64(125050);
}

void TrustBusinessTransferApiTest::feeAmount()
{
    QFETCH(QByteArray, fee);
    QFETCH(qint64, cents);
    // json::parse's result is dereferenced directly, so every row's bytes must be valid JSON.
    QCOMPARE(TrustFee::fromJson(*json::parse(fee)).amount(), Money::fromCents(cents));
}

// _toInt accepts a JSON integer or integer text after trimming; a fraction, letters, null or an
// object all give 0.
void TrustBusinessTransferApiTest::feeId_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<qint64>("id");
    QTest::newRow("integer") << QByteArray("42") << qint64(42);
    QTest::newRow("text") << QByteArray(R"(" 42 ")") << qint64(42);
    QTest::newRow("letters") << QByteArray(R"("abc")") << qint64(0);
    QTest::newRow("fraction") << QByteArray("42.5") << qint64(0);
    QTest::newRow("null") << QByteArray("null") << qint64(0);
    QTest::newRow("object") << QByteArray("{}") << qint64(0);
}

void TrustBusinessTransferApiTest::feeId()
{
    QFETCH(QByteArray, value);
    QFETCH(qint64, id);
    QCOMPARE(TrustFee::_toInt(*json::parse(value)), id);
}

// Every row is served to getUntransferredFees with the given status and a JSON content type; the
// text is what failureOf reports.
void TrustBusinessTransferApiTest::failures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::newRow("500 with JSON") << 500 << QByteArray(R"({"success":true})")
                                   << QStringLiteral("Exception: Server error: 500");
    // Only 200 succeeds: a 201 fails even though the body says success is true.
    QTest::newRow("201 fails too") << 201 << QByteArray(R"({"success":true})")
                                   << QStringLiteral("Exception: Server error: 201");
    QTest::newRow("not JSON") << 200 << QByteArray("<html>")
                              << QStringLiteral("Exception: Invalid response received from the server.");
    QTest::newRow("not an object") << 200 << QByteArray("[]")
                                   << QStringLiteral("Exception: Unexpected response format from the server.");
    // success must be the boolean true; the text "true" counts as failure, and the reply's message
    // is used as the text.
    QTest::newRow("success as text") << 200 << QByteArray(R"({"success":"true","message":"No"})")
                                     << QStringLiteral("Exception: No");
    // With no usable message, the fallback text is "The request failed."
    QTest::newRow("success as text, no message")
        << 200 << QByteArray(R"({"success":"true"})") << QStringLiteral("Exception: The request failed.");
    QTest::newRow("message null") << 200 << QByteArray(R"({"success":false,"message":null})")
                                  << QStringLiteral("Exception: The request failed.");
    // Structural problems in "fees" are reported as TypeError, unlike the Exception texts above.
    QTest::newRow("fees an object") << 200 << QByteArray(R"({"success":true,"fees":{"a":1}})")
                                    << QStringLiteral("TypeError: The reply's \"fees\" is not a list.");
    QTest::newRow("a number among the fees")
        << 200 << QByteArray(R"({"success":true,"fees":[{},3]})")
        << QStringLiteral("TypeError: The reply's \"fees\" holds an entry that is not an object.");
    // A fee whose amount cannot be read is never listed, totalled or offered for transfer as 0.00
    // (nor as the next amount that reads).
    const QString unreadable =
        QStringLiteral("FormatException: The reply's fee %1 has an amount that cannot be read (\"%2\").");
    // The first value in the search order is checked before the search goes on: bdt "abc" fails
    // the fee although tcr 7 would read.
    QTest::newRow("a fee in letters") << 200 << QByteArray(R"({"success":true,"fees":[{"id":1,"bdt":"abc","tcr":7}]})")
                                      << unreadable.arg(1).arg(QStringLiteral("bdt"));
    // %1 is the fee's position counting from 1, not its id; this second fee has no id and is
    // reported as 2.
    QTest::newRow("a decimal comma in the second fee")
        << 200 << QByteArray(R"({"success":true,"fees":[{"bdt":10},{"bcr":"12,5"}]})")
        << unreadable.arg(2).arg(QStringLiteral("bcr"));
    QTest::newRow("the rand sign") << 200 << QByteArray(R"({"success":true,"fees":[{"tdt":"R 100"}]})")
                                   << unreadable.arg(1).arg(QStringLiteral("tdt"));
    QTest::newRow("a flag") << 200 << QByteArray(R"({"success":true,"fees":[{"tcr":true}]})")
                            << unreadable.arg(1).arg(QStringLiteral("tcr"));
    // 1e300 is a valid JSON number but exceeds what Money can hold, so it is refused like text.
    QTest::newRow("beyond the largest amount") << 200 << QByteArray(R"({"success":true,"fees":[{"bdt":1e300}]})")
                                               << unreadable.arg(1).arg(QStringLiteral("bdt"));
}

void TrustBusinessTransferApiTest::failures()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    TestEnv env;
    env.server().route(kPath, Reply::text(body, status, "application/json"));
    QCOMPARE(failureOf(TrustBusinessTransferApi::getUntransferredFees(QStringLiteral("20260302"), QStringLiteral("7"))),
             text);
}

void TrustBusinessTransferApiTest::noUserIdSendsNothing()
{
    TestEnv env;
    const QString expected = QStringLiteral("Exception: User ID not found. Please log in again.");
    // No user_id is written to preferences here, so an empty id and the text "0" both fail in the
    // same way.
    QCOMPARE(failureOf(TrustBusinessTransferApi::getUntransferredFees(QStringLiteral("20260302"), QString())),
             expected);
    QCOMPARE(failureOf(TrustBusinessTransferApi::transferFee(QStringLiteral("20260302"), QStringLiteral("0"), 5)),
             expected);
    // Both failures happen before anything is sent.
    QVERIFY(env.server().requests.isEmpty());
}

void TrustBusinessTransferApiTest::transferResult()
{
    TestEnv env;
    // The first transfer gets a full result, and the second gets a bare success used for the
    // missing-amount check.
    env.server().routeSequence(kPath, {Reply::json({{"success", true},
                                                    {"original_id", "42"},
                                                    {"business_id", 77},
                                                    {"trust_account", "P0001"},
                                                    {"business_account", "B0001"},
                                                    {"amount", 80.5},
                                                    {"transfer", 1},
                                                    {"trust_kids", "t"},
                                                    {"business_kids", "b"}}),
                                       Reply::json({{"success", true}})});
    const TransferResult r =
        testing::await(TrustBusinessTransferApi::transferFee(QStringLiteral("20260302"), QStringLiteral("7"), 42));
    // original_id arrives as text "42" and is read as an integer.
    QCOMPARE(r.original_id, qint64(42));
    QCOMPARE(r.business_id, qint64(77));
    QCOMPARE(r.trust_account, QStringLiteral("P0001"));
    QCOMPARE(r.business_account, QStringLiteral("B0001"));
    // 80.5 becomes 8050 cents, wrapped in an optional because a reply may omit it.
    QCOMPARE(r.amount, std::optional<Money>(Money::fromCents(8050)));
    QCOMPARE(r.transfer, qint64(1));
    QCOMPARE(r.business_kids, QStringLiteral("b"));
    // A reply without "amount" gives no figure, not 0.
    QCOMPARE(testing::await(TrustBusinessTransferApi::transferFee(QStringLiteral("20260302"), QStringLiteral("7"), 42))
                 .amount,
             std::optional<Money>());
}

// No widgets are needed, so the GUI-less main is enough; the .moc include provides the Q_OBJECT
// code for a class declared in this .cpp.
QTEST_GUILESS_MAIN(TrustBusinessTransferApiTest)
#include "tst_trust_business_transfer_api.moc"

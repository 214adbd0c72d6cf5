// The posting services without a screen: the entry's JSON forms, the checks of Save and of the
// edit dialog, the description rules, and the batch post on the wire with every reply case.
#include "await.h"
#include "test_env.h"

#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "posting/posting_configs.h"
#include "posting/services/batch_post.h"
#include "posting/services/posting_entry.h"

#include <QTest>

using Reply = FixtureServer::Reply;
// Q_DECLARE_METATYPE lets a QVariant hold Reply, which QTest needs before addColumn<Reply> and
// QFETCH(Reply, ...) can use it as a data column in replyCases.
Q_DECLARE_METATYPE(Reply)
using posting::Entry;
using posting::EntryForm;

namespace {

// Builds one entry with fixed text fields and the given amount in cents. Flags not set here keep
// Entry's defaults, which the expected JSON shows as false. Example: entry(150000) is R 1 500 and
// goes out as "amount":1500.0.
Entry entry(qint64 cents, QDate posted = QDate(2025, 3, 5))
{
    Entry e;
    e.accountNumber = QStringLiteral("P0001");
    e.parties = QStringLiteral("A // B");
    e.postingDate = posted;
    e.description = QStringLiteral("TRec");
    e.receiptNumber = QStringLiteral("R1");
    e.amount = Money::fromCents(cents);
    e.paymentMethod = QStringLiteral("EFT");
    e.bankNumber = QStringLiteral("N2");
    return e;
}

// The display text of the failure the post ends with; empty on success.
QString postFailure(const posting::BatchRules &rules, const QList<Entry> &entries, const QString &fallback,
                    posting::BatchResult *result = nullptr)
{
    try {
        // The fixed 4 March 2025 passed here is the day the screen opened, so receipt bodies carry
        // "rdatm":"20250304" while postingDate stays 2025-03-05.
        const posting::BatchResult r = testing::await(posting::postBatch(rules, entries, fallback, QDate(2025, 3, 4)));
        // The result is copied out only when the post returns; after a throw the caller's
        // BatchResult keeps what it held before.
        if (result)
            *result = r;
    } catch (const std::exception &e) {
        // Every exception becomes display text, so callers compare strings such as "Exception:
        // ..." or "ClientException: ..." instead of exception types.
        return failures::displayText(e);
    }
    return {};
}

} // namespace

// QTest runs each slot once per row of its _data companion, and the slots without one run once.
// Every test that touches the wire builds its own TestEnv, so stored preferences, server routes
// and logs do not carry over between rows.
class PostingServicesTest : public QObject {
    Q_OBJECT
private slots:
    void entryJsonForms_data();
    void entryJsonForms();
    void amountsAsTyped_data();
    void amountsAsTyped();
    void saveChecksInOrder_data();
    void saveChecksInOrder();
    void dialogChecksInOrder_data();
    void dialogChecksInOrder();
    void descriptionRules();
    void batchRequestOnTheWire_data();
    void batchRequestOnTheWire();
    void replyCases_data();
    void replyCases();
    void noUserIdSendsNothing_data();
    void noUserIdSendsNothing();
    void transportFailureKeepsItsOwnText();
    void largeRepliesAreLoggedCut();
};

// Three forms are compared as whole dumped text, so key order counts. WithOpenedDate puts rdatm,
// the opened day as yyyyMMdd, right after postingDate. Fee adds incomeAccount after accountNumber
// and fills rdatm with the posting date in ISO form, 2025-03-05, not the opened day. Plain and
// WithOpenedDate leave incomeAccount out even though the entry has one.
void PostingServicesTest::entryJsonForms_data()
{
    QTest::addColumn<int>("form");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << int(EntryForm::Plain)
                           << R"({"accountNumber":"P0001","parties":"A // B","postingDate":"2025-03-05",)"
                              R"("description":"TRec","receiptNumber":"R1","amount":1500.0,"paymentMethod":"EFT",)"
                              R"("bankNumber":"N2","postTotalNil":false,"investmentInterest":true,)"
                              R"("smsThankYou":false,"debitCollection":true})";
    QTest::newRow("with the day the screen opened")
        << int(EntryForm::WithOpenedDate)
        << R"({"accountNumber":"P0001","parties":"A // B","postingDate":"2025-03-05","rdatm":"20250304",)"
           R"("description":"TRec","receiptNumber":"R1","amount":1500.0,"paymentMethod":"EFT",)"
           R"("bankNumber":"N2","postTotalNil":false,"investmentInterest":true,)"
           R"("smsThankYou":false,"debitCollection":true})";
    QTest::newRow("fee") << int(EntryForm::Fee)
                         << R"({"accountNumber":"P0001","incomeAccount":"ZF0002","parties":"A // B",)"
                            R"("postingDate":"2025-03-05","rdatm":"2025-03-05","description":"TRec",)"
                            R"("receiptNumber":"R1","amount":1500.0,"paymentMethod":"EFT","bankNumber":"N2",)"
                            R"("postTotalNil":false,"investmentInterest":true,"smsThankYou":false,)"
                            R"("debitCollection":true})";
}

// The form travels through the table as an int and is cast back to EntryForm in the QCOMPARE.
void PostingServicesTest::entryJsonForms()
{
    QFETCH(int, form);
    QFETCH(QString, expected);
    Entry e = entry(150000);
    e.incomeAccount = QStringLiteral("ZF0002");
    e.investmentInterest = true;
    e.debitCollection = true;
    // A whole amount keeps its ".0" (150000 cents gives 1500.0), and the two flags set above are
    // the only ones that read true.
    QCOMPARE(json::dump(posting::entryJson(e, EntryForm(form), QDate(2025, 3, 4))), expected);
    // Years below 1000 are padded on the wire.
    e.postingDate = QDate(987, 1, 2);
    // For year 987 the opened date is padded to four year digits, giving "09870102". The Plain
    // call passes no opened date at all.
    QCOMPARE(json::toText(posting::entryJson(e, EntryForm::WithOpenedDate, QDate(987, 1, 2))["rdatm"]),
             QStringLiteral("09870102"));
    QCOMPARE(json::toText(posting::entryJson(e, EntryForm::Plain)["postingDate"]), QStringLiteral("0987-01-02"));
}

// The read column holds cents as decimal text, so 64-bit amounts need no numeric column. A comma
// followed by exactly three digits is taken as a group separator ("1,250" gives 125000), and
// otherwise it is a decimal comma ("1,5" gives 150). Mixing separator kinds, uneven groups, a
// leading 0 group and a trailing comma are all refused. Wire texts drop trailing zeros after the
// point but keep ".0" on whole amounts.
void PostingServicesTest::amountsAsTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read"); // "none", or the cents
    QTest::addColumn<QString>("wire"); // the JSON number sent
    QTest::newRow("thousands separator") << "1,234.50"
                                         << "123450"
                                         << "1234.5";
    QTest::newRow("whole") << "1500"
                           << "150000"
                           << "1500.0";
    // The decimal comma and blanks between groups of three, as amounts are written in South Africa.
    QTest::newRow("decimal comma") << "1250,50"
                                   << "125050"
                                   << "1250.5";
    QTest::newRow("decimal comma, one digit") << "1,5"
                                              << "150"
                                              << "1.5";
    QTest::newRow("comma before three digits groups") << "1,250"
                                                      << "125000"
                                                      << "1250.0";
    QTest::newRow("blank groups, decimal point") << "1 250.00"
                                                 << "125000"
                                                 << "1250.0";
    QTest::newRow("no-break blank groups, decimal comma") << QStringLiteral("-1\u00a0234\u00a0567,89") << "-123456789"
                                                          << "-1234567.89";
    QTest::newRow("comma groups") << "12,345,678.9"
                                  << "1234567890"
                                  << "12345678.9";
    // A bare decimal comma with no whole rand still reads: ",5" is 50 cents and goes out as 0.5.
    QTest::newRow("decimal comma without whole rand") << ",5"
                                                      << "50"
                                                      << "0.5";
    // Four digits after the only comma fit neither a group of three nor two decimals, so the text
    // is refused.
    QTest::newRow("comma before four digits") << "1,2345"
                                              << "none"
                                              << "";
    QTest::newRow("comma as group and decimal") << "1,250,50"
                                                << "none"
                                                << "";
    QTest::newRow("points as groups") << "1.250,50"
                                      << "none"
                                      << "";
    QTest::newRow("group of two") << "12 34"
                                  << "none"
                                  << "";
    QTest::newRow("first group of four") << "1234,567"
                                         << "none"
                                         << "";
    QTest::newRow("two kinds of group") << "1,234 567"
                                        << "none"
                                        << "";
    QTest::newRow("double blank") << "1  250"
                                  << "none"
                                  << "";
    // "0,500" could be a group or three decimals, and a group may not follow a leading zero, so it
    // is refused.
    QTest::newRow("leading zero group") << "0,500"
                                        << "none"
                                        << "";
    QTest::newRow("trailing comma") << "1,"
                                    << "none"
                                    << "";
    // Up to 2^46 rand every amount goes out as exactly its cents; above it cents are lost.
    QTest::newRow("largest amount") << "70 368 744 177 664.00"
                                    << "7036874417766400"
                                    << "70368744177664.0";
    QTest::newRow("largest amount, negative") << "-70368744177664"
                                              << "-7036874417766400"
                                              << "-70368744177664.0";
    QTest::newRow("a cent above the largest") << "70368744177664.01"
                                              << "none"
                                              << "";
    // 90071992547409.91 rand is 9007199254740991 cents, 2^53 - 1, which fits a double as a whole
    // number of cents, yet it is still refused because it lies above 2^46 rand. Between 2^46 and
    // 2^47 rand, neighbouring doubles are 2^-6 (about 0.0156) rand apart, which is wider than a
    // cent.
    QTest::newRow("cents lost below 2^53 cents") << "90071992547409.91"
                                                 << "none"
                                                 << "";
    QTest::newRow("R 100 trillion less a cent") << "99999999999999.99"
                                                << "none"
                                                << "";
    QTest::newRow("twenty digits") << "99999999999999999999"
                                   << "none"
                                   << "";
    // Blanks around the text are trimmed before reading. One decimal digit is read as tens of
    // cents, so 250.5 is 25050.
    QTest::newRow("blanks around") << " 250.5 "
                                   << "25050"
                                   << "250.5";
    QTest::newRow("cents") << "0.01"
                           << "1"
                           << "0.01";
    QTest::newRow("negative") << "-5"
                              << "-500"
                              << "-5.0";
    QTest::newRow("three decimals refused") << "1.005"
                                            << "none"
                                            << "";
    QTest::newRow("letters") << "abc"
                             << "none"
                             << "";
    QTest::newRow("empty") << ""
                           << "none"
                           << "";
    // NaN, Infinity and exponent forms, which general double parsing would take, are all refused.
    QTest::newRow("not a number") << "NaN"
                                  << "none"
                                  << "";
    QTest::newRow("infinity") << "Infinity"
                              << "none"
                              << "";
    QTest::newRow("exponent") << "1e3"
                              << "none"
                              << "";
}

// A "none" row expects an empty optional and stops there. Every other row checks both the cents
// and the JSON number Money::toJson writes.
void PostingServicesTest::amountsAsTyped()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    QFETCH(QString, wire);
    const std::optional<Money> m = posting::readAmount(text);
    if (read == QLatin1String("none")) {
        QVERIFY(!m);
        return;
    }
    QVERIFY(m);
    QCOMPARE(QString::number(m->cents()), read);
    QCOMPARE(json::dump(m->toJson()), wire);
}

// formProblem reports only the first failing check, in this order: account picked, account text,
// description, receipt number, amount. Each row leaves the later fields empty or bad, so the
// expected message shows that the earlier check wins. For example, the receipt row has amount
// "abc" but still names the receipt. A field of -1 marks a row with no problem.
void PostingServicesTest::saveChecksInOrder_data()
{
    QTest::addColumn<bool>("picked");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("receipt");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("field");
    QTest::newRow("no account picked comes first")
        << false << ""
        << ""
        << ""
        << ""
        << "Please select an account from the account list." << int(posting::Field::Account);
    // A picked account whose text is only blanks fails on the account field, because the texts are
    // trimmed before the empty check.
    QTest::newRow("account text empty") << true << "  "
                                        << "d"
                                        << "r"
                                        << "1"
                                        << "Please enter the account number." << int(posting::Field::Account);
    QTest::newRow("description of blanks") << true << "P1"
                                           << "   "
                                           << ""
                                           << ""
                                           << "Please enter a description." << int(posting::Field::Description);
    QTest::newRow("receipt number blank") << true << "P1"
                                          << "d"
                                          << " "
                                          << "abc"
                                          << "Please enter the receipt number." << int(posting::Field::ReceiptNumber);
    // The amount must read under readAmount's rules and be above zero: 0 and -5 read fine but are
    // refused here, and 10.005 does not read at all.
    QTest::newRow("zero") << true << "P1"
                          << "d"
                          << "r"
                          << "0"
                          << "Please enter a valid receipt amount." << int(posting::Field::Amount);
    QTest::newRow("negative") << true << "P1"
                              << "d"
                              << "r"
                              << "-5"
                              << "Please enter a valid receipt amount." << int(posting::Field::Amount);
    QTest::newRow("sub-cent") << true << "P1"
                              << "d"
                              << "r"
                              << "10.005"
                              << "Please enter a valid receipt amount." << int(posting::Field::Amount);
    // Padded texts pass because they are trimmed, and "1,234.50" reads as 123450 cents.
    QTest::newRow("passes") << true << " P1 "
                            << " d "
                            << " r "
                            << "1,234.50"
                            << "" << -1;
}

void PostingServicesTest::saveChecksInOrder()
{
    QFETCH(bool, picked);
    QFETCH(QString, account);
    QFETCH(QString, description);
    QFETCH(QString, receipt);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    QFETCH(int, field);
    const std::optional<posting::Problem> problem =
        posting::formProblem({picked, account, description, receipt, amount});
    QCOMPARE(problem ? problem->text : QString(), message);
    QCOMPARE(problem ? int(problem->field) : -1, field);
}

// The dialog has no account check, so the description comes first, and its amount text ("a valid
// amount") differs from Save's ("a valid receipt amount"). An empty amount and one that reads as
// zero give the same message.
void PostingServicesTest::dialogChecksInOrder_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("receipt");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("field");
    QTest::newRow("everything missing") << " "
                                        << ""
                                        << "0"
                                        << "Please enter a description." << int(posting::Field::Description);
    QTest::newRow("receipt number") << "d"
                                    << "  "
                                    << ""
                                    << "Please enter the receipt number." << int(posting::Field::ReceiptNumber);
    QTest::newRow("empty amount") << "d"
                                  << "r"
                                  << ""
                                  << "Please enter a valid amount." << int(posting::Field::Amount);
    QTest::newRow("0.00") << "d"
                          << "r"
                          << "0.00"
                          << "Please enter a valid amount." << int(posting::Field::Amount);
    QTest::newRow("passes") << "d"
                            << "r"
                            << "1,250.50"
                            << "" << -1;
}

// The same Problem shape as Save comes back, with -1 standing for no problem.
void PostingServicesTest::dialogChecksInOrder()
{
    QFETCH(QString, description);
    QFETCH(QString, receipt);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    QFETCH(int, field);
    const std::optional<posting::Problem> problem = posting::dialogProblem({description, receipt, amount});
    QCOMPARE(problem ? problem->text : QString(), message);
    QCOMPARE(problem ? int(problem->field) : -1, field);
}

// numbered prefixes a description with "<n>) ". In both lookups the account number is trimmed and
// matched without regard to case, as " zt0001 " and " bp0000 " show. For ZT0001 the two ledgers'
// default texts differ only in their leading T or B. Accounts with no special text get a ledger
// prefix, " - ", and the parties, so empty parties leave a trailing "- ". Accounts without presets
// give an empty list.
void PostingServicesTest::descriptionRules()
{
    using posting::Ledger;
    QCOMPARE(posting::standardDescriptions().size(), 20);
    QCOMPARE(posting::numbered(1, posting::standardDescriptions().first()), QStringLiteral("1) Attorney & Client Fee"));
    QCOMPARE(posting::standardDescriptions()[2], QStringLiteral("Email Correspondence"));
    QCOMPARE(posting::standardDescriptions().last(), QStringLiteral("Travel / Consultation"));

    QCOMPARE(posting::defaultChequeDescription(Ledger::Trust, QStringLiteral(" zt0001 "), QStringLiteral("X")),
             QStringLiteral("TCheq Trf from ABSA Tr to FNB Bus - Oct '24 -"));
    QCOMPARE(posting::defaultChequeDescription(Ledger::Business, QStringLiteral("ZT0001"), QStringLiteral("X")),
             QStringLiteral("BCheq Trf from ABSA Tr to FNB Bus - Oct '24 -"));
    QCOMPARE(posting::defaultChequeDescription(Ledger::Business, QStringLiteral("bp0000"), QStringLiteral("X")),
             QStringLiteral("TTj Bankcost- Bankstaat   (FNB)"));
    QCOMPARE(posting::defaultChequeDescription(Ledger::Trust, QStringLiteral("P1"), QStringLiteral("A // B")),
             QStringLiteral("Tcheq - A // B"));
    QCOMPARE(posting::defaultChequeDescription(Ledger::Business, QStringLiteral("P1"), QString()),
             QStringLiteral("BCheq - "));

    QCOMPARE(posting::chequePresets(Ledger::Business, QStringLiteral(" bp0000 ")),
             QStringList(
                 {QStringLiteral("TKw Credit Interest - Bankstaat 314"), QStringLiteral("Redirect Of VAT Charge To")}));
    QCOMPARE(posting::chequePresets(Ledger::Trust, QStringLiteral("ZT0001")),
             QStringList({QStringLiteral("TCheq Trf from ABSA Tr to FNB Bus - Oct '24 -")}));
    QVERIFY(posting::chequePresets(Ledger::Trust, QStringLiteral("ZT0002")).isEmpty());
}

// Each screen posts to its own path. Receipt screens send the opened day as rdatm and list entries
// under "receipts", while cheque screens leave rdatm out and use "cheques".
void PostingServicesTest::batchRequestOnTheWire_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("listKey");
    QTest::addColumn<bool>("rdatm");
    QTest::newRow("trust receipts") << "trustReceipts"
                                    << "/api/insert_transactions_drevanti.php"
                                    << "receipts" << true;
    QTest::newRow("trust cheques") << "trustCheques"
                                   << "/api/insert_cheque_transactions_drevanti.php"
                                   << "cheques" << false;
    QTest::newRow("business receipts") << "businessReceipts"
                                       << "/api/insert_btransactions_drevanti.php"
                                       << "receipts" << true;
    QTest::newRow("business cheques") << "businessCheques"
                                      << "/api/insert_cheque_btransactions_drevanti.php"
                                      << "cheques" << false;
}

void PostingServicesTest::batchRequestOnTheWire()
{
    QFETCH(QString, screen);
    QFETCH(QString, path);
    QFETCH(QString, listKey);
    QFETCH(bool, rdatm);
    TestEnv env;
    // The stored userId 7 is what appears in the body, even though "99" is passed as the fallback
    // below, so a stored id wins over the fallback.
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(path, Reply::json({{"success", true}}));
    // Maps a row's screen name to its config factory. value(screen)() calls the factory, and .post
    // picks out the batch rules.
    const QHash<QString, PostingScreenConfig (*)()> configs{
        {QStringLiteral("trustReceipts"), posting_configs::trustReceipts},
        {QStringLiteral("trustCheques"), posting_configs::trustCheques},
        {QStringLiteral("businessReceipts"), posting_configs::businessReceipts},
        {QStringLiteral("businessCheques"), posting_configs::businessCheques}};
    const posting::BatchRules rules = configs.value(screen)().post;
    const QList<Entry> two{entry(10000), entry(25050)};
    QCOMPARE(postFailure(rules, two, QStringLiteral("99")), QString());

    // Both entries go out in a single POST rather than one request each.
    QCOMPARE(env.server().requests.size(), 1);
    const FixtureServer::Request &r = env.server().requests.first();
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.path, path);
    QCOMPARE(r.header("content-type"), QByteArray("application/json"));
    QCOMPARE(r.header("accept"), QByteArray("application/json"));
    // rdatm sits between postingDate and description, matching entryJson's WithOpenedDate form
    // with the opened day fixed by postFailure.
    const QString opened = rdatm ? QString::fromUtf8(R"("rdatm":"20250304",)") : QString();
    const QString item =
        QString::fromUtf8(R"({"accountNumber":"P0001","parties":"A // B","postingDate":"2025-03-05",)") + opened +
        QString::fromUtf8(R"("description":"TRec","receiptNumber":"R1","amount":%1,)"
                          R"("paymentMethod":"EFT","bankNumber":"N2","postTotalNil":false,)"
                          R"("investmentInterest":false,"smsThankYou":false,"debitCollection":false})");
    // The expected body is {"userId":7,"<listKey>":[item,item]}. The amounts 10000 and 25050 cents
    // are written 100.0 and 250.5, and every flag is false because entry() sets none.
    const QString body = QString::fromUtf8(R"({"userId":7,")") + listKey + QString::fromUtf8(R"(":[)") +
                         item.arg(QStringLiteral("100.0")) + QLatin1Char(',') + item.arg(QStringLiteral("250.5")) +
                         QStringLiteral("]}");
    QCOMPARE(QString::fromUtf8(r.body), body);
}

// With no usable count the number of entries sent (2) is reported, and with no total the sum
// 100.00 + 250.50 is shown as "350.50". A total the server does give is shown as sent: the string
// "999", 150.5, 1500.0 and the integer 350 each keep their own form. A fractional count is cut
// toward zero (2.9 gives 2), and count 0 is kept.
void PostingServicesTest::replyCases_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("businessCheques");
    QTest::addColumn<QString>("message");
    const QString fail = QStringLiteral("Posting failed after 0 receipt(s):\n");
    QTest::newRow("only success") << Reply::json({{"success", true}}) << false
                                  << "2 receipt(s) posted successfully. Total: R 350.50";
    QTest::newRow("count and total as a string")
        << Reply::json({{"success", true}, {"count", 7}, {"totalAmount", "999"}}) << false
        << "7 receipt(s) posted successfully. Total: R 999";
    QTest::newRow("count as text falls back") << Reply::json({{"success", true}, {"count", "2"}}) << false
                                              << "2 receipt(s) posted successfully. Total: R 350.50";
    QTest::newRow("count 2.9 reports 2") << Reply::json({{"success", true}, {"count", 2.9}, {"totalAmount", 150.5}})
                                         << false << "2 receipt(s) posted successfully. Total: R 150.5";
    QTest::newRow("count 0 and a whole total")
        << Reply::json({{"success", true}, {"count", 0}, {"totalAmount", 1500.0}}) << false
        << "0 receipt(s) posted successfully. Total: R 1500.0";
    // A count beyond 64 bits or not finite is no count: the number of entries sent is reported.
    for (const auto &[name, count] :
         {std::pair{"count 2^63", ordered_json(9223372036854775808ULL)},
          std::pair{"count 2^64 - 1", ordered_json(18446744073709551615ULL)},
          std::pair{"count 1e300", ordered_json(1e300)}, std::pair{"count -1e300", ordered_json(-1e300)},
          std::pair{"count 2^63 as a double", ordered_json(9223372036854775808.0)}})
        QTest::newRow(name) << Reply::json({{"success", true}, {"count", count}}) << false
                            << "2 receipt(s) posted successfully. Total: R 350.50";
    // 9223372036854774784 is 2^63 - 1024, the largest double below 2^63, so it still fits a signed
    // 64-bit count and is reported in full.
    QTest::newRow("count just below 2^63 as a double")
        << Reply::json({{"success", true}, {"count", 9223372036854774784.0}}) << false
        << "9223372036854774784 receipt(s) posted successfully. Total: R 350.50";
    QTest::newRow("integer total") << Reply::json({{"success", true}, {"totalAmount", 350}}) << false
                                   << "2 receipt(s) posted successfully. Total: R 350";
    // Only the business cheque rules say "cheque(s)"; the trust cheque rules later in this file
    // still say "receipt(s)".
    QTest::newRow("business cheques' words")
        << Reply::json({{"success", true}}) << true << "2 cheque(s) posted successfully. Total: R 350.50";
    // Success counts only as the JSON boolean true: the string "true" and the number 1 both fail.
    // The message text follows "Exception: ", or "Unknown PHP error" stands in when it is absent.
    QTest::newRow("success as text") << Reply::json({{"success", "true"}}) << false
                                     << fail + QStringLiteral("Exception: Unknown PHP error");
    QTest::newRow("success as 1") << Reply::json({{"success", 1}, {"message", "No"}}) << false
                                  << fail + QStringLiteral("Exception: No");
    // A non-empty error is added after a blank line and "PHP Error:". Empty or null message and
    // error values are treated as missing.
    QTest::newRow("message and error") << Reply::json(
                                              {{"success", false}, {"message", "Duplicate"}, {"error", "row 2"}})
                                       << false << fail + QStringLiteral("Exception: Duplicate\n\nPHP Error:\nrow 2");
    QTest::newRow("empty error adds nothing") << Reply::json({{"success", false}, {"error", ""}}) << false
                                              << fail + QStringLiteral("Exception: Unknown PHP error");
    QTest::newRow("null message") << Reply::json({{"success", false}, {"message", nullptr}, {"error", nullptr}})
                                  << false << fail + QStringLiteral("Exception: Unknown PHP error");
    // A status outside success reports the code, its reason phrase and the raw body, whatever the
    // body holds.
    QTest::newRow("status 500")
        << Reply::text("<html>down</html>", 500) << false
        << fail + QStringLiteral("Exception: HTTP 500 Internal Server Error\nPHP Response:\n<html>down</html>");
    // Valid JSON that is not an object is its own failure, and the raw text is appended to it.
    QTest::newRow("json array") << Reply::text("[1,2]", 200, "application/json") << false
                                << fail + QStringLiteral("Exception: Unexpected PHP response format:\n[1,2]");
    // A body that does not parse as JSON reports the HTTP status and the raw body, which is empty
    // here so the text ends right after its heading.
    QTest::newRow("empty body")
        << Reply::text("", 200) << false
        << fail +
               QStringLiteral("Exception: PHP did not return valid JSON.\n\nHTTP Status: 200\n\nRaw PHP Response:\n");
    QTest::newRow("not json, business cheques") << Reply::text("oops", 200) << true
                                                << "Posting failed after 0 cheque(s):\nException: PHP did not return "
                                                   "valid JSON.\n\nHTTP Status: 200\n\nRaw PHP Response:\noops";
    // The server's redirect is not followed, so the 302 itself fails with an empty response body.
    QTest::newRow("a redirect not followed") << Reply::redirect(302, "https://elsewhere.test/x") << false
                                             << fail + QStringLiteral("Exception: HTTP 302 Found\nPHP Response:\n");
}

void PostingServicesTest::replyCases()
{
    QFETCH(Reply, reply);
    QFETCH(bool, businessCheques);
    QFETCH(QString, message);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    const posting::BatchRules rules =
        businessCheques ? posting_configs::businessCheques().post : posting_configs::businessReceipts().post;
    // The route is "/api/" plus the rules' endpoint, so the endpoint is the path without that
    // prefix.
    env.server().route(QStringLiteral("/api/") + rules.endpoint, reply);
    posting::BatchResult result;
    const QString failure = postFailure(rules, {entry(10000), entry(25050)}, QStringLiteral("7"), &result);
    // A post that succeeds is judged by successMessage on the returned result, and a failed one by
    // failureMessage wrapping the failure text, which always names 0 posted.
    QCOMPARE(failure.isEmpty() ? posting::successMessage(rules, result) : posting::failureMessage(rules, failure),
             message);
}

// Each screen words its missing-id failure differently; both cheque texts and receipt texts are
// pinned here.
void PostingServicesTest::noUserIdSendsNothing_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("text");
    QTest::newRow("trust receipts") << "trustReceipts"
                                    << "Exception: User ID not found. Please log out and log in again.";
    QTest::newRow("trust cheques") << "trustCheques"
                                   << "Exception: User ID not found in saved preferences. Please log in again.";
    QTest::newRow("business receipts") << "businessReceipts"
                                       << "Exception: User ID not found. Please log in again.";
    QTest::newRow("business cheques") << "businessCheques"
                                      << "Exception: User ID not found. Please log in again.";
}

void PostingServicesTest::noUserIdSendsNothing()
{
    QFETCH(QString, screen);
    QFETCH(QString, text);
    TestEnv env;
    const QHash<QString, PostingScreenConfig (*)()> configs{
        {QStringLiteral("trustReceipts"), posting_configs::trustReceipts},
        {QStringLiteral("trustCheques"), posting_configs::trustCheques},
        {QStringLiteral("businessReceipts"), posting_configs::businessReceipts},
        {QStringLiteral("businessCheques"), posting_configs::businessCheques}};
    // A screen id that is no number, nothing stored, nobody remembered.
    const QList<Entry> one{entry(100)};
    // No userId is stored in this TestEnv and "abc" is not a number, so the post fails before any
    // request, as the empty request list then confirms.
    QCOMPARE(postFailure(configs.value(screen)().post, one, QStringLiteral("abc")), text);
    QVERIFY(env.server().requests.isEmpty());
    // The required form of the fee screens names a state failure.
    posting::BatchRules required = posting_configs::businessReceipts().post;
    required.requireUserId = true;
    QCOMPARE(postFailure(required, one, QStringLiteral("0")),
             QStringLiteral("Bad state: User ID not available. Please log in again."));
}

void PostingServicesTest::transportFailureKeepsItsOwnText()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    const posting::BatchRules rules = posting_configs::trustCheques().post;
    // The lambda runs at once and yields a JSON success reply that the fixture server cuts off
    // partway, so the failure comes from the transport, not from reading the reply.
    env.server().route(QStringLiteral("/api/") + rules.endpoint, [] {
        Reply r = Reply::json({{"success", true}});
        r.closeMidReply = true;
        return r;
    }());
    const QList<Entry> one{entry(100)};
    const QString failure = postFailure(rules, one, QStringLiteral("7"));
    // The transport failure keeps its own "ClientException: " prefix instead of being rewritten as
    // "Exception: ". QVERIFY2 prints the whole text if it does not.
    QVERIFY2(failure.startsWith(QStringLiteral("ClientException: ")), qPrintable(failure));
    // failureMessage adds the posted-count line whatever the failure's prefix, and trust cheque
    // rules use receipt words there.
    QVERIFY(posting::failureMessage(rules, failure).startsWith(QStringLiteral("Posting failed after 0 receipt(s):\n")));
}

void PostingServicesTest::largeRepliesAreLoggedCut()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    const posting::BatchRules rules = posting_configs::businessReceipts().post;
    // The body is 27 bytes of `{"success":true,"message":"`, 200000 'm' bytes and the closing 2
    // bytes, 200029 in all, which is the size the log note must report.
    const QByteArray body = R"({"success":true,"message":")" + QByteArray(200'000, 'm') + "\"}";
    env.server().route(QStringLiteral("/api/") + rules.endpoint, Reply::text(body, 200, "application/json"));
    posting::BatchResult result;
    QCOMPARE(postFailure(rules, {entry(10000)}, QStringLiteral("7"), &result), QString());
    // The reply carries no count, so the count falls back to the single entry sent.
    QCOMPARE(result.count, qint64(1));
    // The body and the decoded reply are logged, each cut with a note of its size.
    const qsizetype bodyAt = env.log.indexOf(QStringLiteral("BODY:"));
    QVERIFY(bodyAt >= 0);
    QVERIFY2(env.log[bodyAt + 1].endsWith(QStringLiteral(" [... cut: 200029 bytes in all]")),
             qPrintable(env.log[bodyAt + 1].right(60)));
    const qsizetype decodedAt = env.log.indexOf(QStringLiteral("DECODED PHP RESPONSE:"));
    QVERIFY(decodedAt >= 0);
    // The decoded reply is logged pretty-printed with two-space indent, so it starts with the
    // success key and then the start of the long message.
    QVERIFY(env.log[decodedAt + 1].startsWith(QStringLiteral("{\n  \"success\": true,\n  \"message\": \"mmm")));
    // No logged line, headings and cut bodies alike, may be longer than debug_log::kLineLimit.
    for (const QString &line : std::as_const(env.log))
        QVERIFY(line.size() <= debug_log::kLineLimit);
}

// QTEST_MAIN supplies main() and runs every private slot. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp rather than in a header.
QTEST_MAIN(PostingServicesTest)
#include "tst_posting_services.moc"

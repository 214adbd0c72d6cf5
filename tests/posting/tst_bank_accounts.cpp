// The saved bank accounts without a screen: the merge of the stored list and the server's, the
// rewrite that keeps other users' and the other ledger's entries, a pick, and the save from a
// details page with its texts.
#include "await.h"
#include "test_env.h"

#include "core/prefs/preferences.h"
#include "core/util/failures.h"
#include "posting/services/bank_accounts.h"

#include <QTest>

using namespace std::chrono_literals;
using Reply = FixtureServer::Reply;
// Registering Reply as a metatype lets it travel through QTest data columns, as addColumn<Reply>
// and QFETCH(Reply, ...) below require.
Q_DECLARE_METATYPE(Reply)
using bank_accounts::Ledger;

namespace {

// The load path and the save path the fixture server is routed on; requests to any other path are
// not answered by these tests.
const QString kList = QStringLiteral("/api/get_bank_accounts.php");
const QString kSave = QStringLiteral("/api/save_bank_accounts.php");

// Reads a stored list back whether the pref holds a JSON value or, as store() writes it, JSON
// text; text that fails to parse comes back as a null json value, so size() on it is 0.
ordered_json storedList(TestEnv &env, const char *key)
{
    const ordered_json v = env.prefs()->value(QString::fromLatin1(key));
    return v.is_string() ? json::parse(json::qstr(v.get<std::string>())).value_or(ordered_json()) : v;
}

// Writes the list as dumped JSON text, the same form the service reads and the form storedList
// parses back.
void store(TestEnv &env, const char *key, const ordered_json &list)
{
    env.prefs()->setString(QString::fromLatin1(key), json::dump(list));
}

// A stored list of two users and both ledgers, in the shapes older versions wrote.
ordered_json mixedList()
{
    // For user 7 and the trust ledger only entries 1 and 4 count; entry 0 belongs to user 8, entry
    // 2 is not an object and entry 3 is a business account, so a trust rewrite must keep those
    // three untouched.
    return ordered_json::array({
        {{"userId", 8}, {"accountType", "TRUST"}, {"bankCode", "Y1"}, {"accountNumber", "800"}},
        {{"user_id", "7"},
         {"account_type", "trust"},
         {"bank_code", "Y2"},
         {"account_number", " 111 "},
         {"bank_name", "ABSA"},
         {"isDefault", true}},
        "not an object",
        {{"userId", 7}, {"accountType", "BUSINESS"}, {"bankCode", "B1"}, {"accountNumber", "700"}},
        {{"userId", "7"},
         {"accountType", "TRUST"},
         {"bankCode", "Y1"},
         {"accountNumber", "222"},
         {"accountName", "Main"}},
    });
}

// Collects one member's text from each account in order; a missing member compares equal to
// QString(), which is how the tests check that a value is absent.
QStringList texts(const QList<ordered_json> &accounts, const char *key)
{
    QStringList out;
    for (const ordered_json &a : accounts)
        out << json::toText(json::member(a, key));
    return out;
}

// An empty optional means the service produced no list at all, as for a missing user id, not an
// empty list.
std::optional<QList<ordered_json>> load(Ledger ledger, const QString &userId)
{
    return testing::await(bank_accounts::load(ledger, userId));
}

// Returns an empty string when the save succeeds and the failure's display text when it throws;
// result is written only on success, so a failed save leaves the caller's map as it was.
QString saveFailure(const bank_accounts::NewAccount &account, Ledger ledger, QMap<QString, QString> *result = nullptr)
{
    try {
        const QMap<QString, QString> r = testing::await(bank_accounts::save(ledger, account));
        if (result)
            *result = r;
    } catch (const std::exception &e) {
        return failures::displayText(e);
    }
    return {};
}

// The name, account number and branch code are padded with spaces so the save tests can see them
// trimmed in the request body and in the stored entry.
bank_accounts::NewAccount fnb(const QString &name = QStringLiteral(" Main Trust "))
{
    return {QStringLiteral("7"),
            QStringLiteral("Y1"),
            QStringLiteral("FNB"),
            QStringLiteral("assets/icon/fnb.png"),
            name,
            QStringLiteral(" 62001 "),
            QStringLiteral(" 250655 ")};
}

} // namespace

// Each slot builds its own TestEnv, so prefs, the fixture server and the log start empty in every
// test.
class BankAccountsTest : public QObject {
    Q_OBJECT
private slots:
    // The load and save limits are shared by all tests; serverFailuresKeepTheLocalAccounts lowers
    // loadLimit to 300ms, so each test restores the long limits here first.
    void init()
    {
        bank_accounts::loadLimit = 20s;
        bank_accounts::saveLimit = 30s;
    }
    void fixedBanks();
    void mergesLocalAndServerAccounts();
    void serverFailuresKeepTheLocalAccounts_data();
    void serverFailuresKeepTheLocalAccounts();
    void noUserIdLoadsNothing();
    void pickLeavesOneAccountOfTheUserAndLedger();
    void saveSendsAndStoresTheAccount_data();
    void saveSendsAndStoresTheAccount();
    void saveFailures_data();
    void saveFailures();
};

// The fixed lists are looked up per ledger and by exact code: B3 exists for business, N2 for
// neither ledger, and the lower-case y1 misses the trust Y1, so codes compare case-sensitively.
void BankAccountsTest::fixedBanks()
{
    // The trust list has five banks; the fifth, CAPITEC with code N1, is checked field by field.
    const QList<bank_accounts::Bank> trust = bank_accounts::fixedBanks(Ledger::Trust);
    QCOMPARE(trust.size(), 5);
    QCOMPARE(trust[4].code, QStringLiteral("N1"));
    QCOMPARE(trust[4].name, QStringLiteral("CAPITEC"));
    QCOMPARE(trust[4].logo, QStringLiteral("assets/icon/capitec.jpg"));
    QCOMPARE(bank_accounts::bankFor(Ledger::Business, QStringLiteral("B3"))->name, QStringLiteral("STANDARD BANK"));
    QVERIFY(!bank_accounts::bankFor(Ledger::Business, QStringLiteral("N2")));
    QVERIFY(!bank_accounts::bankFor(Ledger::Trust, QStringLiteral("y1")));
}

// Traces a merge for user 7 on the trust ledger: the stored entries 1 (" 111 " at Y2) and 4 ("222"
// at Y1) are local, and of the four server entries Y2/111 matches entry 1 after trimming, Y4/333
// is new, and the untyped Y3 entry and the BUSINESS B1 entry are dropped.
void BankAccountsTest::mergesLocalAndServerAccounts()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    store(env, "trust_accounts", mixedList());
    env.server().route(
        kList,
        Reply::json({{"success", true},
                     {"accounts", ordered_json::array({
                                      // the same account as the stored " 111 " at Y2
                                      {{"account_type", "trust"},
                                       {"bank_code", "Y2"},
                                       {"account_number", "111"},
                                       {"bank_name", "ABSA SERVER"},
                                       {"accountName", "From server"}},
                                      {{"account_type", "TRUST"}, {"bank_code", "Y4"}, {"account_number", "333"}},
                                      {{"bank_code", "Y3"}, {"account_number", "no type"}},
                                      {{"account_type", "BUSINESS"}, {"bank_code", "B1"}, {"account_number", "444"}},
                                  })}}));
    // The argument is "99", but the request query below carries userId=7, so the stored user id is
    // the one used.
    const std::optional<QList<ordered_json>> merged = load(Ledger::Trust, QStringLiteral("99"));
    QVERIFY(merged);
    // The server's version in the local one's place, then the other local one, then the new one.
    QCOMPARE(texts(*merged, "accountNumber"),
             QStringList({QStringLiteral("111"), QStringLiteral("222"), QStringLiteral("333")}));
    // Only the server's version of the first account has a bank name; neither the local "222"
    // entry nor the new "333" entry has one.
    QCOMPARE(texts(*merged, "bankName"), QStringList({QStringLiteral("ABSA SERVER"), QString(), QString()}));
    QCOMPARE(texts(*merged, "accountName"),
             QStringList({QStringLiteral("From server"), QStringLiteral("Main"), QString()}));
    // A server entry has exactly the eight keys; a local one keeps its own.
    QCOMPARE(merged->first().size(), size_t(8));
    // The server version replaces the local entry whole, so the local isDefault flag is not
    // carried over.
    QVERIFY(!merged->first().contains("isDefault"));
    // The server entry had no user id; the merge fills in the stored user id as the number 7.
    QVERIFY(json::member((*merged)[0], "userId") == ordered_json(7));
    // The local entry keeps its own keys and values, here its accountType of "TRUST".
    QVERIFY(json::member((*merged)[1], "accountType") == ordered_json("TRUST"));

    const FixtureServer::Request &r = env.server().requests.first();
    // The ledger goes to the server as account_type=TRUST, with an Accept header asking for JSON.
    QCOMPARE(r.rawQuery, QByteArray("userId=7&account_type=TRUST"));
    QCOMPARE(r.header("accept"), QByteArray("application/json"));

    // The rewrite keeps the other entries in order and puts the merged ones after them.
    bank_accounts::storeMerged(Ledger::Trust, *merged, QStringLiteral("99"));
    // Six entries remain: the three the merge did not take (entries 0, 2 and 3 of the old list, in
    // their old order) and then the three merged ones.
    const ordered_json stored = storedList(env, "trust_accounts");
    QCOMPARE(stored.size(), size_t(6));
    QVERIFY(stored[0] == mixedList()[0]);
    QVERIFY(stored[1] == mixedList()[2]);
    QVERIFY(stored[2] == mixedList()[3]);
    // Index 3 is the first merged entry, whose account number is now the server's trimmed "111".
    QCOMPARE(json::toText(stored[3]["accountNumber"]), QStringLiteral("111"));
    QCOMPARE(json::toText(stored[5]["accountNumber"]), QStringLiteral("333"));
}

// Each row is a reply the load treats as a failure: a non-200 status (even 201 with a list),
// success sent as text instead of a boolean, accounts that are not a list, a body that is not
// JSON, and a reply that never comes within loadLimit.
void BankAccountsTest::serverFailuresKeepTheLocalAccounts_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::newRow("status 500") << Reply::json({{"success", true}, {"accounts", ordered_json::array()}}, 500);
    QTest::newRow("status 201") << Reply::json({{"success", true}, {"accounts", {{{"account_type", "TRUST"}}}}}, 201);
    QTest::newRow("success as text") << Reply::json({{"success", "true"}, {"accounts", ordered_json::array()}});
    QTest::newRow("accounts not a list") << Reply::json({{"success", true}, {"accounts", "none"}});
    QTest::newRow("not json") << Reply::text("<html>");
    Reply hung = Reply::json({{"success", true}});
    hung.neverAnswer = true;
    QTest::newRow("no answer in time") << hung;
}

// In every failure case the load still yields user 7's two local trust accounts, and it logs how
// many there were.
void BankAccountsTest::serverFailuresKeepTheLocalAccounts()
{
    QFETCH(Reply, reply);
    TestEnv env;
    // A short limit makes the "no answer in time" row fail after 300ms; init restores the long
    // limit for the next test.
    bank_accounts::loadLimit = 300ms;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    store(env, "trust_accounts", mixedList());
    env.server().route(kList, reply);
    const std::optional<QList<ordered_json>> merged = load(Ledger::Trust, QString());
    QVERIFY(merged);
    // With no server match the stored " 111 " keeps its spaces; trimming happens only through a
    // match.
    QCOMPARE(texts(*merged, "accountNumber"), QStringList({QStringLiteral(" 111 "), QStringLiteral("222")}));
    // Snake-case values are taken up under the camel-case keys.
    QCOMPARE(json::toText(json::member(merged->first(), "bankName")), QStringLiteral("ABSA"));
    // The log line counts the local accounts found for the ledger, here entries 1 and 4 of the
    // stored list.
    QVERIFY(env.log.join(QLatin1Char('\n')).contains(QStringLiteral("TRUST: Local accounts = 2")));
}

// With no stored userId and the argument "x", the load gives no list, sends nothing and logs the
// ledger's name with the reason.
void BankAccountsTest::noUserIdLoadsNothing()
{
    TestEnv env;
    QVERIFY(!load(Ledger::Business, QStringLiteral("x")));
    QVERIFY(env.server().requests.isEmpty());
    QVERIFY(env.log.contains(QStringLiteral("Business: Invalid userId.")));
    // An unreadable stored list counts as empty; the server's accounts still come.
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // The business list pref holds text that is not JSON.
    env.prefs()->setString(QStringLiteral("business_accounts"), QStringLiteral("{not json"));
    env.server().route(
        kList,
        Reply::json({{"success", true},
                     {"accounts", {{{"accountType", "business"}, {"bankCode", "B2"}, {"accountNumber", "9"}}}}}));
    // The server entry uses camel-case keys and a lower-case "business" type and is still taken.
    const std::optional<QList<ordered_json>> merged = load(Ledger::Business, QString());
    QVERIFY(merged);
    QCOMPARE(texts(*merged, "bankCode"), QStringList({QStringLiteral("B2")}));
    // With nothing readable to keep, the rewrite stores just the one merged entry.
    bank_accounts::storeMerged(Ledger::Business, *merged, QString());
    QCOMPARE(storedList(env, "business_accounts").size(), size_t(1));
}

// A pick removes every trust entry of user 7 from the stored list and appends one built from the
// picked account, then records its number and bank code as the selected trust account.
void BankAccountsTest::pickLeavesOneAccountOfTheUserAndLedger()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    store(env, "trust_accounts", mixedList());
    const ordered_json picked = {{"bank_code", "Y2"}, {"account_number", "111"}, {"bankName", "ABSA"}};
    bank_accounts::storePick(Ledger::Trust, picked, QString());
    const ordered_json stored = storedList(env, "trust_accounts");
    // Four entries: the three other entries (0, 2 and 3) in their old order, then the picked one.
    QCOMPARE(stored.size(), size_t(4));
    QVERIFY(stored[0] == mixedList()[0]);
    QVERIFY(stored[1] == mixedList()[2]);
    QVERIFY(stored[2] == mixedList()[3]);
    // The picked account had no user id, type or default flag; all three are filled in on the
    // stored copy.
    QVERIFY(stored[3]["userId"] == ordered_json(7));
    QVERIFY(stored[3]["accountType"] == ordered_json("TRUST"));
    QVERIFY(stored[3]["isDefault"] == ordered_json(true));
    QCOMPARE(*env.prefs()->getString(QStringLiteral("selected_trust_account_number")), QStringLiteral("111"));
    QCOMPARE(*env.prefs()->getString(QStringLiteral("selected_trust_bank_code")), QStringLiteral("Y2"));

    // Without a user id nothing is written.
    env.prefs()->remove(QStringLiteral("userId"));
    // With userId removed from the prefs, the business pick writes no list.
    bank_accounts::storePick(Ledger::Business, picked, QStringLiteral("x"));
    // The check is on business_accounts because this pick was for the business ledger.
    QVERIFY(!env.prefs()->contains(QStringLiteral("business_accounts")));
}

// The ledger's type is sent as "TRUST" for trust and "Business" for business; each ledger has its
// own list key.
void BankAccountsTest::saveSendsAndStoresTheAccount_data()
{
    QTest::addColumn<int>("ledger");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("key");
    QTest::newRow("trust") << int(Ledger::Trust) << "TRUST"
                           << "trust_accounts";
    QTest::newRow("business") << int(Ledger::Business) << "Business"
                              << "business_accounts";
}

// Saves the padded FNB account for user 7, where the stored list already holds the same bank and
// number for user 7 (named "Old") and for user 8.
void BankAccountsTest::saveSendsAndStoresTheAccount()
{
    QFETCH(int, ledger);
    QFETCH(QString, type);
    QFETCH(QString, key);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // The same account already stored for this user, and one of another user.
    store(env, key.toLatin1().constData(),
          ordered_json::array({{{"userId", 7}, {"bankCode", "Y1"}, {"accountNumber", "62001"}, {"accountName", "Old"}},
                               {{"userId", 8}, {"bankCode", "Y1"}, {"accountNumber", "62001"}}}));
    // A 201 status counts as success for a save, unlike a load, which treats 201 as a failure.
    env.server().route(kSave, Reply::json({{"success", true}}, 201));
    QMap<QString, QString> result;
    // An empty text means the save threw nothing; result then holds the saved values.
    QCOMPARE(saveFailure(fnb(), Ledger(ledger), &result), QString());

    const FixtureServer::Request &r = env.server().requests.first();
    QCOMPARE(r.header("content-type"), QByteArray("application/json"));
    // The body carries userId as a number, the ledger's type, and trimmed values in snake-case
    // keys, in the order shown.
    QCOMPARE(QString::fromUtf8(r.body),
             QString::fromUtf8(R"({"userId":7,"account_type":"%1","bank_code":"Y1","bank_name":"FNB",)"
                               R"("bank_logo":"assets/icon/fnb.png","account_name":"Main Trust",)"
                               R"("account_number":"62001","branch_code":"250655"})")
                 .arg(type));
    const ordered_json stored = storedList(env, key.toLatin1().constData());
    // Two entries: user 8's is kept in front, and user 7's "Old" entry is replaced by the saved
    // account at the end.
    QCOMPARE(stored.size(), size_t(2));
    QVERIFY(stored[0]["userId"] == ordered_json(8));
    // The stored entry uses camel-case keys with accountType added last, and its account name is
    // trimmed.
    QCOMPARE(json::dump(stored[1]),
             QString::fromUtf8(R"({"userId":7,"bankCode":"Y1","bankName":"FNB","bankLogo":"assets/icon/fnb.png",)"
                               R"("accountName":"Main Trust","accountNumber":"62001","branchCode":"250655",)"
                               R"("accountType":"%1"})")
                 .arg(type));
    // The returned map gives the saved values by camel-case key, including the ledger's type text.
    QCOMPARE(result.value(QStringLiteral("accountType")), type);
    QCOMPARE(result.value(QStringLiteral("accountName")), QStringLiteral("Main Trust"));
    QCOMPARE(result.value(QStringLiteral("bankCode")), QStringLiteral("Y1"));
    // The business page writes no list under another spelling of the key.
    QVERIFY(!env.prefs()->contains(QStringLiteral("Business_accounts")));
}

// Each row names a reply, a ledger, the account's fallbackUserId and the expected text; TestEnv
// stores no userId here, so the fallback is the only user id.
void BankAccountsTest::saveFailures_data()
{
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<int>("ledger");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("text");
    // A fallback of "0" fails with the session text before any request is sent.
    QTest::newRow("no user id") << Reply::json({{"success", true}}) << int(Ledger::Trust) << "0"
                                << "Exception: Your session has expired. Please log in again.";
    // With success false and no message, the text names the ledger: "trust" in lower case,
    // "Business" as the business type is written.
    QTest::newRow("success false, no message") << Reply::json({{"success", false}}) << int(Ledger::Trust) << "7"
                                               << "Exception: Could not save the trust account.";
    QTest::newRow("business, no message") << Reply::json({{"success", false}}) << int(Ledger::Business) << "7"
                                          << "Exception: Could not save the Business account.";
    // A message from the server is shown as it stands, here from a 400 reply even though it says
    // success true.
    QTest::newRow("message of a 400") << Reply::json({{"success", true}, {"message", "Bad branch"}}, 400)
                                      << int(Ledger::Trust) << "7"
                                      << "Exception: Bad branch";
    // A reply that is not a JSON object gives the invalid-response text with the HTTP status, both
    // for an HTML page at 500 and for a JSON array at 200.
    QTest::newRow("html page") << Reply::text("<html>", 500, "text/html") << int(Ledger::Trust) << "7"
                               << "Exception: The server returned an invalid response (500).";
    QTest::newRow("json array") << Reply::text("[]", 200) << int(Ledger::Business) << "7"
                                << "Exception: The server returned an invalid response (200).";
}

// Runs one failing save and checks its display text, that neither ledger's list was stored, and
// how many requests went out.
void BankAccountsTest::saveFailures()
{
    QFETCH(Reply, reply);
    QFETCH(int, ledger);
    QFETCH(QString, fallback);
    QFETCH(QString, text);
    TestEnv env;
    env.server().route(kSave, reply);
    bank_accounts::NewAccount account = fnb();
    // The account's fallback user id is set from the row.
    account.fallbackUserId = fallback;
    QCOMPARE(saveFailure(account, Ledger(ledger)), text);
    // Nothing is stored after a failure.
    QVERIFY(!env.prefs()->contains(QStringLiteral("trust_accounts")));
    QVERIFY(!env.prefs()->contains(QStringLiteral("business_accounts")));
    // Only the "0" fallback stops the save before its request; every other row sends exactly one.
    QCOMPARE(env.server().requests.size(), fallback == QLatin1String("0") ? 0 : 1);
}

QTEST_MAIN(BankAccountsTest)
#include "tst_bank_accounts.moc"

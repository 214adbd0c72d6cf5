/*
 * Exercises the client form: the field tables, per-field checks, the amount filter and decimal
 * formatting are tested as plain functions, and ClientFormState is tested from end to end against
 * a fixture server. Each save test builds a TestEnv, sets the userId preference, routes the save
 * endpoint to a canned reply and fills fields by label through the type helper. It then awaits
 * save() and checks the Result's outcome and message together with the JSON body the server
 * received. Refusal and invalid cases also check that no request reached the server. The last test
 * holds a reply in flight to show that a second save during the first is ignored.
 */
#include "await.h"
#include "test_env.h"

#include "clients/services/client_form.h"
#include "core/prefs/last_account.h"
#include "core/prefs/preferences.h"

#include "core/util/launch.h"

#include <QTest>

using Reply = FixtureServer::Reply;
using Outcome = ClientFormState::Outcome;

namespace {

// Turns a braced list of UTF-8 literals into a QStringList, so expected label tables can be
// written inline and joined with +.
QStringList texts(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out << QString::fromUtf8(item);
    return out;
}

// Path the fixture server answers saves on; every save test in this file routes only this
// endpoint.
const QString kSave = QStringLiteral("/api/client_save.php");

// Finds a field by its label with a linear scan over the form's fields. It returns -1 when no
// field carries the label, so callers must check before indexing texts() or errors().
int indexOf(const ClientFormState &form, const QString &label)
{
    for (int i = 0; i < form.fields().size(); ++i)
        if (form.fields()[i].label == label)
            return i;
    return -1;
}

// Sets a field's text by label. QVERIFY2 returns only from this helper, not from the calling test,
// so a missing label records a failure, skips setText and lets the test run on.
void type(ClientFormState &form, const QString &label, const QString &text)
{
    const int i = indexOf(form, label);
    QVERIFY2(i >= 0, qPrintable(label));
    form.setText(i, text);
}

// Flattens fields to section/label strings, so a whole table, order included, compares in one
// QCOMPARE.
QStringList labels(const QList<client_form::Field> &fields)
{
    QStringList out;
    for (const client_form::Field &f : fields)
        out << f.section + QStringLiteral("/") + f.label;
    return out;
}

// Stored client for the edit tests: id 41, a comma-grouped judgement cost, a lower-case active
// flag and debtor "1". The tests expect each of these to be normalised on save or read.
Client stored()
{
    return Client{.id = 41,
                  .acno = QStringLiteral("P0041L"),
                  .name = QStringLiteral("Smit"),
                  .par1 = QStringLiteral("J Smit"),
                  .judgementcost = QStringLiteral("1,234.5"),
                  .amnt = QStringLiteral("100"),
                  .aktief = QStringLiteral("y"),
                  .debtor = QStringLiteral("1")};
}

} // namespace

class ClientFormTest : public QObject {
    Q_OBJECT
private slots:
    void fieldTables();
    void fieldChecks_data();
    void fieldChecks();
    void filteredAmounts_data();
    void filteredAmounts();
    void formatDecimal_data();
    void formatDecimal();
    void newClientRequest_data();
    void newClientRequest();
    void newClientRefusals();
    void saveResults_data();
    void saveResults();
    void editRequest();
    void editRefusals_data();
    void editRefusals();
    void oneSaveAtATime();
};

void ClientFormTest::fieldTables()
{
    // The thirteen fields both forms share. The edit table puts the account number before them and
    // the judgement cost between them and the three date fields.
    const QStringList shared =
        texts({"Client/Party 1", "Client/Party 2", "Contact/Telephone", "Contact/Email", "References/Client Reference",
               "References/Our Reference", "References/Other Reference", "Address/Address 1", "Address/Address 2",
               "Address/Address 3", "Account Information/Business", "Account Information/Trust",
               "Account Information/Amount"});
    const QStringList dates = texts(
        {"Account Information/Date Opened", "Account Information/Interest Date", "Account Information/Interest Rate"});
    QCOMPARE(labels(client_form::newClientFields()), texts({"Client/Client Name"}) + shared + dates);
    QCOMPARE(labels(client_form::editClientFields()), texts({"Client/Account Number", "Client/Client Name"}) + shared +
                                                          texts({"Account Information/Judgement Cost"}) + dates);
    // A new form starts empty but for the amount and the rate; an edit form as stored.
    ClientFormState fresh(ClientFormState::Kind::New, QStringLiteral("7"));
    // A new form has 1 + 13 + 3 = 17 fields: two read "0" and the other fifteen are empty, so 2 +
    // 15 accounts for all of them.
    QCOMPARE(fresh.texts().count(QStringLiteral("0")), 2);
    QCOMPARE(fresh.texts().count(QString()), 15);
    QVERIFY(fresh.active());
    // The environment exists before the edit form is built, because opening on a stored client is
    // expected to record P0041L as user 7's last account, which is checked at the end.
    TestEnv env;
    ClientFormState edit(ClientFormState::Kind::Edit, QStringLiteral("7"), stored());
    QCOMPARE(edit.texts()[indexOf(edit, QStringLiteral("Judgement Cost"))], QStringLiteral("1,234.5"));
    QVERIFY(edit.active());   // a lower-case y
    QVERIFY(!edit.debtors()); // 1 is not a debtor
    QCOMPARE(LastAccount::current(QStringLiteral("7")), QStringLiteral("P0041L"));
}

// Rows run against the edit table, which holds every label used here. Required text made only of
// blanks fails, Amount accepts anything, and Judgement Cost needs a non-negative decimal: commas
// are allowed, but a lone blank, letters, NaN, Infinity or a second point are not. An empty
// expected error means fieldError returned no value.
void ClientFormTest::fieldChecks_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("account blank") << "Account Number"
                                   << "  "
                                   << "Account Number is required";
    QTest::newRow("name blank") << "Client Name"
                                << ""
                                << "Client Name is required";
    QTest::newRow("name given") << "Client Name"
                                << "Smit"
                                << "";
    QTest::newRow("amount free") << "Amount"
                                 << "abc"
                                 << "";
    QTest::newRow("judgement cost empty") << "Judgement Cost"
                                          << " "
                                          << "Enter a valid decimal amount";
    QTest::newRow("with commas") << "Judgement Cost"
                                 << "1,234.50"
                                 << "";
    QTest::newRow("negative") << "Judgement Cost"
                              << "-5"
                              << "Enter a valid decimal amount";
    QTest::newRow("letters") << "Judgement Cost"
                             << "12a"
                             << "Enter a valid decimal amount";
    QTest::newRow("nan") << "Judgement Cost"
                         << "NaN"
                         << "Enter a valid decimal amount";
    QTest::newRow("infinite") << "Judgement Cost"
                              << "Infinity"
                              << "Enter a valid decimal amount";
    QTest::newRow("two points") << "Judgement Cost"
                                << "1.2.3"
                                << "Enter a valid decimal amount";
}

void ClientFormTest::fieldChecks()
{
    QFETCH(QString, label);
    QFETCH(QString, text);
    // Looks the field up in the edit table; a label missing from it fails the row before
    // fieldError is reached.
    const auto &fields = client_form::editClientFields();
    const auto field = std::find_if(fields.begin(), fields.end(), [&](const auto &f) { return f.label == label; });
    QVERIFY(field != fields.end());
    // value_or(QString()) turns "no error" into an empty string, so it compares with the empty
    // error column.
    QTEST(client_form::fieldError(*field, text).value_or(QString()), "error");
}

// Typed text is reduced to digits with at most one point and two decimals. Other characters,
// including grouping commas, a currency letter and blanks, are dropped wherever they stand. A
// second point and any third decimal are dropped, so 12.345 keeps 12.34 by cutting, not by
// rounding as the formatter below does.
void ClientFormTest::filteredAmounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("digits") << "1250"
                            << "1250";
    QTest::newRow("third decimal dropped") << "12.345"
                                           << "12.34";
    QTest::newRow("second point dropped") << "1.2.3"
                                          << "1.2";
    QTest::newRow("grouping comma dropped") << "1,250"
                                            << "1250";
    QTest::newRow("leading letter dropped") << "a12"
                                            << "12";
    QTest::newRow("a stray key before a stored amount") << "a1500.00"
                                                        << "1500.00";
    QTest::newRow("pasted with the currency") << "R1500"
                                              << "1500";
    QTest::newRow("pasted with the currency and blanks") << "R 1 500.50"
                                                         << "1500.50";
    QTest::newRow("a stray key after it") << "1500.00x"
                                          << "1500.00";
    QTest::newRow("nothing of an amount") << "abc"
                                          << "";
    QTest::newRow("point first") << ".5"
                                 << ".5";
}

void ClientFormTest::filteredAmounts()
{
    QFETCH(QString, typed);
    QTEST(client_form::filteredAmount(typed), "kept");
}

// Formatting strips commas and surrounding blanks and gives two decimals: "1,234.5" becomes
// 1234.50. Empty or non-numeric text becomes 0.00, and 2.675 rounds up to 2.68.
void ClientFormTest::formatDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("formatted");
    QTest::newRow("empty") << ""
                           << "0.00";
    QTest::newRow("commas") << "1,234.5"
                            << "1234.50";
    QTest::newRow("whole") << "7"
                           << "7.00";
    QTest::newRow("blanks") << " 12.3 "
                            << "12.30";
    QTest::newRow("not a number") << "abc"
                                  << "0.00";
    QTest::newRow("third decimal rounds") << "2.675"
                                          << "2.68";
}

void ClientFormTest::formatDecimal()
{
    QFETCH(QString, text);
    QTEST(client_form::_formatDecimal(text), "formatted");
}

// The chosen category is trimmed and upper-cased into file_category with account prefix P, so " l
// " sends L. A Z account sends an empty category and prefix Z. aktief is Y or N from the active
// flag alone.
void ClientFormTest::newClientRequest_data()
{
    QTest::addColumn<bool>("zAccount");
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QString>("fileCategory");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("aktief");
    QTest::newRow("litigation") << false << " l " << true << "L"
                                << "P"
                                << "Y";
    QTest::newRow("estate, inactive") << false << "E" << false << "E"
                                      << "P"
                                      << "N";
    QTest::newRow("z account") << true << "" << true << ""
                               << "Z"
                               << "Y";
}

void ClientFormTest::newClientRequest()
{
    QFETCH(bool, zAccount);
    QFETCH(QString, category);
    QFETCH(bool, active);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // The success message quotes the acno from this canned reply, not anything typed into the
    // form.
    env.server().route(kSave, Reply::json({{"success", true}, {"id", 501}, {"acno", "PBI001L"}}));
    ClientFormState form(ClientFormState::Kind::New, QStringLiteral("7"));
    type(form, QStringLiteral("Client Name"), QStringLiteral("  Smit Trust "));
    type(form, QStringLiteral("Telephone"), QStringLiteral(" 012 345 "));
    type(form, QStringLiteral("Amount"), QString()); // emptied: sent empty
    form.setZAccount(zAccount);
    // The category is set only for non-Z rows, because switching between the account kinds drops a
    // category chosen earlier.
    if (!zAccount)
        form.setFileCategory(category);
    form.setActive(active);

    // testing::await drives the save coroutine to its end before any check runs.
    const ClientFormState::Result result = testing::await(form.save());

    QCOMPARE(result.outcome, Outcome::Saved);
    QCOMPARE(result.message, QStringLiteral("Client created successfully. File number: PBI001L"));
    QCOMPARE(env.server().requests.size(), 1);
    const ordered_json body = env.server().requests[0].json();
    // Dumping both sides compares the JSON type as well as the value. A new client sends id as the
    // number 0 and acno as an empty string, name and telephone trimmed, irate "0" from the form's
    // default, an empty judgement cost and debtor "0".
    QCOMPARE(json::dump(body["id"]), json::dump(ordered_json(0)));
    QCOMPARE(json::dump(body["acno"]), json::dump(ordered_json("")));
    QCOMPARE(json::dump(body["name"]), json::dump(ordered_json("Smit Trust")));
    QCOMPARE(json::dump(body["tel"]), json::dump(ordered_json("012 345")));
    QCOMPARE(json::dump(body["amnt"]), json::dump(ordered_json("")));
    QCOMPARE(json::dump(body["irate"]), json::dump(ordered_json("0")));
    QCOMPARE(json::dump(body["judgementcost"]), json::dump(ordered_json("")));
    QCOMPARE(json::dump(body["debtor"]), json::dump(ordered_json("0")));
    // userId goes out as a JSON number, matching the integer stored in preferences.
    QCOMPARE(json::dump(body["userId"]), json::dump(ordered_json(7)));
    QFETCH(QString, fileCategory);
    QFETCH(QString, prefix);
    QFETCH(QString, aktief);
    QCOMPARE(json::dump(body["file_category"]), json::dump(json::fromQString(fileCategory)));
    QCOMPARE(json::dump(body["account_prefix"]), json::dump(json::fromQString(prefix)));
    QCOMPARE(json::dump(body["aktief"]), json::dump(json::fromQString(aktief)));
    // The saving flag is already cleared when the result comes back.
    QVERIFY(!form.isSaving());
}

void ClientFormTest::newClientRefusals()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    ClientFormState form(ClientFormState::Kind::New, QStringLiteral("7"));
    type(form, QStringLiteral("Client Name"), QStringLiteral("   "));

    // The name first: with the category missing too, only the field speaks.
    ClientFormState::Result result = testing::await(form.save());
    // Index 0 is Client Name because the new table starts with it; the missing category adds no
    // message while a field is invalid.
    QCOMPARE(result.outcome, Outcome::Invalid);
    QCOMPARE(form.errors()[0], QStringLiteral("Client Name is required"));

    type(form, QStringLiteral("Client Name"), QStringLiteral("Smit"));
    form.setFileCategory(QStringLiteral("D"));
    form.setZAccount(true);
    form.setZAccount(false); // the category chosen before is gone
    result = testing::await(form.save());
    // With the name valid, the missing category gives Refused with a message, and the earlier
    // field error is cleared.
    QCOMPARE(result.outcome, Outcome::Refused);
    QCOMPARE(result.message, QStringLiteral("Pleafdse select a file category."));
    QCOMPARE(form.errors()[0], QString());
    // A category made only of a blank counts as missing too.
    form.setFileCategory(QStringLiteral(" "));
    QCOMPARE(testing::await(form.save()).outcome, Outcome::Refused);
    // None of the three attempts reached the server, since Invalid and Refused both stop before a
    // request.
    QVERIFY(env.server().requests.isEmpty());
}

// Without an acno in a successful reply, the message ends right after "File number: ". A failed
// reply's message is passed on as sent, even when it names an exception. With no message, the HTTP
// status is quoted.
void ClientFormTest::saveResults_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("message");
    QTest::newRow("no acno in the reply")
        << QByteArray(R"({"success":true,"id":9})") << 200 << true << "Client created successfully. File number: ";
    QTest::newRow("server's message") << QByteArray(R"({"success":false,"message":"Duplicate client"})") << 200 << false
                                      << "Duplicate client";
    QTest::newRow("status only") << QByteArray(R"({"success":false})") << 500 << false
                                 << "Failed to save client. HTTP 500";
    QTest::newRow("a message naming an exception")
        << QByteArray(R"({"success":false,"message":"PDOException: Exception: gone"})") << 200 << false
        << "PDOException: Exception: gone";
}

void ClientFormTest::saveResults()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, status);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // Reply::text sends the raw bytes with the row's status and a JSON content type.
    env.server().route(kSave, Reply::text(reply, status, "application/json"));
    ClientFormState form(ClientFormState::Kind::New, QStringLiteral("7"));
    type(form, QStringLiteral("Client Name"), QStringLiteral("Smit"));
    form.setFileCategory(QStringLiteral("L"));

    const ClientFormState::Result result = testing::await(form.save());

    QFETCH(bool, saved);
    // Rows with saved false expect Failed, which is distinct from Invalid and Refused because a
    // request was actually made.
    QCOMPARE(result.outcome, saved ? Outcome::Saved : Outcome::Failed);
    QTEST(result.message, "message");
    QCOMPARE(form.texts()[0], QStringLiteral("Smit")); // the input stays
    QVERIFY(!form.isSaving());
}

void ClientFormTest::editRequest()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(kSave, Reply::json({{"success", true}, {"id", 41}, {"acno", "P0099L"}}));
    ClientFormState form(ClientFormState::Kind::Edit, QStringLiteral("7"), stored());
    type(form, QStringLiteral("Account Number"), QStringLiteral(" P0099L "));
    type(form, QStringLiteral("Interest Rate"), QStringLiteral(" 7.5 "));
    // Turning the debtor flag on is expected to send "2", while the stored "1" reads as not a
    // debtor.
    form.setDebtors(true);

    const ClientFormState::Result result = testing::await(form.save());

    QCOMPARE(result.outcome, Outcome::Saved);
    QCOMPARE(result.message, QStringLiteral("Client updated successfully."));
    const ordered_json body = env.server().requests.at(0).json();
    // An edit keeps the stored id 41 and sends the trimmed account number. Fields that were not
    // typed into still go out, with the cost normalised by the same two-decimal format.
    QCOMPARE(json::dump(body["id"]), json::dump(ordered_json(41)));
    QCOMPARE(json::dump(body["acno"]), json::dump(ordered_json("P0099L")));
    QCOMPARE(json::dump(body["judgementcost"]), json::dump(ordered_json("1234.50"))); // untouched, commas gone
    QCOMPARE(json::dump(body["amnt"]), json::dump(ordered_json("100")));
    QCOMPARE(json::dump(body["irate"]), json::dump(ordered_json("7.5")));
    // The stored lower-case y goes out as Y.
    QCOMPARE(json::dump(body["aktief"]), json::dump(ordered_json("Y")));
    QCOMPARE(json::dump(body["debtor"]), json::dump(ordered_json("2")));
    // Category and prefix keys are sent only for new clients; an edit body leaves them out
    // entirely.
    QVERIFY(!body.contains("file_category"));
    QVERIFY(!body.contains("account_prefix"));
}

// A stored negative cost fails field validation on save and gives no message. Id 0 passes the
// field checks but is refused with a reload hint, and the cost's field error stays empty.
void ClientFormTest::editRefusals_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("judgementCost");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("fieldError");
    QTest::newRow("stored negative cost") << qint64(41) << "-10.00" << int(Outcome::Invalid) << ""
                                          << "Enter a valid decimal amount";
    QTest::newRow("no id") << qint64(0) << "10" << int(Outcome::Refused)
                           << "This client has no ID and cannot be updated. Reload the clients list."
                           << "";
}

void ClientFormTest::editRefusals()
{
    QFETCH(qint64, id);
    QFETCH(QString, judgementCost);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Client client = stored();
    client.id = id;
    client.judgementcost = judgementCost;
    ClientFormState form(ClientFormState::Kind::Edit, QStringLiteral("7"), client);

    const ClientFormState::Result result = testing::await(form.save());

    // The data table stores the outcome as an int, so the enum is cast before comparing.
    QTEST(int(result.outcome), "outcome");
    QTEST(result.message, "message");
    QTEST(form.errors()[indexOf(form, QStringLiteral("Judgement Cost"))], "fieldError");
    QVERIFY(env.server().requests.isEmpty());
}

void ClientFormTest::oneSaveAtATime()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Reply held = Reply::json({{"success", true}, {"id", 41}, {"acno", "P0041L"}});
    // A held reply is kept back by the fixture server until releaseHeld, so the first save stays
    // in flight.
    held.held = true;
    env.server().route(kSave, held);
    ClientFormState form(ClientFormState::Kind::Edit, QStringLiteral("7"), stored());
    std::optional<ClientFormState::Result> first;
    auto run = [&]() -> QCoro::Task<void> { first = co_await form.save(); };
    // tasks::launch starts the coroutine without waiting for it; isSaving is expected to be true
    // at once, before any reply.
    tasks::launch(run());
    QVERIFY(form.isSaving());
    // Waits until the first request has actually reached the server before trying the second save.
    QTRY_COMPARE(env.server().heldReplies(), 1);

    // A second save while the first runs returns Ignored without sending anything, as the single
    // request counted after the release shows.
    QCOMPARE(testing::await(form.save()).outcome, Outcome::Ignored);
    env.server().releaseHeld();
    // QTRY_VERIFY spins the event loop so the first coroutine can resume once its reply is
    // released.
    QTRY_VERIFY(first.has_value());
    QCOMPARE(first->outcome, Outcome::Saved);
    QCOMPARE(env.server().requests.size(), 1);
    QVERIFY(!form.isSaving());
}

// The form tests need an event loop for the coroutines but no GUI application object.
QTEST_GUILESS_MAIN(ClientFormTest)

#include "tst_client_form.moc"

/*
 * Tests the diary client against a fixture HTTP server: most tests build a TestEnv, store a userId
 * preference, route a path to a canned reply, await a DiaryApi coroutine, then check the recorded
 * request, the result, the failure text and the log. The helpers item() and listReply() build
 * reply JSON, and a missing field is told apart from a null one by a marker string. The zone is
 * fixed for the whole run in initTestCase and restored in cleanupTestCase, so the date cases see a
 * known offset. Most slots come in pairs, a *_data table and the slot that runs each row.
 */
#include "await.h"
#include "failure_text.h"
#include "hostile_json.h"
#include "test_env.h"

#include "clients/services/diary_api.h"
#include "core/prefs/preferences.h"

#include <QTest>
#include <QTimeZone>

using Reply = FixtureServer::Reply;

namespace {

// Paths the fixture server answers on; move and complete both post to kComplete, as
// itemRequests_data shows.
const QString kDiary = QStringLiteral("/api/diary.php");
const QString kComplete = QStringLiteral("/api/diary_complete.php");
const QString kDelete = QStringLiteral("/api/diary_delete.php");

// Wraps any JSON value as the list's data, so the tables can also send an object, a text or a
// number where a list is expected.
ordered_json listReply(ordered_json data)
{
    return {{"success", true}, {"data", std::move(data)}};
}

// Starts from one complete record and merges the overrides key by key, so each row states only
// what differs. Example: item({{"time", "<absent>"}}) has no time key at all, while
// item({{"priority", nullptr}}) keeps the key with null. The readers treat those two cases
// differently.
ordered_json item(ordered_json overrides = ordered_json::object())
{
    ordered_json object = {{"id", 5},
                           {"fileName", "Smit ** Jones"},
                           {"reference", "P0012L"},
                           {"category", "Deadline"},
                           {"title", "File Notice"},
                           {"date", "2026-12-13"},
                           {"time", "09:00"},
                           {"reminder", "3 days before"},
                           {"priority", "Urgent"},
                           {"notes", "Bring the file"},
                           {"completed", false}};
    // The marker string removes the key instead of storing it. Any other value, null included,
    // replaces the default.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        if (it.value().is_string() && it.value() == "<absent>")
            object.erase(it.key());
        else
            object[it.key()] = it.value();
    }
    return object;
}

// One fixed set of save arguments. The 14:45 time on the date never reaches the request body,
// which sends only the day, as saveRequest_data shows.
DiaryApi::SaveArgs saveArgs()
{
    DiaryApi::SaveArgs args;
    args.category = QStringLiteral("Court Date");
    args.date = QDateTime(QDate(2027, 3, 5), QTime(14, 45));
    args.fallbackUserId = QStringLiteral("7");
    args.fileName = QStringLiteral("Smit ** Jones");
    args.notes = QStringLiteral("Court: Pretoria");
    args.priority = QStringLiteral("Urgent");
    args.reference = QStringLiteral("P0012L");
    args.reminder = QStringLiteral("1 day before");
    args.time = QStringLiteral("9:00 AM");
    args.title = QStringLiteral("Trial");
    return args;
}

// Picks which of the three item calls run() makes, so the item tables can share one slot.
enum class Action { Move, Complete, Delete };

// Calls each item method with user "7". Move always sends the year 987, so the request body shows
// the zero-padded "0987-01-09".
QCoro::Task<void> run(Action action, std::optional<qint64> id)
{
    switch (action) {
    case Action::Move:
        return DiaryApi::moveDiaryItem(QStringLiteral("7"), id, QDate(987, 1, 9));
    case Action::Complete:
        return DiaryApi::completeDiaryItem(QStringLiteral("7"), id);
    case Action::Delete:
        // Delete leaves the switch and is handled after it, so every enum value returns a task.
        break;
    }
    return DiaryApi::deleteDiaryItem(QStringLiteral("7"), id);
}

} // namespace

// QtTest runs each slot in turn, and each *_data slot supplies the rows for the slot of the same
// name.
class DiaryApiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void listRequest();
    void listReplies_data();
    void listReplies();
    void readsRecords_data();
    void readsRecords();
    void malformedRecordFailsTheLoad_data();
    void malformedRecordFailsTheLoad();
    void dates_data();
    void dates();
    void saveRequest_data();
    void saveRequest();
    void savedId_data();
    void savedId();
    void saveRefused();
    void noUserSendsNothing();
    void itemRequests_data();
    void itemRequests();
    void itemReplies_data();
    void itemReplies();
    void itemWithoutIdSendsNothing_data();
    void itemWithoutIdSendsNothing();
    void hostileReplies_data();
    void hostileReplies();

private:
    // TZ as it was before the run. A null array means it was unset, which cleanupTestCase restores
    // by unsetting it rather than setting it empty.
    QByteArray m_zone;
};

// Two hours ahead of UTC all year, so a zone in a date is seen to move the day.
void DiaryApiTest::initTestCase()
{
    m_zone = qgetenv("TZ");
    qputenv("TZ", "Africa/Johannesburg");
    // The C library reads TZ again only through tzset, so local-time conversions in this process
    // see the new zone from here on.
    tzset();
}

void DiaryApiTest::cleanupTestCase()
{
    // qgetenv gives a null array only when the variable is absent; a TZ that was set but empty is
    // put back as empty.
    if (m_zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", m_zone);
    tzset();
}

// The caller passes "99" but the stored preference is 7, and the query says userId=7. So the
// stored ID wins over the argument here.
void DiaryApiTest::listRequest()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(kDiary, Reply::json(listReply({item()})));

    const DiaryEntries entries = testing::await(DiaryApi::loadEntries(QStringLiteral("99")));

    QCOMPARE(entries.size(), 1);
    QCOMPARE(env.server().requests.size(), 1);
    const FixtureServer::Request &request = env.server().requests.first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, kDiary);
    // The raw query is compared byte for byte, so extra parameters or a different encoding would
    // fail.
    QCOMPARE(request.rawQuery, QByteArray("userId=7"));
    QCOMPARE(request.header("accept"), QByteArray("application/json"));
    // The logged URL is built from the same base as the server, through TestEnv::api.
    QVERIFY(env.log.contains(
        QStringLiteral("GET DIARY: URL = %1?userId=7").arg(TestEnv::api(QStringLiteral("diary.php")))));
    QVERIFY(env.log.contains(QStringLiteral("GET DIARY: User ID = 7")));
    QVERIFY(env.log.contains(QStringLiteral("GET DIARY: HTTP status = 200")));
}

// Each row gives a status, a raw body, the number of records expected and the exact failure text,
// where empty means success. The rules shown are these. A missing or null data gives an empty
// list. Data that is not a list, or any element that is not an object, fails the whole load. Any
// status other than 200 fails, even 201 with a success body. The success field must be the literal
// true. A non-null message becomes the error, with numbers and objects written as JSON.
void DiaryApiTest::listReplies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("failure");
    // Serialises with the project's own writer, so the bytes match what the fixture server is
    // given.
    const auto body = [](const ordered_json &value) { return json::dumpBytes(value); };
    QTest::newRow("no data") << 200 << body({{"success", true}}) << 0 << "";
    QTest::newRow("data null") << 200 << body({{"success", true}, {"data", nullptr}}) << 0 << "";
    QTest::newRow("two items in order") << 200 << body(listReply({item(), item({{"id", 6}})})) << 2 << "";
    QTest::newRow("data an object") << 200 << body(listReply(ordered_json::object())) << 0
                                    << "Exception: GET DIARY failed. Invalid diary data received.";
    QTest::newRow("data a text") << 200 << body(listReply("none")) << 0
                                 << "Exception: GET DIARY failed. Invalid diary data received.";
    QTest::newRow("an element not an object")
        << 200 << body(listReply({item(), 1})) << 0 << "Exception: GET DIARY failed. Invalid diary entry received.";
    QTest::newRow("201 though the body says success")
        << 201 << body(listReply({item()})) << 0 << "Exception: GET DIARY failed. Server returned 201.";
    QTest::newRow("500 with a message") << 500 << body({{"success", false}, {"message", "down"}}) << 0
                                        << "Exception: GET DIARY failed. Server returned 500.";
    QTest::newRow("not JSON") << 200 << QByteArray("<html>") << 0
                              << "Exception: GET DIARY failed. Invalid JSON response from server.";
    QTest::newRow("a list") << 200 << body(ordered_json::array({1})) << 0
                            << "Exception: GET DIARY failed. Invalid server response.";
    QTest::newRow("success as text, with a message")
        << 200 << body({{"success", "true"}, {"message", "No diary for you"}}) << 0 << "Exception: No diary for you";
    QTest::newRow("success as 1, no message") << 200 << body({{"success", 1}}) << 0 << "Exception: GET DIARY failed.";
    // An error member is not used; a null message falls back to the generic text.
    QTest::newRow("message null") << 200 << body({{"success", false}, {"message", nullptr}, {"error", "x"}}) << 0
                                  << "Exception: GET DIARY failed.";
    QTest::newRow("message a number") << 200 << body({{"success", false}, {"message", 42}}) << 0 << "Exception: 42";
    // What the records' own reader meets one by one, read as the whole reply is.
    QTest::newRow("data twice, the last one counts")
        << 200 << QByteArray(R"({"success":true,"data":[)" + body(item()) + R"(],"data":null})") << 0 << "";
    // The reverse case: a text data followed by a two-item list reads as two records.
    QTest::newRow("data twice, a list last")
        << 200 << QByteArray(R"({"data":"x","success":true,"data":[)" + body(item()) + "," + body(item()) + "]}") << 2
        << "";
    QTest::newRow("an element that is a list") << 200 << body(listReply({item(), ordered_json::array({item()})})) << 0
                                               << "Exception: GET DIARY failed. Invalid diary entry received.";
    // The element-shape check over the whole list comes before record reading. The non-object wins
    // over the earlier bad id, which would otherwise give a TypeError in loadEntries.
    QTest::newRow("a bad record before an element not an object")
        << 200 << body(listReply({item({{"id", "x"}}), "x"})) << 0
        << "Exception: GET DIARY failed. Invalid diary entry received.";
    // A refusal is reported before the data is looked at, so the bad records never matter. The
    // object message comes out as compact JSON.
    QTest::newRow("refused with bad records")
        << 200 << body({{"data", {item({{"id", "x"}}), 1}}, {"success", false}, {"message", {{"why", "closed"}}}}) << 0
        << R"(Exception: {"why":"closed"})";
    // Unknown members are ignored at every level, including a data key nested inside meta and an
    // unknown key inside an item.
    QTest::newRow("other members of every shape") << 200
                                                  << body({{"success", true},
                                                           {"meta", {{"data", {1, 2}}, {"list", {{{"a", nullptr}}}}}},
                                                           {"data", {item({{"extra", {{"title", 5}}}})}},
                                                           {"count", 1}})
                                                  << 1 << "";
    // Six hundred nested brackets go past the readers' depth limit. They must fail as invalid JSON
    // rather than overflow the stack.
    QTest::newRow("nested deeper than the readers go")
        << 200 << QByteArray(R"({"success":true,"data":[)" + QByteArray(600, '[') + QByteArray(600, ']') + "]}") << 0
        << "Exception: GET DIARY failed. Invalid JSON response from server.";
    // The first forty bytes end inside the first item, so parsing stops partway through.
    QTest::newRow("cut off inside an item") << 200 << body(listReply({item()})).left(40) << 0
                                            << "Exception: GET DIARY failed. Invalid JSON response from server.";
}

// The same reply goes to both readers. getAllDiary returns the raw objects, loadEntries returns
// typed records, and both must give the same failure text or the same count.
void DiaryApiTest::listReplies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, count);
    QFETCH(QString, failure);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(kDiary, Reply::text(body, status, "application/json"));

    // The optional stays empty when the call throws, so it is dereferenced only on the success
    // path.
    std::optional<QList<ordered_json>> objects;
    const QString text =
        testing::failureText([&] { objects = testing::await(DiaryApi::getAllDiary(QStringLiteral("7"))); });

    QCOMPARE(text, failure);
    if (failure.isEmpty()) {
        QCOMPARE(objects->size(), count);
    } else {
        // Only the raw reader's failure is checked in the log; each failure is logged with the GET
        // DIARY ERROR prefix.
        QVERIFY(env.log.contains(QStringLiteral("GET DIARY ERROR: ") + failure));
    }
    // The list screen's loader reads the reply into records by the same rules.
    std::optional<DiaryEntries> entries;
    QCOMPARE(testing::failureText([&] { entries = testing::await(DiaryApi::loadEntries(QStringLiteral("7"))); }),
             failure);
    if (failure.isEmpty())
        QCOMPARE(entries->size(), count);
}

// Expected records for single objects. The date "2026-12-13" reads as local midnight. An absent
// reminder becomes "7 days before" and a null priority becomes "Normal". Only the JSON literal
// true sets completed: 1, "1", "true" and null all leave the record as in full.
void DiaryApiTest::readsRecords_data()
{
    QTest::addColumn<ordered_json>("object");
    QTest::addColumn<DiaryEntry>("expected");
    // full leaves completed at its default. That default must equal the false in item() for the
    // "every field" row to match.
    DiaryEntry full;
    full.id = 5;
    full.fileName = QStringLiteral("Smit ** Jones");
    full.reference = QStringLiteral("P0012L");
    full.category = QStringLiteral("Deadline");
    full.title = QStringLiteral("File Notice");
    full.date = QDateTime(QDate(2026, 12, 13), QTime(0, 0));
    full.time = QStringLiteral("09:00");
    full.reminder = QStringLiteral("3 days before");
    full.priority = QStringLiteral("Urgent");
    full.notes = QStringLiteral("Bring the file");
    QTest::newRow("every field") << item() << full;

    // Copies full and applies one change, so each row's expectation differs from full only where
    // the object does.
    const auto with = [&full](auto change) {
        DiaryEntry e = full;
        change(e);
        return e;
    };
    QTest::newRow("completed true") << item({{"completed", true}}) << with([](DiaryEntry &e) { e.completed = true; });
    for (const auto &[name, value] :
         {std::pair{"completed 1", ordered_json(1)}, std::pair{"completed \"1\"", ordered_json("1")},
          std::pair{"completed \"true\"", ordered_json("true")}, std::pair{"completed null", ordered_json(nullptr)}})
        QTest::newRow(name) << item({{"completed", value}}) << full;
    QTest::newRow("no reminder, priority null")
        << item({{"reminder", "<absent>"}, {"priority", nullptr}}) << with([](DiaryEntry &e) {
               e.reminder = QStringLiteral("7 days before");
               e.priority = QStringLiteral("Normal");
           });
    // An empty time text stays an empty string, while an absent time clears the optional. The two
    // must stay distinct.
    QTest::newRow("time empty text") << item({{"time", ""}}) << with([](DiaryEntry &e) { e.time = QString(); });
    QTest::newRow("no time") << item({{"time", "<absent>"}}) << with([](DiaryEntry &e) { e.time.reset(); });
    // Null or absent text fields read as empty strings, and a null id clears the optional id
    // rather than failing.
    QTest::newRow("id null, texts null") << item({{"id", nullptr},
                                                  {"fileName", nullptr},
                                                  {"reference", "<absent>"},
                                                  {"category", nullptr},
                                                  {"title", nullptr},
                                                  {"notes", nullptr}})
                                         << with([](DiaryEntry &e) {
                                                e.id.reset();
                                                e.fileName = e.reference = e.category = e.title = e.notes = QString();
                                            });
    // The largest qint64 is accepted; one past it is refused in malformedRecordFailsTheLoad_data.
    QTest::newRow("id at the 64-bit edge")
        << item({{"id", 9223372036854775807LL}}) << with([](DiaryEntry &e) { e.id = 9223372036854775807LL; });
    // A date with a time keeps that time instead of being cut to midnight.
    QTest::newRow("a date with its time")
        << item({{"date", "2026-12-13 14:30:00"}})
        << with([](DiaryEntry &e) { e.date = QDateTime(QDate(2026, 12, 13), QTime(14, 30)); });
}

// id, date and time are compared one by one before the full equality, so a mismatch names the
// field that differs.
void DiaryApiTest::readsRecords()
{
    QFETCH(ordered_json, object);
    QFETCH(DiaryEntry, expected);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(kDiary, Reply::json(listReply({object})));

    const DiaryEntries entries = testing::await(DiaryApi::loadEntries(QStringLiteral("7")));

    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first()->id, expected.id);
    QCOMPARE(entries.first()->date, expected.date);
    QCOMPARE(entries.first()->time, expected.time);
    QVERIFY(*entries.first() == expected);
}

// Each bad field fails with a TypeError that names it. The id must be a JSON integer that fits in
// 64 bits, so the text "12" is refused here, unlike the saved ID in savedId_data. The date must be
// present, must be text, and must be ISO.
void DiaryApiTest::malformedRecordFailsTheLoad_data()
{
    QTest::addColumn<ordered_json>("object");
    QTest::addColumn<QString>("failure");
    QTest::newRow("id as text") << item({{"id", "12"}})
                                << "TypeError: Invalid diary entry: \"id\" is not a whole number.";
    QTest::newRow("id with a fraction") << item({{"id", 12.5}})
                                        << "TypeError: Invalid diary entry: \"id\" is not a whole number.";
    QTest::newRow("id beyond 64 bits") << item({{"id", 18446744073709551615ULL}})
                                       << "TypeError: Invalid diary entry: \"id\" is not a whole number.";
    QTest::newRow("title a number") << item({{"title", 7}}) << "TypeError: Invalid diary entry: \"title\" is not text.";
    QTest::newRow("file name a list") << item({{"fileName", {1}}})
                                      << "TypeError: Invalid diary entry: \"fileName\" is not text.";
    QTest::newRow("notes an object") << item({{"notes", ordered_json::object()}})
                                     << "TypeError: Invalid diary entry: \"notes\" is not text.";
    QTest::newRow("time a number") << item({{"time", 900}}) << "TypeError: Invalid diary entry: \"time\" is not text.";
    QTest::newRow("no date") << item({{"date", "<absent>"}})
                             << "TypeError: Invalid diary entry: \"date\" is not a date.";
    QTest::newRow("date a number") << item({{"date", 20261213}})
                                   << "TypeError: Invalid diary entry: \"date\" is not a date.";
    QTest::newRow("date not ISO") << item({{"date", "13/12/2026"}})
                                  << "TypeError: Invalid diary entry: \"date\" is not a date.";
}

void DiaryApiTest::malformedRecordFailsTheLoad()
{
    QFETCH(ordered_json, object);
    QFETCH(QString, failure);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // One bad object among good ones: no partial list.
    env.server().route(kDiary, Reply::json(listReply({item(), object, item()})));

    // failureOf awaits the task and returns the failure text, so the exact message names the bad
    // field even with good records around it.
    QCOMPARE(testing::failureOf(DiaryApi::loadEntries(QStringLiteral("7"))), failure);
}

// The expected values are local wall times under the +2 zone. Traces: 23:30Z is 01:30 on the 14th.
// 08:00-05:00 is 13:00 UTC, so 15:00 local. +0200 matches local, so 08:00 stays. 01:00:00.5+05:00
// is 20:00:00.5 UTC on the 12th, so 22:00:00.5 local. Overflow carries forward: 2026 is not a leap
// year, so February 30 is March 2, and hour 24 is the next midnight.
void DiaryApiTest::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("local"); // invalid: not a date
    // Builds a local date-time; omitted parts default to zero.
    const auto at = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
    };
    QTest::newRow("day") << "2026-12-13" << at(2026, 12, 13);
    QTest::newRow("day and time") << "2026-12-13 14:30:00" << at(2026, 12, 13, 14, 30);
    QTest::newRow("T, minutes only") << "2026-12-13T14:30" << at(2026, 12, 13, 14, 30);
    QTest::newRow("compact") << "20261213T143005" << at(2026, 12, 13, 14, 30, 5);
    QTest::newRow("fraction") << "2026-12-13T14:30:05.25" << at(2026, 12, 13, 14, 30, 5, 250);
    QTest::newRow("UTC late evening is the next local day") << "2026-12-13T23:30:00Z" << at(2026, 12, 14, 1, 30);
    QTest::newRow("offset") << "2026-12-13T08:00:00-05:00" << at(2026, 12, 13, 15, 0);
    QTest::newRow("offset without colon") << "2026-12-13 08:00+0200" << at(2026, 12, 13, 8, 0);
    QTest::newRow("an offset ahead moves back a day")
        << "2026-12-13T01:00:00.5+05:00" << at(2026, 12, 12, 22, 0, 0, 500);
    QTest::newRow("day beyond the month carries") << "2026-02-30" << at(2026, 3, 2);
    QTest::newRow("hour 24 carries") << "2026-12-13T24:00" << at(2026, 12, 14);
    QTest::newRow("early year") << "0987-01-09" << at(987, 1, 9);
    QTest::newRow("empty") << "" << QDateTime();
    QTest::newRow("day first") << "13-12-2026" << QDateTime();
    QTest::newRow("month only") << "2026-12" << QDateTime();
    QTest::newRow("text after") << "2026-12-13 noon" << QDateTime();
    // A six-digit signed year still parses. Midnight UTC reads as 02:00 local.
    QTest::newRow("year beyond any calendar") << "+999999-01-01T00:00Z" << QDateTime(QDate(999999, 1, 1), QTime(2, 0));
}

// Calls the static parser directly, with no server. Instants are compared in milliseconds since
// the epoch, so the time spec is checked on its own to require local time.
void DiaryApiTest::dates()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, local);
    const QDateTime read = DiaryEntry::parseDate(text);
    QCOMPARE(read.isValid(), local.isValid());
    if (local.isValid()) {
        QCOMPARE(read.toMSecsSinceEpoch(), local.toMSecsSinceEpoch());
        QCOMPARE(read.timeSpec(), Qt::LocalTime);
    }
}

// The expected bodies are exact bytes, so key order, the zero-padded yyyy-MM-dd date, a null time
// when none is given, userId as a number and completed false are all fixed.
void DiaryApiTest::saveRequest_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<std::optional<QString>>("time");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("with a time")
        << QDate(2027, 3, 5) << std::optional<QString>(QStringLiteral("9:00 AM"))
        << QByteArray(R"({"userId":7,"fileName":"Smit ** Jones","reference":"P0012L","category":"Court Date",)"
                      R"("title":"Trial","date":"2027-03-05","time":"9:00 AM","reminder":"1 day before",)"
                      R"("priority":"Urgent","notes":"Court: Pretoria","completed":false})");
    QTest::newRow("no time, an early year")
        << QDate(987, 1, 9) << std::optional<QString>()
        << QByteArray(R"({"userId":7,"fileName":"Smit ** Jones","reference":"P0012L","category":"Court Date",)"
                      R"("title":"Trial","date":"0987-01-09","time":null,"reminder":"1 day before",)"
                      R"("priority":"Urgent","notes":"Court: Pretoria","completed":false})");
}

// Sets a time of 23:59 on the date. The body must still carry only that day, with no time and no
// shifted day.
void DiaryApiTest::saveRequest()
{
    QFETCH(QDate, day);
    QFETCH(std::optional<QString>, time);
    QFETCH(QByteArray, body);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // The reply's id is what saveDiary returns, as the comparison with 17 shows.
    env.server().route(kDiary, Reply::json({{"success", true}, {"id", 17}}));
    DiaryApi::SaveArgs args = saveArgs();
    args.date = QDateTime(day, QTime(23, 59));
    args.time = time;

    QCOMPARE(testing::await(DiaryApi::saveDiary(args)), 17);

    QCOMPARE(env.server().requests.size(), 1);
    const FixtureServer::Request &request = env.server().requests.first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, kDiary);
    QCOMPARE(request.body, body);
    QCOMPARE(request.header("content-type"), QByteArray("application/json"));
    QCOMPARE(request.header("accept"), QByteArray("application/json"));
    QVERIFY(env.log.contains(QStringLiteral("SAVE DIARY: User ID = 7")));
    // The request is logged as the exact bytes sent, so the log check reuses the expected body.
    QVERIFY(env.log.contains(QStringLiteral("SAVE DIARY: Request = ") + QString::fromUtf8(body)));
}

// A JSON integer id is taken as it is, even 0. A text id must read as a positive qint64, so "0",
// "-3" and a text past the 64-bit limit are refused. A fraction, a boolean or an integer beyond 64
// bits is also refused. An absent id and a null id share a different message.
void DiaryApiTest::savedId_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("failure");
    const QString invalid = QStringLiteral("Exception: Diary saved, but the returned ID is invalid.");
    QTest::newRow("integer") << QByteArray(R"({"success":true,"id":17})") << qint64(17) << "";
    QTest::newRow("text") << QByteArray(R"({"success":true,"id":"17"})") << qint64(17) << "";
    QTest::newRow("integer 0 as it is") << QByteArray(R"({"success":true,"id":0})") << qint64(0) << "";
    QTest::newRow("text 0") << QByteArray(R"({"success":true,"id":"0"})") << qint64(0) << invalid;
    QTest::newRow("text -3") << QByteArray(R"({"success":true,"id":"-3"})") << qint64(0) << invalid;
    QTest::newRow("text abc") << QByteArray(R"({"success":true,"id":"abc"})") << qint64(0) << invalid;
    QTest::newRow("fraction") << QByteArray(R"({"success":true,"id":17.5})") << qint64(0) << invalid;
    QTest::newRow("true") << QByteArray(R"({"success":true,"id":true})") << qint64(0) << invalid;
    QTest::newRow("beyond 64 bits") << QByteArray(R"({"success":true,"id":18446744073709551615})") << qint64(0)
                                    << invalid;
    QTest::newRow("far beyond 64 bits") << QByteArray(R"({"success":true,"id":123456789012345678901234567890})")
                                        << qint64(0) << invalid;
    QTest::newRow("text beyond 64 bits") << QByteArray(R"({"success":true,"id":"9223372036854775808"})") << qint64(0)
                                         << invalid;
    QTest::newRow("absent") << QByteArray(R"({"success":true})") << qint64(0)
                            << "Exception: Diary saved, but the server did not return the new ID.";
    QTest::newRow("null") << QByteArray(R"({"success":true,"id":null})") << qint64(0)
                          << "Exception: Diary saved, but the server did not return the new ID.";
}

void DiaryApiTest::savedId()
{
    QFETCH(QByteArray, reply);
    QFETCH(qint64, id);
    QFETCH(QString, failure);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(kDiary, Reply::text(reply, 200, "application/json"));

    // Starts at -1 so a call that never assigns cannot pass as the expected 0.
    qint64 saved = -1;
    QCOMPARE(testing::failureText([&] { saved = testing::await(DiaryApi::saveDiary(saveArgs())); }), failure);
    if (failure.isEmpty())
        QCOMPARE(saved, id);
    else
        QVERIFY(env.log.contains(QStringLiteral("SAVE DIARY ERROR: ") + failure));
}

// Each route call replaces the previous reply, so the three saves meet three replies in turn. A
// 201 fails despite the success body, a message becomes the error, and a bare refusal gives the
// generic text.
void DiaryApiTest::saveRefused()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().route(kDiary, Reply::json({{"success", true}, {"id", 17}}, 201));
    QCOMPARE(testing::failureOf(DiaryApi::saveDiary(saveArgs())),
             QStringLiteral("Exception: SAVE DIARY failed. Server returned 201."));
    env.server().route(kDiary, Reply::json({{"success", false}, {"message", "Duplicate diary item"}}));
    QCOMPARE(testing::failureOf(DiaryApi::saveDiary(saveArgs())), QStringLiteral("Exception: Duplicate diary item"));
    env.server().route(kDiary, Reply::json({{"success", false}}));
    QCOMPARE(testing::failureOf(DiaryApi::saveDiary(saveArgs())), QStringLiteral("Exception: SAVE DIARY failed."));
}

// No userId preference is stored. The empty, "0", non-numeric, negative and null IDs must all fail
// before anything is sent, which the empty request list confirms.
void DiaryApiTest::noUserSendsNothing()
{
    TestEnv env;
    const QString missing = QStringLiteral("Exception: User ID not found. Please log in again.");
    DiaryApi::SaveArgs args = saveArgs();
    args.fallbackUserId = QStringLiteral("0");
    QCOMPARE(testing::failureOf(DiaryApi::getAllDiary(QStringLiteral(""))), missing);
    QCOMPARE(testing::failureOf(DiaryApi::saveDiary(args)), missing);
    QCOMPARE(testing::failureOf(DiaryApi::moveDiaryItem(QStringLiteral("abc"), 5, QDate(2027, 1, 1))), missing);
    QCOMPARE(testing::failureOf(DiaryApi::completeDiaryItem(QStringLiteral("-2"), 5)), missing);
    QCOMPARE(testing::failureOf(DiaryApi::deleteDiaryItem(QString(), 5)), missing);
    QVERIFY(env.server().requests.isEmpty());
    QVERIFY(env.log.contains(QStringLiteral("GET DIARY ERROR: ") + missing));
    QVERIFY(env.log.contains(QStringLiteral("DIARY MOVE ERROR: ") + missing));
}

// Move and complete share one path and differ only in the body: new_date for a move, the number 1
// for complete. Each call logs with its own prefix, and complete's is just "DIARY: ".
void DiaryApiTest::itemRequests_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("logPrefix");
    QTest::newRow("move") << Action::Move << kComplete << QByteArray(R"({"userId":7,"id":12,"new_date":"0987-01-09"})")
                          << "DIARY MOVE: ";
    QTest::newRow("complete sends the number 1")
        << Action::Complete << kComplete << QByteArray(R"({"userId":7,"id":12,"completed":1})") << "DIARY: ";
    QTest::newRow("delete") << Action::Delete << kDelete << QByteArray(R"({"userId":7,"id":12})") << "DIARY DELETE: ";
}

// No preference is stored here, so the userId 7 in each body comes from the "7" that run() passes.
// The handler answers every path, so a wrong path would show up in the path check, not as a
// missing route.
void DiaryApiTest::itemRequests()
{
    QFETCH(Action, action);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    QFETCH(QString, logPrefix);
    TestEnv env;
    env.server().setHandler([](const FixtureServer::Request &) { return Reply::json({{"success", true}}); });

    testing::await(run(action, 12));

    QCOMPARE(env.server().requests.size(), 1);
    const FixtureServer::Request &request = env.server().requests.first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.path, path);
    QCOMPARE(request.body, body);
    QCOMPARE(request.header("content-type"), QByteArray("application/json"));
    QCOMPARE(request.header("accept"), QByteArray("application/json"));
    QVERIFY(env.log.contains(logPrefix + QStringLiteral("Item ID = 12")));
    QVERIFY(env.log.contains(logPrefix + QStringLiteral("HTTP status = 200")));
}

// Item calls report status failures without the "failed." wording used by the list and save.
// Non-JSON surfaces as a FormatException with the byte position. A reply that is not an object is
// an invalid response. Unless success is the literal true, each action uses its own default
// message when none is given.
void DiaryApiTest::itemReplies_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("failure");
    const QByteArray done = R"({"success":true})";
    QTest::newRow("move done") << Action::Move << 200 << done << "";
    QTest::newRow("move 500") << Action::Move << 500 << done << "Exception: Server returned 500";
    QTest::newRow("complete 201") << Action::Complete << 201 << done << "Exception: Server returned 201";
    QTest::newRow("delete not JSON") << Action::Delete << 200 << QByteArray("<html>")
                                     << "FormatException: Invalid JSON at byte 1: syntax error while parsing value - "
                                        "invalid literal";
    QTest::newRow("move a list") << Action::Move << 200 << QByteArray("[]")
                                 << "Exception: Invalid response received from the server.";
    QTest::newRow("complete with message")
        << Action::Complete << 200 << QByteArray(R"({"success":false,"message":"Already done"})")
        << "Exception: Already done";
    QTest::newRow("success as text") << Action::Delete << 200 << QByteArray(R"({"success":"true"})")
                                     << "Exception: Could not delete diary item.";
    QTest::newRow("move refused") << Action::Move << 200 << QByteArray(R"({"success":false,"message":null})")
                                  << "Exception: Could not move diary item.";
    QTest::newRow("complete refused") << Action::Complete << 200 << QByteArray(R"({"success":0})")
                                      << "Exception: Could not mark diary item as completed.";
}

void DiaryApiTest::itemReplies()
{
    QFETCH(Action, action);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, failure);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().setHandler(
        [status, body](const FixtureServer::Request &) { return Reply::text(body, status, "application/json"); });

    const QString text = testing::failureOf(run(action, 12));

    // Only the leading part is compared, so the parser's message may go on past the expected text.
    // The next check keeps an empty expectation from matching any failure.
    QCOMPARE(text.left(failure.size()), failure);
    QCOMPARE(text.isEmpty(), failure.isEmpty());
}

// An absent, zero or negative id is refused before any request is made.
void DiaryApiTest::itemWithoutIdSendsNothing_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<std::optional<qint64>>("id");
    QTest::newRow("move, no id") << Action::Move << std::optional<qint64>();
    QTest::newRow("complete, id 0") << Action::Complete << std::optional<qint64>(0);
    QTest::newRow("delete, id -4") << Action::Delete << std::optional<qint64>(-4);
}

void DiaryApiTest::itemWithoutIdSendsNothing()
{
    QFETCH(Action, action);
    QFETCH(std::optional<qint64>, id);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);

    QCOMPARE(testing::failureOf(run(action, id)), QStringLiteral("Exception: This diary item has no ID."));
    QVERIFY(env.server().requests.isEmpty());
}

void DiaryApiTest::hostileReplies_data()
{
    QTest::addColumn<QByteArray>("body");
    // Rows come from the shared set of deeply nested bodies, one per row name.
    for (const auto &[name, body] : testing::nestedReplies())
        QTest::newRow(name) << body;
}

// Replies nested far too deep are refused as not JSON, by every reader, without a crash.
void DiaryApiTest::hostileReplies()
{
    // The same body answers every path. List and save wrap the parse failure in their own message,
    // while delete passes the parser's FormatException through.
    QFETCH(QByteArray, body);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().setHandler(
        [body](const FixtureServer::Request &) { return Reply::text(body, 200, "application/json"); });

    QCOMPARE(testing::failureOf(DiaryApi::getAllDiary(QStringLiteral("7"))),
             QStringLiteral("Exception: GET DIARY failed. Invalid JSON response from server."));
    QCOMPARE(testing::failureOf(DiaryApi::saveDiary(saveArgs())),
             QStringLiteral("Exception: SAVE DIARY failed. Invalid JSON response from server."));
    QVERIFY(testing::failureOf(DiaryApi::deleteDiaryItem(QStringLiteral("7"), 3))
                .startsWith(QStringLiteral("FormatException: Invalid JSON at byte")));
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(DiaryApiTest)
#include "tst_diary_api.moc"

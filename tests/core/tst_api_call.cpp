/*
 * Checks the helpers that judge HTTP replies, build requests and find the user id. Each test
 * builds an api::Rules with only the fields for its case set and leaves the rest at their
 * defaults. The throwing api::judge and the non-throwing api::outcome get the same replies, and
 * both must give the same failure text. TestEnv supplies the fixture server that records what each
 * request sent, and the preferences file that api::requireUser reads.
 */
#include "await.h"
#include "failure_text.h"
#include "test_env.h"

#include "core/auth/server_session.h"
#include "core/net/api_call.h"
#include "core/util/failures.h"

#include <QTest>

using Reply = FixtureServer::Reply;

namespace {
// Sets only the status and the body, so the reason phrase is empty unless a test sets it, as
// outcomesFollowTheirRules does for 404.
HttpResponse response(int status, const QByteArray &body)
{
    HttpResponse r;
    r.status = status;
    r.body = body;
    return r;
}

// The judged reply's "v", or the failure's display text.
QString verdict(const HttpResponse &r, const api::Rules &rules)
{
    // Both branches return one QString, so a table row can hold either the reply's value or a
    // failure text in the same expected column. A wrong failure kind then shows up as a different
    // prefix such as "TypeError:" or "Bad state:", not as an uncaught throw.
    try {
        return json::toText(json::member(api::judge(r, rules), "v"));
    } catch (const std::exception &e) {
        return failures::displayText(e);
    }
}
} // namespace

class ApiCallTest : public QObject {
    Q_OBJECT
private slots:
    void judgeFollowsItsRules_data();
    void judgeFollowsItsRules();
    void requestsCarryTheirBodyAndHeaders();
    void outcomesFollowTheirRules_data();
    void outcomesFollowTheirRules();
    void decodedRepliesAreSeenBeforeTheyAreJudged();
    void theUserIdOrTheGivenFailure_data();
    void theUserIdOrTheGivenFailure();
};

void ApiCallTest::judgeFollowsItsRules_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // 0 defaults, 1 body first + own texts, 2 exactly 200 + error first, 3 a type error for no object
    QTest::addColumn<int>("variant");
    QTest::addColumn<QString>("expected");

    // The same success body serves two rows. Under the default rules any 2xx passes. Under variant
    // 2, 201 is refused and the failure quotes the status and the whole body.
    const QByteArray ok = R"({"success":true,"v":"yes"})";
    QTest::newRow("2xx success") << 201 << ok << 0 << "yes";
    QTest::newRow("exactly 200 refuses 201")
        << 201 << ok << 2 << QStringLiteral("Exception: HTTP 201: ") + QString::fromLatin1(ok);
    // The default rules check the status before reading the body, so the raw body is quoted and
    // "message" is ignored. With bodyFirst (variant 1) the server message wins, or, when the body
    // has none, the rejectedText with %1 filled by 500.
    QTest::newRow("status first") << 500 << QByteArray(R"({"message":"m"})") << 0
                                  << "Exception: HTTP 500: {\"message\":\"m\"}";
    QTest::newRow("body first: server message wins") << 500 << QByteArray(R"({"message":"m"})") << 1 << "Exception: m";
    QTest::newRow("body first: fallback with status") << 500 << QByteArray("{}") << 1 << "Exception: Failed. HTTP 500";
    // The body ends in the middle of a string. This row is checked loosely below: the failure must
    // name a byte position and must not echo any of the cut-off text.
    QTest::newRow("not JSON: decoder position only")
        << 200 << QByteArray(R"({"token":"ks1secr)") << 0
        << "FormatException: Invalid JSON at byte 18: unexpected end of input";
    QTest::newRow("not JSON: own text quotes status and body")
        << 502 << QByteArray("<html>") << 1 << "Exception: Bad reply 502: <html>";
    QTest::newRow("not an object") << 200 << QByteArray("[1]") << 1 << "Exception: Not an object.";
    // The default messageKeys prefer "message" over "error". Variant 2 lists "error" first, so the
    // order of that list decides which member's text is shown, as the next row shows.
    QTest::newRow("message before error")
        << 200 << QByteArray(R"({"success":false,"error":"e","message":"m"})") << 0 << "Exception: m";
    QTest::newRow("error before message")
        << 200 << QByteArray(R"({"success":false,"error":"e","message":"m"})") << 2 << "Exception: e";
    // A "success" given as the string "true" still fails, and the null message is skipped, so the
    // default fallback naming the status is used.
    QTest::newRow("null message falls back")
        << 200 << QByteArray(R"({"success":"true","message":null})") << 0 << "Exception: Request failed. HTTP 200";
    QTest::newRow("not an object: a type error") << 200 << QByteArray("[1]") << 3 << "TypeError: Not an object.";
    // The body's own "%1 %2" goes into the %2 slot of notJsonText and comes out unchanged:
    // placeholders inside the inserted text are not filled again.
    QTest::newRow("a %1 in the body stays") << 500 << QByteArray("%1 %2") << 1 << "Exception: Bad reply 500: %1 %2";
}

void ApiCallTest::judgeFollowsItsRules()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, variant);
    QFETCH(QString, expected);
    api::Rules rules;
    if (variant == 1) {
        rules.bodyFirst = true;
        rules.notJsonText = {QStringLiteral("Bad reply %1: %2")};
        rules.notObjectText = {QStringLiteral("Not an object.")};
        rules.rejectedText = {QStringLiteral("Failed. HTTP %1")};
    } else if (variant == 2) {
        rules.status = api::Rules::Status::Exactly200;
        rules.messageKeys = {"error", "message"};
    } else if (variant == 3) {
        rules.notObjectText = {QStringLiteral("Not an object."), api::Rules::Kind::Type};
    }
    if (expected.startsWith(QLatin1String("FormatException: Invalid JSON"))) {
        // The decoder's wording may differ; what matters is the kind, the position and no quoted text.
        const QString got = verdict(response(status, body), rules);
        QVERIFY2(got.startsWith(QLatin1String("FormatException: Invalid JSON at byte ")), qPrintable(got));
        QVERIFY(!got.contains(QLatin1String("secr")));
        return;
    }
    QCOMPARE(verdict(response(status, body), rules), expected);
}

void ApiCallTest::requestsCarryTheirBodyAndHeaders()
{
    // The session must hold a token and a user id before the calls, so that session requests carry
    // the bearer header checked on sent[0].
    TestEnv env;
    QVERIFY(testing::await(
        ServerSession::instance().accept({{"auth_token", TestEnv::token().toStdString()}, {"user_id", 7}})));
    env.server().route(QStringLiteral("/api/things.php"), Reply::json({{"success", true}, {"v", 1}}));

    // A plain get query escapes a blank as %20 and a "+" as %2B. getForm below writes the blank as
    // "+" instead.
    api::Request get =
        api::Request::get(QStringLiteral("things.php"), {{QStringLiteral("q"), QStringLiteral("a+b c")}});
    QCOMPARE(json::toText(json::member(testing::await(api::call(get, {})), "v")), QStringLiteral("1"));
    api::Request post =
        api::Request::postJson(QStringLiteral("things.php"), ordered_json{{"userId", 7}, {"amount", 1500.0}});
    testing::await(api::call(post, {}));
    api::Request plain =
        api::Request::postForm(QStringLiteral("things.php"), {{QStringLiteral("a"), QStringLiteral("1 2")}});
    // Marks the request as sessionless; sent[2] must then carry no authorization header.
    plain.plain = true;
    testing::await(api::call(plain, {}));
    // A form-encoded query: a blank as "+", a literal "+" as "%2B", UTF-8 bytes escaped.
    api::Request form =
        api::Request::getForm(QStringLiteral("things.php"), {{QStringLiteral("q"), QStringLiteral("a+b c/\u00e9")},
                                                             {QStringLiteral("n"), QStringLiteral("50%_x~y")}});
    testing::await(api::call(form, {}));

    // The checks read the recorded requests by index in send order: the get, the JSON post, the
    // plain form post, then the form-encoded get.
    const auto sent = env.server().requestsTo(QStringLiteral("/api/things.php"));
    QCOMPARE(sent.size(), 4);
    // In "a+b c/é", "+" becomes %2B, the blank becomes "+", "/" becomes %2F and é becomes its
    // escaped UTF-8 bytes. In "50%_x~y" only "%" is escaped.
    QCOMPARE(sent[3].rawQuery, QByteArray("q=a%2Bb+c%2F%C3%A9&n=50%25_x~y"));
    QCOMPARE(sent[3].query(QStringLiteral("q")), QStringLiteral("a+b c/\u00e9"));
    QCOMPARE(sent[0].method, QByteArray("GET"));
    QCOMPARE(sent[0].rawQuery, QByteArray("q=a%2Bb%20c"));
    QCOMPARE(sent[0].header("accept"), QByteArray("application/json"));
    QCOMPARE(sent[0].header("authorization"), QByteArray("Bearer ") + TestEnv::token().toUtf8());
    QCOMPARE(sent[1].method, QByteArray("POST"));
    // The JSON body keeps the members in the order they were built and writes 1500.0 with its
    // fraction.
    QCOMPARE(sent[1].body, QByteArray(R"({"userId":7,"amount":1500.0})"));
    QCOMPARE(sent[1].header("content-type"), QByteArray("application/json; charset=UTF-8"));
    QCOMPARE(sent[2].body, QByteArray("a=1%202"));
    QCOMPARE(sent[2].header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    QVERIFY(sent[2].header("authorization").isEmpty()); // a plain request carries no session
}

void ApiCallTest::outcomesFollowTheirRules_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("rules");
    // "<step>: <display text>" of the refusal, or "accepted: <reply>"
    QTest::addColumn<QString>("expected");

    // Statuses refused before the body is read, then the body read before the status.
    const QString postings = QStringLiteral("postings");
    // Under the postings rules, 401 and 403 map to their own text before the body is read, so even
    // an HTML body is refused at the "status" step.
    QTest::newRow("401 fails with its own text")
        << 401 << QByteArray(R"({"error":"expired"})") << postings << "status: Exception: Sign in to view postings.";
    QTest::newRow("403 whatever its body")
        << 403 << QByteArray("<html>") << postings << "status: Exception: Sign in to view postings.";
    // bodyFirst lets a 500 report its "error" member at the "rejected" step, while a 500 that is
    // not JSON reports notJsonText.
    QTest::newRow("500 with an error") << 500 << QByteArray(R"({"error":"db down"})") << postings
                                       << "rejected: Exception: db down";
    QTest::newRow("500 not JSON") << 500 << QByteArray("<html>") << postings
                                  << "not JSON: Exception: The server returned an invalid postings response.";
    // Exactly200 refuses 201 only after the body has been read. The body has no "error" member, so
    // rejectedText is shown.
    QTest::newRow("201 refused after the body")
        << 201 << QByteArray(R"({"success":true})") << postings << "rejected: Exception: Unable to load postings.";
    QTest::newRow("200 accepted") << 200 << QByteArray(R"({"success":true,"data":[]})") << postings
                                  << R"(accepted: {"success":true,"data":[]})";

    // A JSON list counts as an empty object; a body that is no JSON still fails.
    const QString listAsEmpty = QStringLiteral("list as empty");
    // notObjectCountsAsEmpty turns a list into {}. That object lacks a true "success", so it is
    // rejected with the fallback text, and bodyFirst makes a 502 end the same way.
    QTest::newRow("a list counts as {}") << 200 << QByteArray("[1,2]") << listAsEmpty
                                         << "rejected: Exception: The server could not send this SMS message.";
    QTest::newRow("a list with a failed status")
        << 502 << QByteArray("[]") << listAsEmpty << "rejected: Exception: The server could not send this SMS message.";
    // The expected text is whatever json::decode itself throws for the same input, so the row does
    // not depend on the decoder's wording.
    QTest::newRow("still no JSON") << 200 << QByteArray("oops") << listAsEmpty
                                   << QStringLiteral("not JSON: ") + testing::failureText([] { json::decode("oops"); });
    QTest::newRow("an object with a message") << 200 << QByteArray(R"({"success":false,"message":"No credit"})")
                                              << listAsEmpty << "rejected: Exception: No credit";

    // Whatever the body, it counts as {}; the body's own text is the answer.
    const QString anything = QStringLiteral("anything as empty");
    // A rejectedText of "%2" puts the raw body into the failure, so the HTML becomes the message.
    QTest::newRow("html page") << 500 << QByteArray("<b>Fatal</b>") << anything << "rejected: Exception: <b>Fatal</b>";
    // Even the very deeply nested body ends at the "rejected" step with its full text, not at the
    // "not JSON" step.
    QTest::newRow("nested far too deep") << 200 << QByteArray(100'000, '[') + QByteArray(100'000, ']') << anything
                                         << QStringLiteral("rejected: Exception: ") + QString(100'000, u'[') +
                                                QString(100'000, u']');
    QTest::newRow("posted") << 200 << QByteArray(R"({"success":true})") << anything << R"(accepted: {"success":true})";

    // The reason phrase, a detail added to the server's message, a state failure.
    const QString words = QStringLiteral("words");
    // statusText fills %1 with the status, %2 with the body and %3 with the reason phrase, which
    // is set below for 404.
    QTest::newRow("reason phrase") << 404 << QByteArray("gone") << words
                                   << "status: Exception: HTTP 404 Not Found\nPHP Response:\ngone";
    // detailKey appends the "error" value after detailPrefix, to either the message or the
    // fallback. An empty detail adds nothing, not even the prefix.
    QTest::newRow("message and detail") << 200
                                        << QByteArray(R"({"success":false,"message":"Duplicate","error":"row 2"})")
                                        << words << "rejected: Exception: Duplicate\n\nPHP Error:\nrow 2";
    QTest::newRow("fallback and detail") << 200 << QByteArray(R"({"success":false,"error":"row 2"})") << words
                                         << "rejected: Exception: Unknown PHP error\n\nPHP Error:\nrow 2";
    QTest::newRow("empty detail adds nothing")
        << 200 << QByteArray(R"({"success":false,"error":""})") << words << "rejected: Exception: Unknown PHP error";
    // Kind::State makes the not-object failure display as "Bad state:" instead of "Exception:".
    QTest::newRow("state failure") << 200 << QByteArray("[]") << words << "not an object: Bad state: Not an object.";
}

void ApiCallTest::outcomesFollowTheirRules()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, rules);
    QFETCH(QString, expected);
    // Each rule set named in the table is filled here. Any other name, such as "words", takes the
    // last branch.
    api::Rules r;
    if (rules == QLatin1String("postings")) {
        r.statusTexts = {{{401, 403}, {QStringLiteral("Sign in to view postings.")}}};
        r.status = api::Rules::Status::Exactly200;
        r.bodyFirst = true;
        r.notJsonText = {QStringLiteral("The server returned an invalid postings response.")};
        r.notObjectText = r.notJsonText;
        r.messageKeys = {"error"};
        r.rejectedText = {QStringLiteral("Unable to load postings.")};
    } else if (rules == QLatin1String("list as empty")) {
        r.bodyFirst = true;
        r.notObjectCountsAsEmpty = true;
        r.messageKeys = {"message"};
        r.rejectedText = {QStringLiteral("The server could not send this SMS message.")};
    } else if (rules == QLatin1String("anything as empty")) {
        r.bodyFirst = true;
        r.notJsonCountsAsEmpty = true;
        r.notObjectCountsAsEmpty = true;
        r.rejectedText = {QStringLiteral("%2")};
    } else {
        r.statusText = {QStringLiteral("HTTP %1 %3\nPHP Response:\n%2")};
        r.notObjectText = {QStringLiteral("Not an object."), api::Rules::Kind::State};
        r.messageKeys = {"message"};
        r.rejectedText = {QStringLiteral("Unknown PHP error")};
        r.detailKey = "error";
        r.detailPrefix = QStringLiteral("\n\nPHP Error:\n");
    }
    HttpResponse reply = response(status, body);
    // Only 404 gets a reason phrase, and only the statusText of the last branch reads it, through
    // %3.
    reply.reason = status == 404 ? QStringLiteral("Not Found") : QString();
    const api::Outcome result = api::outcome(reply, r);
    // The list is indexed by the refusal's step cast to int. Its order must therefore match the
    // steps: status, not JSON, not an object, rejected.
    static const QStringList steps{QStringLiteral("status"), QStringLiteral("not JSON"),
                                   QStringLiteral("not an object"), QStringLiteral("rejected")};
    // An accepted Outcome converts to true and carries the reply. Otherwise its refusal holds the
    // step and the display text.
    const QString got = result
                            ? QStringLiteral("accepted: ") + json::dump(result.reply)
                            : steps[int(result.refusal->step)] + QStringLiteral(": ") + result.refusal->displayText();
    QCOMPARE(got, expected);
    // The throwing mode fails with the same text.
    const QString thrown = verdict(reply, r);
    if (!result)
        QCOMPARE(thrown, result.refusal->displayText());
    // A body that counted as {} says why it could not be read.
    QCOMPARE(!result.unreadable.isEmpty(), r.notJsonCountsAsEmpty && !json::parse(body));
}

void ApiCallTest::decodedRepliesAreSeenBeforeTheyAreJudged()
{
    // Traced: "[1]" is decoded and seen, then refused as not an object. "oops" fails to decode and
    // is never seen. The 500 is refused by its status before decoding. The success object is seen.
    // That gives two entries, in order.
    QList<ordered_json> seen;
    api::Rules rules;
    rules.onDecoded = [&seen](const ordered_json &decoded) { seen << decoded; };
    QVERIFY(!api::outcome(response(200, "[1]"), rules));
    QVERIFY(!api::outcome(response(200, "oops"), rules));
    QVERIFY(!api::outcome(response(500, "{}"), rules)); // refused by its status before decoding
    QVERIFY(api::outcome(response(200, R"({"success":true})"), rules));
    QCOMPARE(seen.size(), 2);
    QVERIFY(seen[0] == ordered_json::array({1}));
    QVERIFY(seen[1] == ordered_json({{"success", true}}));
}

void ApiCallTest::theUserIdOrTheGivenFailure_data()
{
    QTest::addColumn<QByteArray>("prefs");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("expected"); // the id, or the failure's text
    // Traced through the rows: a stored userId wins over the fallback. A user_id stored as text
    // with blanks still yields 13. An empty store falls back to the page's id. A fallback that is
    // not a number, or a stored zero, counts as no user and throws the given text.
    QTest::newRow("stored id") << QByteArray(R"({"userId": 12})") << "7"
                               << "12";
    QTest::newRow("stored as text") << QByteArray(R"({"user_id": " 13 "})") << ""
                                    << "13";
    QTest::newRow("the page's id") << QByteArray("{}") << "7"
                                   << "7";
    QTest::newRow("none") << QByteArray("{}") << "abc"
                          << "Exception: Sign in first.";
    QTest::newRow("zero is none") << QByteArray(R"({"userId": 0})") << "0"
                                  << "Exception: Sign in first.";
}

void ApiCallTest::theUserIdOrTheGivenFailure()
{
    QFETCH(QByteArray, prefs);
    QFETCH(QString, fallback);
    QFETCH(QString, expected);
    TestEnv env;
    env.writePreferencesFile(prefs);
    QString got;
    // failureText returns an empty string when nothing is thrown. In that case got holds the id,
    // and the comparison picks whichever of the two applies.
    const QString failure = testing::failureText(
        [&] { got = QString::number(api::requireUser(fallback, {QStringLiteral("Sign in first.")})); });
    QCOMPARE(failure.isEmpty() ? got : failure, expected);
    // The kind given is the kind thrown; the rules keep the endpoint's text.
    api::Rules rules;
    // The same inputs must succeed or fail the same way through the rules. The State kind turns
    // the failure into "Bad state:".
    rules.missingUserText = {QStringLiteral("No valid userId was found."), api::Rules::Kind::State};
    const QString viaRules = testing::failureText([&] { api::requireUser(fallback, rules); });
    QCOMPARE(viaRules.isEmpty(), failure.isEmpty());
    if (!viaRules.isEmpty())
        QCOMPARE(viaRules, QStringLiteral("Bad state: No valid userId was found."));
}

QTEST_MAIN(ApiCallTest)
#include "tst_api_call.moc"

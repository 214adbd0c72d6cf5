// The debug log keeps secrets out: registered values are scrubbed from every line, whichever
// road the line takes, and the JSON parser's messages never quote what they read.

#include "await.h"
#include "hostile_json.h"
#include "test_env.h"

#include "core/auth/server_session.h"
#include "core/clients/client_api.h"
#include "core/net/session_transport.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/json.h"

#include <QLoggingCategory>
#include <QTest>

using Reply = FixtureServer::Reply;

namespace {
// Collects every message that reaches the first-installed handler; tests clear it before the part
// they check.
QStringList g_handled;
void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_handled << message;
}

QString joined(const QStringList &lines)
{
    return lines.join(u'\n');
}
} // namespace

class DebugLogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sessionTokenIsScrubbedOnceLoadedOrAccepted();
    void requestSecretsAreScrubbedWhileTheRequestRuns();
    void loggedReplyBodiesAreScrubbed();
    void parserMessagesNeverQuoteTheInput_data();
    void parserMessagesNeverQuoteTheInput();
    void linesAreWrittenOnlyWhileTheLogIsOn();
    void longTextsAreCutWithTheirSize();
    void indentedJsonIsBounded();
};

void DebugLogTest::initTestCase()
{
    // Order matters: capture is installed first and debug_log's handler after it, and the scrubbed
    // text found in g_handled shows that messages pass through debug_log's handler before reaching
    // capture.
    qInstallMessageHandler(capture);
    debug_log::installMessageHandler();
}

void DebugLogTest::sessionTokenIsScrubbedOnceLoadedOrAccepted()
{
    TestEnv env;
    const QString stored = TestEnv::token('s');
    env.storeSession({{"auth_token", stored.toStdString()}, {"user_id", 9}});
    // Loading the stored session registers its token for scrubbing, and accept does the same for
    // the new token, so both are replaced below.
    testing::await(ServerSession::instance().load());
    QCOMPARE(ServerSession::instance().token(), std::optional<QString>(stored));
    const QString accepted = TestEnv::token('t');
    QVERIFY(testing::await(ServerSession::instance().accept({{"auth_token", accepted.toStdString()}, {"user_id", 9}})));

    g_handled.clear();
    // Under TestEnv, debug_log::line goes to env.log rather than to the Qt handler, which is why
    // g_handled holds only the qWarning and qInfo messages.
    debug_log::line(QStringLiteral("loaded=%1 accepted=%2").arg(stored, accepted));
    qWarning("header: Bearer %s", qPrintable(accepted));
    qInfo() << "stored" << stored;
    QCOMPARE(env.log.last(), QStringLiteral("loaded=*** accepted=***"));
    QCOMPARE(g_handled.size(), 2);
    // Neither token may appear anywhere in the handled messages; the joined text is printed on
    // failure.
    QVERIFY2(!joined(g_handled).contains(stored) && !joined(g_handled).contains(accepted),
             qPrintable(joined(g_handled)));
    QCOMPARE(g_handled.first(), QStringLiteral("header: Bearer ***"));
}

void DebugLogTest::requestSecretsAreScrubbedWhileTheRequestRuns()
{
    TestEnv env;
    const QString pin = QStringLiteral("86420");
    // The password holds a space, slash, plus and quotes, so its percent-encoded and JSON-escaped
    // forms differ from the plain text and are checked separately.
    const QString password = QStringLiteral("p@ss w/rd+\"1\"");
    const QString code = QStringLiteral("551177");
    // The server's handler runs while the request is in flight: whatever is logged then,
    // in whatever encoding the secret travels, comes out scrubbed.
    env.server().setHandler([&](const FixtureServer::Request &request) {
        // The handler logs the raw request body while the request is in flight, one line per
        // request, which gives the two log entries counted later.
        debug_log::line(QStringLiteral("body: ") + QString::fromUtf8(request.body));
        if (request.path.endsWith(QLatin1String("verify_pin.php")))
            qWarning("plain: %s %s %s", qPrintable(pin), qPrintable(password), qPrintable(code));
        else
            qWarning("plain: %s", qPrintable(password));
        return Reply::json({{"success", true}});
    });
    g_handled.clear();
    session_transport::Options json;
    // The email is not a secret and must survive in the log, unlike the pin, the reset code and
    // the password.
    json.body = RequestBody::jsonText({{"user_id", 7},
                                       {"pin", pin.toStdString()},
                                       {"reset_code", code.toStdString()},
                                       {"password", password.toStdString()},
                                       {"email", "a@firm.test"}});
    testing::await(
        session_transport::plainRequest(QStringLiteral("POST"), QUrl(TestEnv::api(QStringLiteral("verify_pin.php"))),
                                        {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}}, json));
    session_transport::Options form;
    form.body = RequestBody::form(
        {{QStringLiteral("email"), QStringLiteral("a@firm.test")}, {QStringLiteral("password"), password}});
    testing::await(session_transport::plainRequest(QStringLiteral("POST"),
                                                   QUrl(TestEnv::api(QStringLiteral("login.php"))), {}, form));

    QCOMPARE(env.log.size(), 2);
    QVERIFY(env.log.first().contains(QStringLiteral("a@firm.test")));
    const QString all = joined(env.log) + u'\n' + joined(g_handled);
    // Each form a secret may take is checked: plain, percent-encoded as in the form body, and with
    // quotes backslash-escaped as in the JSON body.
    for (const QString &secret : {pin, password, code, QString::fromLatin1(password.toUtf8().toPercentEncoding()),
                                  QString(password).replace(u'"', QStringLiteral("\\\""))})
        QVERIFY2(!all.contains(secret), qPrintable(all));

    // Once the request is over, the values are ordinary text again.
    debug_log::line(QStringLiteral("after: ") + pin);
    // Scrubbing of request secrets lasts only for the request, unlike the session tokens, which
    // stay registered.
    QCOMPARE(env.log.last(), QStringLiteral("after: ") + pin);
}

void DebugLogTest::loggedReplyBodiesAreScrubbed()
{
    TestEnv env;
    const QString token = TestEnv::token('e');
    // The request carries this token in its authorization header, which the server echoes back, so
    // the log must show "Bearer ***" in its place.
    QVERIFY(testing::await(ServerSession::instance().accept({{"auth_token", token.toStdString()}, {"user_id", 42}})));
    // A server that echoes the request's headers into its reply, in JSON and in an error page.
    env.server().setHandler([](const FixtureServer::Request &request) {
        return Reply::text("{\"success\":false,\"debug\":\"" + request.header("authorization") + "\"}<br />Warning",
                           500, "text/html");
    });
    // The 500 reply makes getClients throw; the exception is ignored because only the log is under
    // test.
    try {
        testing::await(ClientApi::getClients(QStringLiteral("42"), 20, 1, QStringLiteral("smith"),
                                             QStringLiteral("name"), QStringLiteral("asc")));
    } catch (const std::exception &) {
    }
    QCOMPARE(env.server().requests.size(), 1);
    QVERIFY(!env.log.isEmpty());
    QVERIFY2(!joined(env.log).contains(token), qPrintable(joined(env.log)));
    QVERIFY(joined(env.log).contains(QStringLiteral("Bearer ***")));
}

void DebugLogTest::parserMessagesNeverQuoteTheInput_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("secret");
    // Each row is malformed JSON with the secret placed where a parser might echo it: a cut-off
    // string, a raw newline, a bad escape, a bad literal or number, trailing text, or bad UTF-8.
    QTest::newRow("cut before the closing quote")
        << QByteArray(R"({"auth_token":"ks1SECRETVALUE)") << QByteArray("SECRETVALUE");
    QTest::newRow("raw line break") << QByteArray("{\"auth_token\":\"ks1SECRET\nVALUE\"}") << QByteArray("SECRET");
    QTest::newRow("warning inside the string")
        << QByteArray("{\"pin\":\"SECRET<br />\n<b>Warning</b>") << QByteArray("SECRET");
    QTest::newRow("bad escape") << QByteArray(R"({"password":"SECRET\q"})") << QByteArray("SECRET");
    QTest::newRow("bad literal") << QByteArray("{\"code\":SECRETLITERAL}") << QByteArray("SECRETLITERAL");
    QTest::newRow("bad number") << QByteArray("{\"pin\":12345SECRET}") << QByteArray("SECRET");
    QTest::newRow("trailing text") << QByteArray("{\"a\":1}SECRET") << QByteArray("SECRET");
    // With empty input there is nothing to quote, so the forbidden text is "last read", which the
    // test forbids on every row anyway.
    QTest::newRow("empty") << QByteArray() << QByteArray("last read");
    QTest::newRow("bad UTF-8") << QByteArray("{\"pin\":\"SECRET\xff\"}") << QByteArray("SECRET");
}

void DebugLogTest::parserMessagesNeverQuoteTheInput()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, secret);
    try {
        json::decode(text);
        QFAIL("expected a failure");
    } catch (const failures::FormatError &e) {
        QVERIFY2(!e.message().contains(QString::fromUtf8(secret)), qPrintable(e.message()));
        QVERIFY2(!e.message().contains(QStringLiteral("last read")), qPrintable(e.message()));
        // The message locates the fault by byte offset instead of quoting any text.
        QVERIFY2(e.message().contains(QStringLiteral("at byte ")), qPrintable(e.message()));
    }
    // Valid input still decodes to the same value as ordered_json::parse gives.
    QVERIFY(json::decode(QByteArray(R"({"a":[1,"b"]})")) == ordered_json::parse(R"({"a":[1,"b"]})"));
}

void DebugLogTest::linesAreWrittenOnlyWhileTheLogIsOn()
{
    // A filter turns the category off and on, whatever the environment's rules say.
    static bool on = false;
    static QLoggingCategory::CategoryFilter previous = nullptr;
    previous = QLoggingCategory::installFilter([](QLoggingCategory *category) {
        // The previous filter runs first, so this one has the last word on the debug level of the
        // "kestova" category.
        if (previous)
            previous(category);
        if (qstrcmp(category->categoryName(), "kestova") == 0)
            category->setEnabled(QtDebugMsg, on);
    });
    // With no sink, enabled() follows only the category state.
    debug_log::setSink(nullptr);
    QVERIFY(!debug_log::enabled());
    g_handled.clear();
    debug_log::line(QStringLiteral("unseen"));
    QVERIFY(!g_handled.contains(QStringLiteral("unseen")));

    on = true;
    // installFilter(nullptr) returns the current filter, and installing it again runs it over the
    // existing categories, which picks up the new value of on.
    QLoggingCategory::installFilter(QLoggingCategory::installFilter(nullptr)); // applies the filter again
    QVERIFY(debug_log::enabled());
    debug_log::line(QStringLiteral("seen"));
    QVERIFY(g_handled.contains(QStringLiteral("seen")));
    on = false;
    QLoggingCategory::installFilter(QLoggingCategory::installFilter(nullptr));
    QVERIFY(!debug_log::enabled());

    QStringList seen;
    debug_log::setSink([&seen](const QString &line) { seen << line; });
    QVERIFY(debug_log::enabled()); // a test observes the lines
    debug_log::line(QStringLiteral("observed"));
    QCOMPARE(seen, QStringList{QStringLiteral("observed")});
    debug_log::setSink(nullptr);
    // Restores the filter found at the start, so later tests see the environment's rules again.
    QLoggingCategory::installFilter(previous);
}

void DebugLogTest::longTextsAreCutWithTheirSize()
{
    TestEnv env;
    const qsizetype limit = debug_log::kLineLimit;
    const QString note = QStringLiteral(" [... cut: 100000 characters in all]");
    debug_log::line(QString(100'000, u'x'));
    QCOMPARE(env.log.size(), 1);
    // A 100000-character line is cut so that the kept x's plus the note fill exactly kLineLimit
    // characters.
    QCOMPARE(env.log[0], QString(limit - note.size(), u'x') + note);
    // A line exactly at the limit is kept whole.
    debug_log::line(QString(limit, u'y'));
    QCOMPARE(env.log[1], QString(limit, u'y'));

    // A body is cut at a character's start: no half of a two-byte letter is left at the end.
    const QByteArray body = QByteArray("a") + QByteArray("\xc3\xa9").repeated(100'000);
    const QString cut = debug_log::body(body);
    const QString bodyNote = QStringLiteral(" [... cut: 200001 bytes in all]");
    QVERIFY(cut.size() <= limit);
    QVERIFY(cut.endsWith(bodyNote));
    const QString kept = cut.chopped(bodyNote.size());
    // The kept part must be longer than half the limit less the note.
    QVERIFY(kept.size() > limit / 2 - bodyNote.size());
    // Only whole é characters follow the leading "a", so no lone byte is decoded at the end.
    QCOMPARE(kept, QStringLiteral("a") + QString(kept.size() - 1, QChar(0xe9)));
    QCOMPARE(debug_log::body("{\"short\":1}"), QStringLiteral("{\"short\":1}"));
    debug_log::line(cut); // already within the limit: written as it is
    QCOMPARE(env.log.last(), cut);
    // A body with a secret is redacted, then cut the same way.
    const QByteArray secretBody = R"({"pin":"55555","note":")" + QByteArray(100'000, 'n') + "\"}";
    const QString redacted = debug_log::redactJson(secretBody);
    QVERIFY(redacted.startsWith(QStringLiteral("{\"pin\":\"***\",\"note\":\"nnn")));
    // The count is of the redacted text: the original is 100025 bytes, and replacing the
    // five-digit pin with three asterisks leaves 100023.
    QVERIFY2(redacted.endsWith(QStringLiteral(" [... cut: 100023 bytes in all]")), qPrintable(redacted.right(60)));
    QVERIFY(redacted.size() <= limit);
}

void DebugLogTest::indentedJsonIsBounded()
{
    const ordered_json small = ordered_json::parse(R"({"success":true,"list":[1,"two",{"x":null},[],{}],"n":1.5})");
    // A small value comes out exactly as dump(2) writes it, and a scalar comes out as its bare
    // text.
    QCOMPARE(debug_log::indented(small), QString::fromStdString(small.dump(2)));
    QCOMPARE(debug_log::indented(ordered_json(7)), QStringLiteral("7"));

    // At the deepest nesting read, and wide: never written out whole.
    const auto deep = json::parse(testing::nestedJson(json::kMaxDepth, testing::Nesting::Objects));
    // A document nested to json::kMaxDepth still parses, and its indented form is cut to the limit
    // with the note.
    QVERIFY(deep);
    const QString deepText = debug_log::indented(*deep);
    QVERIFY(deepText.size() <= debug_log::kLineLimit);
    QVERIFY2(deepText.endsWith(QStringLiteral(" [... cut at 16384 characters]")), qPrintable(deepText.right(80)));
    // Indenting 100000 elements would exceed the limit; the output keeps the start with two-space
    // indentation.
    ordered_json wide = ordered_json::array();
    for (int i = 0; i < 100'000; ++i)
        wide.push_back(i);
    const QString wideText = debug_log::indented(wide);
    QVERIFY(wideText.size() <= debug_log::kLineLimit);
    QVERIFY(wideText.startsWith(QStringLiteral("[\n  0,\n  1,\n")));
}

QTEST_GUILESS_MAIN(DebugLogTest)
#include "tst_debug_log.moc"

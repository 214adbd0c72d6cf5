/*
 * Checks the session transport: how it upgrades URLs and decides which ones belong to the API,
 * which headers it sends, which redirects it follows with and without a session, how it encodes
 * bodies and queries, its time limit, network failures and loading the HTTP client module. Most
 * tests create a TestEnv, whose fixture server records each request and answers by route or by
 * handler, and sign in through ServerSession when a session is needed. Each then runs one app_http
 * or session_transport request to the end with testing::await and inspects the recorded requests.
 * Exceptions from the awaited task reach the test, so failure types are checked with
 * QVERIFY_THROWS_EXCEPTION or try/catch.
 */
#include "await.h"
#include "test_env.h"

#include "core/auth/server_session.h"
#include "core/net/app_http.h"
#include "core/net/http_engine_loader.h"
#include "core/net/session_transport.h"
#include "core/platform/lazy_library.h"
#include "core/platform/modules.h"
#include "core/util/failures.h"
#include "core/util/settings.h"

#include <QCoro/QCoroTask>
#include <QTest>

using namespace std::chrono_literals;
using Reply = FixtureServer::Reply;

namespace {
// Blocks until the request task ends and returns its response. Any exception thrown by the task
// passes on to the caller, which the failure tests rely on.
HttpResponse run(QCoro::Task<HttpResponse> task)
{
    return testing::await(std::move(task));
}

// env is not used here. Callers pass the TestEnv they created before signing in.
void signIn(TestEnv &env, qint64 userId = 7)
{
    Q_UNUSED(env);
    // If accept fails, QVERIFY returns from this helper only. The test is marked failed, but the
    // calling test goes on.
    QVERIFY(testing::await(
        ServerSession::instance().accept({{"auth_token", TestEnv::token().toStdString()}, {"user_id", userId}})));
}
} // namespace

class TransportTest : public QObject {
    Q_OBJECT
private slots:
    void secureAndOwnedApi_data();
    void secureAndOwnedApi();
    void upgradesApplicationHostsAndAddsSessionHeaders();
    void noSessionHeadersOffTheApi();
    void callerHeadersAreLowerCasedAndReplaced();
    void followsCanonicalRedirectsOnly_data();
    void followsCanonicalRedirectsOnly();
    void fourthRedirectIsReturned();
    void withoutSessionRedirectsStayOnTheOrigin_data();
    void withoutSessionRedirectsStayOnTheOrigin();
    void bodyKinds_data();
    void bodyKinds();
    void unsupportedBodies();
    void queryValuesAreFullyEncoded();
    void timeLimitCoversAllAttempts();
    void networkFailuresPassThrough();
    void nonHttpsBaseOnlyCountsApiPaths();
    void clientModuleFailsPlainly_data();
    void clientModuleFailsPlainly();
};

// Each row gives a URI, the text _secure should turn it into, and whether _ownedApi accepts that
// result. An http URI on an application host becomes https with an explicit ":443", while other
// hosts keep plain http.
void TransportTest::secureAndOwnedApi_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("secured");
    QTest::addColumn<bool>("owned");
    QTest::newRow("http app host upgraded") << "http://app.kestova.test/api/x.php?a=1"
                                            << "https://app.kestova.test:443/api/x.php?a=1" << true;
    QTest::newRow("http www firm host upgraded") << "http://www.kestova.test/api/y.php"
                                                 << "https://www.kestova.test:443/api/y.php" << true;
    QTest::newRow("http other host untouched") << "http://other.test/api/x.php"
                                               << "http://other.test/api/x.php" << false;
    QTest::newRow("app host outside /api/") << "https://app.kestova.test/docs/x.php"
                                            << "https://app.kestova.test/docs/x.php" << false;
    QTest::newRow("firm host under /api/") << "https://kestova.test/api/z.php"
                                           << "https://kestova.test/api/z.php" << true;
    // A URL with user info is never counted as the API, even on an application host under /api/.
    QTest::newRow("user info is never the api") << "https://bob:pw@app.kestova.test/api/x.php"
                                                << "https://bob:pw@app.kestova.test/api/x.php" << false;
    QTest::newRow("other host") << "https://other.test/api/x.php"
                                << "https://other.test/api/x.php" << false;
    // Both the non-default port and a path that merely begins with "/api" are in this row, and the
    // row expects the URL not to be owned.
    QTest::newRow("api host other port") << "https://app.kestova.test:8443/apix/x.php"
                                         << "https://app.kestova.test:8443/apix/x.php" << false;
}

void TransportTest::secureAndOwnedApi()
{
    TestEnv env;
    QFETCH(QString, uri);
    QFETCH(QString, secured);
    QFETCH(bool, owned);
    // Ownership is judged on the upgraded URL, not on the row's input.
    const QUrl result = session_transport::_secure(QUrl(uri));
    QCOMPARE(result.toString(), secured);
    QCOMPARE(session_transport::_ownedApi(result), owned);
}

void TransportTest::upgradesApplicationHostsAndAddsSessionHeaders()
{
    TestEnv env;
    signIn(env);
    env.server().route(QStringLiteral("/api/balances.php"), Reply::json({{"success", true}}));
    const HttpResponse r = run(app_http::get(QUrl(QStringLiteral("http://app.kestova.test/api/balances.php"))));
    QCOMPARE(r.status, 200);
    QCOMPARE(env.server().requests.size(), 1);
    const auto &req = env.server().requests.first();
    // connectHost and connectPort record where the connection actually went, which shows the http
    // request was upgraded to port 443.
    QCOMPARE(req.connectHost, QStringLiteral("app.kestova.test"));
    QCOMPARE(req.connectPort, 443);
    QCOMPARE(req.header("authorization"), "Bearer " + TestEnv::token().toUtf8());
    QCOMPARE(req.header("x-kestova-session"), TestEnv::token().toUtf8());
    // The token is sent in both headers but must never appear anywhere in the lines the
    // environment logged.
    QVERIFY(!env.log.join(QLatin1Char('\n')).contains(TestEnv::token()));
}

// Even while signed in, neither request goes to an owned API: one is on the application host
// outside /api/, the other on another host under /api/. So neither may carry session headers.
void TransportTest::noSessionHeadersOffTheApi()
{
    TestEnv env;
    signIn(env);
    // The handler answers every path, so both requests succeed whatever their address.
    env.server().setHandler([](const FixtureServer::Request &) { return Reply::json({{"ok", 1}}); });
    run(app_http::get(QUrl(QStringLiteral("https://app.kestova.test/public/info.php"))));
    run(app_http::get(QUrl(QStringLiteral("https://other.test/api/info.php"))));
    QCOMPARE(env.server().requests.size(), 2);
    for (const auto &req : env.server().requests) {
        QVERIFY(!req.hasHeader("authorization"));
        QVERIFY(!req.hasHeader("x-kestova-session"));
    }
}

// Without a session, caller headers go out under lower-cased names, and names that differ only in
// case collapse to the last value ("x-custom" becomes 2). After sign-in, the session's values
// replace any Authorization or session header the caller sent.
void TransportTest::callerHeadersAreLowerCasedAndReplaced()
{
    TestEnv env;
    env.server().route(QStringLiteral("/api/a.php"), Reply::json({{"success", true}}));
    const Headers headers{{QStringLiteral("Authorization"), QStringLiteral("Basic abc")},
                          {QStringLiteral("X-Custom"), QStringLiteral("1")},
                          {QStringLiteral("x-custom"), QStringLiteral("2")},
                          {QStringLiteral("X-Kestova-Session"), QStringLiteral("forged")}};
    // Without a session the caller's header goes under its lower-cased name.
    run(app_http::get(QUrl(TestEnv::api(QStringLiteral("a.php"))), headers));
    // requests.last() is the request just sent. It is reassigned below after the signed-in call.
    auto req = env.server().requests.last();
    QCOMPARE(req.header("authorization"), QByteArray("Basic abc"));
    QCOMPARE(req.header("x-custom"), QByteArray("2"));
    // Any sent name that matches one of the caller's headers, ignoring case, must already be in
    // lower case.
    for (const auto &h : req.headers) {
        if (h.first.compare("authorization", Qt::CaseInsensitive) == 0 ||
            h.first.compare("x-custom", Qt::CaseInsensitive) == 0)
            QCOMPARE(h.first, h.first.toLower());
    }
    // With a session both session headers are the session's, whatever the caller sent.
    signIn(env);
    run(app_http::get(QUrl(TestEnv::api(QStringLiteral("a.php"))), headers));
    req = env.server().requests.last();
    QCOMPARE(req.header("authorization"), "Bearer " + TestEnv::token().toUtf8());
    QCOMPARE(req.header("x-kestova-session"), TestEnv::token().toUtf8());
    int authCount = 0;
    for (const auto &h : req.headers)
        authCount += h.first.compare("authorization", Qt::CaseInsensitive) == 0;
    // Exactly one authorization header remains after sign-in, so the caller's "Basic abc" value
    // was replaced rather than sent alongside.
    QCOMPARE(authCount, 1);
}

void TransportTest::followsCanonicalRedirectsOnly_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("followed");
    QTest::newRow("301 to www same path") << 301 << "https://www.app.kestova.test/api/post.php?x=1" << true;
    // A relative location resolves against the request URL, so it points to the same address.
    QTest::newRow("308 relative same address") << 308 << "/api/post.php?x=1" << true;
    QTest::newRow("307 to www") << 307 << "https://www.app.kestova.test/api/post.php?x=1" << true;
    QTest::newRow("302 other path") << 302 << "https://app.kestova.test/api/other.php?x=1" << false;
    QTest::newRow("301 other query") << 301 << "https://app.kestova.test/api/post.php?x=2" << false;
    QTest::newRow("301 other host") << 301 << "https://other.test/api/post.php?x=1" << false;
    QTest::newRow("301 other port") << 301 << "https://www.app.kestova.test:8443/api/post.php?x=1" << false;
    QTest::newRow("303 not followed") << 303 << "https://www.app.kestova.test/api/post.php?x=1" << false;
}

// calls counts requests: the first gets the row's redirect and any later one gets a success.
void TransportTest::followsCanonicalRedirectsOnly()
{
    QFETCH(int, status);
    QFETCH(QString, location);
    QFETCH(bool, followed);
    TestEnv env;
    signIn(env);
    int calls = 0;
    env.server().setHandler([&](const FixtureServer::Request &) {
        return ++calls == 1 ? Reply::redirect(status, location.toUtf8()) : Reply::json({{"success", true}});
    });
    // The POST carries a body and a Content-Type so that the second request can be checked for
    // repeating the method, the body and the header.
    const HttpResponse r =
        run(app_http::post(QUrl(TestEnv::api(QStringLiteral("post.php?x=1"))), RequestBody("payload"),
                           {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}}));
    if (followed) {
        QCOMPARE(r.status, 200);
        QCOMPARE(env.server().requests.size(), 2);
        const auto &second = env.server().requests[1];
        QCOMPARE(second.method, QByteArray("POST"));
        QCOMPARE(second.body, QByteArray("payload"));
        QCOMPARE(second.header("content-type"), QByteArray("application/json"));
        // The session header is sent again to the redirect target, so that target counts as the
        // API.
        QCOMPARE(second.header("x-kestova-session"), TestEnv::token().toUtf8());
    } else {
        // When the redirect is not followed, its own status comes back and only one request was
        // made.
        QCOMPARE(r.status, status);
        QCOMPARE(env.server().requests.size(), 1);
    }
}

// Every answer redirects to the www host. The client stops after four requests and returns the
// last 301 instead of failing, unlike the session-less loop below, which throws.
void TransportTest::fourthRedirectIsReturned()
{
    TestEnv env;
    signIn(env);
    env.server().setHandler([](const FixtureServer::Request &) {
        return Reply::redirect(301, "https://www.app.kestova.test/api/loop.php");
    });
    const HttpResponse r = run(app_http::get(QUrl(TestEnv::api(QStringLiteral("loop.php")))));
    QCOMPARE(r.status, 301);
    QCOMPARE(env.server().requests.size(), 4);
}

void TransportTest::withoutSessionRedirectsStayOnTheOrigin_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QByteArray>("resent"); // method of the second request; empty: not followed
    QTest::newRow("GET 302 same origin") << "GET" << 302 << "/api/next.php" << QByteArray("GET");
    QTest::newRow("GET 301 www host") << "GET" << 301 << "https://www.app.kestova.test/api/a.php" << QByteArray();
    QTest::newRow("GET 302 other host") << "GET" << 302 << "https://other.test/api/a.php" << QByteArray();
    QTest::newRow("GET 302 other port") << "GET" << 302 << "https://app.kestova.test:8443/api/a.php" << QByteArray();
    QTest::newRow("GET 302 plain http") << "GET" << 302 << "http://app.kestova.test/api/a.php" << QByteArray();
    QTest::newRow("POST 307 same origin") << "POST" << 307 << "/api/next.php" << QByteArray("POST");
    QTest::newRow("POST 303 same origin") << "POST" << 303 << "/api/next.php" << QByteArray("GET");
    QTest::newRow("POST 307 other host") << "POST" << 307 << "https://other.test/api/a.php" << QByteArray();
    QTest::newRow("POST 308 www host") << "POST" << 308 << "https://www.app.kestova.test/api/a.php" << QByteArray();
}

void TransportTest::withoutSessionRedirectsStayOnTheOrigin()
{
    QFETCH(QString, method);
    QFETCH(int, status);
    QFETCH(QString, location);
    QFETCH(QByteArray, resent);
    TestEnv env;
    // Only /api/a.php redirects and any other path answers with success, so a followed redirect
    // ends at the second request.
    env.server().setHandler([&](const FixtureServer::Request &request) {
        return request.path == QLatin1String("/api/a.php") ? Reply::redirect(status, location.toUtf8())
                                                           : Reply::json({{"success", true}});
    });
    session_transport::Options options;
    // A POST carries a form body with credentials, so a followed redirect shows whether the body
    // was sent again.
    if (method == QLatin1String("POST"))
        options.body = RequestBody::form({{QStringLiteral("email"), QStringLiteral("a@firm.test")},
                                          {QStringLiteral("password"), QStringLiteral("s3cret-pass")}});
    const HttpResponse r =
        run(session_transport::sessionRequest(method, QUrl(TestEnv::api(QStringLiteral("a.php"))), {}, options));
    if (resent.isEmpty()) {
        QCOMPARE(r.status, status);
        QCOMPARE(env.server().requests.size(), 1);
        return;
    }
    QCOMPARE(r.status, 200);
    QCOMPARE(env.server().requests.size(), 2);
    const auto &second = env.server().requests[1];
    QCOMPARE(second.connectHost, QStringLiteral("app.kestova.test"));
    QCOMPARE(second.path, QStringLiteral("/api/next.php"));
    QCOMPARE(second.method, resent);
    // The second request has an empty body exactly when it was resent as a GET.
    QCOMPARE(second.body.isEmpty(), resent == "GET");

    // A loop on the origin ends as a failure of the client after five redirects.
    env.server().reset();
    env.server().setHandler([](const FixtureServer::Request &) { return Reply::redirect(302, "/api/a.php"); });
    QVERIFY_THROWS_EXCEPTION(
        failures::NetworkFailure,
        run(session_transport::sessionRequest(QStringLiteral("GET"), QUrl(TestEnv::api(QStringLiteral("a.php"))), {})));
    // Six requests: the first one plus five followed redirects. The sixth redirect answer then
    // ends the call with NetworkFailure.
    QCOMPARE(env.server().requests.size(), 6);
}

// A string body gets "; charset=utf-8" added to text types, +xml types and the text/plain default.
// JSON types and types that already name a charset go out unchanged.
void TransportTest::bodyKinds_data()
{
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QByteArray>("sentType");
    QTest::newRow("no type") << QString() << QByteArray("text/plain; charset=utf-8");
    QTest::newRow("text type gets charset") << "text/csv" << QByteArray("text/csv; charset=utf-8");
    QTest::newRow("xml gets charset") << "application/soap+xml" << QByteArray("application/soap+xml; charset=utf-8");
    QTest::newRow("json unchanged") << "application/json" << QByteArray("application/json");
    QTest::newRow("json with charset unchanged")
        << "application/json; charset=UTF-8" << QByteArray("application/json; charset=UTF-8");
    QTest::newRow("text with charset unchanged")
        << "text/html; charset=latin1" << QByteArray("text/html; charset=latin1");
}

// The string body holds a non-ASCII letter and a '+'. Both must arrive as the raw UTF-8 bytes of
// the string, not percent-encoded.
void TransportTest::bodyKinds()
{
    QFETCH(QString, contentType);
    QFETCH(QByteArray, sentType);
    TestEnv env;
    env.server().route(QStringLiteral("/api/t.php"), Reply::json({{"success", true}}));
    Headers headers;
    if (!contentType.isEmpty())
        headers.append({QStringLiteral("Content-Type"), contentType});
    run(app_http::post(QUrl(TestEnv::api(QStringLiteral("t.php"))), RequestBody(QString::fromUtf8("Bédé 1+1")),
                       headers));
    const auto &req = env.server().requests.last();
    QCOMPARE(req.header("content-type"), sentType);
    QCOMPARE(req.body, QString::fromUtf8("Bédé 1+1").toUtf8());
}

void TransportTest::unsupportedBodies()
{
    TestEnv env;
    env.server().route(QStringLiteral("/api/f.php"), Reply::json({{"success", true}}));
    // Form fields: percent-encoded pairs with the form content type.
    run(app_http::post(QUrl(TestEnv::api(QStringLiteral("f.php"))),
                       RequestBody::form({{QStringLiteral("email"), QStringLiteral("a+b@x.test")},
                                          {QStringLiteral("pin"), QStringLiteral("12 345")}})));
    auto req = env.server().requests.last();
    QCOMPARE(req.header("content-type"), QByteArray("application/x-www-form-urlencoded"));
    // '+' becomes %2B, '@' becomes %40 and a space becomes %20 rather than '+', so the server can
    // tell a literal plus from a space.
    QCOMPARE(req.body, QByteArray("email=a%2Bb%40x.test&pin=12%20345"));

    // A number is no body the transport can send; nothing goes out.
    const int before = env.server().requests.size();
    try {
        run(app_http::post(QUrl(TestEnv::api(QStringLiteral("f.php"))), RequestBody::fromJson(42)));
        QFAIL("expected a failure");
    } catch (const failures::ArgumentError &e) {
        QCOMPARE(e.message(), QStringLiteral("Unsupported HTTP request body."));
    }
    // Form fields with a content type of another kind are a state failure.
    QVERIFY_THROWS_EXCEPTION(
        failures::StateError,
        run(app_http::post(QUrl(TestEnv::api(QStringLiteral("f.php"))),
                           RequestBody::form({{QStringLiteral("a"), QStringLiteral("b")}}),
                           {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}})));
    QCOMPARE(env.server().requests.size(), before);
}

// withQuery percent-encodes '+', '&', '/' and spaces, and writes é as its UTF-8 bytes %C3%A9. The
// server decodes the value back to the original text.
void TransportTest::queryValuesAreFullyEncoded()
{
    TestEnv env;
    env.server().route(QStringLiteral("/api/clients.php"), Reply::json({{"success", true}}));
    run(app_http::get(url_query::withQuery(
        TestEnv::api(QStringLiteral("clients.php")),
        {{QStringLiteral("search"), QStringLiteral("A+B & C/é")}, {QStringLiteral("page"), QStringLiteral("1")}})));
    const auto &req = env.server().requests.last();
    QCOMPARE(req.rawQuery, QByteArray("search=A%2BB%20%26%20C%2F%C3%A9&page=1"));
    QCOMPARE(req.query(QStringLiteral("search")), QString::fromUtf8("A+B & C/é"));
}

void TransportTest::timeLimitCoversAllAttempts()
{
    TestEnv env;
    signIn(env);
    // Each attempt answers in 400 ms, well inside the limit on its own; three redirects and the
    // answer take 1.6 s in all, so a 1 s limit over all attempts runs out before the answer.
    int calls = 0;
    env.server().setHandler([&](const FixtureServer::Request &) {
        // Calls 1 to 3 answer with a 307 back to the same path, and call 4 answers with success.
        // Each answer waits 400 ms.
        Reply r = ++calls < 4 ? Reply::redirect(307, "/api/slow.php") : Reply::json({{"success", true}});
        r.delayMs = 400;
        return r;
    });
    session_transport::Options options;
    options.timeout = 1000ms;
    QVERIFY_THROWS_EXCEPTION(failures::TimeoutFailure,
                             run(session_transport::sessionRequest(
                                 QStringLiteral("GET"), QUrl(TestEnv::api(QStringLiteral("slow.php"))), {}, options)));
    // The time limit ran out before the fourth request reached the handler, so the success answer
    // was never served.
    QVERIFY(calls < 4);

    // A server that never answers ends with the time limit too.
    Reply silent;
    // A reply marked neverAnswer leaves the request open, so only the 300 ms limit can end it.
    silent.neverAnswer = true;
    env.server().route(QStringLiteral("/api/silent.php"), silent);
    options.timeout = 300ms;
    QVERIFY_THROWS_EXCEPTION(
        failures::TimeoutFailure,
        run(session_transport::sessionRequest(QStringLiteral("GET"), QUrl(TestEnv::api(QStringLiteral("silent.php"))),
                                              {}, options)));
}

void TransportTest::networkFailuresPassThrough()
{
    TestEnv env;
    // The padding gives the server a body of several thousand bytes, which it cuts off partway.
    // The cut reaches the caller as NetworkFailure.
    Reply cut = Reply::json({{"success", true}, {"padding", std::string(4000, 'x')}});
    cut.closeMidReply = true;
    env.server().route(QStringLiteral("/api/cut.php"), cut);
    QVERIFY_THROWS_EXCEPTION(failures::NetworkFailure,
                             run(app_http::get(QUrl(TestEnv::api(QStringLiteral("cut.php"))))));
}

void TransportTest::nonHttpsBaseOnlyCountsApiPaths()
{
    TestEnv env;
    Settings s = Settings::get();
    // With an http base whose path is /backend, a /backend URL on the same host is not owned,
    // while /api/ paths still are.
    s.apiBaseUrl = QStringLiteral("http://app.kestova.test/backend");
    Settings::set(s);
    QVERIFY(!session_transport::_ownedApi(QUrl(QStringLiteral("https://app.kestova.test/backend/x.php"))));
    QVERIFY(session_transport::_ownedApi(QUrl(QStringLiteral("https://app.kestova.test/api/x.php"))));
}

void TransportTest::clientModuleFailsPlainly_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");
    // Each row gives a module file and the reason expected after the common message prefix. A
    // missing file is reported as "no library at" followed by the path exactly as given.
    QTest::newRow("missing") << QStringLiteral("/nonexistent/kestova/libkestova_http.so")
                             << QStringLiteral("no library at /nonexistent/kestova/libkestova_http.so");
    // The test runs beside the data folder: a relative path would find the real module.
    QTest::newRow("relative path") << QStringLiteral("data/libkestova_http.so")
                                   << QStringLiteral("no library at data/libkestova_http.so");
    // This library exists but lacks the engine's entry symbol, and the reason names both the file
    // and the symbol.
    QTest::newRow("another library") << platform::moduleFile(QStringLiteral("app"))
                                     << QStringLiteral("libapp.so lacks kestova_http_engine");
}

void TransportTest::clientModuleFailsPlainly()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    // require throws StateError with the fixed prefix followed by the reason, whether the file is
    // missing or lacks the entry.
    platform::LazyLibrary module(file);
    try {
        http_engine::require(module);
        QFAIL("a module that cannot be loaded gave a client");
    } catch (const failures::StateError &e) {
        QCOMPARE(e.message(), QStringLiteral("The HTTP client could not be loaded: ") + reason);
    }

    // The real module answers its own version only.
    platform::LazyLibrary real(platform::moduleFile(QString::fromLatin1(http::kHttpEngineModule)));
    QString error;
    // function looks up the entry symbol and, when the lookup fails, fills error, which QVERIFY2
    // then prints.
    auto *entry = real.function<const http::HttpEngine *(int)>(http::kHttpEngineEntry, &error);
    QVERIFY2(entry, qPrintable(error));
    // The entry returns an engine for its own version and null for the next version.
    QVERIFY(entry(http::kHttpEngineVersion));
    QVERIFY(!entry(http::kHttpEngineVersion + 1));
}

QTEST_GUILESS_MAIN(TransportTest)
#include "tst_transport.moc"

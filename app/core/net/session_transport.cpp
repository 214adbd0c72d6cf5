/*
 * Sends one HTTP request, and any redirects it follows, through the loaded HTTP engine as a
 * coroutine. sessionRequest upgrades application hosts to HTTPS and, for owned API addresses,
 * loads the server session token; plainRequest skips both. Both hand off to run. run settles the
 * headers and body once, holds their secret values for the whole call, then loops. Each pass
 * awaits an AwaitedExchange that ends with a reply or a timeout, and then either returns the
 * response or follows its redirect. One stopwatch, started before the first attempt, measures the
 * timeout across every attempt.
 */
#include "core/net/session_transport.h"

#include "core/auth/server_session.h"
#include "core/net/http_engine_loader.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/settings.h"

#include <QElapsedTimer>
#include <QTimer>
#include <coroutine>
#include <memory>
#include <vector>

namespace session_transport {
namespace {

const QString kTag = QStringLiteral("[KESTOVA_HTTP]");
// The limit on redirects followed without a session. The attempt counter starts at 0, so the first
// five redirects are followed and a sixth redirect response throws.
constexpr int kMaxPlainRedirects = 5;

// The host is lowercased before the lookup, so this matches only if the settings list holds the
// lowercase form.
bool isApplicationHost(const QString &host)
{
    return Settings::get().applicationHosts().contains(host.toLower());
}

QString withoutWww(QString host)
{
    host = host.toLower();
    return host.startsWith(QLatin1String("www.")) ? host.mid(4) : host;
}

int effectivePort(const QUrl &url)
{
    const int defaultPort = url.scheme() == QLatin1String("https")  ? 443
                            : url.scheme() == QLatin1String("http") ? 80
                                                                    : -1;
    return url.port(defaultPort);
}

// One exchange with the HTTP client, awaited: `co_await exchange.finished()` gives its reply, or
// none when the time given is up first. Destroying it aborts the exchange. The callbacks reach it
// only through a weak reference to its state, so they are harmless once it is gone.
class AwaitedExchange {
public:
    // The exchange is started at once, even when no time is left. In that case timedOut is set
    // before the first await, so await_ready skips suspension and await_resume aborts the
    // exchange.
    AwaitedExchange(http::HttpAttempt attempt, std::function<void(int)> headersArrived,
                    std::optional<std::chrono::milliseconds> timeLeft)
    {
        std::weak_ptr<State> state = m_state;
        http::HttpEvents events;
        events.headersArrived = std::move(headersArrived);
        // If the engine reports the reply before anyone awaits, `waiting` is still empty: resume
        // does nothing and await_ready later sees the stored reply.
        events.finished = [state](http::HttpReply reply) {
            if (const std::shared_ptr<State> waiting = state.lock()) {
                waiting->reply = std::move(reply);
                waiting->resume();
            }
        };
        m_exchange = http_engine::engine().start(std::move(attempt), std::move(events));
        if (timeLeft) {
            if (timeLeft->count() <= 0) {
                m_state->timedOut = true;
            } else {
                // The timer fires a timeout only while no reply has arrived. Once the exchange
                // object is gone, lock fails and the timer does nothing.
                QTimer::singleShot(*timeLeft, [state] {
                    const std::shared_ptr<State> waiting = state.lock();
                    if (waiting && !waiting->reply) {
                        waiting->timedOut = true;
                        waiting->resume();
                    }
                });
            }
        }
    }

    AwaitedExchange(const AwaitedExchange &) = delete;
    AwaitedExchange &operator=(const AwaitedExchange &) = delete;

    auto finished()
    {
        struct Awaiter {
            AwaitedExchange &exchange;
            bool await_ready() const { return exchange.m_state->reply || exchange.m_state->timedOut; }
            void await_suspend(std::coroutine_handle<> waiting) { exchange.m_state->waiting = waiting; }
            // A stored reply is returned even if timedOut was also set, so a reply always wins
            // over the timer.
            std::optional<http::HttpReply> await_resume()
            {
                if (exchange.m_state->reply)
                    return std::move(exchange.m_state->reply);
                // Destroying the HttpExchange is what aborts the request in flight.
                exchange.m_exchange.reset(); // the time is up: aborted
                return std::nullopt;
            }
        };
        return Awaiter{*this};
    }

private:
    struct State {
        std::optional<http::HttpReply> reply;
        bool timedOut = false;
        std::coroutine_handle<> waiting;
        // The handle is cleared before resuming. A second signal, such as a reply arriving after
        // the timeout, then finds no handle and cannot resume the coroutine twice.
        void resume()
        {
            if (const std::coroutine_handle<> next = std::exchange(waiting, {}))
                next.resume();
        }
    };
    // Shared, so that the engine and timer callbacks can hold weak references that outlive this
    // object harmlessly.
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::unique_ptr<http::HttpExchange> m_exchange;
};

// Names are lowercased, and a later duplicate overwrites the earlier value in the earlier
// position: {"Accept":"a","ACCEPT":"b"} gives {"accept":"b"}. With a token, the caller's
// authorization and session headers are dropped and both are appended at the end from the token.
Headers prepareHeaders(const Headers &given, const std::optional<QString> &token)
{
    Headers out;
    for (const auto &[name, value] : given) {
        const QString lower = name.toLower();
        if (token && (lower == QLatin1String("authorization") || lower == QLatin1String("x-kestova-session")))
            continue;
        bool replaced = false;
        for (auto &entry : out) {
            if (entry.first == lower) {
                entry.second = value;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out.append({lower, value});
    }
    if (token) {
        out.append({QStringLiteral("authorization"), QStringLiteral("Bearer ") + *token});
        out.append({QStringLiteral("x-kestova-session"), *token});
    }
    return out;
}

// Expects a lowercase name. It returns an empty string both when the header is absent and when its
// value is empty.
QString headerValue(const Headers &headers, const QString &lowerName)
{
    for (const auto &[name, value] : headers)
        if (name == lowerName)
            return value;
    return {};
}

void setHeader(Headers &headers, const QString &lowerName, const QString &value)
{
    for (auto &entry : headers) {
        if (entry.first == lowerName) {
            entry.second = value;
            return;
        }
    }
    headers.append({lowerName, value});
}

// Encodes the body and settles the content type; throws for bodies that cannot be sent.
QByteArray encodeBody(const RequestBody &body, Headers &headers)
{
    // Read once, before any case changes the header, so each case sees the caller's content type.
    const QString contentType = headerValue(headers, QStringLiteral("content-type"));
    switch (body.kind()) {
    case RequestBody::Kind::None:
        return {};
    case RequestBody::Kind::Text: {
        if (contentType.isEmpty()) {
            setHeader(headers, QStringLiteral("content-type"), QStringLiteral("text/plain; charset=utf-8"));
        } else {
            // The media type is the part before the first ';', trimmed and lowercased: "Text/HTML;
            // x=1" gives "text/html". "application/xml" gains "; charset=utf-8", while
            // "application/json" is left as given.
            const QString mime = contentType.section(u';', 0, 0).trimmed().toLower();
            const bool textual = mime.startsWith(QLatin1String("text/")) || mime == QLatin1String("application/xml") ||
                                 mime.endsWith(QLatin1String("+xml"));
            if (textual && !contentType.contains(QLatin1String("charset"), Qt::CaseInsensitive))
                setHeader(headers, QStringLiteral("content-type"), contentType + QStringLiteral("; charset=utf-8"));
        }
        return body.text().toUtf8();
    }
    case RequestBody::Kind::Form: {
        if (contentType.isEmpty()) {
            setHeader(headers, QStringLiteral("content-type"), QStringLiteral("application/x-www-form-urlencoded"));
        } else if (contentType.section(u';', 0, 0).trimmed().toLower() !=
                   QLatin1String("application/x-www-form-urlencoded")) {
            throw failures::StateError(
                QStringLiteral("Cannot set the body fields of a Request with content-type \"%1\".").arg(contentType));
        }
        // Fields are joined in their given order with '&', each name and value URL-encoded. An
        // empty field list gives an empty body.
        QByteArray encoded;
        for (const auto &[name, value] : body.fields()) {
            if (!encoded.isEmpty())
                encoded += '&';
            encoded += url_query::encode(name) + '=' + url_query::encode(value);
        }
        return encoded;
    }
    // Leaves the switch so that the throw below handles it.
    case RequestBody::Kind::Unsupported:
        break;
    }
    throw failures::ArgumentError(QStringLiteral("Unsupported HTTP request body."));
}

// The secret values a request carries (secret form or JSON fields, credential headers), kept
// out of the log while the request runs.
std::vector<debug_log::SecretScope> heldSecrets(const RequestBody &body, const QByteArray &payload,
                                                const Headers &headers)
{
    // Header names here are already lowercased by prepareHeaders. For a secret header, the whole
    // value is held and so is the part after the first space: "Bearer abc" holds both "Bearer abc"
    // and "abc".
    std::vector<debug_log::SecretScope> held;
    if (body.kind() == RequestBody::Kind::Form) {
        for (const auto &[name, value] : body.fields())
            if (debug_log::isSecretKey(name))
                held.emplace_back(value);
    } else if (body.kind() == RequestBody::Kind::Text) {
        for (const QString &value : debug_log::secretValues(payload))
            held.emplace_back(value);
    }
    for (const auto &[name, value] : headers) {
        if (!debug_log::isSecretKey(name))
            continue;
        held.emplace_back(value);
        if (value.contains(u' ')) // "Bearer <token>": the credential alone as well
            held.emplace_back(value.section(u' ', 1).trimmed());
    }
    return held;
}

// Only these five codes are redirects: 300, 304 and 305 come back as ordinary responses.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           effectivePort(a) == effectivePort(b);
}

void removeHeader(Headers &headers, const QString &lowerName)
{
    headers.removeIf([&](const QPair<QString, QString> &entry) { return entry.first == lowerName; });
}

// Everything after the last '/': "/a/b.json" gives "b.json", and a path ending in '/' gives an
// empty string.
QString lastSegment(const QUrl &url)
{
    const QString path = url.path();
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

QUrl _secure(const QUrl &uri)
{
    if (uri.scheme() == QLatin1String("http") && isApplicationHost(uri.host())) {
        QUrl secure = uri;
        secure.setScheme(QStringLiteral("https"));
        secure.setPort(443);
        return secure;
    }
    return uri;
}

// Requires https and no user info. It then accepts either an application host with a path under
// "/api/", or an address under the configured API base URL on the same origin.
bool _ownedApi(const QUrl &uri)
{
    if (uri.scheme() != QLatin1String("https") || !uri.userInfo().isEmpty())
        return false;
    if (isApplicationHost(uri.host()) && uri.path().startsWith(QLatin1String("/api/")))
        return true;
    const QUrl base(Settings::get().apiBaseUrl, QUrl::StrictMode);
    if (!base.isValid() || base.scheme() != QLatin1String("https"))
        return false;
    QString basePath = base.path();
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    const bool sameOrigin = uri.scheme() == base.scheme() &&
                            uri.host().compare(base.host(), Qt::CaseInsensitive) == 0 &&
                            effectivePort(uri) == effectivePort(base);
    return sameOrigin && uri.path().startsWith(basePath + u'/');
}

bool _canonicalRedirect(const QUrl &from, const QUrl &to)
{
    return _ownedApi(to) && effectivePort(from) == effectivePort(to) &&
           withoutWww(from.host()) == withoutWww(to.host()) && from.path() == to.path() &&
           from.query(QUrl::FullyEncoded) == to.query(QUrl::FullyEncoded) && from.hasQuery() == to.hasQuery();
}

namespace {
// Parameters are taken by value so that the coroutine frame owns them across every suspension.
QCoro::Task<HttpResponse> run(QString method, QUrl address, Headers headers, Options options,
                              std::optional<QString> token)
{
    QElapsedTimer stopwatch;
    stopwatch.start();

    Headers sent = prepareHeaders(headers, token);
    // May throw before anything is sent. It can also add or change the content-type in `sent`.
    QByteArray payload = encodeBody(options.body, sent);
    bool hasBody = options.body.kind() != RequestBody::Kind::None;
    // Lives in the coroutine frame, so the secrets stay held across every attempt until run ends.
    const std::vector<debug_log::SecretScope> secrets = heldSecrets(options.body, payload, sent);

    // `attempt` counts the redirects already followed.
    for (int attempt = 0;; ++attempt) {
        http::HttpAttempt request;
        request.method = method.toUtf8();
        request.url = address;
        for (const auto &[name, value] : sent)
            request.headers.append({name.toUtf8(), value.toUtf8()});
        if (hasBody)
            request.body = payload;

        if (options.diagnostics)
            debug_log::line(
                QStringLiteral("%1 phase=connecting host=%2 file=%3").arg(kTag, address.host(), lastSegment(address)));
        std::function<void(int)> headersArrived;
        if (options.diagnostics) {
            headersArrived = [&stopwatch](int status) {
                debug_log::line(
                    QStringLiteral("%1 phase=headers http=%2 ms=%3").arg(kTag).arg(status).arg(stopwatch.elapsed()));
            };
        }
        std::optional<std::chrono::milliseconds> timeLeft;
        if (options.timeout)
            timeLeft = std::chrono::milliseconds(options.timeout->count() - stopwatch.elapsed());

        AwaitedExchange exchange(std::move(request), std::move(headersArrived), timeLeft);
        std::optional<http::HttpReply> reply = co_await exchange.finished();
        // No reply means only that the time ran out. The message reports the full timeout, not
        // what was left for this attempt.
        if (!reply)
            throw failures::TimeoutFailure(
                QStringLiteral("The request did not finish within %1 ms.").arg(options.timeout->count()));
        // A missing status or a failure in the client becomes NetworkFailure carrying the engine's
        // error text.
        if (!reply->status || reply->clientFailure)
            throw failures::NetworkFailure(reply->errorText);
        HttpResponse response;
        response.status = *reply->status;
        response.reason = std::move(reply->reason);
        response.headers = std::move(reply->headers);
        response.body = std::move(reply->body);
        response.url = std::move(reply->url);
        if (options.diagnostics)
            debug_log::line(QStringLiteral("%1 phase=body bytes=%2 ms=%3")
                                .arg(kTag)
                                .arg(response.body.size())
                                .arg(stopwatch.elapsed()));

        // A redirect that is not followed is the response.
        const int s = response.status;
        const QByteArray location = response.header("location");
        if (location.isEmpty() || !isRedirect(s))
            co_return response;
        const QUrl next = address.resolved(QUrl::fromEncoded(location));
        if (token) {
            // With the session: only the canonical form of the same API address, three times.
            if (s == 303 || attempt >= 3 || !_canonicalRedirect(address, next))
                co_return response;
        } else {
            // Without it: the HTTP client's usual rules, but never off the origin the request
            // was sent to, and at most five in a row.
            if (!sameOrigin(address, next))
                co_return response;
            if (attempt >= kMaxPlainRedirects)
                throw failures::NetworkFailure(QStringLiteral("Too many redirects"));
            // For 301, 302 and 303, any method other than GET or HEAD becomes a body-less GET with
            // no content type. 307 and 308 keep the method and body.
            if (s != 307 && s != 308 && method != QLatin1String("GET") && method != QLatin1String("HEAD")) {
                method = QStringLiteral("GET");
                payload.clear();
                hasBody = false;
                removeHeader(sent, QStringLiteral("content-type"));
            }
        }
        // All headers, including any session headers, travel to the next address unchanged.
        address = next;
    }
}
} // namespace

// _secure runs first so that the ownership test sees the https form of an application host. The
// session is loaded only when the address is an owned API.
QCoro::Task<HttpResponse> sessionRequest(QString method, QUrl uri, Headers headers, Options options)
{
    const QUrl address = _secure(uri);
    std::optional<QString> token;
    if (_ownedApi(address)) {
        co_await ServerSession::instance().load();
        token = ServerSession::instance().token();
    }
    co_return co_await run(method, address, headers, options, token);
}

// The address is used exactly as given and no token is attached; all other behaviour comes from
// run.
QCoro::Task<HttpResponse> plainRequest(QString method, QUrl uri, Headers headers, Options options)
{
    co_return co_await run(method, uri, headers, options, std::nullopt);
}

} // namespace session_transport

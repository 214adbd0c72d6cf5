#pragma once

// The HTTP client under the transport (session_transport.h): sends one request and hands back
// its reply, nothing more. Redirects, session headers, time limits and failures are the
// transport's. It is the module kestova_http (modules/http), loaded by the first request
// (http_engine_loader.h), so that the program does not load Qt Network, TLS and Kerberos before
// its first frame.
//
//   std::unique_ptr<http::HttpExchange> exchange = http_engine::engine().start(attempt, {
//       .headersArrived = [](int status) { ... },
//       .finished = [](http::HttpReply reply) { ... },
//   });
//   // destroying `exchange` before it finishes aborts the request, without a callback
//
// Header only and free of the application's symbols: the module includes it without linking the
// application library. Exchanges are started and ended on a thread with an event loop (the UI
// thread); the callbacks run there.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace http {

// A change of anything below (a member, an order, a meaning) changes this number.
inline constexpr int kHttpEngineVersion = 1;
// The module's one exported function: `const HttpEngine *kestova_http_engine(int version)`, the
// engine, or null when the module speaks another version.
inline constexpr char kHttpEngineEntry[] = "kestova_http_engine";
inline constexpr char kHttpEngineModule[] = "kestova_http";

using RawHeaders = QList<QPair<QByteArray, QByteArray>>;

// One request as it goes on the wire. The client follows no redirect itself.
struct HttpAttempt {
    QByteArray method;
    QUrl url;
    RawHeaders headers;             // sent as given
    std::optional<QByteArray> body; // none: sent without a body
};

// What came back. Without a status, or with `clientFailure`, the request failed in the client
// itself (network, TLS, proxy, protocol) and `errorText` says how; otherwise it is the server's
// reply, whatever its status.
struct HttpReply {
    std::optional<int> status;
    bool clientFailure = false;
    QString errorText;
    QString reason; // the status line's reason phrase
    RawHeaders headers;
    QByteArray body;
    QUrl url; // the address that answered
};

struct HttpEvents {
    // When the status line and headers have arrived (optional; may be called more than once).
    std::function<void(int status)> headersArrived;
    // Once, when the reply is complete or the request failed.
    std::function<void(HttpReply reply)> finished;
};

// A request on its way. Destroying it before it finishes aborts the request; no callback runs
// after that. It may be destroyed from inside its own `finished` callback.
class HttpExchange {
public:
    virtual ~HttpExchange() = default;
};

class HttpEngine {
public:
    virtual ~HttpEngine() = default;
    // Sends the request from the calling thread, each on a connection of its own. Every exchange
    // still alive when the application object goes is closed with it.
    virtual std::unique_ptr<HttpExchange> start(HttpAttempt attempt, HttpEvents events) const = 0;
};

} // namespace http

#pragma once

#include "core/net/http_types.h"

#include <QCoro/QCoroTask>
#include <chrono>
#include <optional>

// The one road of every request to the backend: HTTPS for the application's hosts, the
// server session in two headers for the application API, and redirects followed only while
// they stay on the same API address (with the session) or on the same origin (without it).
// Any other redirect is handed back as the response. The secret values a request carries
// are kept out of the debug log while it runs.
namespace session_transport {

struct Options {
    RequestBody body;
    bool diagnostics = false;
    // Covers every attempt, up to and including the last body; none = no limit.
    std::optional<std::chrono::milliseconds> timeout;
};

// Fails with failures::NetworkFailure (the HTTP client's own failure), failures::TimeoutFailure,
// failures::ArgumentError ("Unsupported HTTP request body.") or failures::StateError (form
// fields with a content type of another kind; the HTTP client's module cannot be loaded). The
// HTTP client is loaded by the first request (http_engine.h).
QCoro::Task<HttpResponse> sessionRequest(QString method, QUrl uri, Headers headers, Options options = {});

// A request of its own: no session headers, no address rewriting; the same body rules, time
// limit and failures. For the PIN checks and the reset pages.
QCoro::Task<HttpResponse> plainRequest(QString method, QUrl uri, Headers headers, Options options = {});

QUrl _secure(const QUrl &uri);
bool _ownedApi(const QUrl &uri);
bool _canonicalRedirect(const QUrl &from, const QUrl &to);

} // namespace session_transport

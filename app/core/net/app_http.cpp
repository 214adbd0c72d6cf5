/*
 * Passes every request to the session transport and returns its response whatever the status. post
 * and get only fill in the method and options (a body, or none) and go through send, which hands
 * the response through _checked as it stands.
 */
#include "core/net/app_http.h"

namespace app_http {

const HttpResponse &_checked(const HttpResponse &response)
{
    return response;
}

QCoro::Task<HttpResponse> send(QString method, QUrl uri, Headers headers, session_transport::Options options)
{
    co_return _checked(co_await session_transport::sessionRequest(method, uri, headers, options));
}

QCoro::Task<HttpResponse> post(QUrl uri, RequestBody body, Headers headers)
{
    session_transport::Options options;
    options.body = std::move(body);
    co_return co_await send(QStringLiteral("POST"), uri, headers, options);
}

QCoro::Task<HttpResponse> get(QUrl uri, Headers headers)
{
    const session_transport::Options none;
    co_return co_await send(QStringLiteral("GET"), uri, headers, none);
}

} // namespace app_http

#include "core/net/app_http.h"

#include "core/net/session_transport.h"

namespace app_http {

const HttpResponse &_checked(const HttpResponse &response) { return response; }

QCoro::Task<HttpResponse> post(QUrl uri, RequestBody body, Headers headers)
{
    session_transport::Options options;
    options.body = std::move(body);
    co_return _checked(co_await session_transport::sessionRequest(QStringLiteral("POST"), uri, headers, options));
}

QCoro::Task<HttpResponse> get(QUrl uri, Headers headers)
{
    co_return _checked(co_await session_transport::sessionRequest(QStringLiteral("GET"), uri, headers));
}

QCoro::Task<HttpResponse> postJson(QUrl uri, ordered_json body, Headers headers)
{
    headers.append({QStringLiteral("Content-Type"), QStringLiteral("application/json")});
    headers.append({QStringLiteral("Accept"), QStringLiteral("application/json")});
    co_return co_await post(uri, RequestBody::jsonText(body), headers);
}

} // namespace app_http

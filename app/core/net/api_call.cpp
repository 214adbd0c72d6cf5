#include "core/net/api_call.h"

#include "core/net/app_http.h"
#include "core/net/session_transport.h"
#include "core/util/failures.h"
#include "core/util/settings.h"
#include "core/util/wire_keys.h"

namespace api {
namespace {

// The text with %1 as the status and %2 as the body, in one pass (a body that holds "%1" stays as it is).
QString filled(const QString &text, const HttpResponse &response)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'%' && i + 1 < text.size() && (text[i + 1] == u'1' || text[i + 1] == u'2')) {
            out += text[i + 1] == u'1' ? QString::number(response.status) : response.text();
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

[[noreturn]] void fail(const Rules::Text &text, const HttpResponse &response)
{
    const QString message = filled(text.text, response);
    if (text.kind == Rules::Kind::Format)
        throw failures::FormatError(message);
    if (text.kind == Rules::Kind::Type)
        throw failures::TypeError(message);
    throw failures::Exception(message);
}

bool statusAccepted(const HttpResponse &response, Rules::Status rule)
{
    switch (rule) {
    case Rules::Status::Exactly200:
        return response.status == 200;
    case Rules::Status::Any:
        return true;
    case Rules::Status::Any2xx:
        break;
    }
    return response.isSuccess();
}

Headers headersOf(const Request &request)
{
    Headers headers;
    if (request.body == Request::Body::Json)
        headers.append({QStringLiteral("Content-Type"), request.contentType});
    if (request.acceptJson)
        headers.append({QStringLiteral("Accept"), QStringLiteral("application/json")});
    headers.append(request.extraHeaders);
    return headers;
}

RequestBody bodyOf(const Request &request)
{
    switch (request.body) {
    case Request::Body::Json:
        return RequestBody::jsonText(request.json);
    case Request::Body::Form:
        return RequestBody::form(request.form);
    case Request::Body::None:
        break;
    }
    return {};
}

} // namespace

QUrl endpoint(const QString &file)
{
    return QUrl(Settings::get().endpoint(file));
}

Request Request::get(const QString &file, const Query &query)
{
    Request r;
    r.address = url_query::withQuery(Settings::get().endpoint(file), query);
    return r;
}

Request Request::getForm(const QString &file, const Query &query)
{
    Request r;
    r.address = url_query::withFormQuery(Settings::get().endpoint(file), query);
    return r;
}

Request Request::postJson(const QString &file, ordered_json value)
{
    Request r;
    r.method = QStringLiteral("POST");
    r.address = endpoint(file);
    r.body = Body::Json;
    r.json = std::move(value);
    return r;
}

Request Request::postForm(const QString &file, FormFields fields)
{
    Request r;
    r.method = QStringLiteral("POST");
    r.address = endpoint(file);
    r.body = Body::Form;
    r.form = std::move(fields);
    return r;
}

QCoro::Task<HttpResponse> send(Request request)
{
    const Headers headers = headersOf(request);
    session_transport::Options options;
    options.body = bodyOf(request);
    options.timeout = request.timeout;
    options.diagnostics = request.diagnostics;
    if (request.plain)
        co_return co_await session_transport::plainRequest(request.method, request.address, headers, options);
    co_return co_await app_http::send(request.method, request.address, headers, options);
}

std::optional<QString> firstText(const ordered_json &reply, const QList<const char *> &keys)
{
    for (const char *key : keys) {
        const ordered_json &value = json::member(reply, key);
        if (!value.is_null())
            return json::toText(value);
    }
    return std::nullopt;
}

ordered_json judge(const HttpResponse &response, const Rules &rules)
{
    const bool statusOk = statusAccepted(response, rules.status);
    if (!statusOk && !rules.bodyFirst)
        fail(rules.statusText, response);

    ordered_json reply;
    if (rules.notJsonText.text.isEmpty()) {
        reply = json::decode(response.body); // FormatError naming the position only
    } else {
        auto decoded = json::parse(response.body);
        if (!decoded)
            fail(rules.notJsonText, response);
        reply = std::move(*decoded);
    }
    if (!reply.is_object())
        fail(rules.notObjectText, response);

    const bool succeeded = !rules.requireSuccess || json::isTrue(json::member(reply, wire::success));
    if (!statusOk || !succeeded) {
        if (const auto message = firstText(reply, rules.messageKeys))
            throw failures::Exception(*message);
        fail(rules.rejectedText, response);
    }
    return reply;
}

QCoro::Task<ordered_json> call(Request request, Rules rules)
{
    const HttpResponse response = co_await send(std::move(request));
    co_return judge(response, rules);
}

} // namespace api

/*
 * Carries out the shared sign-in helpers. There is one process-wide Limits value, two POST
 * builders that hand their request to api::send with a time limit, and thin helpers for decoding
 * bodies and naming failures for the log. Each caller reads limits() when it builds its request,
 * so a changed limit applies to later requests only.
 */
#include "signin/services/signin_requests.h"

#include "core/net/api_call.h"

#include <typeinfo>

namespace signin {

Limits &limits()
{
    // Built on first use and handed out as a writable reference, so a change made through it is
    // seen by every later caller.
    static Limits l;
    return l;
}

QCoro::Task<HttpResponse> postJson(QString file, ordered_json body, std::chrono::milliseconds limit)
{
    api::Request request = api::Request::postJson(file, std::move(body));
    request.timeout = limit;
    co_return co_await api::send(std::move(request));
}

QCoro::Task<HttpResponse> postForm(QUrl address, FormFields fields, std::chrono::milliseconds limit)
{
    api::Request request;
    request.method = QStringLiteral("POST");
    request.address = std::move(address);
    request.body = api::Request::Body::Form;
    request.form = std::move(fields);
    request.acceptJson = false; // the sign-in forms send no headers of their own
    request.timeout = limit;
    co_return co_await api::send(std::move(request));
}

QString bodyText(const HttpResponse &response)
{
    return response.charsetText();
}

ordered_json decodeJson(const QString &text)
{
    // The text is encoded as UTF-8 and decoded exactly like raw bytes.
    return decodeJson(text.toUtf8());
}

ordered_json decodeJson(const QByteArray &bytes)
{
    return json::decode(bytes);
}

QString failureType(std::exception_ptr failure)
{
    try {
        // Rethrowing reveals the failure's dynamic type. typeid's name is implementation-defined,
        // and a failure that is not a std::exception gives "unknown".
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return QString::fromLatin1(typeid(e).name());
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

} // namespace signin

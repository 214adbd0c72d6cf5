/*
 * Builds requests, sends them through the session or plain transport, and judges each response
 * against a Rules value. send turns a Request into headers, a body and transport options. outcome
 * walks a response through the early status texts, the status rule, JSON decoding, the object
 * check and the success check, and stops at the first refusal. judge and call throw that refusal
 * through Refusal::raise, while outcome and callForOutcome return it inside an Outcome.
 */
#include "core/net/api_call.h"

#include "core/net/app_http.h"
#include "core/net/session_transport.h"
#include "core/prefs/user_session.h"
#include "core/util/failures.h"
#include "core/util/settings.h"
#include "core/util/wire_keys.h"

namespace api {
namespace {

// The text with %1 as the status, %2 as the body and %3 as the reason phrase, in one pass (a
// body that holds "%1" stays as it is).
QString filled(const QString &text, const HttpResponse &response)
{
    // Scans once, copying each character; a % followed by 1, 2 or 3 is replaced and the digit
    // skipped, so inserted text is never scanned again. Example: "HTTP %1: %2" with status 404 and
    // body "%1 gone" gives "HTTP 404: %1 gone", while "%4" or a trailing "%" stays as written.
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        if (text[i] == u'%' && (next == u'1' || next == u'2' || next == u'3')) {
            out += next == u'1' ? QString::number(response.status) : next == u'2' ? response.text() : response.reason;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

Refusal refusedWith(Refusal::Step step, const Rules::Text &text, const HttpResponse &response)
{
    return Refusal{step, text.kind, filled(text.text, response), false};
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
    // Only a JSON body gets a Content-Type here; a form body gets none from this function.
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
    // A plain request skips app_http and goes to the plain transport with the same headers and
    // options.
    if (request.plain)
        co_return co_await session_transport::plainRequest(request.method, request.address, headers, options);
    co_return co_await app_http::send(request.method, request.address, headers, options);
}

std::optional<QString> firstText(const ordered_json &reply, const QList<const char *> &keys)
{
    for (const char *key : keys) {
        // Keys are tried in list order, and the first member that is not null wins even when its
        // text is empty.
        const ordered_json &value = json::member(reply, key);
        if (!value.is_null())
            return json::toText(value);
    }
    return std::nullopt;
}

QString Refusal::displayText() const
{
    // raise throws on every path, so its failure is caught as failures::AppError to reuse that
    // class's display form.
    try {
        raise();
    } catch (const failures::AppError &e) {
        return e.displayText();
    }
}

void Refusal::raise() const
{
    switch (kind) {
    case Rules::Kind::Format:
        throw failures::FormatError(message);
    case Rules::Kind::Type:
        throw failures::TypeError(message);
    case Rules::Kind::State:
        throw failures::StateError(message);
    case Rules::Kind::Exception:
        break;
    }
    throw failures::Exception(message);
}

Outcome outcome(const HttpResponse &response, const Rules &rules)
{
    Outcome out;
    out.status = response.status;
    // The first statusTexts entry listing the status wins, before the status rule and without
    // reading the body.
    for (const Rules::StatusText &early : rules.statusTexts) {
        if (early.statuses.contains(response.status)) {
            out.refusal = refusedWith(Refusal::Step::Status, early.text, response);
            return out;
        }
    }
    const bool statusOk = statusAccepted(response, rules.status);
    // With bodyFirst a refused status is kept in statusOk and reported at the success check.
    // Example: bodyFirst, status 500, body {"success":true} and no message key still fails as
    // Rejected with "Request failed. HTTP 500".
    if (!statusOk && !rules.bodyFirst) {
        out.refusal = refusedWith(Refusal::Step::Status, rules.statusText, response);
        return out;
    }

    ordered_json reply;
    // The throwing decoder is used when its own message is wanted or the body may count as {};
    // otherwise json::parse returns none and notJsonText is filled in.
    if (rules.notJsonText.text.isEmpty() || rules.notJsonCountsAsEmpty) {
        try {
            reply = json::decode(response.body); // FormatError naming the position only
        } catch (const failures::FormatError &e) {
            if (!rules.notJsonCountsAsEmpty) {
                out.refusal = Refusal{Refusal::Step::NotJson, Rules::Kind::Format, e.message(), false};
                return out;
            }
            // The reply goes on as {}, and unreadable keeps the decoder's display text.
            out.unreadable = e.displayText();
            reply = ordered_json::object();
        }
    } else {
        auto decoded = json::parse(response.body);
        if (!decoded) {
            out.refusal = refusedWith(Refusal::Step::NotJson, rules.notJsonText, response);
            return out;
        }
        reply = std::move(*decoded);
    }
    // onDecoded is skipped when unreadable holds a decoder message.
    if (rules.onDecoded && out.unreadable.isEmpty())
        rules.onDecoded(reply);
    if (!reply.is_object()) {
        if (!rules.notObjectCountsAsEmpty) {
            out.refusal = refusedWith(Refusal::Step::NotObject, rules.notObjectText, response);
            return out;
        }
        reply = ordered_json::object();
    }

    // Without requireSuccess only the status decides; otherwise success must pass json::isTrue.
    const bool succeeded = !rules.requireSuccess || json::isTrue(json::member(reply, wire::success));
    if (!statusOk || !succeeded) {
        Refusal rejected;
        // A message taken from the reply is marked fromServer and always uses Kind::Exception,
        // whatever kind rejectedText has.
        if (const auto message = firstText(reply, rules.messageKeys))
            rejected = Refusal{Refusal::Step::Rejected, Rules::Kind::Exception, *message, true};
        else
            rejected = refusedWith(Refusal::Step::Rejected, rules.rejectedText, response);
        // Example: detailKey "error", detailPrefix " - " and an error member "bad id" turn
        // "Failed" into "Failed - bad id"; an empty member adds nothing.
        if (rules.detailKey) {
            const QString detail = json::memberText(reply, rules.detailKey);
            if (!detail.isEmpty())
                rejected.message += rules.detailPrefix + detail;
        }
        out.refusal = std::move(rejected);
        return out;
    }
    out.reply = std::move(reply);
    return out;
}

ordered_json judge(const HttpResponse &response, const Rules &rules)
{
    Outcome result = outcome(response, rules);
    if (result.refusal)
        result.refusal->raise();
    return std::move(result.reply);
}

QCoro::Task<ordered_json> call(Request request, Rules rules)
{
    const HttpResponse response = co_await send(std::move(request));
    co_return judge(response, rules);
}

QCoro::Task<Outcome> callForOutcome(Request request, Rules rules)
{
    const HttpResponse response = co_await send(std::move(request));
    co_return outcome(response, rules);
}

qint64 requireUser(const QString &fallbackUserId, const Rules::Text &missing)
{
    if (const std::optional<qint64> id =
            UserSession::readUserId(UserSession::preferences(), json::fromQString(fallbackUserId)))
        return *id;
    // No id: the failure carries the kind and text of missing, at step Rejected.
    Refusal{Refusal::Step::Rejected, missing.kind, missing.text, false}.raise();
}

qint64 requireUser(const QString &fallbackUserId, const Rules &rules)
{
    return requireUser(fallbackUserId, rules.missingUserText);
}

} // namespace api

#pragma once

// api: the one way to call an endpoint. A service says where the request goes (Request) and how
// the reply is judged (Rules: the status rule, the "success" check and its own failure texts);
// it gets back the reply as a JSON object, or a failure whose display text is what its screen
// shows ("Exception: ...", "FormatException: ...", the transport's own failure).
//
//   api::Request request = api::Request::get(QStringLiteral("clients.php"), {{"userId", id}, {"page", "1"}});
//   api::Rules rules;
//   rules.rejectedText = QStringLiteral("Failed to load clients. HTTP %1");
//   const ordered_json reply = co_await api::call(std::move(request), rules);
//
// Services that log the raw reply (the debug lines each endpoint writes) send and judge apart:
//
//   const HttpResponse response = co_await api::send(request);
//   debug_log::line(QStringLiteral("STATUS: %1").arg(response.status));
//   const ordered_json reply = api::judge(response, rules);

#include "core/net/http_types.h"
#include "core/util/json.h"
#include "core/util/wire_keys.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

namespace api {

using Query = QList<QPair<QString, QString>>;

// Where a request goes and what it carries.
struct Request {
    enum class Body { None, Json, Form };

    QString method = QStringLiteral("GET");
    QUrl address;
    Body body = Body::None;
    ordered_json json; // Body::Json: sent as its compact JSON text
    FormFields form;   // Body::Form: sent url-encoded
    // "Content-Type" of a JSON body, and whether "Accept: application/json" is sent.
    QString contentType = QStringLiteral("application/json; charset=UTF-8");
    bool acceptJson = true;
    Headers extraHeaders;                             // after the ones above
    std::optional<std::chrono::milliseconds> timeout; // none: no limit
    // A request of its own: no session headers and no address rewriting (the PIN checks and
    // the reset pages). Otherwise it goes through the session transport.
    bool plain = false;
    // Writes the transport's phase lines (connecting, headers, body) to the debug log.
    bool diagnostics = false;

    // GET <api base>/<file>?<query>, the query values fully encoded in order.
    static Request get(const QString &file, const Query &query = {});
    // The same with the query form-encoded (a blank as "+", a "+" as "%2B").
    static Request getForm(const QString &file, const Query &query);
    // POST of the value's JSON text.
    static Request postJson(const QString &file, ordered_json value);
    // POST of url-encoded form fields (no JSON content type; "Accept" still sent).
    static Request postForm(const QString &file, FormFields fields);
};

// "<api base>/<file>".
QUrl endpoint(const QString &file);

// Sends the request; the response whatever its status. Fails only as the transport does
// (NetworkFailure, TimeoutFailure).
QCoro::Task<HttpResponse> send(Request request);

// How a reply is judged. Texts take %1 for the status and %2 for the body text.
struct Rules {
    enum class Status { Any2xx, Exactly200, Any };
    // The failure class: "Exception: ", "FormatException: " or "TypeError: ".
    enum class Kind { Exception, Format, Type };
    struct Text {
        QString text;
        Kind kind = Kind::Exception;
    };

    Status status = Status::Any2xx;
    // By default a failed status fails first, with statusText. With bodyFirst the body is
    // decoded first, and a failed status then fails like a reply without "success".
    bool bodyFirst = false;
    Text statusText{QStringLiteral("HTTP %1: %2")};
    // A body that is not JSON; an empty text uses the decoder's own message (a FormatException
    // that names the position, never the text it read).
    Text notJsonText{QString(), Kind::Format};
    Text notObjectText{QStringLiteral("Unexpected server response.")};
    bool requireSuccess = true;
    // A reply whose "success" is not true: the first of these keys present and not null gives
    // the message, else rejectedText.
    QList<const char *> messageKeys{wire::message, wire::error};
    Text rejectedText{QStringLiteral("Request failed. HTTP %1")};
};

// The reply as a JSON object, or the failure the rules give.
ordered_json judge(const HttpResponse &response, const Rules &rules);

// send, then judge.
QCoro::Task<ordered_json> call(Request request, Rules rules);

// The first of the keys present in the reply and not null, as text; none when none is.
std::optional<QString> firstText(const ordered_json &reply, const QList<const char *> &keys);

} // namespace api

#pragma once

// api: the one way to call an endpoint. A service says where the request goes (Request) and how
// the reply is judged (Rules: the status rule, the "success" check and its own failure texts);
// it gets back the reply as a JSON object, or a failure whose display text is what its screen
// shows ("Exception: ...", "FormatException: ...", the transport's own failure).
//
//   const qint64 id = api::requireUser(fallbackUserId, {QStringLiteral("User ID not found. Please log in again.")});
//   api::Request request = api::Request::get(QStringLiteral("clients.php"), {{"userId", QString::number(id)}});
//   api::Rules rules;
//   rules.rejectedText = {QStringLiteral("Failed to load clients. HTTP %1")};
//   const ordered_json reply = co_await api::call(std::move(request), rules);
//
// Services that log the raw reply (the debug lines each endpoint writes) send and judge apart:
//
//   const HttpResponse response = co_await api::send(request);
//   debug_log::line(QStringLiteral("STATUS: %1").arg(response.status));
//   const ordered_json reply = api::judge(response, rules);
//
// The rules, in the order a reply meets them:
//  1. statusTexts: a status listed there fails at once with its own text; the body is not read
//     (all_postings.php: 401 and 403 -> "Sign in to view postings.").
//  2. status (Any2xx, Exactly200, Any): a refused status fails with statusText, unless bodyFirst
//     holds it back until the body is read; it then fails like a reply without "success".
//  3. The body decoded as JSON (never deeper than json::kMaxDepth): a body that is not JSON
//     fails with notJsonText (empty: the decoder's own FormatException, naming the byte only),
//     or with notJsonCountsAsEmpty counts as {} (Outcome::unreadable says why it was not read).
//     onDecoded, when set, sees the decoded value here (the debug log of a reply).
//  4. A value that is not an object fails with notObjectText, or with notObjectCountsAsEmpty
//     counts as {} ("a JSON list counts as an empty object").
//  5. requireSuccess: "success" must be exactly true. A refused reply fails with the first of
//     messageKeys present and not null (the server's own text, always "Exception: "), else with
//     rejectedText; then detailPrefix and the text of detailKey are added when that member is
//     present and not empty ("\n\nPHP Error:\n" + "error").
// Texts take %1 for the status, %2 for the body as text and %3 for the reason phrase ("Not
// Found"), filled in one pass (a body that holds "%1" stays as it is). A text's kind gives its
// display form: "Exception: ", "FormatException: ", "TypeError: " or "Bad state: ".
//
// Two modes: judge() and call() throw the refusal; outcome() and callForOutcome() return it as a
// value, for services that go on after a refused reply (fall back to stored data, show the
// server's text as an answer, log which step refused):
//
//   const api::Outcome result = api::outcome(response, rules);
//   if (!result) {
//       if (result.refusal->step == api::Refusal::Step::Status) ... // result.refusal->message
//   }
//   const ordered_json &reply = result.reply;
//
// "Read the user id or fail with this text" is one call, requireUser(fallbackUserId, text);
// Rules::missingUserText keeps that text with the endpoint's other texts.

#include "core/net/http_types.h"
#include "core/util/json.h"
#include "core/util/wire_keys.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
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

// How a reply is judged (the order above).
struct Rules {
    enum class Status { Any2xx, Exactly200, Any };
    // The failure class: "Exception: ", "FormatException: ", "TypeError: " or "Bad state: ".
    enum class Kind { Exception, Format, Type, State };
    struct Text {
        QString text;
        Kind kind = Kind::Exception;
    };
    // Statuses that fail before anything else with their own text.
    struct StatusText {
        QList<int> statuses;
        Text text;
    };

    QList<StatusText> statusTexts;
    Status status = Status::Any2xx;
    // By default a failed status fails first, with statusText. With bodyFirst the body is
    // decoded first, and a failed status then fails like a reply without "success".
    bool bodyFirst = false;
    Text statusText{QStringLiteral("HTTP %1: %2")};
    // A body that is not JSON; an empty text uses the decoder's own message (a FormatException
    // that names the position, never the text it read).
    Text notJsonText{QString(), Kind::Format};
    bool notJsonCountsAsEmpty = false;
    std::function<void(const ordered_json &decoded)> onDecoded;
    Text notObjectText{QStringLiteral("Unexpected server response.")};
    bool notObjectCountsAsEmpty = false;
    bool requireSuccess = true;
    // A reply whose "success" is not true: the first of these keys present and not null gives
    // the message, else rejectedText.
    QList<const char *> messageKeys{wire::message, wire::error};
    Text rejectedText{QStringLiteral("Request failed. HTTP %1")};
    // Added to a rejection's message when the reply's detailKey is present and not empty as text.
    const char *detailKey = nullptr;
    QString detailPrefix;
    // No signed-in user (requireUser(fallbackUserId, rules)).
    Text missingUserText{QStringLiteral("User ID not found. Please log in again.")};
};

// A reply the rules refused, as a value.
struct Refusal {
    // Where it was refused: the status (statusTexts or the status rule), a body that is not
    // JSON, a value that is not an object, or a reply without "success" (or with bodyFirst, a
    // refused status after the body was read).
    enum class Step { Status, NotJson, NotObject, Rejected };

    Step step = Step::Rejected;
    Rules::Kind kind = Rules::Kind::Exception;
    QString message;         // the text given, filled in (what() of the failure)
    bool fromServer = false; // the message is the reply's own (one of messageKeys)

    // "Exception: message" and the other forms of the kind.
    QString displayText() const;
    // Throws the failure of the kind with the message.
    [[noreturn]] void raise() const;
};

// What a reply came to: the reply as an object (empty when refused), or the refusal.
struct Outcome {
    int status = 0; // the reply's HTTP status
    ordered_json reply = ordered_json::object();
    std::optional<Refusal> refusal;
    // Why a body that counted as {} (notJsonCountsAsEmpty) could not be read; empty otherwise.
    QString unreadable;

    explicit operator bool() const { return !refusal.has_value(); }
};

// The reply judged by the rules, the refusal as a value.
Outcome outcome(const HttpResponse &response, const Rules &rules);

// The reply as a JSON object, or the failure the rules give.
ordered_json judge(const HttpResponse &response, const Rules &rules);

// send, then judge.
QCoro::Task<ordered_json> call(Request request, Rules rules);
// send, then outcome. Fails only as the transport does.
QCoro::Task<Outcome> callForOutcome(Request request, Rules rules);

// The signed-in user's id: UserSession::readUserId on the preferences store with the page's own
// id as the fallback (then the id remembered at sign-in). Throws the failure of `missing` (its
// text and kind) when there is none.
qint64 requireUser(const QString &fallbackUserId, const Rules::Text &missing);
qint64 requireUser(const QString &fallbackUserId, const Rules &rules);

// The first of the keys present in the reply and not null, as text; none when none is.
std::optional<QString> firstText(const ordered_json &reply, const QList<const char *> &keys);

} // namespace api

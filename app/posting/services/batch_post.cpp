/*
 * Sends a screen's whole queue as one JSON POST and turns the reply into a BatchResult or a thrown
 * failure. postBatch resolves the user id, builds the body with batchBody, logs it, awaits
 * api::send, logs the response and hands it to readReply, which applies the checks from replyRules
 * and then reads "count" and "totalAmount". The log helpers write only while debug_log::enabled()
 * is true, and each log block is framed by the same banner. The rules are taken by value, so the
 * coroutine frame keeps its own copy across the await.
 */
#include "posting/services/batch_post.h"

#include "core/net/api_call.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/wire_keys.h"

#include <cmath>

namespace posting {

namespace {
QString banner(const BatchRules &rules)
{
    return QString(rules.bannerLength, QLatin1Char('='));
}

void logRequest(const BatchRules &rules, qint64 userId, const QUrl &address, const ordered_json &body, int count)
{
    if (!debug_log::enabled())
        return;
    debug_log::line(banner(rules));
    debug_log::line(rules.logTitle);
    debug_log::line(QStringLiteral("USER ID: %1").arg(userId));
    debug_log::line(QStringLiteral("URL: ") + address.toString());
    debug_log::line(QStringLiteral("NUMBER OF ENTRIES: %1").arg(count));
    debug_log::line(QStringLiteral("REQUEST BODY:"));
    debug_log::line(debug_log::indented(body));
    debug_log::line(banner(rules));
}

void logResponse(const BatchRules &rules, const HttpResponse &response)
{
    if (!debug_log::enabled())
        return;
    debug_log::line(banner(rules));
    debug_log::line(QStringLiteral("PHP RESPONSE"));
    debug_log::line(QStringLiteral("STATUS CODE: %1").arg(response.status));
    debug_log::line(QStringLiteral("REASON PHRASE: ") + response.reason);
    debug_log::line(QStringLiteral("BODY:"));
    debug_log::line(debug_log::body(response.body));
    debug_log::line(banner(rules));
}

void logDecoded(const ordered_json &decoded)
{
    if (!debug_log::enabled())
        return;
    debug_log::line(QStringLiteral("DECODED PHP RESPONSE:"));
    debug_log::line(debug_log::indented(decoded));
}

// The reply's checks in their order, each failing with "Exception: " and its text.
api::Rules replyRules(const BatchRules &rules)
{
    // Only the invalid-JSON text depends on this flag: its three parts are joined by "\n" with
    // singleBreaksInJsonText, otherwise by "\n\n".
    const QString gap = rules.singleBreaksInJsonText ? QStringLiteral("\n") : QStringLiteral("\n\n");
    api::Rules r;
    r.statusText = {QStringLiteral("HTTP %1 %3\nPHP Response:\n%2")};
    r.notJsonText = {QStringLiteral("PHP did not return valid JSON.") + gap + QStringLiteral("HTTP Status: %1") + gap +
                     QStringLiteral("Raw PHP Response:\n%2")};
    r.onDecoded = logDecoded;
    r.notObjectText = {QStringLiteral("Unexpected PHP response format:\n%2")};
    r.messageKeys = {wire::message};
    r.rejectedText = {QStringLiteral("Unknown PHP error")};
    r.detailKey = wire::error;
    r.detailPrefix = QStringLiteral("\n\nPHP Error:\n");
    // requireUserId changes the failure's kind as well as its text: a fixed message of
    // Kind::State, or the screen's own missingUserIdText with the default kind.
    r.missingUserText =
        rules.requireUserId
            ? api::Rules::Text{QStringLiteral("User ID not available. Please log in again."), api::Rules::Kind::State}
            : api::Rules::Text{rules.missingUserIdText};
    return r;
}

// The reply's "count": an integer, or (unless only integers count) a number's whole part; none
// for anything else, and for a figure beyond 64 bits or not finite.
std::optional<qint64> countOf(const ordered_json &count, bool integerOnly)
{
    if (count.is_number_integer())
        return json::toInt(count);
    if (!count.is_number_float() || integerOnly)
        return std::nullopt;
    // trunc cuts toward zero, so 3.7 gives 3 and -3.7 gives -3; NaN and the infinities pass
    // through trunc and are refused by the isfinite test below.
    const double d = std::trunc(count.get<double>());
    // 2^63 is the first double beyond qint64; every double below it converts exactly.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        return std::nullopt;
    return qint64(d);
}
} // namespace

ordered_json batchBody(const BatchRules &rules, qint64 userId, const QList<Entry> &entries, QDate openedOn)
{
    ordered_json list = ordered_json::array();
    for (const Entry &e : entries)
        list.push_back(entryJson(e, rules.form, openedOn));
    ordered_json body = ordered_json::object();
    body[wire::userId] = userId;
    body[rules.listKey.toStdString()] = std::move(list);
    return body;
}

BatchResult readReply(const BatchRules &rules, const HttpResponse &response, const QList<Entry> &entries)
{
    const ordered_json reply = api::judge(response, replyRules(rules));
    BatchResult result;
    // A refused or absent count falls back to the queue size: with integerCountOnly, a reply count
    // of 3.0 for three entries still yields 3, but through the fallback.
    result.count = countOf(json::member(reply, "count"), rules.integerCountOnly).value_or(entries.size());
    const ordered_json &totalAmount = json::member(reply, "totalAmount");
    // The queue's own sum, in plain form, is used only when the reply's totalAmount reads as null;
    // any other value is turned into text as it stands.
    result.total = totalAmount.is_null() ? total(entries).plain() : json::toText(totalAmount);
    return result;
}

QCoro::Task<BatchResult> postBatch(BatchRules rules, QList<Entry> entries, QString fallbackUserId, QDate openedOn)
{
    // This runs before anything is built or logged, so if it throws, no request goes out and
    // nothing is logged below.
    const qint64 userId = api::requireUser(fallbackUserId, replyRules(rules));
    const ordered_json body = batchBody(rules, userId, entries, openedOn);
    api::Request request = api::Request::postJson(rules.endpoint, body);
    request.contentType = QStringLiteral("application/json");
    // The count is narrowed to int only for the log line; the body holds every entry.
    logRequest(rules, userId, request.address, body, int(entries.size()));
    try {
        auto sending = api::send(std::move(request));
        const HttpResponse response = co_await std::move(sending);
        logResponse(rules, response);
        co_return readReply(rules, response, entries);
    } catch (const std::exception &e) {
        if (debug_log::enabled()) {
            debug_log::line(banner(rules));
            debug_log::line(QStringLiteral("POSTING ERROR"));
            // dynamic_cast on the address separates failures::Exception and its subclasses from
            // every other std::exception, which is logged as "ClientException".
            debug_log::line(
                QStringLiteral("ERROR TYPE: ") +
                QString::fromLatin1(dynamic_cast<const failures::Exception *>(&e) ? "Exception" : "ClientException"));
            debug_log::line(QStringLiteral("ERROR: ") + failures::displayText(e));
            debug_log::line(banner(rules));
        }
        // A bare throw rethrows the caught object itself, so the caller sees its original type and
        // text.
        throw;
    }
}

QString successMessage(const BatchRules &rules, const BatchResult &result)
{
    // With count 2, successText " receipt(s) posted successfully. Total: R " and total "1500.00",
    // this gives "2 receipt(s) posted successfully. Total: R 1500.00".
    return QString::number(result.count) + rules.successText + result.total;
}

QString failureMessage(const BatchRules &rules, const QString &failureText)
{
    // The count in this text is always the literal 0: with failureUnit " receipt(s):" it reads
    // "Posting failed after 0 receipt(s):", then a line break and the failure text.
    return QStringLiteral("Posting failed after 0") + rules.failureUnit + QLatin1Char('\n') + failureText;
}

} // namespace posting

#include "posting/services/batch_post.h"

#include "core/net/api_call.h"
#include "core/prefs/user_session.h"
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

QString indented(const ordered_json &value)
{
    return QString::fromStdString(value.dump(2));
}

void logRequest(const BatchRules &rules, qint64 userId, const QUrl &address, const ordered_json &body, int count)
{
    debug_log::line(banner(rules));
    debug_log::line(rules.logTitle);
    debug_log::line(QStringLiteral("USER ID: %1").arg(userId));
    debug_log::line(QStringLiteral("URL: ") + address.toString());
    debug_log::line(QStringLiteral("NUMBER OF ENTRIES: %1").arg(count));
    debug_log::line(QStringLiteral("REQUEST BODY:"));
    debug_log::line(indented(body));
    debug_log::line(banner(rules));
}

void logResponse(const BatchRules &rules, const HttpResponse &response)
{
    debug_log::line(banner(rules));
    debug_log::line(QStringLiteral("PHP RESPONSE"));
    debug_log::line(QStringLiteral("STATUS CODE: %1").arg(response.status));
    debug_log::line(QStringLiteral("REASON PHRASE: ") + response.reason);
    debug_log::line(QStringLiteral("BODY:"));
    debug_log::line(response.text());
    debug_log::line(banner(rules));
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
    const QString body = response.text();
    if (!response.isSuccess())
        throw failures::Exception(
            QStringLiteral("HTTP %1 %2\nPHP Response:\n%3").arg(response.status).arg(response.reason, body));
    const std::optional<ordered_json> decoded = json::parse(response.body);
    if (!decoded) {
        const QString gap = rules.singleBreaksInJsonText ? QStringLiteral("\n") : QStringLiteral("\n\n");
        throw failures::Exception(QStringLiteral("PHP did not return valid JSON.") + gap +
                                  QStringLiteral("HTTP Status: ") + QString::number(response.status) + gap +
                                  QStringLiteral("Raw PHP Response:\n") + body);
    }
    debug_log::line(QStringLiteral("DECODED PHP RESPONSE:"));
    debug_log::line(indented(*decoded));
    if (!decoded->is_object())
        throw failures::Exception(QStringLiteral("Unexpected PHP response format:\n") + body);
    const ordered_json &reply = *decoded;
    if (!json::isTrue(json::member(reply, wire::success))) {
        const ordered_json &message = json::member(reply, wire::message);
        QString text = message.is_null() ? QStringLiteral("Unknown PHP error") : json::toText(message);
        const ordered_json &error = json::member(reply, wire::error);
        if (!error.is_null() && !json::toText(error).isEmpty())
            text += QStringLiteral("\n\nPHP Error:\n") + json::toText(error);
        throw failures::Exception(text);
    }
    BatchResult result;
    const ordered_json &count = json::member(reply, "count");
    if (count.is_number_integer())
        result.count = count.get<qint64>();
    else if (count.is_number_float() && !rules.integerCountOnly && std::isfinite(count.get<double>()))
        result.count = qint64(std::trunc(count.get<double>()));
    else
        result.count = entries.size();
    const ordered_json &totalAmount = json::member(reply, "totalAmount");
    result.total = totalAmount.is_null() ? total(entries).plain() : json::toText(totalAmount);
    return result;
}

QCoro::Task<BatchResult> postBatch(BatchRules rules, QList<Entry> entries, QString fallbackUserId, QDate openedOn)
{
    qint64 userId = 0;
    if (rules.requireUserId) {
        auto requiring = UserSession::requireUserId(json::fromQString(fallbackUserId));
        userId = co_await std::move(requiring);
    } else {
        const std::optional<qint64> id =
            UserSession::readUserId(UserSession::preferences(), json::fromQString(fallbackUserId));
        if (!id || *id < 1)
            throw failures::Exception(rules.missingUserIdText);
        userId = *id;
    }
    const ordered_json body = batchBody(rules, userId, entries, openedOn);
    api::Request request = api::Request::postJson(rules.endpoint, body);
    request.contentType = QStringLiteral("application/json");
    logRequest(rules, userId, request.address, body, int(entries.size()));
    try {
        auto sending = api::send(std::move(request));
        const HttpResponse response = co_await std::move(sending);
        logResponse(rules, response);
        co_return readReply(rules, response, entries);
    } catch (const std::exception &e) {
        debug_log::line(banner(rules));
        debug_log::line(QStringLiteral("POSTING ERROR"));
        debug_log::line(
            QStringLiteral("ERROR TYPE: ") +
            QString::fromLatin1(dynamic_cast<const failures::Exception *>(&e) ? "Exception" : "ClientException"));
        debug_log::line(QStringLiteral("ERROR: ") + failures::displayText(e));
        debug_log::line(banner(rules));
        throw;
    }
}

QString successMessage(const BatchRules &rules, const BatchResult &result)
{
    return QString::number(result.count) + rules.successText + result.total;
}

QString failureMessage(const BatchRules &rules, const QString &failureText)
{
    return QStringLiteral("Posting failed after 0") + rules.failureUnit + QLatin1Char('\n') + failureText;
}

} // namespace posting

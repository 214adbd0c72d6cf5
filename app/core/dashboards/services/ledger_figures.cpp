/*
 * Reads one ledger figure from the server. fetch obtains the user id through api::requireUser,
 * sends a GET carrying that id and the date, and logs the request and the status. api::judge then
 * checks the reply against the rules. fetch takes the value under the source's reply key and
 * parses it with readFigure. readFigure accepts a JSON number or plain decimal text, so the caller
 * either gets a Money or catches an exception with the reason.
 */
#include "core/dashboards/services/ledger_figures.h"

#include "core/net/api_call.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/wire_keys.h"

namespace ledger_figures {

std::optional<Money> readFigure(const ordered_json &value)
{
    if (value.is_number()) // Money::fromJson refuses absurd sizes
        return Money::fromJson(value);
    if (value.is_string()) {
        const QString text = json::toText(value);
        // A comma anywhere, as in "1,234.50", rejects the text before Money::parse sees it.
        if (text.contains(u','))
            return std::nullopt;
        return Money::parse(text);
    }
    // Booleans, arrays, objects and null all end here as nullopt.
    return std::nullopt;
}

QCoro::Task<Money> fetch(LedgerFigureSource source, QString fallbackUserId, QString date)
{
    api::Rules rules;
    rules.status = api::Rules::Status::Exactly200;
    rules.notJsonText = {QStringLiteral("The reply is not valid JSON."), api::Rules::Kind::Format};
    rules.notObjectText = {source.invalidFormat};
    rules.messageKeys = {wire::error, wire::message}; // "error" wins over "message"
    rules.rejectedText = {source.unableText};
    rules.missingUserText = {QStringLiteral("User ID not found in saved preferences. Please log in again.")};

    // The id that is sent and logged is whatever requireUser yields, turned back into text.
    // fallbackUserId is passed to it as the fallback, and missingUserText is the failure text used
    // when no id is found.
    const QString userId = QString::number(api::requireUser(fallbackUserId, rules));
    const api::Request request =
        api::Request::get(source.endpoint, {{QStringLiteral("userId"), userId}, {source.dateKey, date}});
    debug_log::line(source.logPrefix + QStringLiteral(" USER ID: ") + userId);
    debug_log::line(source.logPrefix + QStringLiteral(" DATABASE: quillmark_user_") + userId);
    debug_log::line(source.logPrefix + QStringLiteral(" DEVICE DATE: ") + date);
    debug_log::line(source.logPrefix + QStringLiteral(" URL: ") + request.address.toString(QUrl::FullyEncoded));

    const HttpResponse response = co_await api::send(request);
    debug_log::line(source.logPrefix + QStringLiteral(" STATUS: ") + QString::number(response.status));
    // The body is only rendered when logging is on, so a quiet run skips that work.
    if (debug_log::enabled())
        debug_log::line(source.logPrefix + QStringLiteral(" RESPONSE: ") + debug_log::body(response.body));

    const ordered_json reply = api::judge(response, rules);
    const ordered_json &raw = json::member(reply, source.replyKey.toUtf8().constData());
    // A null member stops here with the "holds no" failure, before readFigure is tried.
    if (raw.is_null())
        throw failures::Exception(QStringLiteral("The reply holds no \"%1\".").arg(source.replyKey));
    const auto amount = readFigure(raw);
    // Only the first 80 characters of the bad value go into the message, so a large reply cannot
    // swamp it.
    if (!amount)
        throw failures::Exception(
            QStringLiteral("\"%1\" is not a number: %2").arg(source.replyKey, json::toText(raw).left(80)));
    co_return *amount;
}

} // namespace ledger_figures

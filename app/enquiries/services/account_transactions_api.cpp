#include "enquiries/services/account_transactions_api.h"

#include "core/net/api_call.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/wire_keys.h"

namespace {

api::Rules accountRules()
{
    api::Rules rules;
    rules.status = api::Rules::Status::Any2xx;
    rules.statusText = {QStringLiteral("Server error: HTTP %1\n%2")};
    rules.notJsonText = {QStringLiteral("The server returned invalid JSON.\nResponse: %2")};
    rules.notObjectText = {QStringLiteral("Invalid account enquiry response format.")};
    rules.messageKeys = {wire::error, wire::message};
    rules.rejectedText = {QStringLiteral("Unable to load account.")};
    rules.missingUserText = {QStringLiteral("User ID not found in saved preferences. Please log in again.")};
    return rules;
}

} // namespace

QCoro::Task<AccountEnquiryReport> AccountTransactionsApi::getAccount(QString accountNumber, QString startDate,
                                                                     QString endDate, QString userId)
{
    const api::Rules rules = accountRules();
    const qint64 id = api::requireUser(userId, rules);
    const QString account = accountNumber.trimmed();
    if (account.isEmpty())
        throw failures::Exception(QStringLiteral("Please enter an account number."));

    api::Request request =
        api::Request::get(QStringLiteral("account_transactions.php"), {{QStringLiteral("userId"), QString::number(id)},
                                                                       {QStringLiteral("acno"), account},
                                                                       {QStringLiteral("start_date"), startDate},
                                                                       {QStringLiteral("end_date"), endDate}});
    const QString banner(46, u'=');
    debug_log::line(banner);
    debug_log::line(QStringLiteral("ACCOUNT TRANSACTIONS API"));
    debug_log::line(QStringLiteral("USER ID: %1").arg(id));
    debug_log::line(QStringLiteral("DATABASE: quillmark_user_%1").arg(id));
    debug_log::line(QStringLiteral("ACCOUNT NUMBER: ") + account);
    debug_log::line(QStringLiteral("START DATE: ") + startDate);
    debug_log::line(QStringLiteral("END DATE: ") + endDate);
    debug_log::line(QStringLiteral("REQUEST URL: ") + request.address.toString(QUrl::FullyEncoded));
    debug_log::line(banner);

    auto sending = api::send(std::move(request));
    HttpResponse response = co_await std::move(sending);
    // Judged as the text the reply's character set gives, so the failure texts quote it as sent.
    const QString body = response.charsetText();
    response.body = body.toUtf8();
    debug_log::line(QStringLiteral("ACCOUNT TRANSACTIONS STATUS: %1").arg(response.status));
    if (debug_log::enabled())
        debug_log::line(QStringLiteral("ACCOUNT TRANSACTIONS RESPONSE: ") + body);

    const ordered_json reply = api::judge(response, rules);
    co_return AccountEnquiryReport::fromJson(reply);
}

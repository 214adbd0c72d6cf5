#include "enquiries/services/account_transactions_api.h"

#include "core/net/api_call.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/off_thread.h"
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

// The body as the debug log shows it, in the reply's character set: cut before it is decoded, as
// the log cuts every line (a reply of tens of thousands of rows is megabytes).
QString loggedBody(const HttpResponse &response)
{
    if (response.body.size() <= debug_log::kLineLimit)
        return response.charsetText();
    HttpResponse head = response;
    head.body = response.body.left(debug_log::kLineLimit);
    return head.charsetText() + QStringLiteral(" [... cut: %1 bytes in all]").arg(response.body.size());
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
    const HttpResponse response = co_await std::move(sending);
    debug_log::line(QStringLiteral("ACCOUNT TRANSACTIONS STATUS: %1").arg(response.status));
    if (debug_log::enabled())
        debug_log::line(QStringLiteral("ACCOUNT TRANSACTIONS RESPONSE: ") + loggedBody(response));

    // Read off the UI thread: an account of years is tens of thousands of rows. Judged as the
    // text the reply's character set gives, so the failure texts quote it as sent.
    auto reading = [response, rules] {
        HttpResponse asText = response;
        asText.body = response.charsetText().toUtf8();
        return AccountEnquiryReport::fromJson(api::judge(asText, rules));
    };
    co_return co_await off_thread::run(std::move(reading));
}

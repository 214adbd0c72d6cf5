#include "enquiries/services/balances_accounts_api.h"

#include "core/net/api_call.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/off_thread.h"
#include "core/util/wire_keys.h"

#include <cmath>
#include <initializer_list>
#include <optional>

namespace balances {
namespace {

// A decimal number in text ("12.5", "-3", "1e3"); none when the text is not one.
std::optional<double> decimalOf(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return d;
}

// A double truncated toward zero when the result fits in 64 bits.
std::optional<qint64> truncated(double d)
{
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        return std::nullopt;
    return qint64(std::trunc(d));
}

} // namespace

QString _toString(const ordered_json &value)
{
    return json::toText(value);
}

qint64 _toInt(const ordered_json &value)
{
    if (value.is_null())
        return 0;
    if (value.is_number_integer())
        return json::toInt(value).value_or(0);
    if (value.is_number_float())
        return truncated(value.get<double>()).value_or(0);
    const QString text = json::toText(value).remove(u',').trimmed();
    if (const auto whole = json::toInt(text))
        return *whole;
    if (const auto decimal = decimalOf(text))
        return truncated(*decimal).value_or(0);
    return 0;
}

double _toDouble(const ordered_json &value)
{
    if (value.is_null())
        return 0;
    if (value.is_number())
        return value.get<double>();
    QString text = json::toText(value);
    text.remove(u',').remove(u' ');
    return decimalOf(text.trimmed()).value_or(0);
}

bool _toBool(const ordered_json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0;
    if (!value.is_string())
        return false;
    const QString text = json::toText(value).toLower().trimmed();
    return text == u"true" || text == u"1" || text == u"yes" || text == u"success";
}

Money cents(double amount)
{
    return Money::fromJson(ordered_json(amount)).value_or(Money());
}

BalanceSummaryItem _summaryItem(const ordered_json &value)
{
    return value.is_object() ? BalanceSummaryItem::fromJson(value) : BalanceSummaryItem{};
}

} // namespace balances

BalanceSummaryItem BalanceSummaryItem::fromJson(const ordered_json &json)
{
    return {balances::_toDouble(json::member(json, "business")), balances::_toDouble(json::member(json, "trust")),
            balances::_toDouble(json::member(json, "balance"))};
}

BalancesSummary BalancesSummary::fromJson(const ordered_json &json)
{
    using balances::_summaryItem;
    BalancesSummary s;
    s.businessAndTrustBalancesAy = _summaryItem(json::member(json, "business_and_trust_balances_ay"));
    s.cashbookBalances = _summaryItem(json::member(json, "cashbook_balances"));
    s.differenceAyAccountsAndCashbooks = _summaryItem(json::member(json, "difference_ay_accounts_and_cashbooks"));
    s.zAccountBalances = _summaryItem(json::member(json, "z_account_balances"));
    s.cashbookBalancesFinal = _summaryItem(json::member(json, "cashbook_balances_final"));
    s.differenceFinal = _summaryItem(json::member(json, "difference_final"));
    s.trialBalance = _summaryItem(json::member(json, "trial_balance"));
    return s;
}

QList<BalanceSummaryItem> BalancesSummary::lines() const
{
    return {businessAndTrustBalancesAy,
            cashbookBalances,
            differenceAyAccountsAndCashbooks,
            zAccountBalances,
            cashbookBalancesFinal,
            differenceFinal,
            trialBalance};
}

BalanceAccount BalanceAccount::fromJson(const ordered_json &json)
{
    using balances::_toDouble;
    using balances::_toString;
    using json::firstPresent;

    BalanceAccount a;
    a.acno = _toString(firstPresent(json, {"acno", "account_number", "accountNumber"})).trimmed();

    const QString first = _toString(firstPresent(json, {"par1", "Par1", "PAR1"})).trimmed();
    const QString second = _toString(firstPresent(json, {"par2", "Par2", "PAR2"})).trimmed();
    if (!first.isEmpty() && !second.isEmpty())
        a.parties = first + QStringLiteral(" * ") + second;
    else if (!first.isEmpty() || !second.isEmpty())
        a.parties = first.isEmpty() ? second : first;
    else
        a.parties = _toString(firstPresent(json, {"parties", "party", "name"})).trimmed();

    // A flat figure first, then the "balance" inside the ledger's object.
    const auto ledgerBalance = [&json](std::initializer_list<const char *> flat, const char *nested) {
        const ordered_json &value = firstPresent(json, flat);
        if (!value.is_null())
            return _toDouble(value);
        const ordered_json &inner = json::member(json, nested);
        return inner.is_object() ? _toDouble(json::member(inner, "balance")) : 0.0;
    };
    a.businessBalance = ledgerBalance({"business_balance", "business_acc", "businessAcc"}, "business");
    a.trustBalance = ledgerBalance({"trust_balance", "trust_acc", "trustAcc"}, "trust");

    // "balance" counts when present, even as null; the other two keys likewise.
    if (json::has(json, "balance"))
        a.balance = _toDouble(json::member(json, "balance"));
    else if (json::has(json, "selected_balance"))
        a.balance = _toDouble(json::member(json, "selected_balance"));
    else if (json::has(json, "selectedBalance"))
        a.balance = _toDouble(json::member(json, "selectedBalance"));
    else
        a.balance = (balances::cents(a.businessBalance) + balances::cents(a.trustBalance)).toDouble();
    return a;
}

BalancesAccountsReport BalancesAccountsReport::fromJson(const ordered_json &json)
{
    BalancesAccountsReport r;
    r.edate = balances::_toString(json::member(json, "edate"));
    r.accountCount = balances::_toInt(json::member(json, "account_count"));
    r.transactionCount = balances::_toInt(json::member(json, "transaction_count"));
    r.grandTotals = balances::_summaryItem(json::member(json, "grand_totals"));
    const ordered_json &summary = json::member(json, "summary");
    if (summary.is_object())
        r.summary = BalancesSummary::fromJson(summary);
    const ordered_json &accounts = json::member(json, "accounts");
    if (accounts.is_array()) {
        r.accounts.reserve(qsizetype(accounts.size()));
        for (const ordered_json &account : accounts)
            if (account.is_object())
                r.accounts.append(BalanceAccount::fromJson(account));
    }
    return r;
}

namespace balances {
namespace {

QString endpointFor(const QString &accountType)
{
    if (accountType == u"business")
        return QStringLiteral("balances_business.php");
    if (accountType == u"trust")
        return QStringLiteral("balances_trust.php");
    return QStringLiteral("balances_all.php");
}

api::Rules balancesRules()
{
    api::Rules rules;
    rules.status = api::Rules::Status::Any2xx;
    rules.statusText = {QStringLiteral("HTTP %1: %2")};
    rules.notJsonText = {QStringLiteral("The server returned invalid JSON.\n\n%2")};
    rules.notObjectText = {QStringLiteral("Invalid API response.")};
    rules.requireSuccess = false; // "success" is read leniently below
    rules.missingUserText = {QStringLiteral("User ID not found. Please log in again.")};
    return rules;
}

// The reply judged and read; runs off the UI thread.
BalancesAccountsReport readReply(const HttpResponse &response)
{
    const ordered_json reply = api::judge(response, balancesRules());
    if (!balances::_toBool(json::member(reply, wire::success))) {
        QString message = balances::_toString(json::member(reply, wire::error));
        if (message.isEmpty())
            message = balances::_toString(json::member(reply, wire::message));
        if (message.isEmpty())
            message = QStringLiteral("Balances enquiry failed.");
        throw failures::Exception(message);
    }
    return BalancesAccountsReport::fromJson(reply);
}

} // namespace
} // namespace balances

QCoro::Task<BalancesAccountsReport> BalancesAccountsApi::getBalances(QString accountType, QString edate, QString userId,
                                                                     QString fromAccount, QString toAccount,
                                                                     int perPage)
{
    using namespace balances;
    const qint64 id = api::requireUser(userId, balancesRules());

    const QString from = fromAccount.trimmed().toUpper();
    const QString to = toAccount.trimmed().toUpper();
    const QString date = edate.trimmed();
    const QString type = accountType.trimmed().toLower();
    if (from.isEmpty())
        throw failures::Exception(QStringLiteral("From account is required."));
    if (to.isEmpty())
        throw failures::Exception(QStringLiteral("To account is required."));
    if (date.size() != 8 || !json::toInt(date))
        throw failures::Exception(QStringLiteral("Invalid edate format. Use YYYYMMDD."));
    if (type != u"business" && type != u"trust" && type != u"all")
        throw failures::Exception(QStringLiteral("Invalid account type. Use business, trust or all."));

    api::Request request =
        api::Request::get(endpointFor(type), {{QStringLiteral("userId"), QString::number(id)},
                                              {QStringLiteral("from_account"), from},
                                              {QStringLiteral("to_account"), to},
                                              {QStringLiteral("edate"), date},
                                              {QStringLiteral("page"), QStringLiteral("1")},
                                              {QStringLiteral("per_page"), QString::number(perPage)}});
    debug_log::line(QStringLiteral("BALANCES: URL = ") + request.address.toString(QUrl::FullyEncoded));
    debug_log::line(QStringLiteral("BALANCES: User ID = ") + QString::number(id));
    debug_log::line(QStringLiteral("BALANCES: Account type = ") + type);
    debug_log::line(QStringLiteral("BALANCES: From account = ") + from);
    debug_log::line(QStringLiteral("BALANCES: To account = ") + to);
    debug_log::line(QStringLiteral("BALANCES: Edate = ") + date);

    HttpResponse response;
    try {
        auto sending = api::send(std::move(request));
        response = co_await std::move(sending);
    } catch (const std::exception &e) {
        const QString failure = failures::displayText(e);
        debug_log::line(QStringLiteral("BALANCES CONNECTION ERROR: ") + failure);
        throw failures::Exception(QStringLiteral("Could not connect to the balances API.\n\n") + failure);
    }
    debug_log::line(QStringLiteral("BALANCES HTTP STATUS: ") + QString::number(response.status));
    if (debug_log::enabled())
        debug_log::line(QStringLiteral("BALANCES RESPONSE: ") + debug_log::body(response.body));

    auto reading = [response] { return readReply(response); };
    BalancesAccountsReport report = co_await off_thread::run(std::move(reading));
    if (report.accountCount > report.accounts.size())
        debug_log::line(QStringLiteral("BALANCES: %1 accounts in the range, %2 on the page read")
                            .arg(report.accountCount)
                            .arg(report.accounts.size()));
    co_return report;
}

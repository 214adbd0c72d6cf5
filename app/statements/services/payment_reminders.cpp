/*
 * Reads the server's outstanding-debtors reply into Debtor rows with a guarded total, formats
 * their amounts for the screen, and sends one e-mail or SMS message to a debtor.
 * PaymentRemindersState drives both calls: loadDebtors fetches through
 * payment_reminders::loadDebtors and readDebtors, then setDebtors replaces the shown list, total
 * and refused count. _sendDebtorMessage checks the debtor's contact fields, sends through
 * sendMessage and reloads after a success. Both state calls hold a QPointer to themselves, so no
 * member is touched if the object is destroyed while a request is pending, and each emits changed
 * when its busy flag flips.
 */
#include "statements/services/payment_reminders.h"

#include "core/net/api_call.h"
#include "core/util/failures.h"
#include "core/util/reply_amount.h"

#include <QPointer>
#include <cmath>
#include <cstdint>
#include <limits>

namespace payment_reminders {

namespace {

// Shared by the load and send rules, so a missing user reads the same on both paths.
const QString kDebtorsMissingUser = QStringLiteral("Your saved userId is missing. Please sign in again.");

// Send replies accept any 2xx status, unlike the load, which needs exactly 200. The rejection text
// names the channel in capitals, so "sms" gives "The server could not send this SMS message."
api::Rules debtorSendRules(const QString &channel)
{
    api::Rules rules;
    rules.status = api::Rules::Status::Any2xx;
    rules.bodyFirst = true;
    rules.notObjectCountsAsEmpty = true;
    rules.messageKeys = {wire::message};
    rules.rejectedText = {QStringLiteral("The server could not send this ") + channel.toUpper() +
                          QStringLiteral(" message.")};
    rules.missingUserText = {kDebtorsMissingUser};
    return rules;
}

} // namespace

QString _text(const ordered_json &value)
{
    return json::toText(value).trimmed();
}

std::optional<Money> _toDouble(const ordered_json &value)
{
    return reply_amount::money(value, reply_amount::Grouping::Commas);
}

qint64 _toInt(const ordered_json &value)
{
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        // An unsigned value above the qint64 maximum falls to 0 rather than wrapping to a negative
        // number.
        return v <= std::uint64_t(std::numeric_limits<qint64>::max()) ? qint64(v) : 0;
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2.
        const double v = std::trunc(value.get<double>());
        // Within the 64-bit range (2^63 itself is outside).
        return std::isfinite(v) && v >= -9223372036854775808.0 && v < 9223372036854775808.0 ? qint64(v) : 0;
    }
    if (value.is_null())
        return 0;
    // Text such as "2" is read as 2; anything json::toInt cannot read gives 0.
    return json::toInt(json::toText(value)).value_or(0);
}

QString Debtor::account() const
{
    return _text(json::member(row, "account_number"));
}

QString Debtor::email() const
{
    return _text(json::member(row, "email"));
}

QString Debtor::mobile() const
{
    return _text(json::member(row, "tel"));
}

std::optional<Money> Debtor::outstanding() const
{
    return _toDouble(json::member(row, "outstanding_balance"));
}

QString Debtor::displayName() const
{
    const QString name = _text(json::member(row, "name"));
    if (!name.isEmpty())
        return name;
    // With no name, a "par1" of "A" and an empty "par2" give "A ", trimmed to "A"; when both are
    // empty the fallback text is used.
    const QString parties =
        (_text(json::member(row, "par1")) + QLatin1Char(' ') + _text(json::member(row, "par2"))).trimmed();
    return parties.isEmpty() ? QStringLiteral("Unknown debtor") : parties;
}

QString amountText(Money amount)
{
    return QStringLiteral("R") + amount.grouped();
}

QString balanceText(const Debtor &debtor)
{
    const std::optional<Money> balance = debtor.outstanding();
    return balance ? amountText(*balance) : QStringLiteral("Amount refused");
}

QString totalText(const std::optional<Money> &total)
{
    return total ? amountText(*total) : QStringLiteral("Too large to total");
}

QString refusedNote(int refused)
{
    // Zero or negative counts give an empty note, so nothing extra is shown.
    if (refused <= 0)
        return QString();
    if (refused == 1)
        return QStringLiteral("1 refused balance is not in the total.");
    return QStringLiteral("%1 refused balances are not in the total.").arg(refused);
}

QCoro::Task<DebtorList> loadDebtors(QString fallbackUserId)
{
    // Load rules need exactly status 200 and put the status into "Server error %1". The user id is
    // resolved before the request is built, and failure uses the missing-user text.
    api::Rules rules;
    rules.status = api::Rules::Status::Exactly200;
    rules.statusText = {QStringLiteral("Server error %1")};
    rules.messageKeys = {wire::message};
    rules.rejectedText = {QStringLiteral("Unable to load debtors.")};
    rules.missingUserText = {kDebtorsMissingUser};
    const qint64 userId = api::requireUser(fallbackUserId, rules);
    api::Query query;
    // The query asks for debtor=2, the same flag readDebtors keeps.
    query.append({QStringLiteral("debtor"), QStringLiteral("2")});
    query.append({QStringLiteral("userId"), QString::number(userId)});
    api::Request request = api::Request::get(QStringLiteral("get_debtors_outstanding.php"), query);
    const ordered_json reply = co_await api::call(std::move(request), rules);
    co_return readDebtors(reply);
}

DebtorList readDebtors(const ordered_json &reply)
{
    const ordered_json &data = json::member(reply, "data");
    // A null "data" yields an empty list with a zero total; any other value that is not a list is
    // a type error.
    if (!data.is_null() && !data.is_array())
        throw failures::TypeError(QStringLiteral("The debtors reply's \"data\" is not a list."));
    DebtorList list;
    if (data.is_null())
        return list;
    for (const ordered_json &row : data) {
        if (!row.is_object())
            throw failures::TypeError(QStringLiteral("A debtor in the reply is not an object."));
        // Rows without a "debtor" key are kept. A flag of 2, "2" or 2.7 reads as 2 through _toInt
        // and the row stays; 0 or unreadable text reads as something else and the row is skipped.
        if (json::has(row, "debtor") && _toInt(json::member(row, "debtor")) != 2)
            continue;
        Debtor debtor{row};
        // Once checkedSum overflows, the total becomes none and stays none, because later balances
        // are no longer added. An unreadable balance only raises the refused count, and its row is
        // still listed.
        if (const std::optional<Money> balance = debtor.outstanding())
            list.total = list.total ? Money::checkedSum(*list.total, *balance) : std::nullopt;
        else
            ++list.refused;
        list.debtors << std::move(debtor);
    }
    return list;
}

QCoro::Task<void> sendMessage(QString fallbackUserId, QString account, QString channel, QString messageType)
{
    const api::Rules rules = debtorSendRules(channel);
    const qint64 userId = api::requireUser(fallbackUserId, rules);
    ordered_json body = ordered_json::object();
    body["userId"] = userId;
    body["account_number"] = account.toStdString();
    body["message_type"] = messageType.toStdString();
    // SMS goes to send_debtor_message.php with "channel":"sms" in the body. Any other channel goes
    // to send_monthly_invoice.php with no channel field, e.g.
    // {"userId":7,"account_number":"AB1","message_type":"reminder"}.
    const bool sms = channel == QLatin1String("sms");
    if (sms)
        body["channel"] = "sms";
    api::Request request = api::Request::postJson(
        sms ? QStringLiteral("send_debtor_message.php") : QStringLiteral("send_monthly_invoice.php"), std::move(body));
    request.contentType = QStringLiteral("application/json");
    co_await api::call(std::move(request), rules);
}

} // namespace payment_reminders

PaymentRemindersState::PaymentRemindersState(QString userId, QObject *parent)
    : QObject(parent), m_userId(std::move(userId))
{
}

QCoro::Task<void> PaymentRemindersState::loadDebtors()
{
    QPointer self(this);
    // The error is cleared and changed is emitted before the await, so the screen shows the
    // loading state rather than a stale failure.
    m_loading = true;
    m_error.reset();
    emit changed();
    try {
        payment_reminders::DebtorList list = co_await payment_reminders::loadDebtors(m_userId);
        // The object may have been destroyed during the await; self is then null and no member is
        // touched.
        if (!self)
            co_return;
        m_loading = false;
        // setDebtors emits changed itself, so this path returns without reaching the final emit.
        setDebtors(std::move(list));
        co_return;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // Only std::exception failures are caught here; their text becomes the shown error and the
        // previous list stays.
        m_error = failures::displayText(e);
    }
    m_loading = false;
    emit changed();
}

void PaymentRemindersState::setDebtors(payment_reminders::DebtorList list)
{
    m_debtors = std::move(list.debtors);
    m_total = list.total;
    m_refused = list.refused;
    m_error.reset();
    emit changed();
}

QCoro::Task<void> PaymentRemindersState::_sendDebtorMessage(payment_reminders::Debtor debtor, QString channel,
                                                            QString messageType)
{
    // While a send is in progress, a second call returns at once, without a message.
    if (m_sending)
        co_return;
    const QString account = debtor.account();
    // These checks run before m_sending is set, so a refused debtor never flips the busy state.
    if (account.isEmpty()) {
        emit message(QStringLiteral("This debtor has no account number."));
        co_return;
    }
    if (channel == QLatin1String("email") && debtor.email().isEmpty()) {
        emit message(QStringLiteral("This debtor has no email address."));
        co_return;
    }
    if (channel == QLatin1String("sms") && debtor.mobile().isEmpty()) {
        emit message(QStringLiteral("This debtor has no mobile number."));
        co_return;
    }
    QPointer self(this);
    m_sending = true;
    emit changed();
    try {
        co_await payment_reminders::sendMessage(m_userId, account, channel, messageType);
        if (!self)
            co_return;
        emit message(
            (messageType == QLatin1String("statement") ? QStringLiteral("Statement") : QStringLiteral("Reminder")) +
            QStringLiteral(" sent by ") + channel.toUpper() + QStringLiteral(" for ") + account + QStringLiteral("."));
        // The reload runs while m_sending is still true, so further sends stay blocked until the
        // list is fresh. Reload failures land in m_error through loadDebtors' own handler.
        co_await loadDebtors();
    } catch (const std::exception &e) {
        if (self)
            emit message(QStringLiteral("Could not send: ") + failures::displayText(e));
    }
    if (!self)
        co_return;
    // m_sending is cleared after both a success and a caught failure, as long as the object still
    // exists.
    m_sending = false;
    emit changed();
}

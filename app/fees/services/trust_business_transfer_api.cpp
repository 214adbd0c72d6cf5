/*
 * Sends the list and transfer actions to transfer.php and turns the replies into TrustFee and
 * TransferResult values. Both actions read the user id first, build a JSON body and go through the
 * shared request helper, which rejects a failed reply with _decodeResponse before any parsing. The
 * list is checked fee by fee, so a single unreadable amount fails the whole list rather than
 * showing as zero.
 */
#include "fees/services/trust_business_transfer_api.h"

#include "core/net/api_call.h"
#include "core/util/failures.h"
#include "core/util/reply_amount.h"
#include "core/util/wire_keys.h"

namespace {

// The four amounts of a fee, in the order TrustFee::amount() looks at them.
constexpr const char *kFeeAmountKeys[] = {"bdt", "bcr", "tdt", "tcr"};

Money moneyOf(const ordered_json &map, const char *key)
{
    // An amount that cannot be read becomes zero here; in the list, getUntransferredFees refuses
    // such fees before fromJson runs.
    return reply_amount::money(json::member(map, key), reply_amount::Grouping::Commas).value_or(Money());
}

QString file()
{
    return QStringLiteral("transfer.php");
}

QCoro::Task<ordered_json> request(ordered_json body)
{
    api::Request request = api::Request::postJson(file(), std::move(body));
    request.contentType = QStringLiteral("application/json");
    auto sending = api::send(std::move(request));
    const HttpResponse response = co_await std::move(sending);
    // _decodeResponse throws on a refused reply, so callers receive only an accepted JSON object.
    co_return TrustBusinessTransferApi::_decodeResponse(response);
}

} // namespace

qint64 TrustFee::_toInt(const ordered_json &value)
{
    // Null short-cuts to 0 without going through toInt.
    if (value.is_null())
        return 0;
    return json::toInt(value).value_or(0);
}

TrustFee TrustFee::fromJson(const ordered_json &map)
{
    TrustFee fee;
    fee.id = _toInt(json::member(map, "id"));
    fee.acno = json::memberText(map, "acno");
    fee.datum = json::memberText(map, "datum");
    fee.rdatm = json::memberText(map, "rdatm");
    fee.tyd = json::memberText(map, "tyd");
    fee.besk = json::memberText(map, "besk");
    fee.ref = json::memberText(map, "ref");
    fee.bdt = moneyOf(map, "bdt");
    fee.bcr = moneyOf(map, "bcr");
    fee.tdt = moneyOf(map, "tdt");
    fee.tcr = moneyOf(map, "tcr");
    fee.tipe = json::memberText(map, "tipe");
    fee.vlae = json::memberText(map, "vlae");
    fee.kids = json::memberText(map, "kids");
    fee.transfer = _toInt(json::member(map, "transfer"));
    return fee;
}

Money TrustFee::amount() const
{
    // Order matters: a fee with bdt 0 and bcr -150.00 gives -150.00, and a fee whose four amounts
    // are zero returns tcr, which is zero.
    for (const Money &m : {bdt, bcr, tdt})
        if (m.cents() != 0)
            return m;
    return tcr;
}

TransferResult TransferResult::fromJson(const ordered_json &map)
{
    TransferResult r;
    r.original_id = TrustFee::_toInt(json::member(map, "original_id"));
    r.business_id = TrustFee::_toInt(json::member(map, "business_id"));
    r.trust_account = json::memberText(map, "trust_account");
    r.business_account = json::memberText(map, "business_account");
    // Nothing sent (no key, null, blanks) is no figure here, not 0.
    if (!json::memberText(map, "amount").trimmed().isEmpty())
        r.amount = reply_amount::money(json::member(map, "amount"), reply_amount::Grouping::Commas);
    r.transfer = TrustFee::_toInt(json::member(map, "transfer"));
    r.trust_kids = json::memberText(map, "trust_kids");
    r.business_kids = json::memberText(map, "business_kids");
    return r;
}

qint64 TrustBusinessTransferApi::_getUserId(const QString &fallbackUserId)
{
    return api::requireUser(fallbackUserId, {QStringLiteral("User ID not found. Please log in again.")});
}

ordered_json TrustBusinessTransferApi::_decodeResponse(const HttpResponse &response)
{
    api::Rules rules;
    // Any status but 200 fails, other 2xx codes included, with "Server error: %1".
    rules.status = api::Rules::Status::Exactly200;
    rules.statusText = {QStringLiteral("Server error: %1")};
    rules.notJsonText = {QStringLiteral("Invalid response received from the server.")};
    rules.notObjectText = {QStringLiteral("Unexpected response format from the server.")};
    rules.messageKeys = {wire::message};
    rules.rejectedText = {QStringLiteral("The request failed.")};
    return api::judge(response, rules);
}

QCoro::Task<QList<TrustFee>> TrustBusinessTransferApi::getUntransferredFees(QString date, QString userId)
{
    const qint64 id = _getUserId(userId);
    ordered_json body = ordered_json::object();
    // The list asks for one day; date is passed through as the caller gave it.
    body["action"] = "list";
    body["date"] = json::fromQString(date);
    body[wire::userId] = id;
    auto asking = request(std::move(body));
    const ordered_json reply = co_await std::move(asking);

    QList<TrustFee> fees;
    const ordered_json &list = json::member(reply, "fees");
    // A reply without "fees", or with null there, is an empty list rather than a failure.
    if (list.is_null())
        co_return fees;
    if (!list.is_array())
        throw failures::TypeError(QStringLiteral("The reply's \"fees\" is not a list."));
    // The first item that is not an object or has an unreadable amount throws, and the fees read
    // so far are discarded with it; the error counts fees from 1.
    for (const ordered_json &item : list) {
        if (!item.is_object())
            throw failures::TypeError(QStringLiteral("The reply's \"fees\" holds an entry that is not an object."));
        // A fee whose amount cannot be read is never listed, totalled or offered for transfer as
        // 0.00, nor as the next of its amounts that reads.
        for (const char *key : kFeeAmountKeys)
            if (!reply_amount::money(json::member(item, key), reply_amount::Grouping::Commas))
                throw failures::FormatError(
                    QStringLiteral("The reply's fee %1 has an amount that cannot be read (\"%2\").")
                        .arg(fees.size() + 1)
                        .arg(QLatin1String(key)));
        fees.append(TrustFee::fromJson(item));
    }
    co_return fees;
}

QCoro::Task<TransferResult> TrustBusinessTransferApi::transferFee(QString date, QString userId, qint64 id)
{
    const qint64 user = _getUserId(userId);
    ordered_json body = ordered_json::object();
    body["action"] = "transfer";
    // The id goes as a JSON number, as the list reported it.
    body["id"] = id;
    body["date"] = json::fromQString(date);
    body[wire::userId] = user;
    auto asking = request(std::move(body));
    const ordered_json reply = co_await std::move(asking);
    // fromJson is tolerant: an accepted reply missing its fields still succeeds, with zeros, empty
    // texts and no amount.
    co_return TransferResult::fromJson(reply);
}

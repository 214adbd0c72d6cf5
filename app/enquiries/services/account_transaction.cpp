/*
 * Reads account enquiry replies into AccountEnquiryReport. The report's fromJson checks each
 * part's kind with partOf, reads the header with AccountInfo::fromJson, and turns each object in
 * "data" into an AccountTransaction. It then refuses any row that unreadableAmount flags. Amounts
 * enter through _toDouble, and toJson writes a row that those readers accept again, writing
 * non-finite amounts as text. Equality treats two NaN amounts as equal, so a row holding an
 * unreadable amount still equals its copy.
 */
#include "enquiries/services/account_transaction.h"

#include "core/util/failures.h"
#include "core/util/reply_amount.h"

#include <cmath>

namespace {

// Two amounts are the same when both are NaN or they are equal.
bool sameAmount(double a, double b)
{
    // Without the NaN case, NaN != NaN would make a row with an unreadable amount unequal to
    // itself.
    return (std::isnan(a) && std::isnan(b)) || a == b;
}

// A null value passes, so only a present value of the wrong kind throws, naming the key and the
// kind expected. The returned reference points into reply and is valid only while reply is.
const ordered_json &partOf(const ordered_json &reply, const char *key, bool list)
{
    const ordered_json &value = json::member(reply, key);
    if (value.is_null() || (list ? value.is_array() : value.is_object()))
        return value;
    throw failures::TypeError(
        QStringLiteral("The account enquiry reply's \"%1\" is not %2.")
            .arg(QLatin1String(key), list ? QStringLiteral("a list") : QStringLiteral("an object")));
}

} // namespace

double AccountTransaction::_toDouble(const ordered_json &value)
{
    // What cannot be read is NaN, so that the reply refuses it as it refuses the text "NaN".
    return reply_amount::number(value);
}

// Null is checked first and reads as 0. Any value json::toInt cannot read as a whole number also
// gives 0.
qint64 AccountTransaction::_toInt(const ordered_json &value)
{
    if (value.is_null())
        return 0;
    return json::toInt(value).value_or(0);
}

AccountInfo AccountInfo::fromJson(const ordered_json &json)
{
    AccountInfo info;
    info.party1 = json::memberText(json, "party1");
    info.party2 = json::memberText(json, "party2");
    info.active = json::memberText(json, "active");
    info.openedDate = json::memberText(json, "opened_date");
    return info;
}

// Each field is read on its own, so one bad value never stops the others. An amount may come out
// NaN or infinite here; only the report refuses such a row.
AccountTransaction AccountTransaction::fromJson(const ordered_json &json)
{
    AccountTransaction t;
    t.id = _toInt(json::member(json, "id"));
    t.account = json::memberText(json, "account");
    t.date = json::memberText(json, "date");
    t.time = json::memberText(json, "time");
    t.description = json::memberText(json, "description");
    t.reference = json::memberText(json, "reference");
    t.businessDebit = _toDouble(json::member(json, "business_debit"));
    t.businessCredit = _toDouble(json::member(json, "business_credit"));
    t.trustDebit = _toDouble(json::member(json, "trust_debit"));
    t.trustCredit = _toDouble(json::member(json, "trust_credit"));
    t.balance = _toDouble(json::member(json, "balance"));
    t.type = json::memberText(json, "type");
    t.flags = json::memberText(json, "flags");
    t.kids = json::memberText(json, "kids");
    return t;
}

ordered_json AccountTransaction::toJson() const
{
    // JSON holds no NaN or infinity: those amounts go out as their text, which fromJson reads back.
    const auto amount = [](double value) {
        return std::isfinite(value) ? ordered_json(value) : ordered_json(QString::number(value).toStdString());
    };
    return {{"id", id},
            {"account", account.toStdString()},
            {"date", date.toStdString()},
            {"time", time.toStdString()},
            {"description", description.toStdString()},
            {"reference", reference.toStdString()},
            {"business_debit", amount(businessDebit)},
            {"business_credit", amount(businessCredit)},
            {"trust_debit", amount(trustDebit)},
            {"trust_credit", amount(trustCredit)},
            {"balance", amount(balance)},
            {"type", type.toStdString()},
            {"flags", flags.toStdString()},
            {"kids", kids.toStdString()}};
}

// The amounts are checked in wire-key order and only the first failure is reported. A row with
// both a bad business_debit and a bad balance names business_debit.
std::optional<QString> AccountTransaction::unreadableAmount() const
{
    const std::pair<const char *, double> amounts[] = {{"business_debit", businessDebit},
                                                       {"business_credit", businessCredit},
                                                       {"trust_debit", trustDebit},
                                                       {"trust_credit", trustCredit},
                                                       {"balance", balance}};
    for (const auto &[key, amount] : amounts)
        if (!reply_amount::showable(amount))
            return QString::fromLatin1(key);
    return std::nullopt;
}

bool AccountTransaction::operator==(const AccountTransaction &o) const
{
    return id == o.id && account == o.account && date == o.date && time == o.time && description == o.description &&
           reference == o.reference && sameAmount(businessDebit, o.businessDebit) &&
           sameAmount(businessCredit, o.businessCredit) && sameAmount(trustDebit, o.trustDebit) &&
           sameAmount(trustCredit, o.trustCredit) && sameAmount(balance, o.balance) && type == o.type &&
           flags == o.flags && kids == o.kids;
}

AccountEnquiryReport AccountEnquiryReport::fromJson(const ordered_json &json)
{
    // These three parts are checked for their kind only and their contents are not kept. They are
    // checked before account and data, so a reply wrong in several parts reports the first of
    // these.
    for (const char *key : {"opening", "totals", "period"})
        partOf(json, key, false);
    const ordered_json &account = partOf(json, "account", false);
    const ordered_json &data = partOf(json, "data", true);

    AccountEnquiryReport report;
    report.account = AccountInfo::fromJson(account);
    if (data.is_array()) {
        // This reserves the list's full size, which can exceed the rows kept when elements that
        // are not objects are skipped.
        report.transactions.reserve(qsizetype(data.size()));
        // place counts every element, skipped ones included, so the error names the row's 1-based
        // position in the reply's list.
        qsizetype place = 0;
        for (const ordered_json &row : data) {
            ++place;
            // An element that is not an object is skipped without an error.
            if (!row.is_object())
                continue;
            AccountTransaction t = AccountTransaction::fromJson(row);
            if (const std::optional<QString> key = t.unreadableAmount())
                throw failures::FormatError(
                    QStringLiteral("The account enquiry reply's row %1 has an amount that cannot be read (\"%2\").")
                        .arg(place)
                        .arg(*key));
            report.transactions.append(std::move(t));
        }
    }
    return report;
}

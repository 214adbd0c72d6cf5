/*
 * Holds the key lists the firm profile uses in the preferences store and in the server's user
 * details, maps the five firm fields to and from those keys, and builds and runs the user-details
 * request. firmValues and applyFirmValues pair their own field arrays with firmKeys() by position,
 * so those arrays and that list must keep the same order and length. fetchDetails wraps
 * detailsRequest with the rules that turn the server's reply into an outcome.
 */
#include "core/prefs/firm_profile.h"
#include "core/util/wire_keys.h"

const QList<const char *> &FirmProfile::firmKeys()
{
    // Function-local statics are built once on first use and returned by reference, so a caller
    // may keep the reference for the life of the program.
    static const QList<const char *> keys{wire::law_firm, "directors_name", "lpc_firm_name", "lpc_member_number",
                                          "firm_phone"};
    return keys;
}

const QList<const char *> &FirmProfile::editorKeys()
{
    static const QList<const char *> keys{"fullname",     "username",       wire::email,     "phone",
                                          wire::law_firm, "directors_name", "lpc_firm_name", "lpc_member_number",
                                          "firm_phone",   "address",        "lpc_number",    "vat_number"};
    return keys;
}

const QList<const char *> &FirmProfile::storedKeys()
{
    static const QList<const char *> keys{wire::law_firm, "directors_name", "lpc_firm_name", "lpc_member_number",
                                          "firm_phone",   "fullname",       "phone",         "address",
                                          "lpc_number",   "vat_number"};
    return keys;
}

QList<QPair<QString, QString>> FirmProfile::firmValues() const
{
    // Same order as firmKeys(): law firm, directors name, LPC firm name, member number, phone; a
    // key added to that list needs its value added here at the same place.
    const QString values[] = {lawFirm, directorsName, lpcFirmName, lpcMemberNumber, firmPhone};
    QList<QPair<QString, QString>> out;
    for (qsizetype i = 0; i < firmKeys().size(); ++i)
        out.append({QString::fromLatin1(firmKeys()[i]), values[i]});
    return out;
}

void FirmProfile::applyFirmValues(const std::function<QString(const char *)> &valueOf)
{
    // Pointers into this profile in firmKeys() order, so each looked-up value lands on the field
    // its key names.
    QString *fields[] = {&lawFirm, &directorsName, &lpcFirmName, &lpcMemberNumber, &firmPhone};
    for (qsizetype i = 0; i < firmKeys().size(); ++i) {
        // Trimmed before the blank test, so a value of only spaces counts as blank and leaves the
        // field as it was, while a real value is stored without its surrounding spaces.
        const QString value = valueOf(firmKeys()[i]).trimmed();
        if (!value.isEmpty())
            *fields[i] = value;
    }
}

QCoro::Task<api::Outcome> FirmProfile::fetchDetails(qint64 userId, std::chrono::milliseconds limit)
{
    api::Rules rules;
    // Only status 200 is accepted; any other status is refused with the fetch text.
    rules.status = api::Rules::Status::Exactly200;
    rules.statusText = {QStringLiteral("Unable to fetch user details.")};
    // One text serves for a body that is not JSON, a body that is not an object, and a rejected
    // reply.
    const api::Rules::Text invalid{QStringLiteral("Invalid user details response.")};
    rules.notJsonText = invalid;
    rules.notObjectText = invalid;
    rules.messageKeys = {};
    rules.rejectedText = invalid;
    co_return co_await api::callForOutcome(detailsRequest(userId, limit), rules);
}

api::Request FirmProfile::detailsRequest(qint64 userId, std::chrono::milliseconds limit)
{
    // The body carries the numeric user id under the wire::userId key and nothing else.
    api::Request request =
        api::Request::postJson(QStringLiteral("user_detail.php"), ordered_json{{wire::userId, userId}});
    // The caller's limit becomes the request timeout.
    request.timeout = limit;
    return request;
}

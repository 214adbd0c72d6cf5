/*
 * Keeps a user's bank accounts for a ledger (trust or business) in a JSON list in the preferences,
 * and loads and saves them through the server. The same stored list also holds other users' items
 * and those of the other ledger. load reads the stored items for this user and ledger, then the
 * server's list, and merges them by bank code and account number, with the server's copy winning.
 * storeMerged and storePick rewrite only this user's part of the ledger's list. save posts a new
 * account and then replaces its stored copy. Field readers accept both camel-case and snake-case
 * keys, and stored and server items are read with different priorities.
 */
#include "posting/services/bank_accounts.h"

#include "core/net/api_call.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/wire_keys.h"

#include <chrono>

namespace bank_accounts {

// Timeouts for the server calls: 20 s for load and 30 s for save. They are plain variables, so
// they can be changed at run time.
std::chrono::milliseconds loadLimit = std::chrono::seconds(20);
std::chrono::milliseconds saveLimit = std::chrono::seconds(30);

namespace {

// The six text fields of an account, camel-case and snake-case.
struct Key {
    const char *camel;
    const char *snake;
};
// Each pair names one field in both spellings. load writes every item back under the camel-case
// key only.
constexpr Key kFields[] = {{"bankCode", "bank_code"},           {"bankName", "bank_name"},
                           {"bankLogo", "bank_logo"},           {"accountName", "account_name"},
                           {"accountNumber", "account_number"}, {"branchCode", "branch_code"}};

QString prefix(Ledger ledger)
{
    // Prefix for the log lines.
    return ledger == Ledger::Trust ? QStringLiteral("TRUST: ") : QStringLiteral("BUSINESS: ");
}
// A few business lines are written with this prefix.
QString softPrefix(Ledger ledger)
{
    return ledger == Ledger::Trust ? QStringLiteral("TRUST: ") : QStringLiteral("Business: ");
}

// The stored list as JSON: none when the text is not JSON or not an array; a missing value
// reads as an empty array.
std::optional<ordered_json> storedList(Preferences *store, const QString &key)
{
    // A missing store reads as null, and so as an empty list. A string value is parsed as JSON
    // text; any other value is taken as it is.
    const ordered_json value = store ? store->value(key) : ordered_json();
    if (value.is_null())
        return ordered_json::array();
    std::optional<ordered_json> list;
    if (value.is_string())
        list = json::parse(json::qstr(value.get<std::string>()));
    else
        list = value;
    // Unparseable text or a non-array gives nullopt, which callers can tell apart from an empty
    // list.
    if (!list || !list->is_array())
        return std::nullopt;
    return list;
}

void writeList(Preferences *store, const QString &key, const ordered_json &list)
{
    if (store)
        store->setString(key, json::dump(list));
}

// The items of the stored list that are not the user's of this ledger, in order.
ordered_json othersOf(const std::optional<ordered_json> &list, qint64 userId, Ledger ledger)
{
    // An unreadable list keeps nothing, so the caller's write then holds only what it adds.
    ordered_json kept = ordered_json::array();
    if (!list)
        return kept;
    for (const ordered_json &item : *list)
        if (!belongsTo(item, userId, ledger))
            kept.push_back(item);
    return kept;
}

// Accounts keyed by accountKey in the order of first insertion.
class Merged {
public:
    // A repeated key replaces the earlier value in its first place. For example, a stored "X_5"
    // followed by a server "X_5" leaves one account, at position 0, with the server's fields.
    void put(ordered_json account)
    {
        const QString key = accountKey(account);
        const qsizetype at = m_keys.indexOf(key);
        if (at >= 0) {
            m_values[at] = std::move(account);
        } else {
            m_keys << key;
            m_values << std::move(account);
        }
    }
    const QList<ordered_json> &values() const { return m_values; }

private:
    QStringList m_keys;
    QList<ordered_json> m_values;
};

} // namespace

QList<Bank> fixedBanks(Ledger ledger)
{
    // Five fixed banks per ledger. Each ledger has its own codes, while the names and logos are
    // the same for both.
    const bool trust = ledger == Ledger::Trust;
    return {
        {trust ? QStringLiteral("Y1") : QStringLiteral("B1"), QStringLiteral("FNB"),
         QStringLiteral("assets/icon/fnb.png")},
        {trust ? QStringLiteral("Y2") : QStringLiteral("B2"), QStringLiteral("ABSA"),
         QStringLiteral("assets/icon/absa.png")},
        {trust ? QStringLiteral("Y3") : QStringLiteral("B3"), QStringLiteral("STANDARD BANK"),
         QStringLiteral("assets/icon/standardbank.png")},
        {trust ? QStringLiteral("Y4") : QStringLiteral("B4"), QStringLiteral("NEDBANK"),
         QStringLiteral("assets/icon/nedbank.png")},
        {trust ? QStringLiteral("N1") : QStringLiteral("B5"), QStringLiteral("CAPITEC"),
         QStringLiteral("assets/icon/capitec.jpg")},
    };
}

std::optional<Bank> bankFor(Ledger ledger, const QString &code)
{
    // An unknown code gives nullopt.
    for (const Bank &b : fixedBanks(ledger))
        if (b.code == code)
            return b;
    return std::nullopt;
}

QString accountType(Ledger ledger)
{
    return ledger == Ledger::Trust ? QStringLiteral("TRUST") : QStringLiteral("BUSINESS");
}

QString preferenceKey(Ledger ledger)
{
    return ledger == Ledger::Trust ? QStringLiteral("trust_accounts") : QStringLiteral("business_accounts");
}

std::optional<QString> field(const ordered_json &account, const char *camel, const char *snake)
{
    if (!account.is_object())
        return std::nullopt;
    // The camel-case key wins when both are present, and a null value counts as missing. Callers
    // can pass the pair the other way round to prefer snake-case.
    if (account.contains(camel) && !account[camel].is_null())
        return json::toText(account[camel]);
    if (account.contains(snake) && !account[snake].is_null())
        return json::toText(account[snake]);
    return std::nullopt;
}

QString fieldText(const ordered_json &account, const char *camel, const char *snake)
{
    return field(account, camel, snake).value_or(QString());
}

QString accountKey(const ordered_json &account)
{
    // Joins the trimmed bank code and trimmed account number with an underscore: " X " and "5 "
    // give "X_5". Accounts missing both give "_" and so merge into one.
    return fieldText(account, "bankCode", "bank_code").trimmed() + QLatin1Char('_') +
           fieldText(account, "accountNumber", "account_number").trimmed();
}

bool belongsTo(const ordered_json &item, qint64 userId, Ledger ledger)
{
    if (!item.is_object())
        return false;
    // The id is matched as text against the decimal form of userId. The type is compared in upper
    // case, so "Business" and "BUSINESS" both belong to the business ledger.
    return fieldText(item, "userId", "user_id") == QString::number(userId) &&
           fieldText(item, "accountType", "account_type").toUpper() == accountType(ledger);
}

QCoro::Task<std::optional<QList<ordered_json>>> load(Ledger ledger, QString fallbackUserId)
{
    const QString p = prefix(ledger);
    Preferences *store = UserSession::preferences();
    // readUserId gets the given id as a fallback. With no id at all, the load gives nullopt and
    // sends no request.
    const std::optional<qint64> userId = UserSession::readUserId(store, json::fromQString(fallbackUserId));
    if (!userId) {
        debug_log::line(softPrefix(ledger) + QStringLiteral("Invalid userId."));
        co_return std::nullopt;
    }
    const QString type = accountType(ledger);

    Merged merged;
    const std::optional<ordered_json> list = storedList(store, preferenceKey(ledger));
    // An unreadable stored list is logged and skipped; the server's accounts are still loaded.
    if (!list)
        debug_log::line(p + QStringLiteral("Local preferences error: the stored list is not a JSON array"));
    int localCount = 0;
    if (list) {
        for (const ordered_json &item : *list) {
            if (!belongsTo(item, *userId, ledger))
                continue;
            // A stored item keeps its other members; its user id and type are set afresh and its
            // six fields are rewritten as camel-case text.
            ordered_json account = item;
            account[wire::userId] = *userId;
            account["accountType"] = json::fromQString(type);
            for (const Key &k : kFields)
                account[k.camel] = json::fromQString(fieldText(item, k.camel, k.snake));
            merged.put(std::move(account));
            ++localCount;
        }
    }
    debug_log::line(p + QStringLiteral("Local accounts = %1").arg(localCount));

    api::Request request = api::Request::get(
        QStringLiteral("get_bank_accounts.php"),
        {{QStringLiteral("userId"), QString::number(*userId)}, {QStringLiteral("account_type"), type}});
    request.timeout = loadLimit;
    debug_log::line(p + QStringLiteral("Loading accounts from ") + request.address.toString());
    // A refused reply is only logged: the stored accounts stand in for the server's.
    api::Rules rules;
    // Only status 200 is accepted, and every other rejection logs the same failure line.
    rules.status = api::Rules::Status::Exactly200;
    rules.statusText = {QStringLiteral("API returned %1.")};
    const api::Rules::Text failed{QStringLiteral("API reported failure.")};
    rules.notJsonText = failed;
    rules.notObjectText = failed;
    rules.messageKeys = {};
    rules.rejectedText = failed;
    try {
        auto sending = api::send(std::move(request));
        const HttpResponse response = co_await std::move(sending);
        debug_log::line(p + QStringLiteral("API status = %1").arg(response.status));
        const api::Outcome reply = api::outcome(response, rules);
        // A refused reply, or one without an accounts array, leaves the local accounts as the
        // result.
        if (!reply) {
            debug_log::line(p + reply.refusal->message);
        } else if (!json::member(reply.reply, "accounts").is_array()) {
            debug_log::line(p + failed.text);
        } else {
            const ordered_json &accounts = json::member(reply.reply, "accounts");
            debug_log::line(p + QStringLiteral("API accounts loaded = %1").arg(accounts.size()));
            for (const ordered_json &item : accounts) {
                if (!item.is_object())
                    continue;
                // Server items are read snake-case first, and items of the other ledger are
                // skipped.
                if (fieldText(item, "account_type", "accountType").toUpper() != type)
                    continue;
                // Builds a fresh object, so only the user id, type and six fields are kept from
                // the server item; it replaces a stored account with the same key.
                ordered_json account = ordered_json::object();
                account[wire::userId] = *userId;
                account["accountType"] = json::fromQString(type);
                for (const Key &k : kFields)
                    account[k.camel] = json::fromQString(fieldText(item, k.snake, k.camel));
                merged.put(std::move(account));
            }
        }
    } catch (const std::exception &e) {
        // Anything thrown while sending or judging the reply is logged, and the local accounts
        // stand.
        debug_log::line(p + QStringLiteral("API unavailable; using local accounts: ") + failures::displayText(e));
    }
    debug_log::line(p + QStringLiteral("Total merged accounts = %1").arg(merged.values().size()));
    if (merged.values().isEmpty())
        debug_log::line(ledger == Ledger::Trust ? QStringLiteral("TRUST: No trust accounts found.")
                                                : QStringLiteral("Business: No Business accounts found."));
    // Once a user id was found, the result is always a list, possibly empty, and never nullopt.
    co_return merged.values();
}

void storeMerged(Ledger ledger, const QList<ordered_json> &merged, QString fallbackUserId)
{
    Preferences *store = UserSession::preferences();
    const std::optional<qint64> userId = UserSession::readUserId(store, json::fromQString(fallbackUserId));
    if (!store || !userId)
        return;
    const QString key = preferenceKey(ledger);
    // Keeps every other user's and ledger's items, then appends the merged accounts in their
    // order. This user's old items for the ledger are dropped.
    ordered_json list = othersOf(storedList(store, key), *userId, ledger);
    for (const ordered_json &account : merged)
        list.push_back(account);
    writeList(store, key, list);
}

void storePick(Ledger ledger, const ordered_json &account, QString fallbackUserId)
{
    Preferences *store = UserSession::preferences();
    const std::optional<qint64> userId = UserSession::readUserId(store, json::fromQString(fallbackUserId));
    if (!store || !userId)
        return;
    const QString key = preferenceKey(ledger);
    ordered_json list = othersOf(storedList(store, key), *userId, ledger);
    // A non-object pick is stored as an object holding only the id, type and default mark.
    ordered_json picked = account.is_object() ? account : ordered_json::object();
    picked[wire::userId] = *userId;
    picked["accountType"] = json::fromQString(accountType(ledger));
    picked["isDefault"] = true;
    // After othersOf, the pick is this user's only stored item for the ledger.
    list.push_back(std::move(picked));
    writeList(store, key, list);
    const QString kind = ledger == Ledger::Trust ? QStringLiteral("trust") : QStringLiteral("business");
    // The picked number and code also go under their own keys, named by ledger kind:
    // selected_trust_… or selected_business_….
    store->setString(QStringLiteral("selected_%1_account_number").arg(kind),
                     fieldText(account, "accountNumber", "account_number"));
    store->setString(QStringLiteral("selected_%1_bank_code").arg(kind), fieldText(account, "bankCode", "bank_code"));
}

DetailsTexts detailsTexts(Ledger ledger)
{
    if (ledger == Ledger::Trust)
        return {QStringLiteral("Trust Bank Account"),
                QStringLiteral("Enter your trust account details"),
                QStringLiteral("Trust Account Name"),
                QStringLiteral("Please enter the trust account name."),
                QStringLiteral("Save Trust Account"),
                QStringLiteral("Trust account saved successfully."),
                QStringLiteral("Could not save the trust account."),
                QStringLiteral("TRUST")};
    return {QStringLiteral("Business Bank Account"),
            QStringLiteral("Enter your Business account details"),
            QStringLiteral("Business Account Name"),
            QStringLiteral("Please enter the Business account name."),
            QStringLiteral("Save Business Account"),
            QStringLiteral("Business account saved successfully."),
            QStringLiteral("Could not save the Business account."),
            QStringLiteral("Business")};
}

QCoro::Task<QMap<QString, QString>> save(Ledger ledger, NewAccount account)
{
    const DetailsTexts texts = detailsTexts(ledger);
    // The reply is read before its status, so the server's own message wins.
    api::Rules rules;
    rules.bodyFirst = true;
    rules.notJsonText = {QStringLiteral("The server returned an invalid response (%1).")};
    rules.notObjectText = rules.notJsonText;
    rules.messageKeys = {wire::message};
    rules.rejectedText = {texts.notSaved};
    rules.missingUserText = {QStringLiteral("Your session has expired. Please log in again.")};
    // The user id is settled before any request is made.
    const qint64 userId = api::requireUser(account.fallbackUserId, rules);
    const QString name = account.accountName.trimmed();
    const QString number = account.accountNumber.trimmed();
    // Name, number and branch are trimmed; the bank code, name and logo go as given.
    const QString branch = account.branchCode.trimmed();

    ordered_json body = ordered_json::object();
    body[wire::userId] = userId;
    // Sends texts.accountType rather than accountType(ledger). belongsTo and load compare types in
    // upper case, so a type that differs only in case still matches.
    body["account_type"] = json::fromQString(texts.accountType);
    body["bank_code"] = json::fromQString(account.bankCode);
    body["bank_name"] = json::fromQString(account.bankName);
    body["bank_logo"] = json::fromQString(account.bankLogo);
    body["account_name"] = json::fromQString(name);
    body["account_number"] = json::fromQString(number);
    body["branch_code"] = json::fromQString(branch);
    api::Request request = api::Request::postJson(QStringLiteral("save_bank_accounts.php"), body);
    request.contentType = QStringLiteral("application/json");
    request.timeout = saveLimit;
    auto sending = api::send(std::move(request));
    const HttpResponse response = co_await std::move(sending);
    // The local list is rewritten only when judge returns; anything it throws ends the save before
    // that point.
    api::judge(response, rules);

    const QString key = preferenceKey(ledger);
    if (Preferences *store = UserSession::preferences()) {
        const ordered_json userIdJson = userId;
        const ordered_json codeJson = json::fromQString(account.bankCode);
        const ordered_json numberJson = json::fromQString(number);
        ordered_json list = ordered_json::array();
        // An unreadable stored list is replaced by a list holding only the new account.
        if (const std::optional<ordered_json> stored = storedList(store, key)) {
            for (const ordered_json &item : *stored) {
                // An older copy matches when its id, bank code and account number equal the new
                // ones as JSON values. Only camel-case members are compared, so snake-case items
                // are kept.
                const bool same = item.is_object() && json::member(item, wire::userId) == userIdJson &&
                                  json::member(item, "bankCode") == codeJson &&
                                  json::member(item, "accountNumber") == numberJson;
                if (!same)
                    list.push_back(item);
            }
        }
        ordered_json entry = ordered_json::object();
        entry[wire::userId] = userId;
        entry["bankCode"] = codeJson;
        entry["bankName"] = json::fromQString(account.bankName);
        entry["bankLogo"] = json::fromQString(account.bankLogo);
        entry["accountName"] = json::fromQString(name);
        entry["accountNumber"] = numberJson;
        entry["branchCode"] = json::fromQString(branch);
        entry["accountType"] = json::fromQString(texts.accountType);
        // The new account goes last, after every kept item.
        list.push_back(std::move(entry));
        writeList(store, key, list);
    }
    // The caller gets the saved fields, trimmed where they were sent trimmed.
    co_return QMap<QString, QString>{
        {QStringLiteral("bankCode"), account.bankCode},    {QStringLiteral("bankName"), account.bankName},
        {QStringLiteral("bankLogo"), account.bankLogo},    {QStringLiteral("accountName"), name},
        {QStringLiteral("accountNumber"), number},         {QStringLiteral("branchCode"), branch},
        {QStringLiteral("accountType"), texts.accountType}};
}

} // namespace bank_accounts

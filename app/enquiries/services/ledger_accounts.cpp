/*
 * Fetches the ledger accounts of a period from ledger_accounts.php and turns the reply into
 * LedgerAccount values. fetch sends the request, then judges the reply off the UI thread: status,
 * empty body, JSON, and the "accounts" array. Back on the coroutine, it logs any decoder error and
 * then raises the refusal. A second off-thread step reads the accounts. It skips non-object
 * entries, logs and skips those whose parsing throws, and fails the whole report when any parsed
 * figure cannot be shown. LedgerTransaction::fromJson and LedgerAccount::fromJson read every field
 * through _string, _number and _formatLedgerDate.
 */
#include "enquiries/services/ledger_accounts.h"

#include "core/net/api_call.h"
#include "core/util/date_text.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/money.h"
#include "core/util/money_text.h"
#include "core/util/off_thread.h"
#include "core/util/reply_amount.h"
#include "core/util/wire_keys.h"

#include <limits>

namespace ledger_accounts {
namespace {

api::Rules replyRules()
{
    // The rules are built on each call. Only status 200 passes. Each later step that refuses has
    // its own text, and the reply's message is looked for under the wire::error and wire::message
    // keys.
    api::Rules rules;
    rules.status = api::Rules::Status::Exactly200;
    rules.statusText = {QStringLiteral("Server returned HTTP %1\n\n%2")};
    rules.notJsonText = {QStringLiteral("The server did not return valid JSON.\n\n%2")};
    rules.notObjectText = {QStringLiteral("Invalid JSON response from ledger_accounts.php.")};
    rules.messageKeys = {wire::error, wire::message};
    rules.rejectedText = {QStringLiteral("The server could not generate the ledger accounts.")};
    return rules;
}

// The reply judged: its "accounts" array, or the refusal of the reply rules (with the decoder's
// error when the body was not JSON). The other failures are thrown. Runs off the UI thread.
struct Judged {
    ordered_json accounts;
    std::optional<api::Refusal> refusal;
    QString jsonError;
};

Judged judgeReply(const HttpResponse &response)
{
    // A refused status fails first, with the body as received and without decoding it; then a
    // blank body; then the trimmed body is decoded, once.
    HttpResponse trimmed = response;
    // The trimmed copy is judged only for a 200. Any other status goes to api::outcome with the
    // body untrimmed.
    trimmed.body = response.body.trimmed();
    if (response.status == 200 && trimmed.body.isEmpty())
        throw failures::Exception(QStringLiteral("The server returned an empty response."));
    api::Outcome outcome = api::outcome(response.status == 200 ? trimmed : response, replyRules());
    if (!outcome) {
        // `accounts` stays null here, because a refused reply carries no accounts.
        Judged refused{.refusal = outcome.refusal};
        if (outcome.refusal->step == api::Refusal::Step::NotJson) {
            try {
                // The body is decoded a second time only to keep the decoder's message for the
                // log. The refusal itself comes from the rules.
                json::decode(trimmed.body);
            } catch (const failures::FormatError &e) {
                refused.jsonError = e.message();
            }
        }
        return refused;
    }
    const ordered_json &accounts = json::member(outcome.reply, "accounts");
    // A missing key and a JSON null are both reported as "does not contain".
    if (accounts.is_null())
        throw failures::Exception(QStringLiteral("The server response does not contain \"accounts\"."));
    if (!accounts.is_array())
        throw failures::Exception(QStringLiteral("The \"accounts\" value returned by the server is not a list."));
    return {.accounts = std::move(outcome.reply["accounts"])}; // the reply is an object here
}

// Where an account holds a figure that cannot be read or shown: "trust_balance",
// "business_debit of line 3", "totals.trust_credit"; none when every figure can be shown.
std::optional<QString> unreadableAmount(const LedgerAccount &a)
{
    const std::pair<double, const char *> own[] = {
        {a.businessBalance, "business_balance"},         {a.trustBalance, "trust_balance"},
        {a.businessDebitTotal, "totals.business_debit"}, {a.businessCreditTotal, "totals.business_credit"},
        {a.trustDebitTotal, "totals.trust_debit"},       {a.trustCreditTotal, "totals.trust_credit"}};
    // The first figure that cannot be shown is the one named. Account figures are checked before
    // any transaction.
    for (const auto &[amount, key] : own)
        if (!reply_amount::showable(amount))
            return QString::fromLatin1(key);
    qsizetype line = 0;
    for (const LedgerTransaction &t : a.transactions) {
        ++line;
        const std::pair<double, const char *> figures[] = {{t.businessDebit, "business_debit"},
                                                           {t.businessCredit, "business_credit"},
                                                           {t.trustDebit, "trust_debit"},
                                                           {t.trustCredit, "trust_credit"},
                                                           {t.trustBalance, "trust_balance"}};
        for (const auto &[amount, key] : figures)
            if (!reply_amount::showable(amount))
                return QStringLiteral("%1 of line %2").arg(QString::fromLatin1(key)).arg(line);
    }
    return std::nullopt;
}

struct ReadAccounts {
    QList<LedgerAccount> accounts;
    QStringList skipped; // debug lines of the account objects left out
};

ReadAccounts readAccounts(const ordered_json &accounts)
{
    ReadAccounts out;
    // The reservation counts every element, including the non-objects skipped below.
    out.accounts.reserve(qsizetype(accounts.size()));
    for (const ordered_json &element : accounts) {
        if (!element.is_object())
            continue;
        std::optional<LedgerAccount> account;
        try {
            account = LedgerAccount::fromJson(element);
        } catch (const std::exception &e) {
            // A skipped account leaves two log lines, the error and its indented JSON. They are
            // written by fetch on the UI side, not here.
            out.skipped << QStringLiteral("Could not process ledger account: ") + failures::displayText(e)
                        << QStringLiteral("ACCOUNT DATA: ") + debug_log::indented(element);
            continue;
        }
        // A figure that cannot be read, or is too large to show, fails the report: leaving the
        // account out, or showing the figure as 0,00, would give a ledger that does not add up.
        if (const std::optional<QString> where = unreadableAmount(*account))
            throw failures::FormatError(
                QStringLiteral("The ledger of account \"%1\" has an amount that cannot be read (%2).")
                    .arg(account->accountNumber, *where));
        out.accounts.append(std::move(*account));
    }
    return out;
}

} // namespace

QString _string(const ordered_json &value)
{
    return json::toText(value).trimmed();
}

double _number(const ordered_json &value)
{
    // A leading currency mark is the server's own way of writing an amount ("R 1,234.50", "R-50").
    if (value.is_string()) {
        // "R 1,234.50" loses the "R" and the blank, and "1,234.50" is read with commas or blanks
        // as grouping. A bare "R" gives NaN. Numbers and strings without "R" are read as they are.
        QString text = json::toText(value).trimmed();
        if (text.startsWith(u'R')) {
            text = text.mid(1).trimmed();
            if (text.isEmpty())
                return std::numeric_limits<double>::quiet_NaN();
            return reply_amount::number(ordered_json(text.toStdString()), reply_amount::Grouping::CommasOrBlanks);
        }
    }
    return reply_amount::number(value, reply_amount::Grouping::CommasOrBlanks);
}

QString _formatLedgerDate(const ordered_json &value)
{
    if (value.is_null())
        return {};
    const QString text = json::toText(value).trimmed();
    // Only an eight-character text is tried as yyyyMMdd digits. Any other text, or an invalid
    // date, is returned trimmed as it came. Null gives an empty text.
    if (text.size() == 8) {
        const QDate date = date_text::fromDigits(text);
        if (date.isValid())
            return date_text::dayMonthYear(date);
    }
    return text;
}

QString money(double amount)
{
    // An amount that fromJson cannot turn into Money is shown as a default Money.
    return money_text::format(Money::fromJson(ordered_json(amount)).value_or(Money()));
}

QString displayDate(QDate date)
{
    return date_text::dayMonthYear(date);
}

QString apiDate(QDate date)
{
    return date_text::compact(date);
}

qint64 requireUser(const QString &fallbackUserId)
{
    return api::requireUser(
        fallbackUserId, api::Rules::Text{QStringLiteral("No valid Lumora userId is available. Please log in again.")});
}

QCoro::Task<QList<LedgerAccount>> fetch(qint64 userId, QDate start, QDate end, Progress progress)
{
    // Dates go to the server as the compact text from date_text::compact. The same texts are
    // logged below.
    api::Request request =
        api::Request::get(QStringLiteral("ledger_accounts.php"), {{QStringLiteral("userId"), QString::number(userId)},
                                                                  {QStringLiteral("start_date"), apiDate(start)},
                                                                  {QStringLiteral("end_date"), apiDate(end)}});
    request.timeout = kTimeLimit;
    debug_log::line(QStringLiteral("START DATE: ") + apiDate(start));
    debug_log::line(QStringLiteral("END DATE: ") + apiDate(end));
    debug_log::line(QStringLiteral("REQUEST URL: ") + request.address.toString(QUrl::FullyEncoded));

    auto sending = api::send(std::move(request));
    const HttpResponse response = co_await std::move(sending);
    // Progress is reported once the reply has arrived, before judging, and again with the account
    // count before reading.
    progress(QStringLiteral("Reading ledger data..."));
    debug_log::line(QStringLiteral("HTTP STATUS: ") + QString::number(response.status));

    // The response is copied into the lambda, so the work off the thread does not use the
    // coroutine frame's copy.
    auto judging = [response] { return judgeReply(response); };
    Judged judged = co_await off_thread::run(std::move(judging));
    if (judged.refusal) {
        if (judged.refusal->step == api::Refusal::Step::NotJson) {
            debug_log::line(QStringLiteral("JSON ERROR: ") + judged.jsonError);
            if (debug_log::enabled())
                debug_log::line(QStringLiteral("SERVER RESPONSE: ") + debug_log::body(response.body.trimmed()));
        }
        // The refusal is raised only after the decoder error and the body have been logged.
        judged.refusal->raise();
    }

    progress(QStringLiteral("Processing %1 accounts...").arg(judged.accounts.size()));
    // The accounts array is moved into the lambda, so it is not copied a second time.
    auto reading = [accounts = std::move(judged.accounts)] { return readAccounts(accounts); };
    ReadAccounts read = co_await off_thread::run(std::move(reading));
    for (const QString &line : read.skipped)
        debug_log::line(line);
    co_return std::move(read.accounts);
}

} // namespace ledger_accounts

LedgerTransaction LedgerTransaction::fromJson(const ordered_json &json)
{
    using namespace ledger_accounts;
    LedgerTransaction t;
    t.date = _formatLedgerDate(json::member(json, "date"));
    t.description = _string(json::member(json, "description"));
    t.reference = _string(json::member(json, "reference"));
    t.businessDebit = _number(json::member(json, "business_debit"));
    t.businessCredit = _number(json::member(json, "business_credit"));
    t.trustDebit = _number(json::member(json, "trust_debit"));
    t.trustCredit = _number(json::member(json, "trust_credit"));
    t.trustBalance = _number(json::member(json, "trust_balance"));
    return t;
}

LedgerAccount LedgerAccount::fromJson(const ordered_json &json)
{
    using namespace ledger_accounts;
    LedgerAccount a;
    a.accountNumber = _string(json::member(json, "account_number"));
    a.name = _string(json::member(json, "name"));
    a.party1 = _string(json::member(json, "party1"));
    a.party2 = _string(json::member(json, "party2"));
    // The first of the three keys that is present gives the income account.
    a.incomeAccount = _string(json::firstPresent(json, {"income_account", "incomeAccount", "income"}));
    a.businessBalance = _number(json::member(json, "business_balance"));
    a.trustBalance = _number(json::member(json, "trust_balance"));
    const ordered_json &totals = json::member(json, "totals"); // member() gives null for a non-object
    a.businessDebitTotal = _number(json::member(totals, "business_debit"));
    a.businessCreditTotal = _number(json::member(totals, "business_credit"));
    a.trustDebitTotal = _number(json::member(totals, "trust_debit"));
    a.trustCreditTotal = _number(json::member(totals, "trust_credit"));
    const ordered_json &transactions = json::member(json, "transactions");
    // A missing or non-array "transactions" leaves the list empty. Non-object lines are skipped
    // without a log line.
    if (transactions.is_array()) {
        a.transactions.reserve(qsizetype(transactions.size()));
        for (const ordered_json &line : transactions)
            if (line.is_object())
                a.transactions.append(LedgerTransaction::fromJson(line));
    }
    return a;
}

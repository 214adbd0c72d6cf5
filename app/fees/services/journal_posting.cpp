/*
 * Turns a journal's lines into the request for its endpoint and the reply into a PostOutcome.
 * checkLine validates the entry form in a fixed order and builds the line with generated
 * descriptions; requestBody wraps the lines with the user id; post reads the user id, sends the
 * body through api::send, logs request and reply when debug logging is on, and hands the reply to
 * readReply, which reads it under journalRules.
 */
#include "fees/services/journal_posting.h"

#include "core/net/api_call.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"
#include "core/util/wire_keys.h"

#include <exception>

namespace {

QString banner()
{
    // A line of 48 equals signs that frames each logged section.
    return QString(48, u'=');
}

// The reply's member as text when it is present and not null.
std::optional<QString> presentText(const ordered_json &reply, const char *key)
{
    // A missing key and an explicit null both give nullopt, so readReply falls back to its
    // standard text.
    const ordered_json &value = json::member(reply, key);
    if (value.is_null())
        return std::nullopt;
    return json::toText(value);
}

} // namespace

ordered_json TransferJournalEntry::toJson() const
{
    ordered_json out = ordered_json::object();
    out["fromAccount"] = json::fromQString(fromAccount);
    out["toAccount"] = json::fromQString(toAccount);
    out["amount"] = amount.toJson();
    out["debitDescription"] = json::fromQString(debitDescription);
    out["creditDescription"] = json::fromQString(creditDescription);
    out["reference"] = json::fromQString(reference);
    out["date"] = json::fromQString(date);
    return out;
}

namespace journal {

Kind transferJournal()
{
    // The transfer journal refuses a line from an account to itself; the business-to-trust
    // journal, with false here, accepts it.
    return {QStringLiteral("transfer_journal.php"), true};
}

Kind businessToTrust()
{
    return {QStringLiteral("trust_to_business_journal.php"), false};
}

QString generateReference(const QDateTime &moment)
{
    // The format has second resolution, so two references generated within the same second are
    // equal.
    return QStringLiteral("TJA-") + moment.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString debitDescription(const QString &debit, const QString &credit)
{
    // With debit "1001" and credit "2002" this gives "TJnl Trf from 1001 to 2002"; the credit text
    // below names the same two accounts the other way round.
    return QStringLiteral("TJnl Trf from %1 to %2").arg(debit, credit);
}

QString creditDescription(const QString &debit, const QString &credit)
{
    return QStringLiteral("TJnl Trf to %1 from %2").arg(credit, debit);
}

LineCheck checkLine(const LineInput &input, const Kind &kind)
{
    const QString debit = input.debitText.trimmed();
    const QString credit = input.creditText.trimmed();
    const QString reference = input.reference.trimmed();
    const QString date = input.date.trimmed();
    // Each refusal carries the field the screen moves focus to, and its entry stays empty.
    const auto refuse = [](LineField field, const char *text) {
        return LineCheck{std::nullopt, QString::fromUtf8(text), field};
    };
    if (debit.isEmpty())
        return refuse(LineField::Debit, "Please select the debit account.");
    // Text typed without choosing from the search results is refused here, after the empty check,
    // so the two cases get different messages.
    if (!input.debitPicked)
        return refuse(LineField::Debit, "Please select the debit account from the search results.");
    if (credit.isEmpty())
        return refuse(LineField::Credit, "Please select the credit account.");
    if (!input.creditPicked)
        return refuse(LineField::Credit, "Please select the credit account from the search results.");
    // Compared after trimming, so " 1001" and "1001" count as the same account.
    if (kind.refuseSameAccount && debit == credit)
        return refuse(LineField::Credit, "Debit and credit accounts cannot be the same.");
    // Text parseExact cannot read gives nothing, and zero or negative amounts are refused after
    // it, so "abc", "0.00" and "-5" all end with the same message.
    const std::optional<Money> amount = Money::parseExact(input.amountText.trimmed());
    if (!amount || amount->cents() <= 0)
        return refuse(LineField::Amount, "Please enter a valid amount.");
    if (reference.isEmpty())
        return refuse(LineField::Reference, "Please enter a reference.");
    if (date.isEmpty())
        return refuse(LineField::Date, "Please select a date.");
    TransferJournalEntry entry{
        debit, credit, *amount, debitDescription(debit, credit), creditDescription(debit, credit), reference, date};
    // On success refusal is empty and field keeps its default, so only entry tells whether the
    // line was accepted.
    return LineCheck{std::move(entry), QString(), LineField::Debit};
}

Money total(const QList<TransferJournalEntry> &entries)
{
    Money sum;
    for (const TransferJournalEntry &e : entries)
        sum += e.amount;
    return sum;
}

ordered_json requestBody(qint64 userId, const QList<TransferJournalEntry> &entries)
{
    ordered_json lines = ordered_json::array();
    for (const TransferJournalEntry &e : entries)
        lines.push_back(e.toJson());
    ordered_json body = ordered_json::object();
    // The user id goes as a JSON number under wire::userId, next to the lines in journal order.
    body[wire::userId] = userId;
    body["transfers"] = std::move(lines);
    return body;
}

namespace {
// A reply is read whatever its shape: anything but a JSON object counts as {}, and without a
// 2xx status and "success" the server's "message" is the answer, else the body's own text.
api::Rules journalRules()
{
    api::Rules rules;
    rules.bodyFirst = true;
    rules.notJsonCountsAsEmpty = true;
    rules.notObjectCountsAsEmpty = true;
    rules.messageKeys = {wire::message};
    rules.rejectedText = {QStringLiteral("%2")};
    // The text requireUser uses when neither the preferences store nor the fallback gives a user
    // id.
    rules.missingUserText = {QStringLiteral("User ID not found in saved preferences. Please log in again.")};
    return rules;
}
} // namespace

PostOutcome readReply(const HttpResponse &response)
{
    // A non-empty unreadable is logged as a decoding error and reading goes on, since such a body
    // counts as an empty object.
    const api::Outcome result = api::outcome(response, journalRules());
    if (!result.unreadable.isEmpty())
        debug_log::line(QStringLiteral("JSON DECODING ERROR: ") + result.unreadable);
    // A reply {"success": true} with no message, or a null one, is posted with "Transfer journal
    // posted successfully.".
    if (result)
        return {
            true,
            presentText(result.reply, wire::message).value_or(QStringLiteral("Transfer journal posted successfully."))};
    const api::Refusal &refusal = *result.refusal;
    // A refusal not from the server and without a message gets the standard failure text instead
    // of an empty one.
    if (!refusal.fromServer && refusal.message.isEmpty())
        return {false, QStringLiteral("The journal could not be posted.")};
    return {false, refusal.message};
}

QCoro::Task<PostOutcome> post(Kind kind, QString fallbackUserId, QList<TransferJournalEntry> entries)
{
    try {
        debug_log::line(banner());
        debug_log::line(QStringLiteral("POSTING TRANSFER JOURNAL"));
        debug_log::line(QStringLiteral("Reading the user ID from the preferences store"));
        // Runs before anything is sent: with no user id requireUser throws, the catch below logs
        // it and rethrows, and no request goes out.
        const qint64 userId = api::requireUser(fallbackUserId, journalRules());
        const QString id = QString::number(userId);
        debug_log::line(QStringLiteral("Saved user ID: ") + id);
        debug_log::line(QStringLiteral("Database expected: quillmark_user_") + id);

        api::Request request = api::Request::postJson(kind.endpoint, requestBody(userId, entries));
        request.contentType = QStringLiteral("application/json");
        if (debug_log::enabled()) {
            debug_log::line(QStringLiteral("POST URL: ") + request.address.toString());
            debug_log::line(QStringLiteral("USER ID: ") + id);
            debug_log::line(QStringLiteral("REQUEST BODY:"));
            debug_log::line(debug_log::indented(request.json));
        }

        auto sending = api::send(std::move(request));
        const HttpResponse response = co_await std::move(sending);
        if (debug_log::enabled()) {
            debug_log::line(banner());
            debug_log::line(QStringLiteral("TRANSFER JOURNAL PHP RESPONSE"));
            debug_log::line(QStringLiteral("STATUS CODE: %1").arg(response.status));
            debug_log::line(QStringLiteral("RESPONSE BODY:"));
            debug_log::line(debug_log::body(response.body));
            debug_log::line(banner());
        }
        // A reply that arrived does not throw here: status and body failures become a refused
        // PostOutcome.
        co_return readReply(response);
    } catch (const std::exception &e) {
        if (debug_log::enabled()) {
            debug_log::line(banner());
            debug_log::line(QStringLiteral("TRANSFER JOURNAL POSTING ERROR"));
            debug_log::line(QStringLiteral("ERROR: ") + failures::displayText(e));
            debug_log::line(QStringLiteral("STACK TRACE:"));
            debug_log::line(QStringLiteral("(not recorded)"));
            debug_log::line(banner());
        }
        throw;
    }
}

} // namespace journal

#pragma once

// Journals between two client accounts: the transfer journal and the business-to-trust journal.
// One line moves an amount from a debit account to a credit account; the screen collects lines
// and posts them together. This file holds everything but the widgets: the line record, the
// checks of a new line with their texts, the generated reference and descriptions, the request
// body and the reading of the reply.
//
//   const journal::LineCheck check = journal::checkLine(form, journal::transferJournal());
//   if (!check.entry) showError(check.refusal);
//   ...
//   const journal::PostOutcome outcome = co_await journal::post(kind, userId, lines);

#include "core/net/http_types.h"
#include "core/util/json.h"
#include "core/util/money.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// One journal line; made once when the line is added and never changed afterwards.
struct TransferJournalEntry {
    QString fromAccount; // the debit account number
    QString toAccount;   // the credit account number
    Money amount;
    QString debitDescription;
    QString creditDescription;
    QString reference;
    QString date; // yyyy-MM-dd

    // The seven keys in this order; "amount" a JSON number, the rest text.
    ordered_json toJson() const;
    bool operator==(const TransferJournalEntry &) const = default;
};

namespace journal {

// What differs between the two journals in their logic.
struct Kind {
    QString endpoint;       // the file under the API base URL
    bool refuseSameAccount; // a line from an account to itself is refused
};
Kind transferJournal();
Kind businessToTrust();

// "TJA-" and the moment as yyyyMMddHHmmss.
QString generateReference(const QDateTime &moment);

// "TJnl Trf from <debit> to <credit>" and "TJnl Trf to <credit> from <debit>".
QString debitDescription(const QString &debit, const QString &credit);
QString creditDescription(const QString &debit, const QString &credit);

// The entry form as it stands when Add is pressed.
struct LineInput {
    QString debitText;
    bool debitPicked = false; // the debit account was picked from the search results
    QString creditText;
    bool creditPicked = false;
    QString amountText;
    QString reference;
    QString date;
};

// The fields of the entry form, in the order they are checked.
enum class LineField { Debit, Credit, Amount, Reference, Date };

// The new line, or the text that says why not and the field the user is taken to.
struct LineCheck {
    std::optional<TransferJournalEntry> entry;
    QString refusal;
    LineField field = LineField::Debit;
};

// The texts are trimmed and checked in a fixed order; the first failing check is the refusal.
// An amount must be a positive whole number of cents ("1,250.50" reads as 1250.50; "1.234" is
// refused because it would post a figure the user never saw).
LineCheck checkLine(const LineInput &input, const Kind &kind);

Money total(const QList<TransferJournalEntry> &entries);

// {"userId": id, "transfers": [...]} in journal order.
ordered_json requestBody(qint64 userId, const QList<TransferJournalEntry> &entries);

// What the post came to: posted (with the server's message or the standard one) or refused
// (with the server's message, the reply's text or the standard one).
struct PostOutcome {
    bool posted = false;
    QString message;
};

// A 2xx status and "success" exactly true is posted. The body is read as a JSON object when it
// is one and as an empty object otherwise.
PostOutcome readReply(const HttpResponse &response);

// Reads the user id (the preferences store, then fallbackUserId), posts the lines to the
// journal's endpoint and reads the reply. Throws failures::Exception "User ID not found in saved
// preferences. Please log in again." when there is no user id, and the transport's failure when
// the request does not complete.
QCoro::Task<PostOutcome> post(Kind kind, QString fallbackUserId, QList<TransferJournalEntry> entries);

} // namespace journal

#pragma once

// The records of a client's statement of account as the server sends them (invoice.php and
// search_acc.php), read by tolerant readers: a missing text is empty, a missing number 0, a number
// that cannot be read NaN (the service refuses the statement: refuseAmountsBeyondLargest), a row
// or hit that is not an object is skipped. Nothing here fails on a malformed value.
//
//   const AccountTransactionsResponse statement = AccountTransactionsResponse::fromJson(reply);
//   for (const StatementTransaction &row : statement.transactions)   // opening first, total last
//       total += statement::netAmount(row);
//
// StatementTransaction is also the shape of every row the statement shows, the generated
// CAPITAL, INTEREST, COMMISSION, JUDGMENT_COST and added ITEM rows included (statement_rows.h).

#include "core/util/json.h"

#include <QList>
#include <QString>

// The account's header.
struct StatementAccountInfo {
    QString acno;          // "account_number", then "acno"
    QString name;          // "name"
    QString judgementcost; // "judgementcost", as text; the row builder reads it as a number
    QString party1;        // "par1", then "party1"
    QString party2;        // "par2", then "party2": the statement's addressee
    QString address;       // "ad2", then "address2"
    QString epos;          // "epos": e-mail address
    QString tel;           // "tel"
    QString ksel;          // "ksel": cell number
    QString clientReference;
    QString otherReference;
    ordered_json amount;     // "amount" as it came (number, text or null): the capital
    double interestRate = 0; // "irate", then "interest_rate"
    QString openedDate;      // "opened_date": the capital row's date

    static StatementAccountInfo fromJson(const ordered_json &json);
};

// One statement row.
struct StatementTransaction {
    qint64 id = 0;
    QString account;
    QString date; // "yyyyMMdd" or an ISO form, as sent
    QString judgementcost;
    QString realDate; // "real_date"
    QString time;
    QString description;
    QString reference;
    double businessDebit = 0;
    double businessCredit = 0;
    double trustDebit = 0;
    double trustCredit = 0;
    double businessBalance = 0;
    double trustBalance = 0;
    double balance = 0;
    QString type; // server types ("OPENING", "TOTAL", "OOP", "TKK" ...) and the generated ones
    QString flags;
    QString kids;

    static StatementTransaction fromJson(const ordered_json &json);
    bool operator==(const StatementTransaction &) const = default;
};

// The whole statement reply.
struct AccountTransactionsResponse {
    StatementAccountInfo account;
    // The rows in statement order: OPENING rows first, TOTAL rows last, the rest by date text,
    // then time text (both compared character by character), then id.
    QList<StatementTransaction> transactions;
    double totalCredits = 0; // "total_credits", else "totals"."total_credits"

    static AccountTransactionsResponse fromJson(const ordered_json &json);
};

// One account search hit.
struct AccountSearchResult {
    QString account; // "account_number", then "acno", then "account"
    QString name;    // "name", then "client_name"

    static AccountSearchResult fromJson(const ordered_json &json);
    bool operator==(const AccountSearchResult &) const = default;
};

namespace statement {

// An integer: null 0; a number truncated toward zero (0 beyond 64 bits); any other value's text,
// trimmed, as a decimal integer, else 0 ("17" 17, 17.9 17, "17.9" 0).
qint64 _toInt(const ordered_json &value);
// A double (reply_amount::read with thousands commas): null and blank text 0; a number as it is;
// any other value's text as a decimal number whose whole part may be grouped by commas
// ("1,250.50" 1250.5). NaN for what cannot be read ("R 10", "12,5", "abc", a flag) and for the
// text "NaN"; infinite for "Infinity" and beyond a double's range. The reply refuses both
// (refuseAmountsBeyondLargest).
double _toDouble(const ordered_json &value);

// Whether the text in capitals is the word, itself in ASCII capitals ("tkk" is "TKK"), without
// trimming: the way row types are compared.
bool upperIs(QStringView text, QLatin1StringView word);

// The rows in statement order (see AccountTransactionsResponse::transactions).
void sortRows(QList<StatementTransaction> &rows);

// The failure text of a statement whose amounts (as read, or as its interest makes them) are not
// finite or lie beyond Money::largestTyped().
QString amountsBeyondLargestText();
// The failure text of a statement with an amount or interest rate that cannot be read.
QString unreadableAmountText();
// Throws failures::Exception(unreadableAmountText()) when any amount of the reply (a row's seven
// amounts, the capital, the judgment cost, the total credits) or the interest rate cannot be
// read, and failures::Exception(amountsBeyondLargestText()) when one is not finite or an amount
// lies beyond the largest. Called where the reply is read.
void refuseAmountsBeyondLargest(const AccountTransactionsResponse &reply);

// businessDebit + trustDebit - (businessCredit + trustCredit): positive when the client owes more.
inline double netAmount(const StatementTransaction &row)
{
    return row.businessDebit + row.trustDebit - (row.businessCredit + row.trustCredit);
}

} // namespace statement

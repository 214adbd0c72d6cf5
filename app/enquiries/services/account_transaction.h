#pragma once

// The postings of one client account as account_transactions.php sends them: the account's
// header and its rows. AccountTransaction is also the row of every posting of a period
// (all_postings.php).
//
//   const AccountEnquiryReport report = AccountEnquiryReport::fromJson(reply); // TypeError on a bad shape
//   for (const AccountTransaction &row : report.transactions) ... row.trustCredit ...
//
// The readers are tolerant where the server is loose and strict where the shape is wrong:
//  - a text field is the text form of whatever the key holds ("1001" for the number 1001, "1.5"
//    for 1.5, "true" for true; "" when missing or null);
//  - an integer is the value's text read as a whole number ("12", " 12 "), 0 otherwise (12.0,
//    "12.5", a number beyond 64 bits);
//  - an amount reads through AccountTransaction::_toDouble (below); a row read alone can hold NaN
//    (for an amount that cannot be read) or an infinite amount, but a reply (AccountEnquiryReport,
//    the all postings page) refuses a row whose amount is not finite or lies beyond the largest
//    amount (Money::largestTyped()), so that every total sums exactly what the rows show and no
//    figure it cannot read is shown as 0.00.

#include "core/util/json.h"

#include <QList>
#include <QString>
#include <optional>

// The account's header.
struct AccountInfo {
    QString party1;
    QString party2;
    QString active;
    QString openedDate;

    // Tolerant: a missing or null key is "".
    static AccountInfo fromJson(const ordered_json &json);
    bool operator==(const AccountInfo &) const = default;
};

// One posting row; the fields in the order of their keys.
struct AccountTransaction {
    qint64 id = 0;
    QString account;
    QString date; // as sent (yyyyMMdd, yyyy-MM-dd or d/m/yyyy)
    QString time;
    QString description;
    QString reference;
    double businessDebit = 0;
    double businessCredit = 0;
    double trustDebit = 0;
    double trustCredit = 0;
    double balance = 0;
    QString type; // the type code as sent: "TCR", "OPENING", "TOTAL" ...
    QString flags;
    QString kids;

    // Never fails: a missing or unreadable value takes the default above.
    static AccountTransaction fromJson(const ordered_json &json);
    ordered_json toJson() const;

    // reply_amount::read without grouping: null, a missing value and empty or blank text -> 0; a
    // JSON number -> its value; text -> a decimal number (an optional sign, digits with an
    // optional fraction and exponent), or "NaN" / "Infinity" with an optional sign; NaN for
    // anything that cannot be read ("1,234.50", "12 080,44", "R 5", "12,5", "abc", true).
    static double _toDouble(const ordered_json &value);
    // The value's text read as a whole number; 0 when missing, null, fractional or beyond 64 bits.
    static qint64 _toInt(const ordered_json &value);

    // The type trimmed and upper-cased ("tcr " -> "TCR").
    QString typeCode() const { return type.trimmed().toUpper(); }
    // The wire key of the first amount that is not finite or lies beyond +-Money::largestTyped()
    // ("business_debit" ... "balance"); none when every amount can be shown and summed.
    std::optional<QString> unreadableAmount() const;

    bool operator==(const AccountTransaction &other) const;
};

// One account enquiry reply.
struct AccountEnquiryReport {
    AccountInfo account;
    QList<AccountTransaction> transactions; // the reply's "data" objects in order; other elements skipped

    // "account", "opening", "totals" and "period" must each be an object and "data" a list
    // when present and not null; anything else throws failures::TypeError. A row with an amount
    // that cannot be shown (unreadableAmount()) throws failures::FormatError naming its place.
    static AccountEnquiryReport fromJson(const ordered_json &json);
};

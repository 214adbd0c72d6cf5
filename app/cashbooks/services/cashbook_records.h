#pragma once

// The cashbook report as the server sends it: one page of a trust or business cashbook (the
// period's opening balance and totals, the paging figures, the banks and accounts the filters
// offer) and its rows. The trust and business records are the same shape under two names.
//
//   const CashbookReport report = CashbookReport::fromJson(reply);   // throws on a bad shape
//   for (const CashbookTransaction &row : report.transactions) ...
//
// Readers are tolerant where the server is loose (a figure sent as text, a missing figure) and
// strict where the shape itself is wrong: a missing "filters", "totals" or "pagination" object,
// or a "banks", "accounts" or "data" that is not an array, fails with failures::TypeError. A
// report whose figure cannot be read, is not finite or lies beyond Money::largestTyped() fails
// with failures::FormatError naming it; a row read alone holds NaN for it.

#include "core/util/json.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace cashbook {

// An integer value unchanged; otherwise the value's text read as a decimal integer; 0 for no
// value and for text that is not one ("2.0", "12a").
qint64 _toInt(const ordered_json &value);
// A number as a double; otherwise the value's text read as a decimal number (reply_amount::read,
// no grouping); 0 for no value or blank text; NaN for what cannot be read ("1,234.50", "abc").
double _toDouble(const ordered_json &value);
// A value's text form: a string unchanged, anything else as its JSON text (42, 1.0, true).
// JSON null, or no value, gives the empty text.
QString _text(const ordered_json &value);

} // namespace cashbook

// One cashbook entry; each field carries the name of its JSON key.
struct CashbookTransaction {
    qint64 id = 0;
    QString acno;       // account number
    QString datum;      // posting date, yyyyMMdd
    QString rdat;       // a second date of the entry
    QString tyd;        // time, HHmmss
    QString besk;       // description
    QString ref;        // reference
    QString bank;       // the entry's bank
    double dt = 0;      // payment
    double kt = 0;      // deposit
    double balance = 0; // running balance after the entry

    // Never fails: missing values give the defaults above; an amount that cannot be read is NaN.
    static CashbookTransaction fromJson(const ordered_json &json);
    ordered_json toJson() const;
    bool operator==(const CashbookTransaction &) const = default;
};

// One page of the cashbook report.
struct CashbookReport {
    QString startDate; // "filters" -> "start_date"
    double openingBalance = 0;
    double payments = 0;
    double deposits = 0;
    double closingBalance = 0;
    qint64 page = 0;
    qint64 totalRows = 0;
    qint64 totalPages = 0;
    QStringList banks;
    QStringList accounts;
    QList<CashbookTransaction> transactions; // in the reply's order

    // Throws failures::TypeError when a required part is missing or of another kind.
    static CashbookReport fromJson(const ordered_json &json);
};

using TrustCashbookTransaction = CashbookTransaction;
using BusinessCashbookTransaction = CashbookTransaction;
using TrustCashbookReport = CashbookReport;
using BusinessCashbookReport = CashbookReport;

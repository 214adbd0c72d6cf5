#pragma once

// The ledger accounts report: for a period, every client account's ledger as the server
// computes it (particulars, business and trust balances, the period's postings and totals),
// asked for in one request to ledger_accounts.php and read into LedgerAccount records. The
// server does all of the work; nothing here adds anything up.
//
//   ledger_accounts::Progress progress = [](const QString &text) { ... };   // "Reading ledger data..."
//   const qint64 id = ledger_accounts::requireUser(screenUserId);
//   auto loading = ledger_accounts::fetch(id, QDate(2026, 9, 14), QDate(2026, 12, 13), progress);
//   const QList<LedgerAccount> accounts = co_await std::move(loading);
//   ledger_accounts::money(1234.5);                     // "1 234,50" (U+00A0 between the groups)
//
// Failures are failures::Exception with the texts the screen shows ("Server returned HTTP
// 500\n\n<body>", "The server did not return valid JSON.\n\n<body>", the server's "error" ...),
// a TimeoutFailure after 300 seconds and the transport's own failures. The reply is decoded
// and read off the UI thread.

#include "core/util/json.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>

// One posting line of an account's ledger.
struct LedgerTransaction {
    QString date; // dd-MM-yyyy when the server sent eight digits, else its text
    QString description;
    QString reference;
    double businessDebit = 0;
    double businessCredit = 0;
    double trustDebit = 0;
    double trustCredit = 0;
    double trustBalance = 0; // the server's trust balance after the line

    static LedgerTransaction fromJson(const ordered_json &json);
};

// One client account's ledger.
struct LedgerAccount {
    QString accountNumber;
    QString name;
    QString party1;
    QString party2;
    QString incomeAccount; // "income_account", else "incomeAccount", else "income"
    double businessBalance = 0;
    double trustBalance = 0;
    double businessDebitTotal = 0; // "totals"
    double businessCreditTotal = 0;
    double trustDebitTotal = 0;
    double trustCreditTotal = 0;
    QList<LedgerTransaction> transactions;

    static LedgerAccount fromJson(const ordered_json &json);
};

namespace ledger_accounts {

// The readers of the reply's values.
// No value gives the empty text; anything else its text form, trimmed.
QString _string(const ordered_json &value);
// No value or blank text gives 0; a number its value; text a decimal number after an optional
// leading "R", its whole part optionally grouped in thousands with commas or blanks
// ("R 1,234.50" is 1234.5, "R-50" -50). What cannot be read for certain ("(50)", "12,5", "abc",
// a flag) is NaN, as the texts "NaN" and "Infinity" are what they say: the report refuses an
// account holding such a figure, or one too large to show, rather than show it as 0,00.
double _number(const ordered_json &value);
// Eight ASCII digits read as yyyyMMdd (a month or day out of range carries) and written
// dd-MM-yyyy; a zero year, month or day names no date and, like any other text, is given
// trimmed and unchanged; no value gives the empty text.
QString _formatLedgerDate(const ordered_json &value);

// "#,##0.00" the South African way: 1234.5 is "1 234,50" (U+00A0), 0 "0,00", -0.5 "-0,50".
QString money(double amount);
// dd-MM-yyyy.
QString displayDate(QDate date);
// yyyyMMdd, as the server takes the period.
QString apiDate(QDate date);

// The request's time limit.
inline constexpr std::chrono::seconds kTimeLimit{300};

// Told each step of a fetch ("Reading ledger data...", "Processing 12 accounts..."); the fetch
// goes on whatever it does.
using Progress = std::function<void(const QString &)>;

// The signed-in user's id (`fallbackUserId` when none is stored); fails with "No valid Lumora
// userId is available. Please log in again.".
qint64 requireUser(const QString &fallbackUserId);

// The accounts of the period for that user, in the reply's order. An account object that cannot
// be read is left out (and logged).
QCoro::Task<QList<LedgerAccount>> fetch(qint64 userId, QDate start, QDate end, Progress progress);

} // namespace ledger_accounts

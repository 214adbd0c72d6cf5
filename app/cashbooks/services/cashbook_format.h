#pragma once

// How the cashbook screens, their transaction views and the cashbook PDF write a row's values.
//
//   cashbook_format::_displayDate(QStringLiteral("20250305"))   // "05-03-2025"
//   cashbook_format::_displayTime(QStringLiteral("093015"))     // "09:30:15"
//   cashbook_format::_money(-1250.5)                            // "-1250.50"

#include "cashbooks/services/cashbook_records.h"
#include "core/util/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace cashbook_format {

// A text of exactly eight characters, taken as yyyyMMdd and rearranged by position into
// dd-MM-yyyy whatever the characters are; any other text unchanged.
QString _displayDate(const QString &text);
// A text of six characters or more rearranged by position into HH:MM:SS from its first six;
// a shorter text unchanged.
QString _displayTime(const QString &text);
// An amount read into cents (as its shortest decimal form reads, halves away from zero).
Money cents(double amount);
// Two decimals, a point, a leading minus when negative, no grouping: "1234.50", "0.00".
QString _money(double amount);

// The narrow list's amount of a row: the deposit when it is not 0, else the payment when that is
// not 0, else 0. It is a deposit (shown green) when the deposit is not 0.
double _mobileAmount(const CashbookTransaction &row);
bool isDeposit(const CashbookTransaction &row);

// A date field's text: the day and month as two digits and the year in full, joined by "-".
QString dayMonthYear(QDate date);

// A posting date text as a date: eight characters read as year (1-4), month (5-6) and day (7-8),
// each a whole number (blanks and a sign allowed), a part that does not read taken from `now`,
// and a month or day out of range carried into the next or earlier months and years (month 13
// of 2024 is January 2025, day 0 the last day of the month before). Any other length gives
// now's date.
QDate _parseCashbookDate(const QString &text, const QDateTime &now);

// The first and last day of the month that holds the date.
QDate firstOfMonth(QDate date);
QDate lastOfMonth(QDate date);

} // namespace cashbook_format

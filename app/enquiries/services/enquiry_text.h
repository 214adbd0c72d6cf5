#pragma once

// How the enquiries write a posting's amounts and dates, and read the dates the server sends.
//
//   enquiry_text::plainAmount(1234.5)        // "1234.50"  (account enquiry and its PDFs)
//   enquiry_text::groupedAmount(1234.5)      // "1 234,50" (all postings; the gap is U+00A0)
//   enquiry_text::shortestAmount(1500)       // "1500.0"   (what the all postings search looks in)
//   enquiry_text::readDate(u"2024-03-01")    // 1 March 2024, 00:00 UTC
//   enquiry_text::fileNamePart(u"AB/12 3")   // "AB_12_3"
//
// Amounts arrive as doubles and may be NaN or infinite (the server's text "NaN" reads as one):
// those are written "NaN", "Infinity" and "-Infinity". A finite amount is rounded to cents as its
// shortest decimal form reads, halves away from zero (Money::fromJson), so 1.005 is 1.01 and
// -0.001 is 0.00 on screen, in a document and in a column sum alike.

#include "core/util/money.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

namespace enquiry_text {

// The amount in whole cents; none for NaN, an infinite amount or one beyond Money's range
// (about 9 * 10^13 rand).
std::optional<Money> cents(double amount);

// Adds the amount's whole cents to a column sum: an amount without cents of its own (NaN,
// infinite, beyond Money's range) or one that would take the sum past 64 bits adds 0.
void addCents(qint64 &sum, double amount);

// Two decimals, a point, no grouping, "-" in front when negative.
QString plainAmount(double amount);
// Two decimals, a decimal comma, groups of three digits apart by a no-break space (U+00A0), "-"
// in front when negative.
QString groupedAmount(double amount);
// The shortest decimal form that reads back as the same double, with at least one digit after
// the point ("1500.0", "1234.5", "0.1"), an exponent beyond 10^21 and below 10^-6 ("1e+21").
QString shortestAmount(double amount);

// "NaN", "Infinity" or "-Infinity" for those; none for a finite amount.
std::optional<QString> nonFiniteText(double amount);

// A date as the ISO 8601 forms read it: yyyy-MM-dd or yyyyMMdd (the year may have a sign and
// up to six digits), optionally followed by " " or "T" and a time (HH, HH:mm, HH:mm:ss,
// fractions) and a zone ("Z", "+02:00", "-0500"). Read strictly: a month or a day out of range
// (30 February) is no date. A time without a zone is taken as UTC, so moments compare alike; a
// moment with a zone is given in UTC (its date may be the day before or after the one written).
std::optional<QDateTime> readDate(QStringView text);

// "dd/MM/yyyy - dd/MM/yyyy", the period both enquiries show.
QString periodText(QDate start, QDate end);

// Every character other than a-z, A-Z, 0-9, "_" and "-" replaced by "_".
QString fileNamePart(const QString &text);

// dd-MM-yyyy / dd/MM/yyyy by position for a text of exactly eight ASCII digits (yyyyMMdd) or of
// the form yyyy-MM-dd; none otherwise. The text is taken as given (callers trim).
std::optional<QString> rearrangedDate(const QString &text, QChar separator);

} // namespace enquiry_text

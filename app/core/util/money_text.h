#pragma once

// Amounts written in the South African form: digits grouped in threes by a no-break space
// (U+00A0) and a decimal comma with two decimals, with or without the rand sign. One function,
// the same on every machine (no locale data).
//
//   money_text::format(Money::fromCents(123456), money_text::Style::attached())  // "R1 234,56"
//   money_text::format(Money::fromCents(-5000), money_text::Style::spaced())     // "-R 50,00"
//   money_text::format(Money::fromCents(123450))                                 // "1 234,50"
//   money_text::format(Money::fromCents(-50))                                    // "-0,50"
//
// (Each gap inside the digits above is U+00A0; the one after "R " is an ordinary space.)
// The separators and the sign's place are options too, so other fixed forms come out of the
// same function: {.symbol = QStringLiteral("R "), .group = QChar(), .decimal = u'.',
// .sign = Sign::BeforeDigits} writes "R -50.00".

#include "core/util/money.h"

#include <QChar>
#include <QString>

namespace money_text {

// Where a negative amount's "-" goes.
enum class Sign {
    BeforeSymbol, // "-R 50,00" (and "-50,00" without a symbol)
    BeforeDigits, // "R -50,00"
};

struct Style {
    QString symbol{};               // written before the amount: "", "R" or "R "
    QChar group = QChar(u'\u00A0'); // between groups of three digits; QChar() for none
    QChar decimal = u',';           // before the two decimals
    Sign sign = Sign::BeforeSymbol;

    // "R1 234,56": the symbol directly before the digits (screens).
    static Style attached() { return Style{.symbol = QStringLiteral("R")}; }
    // "R 1 234,56": the symbol and an ordinary space (documents).
    static Style spaced() { return Style{.symbol = QStringLiteral("R ")}; }
};

// The amount with exactly two decimals in the style; 0 is "0,00" (never "-0,00").
QString format(Money amount, const Style &style = {});

} // namespace money_text

#pragma once

// Amounts as a server's reply sends them, read one way by every record that keeps them: a figure
// that cannot be read for certain is told apart from 0, so that the record refuses it instead of
// showing, totalling or printing R 0.00.
//
//   reply_amount::read(json::member(row, "trust_debit"))                    // 12.5 for 12.5 or "12.5"
//   reply_amount::read(value, reply_amount::Grouping::Commas)              // 1234.5 for "1,234.50"
//   reply_amount::number(value)                                             // NaN for "abc"
//   reply_amount::money(value, reply_amount::Grouping::Commas)             // Money::fromCents(123450)
//   if (!reply_amount::showable(row.balance)) throw failures::FormatError(...);
//
// What a value reads as:
//  - nothing (a missing key, null, text that is empty or only blanks): 0, nothing was sent;
//  - a JSON number: its value;
//  - text: a decimal number with blanks around it, an optional sign, ASCII digits with an optional
//    fraction ("12.5", ".5", "5.") and an optional exponent ("1.5e2"). Where the reader allows it
//    the whole part may be grouped in thousands, one kind of separator per amount: "1,234,567.89"
//    (Grouping::Commas), also "1 234 567.89" with blanks or no-break spaces
//    (Grouping::CommasOrBlanks): a first group of one to three digits, then groups of exactly three;
//  - "NaN", "Infinity" and "inf", in any case and with an optional sign: what they say, not finite
//    (a reader refuses them as it refuses a figure it cannot read). A text beyond a double's range
//    ("1e400") is infinite too;
//  - anything else cannot be read: "abc", "R 5", "12,5" and "12 080,44" (a decimal comma),
//    "1,234.50" where no grouping is allowed, "1,2345", digits of other scripts, a flag, a list,
//    an object.

#include "core/util/json.h"
#include "core/util/money.h"

#include <optional>

namespace reply_amount {

// The thousands separators an amount's text may hold in its whole part.
enum class Grouping { None, Commas, CommasOrBlanks };

// The value as a double; none when it cannot be read. NaN or an infinite value for the texts
// that name one, and for a text beyond a double's range.
std::optional<double> read(const ordered_json &value, Grouping grouping = Grouping::None);

// The value as a double for a record that keeps amounts as doubles: NaN when it cannot be read,
// so that showable() refuses it as it refuses the text "NaN".
double number(const ordered_json &value, Grouping grouping = Grouping::None);

// The value in cents, rounded as its decimal form reads (halves away from zero, as Money::parse
// and Money::fromJson round); none when it cannot be read, is not finite or lies beyond
// +-Money::largestTyped().
std::optional<Money> money(const ordered_json &value, Grouping grouping = Grouping::None);

// Whether an amount read as a double can be shown, totalled and printed as the figure it is:
// finite and within +-Money::largestTyped().
bool showable(double amount);

} // namespace reply_amount

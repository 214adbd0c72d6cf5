#pragma once

// Figures worked out from doubles that must land on whole cents the way the figure reads in
// decimal: a price times a quantity, an amount the server sent as a JSON number. Each double is
// taken as its shortest decimal form (0.75, 333.33, 1.1: what was typed or sent, never the
// binary neighbour 333.32999...), the product is worked out exactly, and the result is rounded
// once, half away from zero, to cents.
//
//   money_math::fromDouble(1250.5)                               // R 1250.50
//   money_math::times(Money::fromCents(125050), 0.75)            // R 937.88  (937.875)
//   money_math::times(Money::fromCents(33333), 1.5)              // R 500.00  (499.995)
//   money_math::times(Money::fromCents(-10000), 0.125)           // R -12.50
//
// None for a double that is not finite, and for a result beyond Money::largestTyped(), so that
// no figure shown, summed, printed or sent ever wraps or loses its cents.

#include "core/util/money.h"

#include <optional>

namespace money_math {

// The double's shortest decimal form in cents, half away from zero (1.005 gives R 1.01).
std::optional<Money> fromDouble(double value);
// amount x factor (the factor read as its shortest decimal form), rounded half away from zero.
std::optional<Money> times(Money amount, double factor);

} // namespace money_math

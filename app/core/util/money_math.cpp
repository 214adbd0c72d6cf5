#include "core/util/money_math.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

// A double's shortest decimal form as digits x 10^exponent (at most 17 significant digits).
struct Decimal {
    qint64 digits = 0;
    int exponent = 0;
};

std::optional<Decimal> shortestDecimal(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    if (written.ec != std::errc())
        return std::nullopt;
    // "-1.2345e+02": a sign, one digit, an optional "." and digits, "e" and the exponent.
    Decimal d;
    const char *p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    int fraction = 0;
    bool afterPoint = false;
    for (; p < written.ptr && *p != 'e'; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        d.digits = d.digits * 10 + (*p - '0');
        if (afterPoint)
            ++fraction;
    }
    int exponent = 0;
    if (p < written.ptr && *p == 'e')
        std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), written.ptr, exponent);
    d.exponent = exponent - fraction;
    if (negative)
        d.digits = -d.digits;
    return d;
}

// value x 10^shift rounded half away from zero; none beyond the largest amount.
std::optional<Money> scaledCents(__int128 value, int shift)
{
    const __int128 largest = Money::largestTyped().cents();
    if (value == 0)
        return Money();
    if (shift >= 0) {
        for (int i = 0; i < shift; ++i) {
            value *= 10;
            if (value > largest || value < -largest)
                return std::nullopt;
        }
    } else {
        // |value| stays below 10^36 here (two 17-digit figures), so a shift beyond 37 places
        // rounds it to 0.
        if (shift < -37)
            return Money();
        __int128 divisor = 1;
        for (int i = 0; i < -shift; ++i)
            divisor *= 10;
        const bool negative = value < 0;
        const __int128 magnitude = negative ? -value : value;
        __int128 quotient = magnitude / divisor;
        if ((magnitude % divisor) * 2 >= divisor)
            ++quotient;
        value = negative ? -quotient : quotient;
    }
    if (value > largest || value < -largest)
        return std::nullopt;
    return Money::fromCents(qint64(value));
}

} // namespace

namespace money_math {

std::optional<Money> fromDouble(double value)
{
    // Most figures are whole cents already: the double nearest to n / 100 reads as n / 100.
    if (std::fabs(value) < 1e13) {
        const double cents = std::nearbyint(value * 100);
        if (cents / 100 == value)
            return Money::fromCents(qint64(cents));
    }
    const std::optional<Decimal> d = shortestDecimal(value);
    if (!d)
        return std::nullopt;
    return scaledCents(d->digits, d->exponent + 2);
}

std::optional<Money> times(Money amount, double factor)
{
    // A whole factor (most quantities are 1) multiplies exactly.
    if (std::fabs(factor) < 1e15 && factor == std::trunc(factor) && amount.withinLargest()) {
        qint64 product = 0;
        if (__builtin_mul_overflow(amount.cents(), qint64(factor), &product))
            return std::nullopt;
        const Money total = Money::fromCents(product);
        return total.withinLargest() ? std::optional<Money>(total) : std::nullopt;
    }
    const std::optional<Decimal> d = shortestDecimal(factor);
    if (!d || !amount.withinLargest())
        return std::nullopt;
    return scaledCents(__int128(amount.cents()) * d->digits, d->exponent);
}

} // namespace money_math

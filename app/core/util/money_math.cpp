#include "core/util/money_math.h"

#include <QtNumeric>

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

// A magnitude of up to 128 bits: the product of two 64-bit figures, written out so that every
// compiler takes it (MSVC has no 128-bit integer).
struct Wide {
    quint64 hi = 0;
    quint64 lo = 0;

    static Wide product(quint64 a, quint64 b)
    {
        const quint64 a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
        const quint64 low = a0 * b0;
        const quint64 middle1 = a1 * b0 + (low >> 32);
        const quint64 middle2 = a0 * b1 + (middle1 & 0xffffffffu);
        return {a1 * b1 + (middle1 >> 32) + (middle2 >> 32), (middle2 << 32) | (low & 0xffffffffu)};
    }
    bool isZero() const { return hi == 0 && lo == 0; }
    bool atMost(quint64 limit) const { return hi == 0 && lo <= limit; }
    // Divides by 10 in place; the remainder.
    unsigned divideBy10()
    {
        quint64 rest = hi % 10;
        hi /= 10;
        const quint64 upper = (rest << 32) | (lo >> 32);
        rest = upper % 10;
        const quint64 lower = (rest << 32) | (lo & 0xffffffffu);
        lo = ((upper / 10) << 32) | (lower / 10);
        return unsigned(lower % 10);
    }
};

quint64 magnitudeOf(qint64 value)
{
    return value < 0 ? quint64(0) - quint64(value) : quint64(value);
}

// (negative ? -1 : 1) x magnitude x 10^shift rounded half away from zero; none beyond the
// largest amount.
std::optional<Money> scaledCents(bool negative, Wide magnitude, int shift)
{
    const quint64 largest = quint64(Money::largestTyped().cents());
    if (magnitude.isZero())
        return Money();
    if (shift >= 0) {
        if (!magnitude.atMost(largest))
            return std::nullopt;
        quint64 value = magnitude.lo;
        for (int i = 0; i < shift; ++i) {
            value *= 10;
            if (value > largest)
                return std::nullopt;
        }
        magnitude.lo = value;
    } else {
        // The magnitude stays below 10^39, so a shift beyond 39 places rounds it to 0.
        if (shift < -39)
            return Money();
        for (int i = 1; i < -shift; ++i)
            magnitude.divideBy10();
        // Half away from zero: the first digit dropped decides.
        if (magnitude.divideBy10() >= 5) {
            if (++magnitude.lo == 0)
                ++magnitude.hi;
        }
    }
    if (!magnitude.atMost(largest))
        return std::nullopt;
    const qint64 cents = qint64(magnitude.lo);
    return Money::fromCents(negative ? -cents : cents);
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
    return scaledCents(d->digits < 0, Wide{0, magnitudeOf(d->digits)}, d->exponent + 2);
}

std::optional<Money> times(Money amount, double factor)
{
    // A whole factor (most quantities are 1) multiplies exactly.
    if (std::fabs(factor) < 1e15 && factor == std::trunc(factor) && amount.withinLargest()) {
        qint64 product = 0;
        if (qMulOverflow(amount.cents(), qint64(factor), &product))
            return std::nullopt;
        const Money total = Money::fromCents(product);
        return total.withinLargest() ? std::optional<Money>(total) : std::nullopt;
    }
    const std::optional<Decimal> d = shortestDecimal(factor);
    if (!d || !amount.withinLargest())
        return std::nullopt;
    return scaledCents((amount.cents() < 0) != (d->digits < 0),
                       Wide::product(magnitudeOf(amount.cents()), magnitudeOf(d->digits)), d->exponent);
}

} // namespace money_math

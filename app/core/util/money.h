#pragma once

#include "core/util/json.h"

#include <QString>
#include <QStringView>
#include <QtNumeric>
#include <compare>
#include <optional>

// An amount of rand held as integer cents. Never sum doubles: parse into Money, add Money.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(qint64 cents) { return Money(cents); }

    // Text typed by a user or sent by the server: every "," removed, optional sign, ASCII
    // digits, an optional "." and decimals ("1,234.5" -> 123450). More than two decimals are
    // rounded half away from zero ("1.005" -> 101). None for anything else (empty, "abc",
    // "1.2.3", "inf", digits of other scripts).
    static std::optional<Money> parse(const QString &text);
    // An amount typed by a user, read the South African way as well as the English one; every
    // typed-amount field reads through this one function. Blanks around it are ignored; an
    // optional sign; ASCII digits; then:
    //  - digit groups: the first of one to three digits, every later one of exactly three, each
    //    after one "," or one blank (" " or U+00A0), one kind of separator per amount
    //    ("1,250.50", "1 250.50", "1 250,50");
    //  - decimals: "." and up to two digits, or "," and one or two digits at the end (the
    //    decimal comma: "1250,50" is R 1250.50, "1,5" is R 1.50).
    // A comma followed by exactly three digits is a thousands separator ("1,250" is R 1250.00).
    // Anything else is refused as ambiguous or not an amount ("1,2345", "1,250,50", "12 34",
    // "1.250,50", "0,500", "1.005", "1e3"), and so is an amount above largestTyped(), whose
    // cents would not reach the server exactly: what is shown, totalled and sent is one number.
    static std::optional<Money> parseExact(const QString &text);
    // The largest amount typed: R 70 368 744 177 664.00 (2^46 rand). Up to it every amount in
    // cents is one double of its own, and its wire form (toJson) reads back as those cents;
    // above it neighbouring cents share a double (90071992547409.91 would go out as
    // 90071992547409.9).
    static constexpr Money largestTyped() { return fromCents((qint64(1) << 46) * 100); }
    // A JSON number or numeric text; none for other values. A double is rounded as its
    // shortest decimal form reads, by the rule of parse (1.005 -> 101).
    static std::optional<Money> fromJson(const ordered_json &value);

    // Whether the amount lies within +-largestTyped(): the range every reader and field accepts.
    constexpr bool withinLargest() const
    {
        return m_cents <= largestTyped().m_cents && m_cents >= -largestTyped().m_cents;
    }
    // a + b, or none when the sum does not fit in 64-bit cents: a total of many amounts is
    // summed with it, so that it never wraps to a wrong figure.
    static std::optional<Money> checkedSum(Money a, Money b)
    {
        qint64 sum = 0;
        if (qAddOverflow(a.m_cents, b.m_cents, &sum))
            return std::nullopt;
        return Money(sum);
    }

    constexpr qint64 cents() const { return m_cents; }
    double toDouble() const { return static_cast<double>(m_cents) / 100.0; }
    // The wire form: a JSON number (1500.0 for R 1 500).
    ordered_json toJson() const;

    // "1234.50", "-12.50"
    QString plain() const;
    // "R 1234.50", "R -12.50"
    QString rand() const;
    // "#,##0.00": "1,234.50", "-1,234.50"
    QString grouped() const;

    constexpr Money operator+(Money o) const { return Money(m_cents + o.m_cents); }
    constexpr Money operator-(Money o) const { return Money(m_cents - o.m_cents); }
    constexpr Money operator-() const { return Money(-m_cents); }
    Money &operator+=(Money o)
    {
        m_cents += o.m_cents;
        return *this;
    }
    Money &operator-=(Money o)
    {
        m_cents -= o.m_cents;
        return *this;
    }
    constexpr auto operator<=>(const Money &) const = default;

private:
    static std::optional<Money> read(const QString &text);
    constexpr explicit Money(qint64 cents) : m_cents(cents) {}
    qint64 m_cents = 0;
};

// The separators a whole part grouped in thousands may hold (a blank is " " or U+00A0).
enum class ThousandsSeparators { Commas, Blanks, CommasOrBlanks };
// The digits of the whole part of an amount, written plainly ("1234") or grouped in thousands
// ("1,234", "1 234 567"): a first group of one to three digits not starting with 0, then groups
// of exactly three, each after one separator of an allowed kind, one kind per amount. None for
// any other text ("1,2345", "12 080", "0,500", "1,234 567", letters, an empty group). The rule
// Money::parseExact reads typed amounts by, and reply_amount the grouped amounts of replies.
std::optional<QString> thousandsDigits(QStringView whole, ThousandsSeparators allowed);

// Rounds to two decimals for the few computations done in doubles: the value as written with
// exactly two decimals and read back, i.e. the nearest hundredth to its exact binary value, an
// exact half going away from zero. 2.675 and 1.005 are stored just below the half and give 2.67
// and 1.00; 0.125 is an exact half and gives 0.13. Amounts read from text or replies keep
// Money's decimal rule instead (Money::parse("2.675") is 268 cents): never pass a double rounded
// here through Money::fromJson. A result of zero is +0.
double round2(double value);

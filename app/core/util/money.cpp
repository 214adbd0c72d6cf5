#include "core/util/money.h"

#include <QLocale>
#include <cmath>

namespace {
// Only ASCII digits are figures: other scripts' digits (fullwidth, Arabic-Indic ...) are refused.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
} // namespace

std::optional<Money> Money::parse(const QString &input)
{
    return read(input, false);
}

std::optional<Money> Money::parseExact(const QString &input)
{
    return read(input, true);
}

std::optional<Money> Money::read(const QString &input, bool exact)
{
    QString text = input.trimmed();
    text.remove(u',');
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    int i = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        i = 1;
    }
    qint64 whole = 0;
    int wholeDigits = 0;
    for (; i < text.size() && isAsciiDigit(text[i]); ++i) {
        if (whole > 90'000'000'000'000LL)
            return std::nullopt;
        whole = whole * 10 + (text[i].unicode() - u'0');
        ++wholeDigits;
    }
    qint64 fraction = 0;
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        for (; i < text.size() && isAsciiDigit(text[i]); ++i) {
            const int d = text[i].unicode() - u'0';
            if (fractionDigits < 2)
                fraction = fraction * 10 + d;
            else if (fractionDigits == 2)
                roundUp = d >= 5;
            ++fractionDigits;
        }
    }
    if (i != text.size() || (wholeDigits == 0 && fractionDigits == 0) || (exact && fractionDigits > 2))
        return std::nullopt;
    if (fractionDigits == 1)
        fraction *= 10;
    qint64 cents = whole * 100 + fraction + (roundUp ? 1 : 0);
    return Money(negative ? -cents : cents);
}

std::optional<Money> Money::fromJson(const ordered_json &value)
{
    if (value.is_number_integer()) {
        constexpr qint64 limit = 90'000'000'000'000LL;
        if (value.is_number_unsigned() ? value.get<quint64>() > quint64(limit)
                                       : (value.get<qint64>() > limit || value.get<qint64>() < -limit))
            return std::nullopt;
        return Money(value.get<qint64>() * 100);
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > 9e13)
            return std::nullopt;
        // Rounded as the figure reads in decimal (its shortest exact form, 1.005 and not
        // 1.00499999...), by the same rule as typed text, so a figure never changes with the
        // path it came by.
        return parse(QString::number(d, 'f', QLocale::FloatingPointShortest));
    }
    if (value.is_string())
        return parse(QString::fromStdString(value.get<std::string>()));
    return std::nullopt;
}

ordered_json Money::toJson() const
{
    return ordered_json(toDouble());
}

QString Money::plain() const
{
    const qint64 a = m_cents < 0 ? -m_cents : m_cents;
    return QStringLiteral("%1%2.%3")
        .arg(m_cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString Money::rand() const
{
    return QStringLiteral("R ") + plain();
}

QString Money::grouped() const
{
    const qint64 a = m_cents < 0 ? -m_cents : m_cents;
    QString whole = QString::number(a / 100);
    for (int pos = whole.size() - 3; pos > 0; pos -= 3)
        whole.insert(pos, u',');
    return QStringLiteral("%1%2.%3")
        .arg(m_cents < 0 ? QStringLiteral("-") : QString(), whole)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

double round2(double value)
{
    // The value written with exactly two decimals and read back: the nearest hundredth to its
    // exact binary value (2.675 is stored as 2.67499999... and gives 2.67; 10.005 is stored just
    // above the half and gives 10.01), an exact half (0.125) going away from zero. The magnitude
    // is mantissa / 2^shift exactly, so the hundredths are found in integers without rounding.
    if (!std::isfinite(value) || value == 0)
        return value;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent); // in [0.5, 1)
    const auto mantissa = static_cast<quint64>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent;
    if (shift <= 0)
        return value; // a whole number
    quint64 hundredths = 0;
    if (shift < 62) {                          // otherwise below a quarter of a hundredth
        const quint64 scaled = mantissa * 100; // below 2^60
        hundredths = scaled >> shift;
        const quint64 rest = scaled & ((quint64(1) << shift) - 1);
        if (rest >= (quint64(1) << (shift - 1)))
            ++hundredths;
    }
    if (hundredths == 0)
        return 0.0;
    double magnitude = 0;
    if (hundredths < (quint64(1) << 53)) {
        magnitude = static_cast<double>(hundredths) / 100.0; // one correctly rounded division
    } else {
        const QString digits = QString::number(hundredths);
        magnitude = (digits.left(digits.size() - 2) + u'.' + digits.right(2)).toDouble();
    }
    return std::copysign(magnitude, value);
}

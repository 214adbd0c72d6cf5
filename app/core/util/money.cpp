#include "core/util/money.h"

#include <QLocale>
#include <algorithm>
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
    return read(input);
}

std::optional<Money> Money::read(const QString &input)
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
    if (i != text.size() || (wholeDigits == 0 && fractionDigits == 0))
        return std::nullopt;
    if (fractionDigits == 1)
        fraction *= 10;
    qint64 cents = whole * 100 + fraction + (roundUp ? 1 : 0);
    return Money(negative ? -cents : cents);
}

std::optional<QString> thousandsDigits(QStringView whole, ThousandsSeparators allowed)
{
    // The kind of separator the amount uses: the first one met decides, when both are allowed.
    enum class Kind { None, Comma, Blank };
    const auto kindOf = [allowed](QChar c) {
        if (c == u',' && allowed != ThousandsSeparators::Blanks)
            return Kind::Comma;
        if ((c == u' ' || c == QChar(0x00A0)) && allowed != ThousandsSeparators::Commas)
            return Kind::Blank;
        return Kind::None;
    };
    QString digits;
    digits.reserve(whole.size());
    Kind used = Kind::None;
    qsizetype groupLength = 0;
    int groups = 0;
    for (const QChar c : whole) {
        if (isAsciiDigit(c)) {
            digits += c;
            ++groupLength;
            continue;
        }
        const Kind kind = kindOf(c);
        if (kind == Kind::None || (used != Kind::None && kind != used))
            return std::nullopt;
        if (groups == 0 ? (groupLength < 1 || groupLength > 3 || digits.front() == u'0') : groupLength != 3)
            return std::nullopt;
        used = kind;
        ++groups;
        groupLength = 0;
    }
    if (groups > 0 && groupLength != 3)
        return std::nullopt;
    return digits;
}

std::optional<Money> Money::parseExact(const QString &input)
{
    QStringView text = QStringView(input).trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    // The decimals: after the one ".", or after a last "," followed by one or two digits only.
    QStringView whole = text;
    QStringView decimals;
    bool decimalComma = false;
    if (const qsizetype dot = text.indexOf(u'.'); dot >= 0) {
        whole = text.left(dot);
        decimals = text.mid(dot + 1);
    } else if (const qsizetype comma = text.lastIndexOf(u','); comma >= 0) {
        const QStringView after = text.mid(comma + 1);
        if ((after.size() == 1 || after.size() == 2) && std::all_of(after.begin(), after.end(), isAsciiDigit)) {
            whole = text.left(comma);
            decimals = after;
            decimalComma = true;
        }
    }
    if (decimals.size() > 2 || !std::all_of(decimals.begin(), decimals.end(), isAsciiDigit))
        return std::nullopt;
    if (whole.isEmpty() && decimals.isEmpty())
        return std::nullopt;
    // After a decimal comma only blanks group the digits.
    const std::optional<QString> digits =
        thousandsDigits(whole, decimalComma ? ThousandsSeparators::Blanks : ThousandsSeparators::CommasOrBlanks);
    if (!digits)
        return std::nullopt;
    // Whole rand up to the largest typed amount; 15 digits are more than it has.
    if (digits->size() > 15)
        return std::nullopt;
    qint64 cents = digits->isEmpty() ? 0 : digits->toLongLong() * 100;
    if (!decimals.isEmpty())
        cents += decimals.toString().toLongLong() * (decimals.size() == 1 ? 10 : 1);
    if (cents > largestTyped().cents())
        return std::nullopt;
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
    // Built by hand, not with arg(): the enquiry lists write thousands of amounts at a time. The
    // magnitude is unsigned, so the smallest 64-bit amount has one too.
    const quint64 a = m_cents < 0 ? 0 - quint64(m_cents) : quint64(m_cents);
    QString text;
    text.reserve(24);
    if (m_cents < 0)
        text += u'-';
    text += QString::number(a / 100);
    const int c = int(a % 100);
    text += u'.';
    text += QChar(u'0' + c / 10);
    text += QChar(u'0' + c % 10);
    return text;
}

QString Money::rand() const
{
    return QStringLiteral("R ") + plain();
}

QString Money::grouped() const
{
    const quint64 a = m_cents < 0 ? 0 - quint64(m_cents) : quint64(m_cents); // as plain()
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

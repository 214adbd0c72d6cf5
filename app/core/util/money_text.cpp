/*
 * Formats a Money amount using a Style that supplies the symbol, the optional group separator, the
 * decimal mark and where the minus sign goes.
 */
#include "core/util/money_text.h"

namespace money_text {

QString format(Money amount, const Style &style)
{
    const qint64 cents = amount.cents();
    // The magnitude in unsigned arithmetic, so the most negative amount has one too.
    const quint64 magnitude = cents < 0 ? quint64(0) - quint64(cents) : quint64(cents);
    const QString whole = QString::number(magnitude / 100);
    const quint64 fraction = magnitude % 100;

    QString digits;
    digits.reserve(whole.size() + whole.size() / 3 + 3);
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A separator goes before each digit whose remaining count is a multiple of three, so
        // "1234567" becomes 1,234,567; a null group leaves the digits plain.
        if (i > 0 && (whole.size() - i) % 3 == 0 && !style.group.isNull())
            digits += style.group;
        digits += whole[i];
    }
    digits += style.decimal;
    digits += QLatin1Char(char('0' + fraction / 10));
    digits += QLatin1Char(char('0' + fraction % 10));

    if (cents >= 0)
        return style.symbol + digits;
    // With symbol "R ", BeforeDigits gives "R -12.50"; otherwise the result is "-R 12.50".
    if (style.sign == Sign::BeforeDigits)
        return style.symbol + u'-' + digits;
    return u'-' + style.symbol + digits;
}

} // namespace money_text

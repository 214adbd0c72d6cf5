/*
 * Strips what XML 1.0 cannot hold and escapes markup characters. One pass over the UTF-16 units
 * (eachKept) feeds both xmlSafe and xmlText; xmlText escapes each unit that is kept. xmlNumber
 * formats a double with std::to_chars, in fixed or scientific form depending on its magnitude.
 */
#include "core/office/xml_text.h"

#include <charconv>
#include <cmath>

namespace office {
namespace {

bool xmlControl(char16_t u)
{
    // True for C0 control characters, U+0000 included, but not for tab, line feed or carriage
    // return.
    return u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r';
}

// Calls `keep` with each run of the text that XML 1.0 can hold, in order.
template <typename Keep> void eachKept(QStringView text, Keep keep)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
                keep(text.mid(i, 2));
                ++i;
            }
            continue;
        }
        // A low surrogate that reaches this point has no high surrogate before it.
        if (QChar::isLowSurrogate(u) || xmlControl(u) || u == 0xFFFE || u == 0xFFFF)
            continue;
        keep(text.mid(i, 1));
    }
}

} // namespace

QString xmlSafe(QStringView text)
{
    QString out;
    out.reserve(text.size());
    eachKept(text, [&](QStringView kept) { out += kept; });
    return out;
}

QString xmlText(QStringView text, Apostrophe apostrophe)
{
    QString out;
    // One eighth more room for the longer text the entities add.
    out.reserve(text.size() + text.size() / 8);
    eachKept(text, [&](QStringView kept) {
        // The first unit of a surrogate pair matches no case, so the pair is copied whole.
        switch (kept.front().unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\'':
            out += apostrophe == Apostrophe::Named ? QLatin1String("&apos;") : QLatin1String("&#39;");
            break;
        default:
            out += kept;
        }
    });
    return out;
}

QByteArray xmlNumber(double value)
{
    if (std::isnan(value))
        return QByteArrayLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QByteArrayLiteral("-Infinity") : QByteArrayLiteral("Infinity");
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Zero and magnitudes in [1e-6, 1e21) use fixed notation. to_chars without a precision gives
    // the shortest digits that read back the same, so 1500 gives "1500" and ".0" is then appended.
    if (magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21)) {
        const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        QByteArray text(buffer, end - buffer);
        if (!text.contains('.'))
            text += ".0";
        return text;
    }
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    QByteArray text(buffer, end - buffer);
    // "1.5e-07" is written "1.5e-7".
    const qsizetype e = text.indexOf('e');
    // Starts just past the 'e' and its sign. Leading zeros of the exponent are removed, but its
    // last digit stays. In "1.5e-07" the 'e' is at index 3, so the check starts at index 5, giving
    // "1.5e-7".
    qsizetype digits = e + 2;
    while (digits < text.size() - 1 && text[digits] == '0')
        text.remove(digits, 1);
    return text;
}

} // namespace office

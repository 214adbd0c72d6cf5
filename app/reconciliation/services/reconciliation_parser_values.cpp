/*
 * Reads the raw texts of statement cells into values: amounts into signed cents, dates into QDate,
 * and headings into lower-case ASCII letters and digits for alias matching. An amount goes through
 * amountText, which strips currency marks and direction words and notes the sign, and then through
 * _readAmount. _readAmount decides which separator is the decimal one and reports when a thousands
 * reading was a guess; the money overloads and _decimalSeparator only call it and pass on parts of
 * its reading. parseDate tries fixed layouts in turn, uses _fullYear and _validDate to settle and
 * bound the year, and falls back on an assumed year for texts without one.
 */
#include "reconciliation/services/reconciliation_parser.h"

#include "core/util/clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Amounts and dates are read by hand rather than with regular expressions: a statement of
// thousands of rows reads each cell several times.

namespace {

bool isSpace(QChar c)
{
    // The white space trimmed and skipped here is a fixed set of code points, among them ASCII tab
    // to carriage return, the no-break space and the byte order mark.
    const char16_t u = c.unicode();
    return u == u' ' || (u >= 0x09 && u <= 0x0d) || u == 0xa0 || u == 0x1680 || (u >= 0x2000 && u <= 0x200a) ||
           u == 0x2028 || u == 0x2029 || u == 0x202f || u == 0x205f || u == 0x3000 || u == 0xfeff;
}

bool isDigit(QChar c)
{
    // Only ASCII 0 to 9, so digits of other scripts never count in amounts or dates.
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}
bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}
bool isWordChar(QChar c)
{
    return isDigit(c) || isAsciiLetter(c) || c == u'_';
}

QString trimmed(const QString &text)
{
    // Trims with the isSpace set above rather than QString's own, so a byte order mark at either
    // end goes too.
    qsizetype a = 0, b = text.size();
    while (a < b && isSpace(text[a]))
        ++a;
    while (b > a && isSpace(text[b - 1]))
        --b;
    return text.mid(a, b - a);
}

// Length of the run of ASCII digits at i.
qsizetype digitRun(const QString &s, qsizetype i)
{
    qsizetype n = 0;
    while (i + n < s.size() && isDigit(s[i + n]))
        ++n;
    return n;
}

int number(const QString &s, qsizetype i, qsizetype n)
{
    // Assumes digitRun has checked that these are ASCII digits; callers pass at most eight, so the
    // int cannot overflow.
    int v = 0;
    for (qsizetype k = 0; k < n; ++k)
        v = v * 10 + (s[i + k].unicode() - u'0');
    return v;
}

// Whether a time of day follows at i: a space or a T, then hours and minutes ("08:15",
// "8:15:00 AM"); what comes after the minutes is not read.
bool timeAt(const QString &s, qsizetype i)
{
    // Only a single space or a T introduces the time, and it needs one or two hour digits and
    // exactly two minute digits, so "8:15:00 AM" passes but "8:5" does not.
    if (i >= s.size() || (s[i] != u' ' && s[i] != u'T'))
        return false;
    const qsizetype hours = digitRun(s, i + 1);
    const qsizetype colon = i + 1 + hours;
    return hours >= 1 && hours <= 2 && colon < s.size() && s[colon] == u':' && digitRun(s, colon + 1) == 2;
}

std::optional<int> monthNumber(QStringView word)
{
    static const char *const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    // A word of three letters or more is judged by its first three alone, so "Sept" reads as
    // September.
    if (word.size() < 3)
        return std::nullopt;
    const QString prefix = word.left(3).toString().toLower();
    for (int m = 0; m < 12; ++m) {
        if (prefix == QLatin1String(names[m]))
            return m + 1;
    }
    return std::nullopt;
}

} // namespace

QString ReconciliationParser::normalise(const QString &text)
{
    // "Transaction Date" becomes "transactiondate" and "Debit (R)" becomes "debitr".
    bool ascii = true;
    for (QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    // Non-ASCII text is lower-cased whole first, because some characters lower-case to plain ASCII
    // letters and must survive the filter below.
    const QString lower = ascii ? QString() : text.toLower();
    const QString &source = ascii ? text : lower;
    // Written in place: a heading or reference is normalised for every row it is compared on.
    QString result(source.size(), Qt::Uninitialized);
    QChar *out = result.data();
    qsizetype n = 0;
    for (QChar c : source) {
        char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            u = char16_t(u + 32);
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            out[n++] = QChar(u);
    }
    // The buffer was sized to the source; each kept character is written once, and truncate drops
    // the unused tail.
    result.truncate(n);
    return result;
}

QString ReconciliationParser::_normalisedPrefix(QStringView text, qsizetype limit)
{
    QString result;
    // Builds at most limit characters, so a long cell is not normalised whole.
    for (qsizetype i = 0; i < text.size() && result.size() < limit; ++i) {
        char16_t u = text[i].unicode();
        if (u >= 0x80) {
            // One non-ASCII character can add more than one character, so the result may pass
            // limit and is cut back after the loop; a negative limit gives an empty string.
            result += normalise(QString(text[i])); // lower case may be plain letters ("K" KELVIN SIGN)
            continue;
        }
        if (u >= u'A' && u <= u'Z')
            u = char16_t(u + 32);
        if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
            result += QChar(u);
    }
    result.truncate(std::max<qsizetype>(limit, 0));
    return result;
}

std::optional<qint64> ReconciliationParser::money(double value)
{
    // Infinity and NaN give nullopt, as do values whose cents would not fit a qint64; llround then
    // rounds half away from zero, so 12.5 gives 1250.
    if (!std::isfinite(value))
        return std::nullopt;
    const double cents = value * 100.0;
    if (std::fabs(cents) >= 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(std::llround(cents));
}

namespace {

// The sign and the digits of a statement amount: what remains once ZAR, CR, DR, R, signs,
// parentheses and white space are removed (digits, points and commas, a digit first).
struct AmountText {
    QString digits;
    bool negative = false;
};

std::optional<AmountText> amountText(const QString &value)
{
    QString text = trimmed(value).toUpper();
    // The Unicode minus becomes a hyphen so the sign tests below see it.
    text.replace(QChar(0x2212), u'-');
    text.replace(QChar(0xa0), u' ');
    // An empty cell, a lone dash or an em dash stands for no amount.
    if (text.isEmpty() || text == u"-" || text == QString(QChar(0x2014)))
        return std::nullopt;

    // Negative when a hyphen appears anywhere, both parentheses appear, DR stands as a word of its
    // own, or DR follows a digit at the end ("150.00DR").
    bool negative = text.contains(u'-') || (text.contains(u'(') && text.contains(u')'));
    const qsizetype n = text.size();
    for (qsizetype i = 0; !negative && i + 1 < n; ++i) {
        if (text[i] == u'D' && text[i + 1] == u'R' && (i == 0 || !isWordChar(text[i - 1])) &&
            (i + 2 == n || !isWordChar(text[i + 2])))
            negative = true;
    }
    if (!negative && n >= 3 && text.endsWith(u"DR") && isDigit(text[n - 3]))
        negative = true;

    // Remove ZAR, CR, DR, R, signs, parentheses and white space, left to right.
    QString rest;
    rest.reserve(n);
    // "R 1 500,00 CR" leaves "1500,00" and is not negative. Any other letter stays and makes the
    // text fail the checks below.
    for (qsizetype i = 0; i < n;) {
        const QStringView at = QStringView(text).mid(i);
        if (at.startsWith(u"ZAR"))
            i += 3;
        else if (at.startsWith(u"CR") || at.startsWith(u"DR"))
            i += 2;
        else if (text[i] == u'R' || text[i] == u'+' || text[i] == u'-' || text[i] == u'(' || text[i] == u')' ||
                 isSpace(text[i]))
            i += 1;
        else
            rest.append(text[i++]);
    }
    // "CR" alone leaves nothing, and ".50" starts with a point; both give nullopt.
    if (rest.isEmpty() || !isDigit(rest[0]))
        return std::nullopt;
    for (QChar c : rest) {
        if (!isDigit(c) && c != u'.' && c != u',')
            return std::nullopt;
    }
    return AmountText{rest, negative};
}

bool isSeparator(QChar c)
{
    return c == u'.' || c == u',';
}

qsizetype lastSeparator(const QString &digits)
{
    // -1 when there is neither a point nor a comma.
    return std::max(digits.lastIndexOf(u'.'), digits.lastIndexOf(u','));
}

} // namespace

std::optional<qint64> ReconciliationParser::money(const QString &value)
{
    return _readAmount(value, std::nullopt).cents;
}

std::optional<qint64> ReconciliationParser::money(const QString &value, std::optional<QChar> decimalSeparator,
                                                  bool *ambiguous)
{
    const AmountReading reading = _readAmount(value, decimalSeparator);
    if (ambiguous)
        *ambiguous = reading.ambiguous;
    return reading.cents;
}

std::optional<QChar> ReconciliationParser::_decimalSeparator(const QString &value)
{
    return _readAmount(value, std::nullopt).decimalSeparator;
}

ReconciliationParser::AmountReading ReconciliationParser::_readAmount(const QString &value,
                                                                      std::optional<QChar> decimalSeparator)
{
    AmountReading reading;
    const auto amount = amountText(value);
    if (!amount)
        return reading;
    const QString &rest = amount->digits;

    // The last separator is the decimal one when one or two digits follow it, or more than three
    // (a thousands separator is followed by exactly three). With exactly three it is a thousands
    // separator, unless it is the text's only separator and the statement writes its decimals
    // with that character.
    const qsizetype separator = lastSeparator(rest);
    // after counts the digits behind the last separator: "1,234.56" gives 2, so the point is
    // decimal and the amount is 123456 cents.
    const qsizetype after = separator < 0 ? 0 : rest.size() - separator - 1;
    bool decimal = separator >= 0 && after != 3;
    if (separator >= 0 && (after == 1 || after == 2 || after > 3))
        reading.decimalSeparator = rest[separator];
    if (separator >= 0 && after == 3) {
        int separators = 0;
        bool same = true;
        for (QChar c : rest) {
            if (isSeparator(c)) {
                ++separators;
                same = same && c == rest[separator];
            }
        }
        // Only a lone separator is left open. With no hint, "1,500" is 150000 cents and marked
        // ambiguous; with a comma hint, it is 150 cents.
        if (separators == 1) {
            if (decimalSeparator)
                decimal = *decimalSeparator == rest[separator];
            else
                reading.ambiguous = true;
        } else if (same) {
            // "1,234,567": a separator written between several groups of three is the thousands one.
            reading.decimalSeparator = rest[separator] == u'.' ? QChar(u',') : QChar(u'.');
        }
    }

    // Without a decimal separator every separator is dropped from the whole part, so "1,234,567"
    // gives 1234567 whole units.
    QString rand = decimal ? rest.left(separator) : rest;
    rand.remove(u'.');
    rand.remove(u',');
    int fraction = 0;
    if (decimal) {
        // Cents from the first two decimals, rounded half away from zero on the third.
        const QStringView decimals = QStringView(rest).mid(separator + 1);
        for (qsizetype i = 0; i < 2; ++i)
            fraction = fraction * 10 + (i < decimals.size() ? decimals[i].unicode() - u'0' : 0);
        // "0.125" gives 13 cents; digits after the third decimal are ignored.
        if (decimals.size() > 2 && decimals[2].unicode() >= u'5')
            ++fraction;
    }
    bool ok = false;
    const qint64 whole = rand.toLongLong(&ok);
    // toLongLong fails on a number too long for qint64, and the bound keeps whole * 100 + fraction
    // within range; in either case the reading has no cents.
    if (!ok || whole > (std::numeric_limits<qint64>::max() - fraction) / 100)
        return {};
    const qint64 cents = whole * 100 + fraction;
    reading.cents = amount->negative ? -cents : cents;
    return reading;
}

ReconciliationDirection ReconciliationParser::explicitDirection(const QString &value)
{
    // DR is checked before a leading plus, so "+150DR" is a payment, while a bare "150.00" has no
    // direction.
    const QString text = trimmed(value).toUpper();
    if (text.contains(u'-') || (text.contains(u'(') && text.contains(u')')))
        return ReconciliationDirection::payment;
    qsizetype end = text.size();
    while (end > 0 && isSpace(text[end - 1]))
        --end;
    const QStringView body = QStringView(text).left(end);
    if (body.endsWith(u"DR"))
        return ReconciliationDirection::payment;
    if (text.startsWith(u'+'))
        return ReconciliationDirection::deposit;
    if (body.endsWith(u"CR"))
        return ReconciliationDirection::deposit;
    return ReconciliationDirection::unknown;
}

std::optional<QDate> ReconciliationParser::_validDate(int year, int month, int day)
{
    // Years outside 1900 to 2199 are refused along with impossible days, so "31/02/2024" gives
    // nothing, and so does "15032024" read as yyyyMMdd (year 1503).
    if (year < 1900 || year > 2199)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

int ReconciliationParser::_fullYear(const QString &digits, std::optional<int> assumedYear)
{
    const int value = digits.toInt();
    if (digits.size() != 2)
        return value;
    // A two-digit year becomes the one nearest the assumed year, or this year when none is given.
    // With 2024 assumed, "30" gives 2030 and "99" gives 1999 (25 years off rather than 75). On a
    // tie the base century is kept, and other lengths are taken as written.
    const int assumed = assumedYear ? *assumedYear : app_clock::today().year();
    const int base = (assumed >= 0 ? assumed / 100 : (assumed - 99) / 100) * 100 + value;
    int bestYear = base;
    for (int candidate : {base - 100, base + 100}) {
        if (std::abs(candidate - assumed) < std::abs(bestYear - assumed))
            bestYear = candidate;
    }
    return bestYear;
}

std::optional<QDate> ReconciliationParser::parseDate(const QString &input, std::optional<int> assumedYear,
                                                     bool allowExcelSerial)
{
    // Every form of a date has digits: a text without them is passed over at once (a statement
    // reads the date cell of every row).
    if (std::none_of(input.cbegin(), input.cend(), isDigit))
        return std::nullopt;
    // No-break spaces become plain ones and runs of white space collapse, so "15  Mar 2024" reads
    // like "15 Mar 2024".
    const QString text = trimmed(input).replace(QChar(0xa0), u' ').simplified();
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype n = text.size();
    const qsizetype lead = digitRun(text, 0);

    // yyyyMMdd, else ddMMyyyy.
    if (lead == 8 && n == 8) {
        // "20240315" is 15 Mar 2024, while "15032024" fails as yyyyMMdd and is read again as
        // ddMMyyyy.
        if (auto d = _validDate(number(text, 0, 4), number(text, 4, 2), number(text, 6, 2)))
            return d;
        return _validDate(number(text, 4, 4), number(text, 2, 2), number(text, 0, 2));
    }

    auto isSep = [](QChar c, const char16_t *set) {
        for (; *set; ++set)
            if (c.unicode() == *set)
                return true;
        return false;
    };

    // yyyy-M-d or yyyy/M/d, with anything after a T or a space ignored.
    if (lead == 4 && n > 4 && isSep(text[4], u"-/")) {
        // Month and day take one or two digits each, and the day must end the text or be followed
        // by a T or a space, so "2024-03-15T08:15" reads but "2024-03-150" does not.
        const qsizetype m = digitRun(text, 5);
        if (m >= 1 && m <= 2 && 5 + m < n && isSep(text[5 + m], u"-/")) {
            const qsizetype dPos = 6 + m;
            const qsizetype d = digitRun(text, dPos);
            const qsizetype after = dPos + d;
            if (d >= 1 && d <= 2 && (after == n || text[after] == u'T' || text[after] == u' '))
                return _validDate(number(text, 0, 4), number(text, 5, m), number(text, dPos, d));
        }
    }

    auto yearOf = [&](qsizetype pos, qsizetype len) -> std::optional<int> {
        return _fullYear(text.mid(pos, len), assumedYear);
    };

    // Day first from here; the month is always second, so "03/04/2024" is 3 Apr 2024.
    if (lead >= 1 && lead <= 2 && lead < n) {
        const int day = number(text, 0, lead);
        // d/M[/yy[yy]] with / . or -
        if (isSep(text[lead], u"/.-")) {
            const qsizetype mPos = lead + 1;
            const qsizetype m = digitRun(text, mPos);
            if (m >= 1 && m <= 2) {
                const int month = number(text, mPos, m);
                std::optional<int> year;
                bool matched = false;
                // A day and month alone take the assumed year, and give no date when there is
                // none.
                if (mPos + m == n) {
                    matched = true;
                    year = assumedYear;
                } else if (isSep(text[mPos + m], u"/.-")) {
                    const qsizetype yPos = mPos + m + 1;
                    const qsizetype y = digitRun(text, yPos);
                    // Only two or four year digits are taken, ending the text or followed by a
                    // time: "15/03/2024 08:15" reads, "15/03/202" does not.
                    if ((y == 4 || y == 2) && (yPos + y == n || timeAt(text, yPos + y))) {
                        matched = true;
                        year = yearOf(yPos, y);
                    }
                }
                // Once a layout has matched, its answer is final and no later form is tried.
                if (matched)
                    return year ? _validDate(*year, month, day) : std::nullopt;
            }
        }
        // d Month [yy[yy]] with spaces or hyphens
        qsizetype i = lead;
        while (i < n && isSep(text[i], u" -"))
            ++i;
        if (i > lead) {
            const qsizetype wPos = i;
            while (i < n && isAsciiLetter(text[i]))
                ++i;
            const qsizetype w = i - wPos;
            // A month word of 3 to 9 letters, then optionally a year after spaces, commas or
            // hyphens, as in "15-Mar-24" or "15 March, 2024".
            if (w >= 3 && w <= 9) {
                std::optional<int> year;
                bool matched = false;
                if (i == n) {
                    matched = true;
                    year = assumedYear;
                } else {
                    qsizetype j = i;
                    while (j < n && isSep(text[j], u" ,-"))
                        ++j;
                    const qsizetype y = digitRun(text, j);
                    if (j > i && (y == 4 || y == 2) && (j + y == n || timeAt(text, j + y))) {
                        matched = true;
                        year = yearOf(j, y);
                    }
                }
                if (matched) {
                    const auto month = monthNumber(QStringView(text).mid(wPos, w));
                    // A word that names no month ends the reading here instead of falling through
                    // to the serial form.
                    if (!month || !year)
                        return std::nullopt;
                    return _validDate(*year, *month, day);
                }
            }
        }
    }

    // A spreadsheet serial counts days after 30 Dec 1899, and any time fraction is dropped, so
    // 45366.5 gives 15 Mar 2024. Numbers outside the range are not taken as serials.
    if (allowExcelSerial) {
        bool ok = false;
        const double serial = text.toDouble(&ok);
        if (ok && serial >= 20000 && serial <= 109574)
            return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(serial)));
    }
    return std::nullopt;
}

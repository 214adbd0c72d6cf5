/*
 * Works out a statement's account type and period from the lines above a table's headings, and
 * reads single row dates against that period. detectStatementInfo cleans the lines and picks a
 * type from trust or business wording. It then passes each line labelled as a period or a date
 * through headerValue, which decides how much text to read, and readCandidate, which tries forms
 * from the most to the least specific. Range labels are tried before date labels, and a lone
 * month-and-year line comes last. _statementDate uses the period found to give yearless row dates
 * their year, and _mostCommonYear supplies a year from the row dates when the header gives none.
 */
#include "core/util/text.h"
#include "reconciliation/services/reconciliation_parser.h"

#include <QRegularExpression>
#include <map>

namespace {

using RE = QRegularExpression;

// The calendar month holding date, from its first to its last day: 15 Feb 2024 gives 1 Feb to 29
// Feb 2024, because 1 Mar less one day falls on the leap day.
ReconciliationStatementInfo monthly(std::optional<ReconciliationCashbookType> type, QDate date)
{
    const QDate first(date.year(), date.month(), 1);
    return {type, first, first.addMonths(1).addDays(-1)};
}

std::optional<int> monthOfWord(const QString &word)
{
    static const QStringList names =
        text::words({"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"});
    // Only the first three letters count, case aside, so "Sept" and "March" both match; indexOf is
    // zero-based, hence the +1.
    const qsizetype i = names.indexOf(word.left(3).toLower());
    return i < 0 ? std::nullopt : std::optional<int>(int(i) + 1);
}

// The text in which a labelled header line's dates are sought: the line alone, or joined with
// the (up to) two lines after it when the dates continue there.
QString headerValue(const QStringList &lines, int i, bool range)
{
    static const RE monthYear(QStringLiteral("\\b[A-Za-z]{3,9}\\s+\\d{4}\\b"));
    static const RE endsWithTo(QStringLiteral("(?:\\bto|[\\-\\x{2013}\\x{2014}])\\s*$"), RE::CaseInsensitiveOption);
    static const RE startsWithTo(QStringLiteral("^(?:to\\b|[\\-\\x{2013}\\x{2014}])"), RE::CaseInsensitiveOption);
    const QString &line = lines[i];
    // k counts the date texts on the label's own line.
    int k = 0;
    for (auto it = ReconciliationParser::_pdfDate().globalMatch(line); it.hasNext(); it.next())
        ++k;
    const bool m = monthYear.match(line).hasMatch();
    QStringList joinedParts;
    // At most three lines, fewer when the label is near the end of the list.
    for (int j = i; j < std::min<int>(i + 3, int(lines.size())); ++j)
        joinedParts.append(lines[j]);
    const QString joined = joinedParts.join(u' ');
    // Two dates already make a range. A date label needs only one date or a month and year, and a
    // month and year alone is a whole period.
    if (k >= 2)
        return line;
    if (!range && (k >= 1 || m))
        return line;
    if (k == 0 && m)
        return line;
    // With one date on a range line, the second is sought on the next lines only when the line
    // ends in "to" or a dash, or the next line starts with one, as in "Period: 1 Mar 2024 -"
    // followed by "31 Mar 2024".
    if (k == 1) {
        if (endsWithTo.match(line).hasMatch())
            return joined;
        if (i + 1 < lines.size() && startsWithTo.match(lines[i + 1]).hasMatch())
            return joined;
        return line;
    }
    // No date and no month name on the line, as when a label stands alone, so its value is taken
    // to follow on the next two lines.
    return joined;
}

// Reads one header text as a period and returns the first form below that gives one, or nullopt.
// Only a range text (range true) may take two separate dates as its ends.
std::optional<ReconciliationStatementInfo> readCandidate(const QString &text, bool range,
                                                         std::optional<ReconciliationCashbookType> type)
{
    static const RE dayRange(
        QStringLiteral(
            "\\b(\\d{1,2})\\s*(?:to|[\\-\\x{2013}\\x{2014}])\\s*(\\d{1,2})\\s+([A-Za-z]{3,9})\\s+(\\d{4})\\b"),
        RE::CaseInsensitiveOption);
    static const RE monthAndYear(QStringLiteral("\\b([A-Za-z]{3,9})\\s+(\\d{4})\\b"));
    static const RE yearMonth(QStringLiteral("\\b(20\\d{2}|19\\d{2})[-/](\\d{1,2})\\b"));

    // 1. "1 to 31 March 2024"
    if (const auto m = dayRange.match(text); m.hasMatch()) {
        const QString tail = u' ' + m.captured(3) + u' ' + m.captured(4);
        const auto start = ReconciliationParser::parseDate(m.captured(1) + tail);
        const auto end = ReconciliationParser::parseDate(m.captured(2) + tail);
        // A reversed range such as "31 to 1 March 2024" is not taken here and falls to the later
        // steps.
        if (start && end && !(*end < *start))
            return ReconciliationStatementInfo{type, start, end};
    }

    // 2. The candidate's dates; yearless ones take the year of the last date with a year.
    QStringList texts;
    for (auto it = ReconciliationParser::_pdfDate().globalMatch(text); it.hasNext();)
        texts.append(it.next().captured(0));
    std::optional<int> year;
    // The loop overwrites year, so it is the year of the last text that has a year and also
    // parses; a text with a year that fails to parse leaves it unchanged.
    for (const QString &t : texts) {
        if (ReconciliationParser::_hasYear(t)) {
            if (const auto d = ReconciliationParser::parseDate(t))
                year = d->year();
        }
    }
    std::vector<QDate> dates;
    // Maps each parsed date back to its text, since texts that do not parse are left out of dates.
    std::vector<int> dateTextIndex;
    for (int i = 0; i < texts.size(); ++i) {
        if (const auto d = ReconciliationParser::parseDate(texts[i], year)) {
            dates.push_back(*d);
            dateTextIndex.push_back(i);
        }
    }

    // 3. Two dates of a range label.
    if (range && dates.size() >= 2) {
        QDate a = dates[0], b = dates[1];
        // A first date after the second is read as a range across a year end. With "15 Dec to 14
        // Jan 2024", both dates take the year 2024; the first text has no year, so it moves back
        // to 15 Dec 2023.
        if (a > b) {
            if (!ReconciliationParser::_hasYear(texts[dateTextIndex[0]]))
                a = a.addYears(-1);
            else if (texts.size() >= 2 && !ReconciliationParser::_hasYear(texts[1]))
                b = b.addYears(1);
        }
        // The ends are put in order whatever happened above. The period is kept only when months()
        // gives something; otherwise the steps below are tried.
        const ReconciliationStatementInfo info{type, std::min(a, b), std::max(a, b)};
        if (!info.months().isEmpty())
            return info;
    }

    // 4. "March 2024"
    if (const auto m = monthAndYear.match(text); m.hasMatch()) {
        // Only the first word-and-year match is tried. "Period 2024" matches but names no month,
        // so the search moves to step 5 rather than to a later match.
        if (const auto month = monthOfWord(m.captured(1)))
            return monthly(type, QDate(m.captured(2).toInt(), *month, 1));
    }
    // 5. The month of its last date.
    if (!dates.empty())
        return monthly(type, dates.back());
    // 6. "2024/03"
    if (const auto m = yearMonth.match(text); m.hasMatch()) {
        // _validDate refuses a month outside 1 to 12, so "2024/13" gives no period.
        if (const auto d = ReconciliationParser::_validDate(m.captured(1).toInt(), m.captured(2).toInt(), 1))
            return monthly(type, *d);
    }
    return std::nullopt;
}

} // namespace

const QRegularExpression &ReconciliationParser::_pdfDate()
{
    // The date texts sought in header lines: year first with dashes or slashes, eight digits,
    // day-month-year with a slash, point or dash, a day with a month word and an optional year, or
    // a bare day and month.
    static const RE re(
        QStringLiteral("\\b(?:\\d{4}[-/]\\d{1,2}[-/]\\d{1,2}|\\d{8}|\\d{1,2}[/.-]\\d{1,2}[/.-](?:\\d{4}|\\d{2})|"
                       "\\d{1,2}[ -]+[A-Za-z]{3,9}(?:[ ,-]+(?:\\d{4}|\\d{2}))?|\\d{1,2}[/.-]\\d{1,2})\\b"));
    return re;
}

bool ReconciliationParser::_hasYear(const QString &text)
{
    // Whether a date text gives its own year: eight digits, any four-digit group, a two-digit year
    // after a numeric day and month, or two digits ending a text after a month word ("5 Mar 24").
    // "5 Mar" and "05/03" have none.
    static const RE re(QStringLiteral("^\\d{8}$|\\b\\d{4}\\b|^\\d{1,2}[/.-]\\d{1,2}[/.-]\\d{2}$|[A-Za-z][ -]+\\d{2}$"));
    return re.match(text.trimmed()).hasMatch();
}

std::optional<int> ReconciliationParser::_mostCommonYear(const std::vector<QDate> &dates)
{
    // With no dates the result is nullopt; with three dates in 2023 and three in 2024 it is 2024.
    std::map<int, int> counts;
    for (const QDate &d : dates)
        ++counts[d.year()];
    std::optional<int> best;
    int bestCount = 0;
    for (const auto &[year, count] : counts) {
        if (count >= bestCount) { // years ascend, so a tie goes to the later year
            best = year;
            bestCount = count;
        }
    }
    return best;
}

std::optional<QDate> ReconciliationParser::_statementDate(const QString &input, const ReconciliationStatementInfo &info,
                                                          std::optional<int> fallbackYear, bool allowExcelSerial)
{
    static const RE dayOnly(QStringLiteral("^\\d{1,2}$"));
    static const RE dayMonth(QStringLiteral("^\\d{1,2}(?:[/.-]\\d{1,2}|[ -]+[A-Za-z]{3,9})$"));
    const QString text = input.trimmed();
    // A bare day ("7") needs a one-month period to give it a month. Otherwise it goes on to
    // parseDate, which reads a lone one- or two-digit day as no date.
    if (dayOnly.match(text).hasMatch()) {
        const auto months = info.months();
        if (months.size() == 1)
            return _validDate(months.first().year(), months.first().month(), text.toInt());
    }
    const std::optional<int> assumed = info.end ? std::optional<int>(info.end->year()) : fallbackYear;
    const auto date = parseDate(text, assumed, allowExcelSerial);
    // A day and month without a year is tried in the start year, then in the end year, and the
    // first reading inside the period wins. For 15 Dec 2023 to 14 Jan 2024, "20/12" reads as 20
    // Dec 2024 with the end year, so the loop returns 20 Dec 2023 instead. When neither year fits,
    // the end-year reading stands.
    if (info.start && info.end && dayMonth.match(text).hasMatch()) {
        for (int year : {info.start->year(), info.end->year()}) {
            if (const auto d = parseDate(text, year); d && *d >= *info.start && *d <= *info.end)
                return d;
            if (info.start->year() == info.end->year())
                break;
        }
    }
    return date;
}

ReconciliationStatementInfo ReconciliationParser::detectStatementInfo(const QStringList &rawLines)
{
    QStringList lines;
    for (const QString &line : rawLines) {
        // White space is collapsed and blank lines dropped, so the patterns below see single
        // spaces only.
        const QString clean = line.simplified();
        if (!clean.isEmpty())
            lines.append(clean);
    }

    static const RE trust(QStringLiteral("\\btrust\\s+(?:(?:current|cheque|bank|business)\\s+)?(?:account|cashbook)\\b|"
                                         "\\baccount(?:\\s+(?:type|name|holder))?\\s*[:\\-]\\s*[^\\n]*\\btrust\\b|"
                                         "\\battorneys?[^\\n]*\\btrust\\b"));
    static const RE business(QStringLiteral(
        "\\b(?:business|commercial)\\s+(?:current\\s+|cheque\\s+|bank\\s+)?(?:account|cashbook|statement)\\b|"
        "\\baccount\\s+type\\s*[:\\-]\\s*business\\b"));
    const QString joined = lines.join(u'\n').toLower();
    std::optional<ReconciliationCashbookType> type;
    // Trust wording is checked first, so a header matching both patterns is a trust account; with
    // neither, the type stays unset.
    if (trust.match(joined).hasMatch())
        type = ReconciliationCashbookType::trust;
    else if (business.match(joined).hasMatch())
        type = ReconciliationCashbookType::business;

    static const RE periodLabel(
        QStringLiteral("\\b(?:statement\\s+(?:period|for|month|from)|period|date\\s+range|from\\s+date)\\b"));
    static const RE dateLabel(QStringLiteral("\\bstatement\\s+date\\b|^date\\s*[:\\-]|\\bmonth\\s*[:\\-]"));
    QStringList rangeTexts, dateTexts;
    for (int i = 0; i < lines.size(); ++i) {
        const QString lower = lines[i].toLower();
        // A line matching a period label is never also read as a date label.
        if (periodLabel.match(lower).hasMatch())
            rangeTexts.append(headerValue(lines, i, true));
        else if (dateLabel.match(lower).hasMatch())
            dateTexts.append(headerValue(lines, i, false));
    }
    // Every range text is tried before any date text, each in line order, and the first that reads
    // wins.
    for (const QString &text : rangeTexts) {
        if (auto info = readCandidate(text, true, type))
            return *info;
    }
    for (const QString &text : dateTexts) {
        if (auto info = readCandidate(text, false, type))
            return *info;
    }

    // As a last resort, a line that is only a month and year, optionally after "Statement", gives
    // that whole month.
    static const RE lone(QStringLiteral("^(?:statement\\s*[:\\-]?\\s*)?([A-Za-z]{3,9})\\s+(\\d{4})$"),
                         RE::CaseInsensitiveOption);
    for (const QString &line : lines) {
        if (const auto m = lone.match(line); m.hasMatch()) {
            if (const auto month = monthOfWord(m.captured(1)))
                return monthly(type, QDate(m.captured(2).toInt(), *month, 1));
        }
    }
    // No period was found, but the type, if any, is still returned.
    return {type, std::nullopt, std::nullopt};
}

/*
 * Builds text lines from loose word boxes such as OCR or PDF words. linesFromWords drops blank
 * words, sorts the rest by top edge, groups them into lines by vertical centre, orders each line
 * left to right and merges words whose horizontal gap is small. _joinDigitGroups then merges a
 * figure whose thousands groups were printed as separate words. wordsFromTesseractTsv reads word
 * boxes from Tesseract TSV output, ready for linesFromWords.
 */
#include "reconciliation/services/reconciliation_parser.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// Appends the next word of a line to the word before it, with `between` between their texts.
void appendWord(ReconciliationWord &word, const ReconciliationWord &next, QStringView between)
{
    // The merged word keeps the earlier word's left edge and grows its box to cover both words.
    word.text += between;
    word.text += next.text;
    word.top = std::min(word.top, next.top);
    word.right = std::max(word.right, next.right);
    word.bottom = std::max(word.bottom, next.bottom);
}

} // namespace

std::vector<ReconciliationTextLine> ReconciliationParser::linesFromWords(const std::vector<ReconciliationWord> &input,
                                                                         int page)
{
    // Whitespace-only words are dropped here, so none of them can start a line group of its own.
    std::vector<ReconciliationWord> words;
    words.reserve(input.size());
    for (const auto &w : input) {
        if (!w.text.trimmed().isEmpty())
            words.push_back(w);
    }
    // A stable sort keeps words with an equal top in their input order.
    std::stable_sort(words.begin(), words.end(),
                     [](const ReconciliationWord &a, const ReconciliationWord &b) { return a.top < b.top; });

    // A word joins one of the last four lines started when its centre is close to the centre
    // of that line's first word.
    std::vector<std::vector<ReconciliationWord>> groups;
    for (const auto &w : words) {
        const double c = (w.top + w.bottom) / 2;
        const double h = w.bottom - w.top;
        bool placed = false;
        // Only the four most recently started groups are tried, so a word never joins a line
        // started much further up the sorted list.
        for (std::size_t back = 0; back < 4 && back < groups.size(); ++back) {
            auto &group = groups[groups.size() - 1 - back];
            const auto &first = group.front();
            const double c0 = (first.top + first.bottom) / 2;
            const double h0 = first.bottom - first.top;
            // The tolerance is 0.38 of the smaller height, at least 2: heights 10 and 12 give 3.8,
            // so centres 15 and 18 (3 apart) share a line, while centres 15 and 19 do not.
            if (std::abs(c - c0) <= std::max(2.0, 0.38 * std::min(h, h0))) {
                group.push_back(w);
                placed = true;
                break;
            }
        }
        if (!placed)
            groups.push_back({w});
    }

    std::vector<ReconciliationTextLine> lines;
    lines.reserve(groups.size());
    for (auto &group : groups) {
        std::stable_sort(group.begin(), group.end(),
                         [](const ReconciliationWord &a, const ReconciliationWord &b) { return a.left < b.left; });
        ReconciliationTextLine line;
        line.page = page;
        for (const auto &w : group) {
            if (!line.words.empty()) {
                auto &p = line.words.back();
                // Words that touch or overlap (a negative gap) always merge, and a gap of up to a
                // fifth of the height (at least 1) merges them with no space, so a height of 10
                // allows a gap of 2.
                if (w.left - p.right <= std::max(1.0, 0.2 * (w.bottom - w.top))) {
                    appendWord(p, w, {});
                    continue;
                }
            }
            line.words.push_back(w);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

ReconciliationTextLine ReconciliationParser::_joinDigitGroups(const ReconciliationTextLine &line)
{
    // Accepts a word such as "R 1", "-12" or "(1 234": an optional R, an optional sign or opening
    // parenthesis and digits in groups of three.
    static const QRegularExpression leading(QStringLiteral("^(?:R ?)?[+\\-\\x{2212}(]?\\d{1,3}(?: \\d{3})*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Accepts a word that starts with exactly three digits followed by its end or by a decimal
    // separator and a digit, such as "234" or "234,56".
    static const QRegularExpression group(QStringLiteral("^\\d{3}(?:$|[.,]\\d)"));
    ReconciliationTextLine joined;
    joined.page = line.page;
    joined.words.reserve(line.words.size());
    for (const ReconciliationWord &w : line.words) {
        if (!joined.words.empty()) {
            ReconciliationWord &p = joined.words.back();
            const double characters = double(p.text.size() + w.text.size());
            // The gap must stay below 0.8 of the mean character width of both words, so "R 1"
            // followed closely by "234,56" becomes the single word "R 1 234,56".
            const double averageWidth = ((p.right - p.left) + (w.right - w.left)) / characters;
            if (w.left - p.right <= 0.8 * averageWidth && group.match(w.text).hasMatch() &&
                leading.match(p.text).hasMatch()) {
                appendWord(p, w, u" ");
                continue;
            }
        }
        joined.words.push_back(w);
    }
    return joined;
}

std::vector<ReconciliationWord> ReconciliationParser::wordsFromTesseractTsv(const QString &tsv)
{
    std::vector<ReconciliationWord> words;
    const QStringList lines = tsv.split(u'\n');
    // The first row is the TSV header; only level 5 rows (single words) with at least 12 columns
    // are read.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 12 || fields[0] != u"5")
            continue;
        bool ok[4];
        const double left = fields[6].toDouble(&ok[0]);
        const double top = fields[7].toDouble(&ok[1]);
        const double width = fields[8].toDouble(&ok[2]);
        const double height = fields[9].toDouble(&ok[3]);
        // A row with any unreadable coordinate is skipped rather than given a box at zero.
        if (!ok[0] || !ok[1] || !ok[2] || !ok[3])
            continue;
        // Any tab inside the text columns becomes a space, and width and height are turned into
        // right and bottom edges.
        words.push_back({fields.mid(11).join(u' '), left, top, left + width, top + height});
    }
    return words;
}

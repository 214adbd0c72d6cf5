#include "reconciliation/services/reconciliation_parser.h"

#include <algorithm>
#include <cmath>

std::vector<ReconciliationTextLine> ReconciliationParser::linesFromWords(const std::vector<ReconciliationWord> &input,
                                                                         int page)
{
    std::vector<ReconciliationWord> words;
    words.reserve(input.size());
    for (const auto &w : input) {
        if (!w.text.trimmed().isEmpty())
            words.push_back(w);
    }
    std::stable_sort(words.begin(), words.end(),
                     [](const ReconciliationWord &a, const ReconciliationWord &b) { return a.top < b.top; });

    // A word joins one of the last four lines started when its centre is close to the centre
    // of that line's first word.
    std::vector<std::vector<ReconciliationWord>> groups;
    for (const auto &w : words) {
        const double c = (w.top + w.bottom) / 2;
        const double h = w.bottom - w.top;
        bool placed = false;
        for (std::size_t back = 0; back < 4 && back < groups.size(); ++back) {
            auto &group = groups[groups.size() - 1 - back];
            const auto &first = group.front();
            const double c0 = (first.top + first.bottom) / 2;
            const double h0 = first.bottom - first.top;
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
                if (w.left - p.right <= std::max(1.0, 0.2 * (w.bottom - w.top))) {
                    p.text += w.text;
                    p.top = std::min(p.top, w.top);
                    p.right = std::max(p.right, w.right);
                    p.bottom = std::max(p.bottom, w.bottom);
                    continue;
                }
            }
            line.words.push_back(w);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<ReconciliationWord> ReconciliationParser::wordsFromTesseractTsv(const QString &tsv)
{
    std::vector<ReconciliationWord> words;
    const QStringList lines = tsv.split(u'\n');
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
        if (!ok[0] || !ok[1] || !ok[2] || !ok[3])
            continue;
        words.push_back({fields.mid(11).join(u' '), left, top, left + width, top + height});
    }
    return words;
}

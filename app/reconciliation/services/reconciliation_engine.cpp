#include "reconciliation/services/reconciliation_engine.h"

#include "reconciliation/services/reconciliation_parser.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <memory>
#include <string>

// The rounds are run without repeating work: texts are normalised once, candidates are found
// through (amount, direction) buckets sorted by date and searched within the tolerance, each
// candidate is scored once, and later rounds only recount the entries whose candidates changed.
// Every entry keeps its candidates grouped by score with a count and the XOR of the candidate
// numbers, so a single best candidate is known without a scan.

namespace {

// A normalised text with a 64-bit set of its letter pairs: when one text contains another, the
// pairs of the shorter one are all in the longer one, so most containment tests end with one AND.
struct Text {
    std::string s;
    quint64 pairs = 0;
};

int code(char c)
{
    return c <= '9' ? c - '0' : c - 'a' + 10;
}

Text prepare(const QString &text)
{
    Text t;
    t.s = ReconciliationParser::normalise(text).toStdString();
    for (std::size_t i = 1; i < t.s.size(); ++i) {
        const quint32 pair = quint32(code(t.s[i - 1])) * 36u + quint32(code(t.s[i]));
        t.pairs |= quint64(1) << ((pair * 2654435761u) >> 26);
    }
    return t;
}

bool contains(const Text &hay, const Text &needle)
{
    if (needle.s.size() > hay.s.size() || (needle.pairs & ~hay.pairs) != 0)
        return false;
    return hay.s.find(needle.s) != std::string::npos;
}

struct Texts {
    Text reference;
    Text description;
};

Texts prepare(const ReconciliationEntry &entry)
{
    return {prepare(entry.reference), prepare(entry.description)};
}

bool related(const Texts &a, const Texts &b)
{
    const Text &ra = a.reference, &rb = b.reference, &da = a.description, &db = b.description;
    if (ra.s.size() >= 3 && rb.s.size() >= 3 && (contains(ra, rb) || contains(rb, ra)))
        return true;
    if (ra.s.size() >= 3 && contains(db, ra))
        return true;
    if (rb.s.size() >= 3 && contains(da, rb))
        return true;
    return da.s.size() >= 6 && db.s.size() >= 6 && (contains(da, db) || contains(db, da));
}

// The letter-pair sets and lengths of an entry's two texts: enough to rule most pairs out
// without touching the texts themselves.
struct Signature {
    quint64 reference = 0;
    quint64 description = 0;
    quint32 referenceLength = 0;
    quint32 descriptionLength = 0;
};

Signature signatureOf(const Texts &t)
{
    return {t.reference.pairs, t.description.pairs, quint32(t.reference.s.size()), quint32(t.description.s.size())};
}

bool mayContain(quint64 hay, quint32 hayLength, quint64 needle, quint32 needleLength)
{
    return needleLength <= hayLength && (needle & ~hay) == 0;
}

// False when `related` is certainly false; true when it may hold.
bool mayRelate(const Signature &a, const Signature &b)
{
    if (a.referenceLength >= 3 && b.referenceLength >= 3 &&
        (mayContain(a.reference, a.referenceLength, b.reference, b.referenceLength) ||
         mayContain(b.reference, b.referenceLength, a.reference, a.referenceLength)))
        return true;
    if (a.referenceLength >= 3 && mayContain(b.description, b.descriptionLength, a.reference, a.referenceLength))
        return true;
    if (b.referenceLength >= 3 && mayContain(a.description, a.descriptionLength, b.reference, b.referenceLength))
        return true;
    return a.descriptionLength >= 6 && b.descriptionLength >= 6 &&
           (mayContain(a.description, a.descriptionLength, b.description, b.descriptionLength) ||
            mayContain(b.description, b.descriptionLength, a.description, a.descriptionLength));
}

bool eligible(const ReconciliationEntry &e)
{
    return e.amountCents > 0 && e.direction != ReconciliationDirection::unknown && e.date.isValid();
}

// Entries keyed by id: where ids repeat, they share one key (and so one "used" mark), and the
// later entry stands for the key.
struct Keys {
    QHash<QString, int> byId;
    std::vector<int> keyOf;                // entry -> key
    std::vector<int> last;                 // key -> last entry with that id
    std::vector<std::vector<int>> entries; // key -> its entries

    explicit Keys(const std::vector<ReconciliationEntry> &list)
    {
        keyOf.resize(list.size());
        byId.reserve(qsizetype(list.size()));
        for (int i = 0; i < int(list.size()); ++i) {
            auto it = byId.constFind(list[i].id);
            int key;
            if (it == byId.constEnd()) {
                key = int(last.size());
                byId.insert(list[i].id, key);
                last.push_back(i);
                entries.emplace_back();
            } else {
                key = *it;
                last[key] = i;
            }
            keyOf[i] = key;
            entries[key].push_back(i);
        }
    }
    int size() const { return int(last.size()); }
};

// Cashbook entries with a date, sorted by (amount, direction, day, input order).
struct Buckets {
    struct Item {
        qint64 amount;
        int direction;
        qint64 day;
        int index;
        Signature signature; // kept here so the search reads one array in order
    };
    std::vector<Item> items;

    // The cashbook entries with a date that `take` admits.
    template <typename Take>
    Buckets(const std::vector<ReconciliationEntry> &cashbook, const std::vector<Texts> &texts, Take take)
    {
        items.reserve(cashbook.size());
        for (int i = 0; i < int(cashbook.size()); ++i) {
            const auto &c = cashbook[i];
            if (c.date.isValid() && take(i))
                items.push_back({c.amountCents, int(c.direction), c.date.toJulianDay(), i, signatureOf(texts[i])});
        }
        std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
            return std::tie(a.amount, a.direction, a.day, a.index) < std::tie(b.amount, b.direction, b.day, b.index);
        });
    }

    // The cashbook entries of the entry's amount and direction dated within `days` of it.
    std::pair<const Item *, const Item *> window(const ReconciliationEntry &s, qint64 days) const
    {
        const qint64 day = s.date.toJulianDay();
        const Item low{s.amountCents, int(s.direction), day - days, std::numeric_limits<int>::min(), {}};
        const Item high{s.amountCents, int(s.direction), day + days, std::numeric_limits<int>::max(), {}};
        auto less = [](const Item &a, const Item &b) {
            return std::tie(a.amount, a.direction, a.day, a.index) < std::tie(b.amount, b.direction, b.day, b.index);
        };
        const Item *first = std::lower_bound(items.data(), items.data() + items.size(), low, less);
        const Item *last = std::upper_bound(first, items.data() + items.size(), high, less);
        return {first, last};
    }
};

struct Candidate {
    int statement;
    int cashbook;
    qint32 score; // 100 - days at most, and days never exceed the (int) tolerance
};

// Candidates in blocks, so a long list grows without copying what it holds.
class CandidateList {
public:
    void push_back(const Candidate &c)
    {
        if ((m_size & kMask) == 0)
            m_blocks.push_back(std::make_unique_for_overwrite<Candidate[]>(kBlock));
        m_blocks.back()[m_size & kMask] = c;
        ++m_size;
    }
    const Candidate &operator[](int n) const { return m_blocks[n >> kShift][n & kMask]; }
    int size() const { return m_size; }

private:
    static constexpr int kShift = 15;
    static constexpr int kBlock = 1 << kShift;
    static constexpr int kMask = kBlock - 1;
    std::vector<std::unique_ptr<Candidate[]>> m_blocks;
    int m_size = 0;
};

// The live candidates of one key, grouped by score (highest first).
struct ScoreGroup {
    qint64 score;
    int count;
    int xorOfCandidates;
};

void addToGroups(std::vector<ScoreGroup> &groups, qint64 score, int candidate)
{
    auto it = std::find_if(groups.begin(), groups.end(), [&](const ScoreGroup &g) { return g.score <= score; });
    if (it == groups.end() || it->score != score)
        it = groups.insert(it, {score, 0, 0});
    ++it->count;
    it->xorOfCandidates ^= candidate;
}

void removeFromGroups(std::vector<ScoreGroup> &groups, qint64 score, int candidate)
{
    for (auto &g : groups) {
        if (g.score == score) {
            --g.count;
            g.xorOfCandidates ^= candidate;
            return;
        }
    }
}

const ScoreGroup *best(const std::vector<ScoreGroup> &groups)
{
    for (const auto &g : groups) {
        if (g.count > 0)
            return &g;
    }
    return nullptr;
}

struct Suggestion {
    qint64 score;
    int index;
    bool before(const Suggestion &o) const { return score > o.score || (score == o.score && index < o.index); }
};

// The best few rows of `rows` for one statement entry, best first: related rows (100 minus the
// days between) before unrelated ones (minus the days), equal scores in cashbook order. A
// function of its own: the loop is the hottest of the comparison.
Q_NEVER_INLINE void bestRows(const Buckets::Item *first, const Buckets::Item *last, qint64 day,
                             const Signature &signature, const Texts &texts, const std::vector<Texts> &cTexts,
                             int limit, std::vector<Suggestion> &top)
{
    top.clear();
    top.reserve(limit);
    for (const auto *item = first; item < last; ++item) {
        const int j = item->index;
        const qint64 days = item->day > day ? item->day - day : day - item->day;
        if (int(top.size()) == limit && !Suggestion{100 - days, j}.before(top.back()))
            continue;
        const bool rel = mayRelate(signature, item->signature) && related(texts, cTexts[j]);
        const Suggestion candidate{(rel ? 100 : 0) - days, j};
        if (int(top.size()) == limit) {
            if (!candidate.before(top.back()))
                continue;
            top.pop_back();
        }
        top.insert(std::upper_bound(top.begin(), top.end(), candidate,
                                    [](const Suggestion &a, const Suggestion &b) { return a.before(b); }),
                   candidate);
    }
}

} // namespace

qint64 ReconciliationEngine::daysBetween(QDate a, QDate b)
{
    if (!a.isValid() || !b.isValid())
        return std::numeric_limits<qint64>::max();
    const qint64 d = a.toJulianDay() - b.toJulianDay();
    return d < 0 ? -d : d;
}

bool ReconciliationEngine::related(const ReconciliationEntry &a, const ReconciliationEntry &b)
{
    return ::related(prepare(a), prepare(b));
}

bool ReconciliationEngine::compatible(const ReconciliationEntry &a, const ReconciliationEntry &b)
{
    return a.amountCents > 0 && a.amountCents == b.amountCents && a.direction != ReconciliationDirection::unknown &&
           a.direction == b.direction;
}

qint64 ReconciliationEngine::score(const ReconciliationEntry &statement, const ReconciliationEntry &cashbook)
{
    return (related(statement, cashbook) ? 100 : 0) - daysBetween(statement.date, cashbook.date);
}

ReconciliationResult ReconciliationEngine::compare(const std::vector<ReconciliationEntry> &S,
                                                   const std::vector<ReconciliationEntry> &C,
                                                   const ReconciliationConfirmations &confirmed, int toleranceDays)
{
    ReconciliationResult result;
    const Keys sKeys(S), cKeys(C);
    std::vector<char> sUsed(sKeys.size(), 0), cUsed(cKeys.size(), 0);

    // Confirmed pairs, in the user's order; dates play no part.
    for (const auto &[statementId, cashbookId] : confirmed.pairs()) {
        const auto si = sKeys.byId.constFind(statementId);
        const auto ci = cKeys.byId.constFind(cashbookId);
        if (si == sKeys.byId.constEnd() || ci == cKeys.byId.constEnd())
            continue;
        const auto &s = S[sKeys.last[*si]];
        const auto &c = C[cKeys.last[*ci]];
        if (s.needsReview || c.needsReview || !compatible(s, c) || sUsed[*si] || cUsed[*ci])
            continue;
        result.matched.push_back({s, c, true});
        sUsed[*si] = cUsed[*ci] = 1;
    }

    std::vector<Texts> sTexts(S.size()), cTexts(C.size());
    std::vector<Signature> sSignatures(S.size());
    for (std::size_t i = 0; i < S.size(); ++i) {
        sTexts[i] = prepare(S[i]);
        sSignatures[i] = signatureOf(sTexts[i]);
    }
    for (std::size_t j = 0; j < C.size(); ++j)
        cTexts[j] = prepare(C[j]);
    // The rows that can still be paired automatically: not needing review, not confirmed.
    const Buckets matchable(C, cTexts, [&](int j) { return !C[j].needsReview && !cUsed[cKeys.keyOf[j]]; });
    auto relatedPair = [&](int i, const Buckets::Item &item) {
        return mayRelate(sSignatures[i], item.signature) && ::related(sTexts[i], cTexts[item.index]);
    };

    // Candidates, each scored once, in statement order. (Within one statement entry their order
    // does not matter: at most one of them is accepted.)
    CandidateList candidates;
    std::vector<std::pair<int, int>> ranges(S.size(), {0, 0});
    if (toleranceDays >= 0) {
        for (int i = 0; i < int(S.size()); ++i) {
            const auto &s = S[i];
            if (s.needsReview || sUsed[sKeys.keyOf[i]] || !eligible(s))
                continue;
            const qint64 day = s.date.toJulianDay();
            const int begin = int(candidates.size());
            const auto [first, last] = matchable.window(s, toleranceDays);
            for (const auto *item = first; item < last; ++item) {
                const int j = item->index;
                const qint64 days = item->day > day ? item->day - day : day - item->day;
                const bool rel = relatedPair(i, *item);
                if (days == 0 || rel)
                    candidates.push_back({i, j, qint32((rel ? 100 : 0) - days)});
            }
            ranges[i] = {begin, int(candidates.size())};
        }
    }

    // Score groups per key, and each cashbook key's candidates.
    std::vector<std::vector<ScoreGroup>> sGroups(sKeys.size()), cGroups(cKeys.size());
    std::vector<int> cOffsets(cKeys.size() + 1, 0);
    for (int n = 0; n < int(candidates.size()); ++n) {
        const auto &x = candidates[n];
        addToGroups(sGroups[sKeys.keyOf[x.statement]], x.score, n);
        addToGroups(cGroups[cKeys.keyOf[x.cashbook]], x.score, n);
        ++cOffsets[cKeys.keyOf[x.cashbook] + 1];
    }
    for (int k = 0; k < cKeys.size(); ++k)
        cOffsets[k + 1] += cOffsets[k];
    const auto cCandidates = std::make_unique_for_overwrite<int[]>(std::size_t(candidates.size()));
    {
        std::vector<int> fill(cOffsets.begin(), cOffsets.end() - 1);
        for (int n = 0; n < int(candidates.size()); ++n)
            cCandidates[fill[cKeys.keyOf[candidates[n].cashbook]]++] = n;
    }

    std::vector<char> alive(candidates.size(), 1);
    std::vector<char> sDirtyMark(sKeys.size(), 0), cDirtyMark(cKeys.size(), 0);
    std::vector<int> sDirty, cDirty;
    auto markS = [&](int k) {
        if (!sDirtyMark[k]) {
            sDirtyMark[k] = 1;
            sDirty.push_back(k);
        }
    };
    auto markC = [&](int k) {
        if (!cDirtyMark[k]) {
            cDirtyMark[k] = 1;
            cDirty.push_back(k);
        }
    };
    auto drop = [&](int n) {
        if (!alive[n])
            return;
        alive[n] = 0;
        const auto &x = candidates[n];
        const int sk = sKeys.keyOf[x.statement], ck = cKeys.keyOf[x.cashbook];
        removeFromGroups(sGroups[sk], x.score, n);
        removeFromGroups(cGroups[ck], x.score, n);
        markS(sk);
        markC(ck);
    };
    for (int n = 0; n < int(candidates.size()); ++n) {
        markS(sKeys.keyOf[candidates[n].statement]);
        markC(cKeys.keyOf[candidates[n].cashbook]);
    }

    // Rounds: a candidate can only become acceptable when the groups of one of its keys change.
    std::vector<int> accepted;
    while (true) {
        accepted.clear();
        auto consider = [&](const ScoreGroup *group) {
            if (!group || group->count != 1)
                return;
            const int n = group->xorOfCandidates;
            const auto &x = candidates[n];
            const ScoreGroup *bs = best(sGroups[sKeys.keyOf[x.statement]]);
            const ScoreGroup *bc = best(cGroups[cKeys.keyOf[x.cashbook]]);
            if (bs && bc && bs->count == 1 && bc->count == 1 && bs->score == x.score && bc->score == x.score)
                accepted.push_back(n);
        };
        for (int k : sDirty) {
            sDirtyMark[k] = 0;
            consider(best(sGroups[k]));
        }
        for (int k : cDirty) {
            cDirtyMark[k] = 0;
            consider(best(cGroups[k]));
        }
        sDirty.clear();
        cDirty.clear();
        if (accepted.empty())
            break;
        std::sort(accepted.begin(), accepted.end());
        accepted.erase(std::unique(accepted.begin(), accepted.end()), accepted.end());
        for (int n : accepted)
            result.matched.push_back({S[candidates[n].statement], C[candidates[n].cashbook], false});
        for (int n : accepted) {
            const int sk = sKeys.keyOf[candidates[n].statement], ck = cKeys.keyOf[candidates[n].cashbook];
            sUsed[sk] = cUsed[ck] = 1;
            for (int i : sKeys.entries[sk])
                for (int m = ranges[i].first; m < ranges[i].second; ++m)
                    drop(m);
            for (int m = cOffsets[ck]; m < cOffsets[ck + 1]; ++m)
                drop(cCandidates[m]);
        }
    }

    result.unmatchedStatement.reserve(S.size());
    for (int i = 0; i < int(S.size()); ++i) {
        if (!sUsed[sKeys.keyOf[i]])
            result.unmatchedStatement.push_back(S[i]);
    }
    result.cashbookOnly.reserve(C.size());
    for (int j = 0; j < int(C.size()); ++j) {
        if (!cUsed[cKeys.keyOf[j]])
            result.cashbookOnly.push_back(C[j]);
    }

    // Suggestions: the best few within ten days of each unmatched statement entry, among the rows
    // left over (those needing review included); equal scores keep the cashbook order.
    const Buckets open(C, cTexts, [&](int j) { return !cUsed[cKeys.keyOf[j]]; });
    std::vector<int> wanting;
    for (int i = 0; i < int(S.size()); ++i) {
        if (!sUsed[sKeys.keyOf[i]] && eligible(S[i]))
            wanting.push_back(i);
    }
    std::vector<std::vector<Suggestion>> found(wanting.size());
    for (std::size_t w = 0; w < wanting.size(); ++w) {
        const int i = wanting[w];
        const auto [first, last] = open.window(S[i], suggestionDays);
        bestRows(first, last, S[i].date.toJulianDay(), sSignatures[i], sTexts[i], cTexts, suggestionLimit, found[w]);
    }
    std::size_t total = 0;
    for (const auto &list : found)
        total += list.size();
    result.suggestions.reserve(total);
    for (std::size_t w = 0; w < wanting.size(); ++w) {
        for (const auto &suggestion : found[w])
            result.suggestions.push_back({S[wanting[w]], C[suggestion.index], false});
    }
    return result;
}

#include "reconciliation/services/reconciliation_engine.h"

#include "reconciliation/services/reconciliation_parser.h"

#include <QHash>
#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <string>

// The rounds are run without repeating work: texts are normalised once, candidates are found
// through (amount, direction) buckets sorted by date and searched within the tolerance, each
// candidate is scored once, and later rounds only recount the entries whose candidates changed.
// Every entry keeps its candidates grouped by score with a count and the XOR of the candidate
// numbers, so a single best candidate is known without a scan. The texts of a window are only
// compared where their letter pairs allow a match (a window of many rows of one amount is
// filtered 64 rows at a time), and the suggestions take the unrelated rows nearest in days
// without ranking the rest.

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

// What rules most pairs out without touching the texts: the letter-pair sets of an entry's texts
// as needles (what the other entry's text must contain) and hays (what the entry's texts
// contain). A text too short to count as a needle is one that nothing contains (every bit set),
// one too short to count as a hay contains nothing. Related entries always pass mayRelate():
//   its reference in the other's reference or description:  needleRef   within the other's hay;
//   its description in the other's description:           needleDesc  within the other's hayDesc.
struct Filter {
    quint64 needleRef = ~quint64(0);
    quint64 hay = 0; // the reference (3 characters or more) and the description
    quint64 needleDesc = ~quint64(0);
    quint64 hayDesc = 0; // the description of 6 characters or more
};

Filter filterOf(const Texts &t)
{
    Filter f;
    if (t.reference.s.size() >= 3) {
        f.needleRef = t.reference.pairs;
        f.hay = t.reference.pairs;
    }
    f.hay |= t.description.pairs;
    if (t.description.s.size() >= 6) {
        f.needleDesc = t.description.pairs;
        f.hayDesc = t.description.pairs;
    }
    return f;
}

// False when `related` is certainly false; true when it may hold.
inline bool mayRelate(const Filter &a, const Filter &b)
{
    return !(a.needleRef & ~b.hay) || !(b.needleRef & ~a.hay) || !(a.needleDesc & ~b.hayDesc) ||
           !(b.needleDesc & ~a.hayDesc);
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

// Cashbook entries with a date, sorted by (amount, direction, day, input order), with their
// filters by place, and the filters again as bit columns: for each kind of filter and each of the
// 64 letter-pair bits, one bit per place. A window of hundreds of entries of one amount and
// direction is then filtered a word of 64 places at a time.
struct Buckets {
    struct Item {
        qint64 amount;
        int direction;
        qint64 day;
        int index;
    };
    std::vector<Item> items;
    std::vector<Filter> filters; // by place in `items`
    std::size_t words = 0;       // words of one column
    // columns[(kind * 64 + bit) * words + word]; kinds: needleRef, hay, needleDesc, hayDesc
    std::vector<quint64> columns;

    // The cashbook entries with a date that `take` admits.
    template <typename Take>
    Buckets(const std::vector<ReconciliationEntry> &cashbook, const std::vector<Filter> &cFilters, Take take)
    {
        items.reserve(cashbook.size());
        for (int i = 0; i < int(cashbook.size()); ++i) {
            const auto &c = cashbook[i];
            if (c.date.isValid() && take(i))
                items.push_back({c.amountCents, int(c.direction), c.date.toJulianDay(), i});
        }
        std::sort(items.begin(), items.end(), [](const Item &a, const Item &b) {
            return std::tie(a.amount, a.direction, a.day, a.index) < std::tie(b.amount, b.direction, b.day, b.index);
        });
        filters.reserve(items.size());
        for (const Item &item : items)
            filters.push_back(cFilters[std::size_t(item.index)]);
        words = (items.size() + 63) / 64;
        columns.assign(4 * 64 * words, 0);
        for (std::size_t p = 0; p < items.size(); ++p) {
            const Filter &f = filters[p];
            const quint64 masks[4] = {f.needleRef, f.hay, f.needleDesc, f.hayDesc};
            const quint64 bit = quint64(1) << (p % 64);
            for (std::size_t kind = 0; kind < 4; ++kind) {
                for (quint64 m = masks[kind]; m != 0; m &= m - 1)
                    columns[(kind * 64 + std::size_t(std::countr_zero(m))) * words + p / 64] |= bit;
            }
        }
    }

    // The places [first, last) of the entries of the entry's amount and direction dated within
    // `days` of it.
    std::pair<std::size_t, std::size_t> window(const ReconciliationEntry &s, qint64 days) const
    {
        const qint64 day = s.date.toJulianDay();
        const Item low{s.amountCents, int(s.direction), day - days, std::numeric_limits<int>::min()};
        const Item high{s.amountCents, int(s.direction), day + days, std::numeric_limits<int>::max()};
        auto less = [](const Item &a, const Item &b) {
            return std::tie(a.amount, a.direction, a.day, a.index) < std::tie(b.amount, b.direction, b.day, b.index);
        };
        const auto first = std::lower_bound(items.begin(), items.end(), low, less);
        const auto last = std::upper_bound(first, items.end(), high, less);
        return {std::size_t(first - items.begin()), std::size_t(last - items.begin())};
    }

    // The first place at or after `from` dated `day` or later (before `last`).
    std::size_t firstOnOrAfter(std::size_t from, std::size_t last, qint64 day) const
    {
        return std::size_t(std::partition_point(items.begin() + qsizetype(from), items.begin() + qsizetype(last),
                                                [day](const Item &item) { return item.day < day; }) -
                           items.begin());
    }

    // Calls `visit(place)` for every place in [first, last), in order, whose entry may relate to
    // an entry with filter `f`: a superset of the related ones.
    template <typename Visit> void mayRelateIn(const Filter &f, std::size_t first, std::size_t last, Visit visit) const
    {
        if (last - first < kColumnsFrom) {
            for (std::size_t p = first; p < last; ++p) {
                if (mayRelate(f, filters[p]))
                    visit(p);
            }
            return;
        }
        const std::size_t w0 = first / 64, w1 = (last + 63) / 64, n = w1 - w0;
        m_bits.assign(n, 0);
        m_work.resize(n);
        // Its needle within their hay: the columns of the needle's bits all set.
        auto needleIn = [&](quint64 needle, std::size_t hayKind) {
            // Every bit set: not a needle, or a text so long that its pairs fill the set; then
            // its own hay is full too and hayAround() below lets every row through.
            if (needle == ~quint64(0))
                return;
            std::fill(m_work.begin(), m_work.end(), ~quint64(0));
            for (quint64 m = needle; m != 0; m &= m - 1) {
                const quint64 *column = &columns[(hayKind * 64 + std::size_t(std::countr_zero(m))) * words + w0];
                for (std::size_t k = 0; k < n; ++k)
                    m_work[k] &= column[k];
            }
            for (std::size_t k = 0; k < n; ++k)
                m_bits[k] |= m_work[k];
        };
        // Their needle within its hay: none of the columns outside the hay set.
        auto hayAround = [&](quint64 hay, std::size_t needleKind) {
            std::fill(m_work.begin(), m_work.end(), 0);
            for (quint64 m = ~hay; m != 0; m &= m - 1) {
                const quint64 *column = &columns[(needleKind * 64 + std::size_t(std::countr_zero(m))) * words + w0];
                for (std::size_t k = 0; k < n; ++k)
                    m_work[k] |= column[k];
            }
            for (std::size_t k = 0; k < n; ++k)
                m_bits[k] |= ~m_work[k];
        };
        needleIn(f.needleRef, 1);
        hayAround(f.hay, 0);
        needleIn(f.needleDesc, 3);
        hayAround(f.hayDesc, 2);
        // Only the places of the window.
        m_bits.front() &= ~quint64(0) << (first % 64);
        if (last % 64 != 0)
            m_bits.back() &= ~quint64(0) >> (64 - last % 64);
        for (std::size_t k = 0; k < n; ++k) {
            for (quint64 m = m_bits[k]; m != 0; m &= m - 1)
                visit((w0 + k) * 64 + std::size_t(std::countr_zero(m)));
        }
    }

    // Below this many places a window is filtered place by place.
    static constexpr std::size_t kColumnsFrom = 64;

private:
    mutable std::vector<quint64> m_bits;
    mutable std::vector<quint64> m_work;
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

// The best few rows of the window [first, last) for one statement entry dated `day`, best first:
// related rows (100 minus the days between) before unrelated ones (minus the days), equal scores
// in cashbook order, appended to `out`. `related` lists the window's related places in order. The
// unrelated rows are taken day by day outwards from the entry's day, only as far as the few need;
// `top` is room to rank them in.
void bestRows(const Buckets &open, std::size_t first, std::size_t last, qint64 day,
              const std::vector<std::size_t> &related, int limit, std::vector<Suggestion> &top,
              std::vector<Suggestion> &out)
{
    top.clear();
    auto daysTo = [&](std::size_t p) {
        const qint64 d = open.items[p].day;
        return d > day ? d - day : day - d;
    };
    for (std::size_t p : related)
        top.push_back({100 - daysTo(p), open.items[p].index});
    const std::size_t wanted = std::size_t(limit) > related.size() ? std::size_t(limit) - related.size() : 0;
    std::size_t unrelated = 0;
    std::size_t left = open.firstOnOrAfter(first, last, day), right = left;
    for (qint64 d = 0; unrelated < wanted && (left > first || right < last); ++d) {
        auto take = [&](std::size_t p) {
            if (!std::binary_search(related.begin(), related.end(), p)) {
                top.push_back({-d, open.items[p].index});
                ++unrelated;
            }
        };
        for (; right < last && open.items[right].day == day + d; ++right)
            take(right);
        if (d > 0) {
            for (; left > first && open.items[left - 1].day == day - d; --left)
                take(left - 1);
        }
    }
    const std::size_t kept = std::min(top.size(), std::size_t(limit));
    std::partial_sort(top.begin(), top.begin() + qsizetype(kept), top.end(),
                      [](const Suggestion &a, const Suggestion &b) { return a.before(b); });
    out.insert(out.end(), top.begin(), top.begin() + qsizetype(kept));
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
    std::vector<Filter> sFilters(S.size()), cFilters(C.size());
    for (std::size_t i = 0; i < S.size(); ++i) {
        sTexts[i] = prepare(S[i]);
        sFilters[i] = filterOf(sTexts[i]);
    }
    for (std::size_t j = 0; j < C.size(); ++j) {
        cTexts[j] = prepare(C[j]);
        cFilters[j] = filterOf(cTexts[j]);
    }
    // The places of the window [first, last) of `buckets` related to statement entry i, in order.
    std::vector<std::size_t> relatedPlaces;
    auto findRelated = [&](const Buckets &buckets, int i, std::size_t first, std::size_t last) {
        relatedPlaces.clear();
        buckets.mayRelateIn(sFilters[i], first, last, [&](std::size_t p) {
            if (::related(sTexts[i], cTexts[std::size_t(buckets.items[p].index)]))
                relatedPlaces.push_back(p);
        });
    };

    // The rows that can still be paired automatically: not needing review, not confirmed.
    const Buckets matchable(C, cFilters, [&](int j) { return !C[j].needsReview && !cUsed[cKeys.keyOf[j]]; });

    // Candidates, each scored once, in statement order: the window's rows of the same day and its
    // related rows, in the window's order.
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
            findRelated(matchable, i, first, last);
            const std::size_t sameDay = matchable.firstOnOrAfter(first, last, day);
            const std::size_t sameDayEnd = matchable.firstOnOrAfter(sameDay, last, day + 1);
            auto add = [&](std::size_t p, bool rel) {
                const Buckets::Item &item = matchable.items[p];
                const qint64 days = item.day > day ? item.day - day : day - item.day;
                candidates.push_back({i, item.index, qint32((rel ? 100 : 0) - days)});
            };
            auto rel = relatedPlaces.begin();
            for (; rel != relatedPlaces.end() && *rel < sameDay; ++rel)
                add(*rel, true);
            for (std::size_t p = sameDay; p < sameDayEnd; ++p) {
                const bool isRelated = rel != relatedPlaces.end() && *rel == p;
                if (isRelated)
                    ++rel;
                add(p, isRelated);
            }
            for (; rel != relatedPlaces.end(); ++rel)
                add(*rel, true);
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
    const Buckets open(C, cFilters, [&](int j) { return !cUsed[cKeys.keyOf[j]]; });
    std::vector<int> wanting;
    for (int i = 0; i < int(S.size()); ++i) {
        if (!sUsed[sKeys.keyOf[i]] && eligible(S[i]))
            wanting.push_back(i);
    }
    // The suggestions of wanting[w] are found[offsets[w]] up to found[offsets[w + 1]].
    std::vector<Suggestion> found, top;
    found.reserve(wanting.size() * std::size_t(suggestionLimit));
    std::vector<std::size_t> offsets(wanting.size() + 1, 0);
    for (std::size_t w = 0; w < wanting.size(); ++w) {
        const int i = wanting[w];
        const auto [first, last] = open.window(S[i], suggestionDays);
        findRelated(open, i, first, last);
        bestRows(open, first, last, S[i].date.toJulianDay(), relatedPlaces, suggestionLimit, top, found);
        offsets[w + 1] = found.size();
    }
    result.suggestions.reserve(found.size());
    for (std::size_t w = 0; w < wanting.size(); ++w) {
        for (std::size_t k = offsets[w]; k < offsets[w + 1]; ++k)
            result.suggestions.push_back({S[wanting[w]], C[found[k].index], false});
    }
    return result;
}

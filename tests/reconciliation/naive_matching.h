/*
 * Computes a reconciliation result from statement entries S and cashbook entries C in three
 * passes. Confirmed pairs are taken first. Then rounds rebuild every candidate pair from scratch
 * and match the pairs that are the sole best for both of their entries. Finally each statement
 * entry left over gets suggestions. Cashbook entries are grouped in buckets keyed by amount in
 * cents and direction, so only pairs with equal amounts and the same direction are ever looked at.
 * The used sets are keyed by id, so two entries sharing an id count as one.
 */
#pragma once

// The matching rounds written the plain way: every round collects every candidate again and
// counts the bests over all of them. Slow, but a direct reading of the rules, so the engine's
// results are checked against it and the benchmark measures the engine beside it.

#include "reconciliation/services/reconciliation_engine.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

namespace naive_matching {

inline ReconciliationResult compare(const std::vector<ReconciliationEntry> &S,
                                    const std::vector<ReconciliationEntry> &C,
                                    const ReconciliationConfirmations &confirmed, int T)
{
    using E = ReconciliationEngine;
    ReconciliationResult result;
    QHash<QString, const ReconciliationEntry *> sById, cById;
    for (const auto &s : S)
        sById.insert(s.id, &s);
    for (const auto &c : C)
        cById.insert(c.id, &c);
    std::map<std::pair<qint64, int>, std::vector<const ReconciliationEntry *>> buckets;
    for (const auto &c : C)
        buckets[{c.amountCents, int(c.direction)}].push_back(&c);
    QSet<QString> sUsed, cUsed;

    // Confirmed pairs are applied in the order pairs() gives them. A pair is skipped if either id
    // is unknown, either side needs review, the two are not compatible, or either side was already
    // used, so the earlier of two pairs sharing an id wins. These matches carry true, the later
    // ones false.
    for (const auto &[sid, cid] : confirmed.pairs()) {
        const auto *s = sById.value(sid), *c = cById.value(cid);
        if (!s || !c || s->needsReview || c->needsReview || !E::compatible(*s, *c) || sUsed.contains(sid) ||
            cUsed.contains(cid))
            continue;
        result.matched.push_back({*s, *c, true});
        sUsed.insert(sid);
        cUsed.insert(cid);
    }

    struct Candidate {
        const ReconciliationEntry *s, *c;
        qint64 score;
    };
    while (true) {
        std::vector<Candidate> candidates;
        for (const auto &s : S) {
            if (s.needsReview || sUsed.contains(s.id))
                continue;
            const auto it = buckets.find({s.amountCents, int(s.direction)});
            if (it == buckets.end())
                continue;
            for (const auto *c : it->second) {
                if (c->needsReview || cUsed.contains(c->id) || s.amountCents <= 0 ||
                    s.direction == ReconciliationDirection::unknown || s.amountCents != c->amountCents ||
                    s.direction != c->direction)
                    continue;
                const qint64 days = E::daysBetween(s.date, c->date);
                if (days > T)
                    continue;
                const bool rel = E::related(s, *c);
                // A candidate needs the same date or related entries, and T caps the day gap. The
                // score is 100 when related, minus the days between. So related entries 3 days
                // apart score 97, a same-day unrelated pair scores 0 and a same-day related pair
                // scores 100.
                if (days == 0 || rel)
                    candidates.push_back({&s, c, (rel ? 100 : 0) - days});
            }
        }
        if (candidates.empty())
            break;
        QHash<QString, std::pair<qint64, int>> sBest, cBest;
        // The lambda keeps, per id, the best score seen and how many candidates reach it. A higher
        // score resets the count to 1, an equal one adds 1.
        auto count = [](QHash<QString, std::pair<qint64, int>> &best, const QString &id, qint64 score) {
            auto it = best.find(id);
            if (it == best.end())
                best.insert(id, {score, 1});
            else if (score > it->first)
                *it = {score, 1};
            else if (score == it->first)
                ++it->second;
        };
        for (const auto &x : candidates) {
            count(sBest, x.s->id, x.score);
            count(cBest, x.c->id, x.score);
        }
        bool any = false;
        for (const auto &x : candidates) {
            const auto bs = sBest.value(x.s->id), bc = cBest.value(x.c->id);
            // A pair is matched only when it is the single best for its statement entry and for
            // its cashbook entry, so no entry can be matched twice in one round. Ties wait for a
            // later round; if a round matches nothing the loop stops and the tied entries stay
            // unmatched.
            if (bs.first == x.score && bs.second == 1 && bc.first == x.score && bc.second == 1) {
                result.matched.push_back({*x.s, *x.c, false});
                sUsed.insert(x.s->id);
                cUsed.insert(x.c->id);
                any = true;
            }
        }
        if (!any)
            break;
    }

    for (const auto &s : S)
        if (!sUsed.contains(s.id))
            result.unmatchedStatement.push_back(s);
    for (const auto &c : C)
        if (!cUsed.contains(c.id))
            result.cashbookOnly.push_back(c);

    // Each unmatched statement entry, including one that needs review, gets up to five unused
    // cashbook entries with the same amount and direction and at most 10 days apart. The
    // needsReview flag is not checked here, and the cap is a fixed 10 rather than T.
    for (const auto &s : result.unmatchedStatement) {
        const auto it = buckets.find({s.amountCents, int(s.direction)});
        if (it == buckets.end())
            continue;
        std::vector<std::pair<qint64, const ReconciliationEntry *>> kept;
        for (const auto *c : it->second) {
            if (cUsed.contains(c->id) || s.amountCents <= 0 || s.amountCents != c->amountCents ||
                s.direction == ReconciliationDirection::unknown || s.direction != c->direction ||
                E::daysBetween(s.date, c->date) > 10)
                continue;
            kept.push_back({E::score(s, *c), c});
        }
        // The highest E::score comes first; stable_sort keeps the bucket's own order among equal
        // scores, so the five kept are fixed.
        std::stable_sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        for (std::size_t i = 0; i < kept.size() && i < 5; ++i)
            result.suggestions.push_back({s, *kept[i].second, false});
    }
    return result;
}

} // namespace naive_matching

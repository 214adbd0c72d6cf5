#pragma once

#include "reconciliation/services/reconciliation_records.h"

// Pairs bank statement entries with cashbook entries. Pure functions: nothing is kept between
// calls and no input is changed.
class ReconciliationEngine {
public:
    // Confirmed pairs first (any distance apart), then automatic rounds: in each round every
    // statement entry and cashbook entry of the same amount and direction within the tolerance,
    // on the same day or with related texts, is a candidate scored 100 when related, minus the
    // days between; a candidate that is the single best of both its entries is accepted. Then up
    // to 5 suggestions within 10 days for each unmatched statement entry. Never fails.
    static ReconciliationResult compare(const std::vector<ReconciliationEntry> &statement,
                                        const std::vector<ReconciliationEntry> &cashbook,
                                        const ReconciliationConfirmations &confirmed, int toleranceDays);

    // Whether the references and descriptions of the two entries point to the same transaction.
    static bool related(const ReconciliationEntry &a, const ReconciliationEntry &b);
    // Same amount above 0 and the same known direction.
    static bool compatible(const ReconciliationEntry &a, const ReconciliationEntry &b);
    // Whole calendar days between the two dates (never negative). A missing date is further
    // from everything than any tolerance.
    static qint64 daysBetween(QDate a, QDate b);
    // 100 when related, minus the days between.
    static qint64 score(const ReconciliationEntry &statement, const ReconciliationEntry &cashbook);

    static constexpr int suggestionLimit = 5;
    static constexpr int suggestionDays = 10;
};

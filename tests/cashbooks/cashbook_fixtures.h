#pragma once

// Cashbook report replies as the server sends them, for the cashbook and reconciliation tests.

#include "core/util/json.h"

#include <QString>

namespace cashbook_fixtures {

// One row; the amounts as JSON numbers.
inline ordered_json row(int id, const char *date, const char *description, double payment, double deposit,
                        double balance, const char *account = "ZT0001", const char *bank = "N2")
{
    return {{"id", id},
            {"acno", account},
            {"datum", date},
            {"rdat", date},
            {"tyd", "093015"},
            {"besk", description},
            {"ref", "REF" + std::to_string(id)},
            {"bank", bank},
            {"dt", payment},
            {"kt", deposit},
            {"balance", balance}};
}

// A reply holding the rows as page `page` of `totalPages`.
inline ordered_json report(ordered_json rows, int page = 1, int totalPages = 1, int totalRows = -1,
                           ordered_json banks = ordered_json::array({"N2", "Y1"}),
                           ordered_json accounts = ordered_json::array({"ZT0001", "P0042"}))
{
    const int count = totalRows >= 0 ? totalRows : int(rows.size());
    return {{"success", true},
            {"filters",
             {{"start_date", "20250301"}, {"end_date", "20250331"}, {"bank", ""}, {"account", ""}, {"nil_balance", 0}}},
            {"opening_balance", 1000.5},
            {"totals", {{"payments", 250.25}, {"deposits", 1200}, {"closing_balance", 1950.25}}},
            {"pagination", {{"page", page}, {"limit", 50}, {"total_rows", count}, {"total_pages", totalPages}}},
            {"banks", banks},
            {"accounts", accounts},
            {"data", rows}};
}

} // namespace cashbook_fixtures

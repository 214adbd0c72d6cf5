/*
 * Builds deterministic JSON replies for the benchmarks: balances hold one flat record per account,
 * and ledger nests transaction lines under each account. Values cycle by index through modulo, and
 * some amounts arrive as strings while others arrive as numbers.
 */
#pragma once

// The balances and ledger accounts replies of the benchmarks at their largest, as the server
// sends them.

#include "core/util/json.h"

#include <QByteArray>
#include <string>

namespace balances_replies {

// `count` accounts; a Z group closes every 500 accounts.
inline ordered_json balances(int count)
{
    ordered_json accounts = ordered_json::array();
    for (int i = 0; i < count; ++i) {
        // The last 50 of every block of 500 are Z accounts; for i = 950, 950 % 500 = 450, so its
        // number is Z100950.
        const bool z = i % 500 >= 450;
        const std::string acno = (z ? "Z" : "P") + std::to_string(100000 + i);
        accounts.push_back({{"acno", acno},
                            {"par1", "Estate late client " + std::to_string(i)},
                            {"par2", "Executor and heirs of the estate"},
                            {"business", {{"debit", 10}, {"credit", 5}, {"balance", std::to_string(i % 977) + ".25"}}},
                            {"trust_balance", double(i % 313) / 4},
                            {"balance", double(i % 1013) / 8}});
    }
    // The counts follow the argument, with four transactions claimed per account, so 10,000
    // accounts claim 40,000.
    return {{"success", true},
            {"edate", "20240305"},
            {"account_count", count},
            {"transaction_count", count * 4},
            {"grand_totals", {{"balance", 1}}},
            {"accounts", accounts}};
}

// `accounts` accounts of `linesEach` lines.
inline ordered_json ledger(int accounts, int linesEach)
{
    ordered_json list = ordered_json::array();
    for (int a = 0; a < accounts; ++a) {
        ordered_json lines = ordered_json::array();
        for (int l = 0; l < linesEach; ++l)
            lines.push_back({{"date", "202603" + std::to_string(10 + l % 18)},
                             {"description", "Transfer of trust money on account of fees, line " + std::to_string(l)},
                             {"reference", "REF" + std::to_string(a * 100 + l)},
                             {"business_debit", "R 1,234.50"},
                             {"business_credit", 0},
                             {"trust_debit", 12.5},
                             {"trust_credit", "0"},
                             {"trust_balance", -1234.5 + l}});
        // Numbers follow the balances scheme, P plus 100000 plus the index, but no ledger account
        // takes the Z prefix.
        list.push_back({{"account_number", "P" + std::to_string(100000 + a)},
                        {"name", "Estate late client " + std::to_string(a)},
                        {"party1", "First party"},
                        {"party2", "Second party"},
                        {"income_account", "4000"},
                        {"business_balance", 1234567.891},
                        {"trust_balance", "-1234.50"},
                        {"totals", {{"business_debit", 1}, {"business_credit", 2}, {"trust_debit", 3}}},
                        {"transactions", lines}});
    }
    return {{"success", true}, {"accounts", list}};
}

} // namespace balances_replies

#pragma once

// Statement of account replies as invoice.php sends them, for the statement tests and benchmark.

#include "core/util/json.h"

#include <QDateTime>
#include <QStringList>
#include <initializer_list>

namespace statement_fixtures {

// One server row: id, date, type and its amounts (keys such as "trust_credit").
inline ordered_json row(qint64 id, const char *date, const char *type, ordered_json amounts = ordered_json::object(),
                        const char *description = "entry")
{
    ordered_json r{{"id", id},         {"account", "A12"},           {"date", date},
                   {"time", "101500"}, {"description", description}, {"reference", "R" + std::to_string(id)},
                   {"type", type}};
    for (const auto &item : amounts.items())
        r[item.key()] = item.value();
    return r;
}

// A successful reply with that header and rows.
inline ordered_json reply(ordered_json account, ordered_json rows, ordered_json extra = ordered_json::object())
{
    ordered_json r{{"success", true}, {"account", std::move(account)}, {"data", std::move(rows)}};
    for (const auto &item : extra.items())
        r[item.key()] = item.value();
    return r;
}

// Capital 10000 opened 20240101 at 15.5 % with a judgment cost of 1500; a trust credit of 2000
// on 20240131 (row 11, TKK) and a fee of 500 on 20240215 (row 12). On 1 March 2024 at 09:00
// (workedExampleNow) its statement closes at 10471.75.
inline ordered_json workedExample()
{
    return reply({{"account_number", "A12"},
                  {"name", "Jones"},
                  {"amount", 10000},
                  {"opened_date", "20240101"},
                  {"irate", 15.5},
                  {"judgementcost", "1500"}},
                 {row(12, "20240215", "FEE", {{"business_debit", 500}}, "Fee"),
                  row(11, "20240131", "TKK", {{"trust_credit", 2000}}, "Payment received")},
                 {{"total_credits", 2000}});
}

// No capital and no interest: a fee of 250 (id 1), a fee of 100 less 40 (id 2, its commission
// 4.60 follows), a trust credit of 100 (id 3, TKK; its commission 11.50 follows) and the
// judgment cost of 300 last. Closes at 526.10.
inline ordered_json plainStatement(const char *account = "A12")
{
    return reply({{"account_number", account}, {"name", "Jones"}, {"irate", 0}, {"judgementcost", "300"}},
                 {row(1, "20240201", "FEE", {{"business_debit", 250}}, "Drafting"),
                  row(2, "20240202", "FEE", {{"business_debit", 100}, {"business_credit", 40}}, "Fee less payment"),
                  row(3, "20240203", "TKK", {{"trust_credit", 100}}, "Trust payment")},
                 {{"total_credits", 140}});
}

// Texts written as UTF-8 literals.
inline QStringList texts(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *item : items)
        out << QString::fromUtf8(item);
    return out;
}

inline QDateTime workedExampleNow()
{
    return QDateTime(QDate(2024, 3, 1), QTime(9, 0));
}

} // namespace statement_fixtures

/*
 * Reads the server's JSON reply into the statement records. Each field takes the first of its key
 * names whose value is not null, texts through json::toText and amounts through _toDouble.
 * AccountTransactionsResponse::fromJson reads the account, keeps the object rows of "data" and
 * puts them in statement order with sortRows. upperIs is the case-insensitive type test the row
 * builder also uses. refuseAmountsBeyondLargest checks a read reply's figures separately from
 * reading.
 */
#include "statements/services/statement_records.h"

#include "core/util/failures.h"
#include "core/util/money.h"
#include "core/util/reply_amount.h"

#include <QList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The first of the keys whose value is present and not null, as text; empty when none is.
QString statementText(const ordered_json &json, std::initializer_list<const char *> keys)
{
    // Only a null value is passed over, so an empty text under the first key still wins over a
    // later key.
    for (const char *key : keys) {
        const ordered_json &value = json::member(json, key);
        if (!value.is_null())
            return json::toText(value);
    }
    return {};
}

const ordered_json &statementValue(const ordered_json &json, std::initializer_list<const char *> keys)
{
    // The result is a reference, so the no-key case needs a null value that outlives the call.
    static const ordered_json none;
    for (const char *key : keys) {
        const ordered_json &value = json::member(json, key);
        if (!value.is_null())
            return value;
    }
    return none;
}

// Where a row stands in the statement: opening rows first, total rows last.
int statementRowBand(const QString &type)
{
    // There is no trimming here: " OPENING" with a leading space falls in the middle band.
    if (statement::upperIs(type, QLatin1StringView("OPENING")))
        return 0;
    if (statement::upperIs(type, QLatin1StringView("TOTAL")))
        return 2;
    return 1;
}

} // namespace

namespace statement {

qint64 _toInt(const ordered_json &value)
{
    if (value.is_null())
        return 0;
    if (value.is_number_unsigned()) {
        const auto n = value.get<quint64>();
        // A value above qint64's maximum, e.g. 2^64 - 1, gives 0 rather than a wrapped negative.
        return n > quint64(std::numeric_limits<qint64>::max()) ? 0 : qint64(n);
    }
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_float()) {
        // Truncating first turns 17.9 into 17 and -17.9 into -17; NaN and infinities fail
        // isfinite. -2^63 is qint64's minimum itself and so is kept.
        const double d = std::trunc(value.get<double>());
        // 2^63 is the first double beyond qint64.
        if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
            return 0;
        return qint64(d);
    }
    // Text and other kinds go through their text form, giving 0 when it is not an integer.
    return json::toInt(json::toText(value)).value_or(0);
}

double _toDouble(const ordered_json &value)
{
    return reply_amount::number(value, reply_amount::Grouping::Commas);
}

bool upperIs(QStringView text, QLatin1StringView word)
{
    // ASCII text is compared in place; other text is put in capitals first, since a few letters
    // become ASCII ones there (the dotless i becomes I).
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return text.toString().toUpper() == word;
    }
    // Every character is ASCII from here, one QChar to one char, so the lengths must match: "tkk "
    // with a trailing space is not "TKK".
    if (text.size() != word.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char c = char(text[i].unicode());
        // Only the text is raised to capitals, so the word must already be in capitals to match.
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        if (c != word[i].toLatin1())
            return false;
    }
    return true;
}

void sortRows(QList<StatementTransaction> &rows)
{
    // Each row's band worked out once, not at every comparison.
    QList<std::pair<int, qsizetype>> order;
    order.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        order.append({statementRowBand(rows[i].type), i});
    // Within a band, ties fall to date text, then time text, then id. These compare as strings, so
    // a yyyyMMdd date and an ISO one in the same reply do not order as dates.
    std::stable_sort(order.begin(), order.end(), [&rows](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        const StatementTransaction &x = rows[a.second];
        const StatementTransaction &y = rows[b.second];
        if (const int c = x.date.compare(y.date); c != 0)
            return c < 0;
        if (const int c = x.time.compare(y.time); c != 0)
            return c < 0;
        return x.id < y.id;
    });
    QList<StatementTransaction> sorted;
    sorted.reserve(rows.size());
    // Every index appears once in order, so each row is moved exactly once.
    for (const auto &entry : order)
        sorted.append(std::move(rows[entry.second]));
    rows = std::move(sorted);
}

QString amountsBeyondLargestText()
{
    return QStringLiteral("The statement's amounts run beyond ") + Money::largestTyped().rand() +
           QStringLiteral(". Please check the account's amounts and interest rate.");
}

QString unreadableAmountText()
{
    return QStringLiteral("The statement holds an amount that cannot be read. Please check the account's amounts and "
                          "interest rate.");
}

void refuseAmountsBeyondLargest(const AccountTransactionsResponse &reply)
{
    const StatementAccountInfo &a = reply.account;
    // Capital and judgment cost are read here from their stored forms, since the account keeps
    // them unread.
    QList<double> amounts{_toDouble(a.amount), _toDouble(json::fromQString(a.judgementcost)), reply.totalCredits};
    amounts.reserve(amounts.size() + reply.transactions.size() * 7);
    for (const StatementTransaction &row : reply.transactions)
        amounts << row.businessDebit << row.businessCredit << row.trustDebit << row.trustCredit << row.businessBalance
                << row.trustBalance << row.balance;
    // NaN stands for a figure that cannot be read (see _toDouble).
    if (std::isnan(a.interestRate) ||
        std::any_of(amounts.begin(), amounts.end(), [](double v) { return std::isnan(v); }))
        throw failures::Exception(unreadableAmountText());
    // Unreadable is tested first, so a reply with both a NaN and an infinite figure reports the
    // unreadable text. Here the interest rate need only be finite, while every amount must also
    // pass reply_amount::showable.
    if (!std::isfinite(a.interestRate) || !std::all_of(amounts.begin(), amounts.end(), reply_amount::showable))
        throw failures::Exception(amountsBeyondLargestText());
}

} // namespace statement

StatementAccountInfo StatementAccountInfo::fromJson(const ordered_json &json)
{
    StatementAccountInfo a;
    a.acno = statementText(json, {"account_number", "acno"});
    a.name = statementText(json, {"name"});
    a.judgementcost = statementText(json, {"judgementcost"});
    a.party1 = statementText(json, {"par1", "party1"});
    a.party2 = statementText(json, {"par2", "party2"});
    a.address = statementText(json, {"ad2", "address2"});
    a.epos = statementText(json, {"epos"});
    a.tel = statementText(json, {"tel"});
    a.ksel = statementText(json, {"ksel"});
    a.clientReference = statementText(json, {"client_reference"});
    a.otherReference = statementText(json, {"other_reference"});
    a.amount = json::member(json, "amount");
    // annualRate in the row builder later reads a rate above 1 as a percentage.
    a.interestRate = statement::_toDouble(statementValue(json, {"irate", "interest_rate"}));
    a.openedDate = statementText(json, {"opened_date"});
    return a;
}

StatementTransaction StatementTransaction::fromJson(const ordered_json &json)
{
    using statement::_toDouble;
    StatementTransaction t;
    // An id text such as "17" reads as 17; one that is not an integer gives 0.
    t.id = statement::_toInt(json::member(json, "id"));
    t.account = statementText(json, {"account"});
    t.date = statementText(json, {"date"});
    t.judgementcost = statementText(json, {"judgementcost"});
    t.realDate = statementText(json, {"real_date"});
    t.time = statementText(json, {"time"});
    t.description = statementText(json, {"description"});
    t.reference = statementText(json, {"reference"});
    t.businessDebit = _toDouble(json::member(json, "business_debit"));
    t.businessCredit = _toDouble(json::member(json, "business_credit"));
    t.trustDebit = _toDouble(json::member(json, "trust_debit"));
    t.trustCredit = _toDouble(json::member(json, "trust_credit"));
    t.businessBalance = _toDouble(json::member(json, "business_balance"));
    t.trustBalance = _toDouble(json::member(json, "trust_balance"));
    t.balance = _toDouble(json::member(json, "balance"));
    t.type = statementText(json, {"type"});
    t.flags = statementText(json, {"flags"});
    t.kids = statementText(json, {"kids"});
    return t;
}

AccountTransactionsResponse AccountTransactionsResponse::fromJson(const ordered_json &json)
{
    AccountTransactionsResponse r;
    r.account = StatementAccountInfo::fromJson(json::member(json, "account")); // a non-object reads as empty
    const ordered_json &data = json::member(json, "data");
    // A "data" member that is not an array gives no rows; entries that are not objects are
    // dropped.
    if (data.is_array()) {
        r.transactions.reserve(qsizetype(data.size()));
        for (const ordered_json &row : data) {
            if (row.is_object())
                r.transactions.append(StatementTransaction::fromJson(row));
        }
    }
    statement::sortRows(r.transactions);
    const ordered_json &total = json::member(json, "total_credits");
    // The nested "totals" member is read only when the top-level value is null; when both are null
    // the result is 0.
    r.totalCredits =
        statement::_toDouble(total.is_null() ? json::member(json::member(json, "totals"), "total_credits") : total);
    return r;
}

AccountSearchResult AccountSearchResult::fromJson(const ordered_json &json)
{
    return {statementText(json, {"account_number", "acno", "account"}), statementText(json, {"name", "client_name"})};
}

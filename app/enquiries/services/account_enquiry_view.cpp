/*
 * Builds the account enquiry's transaction list configuration once and shares it: ten groups made
 * by groupOf, ten sorts, the finite-non-zero amount rule, searchText and the page size. The sort
 * keys come from dateKey, the type code, trimmed lower-case texts or amountKey. group() and
 * _transactionTypeLabel read that single static configuration, so the order of the groups in
 * makeConfig must follow TransactionGroup. The remaining functions keep no state; they turn rows,
 * counts, dates and account suggestions into the texts the screen shows, and decide how a Retrieve
 * press proceeds.
 */
#include "enquiries/services/account_enquiry_view.h"

#include "core/util/date_text.h"
#include "enquiries/services/enquiry_text.h"

#include <QRegularExpression>
#include <cmath>

namespace account_enquiry_view {
namespace {

// Names of the list's kit, as type aliases (a using-declaration would reach into the batch).
using Group = transaction_list::Group;
using Key = transaction_list::Key;
using Sort = transaction_list::Sort;

// Example: ("Trust", {"TCR", "TDT"}, false, false) is listed as "Trust (TCR, TDT)", while
// ("Transfer", {"OOP"}, true, false) is listed as "Transfer" because byCodeOnly is set.
transaction_list::Group groupOf(const char *label, QStringList codes, bool byCodeOnly, bool typeCategory)
{
    Group g;
    g.label = QString::fromUtf8(label);
    g.codes = std::move(codes);
    g.byCodeOnly = byCodeOnly;
    g.typeCategory = typeCategory;
    // Listed by the label alone when it has no codes or either flag, else with its codes.
    g.entry = g.codes.isEmpty() || byCodeOnly || typeCategory
                  ? g.label
                  : g.label + QStringLiteral(" (") + g.codes.join(QStringLiteral(", ")) + u')';
    return g;
}

// A NaN or infinite amount gives the empty key (std::monostate), which sorts after every real key
// in either direction. Any finite amount, zero and negatives included, is a numeric key.
Key amountKey(double amount)
{
    if (const auto value = _parseAmount(amount))
        return *value;
    return std::monostate{};
}

// A date that _transactionDate cannot read gives the empty key. A readable one becomes its
// milliseconds since the epoch as a double, so dates compare as plain numbers.
Key dateKey(const AccountTransaction &row)
{
    if (const auto moment = _transactionDate(row.date))
        return double(moment->toMSecsSinceEpoch());
    return std::monostate{};
}

// The groups must stay in TransactionGroup order and the sorts in TransactionSort order. group()
// indexes the groups by the enum's value, so inserting or moving an entry here without the enum
// shifts every lookup after it.
transaction_list::Config makeConfig()
{
    transaction_list::Config c;
    c.groups = {
        groupOf("All transactions", {}, false, false),
        groupOf("Trust", {QStringLiteral("TCR"), QStringLiteral("TDT")}, false, false),
        groupOf("Business", {QStringLiteral("BDT"), QStringLiteral("BCR")}, false, false),
        groupOf("Transfer", {QStringLiteral("OOP")}, true, false),
        groupOf("Trust Receipts", {QStringLiteral("TCR"), QStringLiteral("EFT"), QStringLiteral("TKK")}, false, true),
        groupOf("Trust Debit", {QStringLiteral("TDT")}, false, true),
        groupOf("Business Credit", {QStringLiteral("BCR")}, false, true),
        groupOf("Business Cheques", {QStringLiteral("BDT"), QStringLiteral("TT")}, false, true),
        groupOf("T JOURNAL", {QStringLiteral("TJA"), QStringLiteral("TJ")}, true, false),
        groupOf("Fees", {QStringLiteral("FO"), QStringLiteral("FEES")}, true, false)};
    const auto sort = [](const char *label, std::function<Key(const AccountTransaction &)> key) {
        return Sort{QString::fromUtf8(label), std::move(key)};
    };
    // The text sorts compare trimmed, lower-cased text, so case and surrounding blanks never
    // change a row's place. Ledger order is the only sort given no key function.
    c.sorts = {
        sort("Ledger order", {}),
        sort("Date", dateKey),
        sort("Transaction type", [](const AccountTransaction &r) { return Key(r.typeCode()); }),
        sort("Description", [](const AccountTransaction &r) { return Key(r.description.trimmed().toLower()); }),
        sort("Reference", [](const AccountTransaction &r) { return Key(r.reference.trimmed().toLower()); }),
        sort("Business debit", [](const AccountTransaction &r) { return amountKey(r.businessDebit); }),
        sort("Business credit", [](const AccountTransaction &r) { return amountKey(r.businessCredit); }),
        sort("Trust debit", [](const AccountTransaction &r) { return amountKey(r.trustDebit); }),
        sort("Trust credit", [](const AccountTransaction &r) { return amountKey(r.trustCredit); }),
        sort("Balance", [](const AccountTransaction &r) { return amountKey(r.balance); }),
    };
    // This is the same rule _matchesSelectedCodes passes, so the list's grouping and that helper
    // agree on which amounts count.
    c.amountRule = transaction_list::AmountRule::FiniteNonZero;
    c.searchText = searchText;
    c.pageSize = kPageSize;
    return c;
}

} // namespace

// A function-local static: it is built on the first call, initialised once even when first calls
// run concurrently (as C++ guarantees), and every caller gets a reference to the same object for
// the program's life.
const transaction_list::Config &config()
{
    static const transaction_list::Config c = makeConfig();
    return c;
}

// Indexes by the enum's underlying value, so TransactionGroup::trust (1) reads the second entry,
// "Trust".
const transaction_list::Group &group(TransactionGroup which)
{
    return config().groups.at(int(which));
}

QString _typeCode(const QString &type)
{
    return type.trimmed().toUpper();
}

// Example: " eft " trims and upper-cases to "EFT", which the "Trust Receipts" group lists, so its
// label is returned. A code that no category group holds comes back as the code itself.
QString _transactionTypeLabel(const QString &type)
{
    const QString code = _typeCode(type);
    if (const Group *category = transaction_list::categoryOf(code, config().groups))
        return category->label;
    return code;
}

// When rearrangedDate yields nothing, the trimmed text is returned unchanged, so an unreadable
// date still displays as sent.
QString _displayDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    return enquiry_text::rearrangedDate(trimmed, u'/').value_or(trimmed);
}

QString _money(double amount)
{
    return enquiry_text::plainAmount(amount);
}

// NaN and both infinities give none; every finite value passes through unchanged.
std::optional<double> _parseAmount(double amount)
{
    if (!std::isfinite(amount))
        return std::nullopt;
    return amount;
}

std::optional<QDateTime> _transactionDate(const QString &text)
{
    // d/m/yyyy, compiled once.
    static const QRegularExpression dayMonthYear(QStringLiteral("\\A([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})\\z"));
    QString trimmed = text.trimmed();
    // The anchors (\A and \z) make only a whole d/m/yyyy text match. Example: "5/3/2017" captures
    // "5", "3" and "2017" and becomes "2017-03-05", read day first. "5/3/2017 10:00" does not
    // match and goes to readDate as it is.
    if (const QRegularExpressionMatch m = dayMonthYear.match(trimmed); m.hasMatch())
        trimmed =
            m.captured(3) + u'-' + m.captured(2).rightJustified(2, u'0') + u'-' + m.captured(1).rightJustified(2, u'0');
    return enquiry_text::readDate(trimmed);
}

// With matchRecordedType false, only the amount columns decide. A row whose own type is in the set
// but whose columns for those codes are zero is then left out.
bool _matchesSelectedCodes(const AccountTransaction &row, const QStringList &codes, bool matchRecordedType)
{
    if (matchRecordedType && codes.contains(row.typeCode()))
        return true;
    return transaction_list::carriesMoney(row, codes, transaction_list::AmountRule::FiniteNonZero);
}

// Both the displayed and the raw date go in, so either form finds the row. The raw type and its
// group label also go in, so typing a label such as "trust receipts" finds rows whose code belongs
// to that group.
QString searchText(const AccountTransaction &row)
{
    const QStringList parts{_displayDate(row.date),
                            row.date,
                            row.description,
                            row.reference,
                            _money(row.businessDebit),
                            _money(row.businessCredit),
                            _money(row.trustDebit),
                            _money(row.trustCredit),
                            _money(row.balance),
                            row.type,
                            _transactionTypeLabel(row.type),
                            row.flags,
                            row.kids};
    return parts.join(u' ').toLower();
}

QString pageText(const transaction_list::Paging &p)
{
    return QStringLiteral("Page %1 of %2  \u2022  %3\u2013%4 of %5 transactions")
        .arg(p.page)
        .arg(p.pageCount)
        .arg(p.first)
        .arg(p.last)
        .arg(p.total);
}

QString rowCountText(qsizetype onPage, qsizetype inReport, bool wide)
{
    if (wide)
        return QStringLiteral("%1 / %2").arg(onPage).arg(inReport);
    return QStringLiteral("Showing %1 of %2 transactions").arg(onPage).arg(inReport);
}

QString pageCountText(qsizetype onPage, qsizetype inReport, bool filtered)
{
    if (filtered)
        return QStringLiteral("%1 / %2").arg(onPage).arg(inReport);
    return QString::number(onPage);
}

// Unfiltered, this shows the report's total rather than the page's rows. Example: with 50 on the
// page of 120, it shows "120" unfiltered and "50 / 120" filtered.
QString headingCountText(qsizetype onPage, qsizetype inReport, bool filtered)
{
    return filtered ? pageCountText(onPage, inReport, true) : QString::number(inReport);
}

QString summaryLabel(bool filtered)
{
    return filtered ? QStringLiteral("FILTERED TRANSACTIONS") : QStringLiteral("ALL TRANSACTIONS");
}

// The first day of the target month is always a valid date, so its daysInMonth can clamp the day.
// Example: 29 February 2108 goes to the year 2100, which is not a leap year, giving 28 February
// 2100; 31 March 2025 gives 31 March 2017.
QDate defaultStart(QDate today)
{
    const int year = today.year() - 8;
    const QDate first(year, today.month(), 1);
    return QDate(year, today.month(), std::min(today.day(), first.daysInMonth()));
}

// Compared through typeCode, so " tj " counts as "TJ".
std::optional<QString> journalNote(const AccountTransaction &row)
{
    const QString code = row.typeCode();
    if (code == u"TJA" || code == u"TJ")
        return QStringLiteral("The destination/source account is not identified by the current transaction response.");
    return std::nullopt;
}

// An exact account match wins first, even while no suggestions are shown. After that, total is the
// server's count, not the list's size. Example: one suggestion shown but a total of 3 gives
// choose. Suggestions shown but empty fall through to load.
RetrieveStep retrieveStep(const QString &text, const QList<Client> &suggestions, qint64 total, bool suggestionsShown)
{
    const QString wanted = text.trimmed();
    for (qsizetype i = 0; i < suggestions.size(); ++i)
        if (suggestions.at(i).acno.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return {RetrieveStep::Kind::take, i};
    if (suggestionsShown && !suggestions.isEmpty()) {
        if (total != 1)
            return {RetrieveStep::Kind::choose, -1};
        return {RetrieveStep::Kind::take, 0};
    }
    return {RetrieveStep::Kind::load, -1};
}

QString chooseSuggestionText()
{
    return QStringLiteral("Select an account from the suggestions.");
}

// The account is checked first, so a blank account with reversed dates reports only the account.
std::optional<QString> loadRefusal(const QString &account, QDate start, QDate end)
{
    if (account.trimmed().isEmpty())
        return QStringLiteral("Please enter an account number.");
    if (start > end)
        return QStringLiteral("The starting date must be on or before the ending date.");
    return std::nullopt;
}

QString loadFailedText()
{
    return QStringLiteral("Unable to load account transactions.");
}

// An exact, case-sensitive comparison with no trimming, so "p100" and "P100" differ.
bool remembersAccount(const QString &notedAtStart, const QString &rememberedNow)
{
    return notedAtStart == rememberedNow;
}

// Only the emptiness test trims; kept clients are appended as they came, untrimmed, in their
// original order.
QList<Client> listedSuggestions(const QList<Client> &clients)
{
    QList<Client> listed;
    for (const Client &client : clients)
        if (!client.acno.trimmed().isEmpty())
            listed.append(client);
    return listed;
}

// Example: par1 " Smith " and par2 "" give "Smith"; par1 "A" and par2 "B" give "A / B".
QString suggestionSubtitle(const Client &client)
{
    QStringList parties;
    for (const QString &party : {client.par1.trimmed(), client.par2.trimmed()})
        if (!party.isEmpty())
            parties.append(party);
    return parties.isEmpty() ? client.name : parties.join(QStringLiteral(" / "));
}

// Also none when the server's total is below the listed count.
std::optional<QString> moreSuggestionsText(qsizetype listed, qint64 total)
{
    if (total <= listed)
        return std::nullopt;
    return QStringLiteral("Showing %1 of %2 accounts. Keep typing to narrow the results.").arg(listed).arg(total);
}

QString searchFailedText()
{
    return QStringLiteral("Unable to search accounts. Check your connection and try again.");
}

} // namespace account_enquiry_view

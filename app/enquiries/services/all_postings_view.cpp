/*
 * Builds the all-postings list configuration and the texts its screen shows. makePostingsConfig
 * assembles ten groups, eleven sorts, the non-zero amount rule, the search-text function and no
 * paging. config() builds that once and hands out the same object, which displayType also consults
 * to name a type code by its group. The date and amount helpers feed searchText. rowsOf refuses a
 * page flagged has_more, so a part of the period never reaches the list.
 */
#include "enquiries/services/all_postings_view.h"

#include "core/util/date_text.h"
#include "core/util/failures.h"
#include "enquiries/services/enquiry_text.h"

#include <cmath>

namespace {

transaction_list::Group postingGroup(const char *label, QStringList codes, bool byCodeOnly, bool typeCategory)
{
    transaction_list::Group g;
    g.label = QString::fromUtf8(label);
    // The entry text is the label itself.
    g.entry = g.label;
    g.codes = std::move(codes);
    g.byCodeOnly = byCodeOnly;
    // byCodeOnly is set for "Transfer", "T JOURNAL" and "Fees". typeCategory is set for the five
    // groups that displayType can name.
    g.typeCategory = typeCategory;
    return g;
}

transaction_list::Key postingAmountKey(double amount)
{
    // NaN has no place among numbers: it sorts after them in both directions.
    if (std::isnan(amount))
        return std::monostate{};
    // Every other value, infinities included, sorts as the double itself.
    return amount;
}

transaction_list::Config makePostingsConfig()
{
    using transaction_list::Key;
    using Row = AccountTransaction;
    transaction_list::Config c;
    c.groups = {postingGroup("All transactions", {}, false, false),
                postingGroup("Trust (TCR, TDT)", {QStringLiteral("TCR"), QStringLiteral("TDT")}, false, false),
                postingGroup("Business (BDT, BCR)", {QStringLiteral("BDT"), QStringLiteral("BCR")}, false, false),
                postingGroup("Transfer", {QStringLiteral("OOP")}, true, false),
                postingGroup("Trust Receipts", {QStringLiteral("TCR"), QStringLiteral("EFT"), QStringLiteral("TKK")},
                             false, true),
                postingGroup("Trust Debit", {QStringLiteral("TDT")}, false, true),
                postingGroup("Business Credit", {QStringLiteral("BCR")}, false, true),
                postingGroup("Business Cheques", {QStringLiteral("BDT"), QStringLiteral("TT")}, false, true),
                postingGroup("T JOURNAL", {QStringLiteral("TJA"), QStringLiteral("TJ")}, true, false),
                postingGroup("Fees", {QStringLiteral("FO"), QStringLiteral("FEES")}, true, false)};
    // Pairs a label with a key function. "Ledger order" passes an empty function.
    const auto sort = [](const char *label, std::function<Key(const Row &)> key) {
        return transaction_list::Sort{QString::fromUtf8(label), std::move(key)};
    };
    // Text keys are lower-cased so case does not split the order. The date key is the raw server
    // text, so it orders as text.
    c.sorts = {
        sort("Ledger order", {}),
        sort("Date", [](const Row &r) { return Key(r.date); }),
        sort("Account", [](const Row &r) { return Key(r.account.toLower()); }),
        sort("Transaction type", [](const Row &r) { return Key(r.typeCode()); }),
        sort("Description", [](const Row &r) { return Key(r.description.toLower()); }),
        sort("Reference", [](const Row &r) { return Key(r.reference.toLower()); }),
        sort("Business debit", [](const Row &r) { return postingAmountKey(r.businessDebit); }),
        sort("Business credit", [](const Row &r) { return postingAmountKey(r.businessCredit); }),
        sort("Trust debit", [](const Row &r) { return postingAmountKey(r.trustDebit); }),
        sort("Trust credit", [](const Row &r) { return postingAmountKey(r.trustCredit); }),
        sort("Balance", [](const Row &r) { return postingAmountKey(r.balance); }),
    };
    // Rows count only when an amount column is not zero (the header counts NaN as not zero).
    c.amountRule = transaction_list::AmountRule::NotZero;
    c.searchText = all_postings_view::searchText;
    // 0: every filtered row is listed at once, with no paging.
    c.pageSize = 0;
    return c;
}

} // namespace

QString PostingCategory::displayType(const QString &type)
{
    // The code is normalised before lookup. For example, " eft" becomes "EFT", which categoryOf
    // finds among the groups, giving "Trust Receipts". An unknown code such as " xyz" comes back
    // as "XYZ".
    const QString code = type.trimmed().toUpper();
    if (const transaction_list::Group *category =
            transaction_list::categoryOf(code, all_postings_view::config().groups))
        return category->label;
    return code;
}

namespace all_postings_view {

const transaction_list::Config &config()
{
    // A function-local static, built on the first call; C++ makes that first initialisation happen
    // once, even across threads.
    static const transaction_list::Config c = makePostingsConfig();
    return c;
}

QString _formatDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Exactly eight ASCII digits take the strict path. For example, "20250301" gives QDate(2025,
    // 3, 1) and then "01/03/2025". "20251301" names month 13, gives an invalid date, and comes
    // back unchanged after trimming.
    if (trimmed.size() == 8 &&
        std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        const QDate date(trimmed.left(4).toInt(), trimmed.mid(4, 2).toInt(), trimmed.mid(6, 2).toInt());
        return date.isValid() ? date_text::dayMonthYear(date, u'/') : trimmed;
    }
    // Any other text is tried as an ISO date or date and time; failing that, the trimmed text is
    // returned.
    if (const auto moment = enquiry_text::readDate(trimmed))
        return date_text::dayMonthYear(moment->date(), u'/');
    return trimmed;
}

QString _amount(double amount)
{
    return enquiry_text::groupedAmount(amount);
}

QString searchText(const AccountTransaction &row)
{
    // The date appears both formatted and raw, and the type both as a code and as its category. A
    // search for "01/03/2025", "20250301", "eft" or "trust receipts" can therefore all match the
    // same row.
    const QStringList parts{row.account,
                            _formatDate(row.date),
                            row.date,
                            row.time,
                            row.type,
                            PostingCategory::displayType(row.type),
                            row.description,
                            row.reference,
                            enquiry_text::shortestAmount(row.businessDebit),
                            enquiry_text::shortestAmount(row.businessCredit),
                            enquiry_text::shortestAmount(row.trustDebit),
                            enquiry_text::shortestAmount(row.trustCredit),
                            enquiry_text::shortestAmount(row.balance),
                            row.flags,
                            row.kids};
    // The whole joined text is lower-cased once, not each part separately.
    return parts.join(u' ').toLower();
}

QString statusText(qsizetype shown, qsizetype loaded, QDate start, QDate end)
{
    // %1 takes shown and %2 takes loaded, each filled in by its own arg call in order.
    return QStringLiteral("Showing %1 of %2 postings  \u00B7  ").arg(shown).arg(loaded) +
           enquiry_text::periodText(start, end);
}

QString bandText(qsizetype shown, qsizetype loaded)
{
    return QStringLiteral("ALL POSTINGS  \u00B7  %1 of %2 transactions").arg(shown).arg(loaded);
}

QString partialRangeText()
{
    return QStringLiteral(
        "The server returned only part of the date range. Upload the supplied all_postings.php replacement.");
}

QList<AccountTransaction> rowsOf(const AllPostingsPage &page)
{
    // A partial reply yields no rows at all, so a part of the period is never listed as the whole
    // of it.
    if (page.hasMore)
        throw failures::Exception(partialRangeText());
    return page.rows;
}

QDate defaultStart(QDate today)
{
    // For example, 15 March 2025 gives 1 March 2025.
    return QDate(today.year(), today.month(), 1);
}

} // namespace all_postings_view

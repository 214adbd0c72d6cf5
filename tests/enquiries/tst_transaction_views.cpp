// The transaction list as the account enquiry and all postings configure it: groups and type
// codes, search, sorting, pages, the chooser entries, and the texts both screens write. Rules
// only: no widgets.

#include "core/util/failures.h"
#include "enquiries/services/account_enquiry_view.h"
#include "enquiries/services/all_postings_view.h"
#include "enquiries/services/enquiry_text.h"

#include <QLocale>
#include <QTest>
#include <cmath>
#include <limits>
#include <random>

using transaction_list::TransactionList;

namespace {

// Exercises the transaction list rules in its two configurations, the account enquiry and all
// postings, and the text helpers both use, without widgets. Most tests build a TransactionList
// from one config, give it rows made by row, change a setting such as group, type code, search
// text, sort or page, and read back the ids in display order. mixedRows gives one row of every
// kind the groups tell apart, NaN and infinite amounts included, and numbered gives a regular
// pattern for paging. The remaining tests call free functions directly and compare their texts,
// parsed dates, cent sums and decisions with expected values.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The four money columns in the order business debit, business credit, trust debit, trust credit,
// so designated initialisers can set only the ones a row needs and a plain brace list sets all
// four.
struct Money4 {
    double bd = 0, bc = 0, td = 0, tc = 0;
};

// The account is P followed by the id, so the account search and the account sort have distinct
// values; the date defaults to a yyyyMMdd text.
AccountTransaction row(qint64 id, const char *type, Money4 m = {}, const char *date = "20240301")
{
    AccountTransaction t;
    t.id = id;
    t.account = QStringLiteral("P%1").arg(id);
    t.type = QString::fromUtf8(type);
    t.date = QString::fromUtf8(date);
    t.businessDebit = m.bd;
    t.businessCredit = m.bc;
    t.trustDebit = m.td;
    t.trustCredit = m.tc;
    return t;
}

// One row of every kind the groups tell apart.
QList<AccountTransaction> mixedRows()
{
    // Rows 4 to 6 differ only in a tiny, NaN or infinite trust credit; row 9 pads a lower-case
    // code with blanks; row 14's code belongs to no group; row 7 has money in all four columns.
    return {row(1, "OPENING", {.td = 50, .tc = 50}),
            row(2, "TCR"),
            row(3, "EFT", {.tc = 100}),
            row(4, "XYZ", {.tc = 0.01}),
            row(5, "XYZ", {.tc = kNaN}),
            row(6, "XYZ", {.tc = kInf}),
            row(7, "FEE", {5, 5, 5, 5}),
            row(8, "FO"),
            row(9, " fees "),
            row(10, "TOTAL", {.td = 1, .tc = 100}),
            row(11, "OOP", {.bd = 5}),
            row(12, "TDT", {.td = 12.5}),
            row(13, "BDT", {.bd = 7}),
            row(14, "ZZZ"),
            row(15, "tj")};
}

// Returns the ids of the filtered rows in display order or, with pageOnly, only those on the
// current page; both lists hold indexes into rows().
QList<qint64> ids(const TransactionList &list, bool pageOnly = false)
{
    QList<qint64> out;
    for (qsizetype i : pageOnly ? list.visible() : list.filtered())
        out.append(list.rows().at(i).id);
    return out;
}

// Every fourth row is a TCR with a trust credit and the rest are BDT with a business debit, so 120
// rows hold 30 trust receipts.
QList<AccountTransaction> numbered(int count)
{
    QList<AccountTransaction> rows;
    for (int i = 1; i <= count; ++i)
        rows.append(row(i, i % 4 == 0 ? "TCR" : "BDT", {.bd = i % 4 == 0 ? 0.0 : 1.0, .tc = i % 4 == 0 ? 1.0 : 0.0}));
    return rows;
}

} // namespace

class TransactionViewsTest : public QObject {
    Q_OBJECT
private slots:
    void groups_data();
    void groups();
    void typeCodeChoice();
    void chooserEntries();
    void search_data();
    void search();
    void sorting_data();
    void sorting();
    void paging();
    void resultKeptUntilAChange();
    void filterState();

    void amountTexts_data();
    void amountTexts();
    void centsAsMoneyReadsThem();
    void columnSums_data();
    void columnSums();
    void dateTexts_data();
    void dateTexts();
    void typeLabels_data();
    void typeLabels();
    void transactionDates_data();
    void transactionDates();
    void periods();
    void screenTexts();
    void retrieveSteps_data();
    void retrieveSteps();
    void loadRules();
    void suggestionTexts();
};

void TransactionViewsTest::groups_data()
{
    QTest::addColumn<bool>("allPostings");
    QTest::addColumn<int>("group");
    QTest::addColumn<QList<qint64>>("shown");

    // The group travels as an int, so one data table can hold both the enquiry's and the postings'
    // enum.
    const auto enquiry = [](const char *name, TransactionGroup g, QList<qint64> shown) {
        QTest::newRow(name) << false << int(g) << shown;
    };
    enquiry("all: every row in server order", TransactionGroup::all,
            {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    // Trust drops OPENING and TOTAL although they carry trust money, keeps EFT with trust credit
    // and TCR with no money at all; NaN and infinite amounts are no money.
    enquiry("trust", TransactionGroup::trust, {2, 3, 4, 7, 12});
    // Business keeps the rows with business money under business codes: FEE, OOP and BDT.
    enquiry("business", TransactionGroup::business, {7, 11, 13});
    // Trust receipts is trust without the TDT row 12.
    enquiry("trust receipts", TransactionGroup::trustReceipts, {2, 3, 4, 7});
    enquiry("trust debit", TransactionGroup::trustDebit, {7, 12});
    enquiry("business credit", TransactionGroup::businessCredit, {7});
    // On this data business cheques gives the same rows as business.
    enquiry("business cheques", TransactionGroup::businessCheques, {7, 11, 13});
    // By code only: FEE has money in every column and is still out.
    enquiry("fees", TransactionGroup::fees, {8, 9});
    // Only the OOP row counts as a transfer.
    enquiry("transfers", TransactionGroup::transfers, {11});
    // The lower-case tj row counts as a trust journal.
    enquiry("trust journal", TransactionGroup::trustJournal, {15});

    const auto postings = [](const char *name, PostingGroup g, QList<qint64> shown) {
        QTest::newRow(name) << true << int(g) << shown;
    };
    // All postings: any amount other than zero, NaN and infinity included, on any row.
    postings("postings trust", PostingGroup::trust, {1, 2, 3, 4, 5, 6, 7, 10, 12});
    // As in the enquiry, trust receipts here is trust without the TDT row 12.
    postings("postings trust receipts", PostingGroup::trustReceipts, {1, 2, 3, 4, 5, 6, 7, 10});
    postings("postings business", PostingGroup::business, {7, 11, 13});
    postings("postings transfer", PostingGroup::transfer, {11});
    // Fees picks the same two codes in both configurations: FO and the padded lower-case fees.
    postings("postings fees", PostingGroup::fees, {8, 9});
}

void TransactionViewsTest::groups()
{
    QFETCH(bool, allPostings);
    QFETCH(int, group);
    QFETCH(QList<qint64>, shown);
    TransactionList list(allPostings ? all_postings_view::config() : account_enquiry_view::config());
    list.setRows(mixedRows());
    list.setGroup(group);
    QCOMPARE(ids(list), shown);
}

// Choosing a type code resets the group to all, and choosing a group clears the code, so at most
// one of the two filters holds at a time.
void TransactionViewsTest::typeCodeChoice()
{
    TransactionList list(account_enquiry_view::config());
    // Row 16 adds the same code with a leading blank, in lower case and with money everywhere, to
    // show that code matching trims and ignores case.
    list.setRows(mixedRows() + QList<AccountTransaction>{row(16, " zzz", {1, 1, 1, 1})});
    list.setGroup(int(TransactionGroup::trust));
    list.setTypeCode(QStringLiteral("ZZZ"));
    QCOMPARE(list.settings().group, int(TransactionGroup::all));
    QCOMPARE(ids(list), (QList<qint64>{14, 16}));
    QCOMPARE(list.selectedCodes(), QStringList{QStringLiteral("ZZZ")});
    QVERIFY(list.hasFilters());
    // A group drops the code.
    list.setGroup(int(TransactionGroup::fees));
    QCOMPARE(list.settings().typeCode, std::nullopt);
    QCOMPARE(ids(list), (QList<qint64>{8, 9}));

    // _matchesSelectedCodes without the recorded type looks at the money only.
    using account_enquiry_view::_matchesSelectedCodes;
    const QStringList trust{QStringLiteral("TCR"), QStringLiteral("TDT")};
    QVERIFY(_matchesSelectedCodes(row(1, "TCR"), trust));
    // With false the recorded TCR type is not consulted, and a row with no money matches no code.
    QVERIFY(!_matchesSelectedCodes(row(1, "TCR"), trust, false));
    // A negative trust debit still counts as trust debit money, whatever the BDT code says.
    QVERIFY(_matchesSelectedCodes(row(1, "BDT", {.td = -3}), trust, false));
    // TOTAL rows are refused even with trust money.
    QVERIFY(!_matchesSelectedCodes(row(1, "TOTAL", {.td = 3}), trust, false));
    // A row with only business money is not selected by EFT.
    QVERIFY(!_matchesSelectedCodes(row(1, "EFT", {.bd = 3}), {QStringLiteral("EFT")}, false));
}

void TransactionViewsTest::chooserEntries()
{
    TransactionList list(account_enquiry_view::config());
    list.setRows(
        {row(1, "TCR"), row(2, "ZZZ"), row(3, "abc"), row(4, "OPENING"), row(5, ""), row(6, "TOTAL"), row(7, " abc ")});
    // Other types are trimmed, upper-cased, merged and sorted; codes with a group of their own,
    // OPENING, TOTAL and the empty code are left out.
    QCOMPARE(list.otherTypes(), (QStringList{QStringLiteral("ABC"), QStringLiteral("ZZZ")}));
    const QStringList entries = list.chooserEntries();
    // Twelve entries: ten fixed ones followed by the two other types.
    QCOMPARE(entries.size(), 12);
    QCOMPARE(entries.mid(0, 5), (QStringList{QStringLiteral("All transactions"), QStringLiteral("Trust (TCR, TDT)"),
                                             QStringLiteral("Business (BDT, BCR)"), QStringLiteral("Transfer"),
                                             QStringLiteral("Trust Receipts")}));
    QCOMPARE(entries.mid(8), (QStringList{QStringLiteral("T JOURNAL"), QStringLiteral("Fees"), QStringLiteral("ABC"),
                                          QStringLiteral("ZZZ")}));
    // A chosen code stays listed after a reload without it.
    list.setTypeCode(QStringLiteral("QQQ"));
    QCOMPARE(list.otherTypes(), (QStringList{QStringLiteral("ABC"), QStringLiteral("QQQ"), QStringLiteral("ZZZ")}));

    TransactionList postings(all_postings_view::config());
    postings.setRows(list.rows());
    QCOMPARE(postings.chooserEntries().mid(0, 3),
             (QStringList{QStringLiteral("All transactions"), QStringLiteral("Trust (TCR, TDT)"),
                          QStringLiteral("Business (BDT, BCR)")}));
    QCOMPARE(postings.otherTypes(), (QStringList{QStringLiteral("ABC"), QStringLiteral("ZZZ")}));
    // All postings offers 11 sort labels against the enquiry's 10.
    QCOMPARE(postings.sortLabels().size(), 11);
    QCOMPARE(list.sortLabels(),
             (QStringList{QStringLiteral("Ledger order"), QStringLiteral("Date"), QStringLiteral("Transaction type"),
                          QStringLiteral("Description"), QStringLiteral("Reference"), QStringLiteral("Business debit"),
                          QStringLiteral("Business credit"), QStringLiteral("Trust debit"),
                          QStringLiteral("Trust credit"), QStringLiteral("Balance")}));
}

void TransactionViewsTest::search_data()
{
    QTest::addColumn<bool>("allPostings");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<qint64>>("found");

    // The enquiry matches amounts in their two-decimal form, so 12.5 is found as 12.50.
    QTest::newRow("amount as shown") << false << QStringLiteral("12.50") << QList<qint64>{12};
    // Type labels match with case and outer blanks ignored; both TCR and the lower-case eft read
    // Trust Receipts.
    QTest::newRow("type label") << false << QStringLiteral("  Trust RECEIPTS ") << QList<qint64>{2, 3};
    QTest::newRow("date as sent") << false << QStringLiteral("20240105") << QList<qint64>{3};
    // A date is found both as sent and in its day/month/year display form.
    QTest::newRow("date as shown") << false << QStringLiteral("05/01/2024") << QList<qint64>{3};
    QTest::newRow("description") << false << QStringLiteral("rent") << QList<qint64>{2};
    // kids is searched without regard to case: KID-7 is found by kid-7.
    QTest::newRow("flags and kids") << false << QStringLiteral("kid-7") << QList<qint64>{12};
    // The enquiry does not search the account column; all postings does, as the acc-12 row shows.
    QTest::newRow("not the account") << false << QStringLiteral("ACC-12") << QList<qint64>{};
    // All postings matches the shortest amount form, 1500.0, not the grouped display text.
    QTest::newRow("postings: shortest amount") << true << QStringLiteral("1500.0") << QList<qint64>{2};
    QTest::newRow("postings: not as shown") << true << QStringLiteral("1\u00A0500,00") << QList<qint64>{};
    QTest::newRow("postings: account") << true << QStringLiteral("acc-12") << QList<qint64>{12};
    QTest::newRow("postings: time") << true << QStringLiteral("09:45") << QList<qint64>{3};
    QTest::newRow("postings: shown type") << true << QStringLiteral("trust debit") << QList<qint64>{12};
}

void TransactionViewsTest::search()
{
    QFETCH(bool, allPostings);
    QFETCH(QString, text);
    QFETCH(QList<qint64>, found);
    AccountTransaction rent = row(2, "TCR", {.tc = 1500}, "20240301");
    rent.description = QStringLiteral("Rent for March");
    AccountTransaction eft = row(3, "eft", {}, "20240105");
    eft.time = QStringLiteral("09:45");
    AccountTransaction debit = row(12, "TDT", {.td = 12.5}, "20240302");
    debit.account = QStringLiteral("ACC-12");
    debit.kids = QStringLiteral("KID-7");
    TransactionList list(allPostings ? all_postings_view::config() : account_enquiry_view::config());
    list.setRows({rent, eft, debit});
    // Page 2 is set first to show that a new search goes back to page 1.
    list.setPage(2);
    list.setSearchText(text);
    QCOMPARE(list.settings().page, 1);
    QCOMPARE(ids(list), found);
}

void TransactionViewsTest::sorting_data()
{
    QTest::addColumn<bool>("allPostings");
    QTest::addColumn<int>("sort");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QList<qint64>>("order");

    // Business debits: 1: 5, 2: NaN, 3: 10, 4: 5, 5: Infinity, 6: -2. Dates: see sort().
    QTest::newRow("ledger order ignores direction")
        << false << int(TransactionSort::ledgerOrder) << false << QList<qint64>{1, 2, 3, 4, 5, 6};
    // Descending gives 10, then the two fives in ledger order, then -2; NaN and infinity count as
    // no amount and stay last in ledger order both ways.
    QTest::newRow("debit descending") << false << int(TransactionSort::businessDebit) << false
                                      << QList<qint64>{3, 1, 4, 6, 2, 5};
    QTest::newRow("debit ascending") << false << int(TransactionSort::businessDebit) << true
                                     << QList<qint64>{6, 1, 4, 3, 2, 5};
    // Rows 6, 2 and 1 have readable dates, 3/1/2024 read day first; row 3's impossible day, row
    // 4's empty text and row 5's garbage are unreadable and stay last in ledger order both ways.
    QTest::newRow("date ascending") << false << int(TransactionSort::date) << true << QList<qint64>{6, 2, 1, 3, 4, 5};
    QTest::newRow("date descending") << false << int(TransactionSort::date) << false << QList<qint64>{1, 2, 6, 3, 4, 5};
    // Ascending gives " alpha", Beta, Rent, rent, Storage, zoo: leading blanks and case are
    // ignored, and the tied Rent and rent keep ledger order.
    QTest::newRow("description ignores case and blanks")
        << false << int(TransactionSort::description) << true << QList<qint64>{3, 4, 1, 5, 6, 2};
    // All postings: infinity is a number, NaN sorts last both ways; the date as text.
    QTest::newRow("postings debit descending")
        << true << int(PostingSort::businessDebit) << false << QList<qint64>{5, 3, 1, 4, 6, 2};
    QTest::newRow("postings debit ascending")
        << true << int(PostingSort::businessDebit) << true << QList<qint64>{6, 1, 4, 3, 5, 2};
    // Plain text order: the empty date first, and '-' sorts before the digits, so the dashed dates
    // come before the yyyyMMdd one.
    QTest::newRow("postings date as text") << true << int(PostingSort::date) << true << QList<qint64>{4, 6, 3, 1, 2, 5};
    // Accounts P1 to P6 compare as text, so descending reverses the ids.
    QTest::newRow("postings account") << true << int(PostingSort::account) << false << QList<qint64>{6, 5, 4, 3, 2, 1};
}

void TransactionViewsTest::sorting()
{
    QFETCH(bool, allPostings);
    QFETCH(int, sort);
    QFETCH(bool, ascending);
    QFETCH(QList<qint64>, order);
    QList<AccountTransaction> rows{row(1, "BDT", {.bd = 5}, "20240301"),    row(2, "BDT", {.bd = kNaN}, "3/1/2024"),
                                   row(3, "BDT", {.bd = 10}, "2024-02-30"), row(4, "BDT", {.bd = 5}, ""),
                                   row(5, "BDT", {.bd = kInf}, "garbage"),  row(6, "BDT", {.bd = -2}, "2024-01-02")};
    const QStringList descriptions{QStringLiteral("Rent"), QStringLiteral("zoo"),  QStringLiteral(" alpha"),
                                   QStringLiteral("Beta"), QStringLiteral("rent"), QStringLiteral("Storage")};
    for (int i = 0; i < rows.size(); ++i)
        rows[i].description = descriptions[i];
    TransactionList list(allPostings ? all_postings_view::config() : account_enquiry_view::config());
    list.setRows(rows);
    list.setAscending(ascending);
    list.setSort(sort);
    QCOMPARE(ids(list), order);
    // Stable whatever the sorting routine: the same again, and the ascending flag survives.
    list.setSort(sort);
    QCOMPARE(ids(list), order);
    QCOMPARE(list.settings().ascending, ascending);
}

void TransactionViewsTest::paging()
{
    using account_enquiry_view::pageText;
    TransactionList list(account_enquiry_view::config());
    // An empty list still reports page 1 of 1 with a range of 0 to 0.
    QCOMPARE(pageText(list.paging()), QStringLiteral("Page 1 of 1  \u2022  0\u20130 of 0 transactions"));
    QVERIFY(!list.paging().hasPrevious() && !list.paging().hasNext());
    QVERIFY(list.visible().isEmpty());

    list.setRows(numbered(120));
    // The enquiry shows 50 rows a page: 120 rows make three pages, the last holding rows 101 to
    // 120.
    QCOMPARE(pageText(list.paging()), QStringLiteral("Page 1 of 3  \u2022  1\u201350 of 120 transactions"));
    QVERIFY(!list.paging().hasPrevious() && list.paging().hasNext());
    list.setPage(3);
    QCOMPARE(pageText(list.paging()), QStringLiteral("Page 3 of 3  \u2022  101\u2013120 of 120 transactions"));
    QVERIFY(list.paging().hasPrevious() && !list.paging().hasNext());
    const QList<qint64> page3 = ids(list, true);
    QCOMPARE(page3.size(), 20);
    QCOMPARE(page3.first(), qint64(101));
    QCOMPARE(page3.last(), qint64(120));

    // A group that leaves 30 rows: page 1 of 1 on show, the page asked for kept.
    list.setGroup(int(TransactionGroup::trustReceipts));
    QCOMPARE(pageText(list.paging()), QStringLiteral("Page 1 of 1  \u2022  1\u201330 of 30 transactions"));
    QVERIFY(!list.paging().hasPrevious() && !list.paging().hasNext());
    QCOMPARE(list.settings().page, 3);
    QCOMPARE(ids(list, true).size(), 30);
    list.setGroup(int(TransactionGroup::all));
    // Back on all, the kept page 3 applies again.
    QCOMPARE(list.paging().page, 3);
    // Exactly 50 rows make one page; all postings lists every row on one page.
    list.setRows(numbered(50));
    QCOMPARE(pageText(list.paging()), QStringLiteral("Page 1 of 1  \u2022  1\u201350 of 50 transactions"));
    TransactionList postings(all_postings_view::config());
    postings.setRows(numbered(120));
    // All postings puts all 120 rows on one visible page.
    QCOMPARE(postings.visible().size(), 120);
}

// Counts calls of the search text builder to show that texts are built once per set of rows and
// reused across search and sort changes.
void TransactionViewsTest::resultKeptUntilAChange()
{
    int built = 0;
    transaction_list::Config config = account_enquiry_view::config();
    // The search text is the lower-cased account, p1 to p10, so "p1" matches both p1 and p10.
    config.searchText = [&built](const AccountTransaction &r) {
        ++built;
        return r.account.toLower();
    };
    TransactionList list(config);
    list.setRows(numbered(10));
    list.setSearchText(QStringLiteral("p1"));
    QCOMPARE(ids(list), (QList<qint64>{1, 10}));
    list.setSearchText(QStringLiteral("p10"));
    QCOMPARE(ids(list), (QList<qint64>{10}));
    list.setSort(int(TransactionSort::balance));
    QCOMPARE(ids(list), (QList<qint64>{10}));
    QCOMPARE(built, 10); // once per set of rows
    list.setRows(numbered(3));
    QCOMPARE(ids(list), (QList<qint64>{}));
    // Three new rows build three more texts: 10 + 3 = 13.
    QCOMPARE(built, 13);
    // Texts built ahead are taken as they are; a list of another count is built again.
    list.setRows(numbered(3), transaction_list::searchTextsOf(config, numbered(3)));
    // searchTextsOf made the three new calls, so 13 + 3 = 16; setRows then reused its texts
    // without building any.
    QCOMPARE(built, 16);
    QCOMPARE(ids(list), (QList<qint64>{}));
    list.setSearchText(QStringLiteral("p2"));
    QCOMPARE(ids(list), (QList<qint64>{2}));
    QCOMPARE(built, 16);
    // One text for three rows is of another count, so all three are built again: 16 + 3 = 19.
    list.setRows(numbered(3), {QStringLiteral("p2")});
    QCOMPARE(ids(list), (QList<qint64>{2}));
    QCOMPARE(built, 19);
}

void TransactionViewsTest::filterState()
{
    using account_enquiry_view::summaryLabel;
    TransactionList list(account_enquiry_view::config());
    QVERIFY(!list.hasFilters());
    QCOMPARE(summaryLabel(list.hasFilters()), QStringLiteral("ALL TRANSACTIONS"));
    // Search text of blanks alone is no filter.
    list.setSearchText(QStringLiteral("   "));
    QVERIFY(!list.hasFilters());
    list.setGroup(int(TransactionGroup::trust));
    QVERIFY(list.hasFilters());
    QCOMPARE(summaryLabel(list.hasFilters()), QStringLiteral("FILTERED TRANSACTIONS"));
    // The trust group selects the codes TCR and TDT.
    QCOMPARE(list.selectedCodes(), (QStringList{QStringLiteral("TCR"), QStringLiteral("TDT")}));
    list.setGroup(int(TransactionGroup::all));
    list.setSearchText(QStringLiteral("x"));
    QVERIFY(list.hasFilters());
}

void TransactionViewsTest::amountTexts_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("grouped");
    // plain is the enquiry's _money, grouped is all postings' _amount, and shortest is
    // enquiry_text::shortestAmount.
    QTest::addColumn<QString>("shortest");

    QTest::newRow("1234.5") << 1234.5 << QStringLiteral("1234.50") << QStringLiteral("1\u00A0234,50")
                            << QStringLiteral("1234.5");
    QTest::newRow("negative") << -1234567.5 << QStringLiteral("-1234567.50")
                              << QStringLiteral("-1\u00A0234\u00A0567,50") << QStringLiteral("-1234567.5");
    QTest::newRow("whole") << 1500.0 << QStringLiteral("1500.00") << QStringLiteral("1\u00A0500,00")
                           << QStringLiteral("1500.0");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0.00") << QStringLiteral("0,00") << QStringLiteral("0.0");
    // 1.005 gives 1.01 although the double itself lies just below 1.005, so rounding works from
    // the decimal reading.
    QTest::newRow("half a cent up") << 1.005 << QStringLiteral("1.01") << QStringLiteral("1,01")
                                    << QStringLiteral("1.005");
    // -0.001 rounds to zero cents and is written without a minus sign, while its shortest form
    // keeps the sign.
    QTest::newRow("below a cent") << -0.001 << QStringLiteral("0.00") << QStringLiteral("0,00")
                                  << QStringLiteral("-0.001");
    // 1e15 is still written in full with its cents.
    QTest::newRow("beyond cents") << 1e15 << QStringLiteral("1000000000000000.00")
                                  << QStringLiteral("1\u00A0000\u00A0000\u00A0000\u00A0000\u00A0000,00")
                                  << QStringLiteral("1000000000000000.0");
    // Non-finite values are written as NaN, Infinity and -Infinity in all three forms.
    QTest::newRow("NaN") << kNaN << QStringLiteral("NaN") << QStringLiteral("NaN") << QStringLiteral("NaN");
    QTest::newRow("infinity") << kInf << QStringLiteral("Infinity") << QStringLiteral("Infinity")
                              << QStringLiteral("Infinity");
    QTest::newRow("-infinity") << -kInf << QStringLiteral("-Infinity") << QStringLiteral("-Infinity")
                               << QStringLiteral("-Infinity");
}

void TransactionViewsTest::amountTexts()
{
    QFETCH(double, amount);
    QFETCH(QString, plain);
    QFETCH(QString, grouped);
    QFETCH(QString, shortest);
    QCOMPARE(account_enquiry_view::_money(amount), plain);
    QCOMPARE(all_postings_view::_amount(amount), grouped);
    QCOMPARE(enquiry_text::shortestAmount(amount), shortest);
    // _parseAmount gives a value exactly for the finite amounts.
    QCOMPARE(account_enquiry_view::_parseAmount(amount).has_value(), std::isfinite(amount));
}

void TransactionViewsTest::centsAsMoneyReadsThem()
{
    // The lists' own reading of an amount's cents and shortest form agree with Money::fromJson
    // and Qt's shortest form on every kind of double: halves, long fractions, big and tiny.
    std::mt19937_64 random(20250305);
    // Hand-picked edge cases: signed zeros, half cents, the smallest subnormal, amounts near 9e13
    // and values above 1e20.
    QList<double> amounts{0.0,       -0.0,   1.005, -1.005, 0.125, 2.675, 1e-7, 5e-324, 9e13, -9e13, 89999999999999.99,
                          0.1 + 0.2, 1234.5, 1e20};
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 20000; ++i) {
        // The scale is a power of ten from 1e-12 to 1e17, since random() % 30 gives 0 to 29.
        const double scale = std::pow(10.0, double(random() % 30) - 12);
        // Each round adds three values: a random fraction at that scale, a whole number of cents
        // within ten million either way, and a whole number plus half a cent with a random sign.
        amounts << unit(random) * scale << double(qint64(random() % 2000000001) - 1000000000) / 100.0
                << (double(qint64(random() % 200001)) + 0.005) / (random() % 2 ? 1 : -1);
    }
    for (double amount : amounts) {
        const std::optional<Money> expected = Money::fromJson(ordered_json(amount));
        QVERIFY2(enquiry_text::cents(amount) == expected, qPrintable(QString::number(amount, 'g', 17)));
        // The shortest form is compared only for zero and magnitudes from 1e-6 up to 1e21, with
        // Qt's text given ".0" when it has no point.
        if (amount == 0 || (std::fabs(amount) >= 1e-6 && std::fabs(amount) < 1e21)) {
            QString qt = QString::number(amount, 'f', QLocale::FloatingPointShortest);
            if (!qt.contains(u'.'))
                qt += QStringLiteral(".0");
            QCOMPARE(enquiry_text::shortestAmount(amount), qt);
        }
    }
}

void TransactionViewsTest::columnSums_data()
{
    // Sums are held in whole cents.
    QTest::addColumn<qint64>("sum");
    QTest::addColumn<double>("amount");
    QTest::addColumn<qint64>("after");

    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    // 0.2 is read as 20 cents, so 10 + 20 = 30 with no binary fraction carried over.
    QTest::newRow("0.1 + 0.2") << qint64(10) << 0.2 << qint64(30);
    // -0.005 rounds away from zero to -1 cent.
    QTest::newRow("half a cent away from zero") << qint64(0) << -0.005 << qint64(-1);
    QTest::newRow("NaN adds 0") << qint64(10) << kNaN << qint64(10);
    QTest::newRow("infinity adds 0") << qint64(10) << -kInf << qint64(10);
    QTest::newRow("beyond cents adds 0") << qint64(10) << 1e300 << qint64(10);
    // An addition that would pass the qint64 maximum leaves the sum as it was instead of wrapping.
    QTest::newRow("past 64 bits adds 0") << kMax - 5 << 0.1 << kMax - 5;
    QTest::newRow("below 64 bits adds 0") << -kMax << -0.1 << -kMax;
    // Ten cents short of the maximum plus 0.1 reaches the maximum exactly.
    QTest::newRow("up to the top") << kMax - 10 << 0.1 << kMax;
}

void TransactionViewsTest::columnSums()
{
    QFETCH(qint64, sum);
    QFETCH(double, amount);
    QFETCH(qint64, after);
    enquiry_text::addCents(sum, amount);
    QCOMPARE(sum, after);
}

void TransactionViewsTest::dateTexts_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("enquiry");  // _displayDate
    QTest::addColumn<QString>("postings"); // _formatDate

    QTest::newRow("yyyyMMdd") << QStringLiteral(" 20240301 ") << QStringLiteral("01/03/2024")
                              << QStringLiteral("01/03/2024");
    QTest::newRow("yyyy-MM-dd") << QStringLiteral("2024-03-01") << QStringLiteral("01/03/2024")
                                << QStringLiteral("01/03/2024");
    // Month 13: the enquiry reorders the yyyyMMdd parts without checking them, while all postings
    // returns the text unchanged.
    QTest::newRow("month 13") << QStringLiteral("20241301") << QStringLiteral("01/13/2024")
                              << QStringLiteral("20241301");
    // With a time, the enquiry leaves the text as it is and all postings reads the date part.
    QTest::newRow("with a time") << QStringLiteral("2024-03-01T10:00:00") << QStringLiteral("2024-03-01T10:00:00")
                                 << QStringLiteral("01/03/2024");
    QTest::newRow("d/m/yyyy") << QStringLiteral("3/1/2024") << QStringLiteral("3/1/2024") << QStringLiteral("3/1/2024");
    // Blank input gives an empty result in both.
    QTest::newRow("empty") << QStringLiteral("  ") << QString() << QString();
    // Seven digits match no form and pass through unchanged.
    QTest::newRow("seven digits") << QStringLiteral("2024031") << QStringLiteral("2024031")
                                  << QStringLiteral("2024031");
}

void TransactionViewsTest::dateTexts()
{
    QFETCH(QString, sent);
    QFETCH(QString, enquiry);
    QFETCH(QString, postings);
    QCOMPARE(account_enquiry_view::_displayDate(sent), enquiry);
    QCOMPARE(all_postings_view::_formatDate(sent), postings);
}

void TransactionViewsTest::typeLabels_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("label");
    // Both the enquiry and PostingCategory give the same label per code: codes are trimmed and
    // upper-cased, several codes share a label, and unknown codes come back upper-cased.
    QTest::newRow("OOP") << QStringLiteral("OOP") << QStringLiteral("Transfer");
    QTest::newRow("eft") << QStringLiteral(" eft ") << QStringLiteral("Trust Receipts");
    QTest::newRow("TKK") << QStringLiteral("TKK") << QStringLiteral("Trust Receipts");
    QTest::newRow("TDT") << QStringLiteral("TDT") << QStringLiteral("Trust Debit");
    QTest::newRow("BCR") << QStringLiteral("BCR") << QStringLiteral("Business Credit");
    QTest::newRow("TT") << QStringLiteral("TT") << QStringLiteral("Business Cheques");
    QTest::newRow("TJA") << QStringLiteral("TJA") << QStringLiteral("T JOURNAL");
    QTest::newRow("FEES") << QStringLiteral("FEES") << QStringLiteral("Fees");
    QTest::newRow("opening") << QStringLiteral("opening") << QStringLiteral("OPENING");
    QTest::newRow("other") << QStringLiteral("tja2") << QStringLiteral("TJA2");
}

void TransactionViewsTest::typeLabels()
{
    QFETCH(QString, type);
    QFETCH(QString, label);
    QCOMPARE(account_enquiry_view::_transactionTypeLabel(type), label);
    QCOMPARE(PostingCategory::displayType(type), label);
}

void TransactionViewsTest::transactionDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: no date
    // Slash dates are read day first, with or without leading zeros and outer blanks.
    QTest::newRow("d/m/yyyy") << QStringLiteral("3/1/2024") << QDate(2024, 1, 3);
    QTest::newRow("dd/mm/yyyy") << QStringLiteral(" 31/12/2023 ") << QDate(2023, 12, 31);
    QTest::newRow("yyyyMMdd") << QStringLiteral("20240301") << QDate(2024, 3, 1);
    QTest::newRow("with time") << QStringLiteral("2024-03-01 23:30:00") << QDate(2024, 3, 1);
    // Impossible days give no date rather than a shifted one.
    QTest::newRow("30 February") << QStringLiteral("2024-02-30") << QDate();
    QTest::newRow("31/2/2024") << QStringLiteral("31/2/2024") << QDate();
    QTest::newRow("garbage") << QStringLiteral("soon") << QDate();
    QTest::newRow("empty") << QString() << QDate();
}

void TransactionViewsTest::transactionDates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const std::optional<QDateTime> read = account_enquiry_view::_transactionDate(text);
    QCOMPARE(read.has_value(), date.isValid());
    if (read)
        QCOMPARE(read->date(), date);
}

void TransactionViewsTest::periods()
{
    using account_enquiry_view::defaultStart;
    // The enquiry starts eight years back and falls to 28 February when that year has no 29
    // February; 2100 is a century year not divisible by 400, so not a leap year.
    QCOMPARE(defaultStart(QDate(2108, 2, 29)), QDate(2100, 2, 28));
    QCOMPARE(defaultStart(QDate(2032, 2, 29)), QDate(2024, 2, 29));
    QCOMPARE(defaultStart(QDate(2025, 5, 31)), QDate(2017, 5, 31));
    // All postings starts on the first of the given month.
    QCOMPARE(all_postings_view::defaultStart(QDate(2025, 3, 15)), QDate(2025, 3, 1));
    QCOMPARE(enquiry_text::periodText(QDate(2025, 3, 1), QDate(2025, 3, 15)),
             QStringLiteral("01/03/2025 - 15/03/2025"));
}

void TransactionViewsTest::screenTexts()
{
    using namespace account_enquiry_view;
    // The boolean picks between the compact a / b form and the wording.
    QCOMPARE(rowCountText(50, 120, true), QStringLiteral("50 / 120"));
    QCOMPARE(rowCountText(50, 120, false), QStringLiteral("Showing 50 of 120 transactions"));
    QCOMPARE(pageCountText(20, 120, true), QStringLiteral("20 / 120"));
    // Without it the page count shows only the shown number and the heading only the total.
    QCOMPARE(pageCountText(20, 120, false), QStringLiteral("20"));
    QCOMPARE(headingCountText(20, 120, false), QStringLiteral("120"));
    QCOMPARE(headingCountText(20, 120, true), QStringLiteral("20 / 120"));
    // A padded lower-case tj row gets the journal note; TJA2 gets none.
    QCOMPARE(journalNote(row(1, " tj")),
             QStringLiteral("The destination/source account is not identified by the current transaction response."));
    QCOMPARE(journalNote(row(1, "TJA2")), std::nullopt);

    QCOMPARE(all_postings_view::statusText(12, 40, QDate(2025, 3, 1), QDate(2025, 3, 15)),
             QStringLiteral("Showing 12 of 40 postings  \u00B7  01/03/2025 - 15/03/2025"));
    QCOMPARE(all_postings_view::bandText(12, 40), QStringLiteral("ALL POSTINGS  \u00B7  12 of 40 transactions"));
    QCOMPARE(all_postings_view::partialRangeText(),
             QStringLiteral(
                 "The server returned only part of the date range. Upload the supplied all_postings.php replacement."));
    // rowsOf gives the rows of a complete page and throws failures::Exception with the partial
    // range text once hasMore is set.
    AllPostingsPage partial;
    partial.rows = numbered(2);
    QCOMPARE(all_postings_view::rowsOf(partial).size(), 2);
    partial.hasMore = true;
    try {
        all_postings_view::rowsOf(partial);
        QFAIL("a partial reply was taken");
    } catch (const failures::Exception &e) {
        QCOMPARE(e.displayText(), QStringLiteral("Exception: ") + all_postings_view::partialRangeText());
    }
    // The slash, the blank and the accented letter each become an underscore.
    QCOMPARE(enquiry_text::fileNamePart(QStringLiteral("AB/12 3\u00e9")), QStringLiteral("AB_12_3_"));
}

void TransactionViewsTest::retrieveSteps_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("kind");
    // taken is the index of the suggestion taken, or -1 when none is.
    QTest::addColumn<int>("taken");

    using Kind = account_enquiry_view::RetrieveStep::Kind;
    const QStringList two{QStringLiteral("P100"), QStringLiteral("P1001")};
    // An exact number match, ignoring case and outer blanks, is taken whatever the total.
    QTest::newRow("same number in other case, any total")
        << QStringLiteral(" p1001 ") << two << qint64(25) << true << int(Kind::take) << 1;
    QTest::newRow("several, no match") << QStringLiteral("P10") << two << qint64(2) << true << int(Kind::choose) << -1;
    // One listed of two in total still asks for a choice, since more exist than are listed.
    QTest::newRow("one listed of two") << QStringLiteral("P10") << QStringList{QStringLiteral("P100")} << qint64(2)
                                       << true << int(Kind::choose) << -1;
    // A lone suggestion that is also the only match in total is taken without an exact match.
    QTest::newRow("the only one") << QStringLiteral("P10") << QStringList{QStringLiteral("P100")} << qint64(1) << true
                                  << int(Kind::take) << 0;
    // With nothing found the step is a load.
    QTest::newRow("none found") << QStringLiteral("Q9") << QStringList{} << qint64(0) << true << int(Kind::load) << -1;
    // With the suggestions not shown the step is a load.
    QTest::newRow("not shown") << QStringLiteral("P10") << two << qint64(2) << false << int(Kind::load) << -1;
}

void TransactionViewsTest::retrieveSteps()
{
    QFETCH(QString, text);
    QFETCH(QStringList, listed);
    QFETCH(qint64, total);
    QFETCH(bool, shown);
    QFETCH(int, kind);
    QFETCH(int, taken);
    QList<Client> suggestions;
    for (const QString &acno : listed) {
        Client c;
        c.acno = acno;
        suggestions.append(c);
    }
    const auto step = account_enquiry_view::retrieveStep(text, suggestions, total, shown);
    QCOMPARE(int(step.kind), kind);
    QCOMPARE(step.suggestion, qsizetype(taken));
    QCOMPARE(account_enquiry_view::chooseSuggestionText(), QStringLiteral("Select an account from the suggestions."));
}

void TransactionViewsTest::loadRules()
{
    using namespace account_enquiry_view;
    const QDate day(2025, 3, 5);
    // loadRefusal gives the message that blocks a load, or nullopt: a blank account comes first,
    // then a start after the end.
    QCOMPARE(loadRefusal(QStringLiteral("  "), day, day), QStringLiteral("Please enter an account number."));
    QCOMPARE(loadRefusal(QStringLiteral("P1"), day.addDays(1), day),
             QStringLiteral("The starting date must be on or before the ending date."));
    QCOMPARE(loadRefusal(QStringLiteral("P1"), day, day), std::nullopt);
    QCOMPARE(loadFailedText(), QStringLiteral("Unable to load account transactions."));
    QVERIFY(remembersAccount(QStringLiteral("P1"), QStringLiteral("P1")));
    // Two empty account numbers count as the same account.
    QVERIFY(remembersAccount(QString(), QString()));
    QVERIFY(!remembersAccount(QStringLiteral("P1"), QStringLiteral("P2")));
}

void TransactionViewsTest::suggestionTexts()
{
    using namespace account_enquiry_view;
    Client both;
    both.acno = QStringLiteral("P1");
    both.par1 = QStringLiteral(" Smith ");
    both.par2 = QStringLiteral("Jones");
    Client second;
    second.acno = QStringLiteral("P2");
    second.par2 = QStringLiteral("Jones ");
    Client named;
    named.acno = QStringLiteral("P3");
    named.name = QStringLiteral("Acme");
    Client blank;
    blank.acno = QStringLiteral("  ");
    // The subtitle joins the trimmed par1 and par2 with " / ", uses whichever one is set, and
    // otherwise the name.
    QCOMPARE(suggestionSubtitle(both), QStringLiteral("Smith / Jones"));
    QCOMPARE(suggestionSubtitle(second), QStringLiteral("Jones"));
    QCOMPARE(suggestionSubtitle(named), QStringLiteral("Acme"));
    // listedSuggestions leaves out the client whose number is blank.
    QCOMPARE(listedSuggestions({both, blank, named}).size(), 2);
    QCOMPARE(moreSuggestionsText(10, 25),
             QStringLiteral("Showing 10 of 25 accounts. Keep typing to narrow the results."));
    // With every match listed there is no "more" text.
    QCOMPARE(moreSuggestionsText(10, 10), std::nullopt);
    QCOMPARE(searchFailedText(), QStringLiteral("Unable to search accounts. Check your connection and try again."));
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, enough here since no widgets are
// built.
QTEST_GUILESS_MAIN(TransactionViewsTest)
#include "tst_transaction_views.moc"

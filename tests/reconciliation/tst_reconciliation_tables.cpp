/*
 * Checks how ReconciliationParser turns statement CSV text into entries: _splitCsv and decodeCsv
 * break text into rows of fields and choose the delimiter, and parseTable finds the heading row,
 * then reads each data row into a date, a magnitude in cents, a direction, a description, an id, a
 * review flag and notes, plus statement info from lines above the headings. Most cases go through
 * the local parseCsv helper, so decoding and table parsing are exercised together; a few call
 * _column, _splitCsv, parseTable or the parser's own parseCsv directly. Failures are compared as
 * text through testing::failureText, and each *_data slot feeds the same-named slot row by row.
 */
#include "core/util/failures.h"
#include "failure_text.h"
#include "reconciliation/services/reconciliation_parser.h"

#include <QTest>

using RP = ReconciliationParser;
// Registering ReconciliationDirection as a metatype is what lets the data tables use it as a
// column type and QFETCH read it back.
Q_DECLARE_METATYPE(ReconciliationDirection)

namespace {

// Decodes the text into a table and parses it with no fallback statement info by default;
// parseTable takes the fallback before the sign flag, the reverse of this helper's order, so most
// calls can leave both defaults off.
ReconciliationImport parseCsv(const QString &csv, bool positiveMeansDeposit = true,
                              const std::optional<ReconciliationStatementInfo> &fallback = std::nullopt)
{
    return RP::parseTable(RP::decodeCsv(csv), fallback, positiveMeansDeposit);
}

// Expected failure text when no heading row is found, shared by the row-limit case and the
// empty-input case.
const QString kNoHeadings =
    QStringLiteral("FormatException: No date and amount headings were found. Use Date, Description, Payment/Debit and "
                   "Deposit/Credit, or a signed Amount column.");

} // namespace

class ReconciliationTablesTest : public QObject {
    Q_OBJECT
private slots:
    void splitCsv();
    void delimiterChoice_data();
    void delimiterChoice();
    void headings();
    void headingSearchStopsAfter80Rows();
    void summaryRowsAndSkippedRows();
    void debitAndCreditColumns();
    void signedAmountColumn_data();
    void signedAmountColumn();
    void typeColumn();
    void yearlessDates();
    void idsFollowTablePositions();
    void periodAboveHeadingsAndFallback();
    void zeroAmountsAreCountedApart_data();
    void zeroAmountsAreCountedApart();
    void descriptionColumns_data();
    void descriptionColumns();
    void summaryRowsInAnyDescriptionColumn();
    void ambiguousSeparators_data();
    void ambiguousSeparators();
    void rowsBeyondAnySpreadsheet();
    void hostileTables();
};

void ReconciliationTablesTest::splitCsv()
{
    // A quote closing mid-field does not end the field: the text after it ("d") is appended,
    // giving "b,cd"; a doubled quote inside quotes yields one quote; CRLF ends a row, and the
    // final newline after "x" adds no extra empty row.
    QCOMPARE(RP::_splitCsv(QStringLiteral("a,\"b,c\"d,\"e\"\"f\"\r\nx\n"), u','),
             (ReconciliationTable{{QStringLiteral("a"), QStringLiteral("b,cd"), QStringLiteral("e\"f")},
                                  {QStringLiteral("x")}}));
    // A newline inside quotes stays in the field and a lone CR ends a row; of the two CRs the
    // first ends the first row and the second ends an empty row, which appears as one empty field.
    QCOMPARE(RP::_splitCsv(QStringLiteral("\"line\nbreak\",2\r\r"), u','),
             (ReconciliationTable{{QStringLiteral("line\nbreak"), QStringLiteral("2")}, {QStringLiteral("")}}));
    // Empty input is one row with one empty field, never an empty table.
    QCOMPARE(RP::_splitCsv(QStringLiteral(""), u','), ReconciliationTable{{QStringLiteral("")}});
    // Each terminator ends a row, so two newlines give two empty rows whatever the delimiter.
    QCOMPARE(RP::_splitCsv(QStringLiteral("\n\n"), u';'),
             (ReconciliationTable{{QStringLiteral("")}, {QStringLiteral("")}}));
    // An unterminated quote is a format failure rather than a field running to the end of the
    // text.
    QCOMPARE(testing::failureText([] { RP::_splitCsv(QStringLiteral("a,\"open"), u','); }),
             QStringLiteral("FormatException: An unclosed quote was found in the CSV."));
    // A byte order mark goes before the delimiter is chosen.
    QCOMPARE(RP::decodeCsv(QStringLiteral("\ufeffDate;Amount\n1;2")).first(),
             (QStringList{QStringLiteral("Date"), QStringLiteral("Amount")}));
}

// Each row pairs raw CSV with the cells expected in the last decoded row, which is the data row
// because a trailing newline adds no row.
void ReconciliationTablesTest::delimiterChoice_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QStringList>("firstDataRow");
    // The preamble, the description and both decimal-comma amounts all contain commas that must
    // stay inside fields, so the expected row only holds if the semicolon is chosen.
    QTest::newRow("semicolons beat commas in descriptions")
        << "Bank: Acme, Ltd\nDate;Description;Debit;Credit;Balance\n2024-03-01;Rent, office;100,00;;900,00\n"
        << QStringList{QStringLiteral("2024-03-01"), QStringLiteral("Rent, office"), QStringLiteral("100,00"),
                       QStringLiteral(""), QStringLiteral("900,00")};
    QTest::newRow("tabs") << "Date\tAmount\tDetails\n2024-03-01\t-5.00\tFee\n"
                          << QStringList{QStringLiteral("2024-03-01"), QStringLiteral("-5.00"), QStringLiteral("Fee")};
    QTest::newRow("bars") << QStringLiteral("Date|Amount\n2024-03-01|5.00\n")
                          << QStringList{QStringLiteral("2024-03-01"), QStringLiteral("5.00")};
    // Neither line holds any candidate delimiter, so the choice cannot change the split and each
    // line stays one field.
    QTest::newRow("comma on a tie") << QStringLiteral("a\nb\n") << QStringList{QStringLiteral("b")};
    // The heading line holds both a semicolon and a comma and starts with a 60-character cell; the
    // data row only comes out as a date and the decimal-comma amount "5,00" if ';' is the
    // delimiter, since ',' would cut the amount in two.
    QTest::newRow("a long heading cell that normalises to a heading")
        << QString(QString(60, u'#') + QStringLiteral(" Date ;Amount,x\n2024-03-01;5,00\n"))
        << QStringList{QStringLiteral("2024-03-01"), QStringLiteral("5,00")};
    // Quotes keep the grouping comma of "1,234.56" inside one field even though ',' is the
    // delimiter, and are removed from the value.
    QTest::newRow("quoted amount stays one field")
        << "Date,Description,Amount\n2024-03-01,Fees,\"1,234.56\"\n"
        << QStringList{QStringLiteral("2024-03-01"), QStringLiteral("Fees"), QStringLiteral("1,234.56")};
}

void ReconciliationTablesTest::delimiterChoice()
{
    QFETCH(QString, csv);
    QFETCH(QStringList, firstDataRow);
    const auto table = RP::decodeCsv(csv);
    // At least the heading row and one data row must have been decoded before the last row is
    // compared.
    QVERIFY(table.size() >= 2);
    QCOMPARE(table[table.size() - 1], firstDataRow);
}

void ReconciliationTablesTest::headings()
{
    // Transaction Date comes before Value Date; Amount (R) and Balance (R) are found.
    const auto import = parseCsv(QStringLiteral("Value Date,Transaction Date,Description,Amount (R),Balance (R)\n"
                                                "2024-03-09,2024-03-01,Fees,\"1,234.56\",500.00\n"));
    // One data row gives one entry: 1,234.56 rand is 123456 cents and the balance 500.00 is 50000
    // cents.
    QCOMPARE(import.entries.size(), 1u);
    const auto &e = import.entries[0];
    QCOMPARE(e.date, QDate(2024, 3, 1));
    QCOMPARE(e.amountCents, 123456);
    QCOMPARE(e.balanceCents, 50000);
    QCOMPARE(e.description, QStringLiteral("Fees"));
    // _column takes normalised heading cells and candidate names and returns the matching index or
    // -1: "amountzar" is accepted for "amount", an exact "amount" wins over an earlier
    // "amountzar", and "amounts" matches nothing.
    QCOMPARE(RP::_column({QStringLiteral("x"), QStringLiteral("amountzar")},
                         {QStringLiteral("transactionamount"), QStringLiteral("amount")}),
             1);
    QCOMPARE(RP::_column({QStringLiteral("amountzar"), QStringLiteral("amount")}, {QStringLiteral("amount")}), 1);
    QCOMPARE(RP::_column({QStringLiteral("amounts")}, {QStringLiteral("amount")}), -1);
}

void ReconciliationTablesTest::headingSearchStopsAfter80Rows()
{
    QString csv;
    // Rows 1 to 80 are filler, so the heading lands on row 81, one past the search limit, and
    // parsing fails.
    for (int i = 0; i < 80; ++i)
        csv += QStringLiteral("filler %1\n").arg(i);
    QCOMPARE(testing::failureText([&] { parseCsv(csv + QStringLiteral("Date,Amount\n2024-03-01,5.00\n")); }),
             kNoHeadings);
    csv.remove(0, csv.indexOf(u'\n') + 1); // 79 filler rows: the heading is row 80
    QCOMPARE(parseCsv(csv + QStringLiteral("Date,Amount\n2024-03-01,5.00\n")).entries.size(), 1u);
    // Empty input has no heading row either and fails the same way rather than returning an empty
    // import.
    QCOMPARE(testing::failureText([] { parseCsv(QStringLiteral("")); }), kNoHeadings);
}

void ReconciliationTablesTest::summaryRowsAndSkippedRows()
{
    // Only "Opening balances adjustment" has both a date and a usable amount; "Opening Balance",
    // "Closing balance" and "Total credits (3)" are dropped as summary rows and ",," as an empty
    // row, none of them counted, which leaves "not a date" and "abc" as the 2 skipped and "0.00"
    // as the one zero row. A description that merely starts with "Opening balances" is still an
    // entry.
    const auto import = parseCsv(QStringLiteral("Date,Description,Amount\n"
                                                ",Opening Balance R 10 000.00,\n"
                                                ",Closing balance,\n"
                                                "2024-03-02,Opening balances adjustment,5.00\n"
                                                "2024-03-03,Total credits (3),\n"
                                                ",,\n"
                                                "not a date,Thing,5.00\n"
                                                "2024-03-04,Zero,0.00\n"
                                                "2024-03-05,Words,abc\n"));
    QCOMPARE(import.entries.size(), 1u);
    QCOMPARE(import.entries[0].description, QStringLiteral("Opening balances adjustment"));
    QCOMPARE(import.notes, (QStringList{QStringLiteral("2 non-empty row(s) had no valid date/amount and were skipped."),
                                        QStringLiteral("1 row(s) with a zero amount were skipped.")}));
}

void ReconciliationTablesTest::zeroAmountsAreCountedApart_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<int>("entries");
    // The two zero rows are "0.00" and "R 0,00"; "abc" and the dateless "0.00" count as skipped,
    // so a zero amount only counts as zero on a dated row, and only the -5.00 fee becomes an
    // entry.
    QTest::newRow("signed amounts") << "Date,Description,Amount\n"
                                       "2024-03-01,Interest,0.00\n"
                                       "2024-03-02,Fee reversal,\"R 0,00\"\n"
                                       "2024-03-03,Words,abc\n"
                                       ",No date,0.00\n"
                                       "2024-03-04,Fee,-5.00\n"
                                    << 1;
    // A written 0.00 is a zero amount; empty cells, or equal values in both, are not.
    QTest::newRow("debit and credit") << "Date,Debit,Credit,Reference\n"
                                         "2024-03-01,0.00,,A\n"
                                         "2024-03-02,,0.00,B\n"
                                         "2024-03-03,,,C\n"
                                         "2024-03-04,100.00,100.00,D\n"
                                      << 0;
}

void ReconciliationTablesTest::zeroAmountsAreCountedApart()
{
    QFETCH(QString, csv);
    QFETCH(int, entries);
    const auto import = parseCsv(csv);
    // size() is unsigned, so it is cast to compare with the int column; both data rows expect the
    // same two notes, 2 skipped and 2 zero, in that order.
    QCOMPARE(int(import.entries.size()), entries);
    QCOMPARE(import.notes, (QStringList{QStringLiteral("2 non-empty row(s) had no valid date/amount and were skipped."),
                                        QStringLiteral("2 row(s) with a zero amount were skipped.")}));
}

void ReconciliationTablesTest::debitAndCreditColumns()
{
    // Six rows give five entries: "Equal" has 100.00 on both sides and is the one skipped row,
    // while "Both" keeps the difference, 100.00 - 50.00 = 50.00 or 5000 cents, with no direction
    // and a review note.
    const auto import = parseCsv(QStringLiteral("Date,Description,Debit,Credit\n"
                                                "2024-03-01,Both,100.00,50.00\n"
                                                "2024-03-02,Equal,100.00,100.00\n"
                                                "2024-03-03,Out,150.00,\n"
                                                "2024-03-04,Out written negative,-150.00,\n"
                                                "2024-03-05,In,,(20.00)\n"
                                                "2024-03-06,,,20.00\n"));
    QCOMPARE(import.entries.size(), 5u);
    const auto &both = import.entries[0];
    QCOMPARE(both.amountCents, 5000);
    QCOMPARE(both.direction, ReconciliationDirection::unknown);
    QVERIFY(both.needsReview);
    QCOMPARE(both.note, QStringLiteral("Both debit and credit contain values. Check this row."));
    // With "Equal" skipped, index 1 is the "Out" row.
    QCOMPARE(import.entries[1].direction, ReconciliationDirection::payment);
    QCOMPARE(import.entries[1].amountCents, 15000);
    // The column decides: a negative debit is still a payment, a bracketed credit a deposit.
    QCOMPARE(import.entries[2].direction, ReconciliationDirection::payment);
    QCOMPARE(import.entries[2].amountCents, 15000);
    QCOMPARE(import.entries[3].direction, ReconciliationDirection::deposit);
    QCOMPARE(import.entries[3].amountCents, 2000);
    // A row with no description text gets the default "Bank transaction".
    QCOMPARE(import.entries[4].description, QStringLiteral("Bank transaction"));
    QVERIFY(!import.entries[2].needsReview);
    QCOMPARE(import.notes,
             QStringList{QStringLiteral("1 non-empty row(s) had no valid date/amount and were skipped.")});
}

// In a signed Amount column the flag decides what a signed or unmarked value means: a minus is a
// payment with the flag on and a deposit with it off, and "+" counts as unmarked, so it too
// becomes a payment when the flag is off. DR and CR words decide regardless of the flag. Every row
// expects 15000 cents, the magnitude.
void ReconciliationTablesTest::signedAmountColumn_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("positiveMeansDeposit");
    QTest::addColumn<ReconciliationDirection>("direction");
    const auto P = ReconciliationDirection::payment, D = ReconciliationDirection::deposit;
    QTest::newRow("minus, flag on") << "-150.00" << true << P;
    QTest::newRow("minus, flag off") << "-150.00" << false << D;
    QTest::newRow("DR, flag on") << "150.00 DR" << true << P;
    QTest::newRow("DR, flag off") << "150.00 DR" << false << P;
    QTest::newRow("CR, flag off") << "150.00 CR" << false << D;
    QTest::newRow("unmarked, flag on") << "150.00" << true << D;
    QTest::newRow("unmarked, flag off") << "150.00" << false << P;
    QTest::newRow("plus, flag off") << "+150.00" << false << P;
}

void ReconciliationTablesTest::signedAmountColumn()
{
    QFETCH(QString, amount);
    QFETCH(bool, positiveMeansDeposit);
    QFETCH(ReconciliationDirection, direction);
    // Builds the two-row table directly, so only heading detection and row reading are under test,
    // not CSV decoding.
    const auto import =
        RP::parseTable({{QStringLiteral("Date"), QStringLiteral("Amount")}, {QStringLiteral("2024-03-01"), amount}},
                       std::nullopt, positiveMeansDeposit);
    QCOMPARE(import.entries.size(), 1u);
    QCOMPARE(import.entries[0].amountCents, 15000);
    QCOMPARE(import.entries[0].direction, direction);
    QVERIFY(!import.entries[0].needsReview);
}

void ReconciliationTablesTest::typeColumn()
{
    // With a Type column its marker beats the amount's sign: -10.00 typed "Cr" is a 1000-cent
    // deposit and "D" makes a payment, while an empty type leaves the direction unknown without
    // flagging the row for review, although the sign flag is on.
    const auto import = parseCsv(QStringLiteral("Date,Debit,Credit,Amount,Type\n"
                                                "2024-03-01,,,-10.00,Cr\n"
                                                "2024-03-02,,,10.00,\n"
                                                "2024-03-03,,,10.00,D\n"));
    QCOMPARE(import.entries.size(), 3u);
    QCOMPARE(import.entries[0].direction, ReconciliationDirection::deposit);
    QCOMPARE(import.entries[0].amountCents, 1000);
    QCOMPARE(import.entries[1].direction, ReconciliationDirection::unknown);
    QVERIFY(!import.entries[1].needsReview);
    QCOMPARE(import.entries[2].direction, ReconciliationDirection::payment);
}

void ReconciliationTablesTest::yearlessDates()
{
    // The period line supplies 2024 for the yearless "05/03", while a row that writes its own
    // year, 2023, keeps it; info.start comes from the same line.
    const auto withPeriod =
        parseCsv(QStringLiteral("Statement period: 1 to 31 March 2024\nDate,Amount\n05/03,1.00\n06/03/2023,1.00\n"));
    QCOMPARE(withPeriod.entries.size(), 2u);
    QCOMPARE(withPeriod.entries[0].date, QDate(2024, 3, 5));
    QCOMPARE(withPeriod.entries[1].date, QDate(2023, 3, 6));
    QCOMPARE(withPeriod.info.start, QDate(2024, 3, 1));

    // With no header, the rows that carry years give 2025 twice and 2024 once, and the yearless
    // first row is dated 2025.
    const auto fromRows =
        parseCsv(QStringLiteral("Date,Amount\n05/03,1.00\n01/02/2025,1.00\n2025-02-02,1.00\n01/01/2024,1.00\n"));
    QCOMPARE(fromRows.entries.size(), 4u);
    QCOMPARE(fromRows.entries[0].date, QDate(2025, 3, 5));

    // With no year anywhere both rows are dropped: the yearless note comes first, and the same
    // rows are also counted in the skipped note.
    const auto none = parseCsv(QStringLiteral("Date,Amount\n05/03,1.00\n06/03,1.00\n"));
    QCOMPARE(none.entries.size(), 0u);
    QCOMPARE(none.notes,
             (QStringList{
                 QStringLiteral(
                     "No year was found in the statement header or transaction dates. Yearless dates were skipped."),
                 QStringLiteral("2 non-empty row(s) had no valid date/amount and were skipped.")}));

    // Spreadsheet day numbers are dates here.
    QCOMPARE(parseCsv(QStringLiteral("Date,Amount\n45292,1.00\n")).entries[0].date, QDate(2024, 1, 1));
}

void ReconciliationTablesTest::idsFollowTablePositions()
{
    // Ids count every table row from 1, preamble and blank rows included: the two preamble lines
    // are rows 1 and 2, the heading row 3, "One" row 4, the blank line row 5 and "Two" row 6. CSV
    // entries carry no account and no PDF page.
    const auto import = parseCsv(QStringLiteral("Acme Bank\nAccount 123\nDate,Description,Amount,Reference\n"
                                                "2024-03-01,One,1.00,R1\n\n2024-03-02,Two,2.00,R2\n"));
    QCOMPARE(import.entries.size(), 2u);
    QCOMPARE(import.entries[0].id, QStringLiteral("statement-4"));
    QCOMPARE(import.entries[1].id, QStringLiteral("statement-6"));
    QCOMPARE(import.entries[1].reference, QStringLiteral("R2"));
    QVERIFY(import.entries[0].account.isEmpty());
    QCOMPARE(import.entries[0].pdfPage, std::nullopt);
}

void ReconciliationTablesTest::periodAboveHeadingsAndFallback()
{
    // The two lines above the headings fill the statement info: the first gives the trust type,
    // the second the start and end of the period.
    const auto import =
        parseCsv(QStringLiteral("ABC ATTORNEYS TRUST ACCOUNT\nStatement Period: 01/03/2024 - 31/03/2024\nDate,Amount\n"
                                "2024-03-01,1.00\n"));
    QCOMPARE(import.info.type, ReconciliationCashbookType::trust);
    QCOMPARE(import.info.start, QDate(2024, 3, 1));
    QCOMPARE(import.info.end, QDate(2024, 3, 31));

    // Fallback info as passed in for an attached statement, here a business statement for February
    // 2024.
    const ReconciliationStatementInfo pdf{ReconciliationCashbookType::business, QDate(2024, 2, 1), QDate(2024, 2, 29)};
    // The CSV has nothing above its headings, so the info is the fallback unchanged, and its year
    // dates the yearless "05/02".
    const auto attached = parseCsv(QStringLiteral("Date,Amount\n05/02,1.00\n"), true, pdf);
    QCOMPARE(attached.info, pdf);
    QCOMPARE(attached.entries[0].date, QDate(2024, 2, 5));
    // When the CSV has its own date line, dates found there replace the fallback's while the type
    // still comes from the fallback.
    const auto mixed =
        parseCsv(QStringLiteral("Statement Date: 31/03/2024\nDate,Amount\n2024-03-01,1.00\n"), true, pdf);
    QCOMPARE(mixed.info.type, ReconciliationCashbookType::business);
    QCOMPARE(mixed.info.start, QDate(2024, 3, 1));
}

// Each row expects one entry of 500 cents, so only the description choice varies: headings in
// several wordings, numbered columns taken left to right past empty cells, a plain Description
// chosen over Long Description even when it stands later, Payee before Details, and the "Bank
// transaction" default when no description column has text; a Reference column is never used as a
// description.
void ReconciliationTablesTest::descriptionColumns_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("description");
    QTest::newRow("statement description") << "Date,Statement Description,Amount\n2024-03-01,Coffee shop,-5.00\n"
                                           << "Coffee shop";
    QTest::newRow("transaction description") << "Date,Transaction Description,Amount\n2024-03-01,Card purchase,-5.00\n"
                                             << "Card purchase";
    QTest::newRow("text") << "Date,Text,Amount\n2024-03-01,Transfer,-5.00\n"
                          << "Transfer";
    QTest::newRow("narration") << "Transaction Date;Narration;Amount\n2024-03-01;Salary;5,00\n"
                               << "Salary";
    QTest::newRow("numbered: the first") << "Date,Description 1,Description 2,Amount\n2024-03-01,First,Second,-5.00\n"
                                         << "First";
    QTest::newRow("numbered: an empty first falls through")
        << "Date,Description 1,Description 2,Amount\n2024-03-01,,Second,-5.00\n"
        << "Second";
    QTest::newRow("an alias comes before other headings")
        << "Date,Long Description,Description,Amount\n2024-03-01,Long text,Short,-5.00\n"
        << "Short";
    QTest::newRow("an empty alias falls through to the others")
        << "Date,Long Description,Description,Amount\n2024-03-01,Long text,,-5.00\n"
        << "Long text";
    QTest::newRow("aliases in their order") << "Date,Payee,Details,Amount\n2024-03-01,Acme,,-5.00\n"
                                            << "Acme";
    QTest::newRow("a reference is not a description") << "Date,Reference,Amount\n2024-03-01,REF-1,-5.00\n"
                                                      << "Bank transaction";
    QTest::newRow("every description empty") << "Date,Description 1,Description 2,Amount\n2024-03-01,,,-5.00\n"
                                             << "Bank transaction";
}

void ReconciliationTablesTest::descriptionColumns()
{
    QFETCH(QString, csv);
    QFETCH(QString, description);
    const auto import = parseCsv(csv);
    QCOMPARE(import.entries.size(), 1u);
    QCOMPARE(import.entries[0].description, description);
    QCOMPARE(import.entries[0].amountCents, 500);
}

// The summary wording sits in the second description column with the first empty, and the row is
// still dropped silently: one entry and no notes.
void ReconciliationTablesTest::summaryRowsInAnyDescriptionColumn()
{
    const auto import = parseCsv(QStringLiteral("Date,Description 1,Description 2,Amount\n"
                                                ",,Closing balance,\n"
                                                "2024-03-01,,Rent,-5.00\n"));
    QCOMPARE(import.entries.size(), 1u);
    QVERIFY(import.notes.isEmpty());
}

// Each row gives the first entry's cents as a signed value, its direction and its note; "1,500"
// alone could be 1500.00 or 1.50, and these cases check which other cells, in the same column or
// the balance column, settle it.
void ReconciliationTablesTest::ambiguousSeparators_data()
{
    QTest::addColumn<QString>("csv");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<ReconciliationDirection>("direction");
    QTest::addColumn<QString>("note"); // empty: the row needs no review
    const auto P = ReconciliationDirection::payment, D = ReconciliationDirection::deposit;
    // Note text for "1,500" read with a thousands comma, reused by several rows.
    const QString thousands = QStringLiteral("The amount \"1,500\" was read as 1500.00, taking the comma as a "
                                             "thousands separator; as a decimal comma it would be 1.50. Check it "
                                             "against the original.");
    // "1,234.56" later in the Amount column shows point decimals, so "1,500" is 1500.00 with no
    // note.
    QTest::newRow("settled by a point elsewhere in the column")
        << "Date,Description,Amount\n2024-03-01,Fee,\"1,500\"\n2024-03-02,Fee,\"1,234.56\"\n"
        << qint64(150000) << D << "";
    // The balance "10,234.56" settles it the same way for the negative amount.
    QTest::newRow("settled by the balance column")
        << "Date,Description,Amount,Balance\n2024-03-01,Fee,\"-1,500\",\"10,234.56\"\n"
        << qint64(150000) << P << "";
    // The balance "10.234,56" shows a decimal comma, so "1,500" is 1.50, 150 cents.
    QTest::newRow("settled by a decimal comma") << "Date;Description;Amount;Balance\n2024-03-01;Fee;1,500;10.234,56\n"
                                                << qint64(150) << D << "";
    // "12.5" shows point decimals in the column, so "-150.000" is 150.00, 15000 cents, not
    // 150000.00.
    QTest::newRow("a point with decimal points")
        << "Date,Description,Amount\n2024-03-01,Fee,-150.000\n2024-03-02,Fee,12.5\n"
        << qint64(15000) << P << "";
    // "-2,000" is just as ambiguous, so nothing settles the column and the note stays.
    QTest::newRow("nothing settles it")
        << "Date,Description,Amount\n2024-03-01,Fee,\"1,500\"\n2024-03-02,Fee,\"-2,000\"\n"
        << qint64(150000) << D << thousands;
    QTest::newRow("a signed amount")
        << "Date,Description,Amount\n2024-03-01,Fee,\"-1,500\"\n"
        << qint64(150000) << P
        << "The amount \"-1,500\" was read as -1500.00, taking the comma as a thousands "
           "separator; as a decimal comma it would be -1.50. Check it against the original.";
    // The column holds both "12.50" and "12,50", so neither separator is settled.
    QTest::newRow("conflicting amounts settle nothing")
        << "Date;Description;Amount\n2024-03-01;Fee;1,500\n2024-03-02;Fee;12.50\n2024-03-03;Fee;12,50\n"
        << qint64(150000) << D << thousands;
    // A debit on its own settles nothing and is read with a thousands comma, flagged.
    QTest::newRow("a debit column") << "Date,Description,Debit,Credit\n2024-03-01,Fee,\"1,500\",\n"
                                    << qint64(150000) << P << thousands;
    // The "1,500" debit and "100.000" credit are both ambiguous and "5,000" settles nothing, so
    // the debit reads 1500.00 and the credit 100000.00, giving 100000.00 - 1500.00 = 98500.00 with
    // no direction; the three notes are joined by spaces: the both-columns note, then the debit's,
    // then the credit's.
    QTest::newRow("with another note")
        << "Date,Description,Debit,Credit\n2024-03-01,Fee,\"1,500\",100.000\n2024-03-02,Fee,,\"5,000\"\n"
        << qint64(150000) - 10000000 << ReconciliationDirection::unknown
        << QStringLiteral("Both debit and credit contain values. Check this row. ") + thousands +
               QStringLiteral(" The amount \"100.000\" was read as 100000.00, taking the point as a thousands "
                              "separator; as a decimal point it would be 100.00. Check it against the original.");
}

void ReconciliationTablesTest::ambiguousSeparators()
{
    QFETCH(QString, csv);
    QFETCH(qint64, cents);
    QFETCH(ReconciliationDirection, direction);
    QFETCH(QString, note);
    const auto import = parseCsv(csv);
    QVERIFY(!import.entries.empty());
    const auto &e = import.entries[0];
    // amountCents holds a magnitude and the sign lives in the direction, so the data value is
    // compared by its absolute.
    QCOMPARE(e.amountCents, std::abs(cents));
    QCOMPARE(e.direction, direction);
    // needsReview is expected exactly when a note is expected.
    QCOMPARE(e.needsReview, !note.isEmpty());
    QCOMPARE(e.note, note);
}

void ReconciliationTablesTest::rowsBeyondAnySpreadsheet()
{
    const QString kTooWide = QStringLiteral(
        "FormatException: The CSV has a row of more than 16384 fields, more than any bank statement. Check that the "
        "file is a bank statement export.");
    // The heading plus 16382 ",x" cells makes 16384 fields, the most accepted; one more ",x"
    // pushes the heading row past the limit.
    QString widest = QStringLiteral("Date,Amount");
    for (int i = 2; i < 16384; ++i)
        widest += QStringLiteral(",x");
    QCOMPARE(parseCsv(widest + QStringLiteral("\n2024-03-01,5.00\n")).entries.size(), 1u);
    const QString tooWide = widest + QStringLiteral(",x\n2024-03-01,5.00\n");
    QCOMPARE(testing::failureText([&] { parseCsv(tooWide); }), kTooWide);
    // The parser's own parseCsv entry point applies the same field limit.
    QCOMPARE(testing::failureText([&] { RP::parseCsv(tooWide, std::nullopt, true); }), kTooWide);

    // Blank lines cost nothing but their position: the row after a million of them keeps its
    // place in the ids.
    QString sparse = QStringLiteral("Date,Amount\n") + QString(1'000'000, u'\n') + QStringLiteral("2024-03-01,5.00\n");
    // The heading is row 1, the million blank lines rows 2 to 1000001 and the data row 1000002;
    // blank rows add no skipped note.
    const auto import = RP::parseCsv(sparse, std::nullopt, true);
    QCOMPARE(import.entries.size(), 1u);
    QCOMPARE(import.entries[0].id, QStringLiteral("statement-1000002"));
    QVERIFY(import.notes.isEmpty());

    // Rows that cannot make an entry are counted, and the ones that can still read after them.
    QString junk = QStringLiteral("Date,Amount\n");
    for (int i = 0; i < 200'000; ++i)
        junk += QStringLiteral("x\n");
    // The 200000 "x" rows fill rows 2 to 200001 and are each counted as skipped, and the data row
    // after them is still read as row 200002.
    const auto counted = RP::parseCsv(junk + QStringLiteral("2024-03-01,5.00\n"), std::nullopt, true);
    QCOMPARE(counted.entries.size(), 1u);
    QCOMPARE(counted.entries[0].id, QStringLiteral("statement-200002"));
    QCOMPARE(counted.notes,
             QStringList{QStringLiteral("200000 non-empty row(s) had no valid date/amount and were skipped.")});
}

void ReconciliationTablesTest::hostileTables()
{
    // One huge line, ragged rows, binary noise, huge cells: a result or a format failure, nothing else.
    QString huge = QStringLiteral("Date,Amount");
    // 200001 fields on one line, far past the field limit, so a format failure is the expected
    // outcome for this input.
    for (int i = 0; i < 200000; ++i)
        huge += QStringLiteral(",x");
    // 64 KiB of deterministic byte values, read below as Latin-1 text.
    QByteArray noise(64 * 1024, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 256);
    const QList<QString> inputs{huge,
                                QString::fromLatin1(noise),
                                QStringLiteral("Date,Amount\n,\n\"\"\n,,,,,,\n"),
                                QStringLiteral("Date,Amount\n") + QString(100000, u'9') + u',' + QString(100000, u'9'),
                                QStringLiteral("\"") + QString(1000, u'x'),
                                QStringLiteral("Date;Amount\r\r\r\r2024-01-01;1")};
    // Only FormatError is caught, so any other exception escapes and fails the slot; both sign
    // settings are tried on every input.
    for (const QString &input : inputs) {
        try {
            parseCsv(input);
            parseCsv(input, false);
        } catch (const failures::FormatError &) {
        }
    }
    // Empty rows around a Date/Debit heading and a data row shorter than the heading give no
    // entries rather than a failure.
    QCOMPARE(RP::parseTable({{}, {QStringLiteral("Date"), QStringLiteral("Debit")}, {}, {QStringLiteral("2024-03-01")}},
                            std::nullopt, true)
                 .entries.size(),
             0u);
}

// QTEST_GUILESS_MAIN supplies main without a GUI application, and the moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(ReconciliationTablesTest)
#include "tst_reconciliation_tables.moc"

/*
 * Checks how the statement parser reads PDF text. Positioned words are grouped into lines,
 * Tesseract TSV output is read into words, and money amounts and page furniture are recognised by
 * pattern. parsePdf turns lines into entries: it finds columns from headings or infers them from
 * the numbers, joins rows broken over lines or pages, and reads directions from columns, signs,
 * CR/DR markers or changes in the balance. It also reports notes in a fixed order. The helpers
 * place every character 5 units wide and 10 high, so expected texts, edges and column assignments
 * follow from the positions given.
 */
#include "reconciliation/services/reconciliation_parser.h"

#include <QRegularExpression>
#include <QTest>

using RP = ReconciliationParser;

namespace {

// A line of words placed at the given left edges; each character is 5 units wide, 10 high.
ReconciliationTextLine line(int page, double top, std::initializer_list<std::pair<double, QString>> words)
{
    // The words are given on one top; the line's page tells entries which PDF page they came from.
    ReconciliationTextLine l;
    l.page = page;
    for (const auto &[left, text] : words)
        l.words.push_back({text, left, top, left + 5.0 * text.size(), top + 10});
    return l;
}

// Column edges used below: Date 10, Description 80, Debit ends 300, Credit ends 380, Balance ends 460.
ReconciliationTextLine headings(int page, double top)
{
    // The heading words end at 300 ("Debit" starts at 275 and has 5 characters), 380 and 460, the
    // same edges row() aligns amounts to.
    return line(page, top,
                {{10, QStringLiteral("Date")},
                 {80, QStringLiteral("Description")},
                 {275, QStringLiteral("Debit")},
                 {350, QStringLiteral("Credit")},
                 {425, QStringLiteral("Balance")}});
}

ReconciliationTextLine row(int page, double top, const QString &date, const QString &description, const QString &debit,
                           const QString &credit, const QString &balance)
{
    // Date and description are left-aligned while amounts are right-aligned to their column end,
    // as a statement prints them.
    ReconciliationTextLine l = line(page, top, {{10, date}, {80, description}});
    auto right = [&](double edge, const QString &text) {
        // An empty text adds no word, leaving that column blank in the row.
        if (!text.isEmpty())
            l.words.push_back({text, edge - 5.0 * text.size(), top, edge, top + 10});
    };
    right(300, debit);
    right(380, credit);
    right(460, balance);
    return l;
}

// The parser's notes are checked word for word, including their order.
const QString kProvisional =
    QStringLiteral("PDF rows are provisional. Review their dates, amounts and directions before approval.");
const QString kUnfamiliar = QStringLiteral(
    "For an unfamiliar bank layout, attach its CSV/XLSX export or enter/correct rows alongside the PDF.");
const QString kNoYear = QStringLiteral(
    "No statement year was detected. Yearless rows were skipped; attach a bank export containing full dates.");

} // namespace

class ReconciliationPdfParserTest : public QObject {
    Q_OBJECT
private slots:
    void linesAndOffsets();
    void groupingIntoLines();
    void tesseractTsv();
    void moneyPatternAndFurniture();
    void noLines();
    void debitCreditBalanceColumns();
    void amountOnlyLayout_data();
    void amountOnlyLayout();
    void inferredColumns();
    void pendingLinesAndContinuations();
    void balancesGiveDirections();
    void spaceGroupedAmounts();
    void yearFromTheRows();
};

void ReconciliationPdfParserTest::linesAndOffsets()
{
    const auto l = line(1, 0, {{0, QStringLiteral("AB")}, {20, QStringLiteral("CDE")}});
    // The two words are 10 units apart, and separate words join with two spaces.
    QCOMPARE(l.text(), QStringLiteral("AB  CDE"));
    // Offsets 0 to 2 ("AB" and the first space) map to the right edge of "AB", 10.
    for (int offset = 0; offset <= 2; ++offset)
        QCOMPARE(l.rightForTextOffset(offset), 10.0);
    // From the second space on, and past the end of the 7-character text, offsets map to the right
    // edge of "CDE", 35.
    for (int offset = 3; offset <= 9; ++offset)
        QCOMPARE(l.rightForTextOffset(offset), 35.0);
    // An empty line has no word to give an edge, so the result is 0.
    QCOMPARE(ReconciliationTextLine{}.rightForTextOffset(3), 0.0);
}

void ReconciliationPdfParserTest::groupingIntoLines()
{
    // 0.5 apart: one word; 2.5 apart: two words (height 10).
    auto chars = [](double gap) {
        // Two 5-wide letters on the same row, with the second starting gap units after the first
        // ends.
        return std::vector<ReconciliationWord>{{QStringLiteral("A"), 0, 0, 5, 10},
                                               {QStringLiteral("B"), 5 + gap, 0, 10 + gap, 10}};
    };
    // A gap of 0.5 joins the letters into one word "AB", and the line keeps the page number passed
    // in.
    auto joined = RP::linesFromWords(chars(0.5), 3);
    QCOMPARE(joined.size(), 1u);
    QCOMPARE(joined[0].text(), QStringLiteral("AB"));
    QCOMPARE(joined[0].page, 3);
    // A gap of 2.5 keeps two words, which the line's text joins with two spaces.
    QCOMPARE(RP::linesFromWords(chars(2.5), 1)[0].text(), QStringLiteral("A  B"));

    // A word joins one of the last four lines by its centre, even after later lines started;
    // a line further back is not looked at. Blank words are dropped.
    const std::vector<ReconciliationWord> words{
        {QStringLiteral("a"), 0, 0, 5, 200},   // tall: centre 100
        {QStringLiteral("b"), 0, 20, 5, 30},   // centre 25
        {QStringLiteral("z"), 20, 21, 25, 61}, // centre 41: a line of its own
        {QStringLiteral("x"), 50, 22, 55, 30}, // centre 26: joins b although z started later
        {QStringLiteral("c"), 0, 40, 5, 50},
        {QStringLiteral("d"), 0, 60, 5, 70},
        {QStringLiteral("e"), 0, 80, 5, 90},
        {QStringLiteral("y"), 50, 95, 55, 105}, // centre 100 matches only a, now too far back
        {QStringLiteral("  "), 60, 40, 65, 50}};
    // b, z, c, d and e start five lines after a, so y, whose centre lies within a, is too far back
    // to join it and starts its own line.
    const auto lines = RP::linesFromWords(words, 1);
    QStringList texts;
    for (const auto &l : lines)
        texts.append(l.text());
    // Lines keep the order they were started in, and the blank word adds nothing.
    QCOMPARE(texts, (QStringList{QStringLiteral("a"), QStringLiteral("b  x"), QStringLiteral("z"), QStringLiteral("c"),
                                 QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("y")}));
}

void ReconciliationPdfParserTest::tesseractTsv()
{
    // Rows end in either CRLF or LF. The rows also include one cut short before its text, one with
    // a non-numeric left, and one whose text holds a tab.
    const QString tsv = QStringLiteral(
        "level\tpage_num\tblock_num\tpar_num\tline_num\tword_num\tleft\ttop\twidth\theight\tconf\ttext\r\n"
        "4\t1\t1\t1\t1\t0\t10\t10\t100\t20\t-1\t\r\n"
        "5\t1\t1\t1\t1\t1\t10\t12\t40\t18\t96.1\tRent\r\n"
        "5\t1\t1\t1\t1\t2\t60\t12\t40\t18\t95.0\n"
        "5\t1\t1\t1\t1\t3\tx\t12\t40\t18\t95.0\tBad\n"
        "5\t1\t1\t1\t1\t4\t110\t12\t40\t18\t95.0\ttab\there\n");
    const auto words = RP::wordsFromTesseractTsv(tsv);
    // Only "Rent" and the tab row survive.
    QCOMPARE(words.size(), 2u);
    // Width and height become right and bottom edges: 10 + 40 = 50 and 12 + 18 = 30.
    QCOMPARE(words[0], (ReconciliationWord{QStringLiteral("Rent"), 10, 12, 50, 30}));
    // A tab inside the text field is kept as a space rather than splitting the word.
    QCOMPARE(words[1].text, QStringLiteral("tab here"));
    QVERIFY(RP::wordsFromTesseractTsv(QString()).empty());
}

void ReconciliationPdfParserTest::moneyPatternAndFurniture()
{
    // The pattern accepts space or dot thousand groups with a comma decimal, comma groups with a
    // dot decimal, parentheses, a leading minus, an "R" prefix, and a CR or DR suffix with or
    // without a space.
    for (const QString &amount :
         {QStringLiteral("R 1 234,56"), QStringLiteral("1.234,56"), QStringLiteral("(1,234.56)"),
          QStringLiteral("-250.00"), QStringLiteral("1234.56CR"), QStringLiteral("99.00 DR")}) {
        const auto m = RP::_pdfMoney().match(amount);
        QVERIFY2(m.hasMatch() && m.captured(0) == amount, qPrintable(amount));
    }
    // Exactly two decimals are required, so "1234.5" and a bare "1234" are not money.
    QVERIFY(!RP::_pdfMoney().match(QStringLiteral("1234.5")).hasMatch());
    QVERIFY(!RP::_pdfMoney().match(QStringLiteral("1234")).hasMatch());

    // Page counters, "n / m" numbering, web addresses, the words "online banking" in any case, and
    // a date with a comma-separated time all count as furniture.
    QVERIFY(RP::_pdfBoilerplate(QStringLiteral("Page 3 of 7")));
    QVERIFY(RP::_pdfBoilerplate(QStringLiteral(" 2 / 5 ")));
    QVERIFY(RP::_pdfBoilerplate(QStringLiteral("https://bank.example/statement")));
    QVERIFY(RP::_pdfBoilerplate(QStringLiteral("Online banking")));
    QVERIFY(RP::_pdfBoilerplate(QStringLiteral("05/03/2024, 10:15 AM")));
    // A date and time followed by an ordinary transaction text and amount is a real row, not
    // furniture.
    QVERIFY(!RP::_pdfBoilerplate(QStringLiteral("05/03/2024 10:15 Transfer 100.00")));
    QVERIFY(RP::_pdfBoilerplate(QStringLiteral("05/03/2024 10:15 Online Banking 100.00")));
    // "Pages" without a number is not a page counter.
    QVERIFY(!RP::_pdfBoilerplate(QStringLiteral("Pages of history")));

    // Furniture is passed over in both passes: it neither closes the details nor makes a row.
    const auto import = RP::parsePdf(
        {line(1, 0, {{10, QStringLiteral("Page")}, {40, QStringLiteral("1")}}),
         line(1, 12, {{10, QStringLiteral("Period:")}, {60, QStringLiteral("March")}, {100, QStringLiteral("2024")}}),
         line(1, 24, {{10, QStringLiteral("05/03/2024,")}, {70, QStringLiteral("10:15")}})},
        true);
    // The period line still supplies the statement start, 1 March 2024, while the furniture lines
    // around it produce no entry.
    QCOMPARE(import.info.start, QDate(2024, 3, 1));
    QVERIFY(import.entries.empty());
}

void ReconciliationPdfParserTest::noLines()
{
    // With no lines, the year note comes first, ahead of the two notes every PDF import carries.
    const auto import = RP::parsePdf({}, true);
    QVERIFY(import.entries.empty());
    QCOMPARE(import.info, ReconciliationStatementInfo{});
    QCOMPARE(import.notes, (QStringList{kNoYear, kProvisional, kUnfamiliar}));
}

void ReconciliationPdfParserTest::debitCreditBalanceColumns()
{
    const auto import = RP::parsePdf({line(1, 0,
                                           {{10, QStringLiteral("Statement")},
                                            {70, QStringLiteral("period:")},
                                            {120, QStringLiteral("01/03/2024")},
                                            {180, QStringLiteral("-")},
                                            {190, QStringLiteral("31/03/2024")}}),
                                      headings(1, 30),
                                      row(1, 45, QStringLiteral("02/03/2024"), QStringLiteral("Rent"),
                                          QStringLiteral("1,500.00"), QStringLiteral(""), QStringLiteral("8,500.00")),
                                      row(1, 60, QStringLiteral("03/03/2024"), QStringLiteral("Both"),
                                          QStringLiteral("10.00"), QStringLiteral("20.00"), QStringLiteral("8,510.00")),
                                      row(1, 75, QStringLiteral("04/03/2024"), QStringLiteral("Fee"),
                                          QStringLiteral("(5.00)"), QStringLiteral(""), QStringLiteral("8,505.00"))},
                                     true);
    // The "Both" row has both a debit and a credit and is not read, so three rows give two
    // entries.
    QCOMPARE(import.entries.size(), 2u);
    const auto &rent = import.entries[0];
    // "1,500.00" in the Debit column becomes 150000 cents and a payment, and the balance
    // "8,500.00" becomes 850000.
    QCOMPARE(rent.amountCents, 150000);
    QCOMPARE(rent.direction, ReconciliationDirection::payment);
    QCOMPARE(rent.balanceCents, 850000);
    QCOMPARE(rent.description, QStringLiteral("Rent"));
    QCOMPARE(rent.note, QStringLiteral("Check the PDF extraction against the original."));
    // The parenthesised "(5.00)" in the Debit column still gives a payment of 500 cents.
    QCOMPARE(import.entries[1].direction, ReconciliationDirection::payment);
    QCOMPARE(import.entries[1].amountCents, 500);
    // Ids follow the kept entries, so the fee, second of two, is statement-pdf-1.
    QCOMPARE(import.entries[1].id, QStringLiteral("statement-pdf-1"));
    // No year note appears because the rows carry full dates; the unreadable "Both" row is counted
    // between the two standing notes.
    QCOMPARE(import.notes,
             (QStringList{
                 kProvisional,
                 QStringLiteral("1 statement line(s) could not be read as transactions. Check the PDF for omissions."),
                 kUnfamiliar}));
}

void ReconciliationPdfParserTest::amountOnlyLayout_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("positiveMeansDeposit");
    // The direction is stored as an int so the data column needs no enum metatype.
    QTest::addColumn<int>("direction");
    QTest::newRow("plus, flag on") << "150.00" << true << int(ReconciliationDirection::deposit);
    QTest::newRow("minus, flag on") << "-150.00" << true << int(ReconciliationDirection::payment);
    QTest::newRow("plus, flag off") << "150.00" << false << int(ReconciliationDirection::payment);
    QTest::newRow("minus, flag off") << "-150.00" << false << int(ReconciliationDirection::deposit);
    QTest::newRow("DR, flag on") << "150.00 DR" << true << int(ReconciliationDirection::payment);
    // A DR marker gives a payment whichever way the sign flag is set.
    QTest::newRow("DR, flag off") << "150.00 DR" << false << int(ReconciliationDirection::payment);
}

void ReconciliationPdfParserTest::amountOnlyLayout()
{
    QFETCH(QString, amount);
    QFETCH(bool, positiveMeansDeposit);
    QFETCH(int, direction);
    auto r = line(1, 20, {{10, QStringLiteral("05/03/2024")}, {80, QStringLiteral("Transfer")}});
    // The amount is right-aligned to 300, the right edge of the "Amount" heading at 270, and the
    // balance ends at 460 under "Balance".
    r.words.push_back({amount, 300 - 5.0 * amount.size(), 20, 300, 30});
    r.words.push_back({QStringLiteral("900.00"), 430, 20, 460, 30});
    // The sign flag decides what an unsigned amount in a single Amount column means.
    const auto import = RP::parsePdf({line(1, 0,
                                           {{10, QStringLiteral("Date")},
                                            {80, QStringLiteral("Description")},
                                            {270, QStringLiteral("Amount")},
                                            {425, QStringLiteral("Balance")}}),
                                      r},
                                     positiveMeansDeposit);
    QCOMPARE(import.entries.size(), 1u);
    QCOMPARE(import.entries[0].amountCents, 15000);
    QCOMPARE(int(import.entries[0].direction), direction);
    QCOMPARE(import.entries[0].balanceCents, 90000);
    QVERIFY(import.notes.contains(QStringLiteral(
        "Comparison uses the Amount column. Service Fee and Balance are not added to transaction amounts.")));
}

void ReconciliationPdfParserTest::inferredColumns()
{
    // There are no headings, so columns must be inferred from the numbers.
    const auto import = RP::parsePdf({line(1, 0,
                                           {{10, QStringLiteral("01/03/2024")},
                                            {80, QStringLiteral("Opening")},
                                            {130, QStringLiteral("balance")},
                                            {200, QStringLiteral("1,000.00")}}),
                                      line(1, 15,
                                           {{10, QStringLiteral("02/03/2024")},
                                            {80, QStringLiteral("Rent")},
                                            {200, QStringLiteral("100.00")},
                                            {260, QStringLiteral("900.00")}}),
                                      line(1, 30,
                                           {{10, QStringLiteral("03/03/2024")},
                                            {80, QStringLiteral("Refund")},
                                            {200, QStringLiteral("50.00")},
                                            {260, QStringLiteral("950.00")}}),
                                      line(1, 45,
                                           {{10, QStringLiteral("04/03/2024")},
                                            {80, QStringLiteral("Marked")},
                                            {200, QStringLiteral("20.00")},
                                            {230, QStringLiteral("CR")},
                                            {260, QStringLiteral("1,000.00")}})},
                                     true);
    // The opening-balance line only supplies a starting balance of 1,000.00, so four lines give
    // three entries.
    QCOMPARE(import.entries.size(), 3u);
    QCOMPARE(import.entries[0].amountCents, 10000);
    QCOMPARE(import.entries[0].balanceCents, 90000);
    // The balance fell from 1,000.00 to 900.00, matching the amount of 100.00.
    QCOMPARE(import.entries[0].direction, ReconciliationDirection::payment); // the balance fell by the amount
    // The refund raised the balance from 900.00 to 950.00, matching its amount.
    QCOMPARE(import.entries[1].direction, ReconciliationDirection::deposit);
    QCOMPARE(import.entries[0].note,
             QStringLiteral("Amount/balance columns were inferred. Verify amount and direction."));
    // The marked row ends with a CR word after its 20.00, and its balance moved from 950.00 to
    // 1,000.00, which differs from the amount.
    QCOMPARE(import.entries[2].amountCents, 2000);
    QCOMPARE(import.entries[2].direction, ReconciliationDirection::deposit);
}

void ReconciliationPdfParserTest::pendingLinesAndContinuations()
{
    // A dated line with no amount waits for a later line to complete it. An undated line with
    // amounts completes the waiting one, nearby undated text continues it, and a dated line still
    // open when the next one or the end arrives is counted as unreadable.
    const auto import = RP::parsePdf(
        {headings(1, 0),
         line(1, 15,
              {{10, QStringLiteral("02/03/2024")},
               {80, QStringLiteral("Dated")},
               {120, QStringLiteral("without")}}), // dropped: next line is dated too
         line(1, 30, {{10, QStringLiteral("03/03/2024")}, {80, QStringLiteral("Transfer")}}),
         row(1, 45, QStringLiteral(""), QStringLiteral("to savings"), QStringLiteral("250.00"), QStringLiteral(""),
             QStringLiteral("750.00")),                                               // completes 03/03
         line(1, 58, {{80, QStringLiteral("more")}, {110, QStringLiteral("words")}}), // continuation
         line(1, 200, {{80, QStringLiteral("far")}, {100, QStringLiteral("below")}}), // too far: ignored
         line(1, 400, {{10, QStringLiteral("04/03/2024")}, {80, QStringLiteral("Split")}}),
         row(2, 15, QStringLiteral(""), QStringLiteral("over pages"), QStringLiteral(""), QStringLiteral("40.00"),
             QStringLiteral("790.00")),
         line(2, 28, {{80, QStringLiteral("next")}, {100, QStringLiteral("page")}}),
         line(2, 40,
              {{10, QStringLiteral("05/03/2024")}, {80, QStringLiteral("Left")}, {120, QStringLiteral("open")}})},
        true);
    // Of the three dated lines, only "Transfer" and "Split" are completed.
    QCOMPARE(import.entries.size(), 2u);
    const auto &first = import.entries[0];
    QCOMPARE(first.date, QDate(2024, 3, 3));
    // Lines are joined with one space, while words within a continuation line keep the two spaces
    // their line text has.
    QCOMPARE(first.description,
             QStringLiteral("Transfer to savings more  words")); // continuation lines keep their spacing
    QCOMPARE(first.amountCents, 25000);
    // The second sentence of the note marks an entry built from a preceding dated line.
    QCOMPARE(first.note,
             QStringLiteral(
                 "Check the PDF extraction against the original. The transaction continues from a preceding line."));
    const auto &second = import.entries[1];
    QCOMPARE(second.description, QStringLiteral("Split over pages next  page"));
    // The 40.00 sits in the Credit column, giving a deposit; the entry takes the page of the
    // completing row, 2, and its note names page 1 for the date.
    QCOMPARE(second.direction, ReconciliationDirection::deposit);
    QCOMPARE(second.pdfPage, 2);
    QVERIFY(second.note.endsWith(QStringLiteral(" The transaction date continues from page 1.")));
    // The first dated line and the one left open at the end.
    QVERIFY(import.notes.contains(
        QStringLiteral("2 statement line(s) could not be read as transactions. Check the PDF for omissions.")));
}

void ReconciliationPdfParserTest::balancesGiveDirections()
{
    // Newest first: 5 March (balance 1000.00) then 4 March (900.00): the first was a deposit.
    const auto import = RP::parsePdf({line(1, 0,
                                           {{10, QStringLiteral("05/03/2024")},
                                            {80, QStringLiteral("Later")},
                                            {200, QStringLiteral("100.00")},
                                            {260, QStringLiteral("1,000.00")}}),
                                      line(1, 15,
                                           {{10, QStringLiteral("04/03/2024")},
                                            {80, QStringLiteral("Earlier")},
                                            {200, QStringLiteral("30.00")},
                                            {260, QStringLiteral("900.00")}})},
                                     true);
    QCOMPARE(import.entries.size(), 2u);
    // The later row's balance of 1,000.00 exceeds the earlier 900.00 by its amount of 100.00.
    QCOMPARE(import.entries[0].direction, ReconciliationDirection::deposit);
    // The oldest row has no earlier balance to compare with, so its direction stays unknown.
    QCOMPARE(import.entries[1].direction, ReconciliationDirection::unknown);
}

void ReconciliationPdfParserTest::spaceGroupedAmounts()
{
    // Words as a text layer gives them (5 units a character): the digit groups of "12 080,44"
    // stand a space (3 units) apart, columns much further.
    auto amountAt = [](ReconciliationTextLine &l, double rightEdge, const QStringList &groups, double gap = 3) {
        // The groups are placed right-aligned to rightEdge with gap units between them. For "12"
        // and "080,44" at 460 with gap 3, left starts at 463 and drops by 13 and then 33 to 417,
        // so "12" spans 417 to 427 and "080,44" spans 430 to 460.
        double left = rightEdge + gap;
        for (const QString &g : groups)
            left -= 5.0 * g.size() + gap;
        for (const QString &g : groups) {
            const double top = l.words.front().top;
            l.words.push_back({g, left, top, left + 5.0 * g.size(), top + 10});
            left += 5.0 * g.size() + gap;
        }
    };
    auto deposit = line(1, 15, {{10, QStringLiteral("02/03/2024")}, {80, QStringLiteral("Deposit")}});
    // A credit of "1 000,00" ends at 380, with the balance "12 080,44" at 460.
    amountAt(deposit, 380, {QStringLiteral("1"), QStringLiteral("000,00")});
    amountAt(deposit, 460, {QStringLiteral("12"), QStringLiteral("080,44")});
    auto large = line(1, 30, {{10, QStringLiteral("03/03/2024")}, {80, QStringLiteral("Transfer")}});
    // The "R" prefix and three groups form one debit amount ending at 300.
    amountAt(large, 300, {QStringLiteral("R"), QStringLiteral("1"), QStringLiteral("234"), QStringLiteral("567,89")});
    amountAt(large, 460, {QStringLiteral("-1"), QStringLiteral("222"), QStringLiteral("487,45")});
    // A figure in the description is text; the Debit column holds the amount.
    auto described = line(1, 45,
                          {{10, QStringLiteral("04/03/2024")},
                           {80, QStringLiteral("Payment")},
                           {120, QStringLiteral("(R")},
                           {133, QStringLiteral("1")},
                           {141, QStringLiteral("234,56)")},
                           {181, QStringLiteral("note")}});
    // The parenthesised figure in the description starts at 120, far from the Debit column end at
    // 300.
    amountAt(described, 300, {QStringLiteral("1"), QStringLiteral("500,00")});
    amountAt(described, 460, {QStringLiteral("-1"), QStringLiteral("223"), QStringLiteral("987,45")});
    // A number ending the description and an amount a column away stay apart.
    auto apart =
        line(1, 60, {{10, QStringLiteral("05/03/2024")}, {80, QStringLiteral("Invoice")}, {120, QStringLiteral("12")}});
    // "12" ends at 130 and "345,00" starts at 270, too far apart to join.
    amountAt(apart, 300, {QStringLiteral("345,00")});
    // Two spaces apart are two words (a column apart).
    auto spaced = line(1, 75, {{10, QStringLiteral("06/03/2024")}, {80, QStringLiteral("Fee")}});
    // A 6-unit gap is wider than a space, so "1" and "000,00" stay separate words.
    amountAt(spaced, 300, {QStringLiteral("1"), QStringLiteral("000,00")}, 6);

    const auto import = RP::parsePdf({headings(1, 0), deposit, large, described, apart, spaced}, true);
    // Five rows give four entries; the gapped fee row is the one not read.
    QCOMPARE(import.entries.size(), 4u);
    QCOMPARE(import.entries[0].amountCents, 100000);
    QCOMPARE(import.entries[0].direction, ReconciliationDirection::deposit);
    // The space-grouped balance "12 080,44" reads as 1208044 cents.
    QCOMPARE(import.entries[0].balanceCents, 1208044);
    QCOMPARE(import.entries[1].amountCents, 123456789);
    QCOMPARE(import.entries[1].direction, ReconciliationDirection::payment);
    // A leading minus on the balance gives a negative balance in cents.
    QCOMPARE(import.entries[1].balanceCents, -122248745);
    // The amount groups are not absorbed into the description.
    QCOMPARE(import.entries[1].description, QStringLiteral("Transfer"));
    QCOMPARE(import.entries[2].amountCents, 150000);
    QCOMPARE(import.entries[2].direction, ReconciliationDirection::payment);
    // The figure stays in the description with single spaces, and the Debit amount of 1 500,00 is
    // used instead.
    QCOMPARE(import.entries[2].description, QStringLiteral("Payment (R 1 234,56) note"));
    QCOMPARE(import.entries[3].amountCents, 34500);
    // The number ending the description stays with it, and only "345,00" is the amount.
    QCOMPARE(import.entries[3].description, QStringLiteral("Invoice 12"));
    // "000,00" alone reads as nothing.
    QVERIFY(import.notes.contains(
        QStringLiteral("1 statement line(s) could not be read as transactions. Check the PDF for omissions.")));
}

void ReconciliationPdfParserTest::yearFromTheRows()
{
    // The rows cross a year end, and the last date, "04/01", has no year.
    const auto import = RP::parsePdf(
        {line(1, 0,
              {{10, QStringLiteral("Date")}, {80, QStringLiteral("Description")}, {275, QStringLiteral("Amount")}}),
         line(1, 15, {{10, QStringLiteral("30/12/2024")}, {80, QStringLiteral("A")}, {270, QStringLiteral("10.00")}}),
         line(1, 30, {{10, QStringLiteral("02/01/2025")}, {80, QStringLiteral("B")}, {270, QStringLiteral("10.00")}}),
         line(1, 45, {{10, QStringLiteral("03/01/2025")}, {80, QStringLiteral("C")}, {270, QStringLiteral("10.00")}}),
         line(1, 60, {{10, QStringLiteral("04/01")}, {80, QStringLiteral("D")}, {270, QStringLiteral("10.00")}})},
        true);
    QCOMPARE(import.entries.size(), 4u);
    // The yearless row takes 2025 from the rows around it instead of being skipped.
    QCOMPARE(import.entries[3].date, QDate(2025, 1, 4));
    QVERIFY(!import.notes.contains(kNoYear));
}

// The parser needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(ReconciliationPdfParserTest)
#include "tst_reconciliation_pdf_parser.moc"

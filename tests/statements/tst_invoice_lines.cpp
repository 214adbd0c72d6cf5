// The statement's lines without widgets: the fee a line shows, its quantity and its dates, what
// an edit hands to the screen, a line following its row, and the figures above and below the
// lines.

#include "statements/services/invoice_lines.h"

#include <QTest>

// Registering the row type and the optional amount with Qt's meta-type system lets both serve as
// QTest data columns and be read back by QFETCH.
Q_DECLARE_METATYPE(StatementTransaction)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Builds a row with id 5, the four amounts given, a stored balance, a type (FEE unless one is
// named) and the description "Fee"; its date stays empty, as no line check here reads it.
StatementTransaction row(double businessDebit, double businessCredit, double trustDebit = 0, double trustCredit = 0,
                         double balance = 0, const char *type = "FEE")
{
    StatementTransaction r;
    r.id = 5;
    r.businessDebit = businessDebit;
    r.businessCredit = businessCredit;
    r.trustDebit = trustDebit;
    r.trustCredit = trustCredit;
    r.balance = balance;
    r.type = QString::fromLatin1(type);
    r.description = QStringLiteral("Fee");
    return r;
}

} // namespace

class InvoiceLinesTest : public QObject {
    Q_OBJECT
private slots:
    void feeShown_data();
    void feeShown();
    void quantityShown_data();
    void quantityShown();
    void datesShown_data();
    void datesShown();
    void feeEdits_data();
    void feeEdits();
    void quantityEdits_data();
    void quantityEdits();
    void feeHandedOnlyOnceEdited();
    void followsItsRow();
    void panelFigures_data();
    void panelFigures();
    void totalInterest();
};

void InvoiceLinesTest::feeShown_data()
{
    QTest::addColumn<StatementTransaction>("row");
    QTest::addColumn<QString>("fee");
    // A line shows the row's amount: what its line adds to the running balance.
    QTest::newRow("debits add") << row(100, 0, 20) << QStringLiteral("120.00");
    // The shown fee is the debits less the credits: business 100 plus trust 20 gives 120.00 above,
    // 0 − 50 gives −50.00 here, and 100 − 40 gives 60.00 next.
    QTest::newRow("a credit") << row(0, 50) << QStringLiteral("-50.00");
    QTest::newRow("a debit less a credit") << row(100, 40) << QStringLiteral("60.00");
    QTest::newRow("a negative debit") << row(-100, 0) << QStringLiteral("-100.00");
    // The stored balance takes no part in the amount, so a balance of 30 with no debit or credit
    // still shows 0.00.
    QTest::newRow("only a balance adds nothing") << row(0, 0, 0, 0, 30) << QStringLiteral("0.00");
    QTest::newRow("trust credit") << row(0, 0, 0, 75) << QStringLiteral("-75.00");
    // INTEREST and COMMISSION rows show only their business debit: 20.00 here rather than 20 − 5 =
    // 15, and 11.50 next with its credit of 100 set aside.
    QTest::newRow("an INTEREST row's debit") << row(20, 5, 0, 0, 0, "INTEREST") << QStringLiteral("20.00");
    QTest::newRow("a COMMISSION row's debit") << row(11.5, 100, 0, 0, 0, "COMMISSION") << QStringLiteral("11.50");
    // The double nearest 2.675 lies just below it, so this case holds only if the rounding still
    // lands on 2.68 rather than the 2.67 a plain rounding of the stored double would give.
    QTest::newRow("a third decimal, half away from zero") << row(2.675, 0) << QStringLiteral("2.68");
}

void InvoiceLinesTest::feeShown()
{
    QFETCH(StatementTransaction, row);
    QFETCH(QString, fee);
    InvoiceLine line;
    // With a quantity of 1 the line total equals the fee, so both texts carry the same figure, the
    // total with the "R " prefix in front.
    line.setUp(row, 1);
    QCOMPARE(line.feeText(), fee);
    QCOMPARE(line.lineTotal().rand(), QStringLiteral("R ") + fee);
}

void InvoiceLinesTest::quantityShown_data()
{
    QTest::addColumn<double>("quantity");
    QTest::addColumn<QString>("text");
    // Whole quantities show with no decimal point (1.0 and 2.0 alike); any other keeps two places,
    // so 2.5 gives "2.50" and 1/3 gives "0.33".
    QTest::newRow("one") << 1.0 << QStringLiteral("1");
    QTest::newRow("a half") << 2.5 << QStringLiteral("2.50");
    QTest::newRow("whole as double") << 2.0 << QStringLiteral("2");
    QTest::newRow("thirds") << 1.0 / 3 << QStringLiteral("0.33");
}

void InvoiceLinesTest::quantityShown()
{
    QFETCH(double, quantity);
    QFETCH(QString, text);
    QCOMPARE(invoice_line::formatQuantity(quantity), text);
}

void InvoiceLinesTest::datesShown_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("sliced");
    QTest::addColumn<QString>("parsed");
    // Each case gives the stored text, what slicing it into a date gives, and what parsing it as a
    // date gives.
    QTest::newRow("yyyyMMdd") << "20240315"
                              << "2024-03-15"
                              << "2024-03-15";
    QTest::newRow("iso") << "2024-03-15"
                         << "2024-03-15"
                         << "2024-03-15";
    // Slicing trims first and leaves any text not exactly eight characters long as it is; parsing
    // shows a text it cannot read exactly as stored, spaces included.
    QTest::newRow("spaces around") << " 15/3/24 "
                                   << "15/3/24"
                                   << " 15/3/24 ";
    // Slicing pays no heed to what the eight characters are: "abcdefgh" and "2024/3/5" both get
    // dashes after the fourth and the sixth character.
    QTest::newRow("any eight characters") << "abcdefgh"
                                          << "abcd-ef-gh"
                                          << "abcdefgh";
    QTest::newRow("eight with slashes") << "2024/3/5"
                                        << "2024-/3-/5"
                                        << "2024/3/5";
    // Parsing lets the day run on: 2024 is a leap year, so February has 29 days and the 30th
    // becomes 1 March.
    QTest::newRow("day carried") << "20240230"
                                 << "2024-02-30"
                                 << "2024-03-01";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void InvoiceLinesTest::datesShown()
{
    QFETCH(QString, stored);
    QFETCH(QString, sliced);
    QFETCH(QString, parsed);
    QCOMPARE(invoice_line::slicedDate(stored), sliced);
    QCOMPARE(invoice_line::displayDate(stored), parsed);
}

void InvoiceLinesTest::feeEdits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("handed");
    QTest::addColumn<QString>("lineTotal");
    // The line is set up with a quantity of 2, so the typed fee is doubled: "1,250.5" reads as
    // 1250.5 and totals 2501.00, "-50" totals −100.00, and text that is no number, or none, is
    // handed as 0.
    QTest::newRow("grouped") << "1,250.5" << 1250.5 << "R 2501.00";
    QTest::newRow("not a number") << "abc" << 0.0 << "R 0.00";
    QTest::newRow("negative") << "-50" << -50.0 << "R -100.00";
    QTest::newRow("blank") << "" << 0.0 << "R 0.00";
}

void InvoiceLinesTest::feeEdits()
{
    QFETCH(QString, typed);
    QFETCH(double, handed);
    QFETCH(QString, lineTotal);
    InvoiceLine line;
    line.setUp(row(100, 0), 2);
    const auto edit = line.editFee(typed);
    // A fee edit always hands an edit, and it carries the line's quantity of 2 and its description
    // along with the fee.
    QVERIFY(edit);
    QCOMPARE(edit->fee, std::optional<double>(handed));
    QCOMPARE(edit->quantity, 2.0);
    QCOMPARE(edit->description, QStringLiteral("Fee"));
    QCOMPARE(line.lineTotal().rand(), lineTotal);
}

void InvoiceLinesTest::quantityEdits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<double>>("handed");
    QTest::addColumn<QString>("lineTotal");
    // The fee stays 100, so a quantity of 3 totals 300.00 and "1,000", read with its grouping
    // comma, totals 100000.00.
    QTest::newRow("three") << "3" << std::optional<double>(3) << "R 300.00";
    QTest::newRow("grouped") << "1,000" << std::optional<double>(1000) << "R 100000.00";
    // Zero, a negative and letters hand no edit and leave the total at the old 100 × 2 = 200.00.
    QTest::newRow("zero") << "0" << std::optional<double>() << "R 200.00";
    QTest::newRow("negative") << "-2" << std::optional<double>() << "R 200.00";
    QTest::newRow("letters") << "x" << std::optional<double>() << "R 200.00";
}

void InvoiceLinesTest::quantityEdits()
{
    QFETCH(QString, typed);
    QFETCH(std::optional<double>, handed);
    QFETCH(QString, lineTotal);
    InvoiceLine line;
    line.setUp(row(100, 0), 2); // the screen's quantity is 2
    const auto edit = line.editQuantity(typed);
    // Whether an edit came back must match the case first, since an empty optional has no quantity
    // to compare.
    QCOMPARE(edit.has_value(), handed.has_value());
    if (edit)
        QCOMPARE(edit->quantity, *handed);
    QCOMPARE(line.lineTotal().rand(), lineTotal);
}

// Until the fee itself is typed, a description or quantity edit hands no fee, so a row of a
// debit 100 less a credit 40 keeps its columns (it shows its amount, 60).
void InvoiceLinesTest::feeHandedOnlyOnceEdited()
{
    InvoiceLine line;
    line.setUp(row(100, 40), 1);
    QCOMPARE(line.feeText(), QStringLiteral("60.00"));
    QCOMPARE(line.editDescription(QStringLiteral(" Drafting "))->fee, std::nullopt);
    // The description handed is trimmed, " Drafting " becoming "Drafting", while the fee stays
    // unset.
    QCOMPARE(line.editDescription(QStringLiteral(" Drafting "))->description, QStringLiteral("Drafting"));
    QCOMPARE(line.editQuantity(QStringLiteral("2"))->fee, std::nullopt);
    QCOMPARE(line.editFee(QStringLiteral("80"))->fee, std::optional<double>(80));
    // Once the fee is typed, its 80 travels with every later edit, a description edit included.
    QCOMPARE(line.editDescription(QStringLiteral("Drafting notice"))->fee, std::optional<double>(80));
}

void InvoiceLinesTest::followsItsRow()
{
    StatementTransaction r = row(100, 0);
    InvoiceLine line;
    line.setUp(r, 1);
    line.editDescription(QStringLiteral("Typed "));
    line.editQuantity(QStringLiteral("2."));
    // The screen took the edit: the typed texts stay, "2." included.
    r.description = QStringLiteral("Typed");
    // After noteHandled with the row the screen stored, following that same row (id 5) keeps the
    // typed "Typed " and "2." rather than putting the row's trimmed description or a formatted
    // quantity in their place.
    line.noteHandled(r);
    line.follow(r, 2);
    QCOMPARE(line.descriptionText(), QStringLiteral("Typed "));
    QCOMPARE(line.quantityText(), QStringLiteral("2."));

    // A description changed from outside (the row menu) shows, and is what the next edit hands.
    r.description = QStringLiteral("Court Attendance");
    line.follow(r, 2);
    QCOMPARE(line.descriptionText(), QStringLiteral("Court Attendance"));
    QCOMPARE(line.editQuantity(QStringLiteral("3"))->description, QStringLiteral("Court Attendance"));

    // Another row id sets the line up anew.
    StatementTransaction other = row(0, 50);
    other.id = 9;
    // A row with another id (9 against 5) sets the line up again: the fee shows the new row's
    // −50.00 and the quantity the 1 given.
    line.follow(other, 1);
    QCOMPARE(line.feeText(), QStringLiteral("-50.00"));
    QCOMPARE(line.quantityText(), QStringLiteral("1"));
}

void InvoiceLinesTest::panelFigures_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("percent");
    // A rate above 1 reads as a percentage, one of 1 or below as a fraction, so 0.105 gives 10.50
    // and exactly 1.0 gives 100.00; a negative or zero rate shows 0.00.
    QTest::newRow("percent") << 10.5 << "10.50";
    QTest::newRow("fraction") << 0.105 << "10.50";
    QTest::newRow("exactly one") << 1.0 << "100.00";
    QTest::newRow("negative") << -3.0 << "0.00";
    QTest::newRow("zero") << 0.0 << "0.00";
}

void InvoiceLinesTest::panelFigures()
{
    QFETCH(double, rate);
    QFETCH(QString, percent);
    AccountTransactionsResponse statement;
    statement.account.interestRate = rate;
    QCOMPARE(invoice_line::plainAmount(statement_figures::interestRatePercent(statement)), percent);
    // With no statement at all the rate is 0.
    QCOMPARE(statement_figures::interestRatePercent(std::nullopt), 0.0);

    // A CAPITAL row's debit of −500 is owed as 500.00 while it is the first row, and its date is
    // the capital date.
    StatementTransaction capital = row(-500, 0, 0, 0, 0, "CAPITAL");
    capital.date = QStringLiteral("20240101");
    QCOMPARE(invoice_line::plainAmount(statement_figures::capitalOwing({capital, row(10, 0)})),
             QStringLiteral("500.00"));
    QCOMPARE(statement_figures::capitalDate({capital}), QStringLiteral("20240101"));
    // Placed after another row, the capital row is not taken up and nothing is owing.
    QCOMPARE(statement_figures::capitalOwing({row(10, 0), capital}), 0.0);
    // With no CAPITAL row the capital date is empty, just as an empty list owes 0.
    QCOMPARE(statement_figures::capitalDate({row(10, 0)}), QString());
    QCOMPARE(statement_figures::capitalOwing({}), 0.0);
}

void InvoiceLinesTest::totalInterest()
{
    const QList<StatementTransaction> rows{row(12.34, 0, 0, 0, 0, "INTEREST"), row(-1.2, 0, 0, 0, 0, "INTEREST"),
                                           row(500, 0)};
    // Interest rows add by size: 12.34 + 1.20 = 13.54, the −1.2 counting as 1.20 and the FEE row
    // of 500 left out.
    QCOMPARE(statement_figures::totalInterest(rows).plain(), QStringLiteral("13.54"));
    // money puts "R " before the two-place amount and plainAmount leaves it off; neither groups
    // thousands, so 1250.5 gives "1250.50".
    QCOMPARE(invoice_line::money(-50), QStringLiteral("R -50.00"));
    QCOMPARE(invoice_line::plainAmount(-80), QStringLiteral("-80.00"));
    QCOMPARE(invoice_line::plainAmount(1250.5), QStringLiteral("1250.50"));
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, which is enough because no check
// here makes a widget.
QTEST_GUILESS_MAIN(InvoiceLinesTest)
#include "tst_invoice_lines.moc"

/*
 * Checks the single-cell readers behind ReconciliationParser's table parsing: money() turns amount
 * text, or a double, into signed cents, optionally with a decimal separator already settled by
 * other cells and a flag reporting when a lone comma or point stays ambiguous; _decimalSeparator
 * reports the separator one value proves by itself; explicitDirection reads only sign and DR/CR
 * markers; parseDate and _fullYear read dates with an optional assumed year and spreadsheet
 * serials. Most slots are data-driven, and the _fullYear slot swaps the app_clock time source for
 * a fixed date. The last slot only requires that odd text never throws.
 */
#include "core/util/clock.h"
#include "reconciliation/services/reconciliation_parser.h"

#include <QTest>
#include <limits>

using RP = ReconciliationParser;
// Registering ReconciliationDirection as a metatype lets the data tables use it as a column type
// and QFETCH read it back.
Q_DECLARE_METATYPE(ReconciliationDirection)

class ReconciliationValuesTest : public QObject {
    Q_OBJECT
private slots:
    void money_data();
    void money();
    void settledSeparators_data();
    void settledSeparators();
    void decimalSeparatorShown_data();
    void decimalSeparatorShown();
    void moneyOfNumbers();
    void explicitDirection_data();
    void explicitDirection();
    void parseDate_data();
    void parseDate();
    void fullYear_data();
    void fullYear();
    void hostileTextNeverFails();
};

// Rows give the text, the expected cents and whether any amount is read at all; the row helper
// defaults to a read value.
void ReconciliationValuesTest::money_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<bool>("read");
    auto row = [](const char *name, const QString &text, qint64 cents, bool read = true) {
        QTest::newRow(name) << text << cents << read;
    };
    row("rand with space groups and comma", QStringLiteral("R 1 234,56"), 123456);
    row("no-break space groups", QStringLiteral("R\u00a01\u00a0234,56"), 123456);
    row("comma groups and point", QStringLiteral("1,234.56"), 123456);
    // One digit after the decimal comma is tenths: 1234567.8 rand is 123456780 cents.
    row("one decimal", QStringLiteral("1 234 567,8"), 123456780);
    // A single separator followed by exactly three digits is read as a thousands separator, so
    // both "1.234" and "1,234" are 1234.00.
    row("three digits after point are thousands", QStringLiteral("1.234"), 123400);
    row("three digits after comma are thousands", QStringLiteral("1,234"), 123400);
    row("several point groups", QStringLiteral("1.234.567"), 123456700);
    // A trailing point with no digits after it leaves a whole amount, 12.00.
    row("trailing point", QStringLiteral("12."), 1200);
    row("half a rand", QStringLiteral("0,5"), 50);
    // The last comma, with two digits after it, is the decimal one and earlier commas group, even
    // in twos: 1234.56.
    row("odd grouping", QStringLiteral("12,34,56"), 123456);
    // Brackets, a leading or trailing minus, DR in either case with or without a space, and the
    // U+2212 minus all make the amount negative.
    row("parentheses", QStringLiteral("(45.00)"), -4500);
    row("leading minus", QStringLiteral("-45.00"), -4500);
    row("trailing minus", QStringLiteral("45.00-"), -4500);
    row("DR word", QStringLiteral("45.00 DR"), -4500);
    row("DR after digit", QStringLiteral("45.00DR"), -4500);
    row("minus sign U+2212", QStringLiteral("\u221245.00"), -4500);
    row("CR", QStringLiteral("45.00 CR"), 4500);
    row("plus", QStringLiteral("+45.00"), 4500);
    // An opening bracket without its closing one does not make the amount negative.
    row("unclosed parenthesis", QStringLiteral("(12.00"), 1200);
    row("ZAR", QStringLiteral("ZAR 10"), 1000);
    row("zero", QStringLiteral("R0.00"), 0);
    row("lower case dr", QStringLiteral("45.00 dr"), -4500);
    // Text without a digit gives no amount, not zero.
    row("DR alone", QStringLiteral("DR"), 0, false);
    row("letters", QStringLiteral("abc"), 0, false);
    row("lone minus", QStringLiteral("-"), 0, false);
    row("lone em dash", QStringLiteral("\u2014"), 0, false);
    row("empty", QStringLiteral(""), 0, false);
    row("blank", QStringLiteral("   "), 0, false);
    // A value must start with a digit, so ".50" is not read.
    row("digit not first", QStringLiteral(".50"), 0, false);
    row("too long for 64 bits", QString(30, QLatin1Char('9')), 0, false);
    // 92233720368547758 rand times 100 is 9223372036854775800, just under the 64-bit maximum
    // 9223372036854775807; one more rand overflows and is rejected.
    row("largest whole rand", QStringLiteral("92233720368547758"), 9223372036854775800LL);
    row("too large for cents", QStringLiteral("92233720368547759"), 0, false);
    // More than three digits after the last separator: decimals, rounded half away from zero.
    row("four decimals", QStringLiteral("-150.0000"), -15000);
    // Floating-point noise past the cents rounds away: 3703.6800000000003 is 370368 cents.
    row("a spreadsheet's float", QStringLiteral("3703.6800000000003"), 370368);
    // 1234.5678 rand is 123456.78 cents, rounded to 123457.
    row("decimal comma, four decimals", QStringLiteral("1.234,5678"), 123457);
    // 2.4950 is 249.5 cents, rounding up to 250; -0.0050 is -0.5 cents, rounding to -1.
    row("half a cent rounds up", QStringLiteral("2.4950"), 250);
    row("half a cent rounds away from zero", QStringLiteral("-0.0050"), -1);
    // 99.99 cents rounds up to 100, a whole rand.
    row("rounding carries into the rand", QStringLiteral("0.9999"), 100);
    // 9223372036854775800 plus 7.49 cents rounds to 7, exactly the maximum; with 7.5 it rounds to
    // 8, overflows, and nothing is read.
    row("rounding to the largest cents", QStringLiteral("92233720368547758.0749"), 9223372036854775807LL);
    row("rounding beyond the largest cents", QStringLiteral("92233720368547758.0750"), 0, false);
}

void ReconciliationValuesTest::money()
{
    QFETCH(QString, text);
    QFETCH(qint64, cents);
    QFETCH(bool, read);
    const auto result = RP::money(text);
    QCOMPARE(result.has_value(), read);
    if (read)
        QCOMPARE(*result, cents);
}

// Rows pair text with a separator settled elsewhere, the expected cents and whether money() should
// report the value as ambiguous.
void ReconciliationValuesTest::settledSeparators_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decimalSeparator"); // empty: not settled
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<bool>("ambiguous");
    QTest::newRow("comma, unsettled") << "1,500"
                                      << "" << qint64(150000) << true;
    QTest::newRow("comma, point decimals") << "1,500"
                                           << "." << qint64(150000) << false;
    // With ',' settled "1,500" is 1.50; with '.' settled the comma groups and it is 1500.00.
    QTest::newRow("comma, comma decimals") << "1,500"
                                           << "," << qint64(150) << false;
    QTest::newRow("point, point decimals") << "150.000"
                                           << "." << qint64(15000) << false;
    // With ',' settled the point in "150.000" groups: 150000.00, or 15000000 cents.
    QTest::newRow("point, comma decimals") << "150.000"
                                           << "," << qint64(15000000) << false;
    QTest::newRow("marked, unsettled") << "R 1,500 DR"
                                       << "" << qint64(-150000) << true;
    // A settled decimal comma with three digits after it rounds: 1.505 rand is 150.5 cents, 151.
    QTest::newRow("three decimals round") << "1,505"
                                          << "," << qint64(151) << false;
    // Repeated or mixed separators decide the reading themselves: "1,234,567" and "1.234,567" are
    // both 1234567.00 and never flagged.
    QTest::newRow("several groups are never ambiguous") << "1,234,567"
                                                        << "" << qint64(123456700) << false;
    QTest::newRow("two kinds of separator") << "1.234,567"
                                            << "" << qint64(123456700) << false;
    // Two digits after the separator are decimals whatever was settled, so "1,50" stays 1.50 under
    // '.'.
    QTest::newRow("cents are never ambiguous") << "1,50"
                                               << "." << qint64(150) << false;
    QTest::newRow("no separator") << "1500"
                                  << "" << qint64(150000) << false;
}

void ReconciliationValuesTest::settledSeparators()
{
    QFETCH(QString, text);
    QFETCH(QString, decimalSeparator);
    QFETCH(qint64, cents);
    QFETCH(bool, ambiguous);
    // The flag starts as the opposite of the expected result, so each row proves money() writes
    // it, whether true or false.
    bool flagged = !ambiguous;
    const auto separator = decimalSeparator.isEmpty() ? std::nullopt : std::optional<QChar>(decimalSeparator[0]);
    QCOMPARE(RP::money(text, separator, &flagged), cents);
    QCOMPARE(flagged, ambiguous);
}

// Rows give text and the decimal separator that value proves on its own, with an empty string for
// none.
void ReconciliationValuesTest::decimalSeparatorShown_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator"); // empty: none shown
    QTest::newRow("grouped with point decimals") << "1,234.56"
                                                 << ".";
    QTest::newRow("point cents") << "-12.50"
                                 << ".";
    // Repeated comma groups imply point decimals, and repeated point groups comma decimals.
    QTest::newRow("comma groups of three") << "1,234,567"
                                           << ".";
    // Four digits after a point can only be decimals.
    QTest::newRow("four decimals") << "150.0000"
                                   << ".";
    QTest::newRow("grouped with comma decimals") << "1.234,56"
                                                 << ",";
    QTest::newRow("space groups, one decimal") << "R 1 234,5"
                                               << ",";
    QTest::newRow("point groups of three") << "1.234.567"
                                           << ",";
    // One separator followed by three digits could be either, and "12." has no digits after the
    // point, so neither proves anything.
    QTest::newRow("one separator and three digits") << "1,500"
                                                    << "";
    QTest::newRow("no separator") << "1500"
                                  << "";
    QTest::newRow("trailing point") << "12."
                                    << "";
    QTest::newRow("not an amount") << "abc"
                                   << "";
}

void ReconciliationValuesTest::decimalSeparatorShown()
{
    QFETCH(QString, text);
    QFETCH(QString, separator);
    // A null QChar stands for "none" on both sides of the comparison.
    QCOMPARE(RP::_decimalSeparator(text).value_or(QChar()), separator.isEmpty() ? QChar() : separator[0]);
}

void ReconciliationValuesTest::moneyOfNumbers()
{
    // Doubles are scaled to cents and rounded half away from zero: -0.005 is -1 cent and 0.125 is
    // 12.5 cents, so 13.
    QCOMPARE(RP::money(1500.0), 150000);
    QCOMPARE(RP::money(1234.5), 123450);
    QCOMPARE(RP::money(-0.005), -1);
    QCOMPARE(RP::money(0.125), 13);
    // NaN, infinity and 1e300, which cannot fit in 64-bit cents, give no amount.
    QCOMPARE(RP::money(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    QCOMPARE(RP::money(std::numeric_limits<double>::infinity()), std::nullopt);
    QCOMPARE(RP::money(1e300), std::nullopt);
}

void ReconciliationValuesTest::explicitDirection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ReconciliationDirection>("direction");
    // Only explicit markers count: a Cr suffix, even with a space after it, or "+" means deposit;
    // brackets, "-" or DR mean payment; a bare number is unknown.
    QTest::newRow("Cr") << "45.00 Cr" << ReconciliationDirection::deposit;
    QTest::newRow("Cr and a space") << "45.00 Cr " << ReconciliationDirection::deposit;
    QTest::newRow("parentheses") << "(45.00)" << ReconciliationDirection::payment;
    QTest::newRow("bare") << "45.00" << ReconciliationDirection::unknown;
    QTest::newRow("minus") << "-45.00" << ReconciliationDirection::payment;
    QTest::newRow("DR") << "45.00DR" << ReconciliationDirection::payment;
    QTest::newRow("plus") << "+45.00" << ReconciliationDirection::deposit;
    // money() reads U+2212 as a minus, but explicitDirection does not, so such a value carries no
    // explicit direction.
    QTest::newRow("U+2212 is not read here") << QStringLiteral("\u221245.00") << ReconciliationDirection::unknown;
}

void ReconciliationValuesTest::explicitDirection()
{
    QFETCH(QString, text);
    QFETCH(ReconciliationDirection, direction);
    QCOMPARE(RP::explicitDirection(text), direction);
}

void ReconciliationValuesTest::parseDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("assumedYear"); // 0: none
    QTest::addColumn<bool>("serials");
    QTest::addColumn<QDate>("date");
    // Eight bare digits are read day first, "31122024" as 31 December 2024, while "20240230" gives
    // no date.
    QTest::newRow("day first eight digits") << "31122024" << 0 << false << QDate(2024, 12, 31);
    QTest::newRow("30 February") << "20240230" << 0 << false << QDate();
    QTest::newRow("01022024") << "01022024" << 0 << false << QDate(2024, 2, 1);
    // A time after the date, with "T", a space, seconds or AM, is ignored; words or a bare number
    // after the date reject the whole cell.
    QTest::newRow("time stamp") << "2024-02-29T10:15:00" << 0 << false << QDate(2024, 2, 29);
    QTest::newRow("year first with a time") << "2025-03-01 08:15" << 0 << false << QDate(2025, 3, 1);
    QTest::newRow("day first with a time") << "01/03/2025 08:15" << 0 << false << QDate(2025, 3, 1);
    QTest::newRow("day first with seconds and AM") << "1.3.25 8:15:00 AM" << 2025 << false << QDate(2025, 3, 1);
    QTest::newRow("day first with a T") << "01-03-2025T08:15" << 0 << false << QDate(2025, 3, 1);
    QTest::newRow("month name with a time") << "1 Mar 2025 08:15" << 0 << false << QDate(2025, 3, 1);
    QTest::newRow("day first with words after") << "01/03/2025 rent" << 0 << false << QDate();
    QTest::newRow("day first with a bare number after") << "01/03/2025 0815" << 0 << false << QDate();
    QTest::newRow("29 February of a common year") << "2023-02-29" << 0 << false << QDate();
    QTest::newRow("year first with slashes") << "2024/3/5" << 0 << false << QDate(2024, 3, 5);
    QTest::newRow("day first") << "05/03/2024" << 0 << false << QDate(2024, 3, 5);
    // A two-digit year goes to the century nearest the assumed year, so "24" near 2025 is 2024.
    QTest::newRow("two-digit year") << "5.3.24" << 2025 << false << QDate(2024, 3, 5);
    QTest::newRow("no year, none assumed") << "05/03" << 0 << false << QDate();
    QTest::newRow("no year, assumed") << "05/03" << 2024 << false << QDate(2024, 3, 5);
    // "Sept" and full month names are accepted in any case, but a ten-letter word such as
    // "Septembers" is not, nor a month written before the day.
    QTest::newRow("Sept") << "5 Sept 2024" << 0 << false << QDate(2024, 9, 5);
    QTest::newRow("month name with hyphens") << "05-Sep-24" << 2024 << false << QDate(2024, 9, 5);
    QTest::newRow("month name, no year") << "5 september" << 2024 << false << QDate(2024, 9, 5);
    QTest::newRow("unknown month") << "5 Foo 2024" << 0 << false << QDate();
    QTest::newRow("month first") << "Mar 5" << 2024 << false << QDate();
    // Spreadsheet day numbers are read only when serials are allowed; a fraction is dropped, and
    // the rows accept 20000 to 109574, 3 October 1954 to 31 December 2199, while 19999 is
    // rejected.
    QTest::newRow("serial not allowed") << "45292" << 0 << false << QDate();
    QTest::newRow("serial") << "45292" << 0 << true << QDate(2024, 1, 1);
    QTest::newRow("serial with time") << "45292.75" << 0 << true << QDate(2024, 1, 1);
    QTest::newRow("lowest serial") << "20000" << 0 << true << QDate(1954, 10, 3);
    QTest::newRow("highest serial") << "109574" << 0 << true << QDate(2199, 12, 31);
    QTest::newRow("serial too low") << "19999" << 0 << true << QDate();
    QTest::newRow("blanks") << QStringLiteral("  \u00a0") << 0 << false << QDate();
    // Years before 1900, three-digit days or years, day 0 and 31 April give no date.
    QTest::newRow("year before 1900") << "1899-12-31" << 0 << false << QDate();
    QTest::newRow("three-digit day") << "123/03/2024" << 0 << false << QDate();
    QTest::newRow("three-digit year") << "05/03/202" << 0 << false << QDate();
    QTest::newRow("ten-letter month word") << "5 Septembers 2024" << 0 << false << QDate();
    // Leading, trailing and repeated blanks, no-break spaces included, do not stop a date from
    // being read.
    QTest::newRow("inner spaces collapse") << QStringLiteral(" 5   Sep\u00a02024 ") << 0 << false << QDate(2024, 9, 5);
    QTest::newRow("day 0") << "00/03/2024" << 0 << false << QDate();
    QTest::newRow("31 April") << "31/04/2024" << 0 << false << QDate();
}

void ReconciliationValuesTest::parseDate()
{
    QFETCH(QString, text);
    QFETCH(int, assumedYear);
    QFETCH(bool, serials);
    QFETCH(QDate, date);
    // The data's 0 becomes "no assumed year".
    const auto result = RP::parseDate(text, assumedYear ? std::optional<int>(assumedYear) : std::nullopt, serials);
    QCOMPARE(result.value_or(QDate()), date);
}

void ReconciliationValuesTest::fullYear_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<int>("assumed");
    QTest::addColumn<int>("year");
    // A two-digit year takes whichever century puts it nearest the assumed year: "99" near 2025 is
    // 1999, 26 years off, not 2099, 74 off; "30" is 2030; "00" near 2050 is 50 years from both
    // 2000 and 2100, and the earlier wins.
    QTest::newRow("24 near 2025") << "24" << 2025 << 2024;
    QTest::newRow("99 near 2025") << "99" << 2025 << 1999;
    QTest::newRow("30 near 2025") << "30" << 2025 << 2030;
    QTest::newRow("00 near 2050: tie to the first") << "00" << 2050 << 2000;
    QTest::newRow("four digits") << "1987" << 2025 << 1987;
}

void ReconciliationValuesTest::fullYear()
{
    QFETCH(QString, digits);
    QFETCH(int, assumed);
    QFETCH(int, year);
    QCOMPARE(RP::_fullYear(digits, assumed), year);
    // Without an assumed year the current year is used.
    app_clock::setNowFunction([] { return QDateTime(QDate(2025, 6, 1), QTime(12, 0)); });
    QCOMPARE(RP::_fullYear(QStringLiteral("99"), std::nullopt), 1999);
    app_clock::setNowFunction({});
}

void ReconciliationValuesTest::hostileTextNeverFails()
{
    // Long digit runs, thousands of brackets, control characters, stacked currency and marker
    // words, impossible dates, exponent and nan/inf text and long blanks go through every reader,
    // with both serial settings and with and without an assumed year; there is no try block, so
    // any throw fails the slot.
    const QStringList texts{QString(100000, QLatin1Char('9')),
                            QString(5000, QLatin1Char('(')),
                            QStringLiteral("\u0000\u0001\uFFFF"),
                            QString::fromUtf8("\xF0\x9F\x92\xB0 R 12,00"),
                            QStringLiteral("R R R R ZARZAR CRDR"),
                            QStringLiteral("99/99/9999"),
                            QStringLiteral("2024-13-45T"),
                            QStringLiteral("1e308"),
                            QStringLiteral("-1e308"),
                            QStringLiteral("nan"),
                            QStringLiteral("inf"),
                            QString(20000, QLatin1Char(' '))};
    for (const QString &t : texts) {
        RP::money(t);
        RP::explicitDirection(t);
        for (bool serials : {false, true}) {
            RP::parseDate(t, std::nullopt, serials);
            RP::parseDate(t, 2024, serials);
        }
        RP::normalise(t);
    }
    // The exponent text "1e308" yields no amount.
    QCOMPARE(RP::money(QStringLiteral("1e308")), std::nullopt);
}

QTEST_GUILESS_MAIN(ReconciliationValuesTest)
#include "tst_reconciliation_values.moc"

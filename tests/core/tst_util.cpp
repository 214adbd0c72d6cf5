/*
 * Unit tests, run by Qt Test, for the money, rounding, JSON, reply-amount and failure-text
 * helpers. Each slot ending in _data fills a table of named rows, and Qt Test then runs the slot
 * of the same name once per row. That slot pulls the columns with QFETCH and compares the helper's
 * result with the expected column. Several tables use -999 or "none" as a marker for a refused or
 * absent result, so no row can expect -999 cents as a real value.
 */
#include "failure_text.h"
#include "hostile_json.h"

#include "core/util/failures.h"
#include "core/util/json.h"
#include "core/util/money.h"
#include "core/util/money_math.h"
#include "core/util/reply_amount.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>
#include <cmath>
#include <limits>

// Lets addColumn<Grouping> and QFETCH store the enum in a QVariant; without it the reply-amount
// table will not compile.
Q_DECLARE_METATYPE(reply_amount::Grouping)

class UtilTest : public QObject {
    Q_OBJECT
private slots:
    // Every private slot is run as a test in declaration order, except the _data slots, which only
    // supply rows to their partner.
    void moneyParse_data();
    void moneyParse();
    void moneyFromJson();
    void moneyRoundsAlikeWhateverThePath_data();
    void moneyRoundsAlikeWhateverThePath();
    void moneyFormats_data();
    void moneyFormats();
    void round2_data();
    void round2();
    void typedAmountsReachTheWireExactly();
    void moneyTimesAQuantity_data();
    void moneyTimesAQuantity();
    void moneyFromADouble();
    void jsonToIntAndHostileText_data();
    void jsonToIntAndHostileText();
    void jsonRefusesDeepNesting_data();
    void jsonRefusesDeepNesting();
    void jsonToIntStaysWithin64Bits_data();
    void jsonToIntStaysWithin64Bits();
    void jsonFirstPresent_data();
    void jsonFirstPresent();
    void displayTexts();
    void replyAmounts_data();
    void replyAmounts();
};

void UtilTest::moneyTimesAQuantity_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<double>("factor");
    QTest::addColumn<qint64>("expected"); // -999 = none
    // Taken from Money::largestTyped rather than written out, so the boundary rows follow that
    // limit: the largest times 1 must survive and times 1.01 must be refused.
    const qint64 largest = Money::largestTyped().cents();
    // The product as it reads in decimal, half a cent going away from zero; the double's binary
    // neighbour (333.33 x 1.5 = 499.99499999...) never decides.
    QTest::newRow("1250.50 x 0.75") << qint64(125050) << 0.75 << qint64(93788);
    QTest::newRow("333.33 x 1.5") << qint64(33333) << 1.5 << qint64(50000);
    QTest::newRow("-333.33 x 1.5") << qint64(-33333) << 1.5 << qint64(-50000);
    // 0.01 x 0.5 is exactly half a cent, so it rounds to one cent, or minus one cent for a
    // negative amount; 0.49 gives 0.0049 and rounds to nothing.
    QTest::newRow("0.01 x 0.5") << qint64(1) << 0.5 << qint64(1);
    QTest::newRow("-0.01 x 0.5") << qint64(-1) << 0.5 << qint64(-1);
    QTest::newRow("0.01 x 0.49") << qint64(1) << 0.49 << qint64(0);
    // 1.1 has no exact binary form, yet 100 x 1.1 must still come out at exactly 110.00.
    QTest::newRow("100 x 1.1") << qint64(10000) << 1.1 << qint64(11000);
    QTest::newRow("10 x 0.333") << qint64(1000) << 0.333 << qint64(333);
    QTest::newRow("2.68 x 1") << qint64(268) << 1.0 << qint64(268);
    QTest::newRow("whole factor 3") << qint64(10000) << 3.0 << qint64(30000);
    // One cent times 1e12 is 1e12 cents, still below the largest typed amount, so it is kept.
    QTest::newRow("large factor") << qint64(1) << 1e12 << qint64(1000000000000);
    QTest::newRow("tiny factor") << qint64(100000) << 1e-300 << qint64(0);
    QTest::newRow("zero") << qint64(0) << 12.5 << qint64(0);
    QTest::newRow("the largest x 1") << largest << 1.0 << largest;
    // From here each product is expected to be empty: past the largest typed amount, a huge
    // factor, infinity or NaN give no product at all rather than a clamped one.
    QTest::newRow("beyond the largest") << largest << 1.01 << qint64(-999);
    QTest::newRow("far beyond") << qint64(100) << 1e300 << qint64(-999);
    QTest::newRow("infinite") << qint64(100) << std::numeric_limits<double>::infinity() << qint64(-999);
    QTest::newRow("not a number") << qint64(100) << std::numeric_limits<double>::quiet_NaN() << qint64(-999);
}

void UtilTest::moneyTimesAQuantity()
{
    QFETCH(qint64, cents);
    QFETCH(double, factor);
    QFETCH(qint64, expected);
    const std::optional<Money> product = money_math::times(Money::fromCents(cents), factor);
    // An empty optional becomes -999, so one comparison covers both kinds of row.
    QCOMPARE(product ? product->cents() : qint64(-999), expected);
}

// A double lands on the cents its decimal form reads, by the rule of typed text.
void UtilTest::moneyFromADouble()
{
    // 0.1 + 0.2 is 0.30000000000000004 as a double but reads as 0.3, giving 30 cents. The double
    // for 2.675 lies below 2.675, yet its decimal form rounds its half cent up to 268.
    QCOMPARE(money_math::fromDouble(1250.5)->cents(), qint64(125050));
    QCOMPARE(money_math::fromDouble(0.1 + 0.2)->cents(), qint64(30));
    QCOMPARE(money_math::fromDouble(2.675)->cents(), qint64(268));
    QCOMPARE(money_math::fromDouble(-1.005)->cents(), qint64(-101));
    // Figures beyond the money range and infinity give an empty optional.
    QVERIFY(!money_math::fromDouble(1e300));
    QVERIFY(!money_math::fromDouble(std::numeric_limits<double>::infinity()));
}

void UtilTest::moneyParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("cents"); // -999 = refused
    // Cents are the figure times one hundred, so 1500 is 150000.
    QTest::newRow("plain") << "1500" << qint64(150000);
    // A comma grouping is accepted and a single decimal is taken as tenths: 1,234.5 is 123450
    // cents.
    QTest::newRow("commas removed") << "1,234.5" << qint64(123450);
    QTest::newRow("two decimals") << "0.07" << qint64(7);
    QTest::newRow("leading dot") << ".5" << qint64(50);
    QTest::newRow("negative") << "-12.50" << qint64(-1250);
    // The third decimal decides, half away from zero: 2.005 becomes 2.01 and 2.004 becomes 2.00.
    QTest::newRow("third decimal rounds up") << "2.005" << qint64(201);
    QTest::newRow("third decimal rounds down") << "2.004" << qint64(200);
    QTest::newRow("blanks") << "  10  " << qint64(1000);
    // Refused rows expect -999: empty text, letters, two points, inf, a lone sign, an exponent,
    // and forty nines that do not fit in 64-bit cents.
    QTest::newRow("empty") << "" << qint64(-999);
    QTest::newRow("letters") << "abc" << qint64(-999);
    QTest::newRow("two dots") << "1.2.3" << qint64(-999);
    QTest::newRow("inf") << "inf" << qint64(-999);
    QTest::newRow("lone sign") << "-" << qint64(-999);
    QTest::newRow("exponent") << "1e3" << qint64(-999);
    QTest::newRow("huge") << QString(40, QLatin1Char('9')) << qint64(-999);
    // Only ASCII digits are digits: other scripts' digits are not figures of ours.
    QTest::newRow("fullwidth digits") << QString::fromUtf8("\uFF11\uFF12.50") << qint64(-999);
    QTest::newRow("fullwidth decimals") << QString::fromUtf8("12.\uFF15\uFF10") << qint64(-999);
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\u0661\u0662") << qint64(-999);
    QTest::newRow("devanagari digit") << QString::fromUtf8("1\u0967") << qint64(-999);
    QTest::newRow("superscript two") << QString::fromUtf8("1\u00B2") << qint64(-999);
}

void UtilTest::moneyParse()
{
    QFETCH(QString, text);
    QFETCH(qint64, cents);
    const auto m = Money::parse(text);
    // -999 marks a row that must be refused, so an empty optional is required there.
    if (cents == -999)
        QVERIFY(!m);
    else
        QCOMPARE(m->cents(), cents);
}

void UtilTest::moneyFromJson()
{
    // A JSON float, a JSON integer and a numeric string are all accepted: 1234.5 is 123450 cents,
    // -12 is -1200 and "99.99" is 9999.
    QCOMPARE(Money::fromJson(ordered_json(1234.5))->cents(), qint64(123450));
    QCOMPARE(Money::fromJson(ordered_json(0.1 + 0.2))->cents(), qint64(30));
    QCOMPARE(Money::fromJson(ordered_json(-12))->cents(), qint64(-1200));
    QCOMPARE(Money::fromJson(ordered_json("99.99"))->cents(), qint64(9999));
    // Null, an array, 1e300 and the 64-bit extremes, signed and unsigned, give no amount.
    QVERIFY(!Money::fromJson(ordered_json()));
    QVERIFY(!Money::fromJson(ordered_json::array()));
    QVERIFY(!Money::fromJson(ordered_json(1e300)));
    QVERIFY(!Money::fromJson(ordered_json(std::numeric_limits<qint64>::max())));
    QVERIFY(!Money::fromJson(ordered_json(std::numeric_limits<quint64>::max())));
    QVERIFY(!Money::fromJson(ordered_json(std::numeric_limits<qint64>::min())));
    // Sums stay exact where doubles do not.
    Money total;
    // Ten doubles of 0.1 added together come to 0.9999999999999999, but each becomes exactly 10
    // cents, so the total is exactly 100.
    for (int i = 0; i < 10; ++i)
        total += *Money::fromJson(ordered_json(0.1));
    QCOMPARE(total.cents(), qint64(100));
    // toJson writes rand as a JSON float, so 150000 cents goes out as 1500.0.
    QCOMPARE(json::dump({{"amount", Money::fromCents(150000).toJson()}}), QStringLiteral(R"({"amount":1500.0})"));
}

void UtilTest::moneyRoundsAlikeWhateverThePath_data()
{
    // Half away from zero on the figure as written: a third decimal of 5 rounds up.
    QTest::addColumn<QString>("figure");
    QTest::addColumn<qint64>("cents");
    // 1.005 must be 101 cents on every path, although its double lies just below 1.005. Likewise
    // 0.125 becomes 13 and 123456789.255 becomes 12345678926.
    QTest::newRow("1.005") << "1.005" << qint64(101);
    QTest::newRow("-1.005") << "-1.005" << qint64(-101);
    QTest::newRow("2.675") << "2.675" << qint64(268);
    QTest::newRow("1.015") << "1.015" << qint64(102);
    QTest::newRow("8.345") << "8.345" << qint64(835);
    QTest::newRow("0.125") << "0.125" << qint64(13);
    QTest::newRow("1.004") << "1.004" << qint64(100);
    QTest::newRow("0.0049") << "0.0049" << qint64(0);
    QTest::newRow("0.00001") << "0.00001" << qint64(0);
    // Seventeen significant digits expose the binary value 0.30000000000000004, which must still
    // give 30 cents.
    QTest::newRow("0.3 from a sum") << QString::number(0.1 + 0.2, 'g', 17) << qint64(30);
    QTest::newRow("large") << "123456789.255" << qint64(12345678926);
}

void UtilTest::moneyRoundsAlikeWhateverThePath()
{
    QFETCH(QString, figure);
    QFETCH(qint64, cents);
    // Typed text, text from the server and a JSON number from the server give one figure.
    QCOMPARE(Money::parse(figure).value_or(Money::fromCents(-1)).cents(), cents);
    QCOMPARE(Money::fromJson(ordered_json(figure.toStdString())).value_or(Money::fromCents(-1)).cents(), cents);
    // Parsing the figure as JSON text yields a float number, the third path. The is_number_float
    // check makes sure the double path is the one tested.
    const auto number = json::parse(figure.toUtf8());
    QVERIFY(number && number->is_number_float());
    QCOMPARE(Money::fromJson(*number).value_or(Money::fromCents(-1)).cents(), cents);
}

void UtilTest::moneyFormats_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("rand");
    QTest::addColumn<QString>("grouped");
    // rand() is "R " plus the plain figure with two decimals. grouped() puts a comma before every
    // three whole digits and has no prefix.
    QTest::newRow("zero") << qint64(0) << "R 0.00"
                          << "0.00";
    QTest::newRow("positive") << qint64(123450) << "R 1234.50"
                              << "1,234.50";
    QTest::newRow("negative") << qint64(-1250) << "R -12.50"
                              << "-12.50";
    QTest::newRow("millions") << qint64(123456789) << "R 1234567.89"
                              << "1,234,567.89";
    // The sign is kept even when the whole part is zero: -5 cents prints as -0.05.
    QTest::newRow("negative cents") << qint64(-5) << "R -0.05"
                                    << "-0.05";
    QTest::newRow("ten cents") << qint64(10) << "R 0.10"
                               << "0.10";
    // The qint64 extremes must format without overflow, including the smallest value, whose
    // negation does not fit in 64 bits.
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "R 92233720368547758.07"
                             << "92,233,720,368,547,758.07";
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "R -92233720368547758.08"
                              << "-92,233,720,368,547,758.08";
}

void UtilTest::moneyFormats()
{
    QFETCH(qint64, cents);
    QFETCH(QString, rand);
    QFETCH(QString, grouped);
    QCOMPARE(Money::fromCents(cents).rand(), rand);
    QCOMPARE(Money::fromCents(cents).grouped(), grouped);
}

void UtilTest::round2_data()
{
    // The nearest hundredth to the exact binary value; exact halves (eighths) away from zero.
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    // 0.125 is exact in binary, so it is a true half and rounds away to 0.13. Unlike Money::parse,
    // 1.005 rounds to 1.00 here because its double lies just below it.
    QTest::newRow("0.125 exact half") << 0.125 << 0.13;
    QTest::newRow("-0.125 exact half") << -0.125 << -0.13;
    QTest::newRow("0.375 exact half") << 0.375 << 0.38;
    QTest::newRow("1.005 just below") << 1.005 << 1.0;
    QTest::newRow("-1.005 just below") << -1.005 << -1.0;
    QTest::newRow("2.675 just below") << 2.675 << 2.67;
    QTest::newRow("1.015 just below") << 1.015 << 1.01;
    QTest::newRow("0.045 just below") << 0.045 << 0.04;
    QTest::newRow("10.005 just above") << 10.005 << 10.01;
    QTest::newRow("8.345 just above") << 8.345 << 8.35;
    QTest::newRow("1.004") << 1.004 << 1.0;
    QTest::newRow("0.3 from a sum") << (0.1 + 0.2) << 0.3;
    // 10000 x 0.155 x 30 / 365 is about 127.397, which becomes 127.4.
    QTest::newRow("interest 127.397...") << 10000 * 0.155 * 30 / 365 << 127.4;
    QTest::newRow("large, just below") << 123456789.255 << 123456789.25;
    QTest::newRow("whole") << 1500.0 << 1500.0;
    QTest::newRow("below a hundredth") << 0.0049 << 0.0;
    QTest::newRow("negative, below a hundredth") << -0.001 << 0.0;
    QTest::newRow("tiny") << 5e-300 << 0.0;
    // Beyond 2^53 hundredths the result is read back from its text.
    QTest::newRow("1e15 + 0.125") << 1000000000000000.125 << 1000000000000000.13;
    // These values are already whole hundredths, so they come back unchanged.
    QTest::newRow("2^52 - 0.5") << 4503599627370495.5 << 4503599627370495.5;
    QTest::newRow("2^60") << 1152921504606846976.0 << 1152921504606846976.0;
    // Infinity passes through unchanged. NaN is checked separately below because NaN never
    // compares equal.
    QTest::newRow("infinity") << qInf() << qInf();
}

void UtilTest::round2()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    // Exact: a fuzzy compare would take 1e15 + 0.125 for 1e15 + 0.13.
    QCOMPARE(QString::number(::round2(value), 'g', 17), QString::number(rounded, 'g', 17));
    QVERIFY(std::isnan(::round2(qQNaN())));
}

// Every typed amount up to the largest goes out as a figure that reads back as its cents; just
// above it neighbouring cents share a double and would not.
void UtilTest::typedAmountsReachTheWireExactly()
{
    const qint64 largest = Money::largestTyped().cents();
    // A round trip: cents to toJson, to compact JSON text, then parsed back as typed text. -1
    // stands for a refusal.
    const auto wireCents = [](qint64 cents) {
        return Money::parse(json::dump(Money::fromCents(cents).toJson())).value_or(Money::fromCents(-1)).cents();
    };
    QList<qint64> samples;
    // Every amount within 2000 cents of the largest, with both signs, plus 20000 random amounts
    // from 0 to the largest. bounded excludes its bound, so the +1 lets the largest itself be
    // drawn.
    for (qint64 c = largest - 2000; c <= largest; ++c)
        samples << c << -c;
    // A fixed seed draws the same samples on every run, so a failure can be repeated.
    QRandomGenerator random(20250304);
    for (int i = 0; i < 20000; ++i)
        samples << qint64(random.bounded(quint64(largest) + 1));
    for (const qint64 cents : std::as_const(samples))
        QCOMPARE(wireCents(cents), cents);
    // The largest amount written as a whole number of rand reads back as exactly the largest, so
    // the largest is a whole number of rand. One cent more is refused by parseExact.
    QCOMPARE(Money::parseExact(QString::number(largest / 100))->cents(), largest);
    QVERIFY(!Money::parseExact(QStringLiteral("70368744177664.01")));
    int lost = 0;
    // At least one of the hundred amounts just past the largest must fail the round trip, which
    // shows the limit is tight.
    for (qint64 c = largest + 1; c <= largest + 100; ++c)
        lost += wireCents(c) != c;
    QVERIFY(lost > 0);

    // The range readers accept, and a total that never wraps.
    QVERIFY(Money::largestTyped().withinLargest());
    QVERIFY((-Money::largestTyped()).withinLargest());
    QVERIFY(!Money::fromCents(largest + 1).withinLargest());
    QVERIFY(!Money::fromCents(-largest - 1).withinLargest());
    // checkedSum gives nothing when the 64-bit sum would overflow. -top is min + 1, so adding -1
    // would still fit and -2 is the first step past min.
    QCOMPARE(Money::checkedSum(Money::fromCents(150), Money::fromCents(-50))->cents(), qint64(100));
    const Money top = Money::fromCents(std::numeric_limits<qint64>::max());
    QVERIFY(!Money::checkedSum(top, Money::fromCents(1)));
    QVERIFY(!Money::checkedSum(-top, Money::fromCents(-2)));
    QCOMPARE(Money::checkedSum(top, -top)->cents(), qint64(0));
}

void UtilTest::jsonToIntAndHostileText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("parses");
    // json::parse gives an empty optional instead of throwing on each of these: 10000 open
    // brackets, NUL bytes, markup or truncated text. A one-mebibyte string is still valid JSON.
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("truncated") << QByteArray(R"({"a":[1,2)") << false;
    QTest::newRow("html") << QByteArray("<html><body>502</body></html>") << false;
    QTest::newRow("deep nesting") << QByteArray(10000, '[') << false;
    QTest::newRow("nul bytes") << QByteArray("\0\0\0", 3) << false;
    QTest::newRow("huge string") << QByteArray("\"" + QByteArray(1 << 20, 'x') + "\"") << true;
    QTest::newRow("number") << QByteArray("12") << true;
}

void UtilTest::jsonToIntAndHostileText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, parses);
    const auto parsed = json::parse(text);
    QCOMPARE(parsed.has_value(), parses);
    if (parsed) {
        // Readers never throw on a value of another kind.
        QVERIFY(json::member(*parsed, "x").is_null());
        QVERIFY(!json::isTrue(json::member(*parsed, "success")));
    }
    // toInt trims blanks from text, so " 12 " gives 12. It refuses the float 5.0, hexadecimal, and
    // a twenty-digit figure beyond 64 bits. These checks repeat on every row.
    QCOMPARE(json::toInt(ordered_json(" 12 ")), std::optional<qint64>(12));
    QVERIFY(!json::toInt(ordered_json(5.0)));
    QVERIFY(!json::toInt(ordered_json("0x10")));
    QVERIFY(!json::toInt(ordered_json("99999999999999999999")));
}

void UtilTest::jsonRefusesDeepNesting_data()
{
    using testing::Nesting;
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("parses");
    // Depth 512 is the most accepted and 513 is refused, for arrays and for objects alike.
    QTest::newRow("arrays 512 deep") << testing::nestedJson(512, Nesting::Arrays) << true;
    QTest::newRow("objects 512 deep") << testing::nestedJson(512, Nesting::Objects) << true;
    QTest::newRow("arrays 513 deep") << testing::nestedJson(513, Nesting::Arrays) << false;
    QTest::newRow("arrays 1,000 deep") << testing::nestedJson(1000, Nesting::Arrays) << false;
    QTest::newRow("arrays 100,000 deep") << testing::nestedJson(100'000, Nesting::Arrays) << false;
    QTest::newRow("objects 100,000 deep") << testing::nestedJson(100'000, Nesting::Objects) << false;
    QTest::newRow("in a message 100,000 deep") << testing::nestedJson(100'000, Nesting::InMessage) << false;
    // Each {"a":[ opens two levels, so 500 repetitions reach 1000 levels of mixed kinds.
    QTest::newRow("mixed 1,000 deep") << QByteArray(R"({"a":[)").repeated(500) + "1" + QByteArray("]}").repeated(500)
                                      << false;
    // Brackets inside strings are text, also after an escaped quote.
    QTest::newRow("brackets in a string") << QByteArray("[\"" + QByteArray(100'000, '[') + "\"]") << true;
    QTest::newRow("escaped quote then brackets")
        << QByteArray(R"(["a\"[[[", {"b": "]]]\\"}])") + QByteArray(600, ' ') << true;
    // 100001 shallow arrays keep the depth at two: the limit is on depth, not on the number of
    // values.
    QTest::newRow("many shallow values") << QByteArray("[") + QByteArray("[1],").repeated(100'000) + "[1]]" << true;
}

void UtilTest::jsonRefusesDeepNesting()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, parses);
    // json::parse only reports success. json::decode must throw, and failureText captures its
    // message, which stays empty when nothing is thrown.
    QCOMPARE(json::parse(text).has_value(), parses);
    const QString failure = testing::failureText([&] { json::decode(text); });
    // The byte offset differs from row to row, so only the fixed start and end of the message are
    // checked.
    if (parses)
        QCOMPARE(failure, QString());
    else
        QVERIFY2(failure.startsWith(QStringLiteral("FormatException: Invalid JSON at byte ")) &&
                     failure.endsWith(QStringLiteral(": nested deeper than 512 levels")),
                 qPrintable(failure));
}

void UtilTest::jsonToIntStaysWithin64Bits_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("value"); // -999 = none
    // qint64 max and min are read back exactly. 2^63 and above, 1e300 and 2^63 written as text
    // give nothing.
    QTest::newRow("largest") << QByteArray("9223372036854775807") << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << QByteArray("-9223372036854775808") << std::numeric_limits<qint64>::min();
    QTest::newRow("2^63") << QByteArray("9223372036854775808") << qint64(-999);
    QTest::newRow("2^64 - 1") << QByteArray("18446744073709551615") << qint64(-999);
    QTest::newRow("beyond 64 bits") << QByteArray("18446744073709551616") << qint64(-999);
    QTest::newRow("huge double") << QByteArray("1e300") << qint64(-999);
    QTest::newRow("2^63 as text") << QByteArray(R"("9223372036854775808")") << qint64(-999);
    QTest::newRow("small unsigned") << QByteArray("42") << qint64(42);
}

void UtilTest::jsonToIntStaysWithin64Bits()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, value);
    const auto parsed = json::parse(text);
    // Every row is valid JSON, so parsing must succeed before toInt is asked.
    QVERIFY(parsed);
    const std::optional<qint64> read = json::toInt(*parsed);
    QCOMPARE(read.value_or(-999), value);
}

void UtilTest::jsonFirstPresent_data()
{
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<QByteArray>("found"); // the value found, as JSON text
    // firstPresent takes keys a, b, c in order and returns the first value that exists and is not
    // null. An empty string and false both count as present; no match, or a non-object, gives
    // null.
    QTest::newRow("the first key") << QByteArray(R"({"a":1,"b":2})") << QByteArray("1");
    QTest::newRow("null passed over") << QByteArray(R"({"a":null,"b":"x"})") << QByteArray(R"("x")");
    QTest::newRow("missing passed over") << QByteArray(R"({"c":false})") << QByteArray("false");
    QTest::newRow("empty text counts") << QByteArray(R"({"a":"","b":"x"})") << QByteArray(R"("")");
    QTest::newRow("none") << QByteArray(R"({"a":null,"d":1})") << QByteArray("null");
    QTest::newRow("not an object") << QByteArray("[1,2]") << QByteArray("null");
}

void UtilTest::jsonFirstPresent()
{
    QFETCH(QByteArray, object);
    QFETCH(QByteArray, found);
    const auto parsed = json::parse(object);
    QVERIFY(parsed);
    // Comparing compact JSON text tells a string from a number, and null from a missing row.
    QCOMPARE(json::dumpBytes(json::firstPresent(*parsed, {"a", "b", "c"})), found);
}

void UtilTest::displayTexts()
{
    // displayText puts "Exception: " before Exception and before a plain std::runtime_error, and
    // "Bad state: " before StateError. withoutExceptionPrefix strips only the "Exception: "
    // prefix.
    QCOMPARE(failures::displayText(failures::Exception(QStringLiteral("boom"))), QStringLiteral("Exception: boom"));
    QCOMPARE(failures::displayText(failures::StateError(QStringLiteral("late"))), QStringLiteral("Bad state: late"));
    QCOMPARE(failures::displayText(std::runtime_error("raw")), QStringLiteral("Exception: raw"));
    QCOMPARE(failures::withoutExceptionPrefix(QStringLiteral("Exception: boom")), QStringLiteral("boom"));
    QCOMPARE(failures::withoutExceptionPrefix(QStringLiteral("Bad state: x")), QStringLiteral("Bad state: x"));
}

// Amounts from a reply: nothing is 0, a number in text is its value (grouped in thousands where
// the reader allows it), and anything else cannot be read: it is told apart from 0 so that the
// reader refuses it.
void UtilTest::replyAmounts_data()
{
    using reply_amount::Grouping;
    QTest::addColumn<QByteArray>("value"); // JSON
    QTest::addColumn<Grouping>("grouping");
    QTest::addColumn<QString>("read");  // the double as text ("nan", "inf", "-inf"), or "none"
    QTest::addColumn<QString>("cents"); // reply_amount::money, or "none"
    // Builds one row; each row gives read as the double's shortest text and cents as the money
    // result, "none" meaning absent.
    const auto row = [](const char *name, const char *value, Grouping grouping, const char *read, const char *cents) {
        QTest::newRow(name) << QByteArray(value) << grouping << QString::fromLatin1(read) << QString::fromLatin1(cents);
    };
    // None allows no thousands separator, Commas allows commas, and CommasOrBlanks also allows
    // blanks, including the no-break space row below.
    const Grouping none = Grouping::None;
    const Grouping commas = Grouping::Commas;
    const Grouping blanks = Grouping::CommasOrBlanks;
    // Null, empty text and blank text all read as 0, never as unreadable.
    row("null", "null", none, "0", "0");
    row("empty text", R"("")", none, "0", "0");
    row("blank text", R"("   ")", commas, "0", "0");
    row("a number", "12.5", none, "12.5", "1250");
    row("a whole number", "-7", none, "-7", "-700");
    row("a number as text", R"(" 1234.50 ")", none, "1234.5", "123450");
    row("a sign", R"("+5")", none, "5", "500");
    row("a leading point", R"(".5")", none, "0.5", "50");
    row("a trailing point", R"("5.")", none, "5", "500");
    row("an exponent", R"("1.5e2")", none, "150", "15000");
    // read keeps 1.005 as it is, while money rounds its half cent away from zero to 101, whether
    // it came as text or as a number.
    row("half a cent as written", R"("1.005")", none, "1.005", "101");
    row("half a cent as a number", "1.005", none, "1.005", "101");
    // Groups must follow the first group in threes, with one kind of separator, none after the
    // point and no leading zero in the first group. A decimal comma is refused.
    row("thousands where none are allowed", R"("1,234.50")", none, "none", "none");
    row("thousands by commas", R"("1,234.50")", commas, "1234.5", "123450");
    row("millions by commas, negative", R"("-1,234,567.89")", commas, "-1234567.89", "-123456789");
    row("thousands by blanks where only commas are allowed", R"("1 234.50")", commas, "none", "none");
    row("thousands by blanks", R"("1 234.50")", blanks, "1234.5", "123450");
    row("thousands by no-break spaces", "\"1\u00a0234.50\"", blanks, "1234.5", "123450");
    row("separators of two kinds", R"("1,234 567")", blanks, "none", "none");
    row("a decimal comma", R"("12,5")", commas, "none", "none");
    row("blanks and a decimal comma", R"("12 080,44")", blanks, "none", "none");
    row("a group of four", R"("1,2345.00")", commas, "none", "none");
    row("a group of two", R"("1,234,56")", commas, "none", "none");
    row("a first group with a leading zero", R"("0,500")", commas, "none", "none");
    row("a separator after the point", R"("1.234,5")", commas, "none", "none");
    row("the rand sign", R"("R 5")", blanks, "none", "none");
    row("letters", R"("abc")", none, "none", "none");
    row("digits and letters", R"("12a")", none, "none", "none");
    row("hexadecimal", R"("0x10")", none, "none", "none");
    row("digits of another script", "\"\xef\xbc\x91\xef\xbc\x92\"", none, "none", "none");
    row("a sign alone", R"("-")", none, "none", "none");
    row("a point alone", R"(".")", none, "none", "none");
    row("a flag", "true", none, "none", "none");
    row("a list", "[1]", none, "none", "none");
    row("an object", R"({"a":1})", none, "none", "none");
    // NaN and infinities are read as doubles, so they can be told apart from 0, but they give no
    // money. 1e400 overflows a double to inf.
    row("NaN", R"("NaN")", none, "nan", "none");
    row("nan with blanks", R"(" -nan ")", none, "nan", "none");
    row("Infinity", R"("Infinity")", none, "inf", "none");
    row("-Infinity", R"("-Infinity")", commas, "-inf", "none");
    row("inf", R"("inf")", none, "inf", "none");
    row("beyond a double", R"("1e400")", none, "inf", "none");
    // The largest amount, 70368744177664 rand, is 7036874417766400 cents. One rand more is still
    // read as a double but refused as money.
    row("the largest amount", R"("70368744177664")", none, "70368744177664", "7036874417766400");
    row("a rand beyond the largest amount", R"("70,368,744,177,665")", commas, "70368744177665", "none");
    // Printed at its shortest, 1e300 reads "1e+300".
    row("a number beyond the largest amount", "1e300", none, "1e+300", "none");
}

void UtilTest::replyAmounts()
{
    QFETCH(QByteArray, value);
    QFETCH(reply_amount::Grouping, grouping);
    QFETCH(QString, read);
    QFETCH(QString, cents);
    const std::optional<ordered_json> parsed = json::parse(value);
    QVERIFY(parsed);
    // read gives an empty optional when the value cannot be read. NaN and infinities become fixed
    // words because they cannot be compared as numbers.
    const std::optional<double> d = reply_amount::read(*parsed, grouping);
    QString asText = QStringLiteral("none");
    if (d && std::isnan(*d))
        asText = QStringLiteral("nan");
    else if (d && std::isinf(*d))
        asText = *d < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    else if (d)
        asText = QString::number(*d, 'g', QLocale::FloatingPointShortest);
    QCOMPARE(asText, read);
    const std::optional<Money> money = reply_amount::money(*parsed, grouping);
    QCOMPARE(money ? QString::number(money->cents()) : QStringLiteral("none"), cents);
    // A figure read as a double can be shown and totalled exactly when it reads in cents.
    if (d)
        QCOMPARE(reply_amount::showable(*d), money.has_value());
}

// Supplies a main with a non-GUI application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(UtilTest)
#include "tst_util.moc"

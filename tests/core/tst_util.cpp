#include "core/util/failures.h"
#include "core/util/json.h"
#include "core/util/money.h"

#include <QTest>
#include <limits>

class UtilTest : public QObject {
    Q_OBJECT
private slots:
    void moneyParse_data();
    void moneyParse();
    void moneyFromJson();
    void moneyFormats_data();
    void moneyFormats();
    void round2();
    void jsonToIntAndHostileText_data();
    void jsonToIntAndHostileText();
    void displayTexts();
};

void UtilTest::moneyParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("cents"); // -999 = refused
    QTest::newRow("plain") << "1500" << qint64(150000);
    QTest::newRow("commas removed") << "1,234.5" << qint64(123450);
    QTest::newRow("two decimals") << "0.07" << qint64(7);
    QTest::newRow("leading dot") << ".5" << qint64(50);
    QTest::newRow("negative") << "-12.50" << qint64(-1250);
    QTest::newRow("third decimal rounds up") << "2.005" << qint64(201);
    QTest::newRow("third decimal rounds down") << "2.004" << qint64(200);
    QTest::newRow("blanks") << "  10  " << qint64(1000);
    QTest::newRow("empty") << "" << qint64(-999);
    QTest::newRow("letters") << "abc" << qint64(-999);
    QTest::newRow("two dots") << "1.2.3" << qint64(-999);
    QTest::newRow("inf") << "inf" << qint64(-999);
    QTest::newRow("lone sign") << "-" << qint64(-999);
    QTest::newRow("exponent") << "1e3" << qint64(-999);
    QTest::newRow("huge") << QString(40, QLatin1Char('9')) << qint64(-999);
}

void UtilTest::moneyParse()
{
    QFETCH(QString, text);
    QFETCH(qint64, cents);
    const auto m = Money::parse(text);
    if (cents == -999)
        QVERIFY(!m);
    else
        QCOMPARE(m->cents(), cents);
}

void UtilTest::moneyFromJson()
{
    QCOMPARE(Money::fromJson(ordered_json(1234.5))->cents(), qint64(123450));
    QCOMPARE(Money::fromJson(ordered_json(0.1 + 0.2))->cents(), qint64(30));
    QCOMPARE(Money::fromJson(ordered_json(-12))->cents(), qint64(-1200));
    QCOMPARE(Money::fromJson(ordered_json("99.99"))->cents(), qint64(9999));
    QVERIFY(!Money::fromJson(ordered_json()));
    QVERIFY(!Money::fromJson(ordered_json::array()));
    QVERIFY(!Money::fromJson(ordered_json(1e300)));
    QVERIFY(!Money::fromJson(ordered_json(std::numeric_limits<qint64>::max())));
    QVERIFY(!Money::fromJson(ordered_json(std::numeric_limits<quint64>::max())));
    QVERIFY(!Money::fromJson(ordered_json(std::numeric_limits<qint64>::min())));
    // Sums stay exact where doubles do not.
    Money total;
    for (int i = 0; i < 10; ++i)
        total += *Money::fromJson(ordered_json(0.1));
    QCOMPARE(total.cents(), qint64(100));
    QCOMPARE(json::dump({{"amount", Money::fromCents(150000).toJson()}}), QString(R"({"amount":1500.0})"));
}

void UtilTest::moneyFormats_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("rand");
    QTest::addColumn<QString>("grouped");
    QTest::newRow("zero") << qint64(0) << "R 0.00" << "0.00";
    QTest::newRow("positive") << qint64(123450) << "R 1234.50" << "1,234.50";
    QTest::newRow("negative") << qint64(-1250) << "R -12.50" << "-12.50";
    QTest::newRow("millions") << qint64(123456789) << "R 1234567.89" << "1,234,567.89";
    QTest::newRow("negative cents") << qint64(-5) << "R -0.05" << "-0.05";
}

void UtilTest::moneyFormats()
{
    QFETCH(qint64, cents);
    QFETCH(QString, rand);
    QFETCH(QString, grouped);
    QCOMPARE(Money::fromCents(cents).rand(), rand);
    QCOMPARE(Money::fromCents(cents).grouped(), grouped);
}

void UtilTest::round2()
{
    QCOMPARE(::round2(1.005), 1.01);
    QCOMPARE(::round2(2.675), 2.68);
    QCOMPARE(::round2(-1.005), -1.01);
    QCOMPARE(::round2(1.004), 1.0);
}

void UtilTest::jsonToIntAndHostileText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("parses");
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
    QCOMPARE(json::toInt(ordered_json(" 12 ")), std::optional<qint64>(12));
    QVERIFY(!json::toInt(ordered_json(5.0)));
    QVERIFY(!json::toInt(ordered_json("0x10")));
    QVERIFY(!json::toInt(ordered_json("99999999999999999999")));
}

void UtilTest::displayTexts()
{
    QCOMPARE(failures::displayText(failures::Exception("boom")), QString("Exception: boom"));
    QCOMPARE(failures::displayText(failures::StateError("late")), QString("Bad state: late"));
    QCOMPARE(failures::displayText(std::runtime_error("raw")), QString("Exception: raw"));
    QCOMPARE(failures::withoutExceptionPrefix("Exception: boom"), QString("boom"));
    QCOMPARE(failures::withoutExceptionPrefix("Bad state: x"), QString("Bad state: x"));
}

QTEST_GUILESS_MAIN(UtilTest)
#include "tst_util.moc"

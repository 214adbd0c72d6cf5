/*
 * Data-driven QTest cases for ReconciliationParser's statement detection. Each detect row feeds
 * lines of statement text to detectStatementInfo and compares the detected cashbook type, start
 * and end dates field by field. Other slots check ReconciliationStatementInfo's month list and its
 * fallback merge. The remaining checks cover the parser helpers that complete a day or partial
 * date within a period, pick the most common year and test for a written year.
 */
#include "reconciliation/services/reconciliation_parser.h"

#include <QTest>

using namespace Qt::StringLiterals;

using RP = ReconciliationParser;
using Info = ReconciliationStatementInfo;
// Registering Info as a metatype lets it be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Info)

namespace {
constexpr auto trust = ReconciliationCashbookType::trust;
constexpr auto business = ReconciliationCashbookType::business;
} // namespace

class ReconciliationPeriodTest : public QObject {
    Q_OBJECT
private slots:
    void detect_data();
    void detect();
    void months();
    void statementDate_data();
    void statementDate();
    void mostCommonYear();
};

void ReconciliationPeriodTest::detect_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Info>("info");
    // Builds the expected result for every row whose text names March 2024: the whole month, 1 to
    // 31, with an optional cashbook type.
    const auto march = [](std::optional<ReconciliationCashbookType> type = std::nullopt) {
        return Info{type, QDate(2024, 3, 1), QDate(2024, 3, 31)};
    };
    // Trust and business wording both appear, and the expected type is trust.
    QTest::newRow("trust wins over business")
        << QStringList{u"ABC ATTORNEYS TRUST ACCOUNT"_s, u"Business Current Account"_s} << Info{trust, {}, {}};
    QTest::newRow("account name label") << QStringList{u"Account name: Acme Inc Trust"_s} << Info{trust, {}, {}};
    QTest::newRow("account type business") << QStringList{u"Account type: Business"_s} << Info{business, {}, {}};
    QTest::newRow("commercial cheque account")
        << QStringList{u"COMMERCIAL  CHEQUE   ACCOUNT"_s} << Info{business, {}, {}};
    // The words current account alone name no type, so an empty Info with no type and no dates is
    // expected.
    QTest::newRow("current account only") << QStringList{u"Current Account"_s} << Info{};
    QTest::newRow("day range in one month") << QStringList{u"Statement period 1 to 31 March 2024"_s} << march();
    QTest::newRow("day range with an en dash")
        << QStringList{QStringLiteral("Period: 1 \u2013 31 March 2024")} << march();
    QTest::newRow("two dates") << QStringList{u"Statement Period: 01/03/2024 - 31/03/2024"_s} << march();
    // The first date has no year, so it is expected to take the year before the written 2025,
    // making the range run forward from 28 Dec 2024 to 27 Jan 2025.
    QTest::newRow("first date without a year moves back") << QStringList{u"Statement period: 28 Dec to 27 Jan 2025"_s}
                                                          << Info{{}, QDate(2024, 12, 28), QDate(2025, 1, 27)};
    QTest::newRow("range continues on the next line")
        << QStringList{u"Statement Period"_s, u"01 March 2024 to 31 March 2024"_s, u"Page 1"_s} << march();
    QTest::newRow("range label with one date, to at the end")
        << QStringList{u"Statement from 01/03/2024 to"_s, u"31/03/2024"_s} << march();
    // A single statement date yields its whole month: 31/03/2024 gives 1 to 31 March.
    QTest::newRow("statement date") << QStringList{u"Statement Date: 31/03/2024"_s} << march();
    QTest::newRow("month and year") << QStringList{u"Period: March 2024"_s} << march();
    QTest::newRow("year and month numbers") << QStringList{u"Statement month: 2024/03"_s} << march();
    QTest::newRow("lone month line") << QStringList{u"Acme Bank"_s, u"March 2024"_s} << march();
    QTest::newRow("lone month line with label") << QStringList{u"Statement: March 2024"_s} << march();
    // 1 Jan 2022 to 1 Feb 2024 touches 25 calendar months. The range is dropped and only the month
    // of its last date is kept, which ends on the 29th because 2024 is a leap year.
    QTest::newRow("range of 25 months falls back to its last date")
        << QStringList{u"Statement period: 01/01/2022 - 01/02/2024"_s}
        << Info{{}, QDate(2024, 2, 1), QDate(2024, 2, 29)};
    QTest::newRow("nothing") << QStringList{u""_s, u"   "_s, u"Acme Bank"_s} << Info{};
    QTest::newRow("type and period together")
        << QStringList{u"Trust Cheque Account"_s, u"Period 01/03/2024 - 31/03/2024"_s} << march(trust);
}

void ReconciliationPeriodTest::detect()
{
    QFETCH(QStringList, lines);
    QFETCH(Info, info);
    const Info found = RP::detectStatementInfo(lines);
    // Each field is compared on its own, so a failure names the field that differs.
    QCOMPARE(found.type, info.type);
    QCOMPARE(found.start, info.start);
    QCOMPARE(found.end, info.end);
}

void ReconciliationPeriodTest::months()
{
    // months() lists the first day of each calendar month the period touches, so 15 Dec 2024 to 10
    // Feb 2025 gives three months.
    QCOMPARE((Info{{}, QDate(2024, 12, 15), QDate(2025, 2, 10)}.months()),
             (QList<QDate>{QDate(2024, 12, 1), QDate(2025, 1, 1), QDate(2025, 2, 1)}));
    // An end before the start yields no months.
    QVERIFY((Info{{}, QDate(2025, 2, 10), QDate(2024, 12, 15)}.months().isEmpty()));
    // Jan 2022 to Dec 2023 gives 24 months. A period reaching into a 25th month yields none, and
    // so does a missing end.
    QCOMPARE((Info{{}, QDate(2022, 1, 1), QDate(2023, 12, 31)}.months().size()), 24);
    QVERIFY((Info{{}, QDate(2022, 1, 1), QDate(2024, 1, 1)}.months().isEmpty()));
    QVERIFY((Info{{}, QDate(2022, 1, 1), std::nullopt}.months().isEmpty()));

    const Info a{std::nullopt, QDate(2024, 1, 1), std::nullopt};
    const Info b{trust, QDate(2023, 1, 1), QDate(2024, 1, 31)};
    // withFallback keeps a's own start and takes only what a lacks, the type and the end, from b.
    // With no fallback, a comes back unchanged.
    QCOMPARE(a.withFallback(b), (Info{trust, QDate(2024, 1, 1), QDate(2024, 1, 31)}));
    QCOMPARE(a.withFallback(std::nullopt), a);
}

void ReconciliationPeriodTest::statementDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Info>("info");
    QTest::addColumn<QDate>("date");
    const Info february{{}, QDate(2024, 2, 1), QDate(2024, 2, 29)};
    const Info yearEnd{{}, QDate(2024, 12, 28), QDate(2025, 1, 27)};
    // A bare day takes the month and year of a one-month period. February 2024 has no 30th, so no
    // date is expected, shown as an invalid QDate.
    QTest::newRow("bare day in a one-month period") << "15" << february << QDate(2024, 2, 15);
    QTest::newRow("day that does not exist") << "30" << february << QDate();
    // yearEnd spans 28 Dec 2024 to 27 Jan 2025, so a day and month take the year of the end that
    // holds that month: December gives 2024 and January gives 2025.
    QTest::newRow("day and month in December") << "30/12" << yearEnd << QDate(2024, 12, 30);
    QTest::newRow("day and month in January") << "03/01" << yearEnd << QDate(2025, 1, 3);
    QTest::newRow("written year stands") << "30/12/2023" << yearEnd << QDate(2023, 12, 30);
    QTest::newRow("month name across the year end") << "29 Dec" << yearEnd << QDate(2024, 12, 29);
    // June falls in neither month of the period, so the year of the period's end, 2025, is
    // expected.
    QTest::newRow("outside the period keeps the end's year") << "15/06" << yearEnd << QDate(2025, 6, 15);
}

void ReconciliationPeriodTest::statementDate()
{
    QFETCH(QString, text);
    QFETCH(Info, info);
    QFETCH(QDate, date);
    // value_or(QDate()) turns a missing result into an invalid date, so rows that expect no date
    // compare too.
    QCOMPARE(RP::_statementDate(text, info, std::nullopt).value_or(QDate()), date);
}

void ReconciliationPeriodTest::mostCommonYear()
{
    // The year held by most dates wins. On a one-to-one tie the later year, 2025, is expected, and
    // an empty list gives no year.
    QCOMPARE(RP::_mostCommonYear({QDate(2024, 1, 1), QDate(2024, 5, 1), QDate(2025, 1, 1)}), 2024);
    QCOMPARE(RP::_mostCommonYear({QDate(2024, 1, 1), QDate(2025, 1, 1)}), 2025);
    QCOMPARE(RP::_mostCommonYear({}), std::nullopt);
    // With an empty Info, the year argument 2023 supplies the year of a day-and-month text.
    QCOMPARE(RP::_statementDate(u"05/03"_s, Info{}, 2023).value_or(QDate()), QDate(2023, 3, 5));
    // A two-digit year after a month name counts as a written year; a day and month alone do not.
    QVERIFY(RP::_hasYear(u"05-Sep-24"_s));
    QVERIFY(!RP::_hasYear(u"05/03"_s));
}

QTEST_GUILESS_MAIN(ReconciliationPeriodTest)
#include "tst_reconciliation_period.moc"

/*
 * Checks cashbook_format::_parseCashbookDate against a fixed now of 5 April 2025 10:30. Each data
 * row pairs a text with the date it must give: out-of-range months and days carry into the next or
 * previous month, an unreadable year or month is taken from now, and text that is not eight
 * characters gives now's date.
 */
#include "cashbooks/services/cashbook_format.h"

#include <QTest>

// A cashbook posting date is read with calendar carry; what cannot be read falls back to now.
class CashbookFormatTest : public QObject {
    Q_OBJECT
private slots:
    void postingDates_data();
    void postingDates();
};

void CashbookFormatTest::postingDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("plain") << "20240305" << QDate(2024, 3, 5);
    QTest::newRow("30 February carries") << "20240230" << QDate(2024, 3, 1);
    QTest::newRow("month 13 carries") << "20241301" << QDate(2025, 1, 1);
    // Day 0 of March 2024 is the day before 1 March, which is 29 February because 2024 is a leap
    // year.
    QTest::newRow("day 0 runs back") << "20240300" << QDate(2024, 2, 29);
    // Only the month is unreadable here, so the year 2024 and day 15 are kept and now supplies
    // April.
    QTest::newRow("unreadable month is now's") << "2024ab15" << QDate(2024, 4, 15);
    QTest::newRow("unreadable year is now's") << "abcd0315" << QDate(2025, 3, 15);
    QTest::newRow("seven characters is today") << "2024031" << QDate(2025, 4, 5);
    QTest::newRow("empty is today") << "" << QDate(2025, 4, 5);
}

void CashbookFormatTest::postingDates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const QDateTime now(QDate(2025, 4, 5), QTime(10, 30));
    QCOMPARE(cashbook_format::_parseCashbookDate(text, now), date);
}

QTEST_GUILESS_MAIN(CashbookFormatTest)
#include "tst_cashbook_format.moc"

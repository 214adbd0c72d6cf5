/*
 * Checks that the fixed text forms of money amounts and dates, and the readers of eight-digit and
 * database date text, give the same results whatever the default locale is. initTestCase sets an
 * Afrikaans (South Africa) default QLocale before the first test, so every test below runs under
 * other month names and number separators. Each test slot has a _data slot that declares columns
 * and adds rows; QTest runs the test once per row, fetches that row's values and compares one
 * call's result with the expected value. Expected money texts write '~' for the no-break space,
 * and nbsp turns it back before comparing.
 */
#include "core/util/date_text.h"
#include "core/util/money_text.h"

#include <QLocale>
#include <QTest>
#include <QTimeZone>
#include <limits>

// The fixed text forms of amounts and dates: the same whatever the system language.
class TextFormsTest : public QObject {
    Q_OBJECT
private slots:
    // A system language with other month names and number separators must change nothing.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Afrikaans, QLocale::SouthAfrica)); }
    // Restores the C locale after the last test so the changed default does not outlive the run.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    // Each _data slot runs before the test slot of the same name, and the test then runs once for
    // every row that slot added.
    void money_data();
    void money();
    void dates_data();
    void dates();
    void carriedDates_data();
    void carriedDates();
    void eightDigits_data();
    void eightDigits();
    void databaseDates_data();
    void databaseDates();
};

namespace {
// '~' in the expected texts stands for the no-break space U+00A0.
QString nbsp(QString text)
{
    // The text is taken by value, so replace changes only this copy and returns it. Every '~'
    // becomes U+00A0, so an expected text can never hold a literal '~'.
    return text.replace(u'~', QChar(0x00A0));
}
} // namespace

// Each row holds a signed cent count, a style name that money() maps to a money_text::Style, and
// the expected text. For example, 123456 cents is 1234 rand and 56 cents, which is written
// "1~234,56" with a no-break space between digit groups and a comma before the cents.
void TextFormsTest::money_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("text");
    // These are the qint64 extremes. The lowest row expects a magnitude of 9223372036854775808
    // cents, one more than the largest positive qint64, so that amount cannot be made positive
    // within qint64.
    const qint64 lowest = std::numeric_limits<qint64>::min();
    const qint64 highest = std::numeric_limits<qint64>::max();
    // Screens: "R" directly before the amount.
    QTest::newRow("attached thousands") << qint64(123456) << "attached"
                                        << "R1~234,56";
    // 1234567 cents is 12345 rand 67 cents, so the first group holds only two digits: "12~345".
    QTest::newRow("attached ten thousands") << qint64(1234567) << "attached"
                                            << "R12~345,67";
    QTest::newRow("attached zero") << qint64(0) << "attached"
                                   << "R0,00";
    // In the attached style a negative amount puts the sign before the symbol, not between the
    // symbol and the digits.
    QTest::newRow("attached negative") << qint64(-123456) << "attached"
                                       << "-R1~234,56";
    // Documents: "R " with an ordinary space, the sign before it.
    QTest::newRow("spaced thousands") << qint64(123456) << "spaced"
                                      << "R 1~234,56";
    // -5000 cents is 50 rand exactly, so the cents show as ",00" and the sign stays before "R ".
    QTest::newRow("spaced negative") << qint64(-5000) << "spaced"
                                     << "-R 50,00";
    // 100000000 cents is one million rand, so two group separators are needed.
    QTest::newRow("spaced million") << qint64(100000000) << "spaced"
                                    << "R 1~000~000,00";
    QTest::newRow("spaced zero") << qint64(0) << "spaced"
                                 << "R 0,00";
    // Lists and reports: the number alone.
    QTest::newRow("number thousands") << qint64(123450) << "number"
                                      << "1~234,50";
    QTest::newRow("number millions") << qint64(123456789) << "number"
                                     << "1~234~567,89";
    QTest::newRow("number zero") << qint64(0) << "number"
                                 << "0,00";
    // -50 cents has a whole part of 0, so the sign has to come from the cent count itself.
    // Otherwise the text would read "0,50".
    QTest::newRow("number negative half") << qint64(-50) << "number"
                                          << "-0,50";
    // A single cent is padded to two decimal digits: "0,01".
    QTest::newRow("number one cent") << qint64(1) << "number"
                                     << "0,01";
    // 99999 cents is the largest amount without a group separator. The next row, one cent more, is
    // the first that gets one.
    QTest::newRow("number three digits") << qint64(99999) << "number"
                                         << "999,99";
    QTest::newRow("number four digits") << qint64(100000) << "number"
                                        << "1~000,00";
    QTest::newRow("number most negative") << lowest << "number"
                                          << "-92~233~720~368~547~758,08";
    QTest::newRow("number largest") << highest << "number"
                                    << "92~233~720~368~547~758,07";
    // Other fixed forms from the same options: "R -50.00", "#,##0.00".
    QTest::newRow("sign after symbol, point") << qint64(-5000) << "rand point"
                                              << "R -50.00";
    // Only the group and decimal characters are set here. The expected text has no symbol and a
    // leading minus, so that is what the other Style members give by default.
    QTest::newRow("comma groups, point") << qint64(-123456789) << "comma groups"
                                         << "-1,234,567.89";
}

// The attached and spaced styles come from factory functions, and the other two are built in place
// from designated initializers.
void TextFormsTest::money()
{
    QFETCH(qint64, cents);
    QFETCH(QString, style);
    QFETCH(QString, text);
    // chosen stays default-constructed if the name matches no branch. Every row uses one of the
    // four names handled below.
    money_text::Style chosen;
    if (style == u"attached")
        chosen = money_text::Style::attached();
    else if (style == u"spaced")
        chosen = money_text::Style::spaced();
    else if (style == u"rand point")
        chosen = {
            .symbol = QStringLiteral("R "), .group = QChar(), .decimal = u'.', .sign = money_text::Sign::BeforeDigits};
    else if (style == u"comma groups")
        chosen = {.group = u',', .decimal = u'.'};
    // Money::fromCents wraps the row's count. The expected text goes through nbsp first, so each
    // '~' becomes U+00A0 before the comparison.
    QCOMPARE(money_text::format(Money::fromCents(cents), chosen), nbsp(text));
}

// Each row names a date_text function through its form column, gives the moment to format and the
// expected text. The row names show the pattern each form follows. The expected month and weekday
// names are English even though the default locale is Afrikaans.
void TextFormsTest::dates_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("text");
    // day() builds a local midnight. Only the "with time" rows use a time of day.
    const auto day = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); };
    QTest::newRow("dd MMM yyyy") << "abbreviated" << day(2025, 3, 5) << "05 Mar 2025";
    QTest::newRow("dd MMM yyyy, January") << "abbreviated" << day(2026, 1, 5) << "05 Jan 2026";
    QTest::newRow("dd MMM yyyy, December") << "abbreviated" << day(2026, 12, 31) << "31 Dec 2026";
    // Year 999 is padded to four digits, "0999", as the yyyy pattern requires.
    QTest::newRow("dd MMM yyyy, early year") << "abbreviated" << day(999, 9, 9) << "09 Sep 0999";
    QTest::newRow("MMMM yyyy") << "month" << day(2025, 3, 5) << "March 2025";
    QTest::newRow("MMMM yyyy, September") << "month" << day(2024, 9, 30) << "September 2024";
    // 1 March 2024 fell on a Friday. The day of the month keeps its leading zero in this form.
    QTest::newRow("EEEE, dd MMMM yyyy") << "long" << day(2024, 3, 1) << "Friday, 01 March 2024";
    QTest::newRow("EEEE, dd MMMM yyyy, Sunday") << "long" << day(2026, 12, 13) << "Sunday, 13 December 2026";
    QTest::newRow("EEEE, dd MMMM yyyy, Monday") << "long" << day(2024, 2, 26) << "Monday, 26 February 2024";
    QTest::newRow("d MMM yyyy") << "brief" << day(2024, 3, 5) << "5 Mar 2024";
    QTest::newRow("d MMM yyyy, two-digit day") << "brief" << day(2024, 12, 25) << "25 Dec 2024";
    QTest::newRow("d MMMM yyyy") << "long day" << day(2026, 3, 7) << "7 March 2026";
    QTest::newRow("d MMMM yyyy, two-digit day") << "long day" << day(2026, 12, 25) << "25 December 2026";
    QTest::newRow("dd-MM-yyyy") << "dashes" << day(2026, 12, 13) << "13-12-2026";
    QTest::newRow("dd-MM-yyyy, padded") << "dashes" << day(2025, 3, 5) << "05-03-2025";
    QTest::newRow("dd/MM/yyyy") << "slashes" << day(2025, 3, 5) << "05/03/2025";
    QTest::newRow("yyyy-MM-dd") << "iso" << day(2025, 3, 5) << "2025-03-05";
    QTest::newRow("yyyyMMdd") << "compact" << day(2025, 3, 5) << "20250305";
    // The seconds, 59, are dropped rather than rounded, so 08:05:59 is written "08:05".
    QTest::newRow("dd MMM yyyy HH:mm") << "with time" << QDateTime(QDate(2026, 1, 5), QTime(8, 5, 59))
                                       << "05 Jan 2026 08:05";
    QTest::newRow("dd MMM yyyy HH:mm, evening")
        << "with time" << QDateTime(QDate(2026, 5, 31), QTime(23, 0)) << "31 May 2026 23:00";
}

void TextFormsTest::dates()
{
    QFETCH(QString, form);
    QFETCH(QDateTime, when);
    QFETCH(QString, text);
    // Every form except "with time" takes only the date part, so the midnight time from day()
    // plays no role for them.
    const QDate date = when.date();
    // written stays empty when the form name matches no branch, and the comparison below then
    // fails.
    QString written;
    if (form == u"abbreviated")
        written = date_text::dayMonthAbbreviated(date);
    else if (form == u"month")
        written = date_text::monthYear(date);
    else if (form == u"long")
        written = date_text::weekdayLong(date);
    else if (form == u"brief")
        written = date_text::briefDayMonth(date);
    else if (form == u"long day")
        written = date_text::longDayMonth(date);
    else if (form == u"dashes")
        written = date_text::dayMonthYear(date);
    else if (form == u"slashes")
        written = date_text::dayMonthYear(date, u'/');
    else if (form == u"iso")
        written = date_text::iso(date);
    else if (form == u"compact")
        written = date_text::compact(date);
    else if (form == u"with time")
        written = date_text::dayMonthAbbreviatedTime(when);
    QCOMPARE(written, text);
}

// carried takes year, month and day as qint64 and rolls any out-of-range part into its neighbours
// instead of rejecting it. Only values too large to carry give an invalid QDate.
void TextFormsTest::carriedDates_data()
{
    QTest::addColumn<qint64>("year");
    QTest::addColumn<qint64>("month");
    QTest::addColumn<qint64>("day");
    QTest::addColumn<QDate>("date"); // invalid: no date
    QTest::newRow("a plain date") << qint64(2024) << qint64(3) << qint64(5) << QDate(2024, 3, 5);
    // February 2024 has 29 days, so day 30 is one day past its end: 1 March. In 2023, with 28
    // days, the same day is 2 March.
    QTest::newRow("30 February, leap year") << qint64(2024) << qint64(2) << qint64(30) << QDate(2024, 3, 1);
    QTest::newRow("30 February, common year") << qint64(2023) << qint64(2) << qint64(30) << QDate(2023, 3, 2);
    // Month 13 of 2024 is the first month of 2025.
    QTest::newRow("month 13") << qint64(2024) << qint64(13) << qint64(1) << QDate(2025, 1, 1);
    QTest::newRow("day 32 of December") << qint64(2024) << qint64(12) << qint64(32) << QDate(2025, 1, 1);
    // Day 0 is the day before the 1st: 29 February 2024, a leap year.
    QTest::newRow("day 0") << qint64(2024) << qint64(3) << qint64(0) << QDate(2024, 2, 29);
    // Month 0 is December of the year before.
    QTest::newRow("month 0") << qint64(2024) << qint64(0) << qint64(15) << QDate(2023, 12, 15);
    // Month 99 of 2024 is 8 years and 3 months on, which is March 2032. Day 99 from 1 March then
    // runs through March (31), April (30) and May (31), 92 days in all, and lands on 7 June.
    QTest::newRow("both far out") << qint64(2024) << qint64(99) << qint64(99) << QDate(2032, 6, 7);
    // Month -1 is November 2023, since month 0 is December 2023. Day -1 is two days before 1
    // November, since day 0 is 31 October: 30 October.
    QTest::newRow("negative parts") << qint64(2024) << qint64(-1) << qint64(-1) << QDate(2023, 10, 30);
    // Year 0 is the year before year 1 (QDate counts it as -1).
    QTest::newRow("year 0") << qint64(0) << qint64(6) << qint64(1) << QDate(-1, 6, 1);
    // Day 0 of January in year 1 is 31 December of year 0, which QDate writes as year -1.
    QTest::newRow("back over year 0") << qint64(1) << qint64(1) << qint64(0) << QDate(-1, 12, 31);
    // A ten-digit year and the qint64 extremes in the next two rows must give an invalid QDate
    // rather than wrap around to some other date.
    QTest::newRow("hostile year") << qint64(9'999'999'999) << qint64(1) << qint64(1) << QDate();
    QTest::newRow("hostile day") << qint64(2024) << qint64(1) << std::numeric_limits<qint64>::min() << QDate();
    QTest::newRow("hostile month") << qint64(2024) << std::numeric_limits<qint64>::max() << qint64(1) << QDate();
}

// QDate compares invalid dates as equal, so the rows that expect no date need no separate validity
// check.
void TextFormsTest::carriedDates()
{
    QFETCH(qint64, year);
    QFETCH(qint64, month);
    QFETCH(qint64, day);
    QFETCH(QDate, date);
    QCOMPARE(date_text::carried(year, month, day), date);
}

// fromDigits reads exactly eight ASCII digits as yyyyMMdd and carries overflowing months and days
// as carried does. A zero in the year, month or day, however, gives an invalid QDate.
void TextFormsTest::eightDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: no date
    QTest::newRow("plain") << "20240305" << QDate(2024, 3, 5);
    QTest::newRow("30 February carries") << "20240230" << QDate(2024, 3, 1);
    QTest::newRow("month 13 carries") << "20241301" << QDate(2025, 1, 1);
    // A database's zero date, or a zero year, month or day, is no date: it never carries.
    QTest::newRow("all zeros") << "00000000" << QDate();
    QTest::newRow("zero year") << "00000315" << QDate();
    QTest::newRow("zero month") << "20240015" << QDate();
    QTest::newRow("zero day") << "20240300" << QDate();
    // Only a zero year is rejected. Year 1 is the smallest year accepted.
    QTest::newRow("year 1 is a date") << "00010101" << QDate(1, 1, 1);
    QTest::newRow("seven digits") << "2024030" << QDate();
    QTest::newRow("nine digits") << "202403050" << QDate();
    QTest::newRow("dashes") << "2024-3-5" << QDate();
    // This text has eight characters, but the sign still rejects it: every character must be a
    // digit.
    QTest::newRow("a sign") << "+2024030" << QDate();
    QTest::newRow("a blank") << "2024 305" << QDate();
    // Full-width digits from another script are not accepted, only ASCII '0' to '9'.
    QTest::newRow("other digits") << QString::fromUtf16(u"２０２４０３０５") << QDate();
    QTest::newRow("empty") << "" << QDate();
}

void TextFormsTest::eightDigits()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(date_text::fromDigits(text), date);
}

// parseDatabaseDate trims surrounding blanks. It accepts eight digits, or a year-first date with
// '-' or '/' and an optional time, and carries overflowing parts. It returns local time. Day-first
// dates, one-digit months, words, zero parts, trailing text and out-of-range offsets give an
// invalid QDateTime.
void TextFormsTest::databaseDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("when"); // invalid: no date
    // A QDateTime built without a time spec is local time, which matches what the parser must
    // return.
    const auto local = [](int y, int m, int d, QTime time = QTime(0, 0)) { return QDateTime(QDate(y, m, d), time); };
    QTest::newRow("eight digits") << "20240131" << local(2024, 1, 31);
    QTest::newRow("eight digits carry") << "20240230" << local(2024, 3, 1);
    QTest::newRow("blanks around") << "  20240305 " << local(2024, 3, 5);
    QTest::newRow("iso") << "2024-01-31" << local(2024, 1, 31);
    QTest::newRow("slashes") << "2024/01/31" << local(2024, 1, 31);
    QTest::newRow("iso carries") << "2024-02-30" << local(2024, 3, 1);
    QTest::newRow("date and time") << "2024-01-31 10:15:00" << local(2024, 1, 31, QTime(10, 15));
    // The fraction after the seconds is read as milliseconds, here 250.
    QTest::newRow("T and fraction") << "2024-01-31T10:15:30.250" << local(2024, 1, 31, QTime(10, 15, 30, 250));
    QTest::newRow("hours only") << "2024-01-31T10" << local(2024, 1, 31, QTime(10, 0));
    // Hour 24:00 carries to midnight of the next day, 1 February.
    QTest::newRow("hour 24 carries") << "2024-01-31 24:00" << local(2024, 2, 1);
    // The expected value is converted with toLocalTime, so the row holds in whatever time zone the
    // test runs.
    QTest::newRow("utc") << "2024-01-31T10:15:00Z"
                         << QDateTime(QDate(2024, 1, 31), QTime(10, 15), QTimeZone::utc()).toLocalTime();
    // 10:15 at +02:00 is 08:15 UTC, the same moment as the row's expected value.
    QTest::newRow("offset") << "2024-01-31T10:15:00+02:00"
                            << QDateTime(QDate(2024, 1, 31), QTime(8, 15), QTimeZone::utc()).toLocalTime();
    QTest::newRow("day first") << "31-01-2024" << QDateTime();
    QTest::newRow("day first, slashes") << "31/01/2024" << QDateTime();
    // The dashed form needs two-digit months, even though carried itself would accept month 1.
    QTest::newRow("one-digit month") << "2024-1-31" << QDateTime();
    QTest::newRow("words") << "5 March 2024" << QDateTime();
    QTest::newRow("seven digits") << "2024013" << QDateTime();
    QTest::newRow("other digits") << QString::fromUtf16(u"２０２４-０１-３１") << QDateTime();
    // An offset of +99:00 is more than a day, so the whole text is rejected.
    QTest::newRow("offset beyond a day") << "2024-01-31T10:15+99:00" << QDateTime();
    QTest::newRow("time and junk") << "2024-01-31 10:15 pm" << QDateTime();
    QTest::newRow("hostile year") << "9999999-01-01" << QDateTime();
    QTest::newRow("zero date") << "0000-00-00" << QDateTime();
    QTest::newRow("zero date and time") << "0000-00-00 00:00:00" << QDateTime();
    QTest::newRow("eight zeros") << "00000000" << QDateTime();
    QTest::newRow("iso zero day") << "2024-03-00" << QDateTime();
    QTest::newRow("iso zero month") << "2024/00/10" << QDateTime();
    QTest::newRow("iso zero year") << "0000-03-10" << QDateTime();
    // Blanks alone trim down to empty, which is no date.
    QTest::newRow("empty") << "   " << QDateTime();
}

// Validity is compared first, so a row that expects no date passes with any invalid result. Only
// valid rows go on to compare the values.
void TextFormsTest::databaseDates()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, when);
    const QDateTime read = date_text::parseDatabaseDate(text);
    QCOMPARE(read.isValid(), when.isValid());
    if (when.isValid()) {
        QCOMPARE(read, when);
        // QDateTime equality compares instants across time specs, so a UTC result for the same
        // moment would pass the check above. This line therefore also requires local time.
        QCOMPARE(read.timeSpec(), Qt::LocalTime);
    }
}

// QTEST_GUILESS_MAIN builds a main function with a QCoreApplication, which is enough because these
// tests need no widgets.
QTEST_GUILESS_MAIN(TextFormsTest)
#include "tst_text_forms.moc"

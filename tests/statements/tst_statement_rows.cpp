// The rows of a statement of account built from the server's reply: the capital, the interest
// on the running balance, the commission after credits, the judgment cost, the closing balance
// and the generated ids. Local time is Europe/London throughout, so that a daylight-saving day
// can be tested.

#include "statement_fixtures.h"

#include "statements/services/statement_records.h"
#include "statements/services/statement_rows.h"

#include <QTest>
#include <algorithm>
#include <ctime>

using statement_fixtures::reply;
using statement_fixtures::row;
using statement_fixtures::texts;

using namespace Qt::StringLiterals;

namespace {

const QDateTime kNow = statement_fixtures::workedExampleNow(); // 1 March 2024, 09:00

QList<StatementTransaction> buildFrom(const ordered_json &json, const QDateTime &now = kNow)
{
    return statement_rows::build(AccountTransactionsResponse::fromJson(json), {now, 0, 0});
}

QString amountText(double value)
{
    return QString::number(value, 'f', 2);
}

// One row as "description @date amount", the amount being what it adds to the balance.
QStringList summary(const QList<StatementTransaction> &rows)
{
    QStringList out;
    for (const StatementTransaction &r : rows)
        out << r.description + QStringLiteral(" @") + r.date + u' ' + amountText(statement_rows::rowAmount(r));
    return out;
}

ordered_json header(ordered_json amount, const char *opened = "20240101", double rate = 10,
                    ordered_json judgementcost = "")
{
    return {{"account_number", "A12"},
            {"amount", std::move(amount)},
            {"opened_date", opened},
            {"irate", rate},
            {"judgementcost", std::move(judgementcost)}};
}

} // namespace

class StatementRowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void workedExample();
    void rowsForEdgeCases_data();
    void rowsForEdgeCases();
    void commission_data();
    void commission();
    void interestRate_data();
    void interestRate();
    void wholeDaysByTheCalendar_data();
    void wholeDaysByTheCalendar();
    void daylightSavingDayEarnsInterest();
    void generatedIdsNeverClash();
    void implausibleDates_data();
    void implausibleDates();
    void amountsThatCannotBeShownAreRefused_data();
    void amountsThatCannotBeShownAreRefused();
};

void StatementRowsTest::initTestCase()
{
    qputenv("TZ", "Europe/London");
    tzset();
}

void StatementRowsTest::workedExample()
{
    const QList<StatementTransaction> rows = buildFrom(statement_fixtures::workedExample());
    QCOMPARE(summary(rows), texts({
                                "CAPITAL @20240101 10000.00",
                                "INTEREST 15.50% p.a. - 30 day(s) @20240131 127.40",
                                "INTEREST 15.50% p.a. - 1 day(s) @20240131 4.30",
                                "Payment received @20240131 -2000.00",
                                "COMMISSION @20240131 230.00",
                                "INTEREST 15.50% p.a. - 15 day(s) @20240215 53.26",
                                "Fee @20240215 500.00",
                                "INTEREST 15.50% p.a. - 15 day(s) @20240301 56.79",
                                "JUDGMENT COST @ 1500.00",
                            }));
    QCOMPARE(amountText(statement_rows::grandBalance(rows, {})), QStringLiteral("10471.75"));

    QCOMPARE(rows[0].id, qint64(-1));
    QCOMPARE(rows[0].type, QStringLiteral("CAPITAL"));
    QCOMPARE(rows[8].id, qint64(-999));
    QCOMPARE(rows[8].type, QStringLiteral("JUDGMENT_COST"));
    // Server rows are copied with reference "1"; the commission takes its source's fields.
    QCOMPARE(rows[3].id, qint64(11));
    QCOMPARE(rows[3].reference, QStringLiteral("1"));
    QCOMPARE(rows[3].type, QStringLiteral("TKK"));
    QCOMPARE(rows[4].kids, QStringLiteral("commission:11"));
    QCOMPARE(rows[4].reference, QStringLiteral("1"));
    QCOMPARE(rows[4].time, QStringLiteral("101500"));
    QCOMPARE(rows[1].reference, QStringLiteral("INTEREST"));
    QCOMPARE(rows[1].realDate, QStringLiteral("20240131"));
    // The interest to today belongs to the last input row's account.
    QCOMPARE(rows[7].account, QStringLiteral("A12"));

    // Quantities multiply each row's amount once.
    statement_rows::Quantities quantities{{12, 2.0}};
    QCOMPARE(amountText(statement_rows::grandBalance(rows, quantities)), QStringLiteral("10971.75"));
}

void StatementRowsTest::rowsForEdgeCases_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("closing");
    const auto add = [](const char *name, const ordered_json &json, std::initializer_list<const char *> rows,
                        const char *closing) {
        QTest::newRow(name) << json::dumpBytes(json) << texts(rows) << QString::fromLatin1(closing);
    };
    const ordered_json none = ordered_json::array();
    const ordered_json fee = {{"business_debit", 1000}};

    // A negative capital earns interest on its size and counts with its sign; without a next row
    // its interest runs to now, and no further interest follows.
    add("negative capital", reply(header(-5000), none),
        {"CAPITAL @20240101 -5000.00", "INTEREST 10.00% p.a. - 60 day(s) @20240301 82.19"}, "-4917.81");
    add("zero capital", reply(header(0), {row(1, "20240201", "FEE", fee)}),
        {"entry @20240201 1000.00", "INTEREST 10.00% p.a. - 29 day(s) @20240301 7.95"}, "1007.95");
    // Capital interest runs at least one day, even to a "now" on its own date.
    add("capital as text with commas", reply(header("1,000.00", "20240301"), none),
        {"CAPITAL @20240301 1000.00", "INTEREST 10.00% p.a. - 1 day(s) @20240301 0.27"}, "1000.27");
    // No interest until a row with a date has been passed.
    add("capital without a date",
        reply(header(1000, "31-01-2024"), {row(1, "20240201", "FEE", {{"business_debit", 100}})}),
        {"CAPITAL @31-01-2024 1000.00", "entry @20240201 100.00", "INTEREST 10.00% p.a. - 29 day(s) @20240301 8.74"},
        "1108.74");
    add("two triggers on one date",
        reply(header(0), {row(1, "20240201", "FEE", fee), row(2, "20240201", "FEE", {{"business_debit", 500}})}),
        {"entry @20240201 1000.00", "INTEREST 10.00% p.a. - 1 day(s) @20240201 0.27", "entry @20240201 500.00",
         "INTEREST 10.00% p.a. - 29 day(s) @20240301 11.92"},
        "1512.19");
    // Rows sort by date, so an ISO date (a dash sorts before digits) comes first and then lies
    // after the next row's date: one day's interest, and the previous date moves back.
    add("trigger before the previous date",
        reply(header(0), {row(1, "2024-02-10", "FEE", fee), row(2, "20240205", "FEE", {{"business_debit", 500}})}),
        {"entry @2024-02-10 1000.00", "INTEREST 10.00% p.a. - 1 day(s) @20240205 0.27", "entry @20240205 500.00",
         "INTEREST 10.00% p.a. - 25 day(s) @20240301 10.28"},
        "1510.55");
    // A server INTEREST row earns like any row and adds its net amount to the interest-bearing
    // balance, while the closing balance counts its business debit alone.
    add("server interest row",
        reply(header(0), {row(1, "20240201", "INTEREST", {{"business_debit", 100}, {"trust_debit", 50}})}),
        {"entry @20240201 100.00", "INTEREST 10.00% p.a. - 29 day(s) @20240301 1.19"}, "101.19");
    add("left-out types",
        reply(header(0),
              {row(1, "20240301", " oop "), row(2, "20240301", "total", fee), row(3, "20240301", "Opening", fee),
               row(4, "20240301", "judgement_cost", fee), row(5, "20240301", "JUDGMENT_COST", fee)}),
        {}, "0.00");
    add("last row today", reply(header(0), {row(1, "20240301", "FEE", fee)}), {"entry @20240301 1000.00"}, "1000.00");
    add("last row yesterday", reply(header(0), {row(1, "20240229", "FEE", fee)}),
        {"entry @20240229 1000.00", "INTEREST 10.00% p.a. - 1 day(s) @20240301 0.27"}, "1000.27");
    add("rows without dates earn nothing", reply(header(0), {row(1, "", "FEE", fee), row(2, "soon", "FEE", fee)}),
        {"entry @ 1000.00", "entry @soon 1000.00"}, "2000.00");
    add("judgment cost negative", reply(header(0, "", 10, "-1500"), none), {"JUDGMENT COST @ 1500.00"}, "1500.00");
    add("judgment cost grouped", reply(header(0, "", 10, "1,500.00"), none), {"JUDGMENT COST @ 1500.00"}, "1500.00");
    add("judgment cost as a number", reply(header(0, "", 10, 250.5), none), {"JUDGMENT COST @ 250.50"}, "250.50");
    add("judgment cost below half a cent", reply(header(0, "", 10, "0.004"), none), {}, "0.00");
    add("judgment cost empty", reply(header(0, "", 10, ""), none), {}, "0.00");
    // The judgment cost comes after the interest to today and bears none.
    add("judgment cost after the interest", reply(header(1000, "20240228", 10, "200"), none),
        {"CAPITAL @20240228 1000.00", "INTEREST 10.00% p.a. - 2 day(s) @20240301 0.55", "JUDGMENT COST @ 200.00"},
        "1200.55");
    add("a reply without an account", ordered_json{{"success", true}, {"data", none}}, {}, "0.00");
    // A row without a readable date ends no interest period and starts none: the capital's
    // interest runs to the first dated row, so each of the 60 days to now is charged once (the
    // dated row's one-day minimum aside).
    for (const char *undated : {"", "10/01/2024"}) {
        const QByteArray name = QByteArray("capital, then a row dated \"") + undated + '"';
        const QByteArray shown = QByteArray("entry @") + undated + " 100.00";
        add(name.constData(),
            reply(header(1000, "20240101"), {row(1, undated, "FEE", {{"business_debit", 100}}),
                                             row(2, "20240131", "FEE", {{"business_debit", 100}})}),
            {"CAPITAL @20240101 1000.00", "INTEREST 10.00% p.a. - 30 day(s) @20240131 8.22", shown.constData(),
             "INTEREST 10.00% p.a. - 1 day(s) @20240131 0.30", "entry @20240131 100.00",
             "INTEREST 10.00% p.a. - 30 day(s) @20240301 9.93"},
            "1218.45");
    }
}

void StatementRowsTest::rowsForEdgeCases()
{
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, rows);
    QFETCH(QString, closing);
    const QList<StatementTransaction> built = buildFrom(*json::parse(reply));
    QCOMPARE(summary(built), rows);
    QCOMPARE(amountText(statement_rows::grandBalance(built, {})), closing);
}

void StatementRowsTest::commission_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("businessCredit");
    QTest::addColumn<double>("trustCredit");
    QTest::addColumn<QString>("commission"); // empty: no COMMISSION row
    QTest::newRow("credit of 0.01") << "FEE" << 0.01 << 0.0 << "0.00";
    QTest::newRow("credit of 0.04") << "FEE" << 0.04 << 0.0 << "0.00";
    QTest::newRow("credit of 0.05") << "FEE" << 0.05 << 0.0 << "0.01";
    QTest::newRow("credit of 0.005") << "FEE" << 0.005 << 0.0 << "";
    QTest::newRow("business and trust credit") << "TKK" << 100.0 << 200.0 << "34.50";
    QTest::newRow("trust credit") << "TKK" << 0.0 << 2000.0 << "230.00";
    QTest::newRow("negative credit") << "FEE" << -100.0 << 0.0 << "";
    QTest::newRow("negative beside a positive") << "FEE" << -100.0 << 100.0 << "11.50";
    QTest::newRow("type commission") << " commission " << 100.0 << 0.0 << "";
    QTest::newRow("type Capital") << "Capital" << 100.0 << 0.0 << "";
    QTest::newRow("type interest") << "interest " << 100.0 << 0.0 << "";
}

void StatementRowsTest::commission()
{
    QFETCH(QString, type);
    QFETCH(double, businessCredit);
    QFETCH(double, trustCredit);
    QFETCH(QString, commission);
    const QByteArray typeText = type.toUtf8();
    const QList<StatementTransaction> rows =
        buildFrom(reply(header(0, "", 0), {row(7, "20240301", typeText.constData(),
                                               {{"business_credit", businessCredit}, {"trust_credit", trustCredit}})}));
    if (commission.isEmpty()) {
        QCOMPARE(rows.size(), 1);
        return;
    }
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[1].type, QStringLiteral("COMMISSION"));
    QCOMPARE(amountText(rows[1].businessDebit), commission);
    QCOMPARE(rows[1].balance, rows[1].businessDebit);
    QCOMPARE(rows[1].kids, QStringLiteral("commission:7"));
}

void StatementRowsTest::interestRate_data()
{
    QTest::addColumn<QByteArray>("rate"); // the header's "irate" as JSON
    QTest::addColumn<QString>("description");
    QTest::newRow("percentage") << QByteArray("15.5") << "INTEREST 15.50% p.a. - 29 day(s)";
    QTest::newRow("fraction") << QByteArray("0.155") << "INTEREST 15.50% p.a. - 29 day(s)";
    QTest::newRow("one is 100 %") << QByteArray("1") << "INTEREST 100.00% p.a. - 29 day(s)";
    QTest::newRow("percentage as text") << QByteArray(R"("12.5")") << "INTEREST 12.50% p.a. - 29 day(s)";
    QTest::newRow("zero") << QByteArray("0") << "";
    QTest::newRow("negative") << QByteArray("-3") << "";
    QTest::newRow("none") << QByteArray("null") << "";
    QTest::newRow("unreadable") << QByteArray(R"("high")") << "";
}

void StatementRowsTest::interestRate()
{
    QFETCH(QByteArray, rate);
    QFETCH(QString, description);
    ordered_json head = header(0);
    head["irate"] = *json::parse(rate);
    const QList<StatementTransaction> rows =
        buildFrom(reply(head, {row(1, "20240201", "FEE", {{"business_debit", 1000}})}));
    QStringList interest;
    for (const StatementTransaction &r : rows) {
        if (r.type == QLatin1String("INTEREST"))
            interest << r.description;
    }
    QCOMPARE(interest, description.isEmpty() ? QStringList() : QStringList(description));
}

void StatementRowsTest::wholeDaysByTheCalendar_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<qint64>("days");
    const auto at = [](int m, int d, int h = 0) { return QDateTime(QDate(2024, m, d), QTime(h, 0)); };
    QTest::newRow("yesterday midnight to today 09:00") << at(2, 29) << at(3, 1, 9) << qint64(1);
    QTest::newRow("same day, later") << at(3, 1) << at(3, 1, 9) << qint64(0);
    QTest::newRow("time of day earlier") << at(1, 1, 10) << at(1, 3, 9) << qint64(1);
    QTest::newRow("across February 2024") << at(1, 31) << at(3, 1) << qint64(30);
    QTest::newRow("backwards") << at(1, 3, 9) << at(1, 1, 10) << qint64(-1);
    QTest::newRow("23-hour day (clocks forward)") << at(3, 31) << at(4, 1) << qint64(1);
    QTest::newRow("25-hour day (clocks back)") << at(10, 27) << at(10, 28) << qint64(1);
}

void StatementRowsTest::wholeDaysByTheCalendar()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(qint64, days);
    QCOMPARE(statement_rows::wholeDays(from, to), days);
}

void StatementRowsTest::daylightSavingDayEarnsInterest()
{
    // 31 March 2024 has 23 hours in London: from its midnight to 00:30 the next day is a whole
    // day by the calendar, though 23.5 hours by the clock.
    const QList<StatementTransaction> rows =
        buildFrom(reply(header(0), {row(1, "20240331", "FEE", {{"business_debit", 1000}})}),
                  QDateTime(QDate(2024, 4, 1), QTime(0, 30)));
    QCOMPARE(summary(rows), texts({"entry @20240331 1000.00", "INTEREST 10.00% p.a. - 1 day(s) @20240401 0.27"}));
}

void StatementRowsTest::generatedIdsNeverClash()
{
    // Three credits on one day and interest rows of equal day counts, built within one reading
    // of the clock; a server row already holds an id the sequence would give.
    const qint64 now = kNow.toMSecsSinceEpoch() * 1000;
    ordered_json rows = ordered_json::array();
    for (int i = 1; i <= 3; ++i)
        rows.push_back(row(i, "20240201", "TKK", {{"trust_credit", 100 * i}}));
    rows.push_back(row(-(now + 10), "20240202", "FEE", {{"business_debit", 10}}));
    const QList<StatementTransaction> built = statement_rows::build(
        AccountTransactionsResponse::fromJson(reply(header(5000, "20240131"), rows)), {kNow, 4, 5});

    QSet<qint64> ids;
    int generated = 0;
    for (const StatementTransaction &r : built) {
        QVERIFY2(!ids.contains(r.id), qPrintable(QStringLiteral("id %1 twice").arg(r.id)));
        ids.insert(r.id);
        if (r.type == QLatin1String("COMMISSION") || r.type == QLatin1String("INTEREST")) {
            ++generated;
            QVERIFY(r.id < 0 && r.id != -1 && r.id != -999);
        }
    }
    QCOMPARE(generated, 3 + 6);
    // The first generated id keeps the plain form -(now + row keys + 500000).
    const auto commission = std::find_if(built.cbegin(), built.cend(), [](const StatementTransaction &r) {
        return r.type == QLatin1String("COMMISSION");
    });
    QVERIFY(commission != built.cend());
    QCOMPARE(commission->id, -(now + 4 + 500000));
}

void StatementRowsTest::implausibleDates_data()
{
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("rowDate");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("closing");
    QTest::addColumn<QList<qint64>>("review"); // the ids flagged for a look at their dates

    // A database's zero date is no date: no interest runs from it.
    const QStringList fromTheRow = texts({"entry @20240201 100.00", "INTEREST 10.00% p.a. - 29 day(s) @20240301 8.74"});
    const QStringList toNow = texts({"CAPITAL @20240101 1000.00", "INTEREST 10.00% p.a. - 60 day(s) @20240301 16.44"});
    for (const QString &zero : {u"00000000"_s, u"0000-00-00"_s}) {
        QTest::addRow("opened %s", qPrintable(zero))
            << zero << "20240201" << QStringList(u"CAPITAL @"_s + zero + u" 1000.00"_s) + fromTheRow << "1108.74"
            << QList<qint64>{};
        QTest::addRow("row dated %s", qPrintable(zero))
            << "20240101" << zero << toNow + QStringList(u"entry @"_s + zero + u" 100.00"_s) << "1116.44"
            << QList<qint64>{};
    }
    // A date over a hundred years away is no date either, and its row is flagged: no period of
    // 739,343 days is ever charged.
    for (const QString &far : {u"00010101"_s, u"99991231"_s}) {
        QTest::addRow("opened %s", qPrintable(far))
            << far << "20240201" << QStringList(u"CAPITAL @"_s + far + u" 1000.00"_s) + fromTheRow << "1108.74"
            << QList<qint64>{-1};
        QTest::addRow("row dated %s", qPrintable(far))
            << "20240101" << far << toNow + QStringList(u"entry @"_s + far + u" 100.00"_s) << "1116.44"
            << QList<qint64>{1};
    }
    // Two dates each within a hundred years of now, but further apart: that period is not
    // charged, and the rows at its ends are flagged.
    QTest::newRow("190 years between the capital and a row")
        << "19300101"
        << "21200101" << texts({"CAPITAL @19300101 1000.00", "entry @21200101 100.00"}) << "1100.00"
        << QList<qint64>{-1, 1};
}

void StatementRowsTest::implausibleDates()
{
    QFETCH(QString, opened);
    QFETCH(QString, rowDate);
    QFETCH(QStringList, rows);
    QFETCH(QString, closing);
    QFETCH(QList<qint64>, review);
    const QByteArray openedText = opened.toLatin1();
    const QByteArray rowText = rowDate.toLatin1();
    QSet<qint64> flagged;
    const QList<StatementTransaction> built = statement_rows::build(
        AccountTransactionsResponse::fromJson(reply(header(1000, openedText.constData()),
                                                    {row(1, rowText.constData(), "FEE", {{"business_debit", 100}})})),
        {kNow, 0, 0}, &flagged);
    QCOMPARE(summary(built), rows);
    QCOMPARE(amountText(statement_rows::grandBalance(built, {})), closing);
    QCOMPARE(flagged, QSet<qint64>(review.begin(), review.end()));
}

void StatementRowsTest::amountsThatCannotBeShownAreRefused_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("failure");
    const QString beyond = statement::amountsBeyondLargestText();
    const QString unreadable = statement::unreadableAmountText();
    const auto add = [](const char *name, const ordered_json &json, const QString &failure) {
        QTest::newRow(name) << json::dumpBytes(json) << failure;
    };
    const ordered_json huge = {{"business_debit", 1e308}};
    const ordered_json none = ordered_json::array();
    add("a rate of 1e300",
        reply(header(1000, "20240101", 1e300), {row(1, "20240201", "FEE", {{"business_debit", 100}})}), beyond);
    add("interest beyond the largest amount", reply(header(70000000000000.0, "19400101", 100), none), beyond);
    add("two debits of 1e308", reply(header(0), {row(1, "20240201", "FEE", huge), row(2, "20240202", "FEE", huge)}),
        beyond);
    // A capital or a judgment cost that cannot be read is never taken as 0: a statement without
    // it would look complete.
    add("a capital in letters", reply(header("abc"), none), unreadable);
    add("a capital with a decimal comma", reply(header("10 000,50"), none), unreadable);
    add("a judgment cost in letters", reply(header(0, "", 10, "abc"), none), unreadable);
    add("a judgment cost with the rand sign", reply(header(0, "", 10, "R1500"), none), unreadable);
}

// Rows whose interest or running balance would not be a finite amount within the program's
// largest, or whose figures cannot be read, are refused: the load fails with its message, never
// shows an infinite total or an unread figure as 0.00.
void StatementRowsTest::amountsThatCannotBeShownAreRefused()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, failure);
    QString failed;
    try {
        buildFrom(*json::parse(reply));
    } catch (const std::exception &e) {
        failed = QString::fromUtf8(e.what());
    }
    QCOMPARE(failed, failure);
}

QTEST_GUILESS_MAIN(StatementRowsTest)
#include "tst_statement_rows.moc"

// The reconciliation report model (figures, status, schedules, notes) and the text forms its
// three writers share; and every writer kept whole by hostile texts.

#include "report_fixtures.h"

#include "core/util/failures.h"
#include "core/util/money.h"
#include "failure_text.h"
#include "reconciliation/services/reconciliation_report_writer.h"

#include <QFuture>
#include <QLocale>
#include <QTest>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>
#include <array>
#include <limits>
#include <optional>

using namespace report_fixtures;
using Writer = ReconciliationReportWriter;

namespace {

// One-letter aliases for the entry directions keep the fixture rows short.
constexpr auto P = ReconciliationDirection::payment;
constexpr auto D = ReconciliationDirection::deposit;
constexpr auto U = ReconciliationDirection::unknown;

// Keeps the entries' order, so comparing id lists also checks the order.
QStringList ids(const std::vector<ReconciliationEntry> &entries)
{
    QStringList out;
    for (const ReconciliationEntry &e : entries)
        out.append(e.id);
    return out;
}

// Writes each pair as the statement id, a >, and the cashbook id, in pair order.
QStringList pairIds(const std::vector<ReconciliationPair> &pairs)
{
    QStringList out;
    for (const ReconciliationPair &p : pairs)
        out.append(p.statement.id + u'>' + p.cashbook.id);
    return out;
}

// A no-break space, the group separator expected inside money text.
const QString nb = QString(QChar(0x00A0));

} // namespace

class ReconciliationReportTest : public QObject {
    Q_OBJECT
private slots:
    void workedExampleFigures_data();
    void workedExampleFigures();
    void balanceLinesInOrder();
    void schedulesAndPairsOfThePeriod();
    void pairPostedAfterTheClosingDateStaysStatementOnly();
    void reviewNotesInOrder();
    void argumentErrors_data();
    void argumentErrors();
    void figuresBeyond64BitCentsAreRefused_data();
    void figuresBeyond64BitCentsAreRefused();
    void moneyText_data();
    void moneyText();
    void datesInEnglishWhateverTheLocale();
    void wrapCellText_data();
    void wrapCellText();
    void pdfText_data();
    void pdfText();
    void xmlText();
    void entryAndPairRows();
    void writersRunOffTheUiThread();
    void hostileTextsKeepEveryFileWhole_data();
    void hostileTextsKeepEveryFileWhole();
};

// Each row changes the worked example in one way and gives the expected difference and status. The
// adjusted bank is the bank closing less 100 000 and the adjusted cashbook is 900 000, so the
// difference is the bank closing less 1 000 000. For example, 1 000 100 gives 100.
void ReconciliationReportTest::workedExampleFigures_data()
{
    QTest::addColumn<qint64>("bankClosing");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<QString>("change"); // "", "review" or "unknown": one entry changed
    QTest::addColumn<qint64>("difference");
    QTest::addColumn<QString>("status");

    // A zero difference reads as balanced only when the worksheet is checked; unchecked gives the
    // draft status.
    QTest::newRow("checked and clean") << qint64(1000000) << true << 0 << QString() << qint64(0)
                                       << QStringLiteral("BALANCED WORKSHEET");
    QTest::newRow("not checked") << qint64(1000000) << false << 0 << QString() << qint64(0)
                                 << QStringLiteral("DRAFT - REVIEW REQUIRED");
    QTest::newRow("one cent out") << qint64(1000100) << true << 0 << QString() << qint64(100)
                                  << QStringLiteral("UNRESOLVED DIFFERENCE");
    // The difference is -50 000 - 1 000 000 = -1 050 000.
    QTest::newRow("overdrawn bank") << qint64(-50000) << true << 0 << QString() << qint64(-1050000)
                                    << QStringLiteral("UNRESOLVED DIFFERENCE");
    // A skipped cashbook row gives the draft status even though its difference of 100 would
    // otherwise be unresolved.
    QTest::newRow("one cashbook row skipped")
        << qint64(1000100) << true << 1 << QString() << qint64(100) << QStringLiteral("DRAFT - REVIEW REQUIRED");
    QTest::newRow("a row awaits review") << qint64(1000000) << true << 0 << QStringLiteral("review") << qint64(0)
                                         << QStringLiteral("DRAFT - REVIEW REQUIRED");
    // The unknown statement payment of 25 000 leaves the statement-only payments.
    QTest::newRow("a direction unknown") << qint64(1000000) << true << 0 << QStringLiteral("unknown") << qint64(-25000)
                                         << QStringLiteral("DRAFT - REVIEW REQUIRED");
}

void ReconciliationReportTest::workedExampleFigures()
{
    QFETCH(qint64, bankClosing);
    QFETCH(bool, checked);
    QFETCH(int, skipped);
    QFETCH(QString, change);
    QFETCH(qint64, difference);
    QFETCH(QString, status);

    ReconciliationReportInputs in = workedExample();
    in.settings.bankClosingCents = bankClosing;
    in.settings.checked = checked;
    in.skippedCashbookRows = skipped;
    if (change == u"review")
        in.cashbook[0].needsReview = true;
    if (change == u"unknown")
        in.statement[0].direction = U;
    // fromComparison computes every figure from the inputs; the checks below only read them.
    const auto data = ReconciliationReportData::fromComparison(in);

    QCOMPARE(data.bookOnlyDeposits(), qint64(100000));
    QCOMPARE(data.bookOnlyPayments(), qint64(200000));
    QCOMPARE(data.bankOnlyDeposits(), qint64(0));
    // Turning the first statement entry's direction to unknown takes its 25 000 out of the
    // statement-only payments, which drop from 50 000 to 25 000.
    QCOMPARE(data.bankOnlyPayments(), qint64(change == u"unknown" ? 25000 : 50000));
    // The adjusted bank is the closing plus 100 000 cashbook-only deposits less 200 000
    // cashbook-only payments.
    QCOMPARE(data.adjustedBankCents(), bankClosing - 100000);
    // With 25 000 fewer statement-only payments, the adjusted cashbook is 950 000 - 25 000 = 925
    // 000, giving a difference of 900 000 - 925 000 = -25 000.
    QCOMPARE(data.adjustedCashbookCents(), qint64(change == u"unknown" ? 925000 : 900000));
    QCOMPARE(data.differenceCents(), difference);
    QCOMPARE(data.pendingReview(), change == u"review" ? 1 : 0);
    QCOMPARE(data.unknownDirections(), change == u"unknown" ? 1 : 0);
    QCOMPARE(data.status(), status);
}

void ReconciliationReportTest::balanceLinesInOrder()
{
    ReconciliationReportInputs in = workedExample();
    in.settings.earlierDepositsCents = 1500;
    in.settings.earlierPaymentsCents = 700;
    const auto data = ReconciliationReportData::fromComparison(in);
    // Bank side: 1 000 000 + 100 000 - 200 000 + 1 500 - 700 = 900 800. Cashbook side: 950 000 + 0
    // - 50 000 = 900 000. Difference: 900 800 - 900 000 = 800.
    const std::vector<ReconciliationBalanceLine> expected{
        {QStringLiteral("Bank statement closing balance"), 1000000},
        {QStringLiteral("Add cashbook-only deposits"), 100000},
        {QStringLiteral("Less cashbook-only payments"), 200000},
        {QStringLiteral("Add earlier deposits still outstanding"), 1500},
        {QStringLiteral("Less earlier payments still outstanding"), 700},
        {QStringLiteral("Adjusted bank balance"), 900800},
        {QStringLiteral("Cashbook closing balance"), 950000},
        {QStringLiteral("Add statement-only deposits"), 0},
        {QStringLiteral("Less statement-only payments"), 50000},
        {QStringLiteral("Adjusted cashbook balance"), 900000},
        {QStringLiteral("Difference adjusted bank less adjusted cashbook"), 800},
    };
    QCOMPARE(data.balanceLines(), expected);
}

void ReconciliationReportTest::schedulesAndPairsOfThePeriod()
{
    // A one-day period on 10 March with entries on either side checks which entries and pairs fall
    // inside it.
    ReconciliationReportInputs in;
    in.periodStart = march(10);
    in.periodEnd = march(10); // a one-day period
    in.statement = {
        entry(QStringLiteral("statement-9"), march(10), 100, P),
        entry(QStringLiteral("statement-10"), march(10), 200, P),
        entry(QStringLiteral("statement-2"), march(9), 300, P),  // before the period
        entry(QStringLiteral("statement-3"), march(11), 400, P), // after it
        entry(QStringLiteral("statement-4"), march(10), 500, D),
        entry(QStringLiteral("statement-5"), march(10), 600, D),
        entry(QStringLiteral("statement-7"), QDate(), 800, D), // no date: in no period
    };
    in.cashbook = {
        entry(QStringLiteral("cashbook-trust-1-1"), march(10), 600, D),
        entry(QStringLiteral("cashbook-trust-1-2"), march(2), 500, D),  // before the period, yet paired
        entry(QStringLiteral("cashbook-trust-1-3"), march(10), 300, P), // its partner is outside the period
        entry(QStringLiteral("cashbook-trust-1-4"), march(10), 200, P),
    };
    in.result.matched = {
        {in.statement[5], in.cashbook[0], true},
        {in.statement[2], in.cashbook[2], false}, // statement entry outside the period: not reported
        {in.statement[4], in.cashbook[1], false},
        {in.statement[1], in.cashbook[3], false},
    };
    const auto data = ReconciliationReportData::fromComparison(in);

    // All four statement entries in the period share one date. Their expected order follows the
    // ids as text, so statement-10 comes before statement-4.
    QCOMPARE(ids(data.statement()), (QStringList{QStringLiteral("statement-10"), QStringLiteral("statement-4"),
                                                 QStringLiteral("statement-5"), QStringLiteral("statement-9")}));
    // cashbook-trust-1-2, dated 2 March, is left out of the cashbook schedule.
    QCOMPARE(ids(data.cashbook()),
             (QStringList{QStringLiteral("cashbook-trust-1-1"), QStringLiteral("cashbook-trust-1-3"),
                          QStringLiteral("cashbook-trust-1-4")}));
    // All on one date: the pairs keep the comparison's order.
    QCOMPARE(pairIds(data.matched()), (QStringList{QStringLiteral("statement-5>cashbook-trust-1-1"),
                                                   QStringLiteral("statement-4>cashbook-trust-1-2"),
                                                   QStringLiteral("statement-10>cashbook-trust-1-4")}));
    QVERIFY(data.matched()[0].confirmed);
    // statement-9 is the only statement entry in the period without a reported pair.
    // cashbook-trust-1-3 lost its only pair when that pair was dropped.
    QCOMPARE(ids(data.bankOnly()), QStringList{QStringLiteral("statement-9")});
    QCOMPARE(ids(data.bookOnly()), QStringList{QStringLiteral("cashbook-trust-1-3")});
    QCOMPARE(data.matchedAfterClose(), 0);

    // Pairs are listed by the statement entry's date.
    ReconciliationReportInputs month = workedExample();
    // The pairs are given in reverse date order, so the expected order shows the sort by the
    // statement entry's date.
    month.result.matched = {{month.statement[2], month.cashbook[4], false},
                            {month.statement[0], month.cashbook[2], true}};
    QCOMPARE(pairIds(ReconciliationReportData::fromComparison(month).matched()),
             (QStringList{QStringLiteral("statement-2>cashbook-trust-1-2"),
                          QStringLiteral("statement-4>cashbook-trust-1-4")}));
}

void ReconciliationReportTest::pairPostedAfterTheClosingDateStaysStatementOnly()
{
    ReconciliationReportInputs in = workedExample();
    // This cashbook entry is dated 1 April 2026, after the worked example's 31 March close, and is
    // paired with the first statement entry.
    const ReconciliationEntry late =
        entry(QStringLiteral("cashbook-trust-2-0"), QDate(2026, 4, 1), 25000, P, QStringLiteral("Bank charges"));
    in.result.matched.push_back({in.statement[0], late, false});
    const auto data = ReconciliationReportData::fromComparison(in);

    // The late pair is counted but left out of matched. Its statement entry stays statement-only,
    // so those payments remain 50 000, and a sixth review note reports it.
    QCOMPARE(data.matchedAfterClose(), 1);
    QCOMPARE(pairIds(data.matched()), QStringList{QStringLiteral("statement-4>cashbook-trust-1-4")});
    QVERIFY(ids(data.bankOnly()).contains(QStringLiteral("statement-2")));
    QCOMPARE(data.bankOnlyPayments(), qint64(50000));
    const QStringList notes = data.reviewNotes();
    QCOMPARE(notes.size(), 6);
    QCOMPARE(notes[5], QStringLiteral("1 statement item(s) matched an entry posted after the closing date. They "
                                      "remain statement-only for this report."));
}

void ReconciliationReportTest::reviewNotesInOrder()
{
    ReconciliationReportInputs in = workedExample();
    // Spaces around the preparer notes are trimmed in the note. Notes of spaces only add no line,
    // which leaves the five fixed notes.
    in.settings.notes = QStringLiteral("  Cheque 1201 of February still out  ");
    in.importNotes = {QStringLiteral("2 rows skipped"), QStringLiteral("Year assumed")};
    QStringList notes = ReconciliationReportData::fromComparison(in).reviewNotes();
    // The five fixed notes come first, then the preparer note, then one line per import note in
    // their given order.
    QCOMPARE(notes.size(), 8);
    QCOMPARE(notes.first(), QStringLiteral("Cashbook-only payments are unpresented payments. Cashbook-only deposits "
                                           "have not yet appeared on the statement."));
    QCOMPARE(notes[4],
             QStringLiteral("This report does not post corrections or save reconciliation flags to the cashbook."));
    QCOMPARE(notes.mid(5),
             (QStringList{QStringLiteral("Preparer notes: Cheque 1201 of February still out"),
                          QStringLiteral("Import note: 2 rows skipped"), QStringLiteral("Import note: Year assumed")}));

    in.settings.notes = QStringLiteral("   ");
    in.importNotes.clear();
    QCOMPARE(ReconciliationReportData::fromComparison(in).reviewNotes().size(), 5);
}

// The period is checked before the earlier totals, so a bad period is reported even when a total
// is also negative.
void ReconciliationReportTest::argumentErrors_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("end");
    QTest::addColumn<qint64>("earlierPayments");
    QTest::addColumn<qint64>("earlierDeposits");
    QTest::addColumn<QString>("failure");

    const QString period = QStringLiteral("The report period is invalid.");
    const QString earlier = QStringLiteral("Earlier outstanding totals cannot be negative.");
    // A one-day period is valid; an empty expected text stands for no failure.
    QTest::newRow("one-day period") << march(31) << march(31) << qint64(0) << qint64(0) << QString();
    QTest::newRow("end a day before the start") << march(31) << march(30) << qint64(0) << qint64(0) << period;
    QTest::newRow("no end date") << march(1) << QDate() << qint64(0) << qint64(0) << period;
    QTest::newRow("negative earlier payments") << march(1) << march(31) << qint64(-1) << qint64(0) << earlier;
    QTest::newRow("negative earlier deposits") << march(1) << march(31) << qint64(0) << qint64(-500) << earlier;
    QTest::newRow("period checked first") << march(2) << march(1) << qint64(-1) << qint64(0) << period;
}

void ReconciliationReportTest::argumentErrors()
{
    QFETCH(QDate, start);
    QFETCH(QDate, end);
    QFETCH(qint64, earlierPayments);
    QFETCH(qint64, earlierDeposits);
    QFETCH(QString, failure);
    ReconciliationReportInputs in = workedExample();
    in.periodStart = start;
    in.periodEnd = end;
    in.settings.earlierPaymentsCents = earlierPayments;
    in.settings.earlierDepositsCents = earlierDeposits;
    // The whole build runs inside failureText, so the row compares the failure message it reports.
    QCOMPARE(testing::failureText([&] { ReconciliationReportData::fromComparison(in); }), failure);
}

// A total, an adjusted balance or the difference that does not fit in 64-bit cents is refused
// with a message, never wrapped to a wrong (negative) figure; the program's largest typed amounts
// still add up exactly.
void ReconciliationReportTest::figuresBeyond64BitCentsAreRefused_data()
{
    // Half the maximum plus one, added twice, is one more than the maximum, so the statement-only
    // deposit total cannot be held.
    QTest::addColumn<qint64>("statementDeposit"); // two more statement-only deposits of this amount
    QTest::addColumn<qint64>("bankClosing");
    QTest::addColumn<qint64>("cashbookClosing");
    QTest::addColumn<qint64>("earlier");     // both earlier totals
    QTest::addColumn<bool>("laterSettings"); // the figures come with withSettings, not fromComparison
    QTest::addColumn<qint64>("difference");  // when they fit

    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 largest = Money::largestTyped().cents();
    QTest::newRow("statement-only deposits")
        << max / 2 + 1 << qint64(0) << qint64(0) << qint64(0) << false << qint64(0);
    // The maximum bank closing plus 100 000 cashbook-only deposits passes the 64-bit limit.
    QTest::newRow("bank closing and cashbook-only deposits")
        << qint64(0) << max << qint64(0) << qint64(0) << false << qint64(0);
    // The same figures arrive through withSettings after the report is built, so that path must
    // refuse them too.
    QTest::newRow("bank closing, typed later") << qint64(0) << max << qint64(0) << qint64(0) << true << qint64(0);
    // Each adjusted balance fits. Their difference is about twice half the maximum plus 1 950 000,
    // which does not.
    QTest::newRow("difference of the adjusted balances")
        << qint64(0) << max / 2 + 1000000 << -(max / 2 + 1000000) << qint64(0) << false << qint64(0);
    // Adjusted bank: largest + 100 000 - 200 000 (the earlier totals cancel); adjusted cashbook:
    // -largest - 50 000.
    QTest::newRow("largest typed amounts")
        << qint64(0) << largest << -largest << largest << true << 2 * largest - 50000;
}

void ReconciliationReportTest::figuresBeyond64BitCentsAreRefused()
{
    QFETCH(qint64, statementDeposit);
    QFETCH(qint64, bankClosing);
    QFETCH(qint64, cashbookClosing);
    QFETCH(qint64, earlier);
    QFETCH(bool, laterSettings);
    QFETCH(qint64, difference);
    ReconciliationReportInputs in = workedExample();
    // Each deposit goes into both the statement and the unmatched statement list, so it counts as
    // statement-only.
    if (statementDeposit > 0)
        for (const char *id : {"statement-8", "statement-9"}) {
            in.statement.push_back(entry(QString::fromLatin1(id), march(20), statementDeposit, D));
            in.result.unmatchedStatement.push_back(in.statement.back());
        }
    ReconciliationReportSettings settings = in.settings;
    settings.bankClosingCents = bankClosing;
    settings.cashbookClosingCents = cashbookClosing;
    settings.earlierPaymentsCents = earlier;
    settings.earlierDepositsCents = earlier;
    // With laterSettings, the report is first built from the example's own settings and the large
    // figures arrive only through withSettings.
    if (!laterSettings)
        in.settings = settings;
    std::optional<ReconciliationReportData> data;
    const QString failure = testing::failureText([&] {
        data = ReconciliationReportData::fromComparison(in);
        if (laterSettings)
            data = data->withSettings(settings);
    });
    // A zero expected difference marks the rows that must be refused; no row that fits has a zero
    // difference.
    const bool fits = difference != 0;
    if (!fits) {
        QCOMPARE(failure, QStringLiteral("The report's totals are too large to add up. Check the imported amounts "
                                         "and the balances entered."));
        return;
    }
    QCOMPARE(failure, QString());
    QCOMPARE(data->differenceCents(), difference);
    // The last balance line must carry the same difference as differenceCents.
    QCOMPARE(data->balanceLines().back().cents, difference);
}

void ReconciliationReportTest::moneyText_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<QString>("text");
    // Money reads as R, a space, digit groups of three split by a no-break space and a comma
    // before the cents. A minus sign goes before the R.
    QTest::newRow("thousands") << qint64(123456) << QStringLiteral("R 1") + nb + QStringLiteral("234,56");
    QTest::newRow("negative") << qint64(-5000) << QStringLiteral("-R 50,00");
    QTest::newRow("zero") << qint64(0) << QStringLiteral("R 0,00");
    QTest::newRow("a million") << qint64(100000000)
                               << QStringLiteral("R 1") + nb + QStringLiteral("000") + nb + QStringLiteral("000,00");
    QTest::newRow("one cent") << qint64(-1) << QStringLiteral("-R 0,01");
}

void ReconciliationReportTest::moneyText()
{
    QFETCH(qint64, cents);
    QFETCH(QString, text);
    QCOMPARE(Writer::_money(cents), text);
}

void ReconciliationReportTest::datesInEnglishWhateverTheLocale()
{
    // The German default is restored before the comparisons, so a failing QCOMPARE, which returns
    // early, cannot leave it set for later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const auto data = ReconciliationReportData::fromComparison(workedExample());
    const QString period = Writer::_period(data);
    const QString may = Writer::_date(QDate(2026, 5, 5));
    QLocale::setDefault(before);
    // Month names and the day-month-year order stay English under a German default locale.
    QCOMPARE(period, QStringLiteral("01 Mar 2026 to 31 Mar 2026"));
    QCOMPARE(may, QStringLiteral("05 May 2026"));
}

void ReconciliationReportTest::wrapCellText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("lengths");

    // Cells wrap at 88 UTF-16 units, so 200 letters with no spaces are cut into 88, 88 and 24.
    QTest::newRow("200 characters without spaces") << QString(200, u'x') << QList<int>{88, 88, 24};
    QTest::newRow("two words of 50") << QString(50, u'a') + u' ' + QString(50, u'b') << QList<int>{50, 50};
    // Words stay whole with single spaces: 43 + 1 + 44 = 88 fills one line, and the three c's
    // start the next.
    QTest::newRow("words up to 88") << QString(43, u'a') + u' ' + QString(44, u'b') + u' ' + QString(3, u'c')
                                    << QList<int>{88, 3};
    // Runs of spaces and tabs collapse to single spaces and the ends are trimmed, leaving one two
    // at 7 characters.
    QTest::newRow("runs of white space") << QStringLiteral("  one \t  two   ") << QList<int>{7};
    // Line breaks already in the text are kept, so the blank line and the trailing newline give
    // lines of length 0.
    QTest::newRow("empty lines stay") << QStringLiteral("first\n\nthird\n") << QList<int>{5, 0, 5, 0};
    QTest::newRow("empty") << QString() << QList<int>{0};
    // A word longer than 88 starts its own line and is then cut, so 100 y's give 88 and 12.
    QTest::newRow("a long word after a short one")
        << QStringLiteral("ab ") + QString(100, u'y') << QList<int>{2, 88, 12};
    // 87 letters and an emoji (two UTF-16 units): the emoji is not cut in two.
    QTest::newRow("surrogate pair at the edge")
        << QString(87, u'z') + QStringLiteral("\U0001F600") + u'z' << QList<int>{87, 3};
}

void ReconciliationReportTest::wrapCellText()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, lengths);
    const QStringList lines = Writer::_wrapCellText(text).split(u'\n');
    QList<int> got;
    for (const QString &line : lines)
        got.append(int(line.size()));
    QCOMPARE(got, lengths);
    QString words = text.simplified();
    // Wrapping may only move breaks, never lose or add characters. With spaces removed, the joined
    // lines must equal the simplified text.
    QCOMPARE(lines.join(QString()).remove(u' '), words.remove(u' '));
}

void ReconciliationReportTest::pdfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reduced");
    // _pdfText maps typographic dashes, quotes and the no-break space to plain ASCII. It drops
    // controls other than tab, line feed and carriage return, and leaves characters such as the
    // euro sign and accents alone.
    QTest::newRow("dashes") << QStringLiteral("1\u20132 \u2014 3") << QStringLiteral("1-2 - 3");
    QTest::newRow("quotes") << QStringLiteral("\u2018a\u2019 \u201Cb\u201D") << QStringLiteral("'a' \"b\"");
    QTest::newRow("no-break space") << QStringLiteral("R\u00A01") << QStringLiteral("R 1");
    QTest::newRow("tab, line feed and carriage return stay")
        << QStringLiteral("a\tb\nc\rd") << QStringLiteral("a\tb\nc\rd");
    QTest::newRow("other controls go") << QStringLiteral("a\u0001b\u000Bc\u000Cd\u001Fe") << QStringLiteral("abcde");
    QTest::newRow("euro and accents unchanged")
        << QStringLiteral("\u20AC 5 caf\u00E9") << QStringLiteral("\u20AC 5 caf\u00E9");
}

void ReconciliationReportTest::pdfText()
{
    QFETCH(QString, text);
    QFETCH(QString, reduced);
    QCOMPARE(Writer::_pdfText(text), reduced);
}

void ReconciliationReportTest::xmlText()
{
    // The five markup characters become entities. Characters XML 1.0 does not allow are dropped,
    // such as controls other than tab and newline.
    QCOMPARE(Writer::_xml(QStringLiteral("R&D <Ltd> \"q\" 'a'\u0001\u0008\t\n")),
             QStringLiteral("R&amp;D &lt;Ltd&gt; &quot;q&quot; &apos;a&apos;\t\n"));
    // U+FFFE and a lone high surrogate are dropped as well.
    QCOMPARE(Writer::_xml(QStringLiteral("a\uFFFEb") + QChar(0xD800) + u'c'), QStringLiteral("abc"));
}

void ReconciliationReportTest::entryAndPairRows()
{
    ReconciliationReportInputs in = workedExample();
    in.statement[0].needsReview = true;
    in.statement[0].direction = U; // needs review wins over the unknown direction
    in.statement[1].direction = U;
    in.result.matched[0].confirmed = true;
    const auto data = ReconciliationReportData::fromComparison(in);

    // Each entry row holds the date, description, reference, direction, amount and a state text.
    const QList<QStringList> bank = Writer::_entries(data.bankOnly());
    QCOMPARE(bank.size(), 2);
    QCOMPARE(bank[0],
             (QStringList{QStringLiteral("03 Mar 2026"), QStringLiteral("Bank charges"), QStringLiteral("FEE-1"),
                          QStringLiteral("Unknown"), QStringLiteral("R 250,00"), QStringLiteral("Needs review")}));
    // An unknown direction on an entry that needs no review shows Choose direction as its state.
    QCOMPARE(bank[1].last(), QStringLiteral("Choose direction"));
    // A book-only entry with a known direction and no review flag shows Checked.
    QCOMPARE(Writer::_entries(data.bookOnly())[0],
             (QStringList{QStringLiteral("05 Mar 2026"), QStringLiteral("Receipt Dlamini"), QStringLiteral("R-1"),
                          QStringLiteral("Deposit"), QStringLiteral("R 600,00"), QStringLiteral("Checked")}));
    // A pair row holds both dates, then the statement description with the cashbook description on
    // a second line, then direction, amount and Confirmed, since this pair was marked confirmed.
    QCOMPARE(Writer::_matched(data),
             (QList<QStringList>{{QStringLiteral("12 Mar 2026"), QStringLiteral("12 Mar 2026"),
                                  QStringLiteral("Deposit Mokoena\nCashbook: Mokoena deposit inv204"),
                                  QStringLiteral("Deposit"), QStringLiteral("R 3") + nb + QStringLiteral("000,00"),
                                  QStringLiteral("Confirmed")}}));
}

void ReconciliationReportTest::writersRunOffTheUiThread()
{
    // A large report makes each writer do real work on the worker threads.
    const auto data = ReconciliationReportData::fromComparison(largeReport(40, 60, 30));
    const pdf::FontSet fonts = pdf::sansFonts(); // loaded here, used there
    // A Word file written on this thread is the reference that each threaded Word run must match.
    const QByteArray word = Writer::word(data);
    QList<QFuture<QByteArray>> runs;
    // Six runs cycle through Excel, Word and PDF, so each format is written twice at the same
    // time.
    for (int i = 0; i < 6; ++i) {
        const auto format = std::array{ReconciliationReportFormat::excel, ReconciliationReportFormat::word,
                                       ReconciliationReportFormat::pdf}[size_t(i % 3)];
        // data, fonts and format are captured by value, so each run holds its own copies once the
        // loop moves on.
        runs.append(QtConcurrent::run([data, fonts, format] {
            // Q_ASSERT checks only in debug builds that the run is off the application thread.
            Q_ASSERT(QThread::currentThread() != qApp->thread());
            return Writer::write(format, data, fonts);
        }));
    }
    for (int i = 0; i < runs.size(); ++i) {
        const QByteArray bytes = runs[i].result();
        if (i % 3 == 0) {
            // The Excel run must put the last book-only description in cell B64 of the BookOnly
            // sheet.
            QCOMPARE(readWorkbook(unpack(bytes))[QStringLiteral("BookOnly")].text(QStringLiteral("B64")),
                     data.bookOnly().back().description);
        } else if (i % 3 == 1) {
            // The same parts in the same order (the archive's entry times may tick over between runs).
            const Package package = unpack(bytes);
            QCOMPARE(package.names, unpack(word).names);
            QVERIFY(package.parts == unpack(word).parts);
        } else {
            // The PDF run must load and span more than two pages.
            QVERIFY(loadPdf(bytes) && loadPdf(bytes)->numPages() > 2);
        }
    }
}

void ReconciliationReportTest::hostileTextsKeepEveryFileWhole_data()
{
    // Every kind of hostile text goes into every field, giving 5 x 11 = 55 rows.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");

    const QList<std::pair<const char *, QString>> kinds{
        {"markup", QStringLiteral("R&D <Ltd> \"A\" 'B' ]]> <!-- &amp; </w:t></c>")},
        {"controls", QStringLiteral("a\u0000b\u0001c\u0008d\u000Be\u000Cf\u001Fg\tH\nI\rJ\uFFFE\uFFFF") +
                         QChar(0xDC00) + QStringLiteral("end")},
        {"10,000 characters", QString(10000, u'W')},
        {"right to left", QStringLiteral("\u05D1\u05E0\u05E7 \u05D4\u05E4\u05D5\u05E2\u05DC\u05D9\u05DD "
                                         "\u0627\u0644\u0628\u0646\u0643 \u202E123")},
        {"emoji", QStringLiteral("Payment \U0001F4B0\U0001F600 \U0001F1FF\U0001F1E6 done")},
    };
    const char *fields[] = {"firm name",   "bank account",   "prepared by",        "notes",
                            "source name", "cashbook title", "import note",        "description",
                            "reference",   "entry note",     "matched description"};
    for (const auto &[kind, text] : kinds) {
        for (const char *field : fields)
            QTest::addRow("%s in the %s", kind, field) << QString::fromLatin1(field) << text;
    }
}

void ReconciliationReportTest::hostileTextsKeepEveryFileWhole()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    ReconciliationReportInputs in = workedExample();
    if (field == u"firm name")
        in.settings.firmName = text;
    else if (field == u"bank account")
        in.settings.bankAccount = text;
    else if (field == u"prepared by")
        in.settings.preparedBy = text;
    else if (field == u"notes")
        in.settings.notes = text;
    else if (field == u"source name")
        in.sourceName = text;
    else if (field == u"cashbook title")
        in.cashbookTitle = text;
    else if (field == u"import note")
        in.importNotes = {text};
    else if (field == u"description")
        in.statement[0].description = text;
    else if (field == u"reference")
        in.cashbook[0].reference = text;
    else if (field == u"entry note")
        in.cashbook[1].note = text;
    // Only the matched description row edits the first pair. Every other row replaces that pair
    // with statement[2] and cashbook[4], so statement[0] is no longer in it.
    if (field == u"matched description")
        in.result.matched[0].statement.description = text;
    else
        in.result.matched[0] = {in.statement[2], in.cashbook[4], false};
    const auto data = ReconciliationReportData::fromComparison(in);

    const Package xlsx = unpack(Writer::excel(data));
    // The workbook must keep seven worksheet parts, and every part must parse as XML; a failure
    // names the part and the parser's message.
    QCOMPARE(xlsx.names.filter(QStringLiteral("xl/worksheets/sheet")).size(), 7);
    for (const QString &name : xlsx.names)
        QVERIFY2(xmlError(xlsx.parts.value(name)).isEmpty(), qPrintable(name + u' ' + xmlError(xlsx.parts[name])));
    const QHash<QString, Sheet> sheets = readWorkbook(xlsx);
    // Cell B31 of the Summary sheet must still hold the status, so the hostile text did not shift
    // the sheet's layout.
    QCOMPARE(sheets.value(QStringLiteral("Summary")).text(QStringLiteral("B31")), data.status());

    const Package docx = unpack(Writer::word(data));
    // The Word package must keep its nine parts, each well-formed XML.
    QCOMPARE(docx.names.size(), 9);
    for (const QString &name : docx.names)
        QVERIFY2(xmlError(docx.parts.value(name)).isEmpty(), qPrintable(name + u' ' + xmlError(docx.parts[name])));

    // The PDF must load, run to at least two pages and keep its title on the first page.
    const auto pdf = loadPdf(Writer::pdf(data, pdf::sansFonts()));
    QVERIFY(pdf);
    QVERIFY(pdf->numPages() >= 2);
    QVERIFY(pdfPageText(*pdf, 0).contains(QStringLiteral("Bank reconciliation statement")));
}

QTEST_MAIN(ReconciliationReportTest)
#include "tst_reconciliation_report.moc"

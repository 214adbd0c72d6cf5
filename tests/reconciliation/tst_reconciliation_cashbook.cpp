// Loading the cashbook of a reconciliation period: the widened window and the pages on the wire,
// the checks on what the server sends, the rows turned into entries, and the status texts.

#include "../cashbooks/cashbook_fixtures.h"
#include "await.h"
#include "test_env.h"

#include "core/prefs/preferences.h"
#include "core/util/failures.h"
#include "reconciliation/services/reconciliation_cashbook.h"
#include "reconciliation/services/reconciliation_parser.h"

#include <QTest>

using Reply = FixtureServer::Reply;
using Type = ReconciliationCashbookType;
namespace rc = reconciliation_cashbook;
// These let the data slots carry directions, cashbook types and fixture replies in QFETCH columns.
Q_DECLARE_METATYPE(ReconciliationDirection)
Q_DECLARE_METATYPE(ReconciliationCashbookType)
Q_DECLARE_METATYPE(FixtureServer::Reply)

namespace {

// The period under test is one whole month.
const QDate kStart(2026, 3, 1);
const QDate kEnd(2026, 3, 31);

// Trust and Business cashbooks are fetched from different endpoints, and the fixture server routes
// each one separately.
QString pathOf(Type type)
{
    return type == Type::trust ? QStringLiteral("/api/tcas_drevanti.php") : QStringLiteral("/api/bcas_drevanti.php");
}

// A plain posting row, with a description that is not a summary line.
ordered_json rowOn(int id, const char *date, double payment, double deposit = 0)
{
    return cashbook_fixtures::row(id, date, "Posting", payment, deposit, 0);
}

// The failure's display text; empty when the load succeeds.
QString failureOf(QCoro::Task<rc::Loaded> task, rc::Loaded *loaded = nullptr)
{
    // testing::await rethrows whatever the task threw, and its display text becomes the result.
    // The result is written out only when a pointer is given, and an exception not derived from
    // std::exception is not caught here.
    try {
        rc::Loaded result = testing::await(std::move(task));
        if (loaded)
            *loaded = std::move(result);
    } catch (const std::exception &e) {
        return failures::displayText(e);
    }
    // An empty string means the load succeeded, which the tests compare with QString().
    return {};
}

} // namespace

// Covers paging and its checks, time limits, refusals made before any request, the turning of rows
// into entries, summary lines, and the status texts.
class ReconciliationCashbookTest : public QObject {
    Q_OBJECT
private slots:
    void pagesOfTheWidenedPeriod_data();
    void pagesOfTheWidenedPeriod();
    void whatTheServerSendsIsChecked_data();
    void whatTheServerSendsIsChecked();
    void pagesTakeAtMostTheirTimeLimit();
    void refusalsBeforeAnyRequest();
    void rowsBecomeEntries_data();
    void rowsBecomeEntries();
    void summaryLines_data();
    void summaryLines();
    void statusTexts();
    void closingTheScreenStopsAfterThePageInFlight();
};

void ReconciliationCashbookTest::pagesOfTheWidenedPeriod_data()
{
    QTest::addColumn<Type>("type");
    QTest::newRow("trust") << Type::trust;
    QTest::newRow("business") << Type::business;
}

// Three pages hold seven rows: the first and last days of the period; a row before the period, a
// zero row, a summary line and one row inside it; and a row after the period. The rows outside the
// period fall within the widened window and are kept for the posting-delay checks.
void ReconciliationCashbookTest::pagesOfTheWidenedPeriod()
{
    QFETCH(Type, type);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // Three pages; the second holds a row before the period, a summary line and a row without amounts.
    ordered_json second = ordered_json::array({rowOn(3, "20260225", 10), rowOn(4, "20260302", 0, 0)});
    second.push_back(cashbook_fixtures::row(5, "20260303", "Balance brought forward", 0, 900, 0));
    second.push_back(rowOn(6, "20260304", 20));
    env.server().routeSequence(
        pathOf(type), {Reply::json(cashbook_fixtures::report(
                           ordered_json::array({rowOn(1, "20260301", 5), rowOn(2, "20260331", 0, 7)}), 1, 3)),
                       Reply::json(cashbook_fixtures::report(second, 2, 3)),
                       Reply::json(cashbook_fixtures::report(ordered_json::array({rowOn(7, "20260409", 1)}), 3, 3))});
    QList<int> started;
    rc::Hooks hooks;
    hooks.pageStarted = [&started](int page) { started << page; };
    rc::Loaded loaded;
    // The call is handed userId 99, yet the query below carries 7, the value set in preferences.
    QCOMPARE(failureOf(rc::_fetchCashbook(type, kStart, kEnd, QStringLiteral("99"), hooks), &loaded), QString());

    const auto requests = env.server().requestsTo(pathOf(type));
    QCOMPARE(requests.size(), 3);
    // The window is widened by ten days on each side of the period. Every page asks for up to 500
    // rows with nil_balance=0, and pages are numbered from 1.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(requests[i].rawQuery, QByteArray("userId=7&start_date=20260219&end_date=20260410&page=") +
                                           QByteArray::number(i + 1) + "&limit=500&nil_balance=0");
    // Business requests send an Accept header for JSON, and Trust requests send none.
    QCOMPARE(requests[0].header("accept"), type == Type::trust ? QByteArray() : QByteArray("application/json"));
    // pageStarted is called once per page, in order.
    QCOMPARE(started, QList<int>({1, 2, 3}));

    QStringList ids;
    for (const ReconciliationEntry &e : loaded.entries)
        ids << e.id;
    const QString name = enumName(type);
    // Ids take the form cashbook-<type>-<page>-<index on the page>, and the index counts every
    // row. So 2-1 (the zero row) and 2-2 (the summary line) are missing, while row 6 keeps index
    // 3.
    QCOMPARE(ids, QStringList({QStringLiteral("cashbook-%1-1-0").arg(name), QStringLiteral("cashbook-%1-1-1").arg(name),
                               QStringLiteral("cashbook-%1-2-0").arg(name), QStringLiteral("cashbook-%1-2-3").arg(name),
                               QStringLiteral("cashbook-%1-3-0").arg(name)}));
    QCOMPARE(loaded.skippedRows, 1); // the zero row; the summary line is not counted
    // Only rows 1, 2 and 6 fall inside the period; rows 3 and 7 are loaded but not counted there.
    QCOMPARE(rc::loadedStatus(loaded, kStart, kEnd),
             QStringLiteral("3 cashbook posting(s) in the selected period. Nearby dates are also checked for posting "
                            "delays. 1 invalid/zero row(s) skipped."));
}

// Each row gives the replies in order, how many requests must be made, the expected failure text
// (empty for success) and the number of entries returned.
void ReconciliationCashbookTest::whatTheServerSendsIsChecked_data()
{
    QTest::addColumn<QList<Reply>>("pages");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<int>("entries");

    const auto page = [](ordered_json rows, int n, int total) {
        return Reply::json(cashbook_fixtures::report(rows, n, total));
    };
    const ordered_json some = ordered_json::array({rowOn(1, "20260305", 5)});
    const ordered_json none = ordered_json::array();

    // An empty page is accepted only when at most one page is announced; with a total of 2 or more
    // it is a failure (see the later rows).
    QTest::newRow("no pages at all") << QList<Reply>{page(none, 1, 0)} << 1 << QString() << 0;
    QTest::newRow("one empty page") << QList<Reply>{page(none, 1, 1)} << 1 << QString() << 0;
    // A total above 1000 pages is refused after the first reply, while 1000 itself is allowed to
    // start.
    QTest::newRow("too large") << QList<Reply>{page(some, 1, 1001)} << 1
                               << QStringLiteral(
                                      "Bad state: The cashbook report is too large. Select a shorter period.")
                               << 0;
    QTest::newRow("1000 pages is allowed to start")
        << QList<Reply>{page(some, 1, 1000), page(none, 2, 1000)} << 2
        << QStringLiteral("Bad state: The server returned an empty cashbook page (2/1000). Check the cashbook API "
                          "pagination.")
        << 0;
    QTest::newRow("an empty page inside the range")
        << QList<Reply>{page(some, 1, 3), page(none, 2, 3)} << 2
        << QStringLiteral("Bad state: The server returned an empty cashbook page (2/3). Check the cashbook API "
                          "pagination.")
        << 0;
    // The second reply claims page 1 again with the same rows, which the page fingerprint catches.
    QTest::newRow("a page repeated")
        << QList<Reply>{page(some, 1, 2), page(some, 1, 2)} << 2
        << QStringLiteral("Bad state: The cashbook server repeated a page. Check that getReport forwards the page "
                          "number.")
        << 0;
    // With a total of 2, an empty first page fails as empty, before any repeat check can come into
    // play.
    QTest::newRow("repeated empty pages are empty pages")
        << QList<Reply>{page(none, 1, 2)} << 1
        << QStringLiteral("Bad state: The server returned an empty cashbook page (1/2). Check the cashbook API "
                          "pagination.")
        << 0;
    // The total may shrink while loading: page 2 reports 1, the load stops there and keeps both
    // pages' rows.
    QTest::newRow("the total may change between pages")
        << QList<Reply>{page(some, 1, 2), page(ordered_json::array({rowOn(2, "20260306", 5)}), 2, 1)} << 2 << QString()
        << 2;
    // A failing HTTP status on page 2 names the cashbook and the status, and returns no entries,
    // not even those of page 1.
    QTest::newRow("the service's failure") << QList<Reply>{page(some, 1, 2), Reply::text("down", 503)} << 2
                                           << QStringLiteral("Exception: Failed to load Trust Cashbook. HTTP 503") << 0;
}

void ReconciliationCashbookTest::whatTheServerSendsIsChecked()
{
    QFETCH(QList<Reply>, pages);
    QFETCH(int, requests);
    QFETCH(QString, failure);
    QFETCH(int, entries);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().routeSequence(pathOf(Type::trust), pages);
    rc::Loaded loaded;
    QCOMPARE(failureOf(rc::_fetchCashbook(Type::trust, kStart, kEnd, QStringLiteral("7")), &loaded), failure);
    QCOMPARE(env.server().requestsTo(pathOf(Type::trust)).size(), requests);
    QCOMPARE(int(loaded.entries.size()), entries);
    // A successful load with no entries reports zero postings.
    if (failure.isEmpty() && entries == 0)
        QVERIFY(rc::loadedStatus(loaded, kStart, kEnd).startsWith(QStringLiteral("0 cashbook posting(s)")));
}

// The server never answers, so the 300 ms hook limit ends the page with a timeout. The text gives
// the duration as h:mm:ss with six decimals.
void ReconciliationCashbookTest::pagesTakeAtMostTheirTimeLimit()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    Reply hung = Reply::json(cashbook_fixtures::report(ordered_json::array()));
    hung.neverAnswer = true;
    env.server().route(pathOf(Type::business), hung);
    rc::Hooks hooks;
    hooks.pageLimit = std::chrono::milliseconds(300);
    QCOMPARE(failureOf(rc::_fetchCashbook(Type::business, kStart, kEnd, QStringLiteral("7"), hooks)),
             QStringLiteral("TimeoutException after 0:00:00.300000: Future not completed"));
    // The limit the load gives each page, as the screen shows it.
    QCOMPARE(failures::TimeLimitExceeded(rc::kPageLimit).displayText(),
             QStringLiteral("TimeoutException after 0:00:45.000000: Future not completed"));
    QCOMPARE(rc::failureStatus(failures::TimeLimitExceeded(rc::kPageLimit).displayText()),
             QStringLiteral("Cashbook could not be loaded: TimeoutException after 0:00:45.000000: Future not "
                            "completed"));
    // 3723004 ms is 1 h, 2 min, 3 s and 4 ms.
    QCOMPARE(failures::TimeLimitExceeded::durationText(std::chrono::milliseconds(3'723'004)),
             QStringLiteral("1:02:03.004000"));
}

// No userId is set in preferences here: a missing type, a non-numeric userId and a zero userId are
// each refused before any request reaches the server.
void ReconciliationCashbookTest::refusalsBeforeAnyRequest()
{
    TestEnv env;
    QCOMPARE(failureOf(rc::_fetchCashbook(std::nullopt, kStart, kEnd, QStringLiteral("7"))),
             QStringLiteral("Bad state: Choose Trust or Business. The header did not identify the account type."));
    QCOMPARE(failureOf(rc::_fetchCashbook(Type::trust, kStart, kEnd, QStringLiteral("abc"))),
             QStringLiteral("Bad state: No valid userId was found. Sign in again before loading the cashbook."));
    QCOMPARE(failureOf(rc::_fetchCashbook(Type::trust, kStart, kEnd, QStringLiteral("0"))),
             QStringLiteral("Bad state: No valid userId was found. Sign in again before loading the cashbook."));
    QVERIFY(env.server().requests.isEmpty());
    QCOMPARE(rc::noTypeMessage(),
             QStringLiteral("Choose Trust or Business, or import a statement with an account-type header."));
}

// Amounts come in rand as doubles and become whole cents, rounded to the nearest cent. A negative
// amount flips the direction. When both columns are filled, the cents are the size of deposit less
// payment and the direction is unknown. kept means an entry is produced; counted means the row is
// counted as skipped.
void ReconciliationCashbookTest::rowsBecomeEntries_data()
{
    QTest::addColumn<double>("payment");
    QTest::addColumn<double>("deposit");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("realDate");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("counted");
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<ReconciliationDirection>("direction");
    QTest::addColumn<QDate>("entryDate");

    using D = ReconciliationDirection;
    const QDate d(2026, 3, 5);
    QTest::newRow("a payment") << 150.0 << 0.0 << "20260305"
                               << "" << true << false << qint64(15000) << D::payment << d;
    QTest::newRow("a deposit") << 0.0 << 150.0 << "20260305"
                               << "" << true << false << qint64(15000) << D::deposit << d;
    QTest::newRow("a negative payment is a deposit") << -150.0 << 0.0 << "20260305"
                                                     << "" << true << false << qint64(15000) << D::deposit << d;
    // 99.99 rand times 100 is not exactly 9999 in binary floating point, and it still gives 9999
    // cents, so the value is rounded rather than truncated.
    QTest::newRow("a negative deposit is a payment") << 0.0 << -99.99 << "20260305"
                                                     << "" << true << false << qint64(9999) << D::payment << d;
    QTest::newRow("both filled") << 100.0 << 100.0 << "20260305"
                                 << "" << true << false << qint64(0) << D::unknown << d;
    // 40.5 less 100 is -59.5 rand, which gives 5950 cents with the sign dropped.
    QTest::newRow("both filled, unequal") << 100.0 << 40.5 << "20260305"
                                          << "" << true << false << qint64(5950) << D::unknown << d;
    // An unreadable date falls back to the second date, here in ISO form.
    QTest::newRow("second date") << 1.0 << 0.0 << "nonsense"
                                 << "2026-03-07" << true << false << qint64(100) << D::payment << QDate(2026, 3, 7);
    // With no date and an impossible second date, the row is dropped and counted as skipped.
    QTest::newRow("no date") << 1.0 << 0.0 << ""
                             << "31/02/2026" << false << true << qint64(0) << D::unknown << QDate();
    QTest::newRow("two zero amounts") << 0.0 << 0.0 << "20260305"
                                      << "" << false << true << qint64(0) << D::unknown << QDate();
    // 0.004 rand rounds to zero cents, so the row counts as a zero row.
    QTest::newRow("a fraction of a cent") << 0.004 << 0.0 << "20260305"
                                          << "" << false << true << qint64(0) << D::unknown << QDate();
    // Up to the program's largest amount; beyond it a row is invalid (and deposit less payment
    // never passes 64-bit cents).
    QTest::newRow("the largest amount") << 70368744177664.0 << 0.0 << "20260305"
                                        << "" << true << false << qint64(7036874417766400) << D::payment << d;
    QTest::newRow("beyond the largest amount") << 0.0 << 1e15 << "20260305"
                                               << "" << false << true << qint64(0) << D::unknown << QDate();
    QTest::newRow("opposite amounts beyond 64-bit cents") << -9e16 << 9e16 << "20260305"
                                                          << "" << false << true << qint64(0) << D::unknown << QDate();
}

// The row is made with page 2 and index 2, hence the id cashbook-trust-2-2. Fields are checked
// only when an entry is kept.
void ReconciliationCashbookTest::rowsBecomeEntries()
{
    QFETCH(double, payment);
    QFETCH(double, deposit);
    QFETCH(QString, date);
    QFETCH(QString, realDate);
    QFETCH(bool, kept);
    QFETCH(bool, counted);
    QFETCH(qint64, cents);
    QFETCH(ReconciliationDirection, direction);
    QFETCH(QDate, entryDate);
    ReconciliationCashbookRow row{.account = QStringLiteral("ZT0001"),
                                  .date = date,
                                  .deposit = deposit,
                                  .description = QStringLiteral("  Transfer from client  "),
                                  .payment = payment,
                                  .realDate = realDate,
                                  .reference = QStringLiteral("R1")};
    const rc::RowOutcome outcome = rc::entryFromRow(row, Type::trust, 2, 2);
    QCOMPARE(outcome.entry.has_value(), kept);
    QCOMPARE(outcome.counted, counted);
    if (!kept)
        return;
    const ReconciliationEntry &e = *outcome.entry;
    QCOMPARE(e.id, QStringLiteral("cashbook-trust-2-2"));
    QCOMPARE(e.date, entryDate);
    QCOMPARE(e.description, QStringLiteral("  Transfer from client  ")); // untrimmed
    QCOMPARE(e.reference, QStringLiteral("R1"));
    QCOMPARE(e.account, QStringLiteral("ZT0001"));
    QCOMPARE(e.amountCents, cents);
    QCOMPARE(e.direction, direction);
    // In these rows the direction is unknown only when both columns are filled, so the review flag
    // and the note follow from it.
    const bool both = direction == ReconciliationDirection::unknown;
    QCOMPARE(e.needsReview, both);
    QCOMPARE(e.note,
             both ? QStringLiteral("Both payment and deposit contain values. Check the cashbook source.") : QString());
    // Cashbook entries carry no balance and no PDF page.
    QVERIFY(!e.balanceCents && !e.pdfPage);
}

// Summary lines are whole phrases, matched regardless of case and surrounding blanks. They may
// carry a figure, a count in brackets or a bar and digits, and "Opening balance reversal" counts.
// "Opening balance adjustment" and a phrase inside a longer description do not.
void ReconciliationCashbookTest::summaryLines_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("summary");
    QTest::newRow("opening balance") << "Opening balance" << true;
    QTest::newRow("closing balance with figure") << "Closing Balance: R1 200,00" << true;
    QTest::newRow("count in brackets") << "Total credits (3)" << true;
    QTest::newRow("its r") << "Opening balance reversal" << true;
    QTest::newRow("trailing blanks") << "  BROUGHT FORWARD   " << true;
    QTest::newRow("bar and digits") << "statement total | 12" << true;
    QTest::newRow("an adjustment") << "Opening balance adjustment" << false;
    QTest::newRow("a phrase inside") << "Transfer of opening balance" << false;
    QTest::newRow("ordinary") << "Receipt from client" << false;
}

// The parser's test and the row conversion agree: summary rows are dropped, and ordinary rows with
// a payment of 1 are kept.
void ReconciliationCashbookTest::summaryLines()
{
    QFETCH(QString, description);
    QFETCH(bool, summary);
    QCOMPARE(ReconciliationParser::isSummaryLine(description), summary);
    ReconciliationCashbookRow row{.date = QStringLiteral("20260305"), .description = description, .payment = 1};
    const rc::RowOutcome outcome = rc::entryFromRow(row, Type::business, 1, 0);
    QCOMPARE(!outcome.entry.has_value(), summary);
    QVERIFY(!outcome.counted); // summary lines are never counted as skipped
}

// loadedStatus counts entries dated from start to end inclusive, and counts duplicates each time:
// the entry inside appears twice and counts 2. With no skipped rows, the sentence about skipped
// rows is left off.
void ReconciliationCashbookTest::statusTexts()
{
    QCOMPARE(rc::loadingStatus(Type::trust), QStringLiteral("Loading Trust Cashbook..."));
    QCOMPARE(rc::pageStatus(Type::business, 4), QStringLiteral("Loading Business Cashbook page 4..."));
    rc::Loaded loaded;
    ReconciliationEntry inside{.id = QStringLiteral("a"), .date = QDate(2026, 3, 31)};
    ReconciliationEntry before{.id = QStringLiteral("b"), .date = QDate(2026, 2, 28)};
    ReconciliationEntry after{.id = QStringLiteral("c"), .date = QDate(2026, 4, 1)};
    loaded.entries = {inside, before, after, inside};
    QCOMPARE(rc::loadedStatus(loaded, kStart, kEnd),
             QStringLiteral("2 cashbook posting(s) in the selected period. Nearby dates are also checked for posting "
                            "delays."));
    QCOMPARE(rc::failureStatus(QStringLiteral("Bad state: x")),
             QStringLiteral("Cashbook could not be loaded: Bad state: x"));
    // Two pages with the same rows in the same order print alike; any change of a value does not.
    ReconciliationCashbookPage a;
    a.transactions = {{.account = QStringLiteral("A"), .date = QStringLiteral("20260301"), .payment = 1}};
    ReconciliationCashbookPage b = a;
    QCOMPARE(rc::fingerprint(a), rc::fingerprint(b));
    b.transactions[0].payment = 1.5;
    QVERIFY(rc::fingerprint(a) != rc::fingerprint(b));
}

// stillOpen reports the screen closed, so the load stops once the first page has arrived. There is
// no second request and no failure, and the first page's row is returned.
void ReconciliationCashbookTest::closingTheScreenStopsAfterThePageInFlight()
{
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().routeSequence(
        pathOf(Type::trust),
        {Reply::json(cashbook_fixtures::report(ordered_json::array({rowOn(1, "20260305", 5)}), 1, 3)),
         Reply::json(cashbook_fixtures::report(ordered_json::array({rowOn(2, "20260306", 5)}), 2, 3))});
    rc::Hooks hooks;
    hooks.stillOpen = [] { return false; };
    rc::Loaded loaded;
    QCOMPARE(failureOf(rc::_fetchCashbook(Type::trust, kStart, kEnd, QStringLiteral("7"), hooks), &loaded), QString());
    // The count covers requests to every route, so nothing else was asked for either.
    QCOMPARE(env.server().requests.size(), 1);
    QCOMPARE(loaded.entries.size(), size_t(1));
}

QTEST_MAIN(ReconciliationCashbookTest)
#include "tst_reconciliation_cashbook.moc"

#include "naive_matching.h"
#include "reconciliation/services/reconciliation_engine.h"
#include "reconciliation/services/reconciliation_parser.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

constexpr auto P = ReconciliationDirection::payment;
constexpr auto D = ReconciliationDirection::deposit;
constexpr auto U = ReconciliationDirection::unknown;

ReconciliationEntry entry(const QString &id, const QString &date, qint64 cents, ReconciliationDirection direction,
                          const QString &reference = {}, const QString &description = {}, bool review = false)
{
    ReconciliationEntry e;
    e.id = id;
    e.date = QDate::fromString(date, Qt::ISODate);
    e.amountCents = cents;
    e.direction = direction;
    e.reference = reference;
    e.description = description;
    e.needsReview = review;
    return e;
}

QStringList ids(const std::vector<ReconciliationPair> &pairs)
{
    QStringList out;
    for (const auto &p : pairs)
        out.append(p.statement.id + u'>' + p.cashbook.id + (p.confirmed ? QStringLiteral("!") : QString()));
    return out;
}

QStringList ids(const std::vector<ReconciliationEntry> &entries)
{
    QStringList out;
    for (const auto &e : entries)
        out.append(e.id);
    return out;
}

} // namespace

class ReconciliationEngineTest : public QObject {
    Q_OBJECT
private slots:
    void daysAndTexts();
    void related_data();
    void related();
    void scenarios_data();
    void scenarios();
    void confirmations();
    void suggestionsWithinTenDaysAtMostFive();
    void recordsKeepIdentity();
    void sameResultsAsThePlainRounds_data();
    void sameResultsAsThePlainRounds();
};

void ReconciliationEngineTest::daysAndTexts()
{
    QCOMPARE(ReconciliationEngine::daysBetween(QDate(2024, 2, 28), QDate(2024, 3, 1)), 2);
    QCOMPARE(ReconciliationEngine::daysBetween(QDate(2024, 3, 1), QDate(2024, 2, 28)), 2);
    QCOMPARE(ReconciliationEngine::daysBetween(QDate(2024, 3, 1), QDate(2024, 3, 1)), 0);
    QVERIFY(ReconciliationEngine::daysBetween(QDate(), QDate(2024, 3, 1)) > 1'000'000);
    QCOMPARE(ReconciliationParser::normalise("Ref: ABC-123/4"), QStringLiteral("refabc1234"));
    QCOMPARE(ReconciliationParser::normalise(""), QString());
    QCOMPARE(ReconciliationParser::normalise(QStringLiteral("Café Ünïon 12")), QStringLiteral("cafnon12"));
    QCOMPARE(enumText(ReconciliationDirection::payment), QStringLiteral("ReconciliationDirection.payment"));
    QCOMPARE(enumName(ReconciliationCashbookType::trust), QStringLiteral("trust"));

    auto pair = ReconciliationPair{entry("s", "2024-02-28", 1, P), entry("c", "2024-03-01", 1, P)};
    QCOMPARE(pair.days(), 2);
}

void ReconciliationEngineTest::related_data()
{
    QTest::addColumn<QString>("refA");
    QTest::addColumn<QString>("descA");
    QTest::addColumn<QString>("refB");
    QTest::addColumn<QString>("descB");
    QTest::addColumn<bool>("expected");
    QTest::newRow("equal references") << "INV-204"
                                      << ""
                                      << "inv 204"
                                      << "" << true;
    QTest::newRow("reference inside reference") << "204"
                                                << ""
                                                << "INV204"
                                                << "" << true;
    QTest::newRow("reference in the other description") << "INV-204"
                                                        << ""
                                                        << ""
                                                        << "Payment inv204 Acme" << true;
    QTest::newRow("other reference in this description") << ""
                                                         << "Payment inv204 Acme"
                                                         << "INV-204"
                                                         << "" << true;
    QTest::newRow("descriptions contain each other") << ""
                                                     << "ACME SUPPLIES"
                                                     << ""
                                                     << "Payment Acme Supplies Ltd" << true;
    QTest::newRow("two-character references relate nothing") << "AB"
                                                             << ""
                                                             << "AB"
                                                             << "" << false;
    QTest::newRow("short descriptions relate nothing") << ""
                                                       << "Acme"
                                                       << ""
                                                       << "Acme" << false;
    QTest::newRow("all empty") << ""
                               << ""
                               << ""
                               << "" << false;
    QTest::newRow("different references") << "INV-204"
                                          << "Rent"
                                          << "INV-205"
                                          << "Rent" << false;
    QTest::newRow("letter pairs present but not in a row") << "abc"
                                                           << ""
                                                           << ""
                                                           << "cab bca" << false;
}

void ReconciliationEngineTest::related()
{
    QFETCH(QString, refA);
    QFETCH(QString, descA);
    QFETCH(QString, refB);
    QFETCH(QString, descB);
    QFETCH(bool, expected);
    const auto a = entry("a", "2024-03-01", 100, P, refA, descA);
    const auto b = entry("b", "2024-03-01", 100, P, refB, descB);
    QCOMPARE(ReconciliationEngine::related(a, b), expected);
    QCOMPARE(ReconciliationEngine::score(a, b), expected ? 100 : 0);
}

using Entries = std::vector<ReconciliationEntry>;
Q_DECLARE_METATYPE(Entries)

void ReconciliationEngineTest::scenarios_data()
{
    QTest::addColumn<Entries>("statement");
    QTest::addColumn<Entries>("cashbook");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<QStringList>("matched");
    QTest::addColumn<QStringList>("suggestions");

    QTest::newRow("same day, unrelated, only candidate")
        << Entries{entry("s1", "2024-03-05", 50000, P, "", "Rent")}
        << Entries{entry("c1", "2024-03-05", 50000, P, "", "Office")} << 3 << QStringList{"s1>c1"} << QStringList{};
    QTest::newRow("two days apart, related through the description")
        << Entries{entry("s1", "2024-03-05", 50000, P, "INV-204")}
        << Entries{entry("c1", "2024-03-07", 50000, P, "", "Payment inv204 Acme")} << 3 << QStringList{"s1>c1"}
        << QStringList{};
    QTest::newRow("two days apart, tolerance 1")
        << Entries{entry("s1", "2024-03-05", 50000, P, "INV-204")}
        << Entries{entry("c1", "2024-03-07", 50000, P, "", "Payment inv204 Acme")} << 1 << QStringList{}
        << QStringList{"s1>c1"};
    QTest::newRow("two days apart, unrelated")
        << Entries{entry("s1", "2024-03-05", 50000, P, "X1")} << Entries{entry("c1", "2024-03-07", 50000, P, "Y2")} << 3
        << QStringList{} << QStringList{"s1>c1"};
    QTest::newRow("tie on the cashbook side: suggestions in cashbook order")
        << Entries{entry("s1", "2024-03-05", 50000, P)}
        << Entries{entry("c1", "2024-03-05", 50000, P), entry("c2", "2024-03-05", 50000, P)} << 3 << QStringList{}
        << QStringList{"s1>c1", "s1>c2"};
    QTest::newRow("tie on the statement side")
        << Entries{entry("s1", "2024-03-05", 50000, P), entry("s2", "2024-03-05", 50000, P)}
        << Entries{entry("c1", "2024-03-05", 50000, P)} << 3 << QStringList{} << QStringList{"s1>c1", "s2>c1"};
    QTest::newRow("single bests on both sides in one round")
        << Entries{entry("s1", "2024-03-05", 100, P, "AAA1"), entry("s2", "2024-03-06", 100, P, "BBB2")}
        << Entries{entry("c1", "2024-03-05", 100, P, "AAA1"), entry("c2", "2024-03-06", 100, P, "xAAA1 BBB2")} << 3
        << QStringList{"s1>c1", "s2>c2"} << QStringList{};
    QTest::newRow("one cashbook entry wanted equally by two")
        << Entries{entry("s1", "2024-03-05", 100, P, "AAA1"), entry("s2", "2024-03-05", 100, P, "AAA1")}
        << Entries{entry("c1", "2024-03-05", 100, P, "AAA1"), entry("c2", "2024-03-06", 100, P, "AAA1")} << 3
        << QStringList{} << QStringList{"s1>c1", "s1>c2", "s2>c1", "s2>c2"};
    QTest::newRow("held back in round one, matched in round two")
        << Entries{entry("s1", "2024-03-05", 100, P, "AAA1"), entry("s2", "2024-03-07", 100, P, "BBB2")}
        << Entries{entry("c1", "2024-03-05", 100, P, "AAA1", "BBB2 rent"), entry("c2", "2024-03-09", 100, P, "BBB2")}
        << 3 << QStringList{"s1>c1", "s2>c2"} << QStringList{};
    QTest::newRow("both wanting the same two: nothing")
        << Entries{entry("s1", "2024-03-05", 100, P, "AAA1"), entry("s2", "2024-03-05", 100, P, "BBB2")}
        << Entries{entry("c1", "2024-03-07", 100, P, "AAA1 BBB2"), entry("c2", "2024-03-07", 100, P, "BBB2")} << 3
        << QStringList{} << QStringList{"s1>c1", "s1>c2", "s2>c1", "s2>c2"};
    QTest::newRow("directions differ") << Entries{entry("s1", "2024-03-05", 100, P)}
                                       << Entries{entry("c1", "2024-03-05", 100, D)} << 3 << QStringList{}
                                       << QStringList{};
    QTest::newRow("zero amount and unknown direction never take part")
        << Entries{entry("s1", "2024-03-05", 0, P), entry("s2", "2024-03-05", 100, U)}
        << Entries{entry("c1", "2024-03-05", 0, P), entry("c2", "2024-03-05", 100, U)} << 3 << QStringList{}
        << QStringList{};
    QTest::newRow("entries needing review only get suggestions")
        << Entries{entry("s1", "2024-03-05", 100, P, "", "", true), entry("s2", "2024-03-05", 200, P)}
        << Entries{entry("c1", "2024-03-05", 100, P), entry("c2", "2024-03-05", 200, P, "", "", true)} << 3
        << QStringList{} << QStringList{"s1>c1", "s2>c2"};
    QTest::newRow("related beats unrelated on the same day, best first in suggestions")
        << Entries{entry("s1", "2024-03-05", 100, P, "REF77"), entry("s2", "2024-03-05", 100, P, "REF77")}
        << Entries{entry("c1", "2024-03-05", 100, P), entry("c2", "2024-03-06", 100, P, "ref77")} << 3 << QStringList{}
        << QStringList{"s1>c2", "s1>c1", "s2>c2", "s2>c1"};
}

void ReconciliationEngineTest::scenarios()
{
    QFETCH(Entries, statement);
    QFETCH(Entries, cashbook);
    QFETCH(int, tolerance);
    QFETCH(QStringList, matched);
    QFETCH(QStringList, suggestions);
    const auto result = ReconciliationEngine::compare(statement, cashbook, {}, tolerance);
    QCOMPARE(ids(result.matched), matched);
    QCOMPARE(ids(result.suggestions), suggestions);
    QCOMPARE(result, naive_matching::compare(statement, cashbook, {}, tolerance));
    QCOMPARE(result.unmatchedStatement.size() + result.matched.size(), statement.size());
    QCOMPARE(result.cashbookOnly.size() + result.matched.size(), cashbook.size());
}

void ReconciliationEngineTest::confirmations()
{
    const Entries statement{entry("s1", "2024-03-01", 100, P), entry("s2", "2024-03-05", 100, P),
                            entry("s3", "2024-03-05", 300, P, "", "", true), entry("s4", "2024-03-05", 400, P)};
    const Entries cashbook{entry("c1", "2024-01-01", 100, P), entry("c2", "2024-03-05", 100, P),
                           entry("c3", "2024-03-05", 300, P), entry("c4", "2024-03-05", 400, D)};
    ReconciliationConfirmations confirmed;
    confirmed.set("s1", "c1");      // two months apart: still honoured
    confirmed.set("s2", "c1");      // c1 already used: ignored
    confirmed.set("s3", "c3");      // statement entry needs review: ignored
    confirmed.set("s4", "c4");      // directions differ: ignored
    confirmed.set("missing", "c2"); // no such entry: ignored
    const auto result = ReconciliationEngine::compare(statement, cashbook, confirmed, 3);
    QCOMPARE(ids(result.matched), (QStringList{"s1>c1!", "s2>c2"}));
    QCOMPARE(ids(result.unmatchedStatement), (QStringList{"s3", "s4"}));
    QCOMPARE(ids(result.cashbookOnly), (QStringList{"c3", "c4"}));
    QCOMPARE(ids(result.suggestions), QStringList{"s3>c3"});
    QCOMPARE(result, naive_matching::compare(statement, cashbook, confirmed, 3));

    // Setting a confirmed statement entry again keeps its place; removing by cashbook id drops it.
    confirmed.set("s1", "c9");
    QCOMPARE(confirmed.pairs().front().second, QStringLiteral("c9"));
    confirmed.removeCashbook("c9");
    QCOMPARE(confirmed.cashbookFor("s1"), std::nullopt);
}

void ReconciliationEngineTest::suggestionsWithinTenDaysAtMostFive()
{
    const Entries statement{entry("s1", "2024-03-15", 100, P, "", "", true)};
    Entries cashbook;
    for (int d = -12; d <= 12; d += 2)
        cashbook.push_back(
            entry(QStringLiteral("c%1").arg(d + 12), QDate(2024, 3, 15).addDays(d).toString(Qt::ISODate), 100, P));
    const auto result = ReconciliationEngine::compare(statement, cashbook, {}, 3);
    QCOMPARE(ids(result.suggestions), (QStringList{"s1>c12", "s1>c10", "s1>c14", "s1>c8", "s1>c16"}));
    QCOMPARE(result, naive_matching::compare(statement, cashbook, {}, 3));

    Entries far{entry("c1", "2024-03-26", 100, P, "", "s1 s1 s1"), entry("c2", "2024-03-25", 100, P)};
    QCOMPARE(ids(ReconciliationEngine::compare(statement, far, {}, 3).suggestions), QStringList{"s1>c2"});
}

void ReconciliationEngineTest::recordsKeepIdentity()
{
    auto e = entry("statement-4", "2024-03-05", 100, U, "R1", "Desc");
    e.account = "ACC";
    e.balanceCents = 999;
    e.pdfPage = 3;
    e.needsReview = true;
    e.note = "Check";
    ReconciliationEntryChanges changes;
    changes.date = QDate(2024, 3, 6);
    changes.amountCents = 250;
    changes.direction = P;
    changes.needsReview = false;
    const auto changed = e.copyWith(changes);
    QCOMPARE(changed.id, e.id);
    QCOMPARE(changed.account, e.account);
    QCOMPARE(changed.balanceCents, e.balanceCents);
    QCOMPARE(changed.pdfPage, e.pdfPage);
    QCOMPARE(changed.note, e.note);
    QCOMPARE(changed.description, e.description);
    QCOMPARE(changed.date, QDate(2024, 3, 6));
    QCOMPARE(changed.amountCents, 250);
    QCOMPARE(changed.direction, P);
    QVERIFY(!changed.needsReview);

    const auto [from, to] = reconciliationCashbookWindow(QDate(2026, 3, 1), QDate(2026, 3, 31));
    QCOMPARE(from, QDate(2026, 2, 19));
    QCOMPARE(to, QDate(2026, 4, 10));
}

void ReconciliationEngineTest::sameResultsAsThePlainRounds_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("size");
    for (quint32 seed = 1; seed <= 40; ++seed)
        QTest::newRow(qPrintable(QString::number(seed))) << seed << 40;
    // Long lists: many rounds, ties and shared references.
    QTest::newRow("long lists") << quint32(99) << 700;
}

// Random lists crowded with equal amounts, near dates, shared references, repeated ids, entries
// needing review and confirmations: the engine and the plain rounds agree on everything.
void ReconciliationEngineTest::sameResultsAsThePlainRounds()
{
    QFETCH(quint32, seed);
    QFETCH(int, size);
    QRandomGenerator random(seed);
    const QStringList refs{"", "", "AB", "INV-1", "INV-12", "inv 123", "ACME", "12"};
    const QStringList descs{"", "Rent", "Payment INV-12 Acme", "Acme Supplies", "Supplies", "Salary March"};
    auto make = [&](const QString &prefix, int n) {
        Entries list;
        for (int i = 0; i < n; ++i) {
            const int idNumber = random.bounded(8) == 0 ? random.bounded(std::max(1, i)) : i;
            auto e =
                entry(prefix + QString::number(idNumber),
                      QDate(2024, 3, 1).addDays(random.bounded(12 + size / 10)).toString(Qt::ISODate),
                      qint64(random.bounded(3)) * 100, random.bounded(10) == 0 ? U : (random.bounded(4) == 0 ? D : P),
                      refs[random.bounded(refs.size())], descs[random.bounded(descs.size())], random.bounded(10) == 0);
            if (random.bounded(30) == 0)
                e.date = QDate();
            list.push_back(e);
        }
        return list;
    };
    const Entries statement = make("s", 5 + random.bounded(size));
    const Entries cashbook = make("c", 5 + random.bounded(size));
    ReconciliationConfirmations confirmed;
    for (int i = 0; i < 3; ++i)
        confirmed.set(statement[random.bounded(int(statement.size()))].id,
                      cashbook[random.bounded(int(cashbook.size()))].id);
    for (int tolerance : {-1, 0, 3, 7}) {
        const auto fast = ReconciliationEngine::compare(statement, cashbook, confirmed, tolerance);
        const auto plain = naive_matching::compare(statement, cashbook, confirmed, tolerance);
        QCOMPARE(ids(fast.matched), ids(plain.matched));
        QCOMPARE(ids(fast.suggestions), ids(plain.suggestions));
        QVERIFY(fast == plain);
    }
}

QTEST_GUILESS_MAIN(ReconciliationEngineTest)
#include "tst_reconciliation_engine.moc"

/*
 * Checks how the reconciliation engine pairs bank-statement entries with cashbook entries. It
 * covers day distance, text normalisation, the related/score test on references and descriptions,
 * matching rounds under a day tolerance, user confirmations, the suggestion window and cap, and
 * field-by-field copying. Table rows fix the exact matched and suggested pairs. Most cases also
 * require the engine's whole result to equal naive_matching::compare on the same input, and seeded
 * random lists add crowded, tied and duplicated data. Results are turned into "statement>cashbook"
 * strings, so order and confirmation marks compare as plain string lists.
 */
#include "naive_matching.h"
#include "reconciliation/services/reconciliation_engine.h"
#include "reconciliation/services/reconciliation_parser.h"

#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Single-letter aliases keep the long data rows readable; the scenarios show that U (unknown)
// entries never take part in matching or suggestions.
constexpr auto P = ReconciliationDirection::payment;
constexpr auto D = ReconciliationDirection::deposit;
constexpr auto U = ReconciliationDirection::unknown;

// Builds a test entry from an ISO date string; a string QDate cannot parse leaves the date
// invalid. Fields not passed keep their defaults, and review sets needsReview, which restricts an
// entry to suggestions.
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

// Renders each pair as "statement>cashbook" with a trailing "!" when confirmed, keeping the
// engine's order, so a comparison checks both membership and ranking.
QStringList ids(const std::vector<ReconciliationPair> &pairs)
{
    QStringList out;
    for (const auto &p : pairs)
        out.append(p.statement.id + u'>' + p.cashbook.id + (p.confirmed ? QStringLiteral("!") : QString()));
    return out;
}

// Lists entry ids in their original order, for the unmatched and cashbook-only lists.
QStringList ids(const std::vector<ReconciliationEntry> &entries)
{
    QStringList out;
    for (const auto &e : entries)
        out.append(e.id);
    return out;
}

} // namespace

// Each private slot is one test; by the QTest convention, a slot ending in _data supplies the rows
// for the slot of the same name.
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
    void longTextsAmongManyRowsOfOneAmount_data();
    void longTextsAmongManyRowsOfOneAmount();
};

void ReconciliationEngineTest::daysAndTexts()
{
    // The count crosses the 2024 leap day: 28 Feb to 1 Mar is two days, and swapping the arguments
    // gives the same distance.
    QCOMPARE(ReconciliationEngine::daysBetween(QDate(2024, 2, 28), QDate(2024, 3, 1)), 2);
    QCOMPARE(ReconciliationEngine::daysBetween(QDate(2024, 3, 1), QDate(2024, 2, 28)), 2);
    QCOMPARE(ReconciliationEngine::daysBetween(QDate(2024, 3, 1), QDate(2024, 3, 1)), 0);
    // An invalid date yields a distance above a million days, so an undated entry falls outside
    // any tolerance or suggestion window.
    QVERIFY(ReconciliationEngine::daysBetween(QDate(), QDate(2024, 3, 1)) > 1'000'000);
    // Normalising lowercases the text and keeps only ASCII letters and digits: "Ref: ABC-123/4"
    // becomes "refabc1234".
    QCOMPARE(ReconciliationParser::normalise(u"Ref: ABC-123/4"_s), QStringLiteral("refabc1234"));
    QCOMPARE(ReconciliationParser::normalise(u""_s), QString());
    // Accented letters are dropped rather than folded, so "Café Ünïon 12" keeps only c, a, f, n,
    // o, n, 1 and 2.
    QCOMPARE(ReconciliationParser::normalise(QStringLiteral("Café Ünïon 12")), QStringLiteral("cafnon12"));
    // enumText qualifies the value with its enum type name, while enumName gives the bare value
    // name.
    QCOMPARE(enumText(ReconciliationDirection::payment), QStringLiteral("ReconciliationDirection.payment"));
    QCOMPARE(enumName(ReconciliationCashbookType::trust), QStringLiteral("trust"));

    auto pair = ReconciliationPair{entry(u"s"_s, u"2024-02-28"_s, 1, P), entry(u"c"_s, u"2024-03-01"_s, 1, P)};
    // A pair's days() is the distance between its statement and cashbook dates, two here across
    // the leap day.
    QCOMPARE(pair.days(), 2);
}

// The rows fix when two texts relate. References are compared after normalisation and may contain
// one another, a reference may appear inside the other side's description, and descriptions may
// contain each other. Short texts never relate: a two-character reference or a four-letter
// description does not, while a three-digit reference like "204" does.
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
    // "cab bca" holds the letter pairs "ab" and "bc" but not "abc" in a row, so having the pairs
    // alone is not enough.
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
    // Both entries share date, amount and direction, so only their texts can make them differ.
    const auto a = entry(u"a"_s, u"2024-03-01"_s, 100, P, refA, descA);
    const auto b = entry(u"b"_s, u"2024-03-01"_s, 100, P, refB, descB);
    QCOMPARE(ReconciliationEngine::related(a, b), expected);
    // On equal days and amounts, the score is expected to be exactly 100 for related texts and 0
    // otherwise.
    QCOMPARE(ReconciliationEngine::score(a, b), expected ? 100 : 0);
}

using Entries = std::vector<ReconciliationEntry>;
// Registering the vector type lets QTest columns carry lists of entries.
Q_DECLARE_METATYPE(Entries)

void ReconciliationEngineTest::scenarios_data()
{
    // Tolerance is in days; matched and suggestions are the expected pair strings in the engine's
    // order.
    QTest::addColumn<Entries>("statement");
    QTest::addColumn<Entries>("cashbook");
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<QStringList>("matched");
    QTest::addColumn<QStringList>("suggestions");

    // A lone same-day candidate is matched even though its text is unrelated.
    QTest::newRow("same day, unrelated, only candidate")
        << Entries{entry(u"s1"_s, u"2024-03-05"_s, 50000, P, u""_s, u"Rent"_s)}
        << Entries{entry(u"c1"_s, u"2024-03-05"_s, 50000, P, u""_s, u"Office"_s)} << 3 << QStringList{u"s1>c1"_s}
        << QStringList{};
    // A two-day gap within tolerance 3 still matches, but only because the reference normalises to
    // "inv204", which the description contains.
    QTest::newRow("two days apart, related through the description")
        << Entries{entry(u"s1"_s, u"2024-03-05"_s, 50000, P, u"INV-204"_s)}
        << Entries{entry(u"c1"_s, u"2024-03-07"_s, 50000, P, u""_s, u"Payment inv204 Acme"_s)} << 3
        << QStringList{u"s1>c1"_s} << QStringList{};
    // With tolerance 1, the two-day gap is out of reach, so the same related pair is only
    // suggested.
    QTest::newRow("two days apart, tolerance 1")
        << Entries{entry(u"s1"_s, u"2024-03-05"_s, 50000, P, u"INV-204"_s)}
        << Entries{entry(u"c1"_s, u"2024-03-07"_s, 50000, P, u""_s, u"Payment inv204 Acme"_s)} << 1 << QStringList{}
        << QStringList{u"s1>c1"_s};
    // Within tolerance but unrelated, a two-day pair is only suggested.
    QTest::newRow("two days apart, unrelated")
        << Entries{entry(u"s1"_s, u"2024-03-05"_s, 50000, P, u"X1"_s)}
        << Entries{entry(u"c1"_s, u"2024-03-07"_s, 50000, P, u"Y2"_s)} << 3 << QStringList{} << QStringList{u"s1>c1"_s};
    // Two equal candidates leave the statement entry unmatched, and both appear as suggestions in
    // cashbook order.
    QTest::newRow("tie on the cashbook side: suggestions in cashbook order")
        << Entries{entry(u"s1"_s, u"2024-03-05"_s, 50000, P)}
        << Entries{entry(u"c1"_s, u"2024-03-05"_s, 50000, P), entry(u"c2"_s, u"2024-03-05"_s, 50000, P)} << 3
        << QStringList{} << QStringList{u"s1>c1"_s, u"s1>c2"_s};
    QTest::newRow("tie on the statement side")
        << Entries{entry(u"s1"_s, u"2024-03-05"_s, 50000, P), entry(u"s2"_s, u"2024-03-05"_s, 50000, P)}
        << Entries{entry(u"c1"_s, u"2024-03-05"_s, 50000, P)} << 3 << QStringList{}
        << QStringList{u"s1>c1"_s, u"s2>c1"_s};
    // c2's text "xAAA1 BBB2" relates to both s1 and s2, yet s1's single best is the same-day c1,
    // so both pairs settle in one round.
    QTest::newRow("single bests on both sides in one round")
        << Entries{entry(u"s1"_s, u"2024-03-05"_s, 100, P, u"AAA1"_s),
                   entry(u"s2"_s, u"2024-03-06"_s, 100, P, u"BBB2"_s)}
        << Entries{entry(u"c1"_s, u"2024-03-05"_s, 100, P, u"AAA1"_s),
                   entry(u"c2"_s, u"2024-03-06"_s, 100, P, u"xAAA1 BBB2"_s)}
        << 3 << QStringList{u"s1>c1"_s, u"s2>c2"_s} << QStringList{};
    // s1 and s2 are identical, so c1 is wanted equally by both and neither takes it; the same
    // holds for c2.
    QTest::newRow("one cashbook entry wanted equally by two")
        << Entries{entry(u"s1"_s, u"2024-03-05"_s, 100, P, u"AAA1"_s),
                   entry(u"s2"_s, u"2024-03-05"_s, 100, P, u"AAA1"_s)}
        << Entries{entry(u"c1"_s, u"2024-03-05"_s, 100, P, u"AAA1"_s),
                   entry(u"c2"_s, u"2024-03-06"_s, 100, P, u"AAA1"_s)}
        << 3 << QStringList{} << QStringList{u"s1>c1"_s, u"s1>c2"_s, u"s2>c1"_s, u"s2>c2"_s};
    // In round one, s2 is two days from both c1 (its description holds BBB2) and c2, a tie, so it
    // waits. Once s1 has taken c1, c2 is s2's only candidate in round two.
    QTest::newRow("held back in round one, matched in round two")
        << Entries{entry(u"s1"_s, u"2024-03-05"_s, 100, P, u"AAA1"_s),
                   entry(u"s2"_s, u"2024-03-07"_s, 100, P, u"BBB2"_s)}
        << Entries{entry(u"c1"_s, u"2024-03-05"_s, 100, P, u"AAA1"_s, u"BBB2 rent"_s),
                   entry(u"c2"_s, u"2024-03-09"_s, 100, P, u"BBB2"_s)}
        << 3 << QStringList{u"s1>c1"_s, u"s2>c2"_s} << QStringList{};
    // c1 relates to both s1 and s2 and s2 relates to both c1 and c2, so no pair is a clear best on
    // both sides and nothing is matched.
    QTest::newRow("both wanting the same two: nothing")
        << Entries{entry(u"s1"_s, u"2024-03-05"_s, 100, P, u"AAA1"_s),
                   entry(u"s2"_s, u"2024-03-05"_s, 100, P, u"BBB2"_s)}
        << Entries{entry(u"c1"_s, u"2024-03-07"_s, 100, P, u"AAA1 BBB2"_s),
                   entry(u"c2"_s, u"2024-03-07"_s, 100, P, u"BBB2"_s)}
        << 3 << QStringList{} << QStringList{u"s1>c1"_s, u"s1>c2"_s, u"s2>c1"_s, u"s2>c2"_s};
    // Opposite directions never pair, not even as a suggestion.
    QTest::newRow("directions differ") << Entries{entry(u"s1"_s, u"2024-03-05"_s, 100, P)}
                                       << Entries{entry(u"c1"_s, u"2024-03-05"_s, 100, D)} << 3 << QStringList{}
                                       << QStringList{};
    QTest::newRow("zero amount and unknown direction never take part")
        << Entries{entry(u"s1"_s, u"2024-03-05"_s, 0, P), entry(u"s2"_s, u"2024-03-05"_s, 100, U)}
        << Entries{entry(u"c1"_s, u"2024-03-05"_s, 0, P), entry(u"c2"_s, u"2024-03-05"_s, 100, U)} << 3 << QStringList{}
        << QStringList{};
    // An entry needing review on either side keeps its same-day, same-amount partner only as a
    // suggestion.
    QTest::newRow("entries needing review only get suggestions")
        << Entries{entry(u"s1"_s, u"2024-03-05"_s, 100, P, u""_s, u""_s, true), entry(u"s2"_s, u"2024-03-05"_s, 200, P)}
        << Entries{entry(u"c1"_s, u"2024-03-05"_s, 100, P), entry(u"c2"_s, u"2024-03-05"_s, 200, P, u""_s, u""_s, true)}
        << 3 << QStringList{} << QStringList{u"s1>c1"_s, u"s2>c2"_s};
    // c2 is a day away but related, c1 the same day but unrelated; the suggestion order ranks c2
    // first for each statement entry.
    QTest::newRow("related beats unrelated on the same day, best first in suggestions")
        << Entries{entry(u"s1"_s, u"2024-03-05"_s, 100, P, u"REF77"_s),
                   entry(u"s2"_s, u"2024-03-05"_s, 100, P, u"REF77"_s)}
        << Entries{entry(u"c1"_s, u"2024-03-05"_s, 100, P), entry(u"c2"_s, u"2024-03-06"_s, 100, P, u"ref77"_s)} << 3
        << QStringList{} << QStringList{u"s1>c2"_s, u"s1>c1"_s, u"s2>c2"_s, u"s2>c1"_s};
}

void ReconciliationEngineTest::scenarios()
{
    QFETCH(Entries, statement);
    QFETCH(Entries, cashbook);
    QFETCH(int, tolerance);
    QFETCH(QStringList, matched);
    QFETCH(QStringList, suggestions);
    // The empty braces pass no confirmations.
    const auto result = ReconciliationEngine::compare(statement, cashbook, {}, tolerance);
    QCOMPARE(ids(result.matched), matched);
    QCOMPARE(ids(result.suggestions), suggestions);
    // Beyond the listed pairs, every field of the result must agree with the plain reference
    // implementation.
    QCOMPARE(result, naive_matching::compare(statement, cashbook, {}, tolerance));
    // Each statement entry ends up either matched or unmatched and each cashbook entry either
    // matched or cashbook-only, so no entry is lost or used twice.
    QCOMPARE(result.unmatchedStatement.size() + result.matched.size(), statement.size());
    QCOMPARE(result.cashbookOnly.size() + result.matched.size(), cashbook.size());
}

void ReconciliationEngineTest::confirmations()
{
    // s3 needs review and s4 is a payment whose only same-amount cashbook entry, c4, is a deposit.
    const Entries statement{entry(u"s1"_s, u"2024-03-01"_s, 100, P), entry(u"s2"_s, u"2024-03-05"_s, 100, P),
                            entry(u"s3"_s, u"2024-03-05"_s, 300, P, u""_s, u""_s, true),
                            entry(u"s4"_s, u"2024-03-05"_s, 400, P)};
    const Entries cashbook{entry(u"c1"_s, u"2024-01-01"_s, 100, P), entry(u"c2"_s, u"2024-03-05"_s, 100, P),
                           entry(u"c3"_s, u"2024-03-05"_s, 300, P), entry(u"c4"_s, u"2024-03-05"_s, 400, D)};
    ReconciliationConfirmations confirmed;
    confirmed.set(u"s1"_s, u"c1"_s);      // two months apart: still honoured
    confirmed.set(u"s2"_s, u"c1"_s);      // c1 already used: ignored
    confirmed.set(u"s3"_s, u"c3"_s);      // statement entry needs review: ignored
    confirmed.set(u"s4"_s, u"c4"_s);      // directions differ: ignored
    confirmed.set(u"missing"_s, u"c2"_s); // no such entry: ignored
    const auto result = ReconciliationEngine::compare(statement, cashbook, confirmed, 3);
    // The confirmed pair is marked "!" and kept despite a two-month gap; s2 then finds c2 through
    // ordinary matching.
    QCOMPARE(ids(result.matched), (QStringList{u"s1>c1!"_s, u"s2>c2"_s}));
    QCOMPARE(ids(result.unmatchedStatement), (QStringList{u"s3"_s, u"s4"_s}));
    QCOMPARE(ids(result.cashbookOnly), (QStringList{u"c3"_s, u"c4"_s}));
    // s3 is still suggested with c3 because review only blocks matching; s4 and c4 differ in
    // direction and get nothing.
    QCOMPARE(ids(result.suggestions), QStringList{u"s3>c3"_s});
    QCOMPARE(result, naive_matching::compare(statement, cashbook, confirmed, 3));

    // Setting a confirmed statement entry again keeps its place; removing by cashbook id drops it.
    confirmed.set(u"s1"_s, u"c9"_s);
    // Re-setting s1 replaces its cashbook id in place, so s1 is still the first confirmation.
    QCOMPARE(confirmed.pairs().front().second, QStringLiteral("c9"));
    confirmed.removeCashbook(u"c9"_s);
    // Removal works by cashbook id and leaves no cashbook for s1.
    QCOMPARE(confirmed.cashbookFor(u"s1"_s), std::nullopt);
}

void ReconciliationEngineTest::suggestionsWithinTenDaysAtMostFive()
{
    const Entries statement{entry(u"s1"_s, u"2024-03-15"_s, 100, P, u""_s, u""_s, true)};
    Entries cashbook;
    // Thirteen entries lie from 12 days before to 12 days after 15 March, in steps of two, named
    // by offset plus 12: c12 is the same day, c10 two days earlier.
    for (int d = -12; d <= 12; d += 2)
        cashbook.push_back(
            entry(QStringLiteral("c%1").arg(d + 12), QDate(2024, 3, 15).addDays(d).toString(Qt::ISODate), 100, P));
    const auto result = ReconciliationEngine::compare(statement, cashbook, {}, 3);
    // Suggestions are ordered by distance and cut at five: c12 (0 days), c10 and c14 (2 days,
    // earlier first), c8 and c16 (4 days).
    QCOMPARE(ids(result.suggestions), (QStringList{u"s1>c12"_s, u"s1>c10"_s, u"s1>c14"_s, u"s1>c8"_s, u"s1>c16"_s}));
    QCOMPARE(result, naive_matching::compare(statement, cashbook, {}, 3));

    // c1 is 11 days away, c2 exactly 10: only c2 is suggested, so ten days is the inclusive limit.
    Entries far{entry(u"c1"_s, u"2024-03-26"_s, 100, P, u""_s, u"s1 s1 s1"_s), entry(u"c2"_s, u"2024-03-25"_s, 100, P)};
    QCOMPARE(ids(ReconciliationEngine::compare(statement, far, {}, 3).suggestions), QStringList{u"s1>c2"_s});
}

void ReconciliationEngineTest::recordsKeepIdentity()
{
    auto e = entry(u"statement-4"_s, u"2024-03-05"_s, 100, U, u"R1"_s, u"Desc"_s);
    e.account = u"ACC"_s;
    e.balanceCents = 999;
    e.pdfPage = 3;
    e.needsReview = true;
    e.note = u"Check"_s;
    ReconciliationEntryChanges changes;
    changes.date = QDate(2024, 3, 6);
    changes.amountCents = 250;
    changes.direction = P;
    changes.needsReview = false;
    // copyWith applies only the fields set in changes.
    const auto changed = e.copyWith(changes);
    // The untouched fields, including the id, must carry over unchanged.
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

    // The cashbook window widens the period by ten days on each side: 1 March 2026 less ten days
    // is 19 February, and 31 March plus ten is 10 April.
    const auto [from, to] = reconciliationCashbookWindow(QDate(2026, 3, 1), QDate(2026, 3, 31));
    QCOMPARE(from, QDate(2026, 2, 19));
    QCOMPARE(to, QDate(2026, 4, 10));
}

void ReconciliationEngineTest::sameResultsAsThePlainRounds_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("days");      // the dates spread over this many days
    QTest::addColumn<bool>("numbered"); // half the texts end in a number of their own
    // Forty seeds each produce lists of up to 44 rows spread over 16 days.
    for (quint32 seed = 1; seed <= 40; ++seed)
        QTest::newRow(qPrintable(QString::number(seed))) << seed << 40 << 16 << false;
    // Long lists: many rounds, ties and shared references.
    QTest::newRow("long lists") << quint32(99) << 700 << 82 << false;
    // Crowded lists: over a hundred rows of one amount and direction within any few days.
    QTest::newRow("crowded lists") << quint32(7) << 1000 << 4 << false;
    // Appending random numbers to half the texts makes most texts distinct while the amounts stay
    // crowded.
    QTest::newRow("crowded lists, numbered texts") << quint32(8) << 1000 << 3 << true;
}

// Random lists crowded with equal amounts, near dates, shared references, repeated ids, entries
// needing review and confirmations: the engine and the plain rounds agree on everything.
void ReconciliationEngineTest::sameResultsAsThePlainRounds()
{
    QFETCH(quint32, seed);
    QFETCH(int, size);
    QFETCH(int, days);
    QFETCH(bool, numbered);
    // A fixed seed makes every generated list reproducible, so a failure can be replayed by its
    // row name.
    QRandomGenerator random(seed);
    // The choices include empty texts, a too-short "AB", and references that contain one another
    // ("INV-1" inside "INV-12" inside "inv 123"), giving many ties and shared relations.
    const QStringList refs{u""_s, u""_s, u"AB"_s, u"INV-1"_s, u"INV-12"_s, u"inv 123"_s, u"ACME"_s, u"12"_s};
    const QStringList descs{u""_s,         u"Rent"_s,        u"Payment INV-12 Acme"_s, u"Acme Supplies"_s,
                            u"Supplies"_s, u"Salary March"_s};
    auto make = [&](const QString &prefix, int n) {
        Entries list;
        for (int i = 0; i < n; ++i) {
            // About one entry in eight reuses an earlier index as its id, so duplicate ids occur;
            // std::max keeps the bound at least 1 for the first entry.
            const int idNumber = random.bounded(8) == 0 ? random.bounded(std::max(1, i)) : i;
            auto text = [&](const QStringList &choices) {
                QString t = choices[random.bounded(choices.size())];
                if (numbered && random.bounded(2) == 0)
                    t += QString::number(random.bounded(1000));
                return t;
            };
            // Amounts are 0, 100 or 200 cents, so zero-amount entries occur. About one entry in
            // ten has an unknown direction, a quarter of the rest are deposits, and one in ten
            // needs review.
            auto e =
                entry(prefix + QString::number(idNumber),
                      QDate(2024, 3, 1).addDays(random.bounded(days)).toString(Qt::ISODate),
                      qint64(random.bounded(3)) * 100, random.bounded(10) == 0 ? U : (random.bounded(4) == 0 ? D : P),
                      text(refs), text(descs), random.bounded(10) == 0);
            // About one entry in thirty loses its date, exercising the huge distance given to
            // invalid dates.
            if (random.bounded(30) == 0)
                e.date = QDate();
            list.push_back(e);
        }
        return list;
    };
    const Entries statement = make(u"s"_s, 5 + random.bounded(size));
    const Entries cashbook = make(u"c"_s, 5 + random.bounded(size));
    ReconciliationConfirmations confirmed;
    // Three random confirmations may repeat an id, name an id used twice, or reuse a cashbook
    // entry already confirmed.
    for (int i = 0; i < 3; ++i)
        confirmed.set(statement[random.bounded(int(statement.size()))].id,
                      cashbook[random.bounded(int(cashbook.size()))].id);
    // Tolerance -1 turns matching off and leaves only suggestions; 0 to 7 widen how far apart
    // matched pairs may be.
    for (int tolerance : {-1, 0, 3, 7}) {
        const auto fast = ReconciliationEngine::compare(statement, cashbook, confirmed, tolerance);
        const auto plain = naive_matching::compare(statement, cashbook, confirmed, tolerance);
        // The id lists are compared first so a mismatch shows readable pairs before the full
        // equality check.
        QCOMPARE(ids(fast.matched), ids(plain.matched));
        QCOMPARE(ids(fast.suggestions), ids(plain.suggestions));
        QVERIFY(fast == plain);
    }
}

void ReconciliationEngineTest::longTextsAmongManyRowsOfOneAmount_data()
{
    QTest::addColumn<bool>("inDescription"); // the statement's long text is its description
    QTest::newRow("long reference") << false;
    QTest::newRow("long description") << true;
}

// A statement text so long that its letter pairs fill every place of a 64-bit set still finds the
// cashbook row that contains it, two days away, among a hundred rows of its amount on its day.
void ReconciliationEngineTest::longTextsAmongManyRowsOfOneAmount()
{
    QFETCH(bool, inDescription);
    QRandomGenerator random(3);
    QString longText;
    // 800 random letters and digits give far more distinct letter pairs than the 64 places such a
    // set has.
    for (int i = 0; i < 800; ++i)
        longText += QLatin1Char("abcdefghijklmnopqrstuvwxyz0123456789"[random.bounded(36)]);
    const Entries statement{inDescription ? entry(u"s1"_s, u"2024-03-05"_s, 100, P, u"S1"_s, longText)
                                          : entry(u"s1"_s, u"2024-03-05"_s, 100, P, longText, u"Rent"_s)};
    Entries cashbook;
    // A hundred same-day rows share the amount and direction, with unrelated texts, so none of
    // them is a clear best.
    for (int j = 0; j < 100; ++j)
        cashbook.push_back(
            entry(u"c"_s + QString::number(j), u"2024-03-05"_s, 100, P, u"CHQ"_s + QString::number(j), u"Office"_s));
    // The only related row is two days away, its description holding the whole long text between
    // other words.
    cashbook.push_back(entry(u"c-long"_s, u"2024-03-07"_s, 100, P, u"CHQ-L"_s, u"Paid "_s + longText + u" in full"_s));
    for (int tolerance : {3, 7}) {
        const auto result = ReconciliationEngine::compare(statement, cashbook, {}, tolerance);
        // The related row wins over the hundred same-day rows whenever the tolerance covers two
        // days.
        QCOMPARE(ids(result.matched), QStringList{u"s1>c-long"_s});
        QVERIFY(result == naive_matching::compare(statement, cashbook, {}, tolerance));
    }
    // Unpaired (no tolerance), it is still the first suggestion.
    const auto result = ReconciliationEngine::compare(statement, cashbook, {}, -1);
    // With matching off, the related row still ranks ahead of the nearer unrelated rows.
    QCOMPARE(result.suggestions.front().cashbook.id, u"c-long"_s);
    QVERIFY(result == naive_matching::compare(statement, cashbook, {}, -1));
}

// The engine needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(ReconciliationEngineTest)
#include "tst_reconciliation_engine.moc"

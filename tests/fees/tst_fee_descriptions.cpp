/*
 * Checks the shared store of custom fee descriptions kept in the preferences: reading stored texts
 * after the standard ones, adding a text, and two lists read from one store. Each test builds a
 * fresh TestEnv, so the store starts empty unless a preferences file is written first.
 */
#include "test_env.h"

#include "core/prefs/preferences.h"
#include "fees/services/fee_descriptions.h"

#include <QTest>

namespace {
// The standard texts every list starts with; stored texts are compared against these after
// trimming, with case kept.
const QStringList kStandard{QStringLiteral("Attorney & Client Fee"), QStringLiteral("Legal Advice")};
}

class FeeDescriptionsTest : public QObject {
    Q_OBJECT
private slots:
    void storedTextsFollowTheStandardOnes_data();
    void storedTextsFollowTheStandardOnes();
    void addingStoresOnlyNewTexts();
    void bothScreensShareTheList();
    void withoutAStoreNothingIsStored();
};

void FeeDescriptionsTest::storedTextsFollowTheStandardOnes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("list");
    QTest::newRow("none stored") << QByteArray("{}") << kStandard;
    // Trace: "Drafting Notice" is kept, " Legal Advice " trims to a standard text and is dropped,
    // the blank is dropped, "Site visit" is kept, the second "Drafting Notice" is a repeat, and
    // "legal advice" stays because the comparison keeps case.
    QTest::newRow("in stored order, trimmed, without blanks or repeats")
        << QByteArray(R"({"fees_screen_custom_descriptions": ["Drafting Notice", " Legal Advice ", "  ", "Site visit",
                      "Drafting Notice", "legal advice"]})")
        << kStandard + QStringList{QStringLiteral("Drafting Notice"), QStringLiteral("Site visit"),
                                   QStringLiteral("legal advice")};
    // A stored value that is not an array yields just the standard texts rather than a failure.
    QTest::newRow("not a list") << QByteArray(R"({"fees_screen_custom_descriptions": "Site visit"})") << kStandard;
    // Numbers and null inside the array are skipped, not turned into text.
    QTest::newRow("other values skipped")
        << QByteArray(R"({"fees_screen_custom_descriptions": [1, null, "Site visit"]})")
        << kStandard + QStringList{QStringLiteral("Site visit")};
}

void FeeDescriptionsTest::storedTextsFollowTheStandardOnes()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, list);
    TestEnv env;
    env.writePreferencesFile(file);
    QCOMPARE(fee_descriptions::withStored(kStandard, env.prefs()), list);
}

void FeeDescriptionsTest::addingStoresOnlyNewTexts()
{
    TestEnv env;
    QStringList list = kStandard;
    // An exact duplicate is only selected: nothing stored, nothing said.
    QVERIFY(!fee_descriptions::add(list, QStringLiteral(" Legal Advice "), env.prefs()));
    // A blank text is refused the same way and leaves the list unchanged.
    QVERIFY(!fee_descriptions::add(list, QStringLiteral("   "), env.prefs()));
    QCOMPARE(list, kStandard);
    // Neither refused add creates the key at all.
    QVERIFY(!env.prefs()->contains(fee_descriptions::key()));
    // The same words in another case are a new description.
    QVERIFY(fee_descriptions::add(list, QStringLiteral(" legal advice "), env.prefs()));
    QCOMPARE(list.last(), QStringLiteral("legal advice"));
    // Reading the file back through a new Preferences shows the add reached disk; only the new
    // text is stored, never the standard ones.
    Preferences reread(env.preferencesPath());
    QCOMPARE(QString::fromStdString(reread.value(fee_descriptions::key()).dump()),
             QStringLiteral(R"(["legal advice"])"));
}

void FeeDescriptionsTest::bothScreensShareTheList()
{
    TestEnv env;
    QStringList trustScreen = fee_descriptions::withStored(kStandard, env.prefs());
    QStringList businessScreen = fee_descriptions::withStored(kStandard, env.prefs());
    QVERIFY(fee_descriptions::add(trustScreen, QStringLiteral("Site visit"), env.prefs()));
    // The other screen's list was read before: its own addition keeps the first one stored.
    QVERIFY(fee_descriptions::add(businessScreen, QStringLiteral("Court fee"), env.prefs()));
    QCOMPARE(fee_descriptions::stored(env.prefs()),
             (QStringList{QStringLiteral("Site visit"), QStringLiteral("Court fee")}));
    // A text the store holds already (added on the other screen) is not stored twice.
    QVERIFY(fee_descriptions::add(trustScreen, QStringLiteral("Court fee"), env.prefs()));
    // add still returns true because the text is new to this screen's list; only the store skips
    // it.
    QCOMPARE(fee_descriptions::stored(env.prefs()).size(), 2);
    // A screen opened later lists both after the standard ones.
    QCOMPARE(fee_descriptions::withStored(kStandard, env.prefs()),
             (kStandard + QStringList{QStringLiteral("Site visit"), QStringLiteral("Court fee")}));
}

void FeeDescriptionsTest::withoutAStoreNothingIsStored()
{
    QStringList list = kStandard;
    // With a null store the standard list comes back unchanged, and add still appends to the
    // in-memory list and returns true.
    QCOMPARE(fee_descriptions::withStored(list, nullptr), kStandard);
    QVERIFY(fee_descriptions::add(list, QStringLiteral("Site visit"), nullptr));
    QCOMPARE(list.size(), 3);
}

QTEST_GUILESS_MAIN(FeeDescriptionsTest)
#include "tst_fee_descriptions.moc"

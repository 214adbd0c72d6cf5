/*
 * Checks the placeholder page that stands in for a screen registered before it is written. A
 * data-driven test builds each screen through a factory stored in the QTest data table, then
 * compares its class name, title, user id, law firm and label texts. A second test checks that a
 * firm remembered for the same user wins over the one passed in. A third pushes a page onto a
 * Navigator and checks that the back button shows only on pages above the home route.
 */
#include "test_env.h"

#include "core/prefs/user_session.h"
#include "core/ui/navigator.h"
#include "core/ui/placeholder_page.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

using Factory = std::function<UserScreenPlaceholder *()>;
// Lets QTest::addColumn<Factory> and QFETCH carry the std::function through the test data table.
Q_DECLARE_METATYPE(Factory)

namespace {

// Every screen of the application is built now; the placeholder page stays in the kit for a
// screen registered before it is written, as this one.
class SampleScreen : public UserScreenPlaceholder {
    Q_OBJECT
public:
    // The trailing {} gives no extra lines, so lines() holds only the user id and law firm lines.
    SampleScreen(QString userId, QString lawFirm, QWidget *parent = nullptr)
        : UserScreenPlaceholder(QStringLiteral("SampleScreen"), QStringLiteral("Sample Screen"), std::move(userId),
                                std::move(lawFirm), {}, parent)
    {
    }
};

// Each factory makes an unparented page for user "7", with the firm padded by spaces so the test
// can tell the trimmed lawFirm() from the raw text shown in lines().
template <typename T> Factory make()
{
    return [] { return new T(QStringLiteral("7"), QStringLiteral(" Firm A ")); };
}

} // namespace

class PlaceholderPagesTest : public QObject {
    Q_OBJECT
private slots:
    void everyScreenShowsWhatItWasOpenedWith_data();
    void everyScreenShowsWhatItWasOpenedWith();
    void lawFirmPrefersTheRememberedFirm();
    void backArrowOnlyAboveTheHomeRoute();
};

void PlaceholderPagesTest::everyScreenShowsWhatItWasOpenedWith_data()
{
    QTest::addColumn<Factory>("factory");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("extraLines");

    // The row tag is also the expected class name; extra lines default to none.
    const auto row = [](const char *cls, Factory f, const char *title, QStringList extra = {}) {
        QTest::newRow(cls) << f << QString::fromLatin1(cls) << QString::fromLatin1(title) << extra;
    };
    row("SampleScreen", make<SampleScreen>(), "Sample Screen");
}

void PlaceholderPagesTest::everyScreenShowsWhatItWasOpenedWith()
{
    TestEnv env;
    QFETCH(Factory, factory);
    QFETCH(QString, className);
    QFETCH(QString, title);
    QFETCH(QStringList, extraLines);
    // The page has no parent, so the unique_ptr is its only owner and deletes it.
    std::unique_ptr<UserScreenPlaceholder> page(factory());
    QCOMPARE(QString::fromLatin1(page->metaObject()->className()), className);
    QCOMPARE(page->title(), title);
    QCOMPARE(page->userId(), QStringLiteral("7"));
    // The firm was passed as " Firm A ": lawFirm() is expected trimmed, while the line below keeps
    // the raw spacing after "Law firm: ".
    QCOMPARE(page->lawFirm(), QStringLiteral("Firm A"));
    const QStringList lines =
        QStringList{QStringLiteral("User ID: 7"), QStringLiteral("Law firm:  Firm A ")} + extraLines;
    QCOMPARE(page->lines(), lines);
    // The "values" label shows the same lines joined by newlines.
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("values"))->text(), lines.join(QLatin1Char('\n')));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("appBarTitle"))->text(), title);
    QVERIFY(page->findChild<QLabel *>(QStringLiteral("note"))->text().contains(QStringLiteral("not available yet")));
}

void PlaceholderPagesTest::lawFirmPrefersTheRememberedFirm()
{
    TestEnv env;
    // User 7 is remembered with a firm, so the page opened for "7" reports that firm, while the
    // page for "8" keeps the firm it was given.
    UserSession::rememberApiUser(7, QStringLiteral("Remembered Firm"));
    SampleScreen mine(QStringLiteral("7"), QStringLiteral("Firm A"));
    SampleScreen other(QStringLiteral("8"), QStringLiteral("Firm B"));
    QCOMPARE(mine.lawFirm(), QStringLiteral("Remembered Firm"));
    QCOMPARE(other.lawFirm(), QStringLiteral("Firm B"));
}

void PlaceholderPagesTest::backArrowOnlyAboveTheHomeRoute()
{
    TestEnv env;
    QWidget window;
    auto *home = new PlaceholderPage(QStringLiteral("Clients"), {}); // as a shell section: nothing to go back to
    auto *nav = new Navigator(home, &window);
    window.resize(800, 600);
    nav->resize(800, 600);
    window.show();
    // Waiting for exposure makes isVisible() reflect a window that is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!home->findChild<QToolButton *>(QStringLiteral("backButton"))->isVisible());

    auto *pushed = new SampleScreen(QStringLiteral("7"), QStringLiteral("Firm A"));
    nav->push(pushed);
    auto *back = pushed->findChild<QToolButton *>(QStringLiteral("backButton"));
    // QTRY_VERIFY spins the event loop, since the pushed page's button may be shown only after
    // queued events.
    QTRY_VERIFY(back->isVisible());
    // Clicking back pops the pushed page, which leaves only the home page: depth 1 with home on
    // top.
    back->click();
    QCOMPARE(nav->depth(), 1);
    QCOMPARE(nav->top(), home);
}

QTEST_MAIN(PlaceholderPagesTest)
#include "tst_placeholder_pages.moc"

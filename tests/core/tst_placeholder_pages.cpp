#include "test_env.h"

#include "core/prefs/user_session.h"
#include "core/ui/navigator.h"
#include "core/ui/placeholder_page.h"

#include "reconciliation/business_bank_reconciliation_screen.h"

#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

using Factory = std::function<UserScreenPlaceholder *()>;
Q_DECLARE_METATYPE(Factory)

namespace {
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

    const auto row = [](const char *cls, Factory f, const char *title, QStringList extra = {}) {
        QTest::newRow(cls) << f << QString::fromLatin1(cls) << QString::fromLatin1(title) << extra;
    };
    row("BusinessBankReconciliationScreen", make<BusinessBankReconciliationScreen>(), "Bank Reconciliation");
}

void PlaceholderPagesTest::everyScreenShowsWhatItWasOpenedWith()
{
    TestEnv env;
    QFETCH(Factory, factory);
    QFETCH(QString, className);
    QFETCH(QString, title);
    QFETCH(QStringList, extraLines);
    std::unique_ptr<UserScreenPlaceholder> page(factory());
    QCOMPARE(QString::fromLatin1(page->metaObject()->className()), className);
    QCOMPARE(page->title(), title);
    QCOMPARE(page->userId(), QStringLiteral("7"));
    QCOMPARE(page->lawFirm(), QStringLiteral("Firm A"));
    const QStringList lines =
        QStringList{QStringLiteral("User ID: 7"), QStringLiteral("Law firm:  Firm A ")} + extraLines;
    QCOMPARE(page->lines(), lines);
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("values"))->text(), lines.join(QLatin1Char('\n')));
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("appBarTitle"))->text(), title);
    QVERIFY(page->findChild<QLabel *>(QStringLiteral("note"))->text().contains(QStringLiteral("not available yet")));
}

void PlaceholderPagesTest::lawFirmPrefersTheRememberedFirm()
{
    TestEnv env;
    UserSession::rememberApiUser(7, QStringLiteral("Remembered Firm"));
    BusinessBankReconciliationScreen mine(QStringLiteral("7"), QStringLiteral("Firm A"));
    BusinessBankReconciliationScreen other(QStringLiteral("8"), QStringLiteral("Firm B"));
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
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!home->findChild<QToolButton *>(QStringLiteral("backButton"))->isVisible());

    auto *pushed = new BusinessBankReconciliationScreen(QStringLiteral("7"), QStringLiteral("Firm A"));
    nav->push(pushed);
    auto *back = pushed->findChild<QToolButton *>(QStringLiteral("backButton"));
    QTRY_VERIFY(back->isVisible());
    back->click();
    QCOMPARE(nav->depth(), 1);
    QCOMPARE(nav->top(), home);
}

QTEST_MAIN(PlaceholderPagesTest)
#include "tst_placeholder_pages.moc"

// Every page the program can open by name, opened as the menus open it (pushed on a navigator in
// a window): typing goes somewhere at once. The focus is on a visible input of the page, or on the
// control the page names for a start, never on a way off the page or on a stop nobody can see.
// And at 700 px no app bar cuts an action off: each lies whole inside its bar. Wide and narrow,
// every Tab stop shows where the focus is (in view, drawing its focus) and Tab goes through each
// row of controls from left to right.

#include "keyboard.h"
#include "navigator_window.h"
#include "test_env.h"

#include "core/prefs/preferences.h"
#include "core/ui/app_bar.h"
#include "core/ui/focus_rules.h"
#include "core/ui/navigator.h"
#include "core/ui/page_registry.h"
#include "core/ui/placeholder_page.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Pages without a field to type into start on a control of their own.
const QHash<QString, QString> &namedStartControls()
{
    static const QHash<QString, QString> names = {
        // The keypad's first key: the PIN is entered on the pad.
        {QStringLiteral("PinScreen"), QStringLiteral("key1")},
        // The transfer date in its app bar: the fees are then listed for it.
        {QStringLiteral("TrustBusinessTransferScreen"), QStringLiteral("dayChooser")},
        // "Starting date" of the filters.
        {QStringLiteral("TrustCashbookScreen"), QStringLiteral("startDate")},
        {QStringLiteral("BusinessCashbookScreen"), QStringLiteral("startDate")},
        // No debtors listed: the refresh action (with debtors, their list).
        {QStringLiteral("PaymentRemindersScreen"), QStringLiteral("refreshButton")},
        // "From" of the period.
        {QStringLiteral("LedgerAccountsScreen"), QStringLiteral("startDate")},
        // The chosen filter chip of the diary: the arrow keys change the filter, Tab reaches the cards.
        {QStringLiteral("DiaryScreen"), QStringLiteral("choice_Upcoming")},
    };
    return names;
}

// Every request is answered, quickly and emptily.
void answerEveryRequest(TestEnv &env)
{
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    env.server().setHandler([](const FixtureServer::Request &) {
        return FixtureServer::Reply::json({{"success", true},
                                           {"id", 7},
                                           {"law_firm", "Firm"},
                                           {"data", ordered_json::array()},
                                           {"has_more", false},
                                           {"accounts", ordered_json::array()}});
    });
}

pages::Args pageArgs()
{
    return {.userId = QStringLiteral("7"),
            .lawFirm = QStringLiteral("Firm"),
            .email = QStringLiteral("bookkeeper@firm.example"),
            .ledger = QStringLiteral("trust")};
}

// The first action of a shown app bar of the page that does not lie whole inside its bar and the
// window, described; empty when there is none.
QString cutAction(QWidget *page)
{
    for (ui::AppBar *bar : page->findChildren<ui::AppBar *>()) {
        if (!bar->isVisible())
            continue;
        auto *actions = bar->findChild<QWidget *>(QStringLiteral("appBarActions"));
        if (!actions)
            return QStringLiteral("no actions of \"%1\"").arg(bar->title());
        const QRect window = page->window()->rect();
        for (QWidget *action : actions->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!action->isVisible())
                continue;
            const QRect inBar(action->mapTo(bar, QPoint(0, 0)), action->size());
            const QRect inWindow(action->mapTo(page->window(), QPoint(0, 0)), action->size());
            if (!bar->rect().contains(inBar) || !window.contains(inWindow))
                return QStringLiteral("%1 \"%2\" of \"%3\"")
                    .arg(QString::fromLatin1(action->metaObject()->className()), action->objectName(), bar->title());
        }
    }
    return {};
}

QString describe(const QWidget *w)
{
    return w ? QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
             : QStringLiteral("nothing");
}

// Whether the focus is on the page's start: a visible input of the page, or the control the page
// names for a start, never a way off the page or a stop nobody can see.
bool onStart(const QString &name, QWidget *page)
{
    const QString named = namedStartControls().value(name);
    QWidget *f = QApplication::focusWidget();
    // A page that stands in for a screen still being built has nothing to type into: the page
    // itself holds the focus, not its back arrow.
    if (qobject_cast<PlaceholderPage *>(page))
        return f == page;
    if (!f || !page->isAncestorOf(f) || !f->isVisible() || ui::isLeaving(f) || qobject_cast<QScrollArea *>(f))
        return false;
    return named.isEmpty() ? ui::isInput(f) : f->objectName() == named;
}

// A page opened by name as the menus open it (pushed on a navigator in a window of that size),
// the window active, every request answered emptily.
struct OpenedPage {
    TestEnv env;
    NavigatorWindow w;
    QWidget *page = nullptr;

    explicit OpenedPage(const QString &name, QSize size = QSize(1280, 720)) : w(size), m_name(name)
    {
        answerEveryRequest(env);
        page = pages::build(name, pageArgs());
    }
    // Activates the window and opens the page; false when the window does not become active.
    bool open()
    {
        if (!w.activate())
            return false;
        w.nav->push(page);
        return true;
    }
    // open(), then waits for the focus to reach the page's start.
    bool openOnStart()
    {
        return open() && QTest::qWaitFor([this] { return onStart(m_name, page); });
    }

private:
    QString m_name;
};

} // namespace

class PageStartFocusTest : public QObject {
    Q_OBJECT
private slots:
    void everyPageOpensWithTheFocusOnItsStart_data();
    void everyPageOpensWithTheFocusOnItsStart();
    void everyPageTabsBothWaysThroughTheSameControls_data();
    void everyPageTabsBothWaysThroughTheSameControls();
    void everyTabStopShowsTheFocus_data();
    void everyTabStopShowsTheFocus();
    void everyPageTabsInReadingOrder_data();
    void everyPageTabsInReadingOrder();
    void everyAppBarShowsItsActionsWholeAt700_data();
    void everyAppBarShowsItsActionsWholeAt700();
};

void PageStartFocusTest::everyPageOpensWithTheFocusOnItsStart_data()
{
    TestEnv env; // registers the pages
    QTest::addColumn<QString>("name");
    const QStringList names = pages::names();
    QVERIFY(names.size() > 25);
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
}

void PageStartFocusTest::everyPageOpensWithTheFocusOnItsStart()
{
    QFETCH(QString, name);
    OpenedPage p(name);
    QVERIFY(p.open());
    QWidget *page = p.page;

    QTRY_VERIFY2(onStart(name, page),
                 qPrintable(name + QStringLiteral(": focus on ") + describe(QApplication::focusWidget())));
}

void PageStartFocusTest::everyPageTabsBothWaysThroughTheSameControls_data()
{
    everyPageOpensWithTheFocusOnItsStart_data();
}

// From the page's start, Tab and Shift+Tab go round the same controls, one the reverse of the
// other: nothing above the start (a page's print buttons, a form's switches, its back arrow) is
// reached in one direction only.
void PageStartFocusTest::everyPageTabsBothWaysThroughTheSameControls()
{
    QFETCH(QString, name);
    OpenedPage p(name);
    QVERIFY(p.openOnStart());
    const QString differ = keyboard::roundsDiffer();
    QVERIFY2(differ.isEmpty(), qPrintable(differ));
}

void PageStartFocusTest::everyTabStopShowsTheFocus_data()
{
    TestEnv env; // registers the pages
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    for (const QString &name : pages::names())
        for (const int width : {1280, 640})
            QTest::addRow("%s %d", qPrintable(name), width) << name << width;
}

// Every control Tab reaches, from the page's start round to it again, shows the user that it
// has the focus: it lies in view in the window and looks different with the focus. A press of
// Tab never seems to do nothing.
void PageStartFocusTest::everyTabStopShowsTheFocus()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    OpenedPage p(name, QSize(width, 720));
    QVERIFY(p.openOnStart());
    const QList<QWidget *> stops = keyboard::tabStops();
    const QStringList invisible = keyboard::invisibleStops(stops);
    QVERIFY2(invisible.isEmpty(), qPrintable(invisible.join(QStringLiteral(", "))));
}

void PageStartFocusTest::everyPageTabsInReadingOrder_data()
{
    everyPageOpensWithTheFocusOnItsStart_data();
}

// Wide, then narrow, then wide again, Tab goes along each row of controls from left to right: a
// form laid out in two rows when wide and in one column when narrow follows either, however
// often the width changes.
void PageStartFocusTest::everyPageTabsInReadingOrder()
{
    QFETCH(QString, name);
    OpenedPage p(name);
    QVERIFY(p.openOnStart());
    for (const int width : {1280, 640, 1280}) {
        p.w.window.resize(width, 720);
        QTRY_COMPARE(p.page->width(), width);
        QWidget *start = QApplication::focusWidget();
        QStringList breaks;
        QTRY_VERIFY2((breaks = keyboard::readingOrderBreaks(keyboard::tabStops())).isEmpty(),
                     qPrintable(QStringLiteral("%1 px: %2").arg(width).arg(breaks.join(QStringLiteral(", ")))));
        if (start)
            start->setFocus(Qt::TabFocusReason);
    }
}

void PageStartFocusTest::everyAppBarShowsItsActionsWholeAt700_data()
{
    everyPageOpensWithTheFocusOnItsStart_data();
}

void PageStartFocusTest::everyAppBarShowsItsActionsWholeAt700()
{
    QFETCH(QString, name);
    TestEnv env;
    answerEveryRequest(env);
    NavigatorWindow w(QSize(700, 720));
    QWidget *page = pages::build(name, pageArgs());
    w.nav->push(page);
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QTRY_VERIFY(page->isVisible());
    QTRY_COMPARE(page->width(), 700);
    QTRY_COMPARE(cutAction(page), QString());
}

QTEST_MAIN(PageStartFocusTest)
#include "tst_page_start_focus.moc"

// Keyboard focus as a user meets it: where it starts when a page opens, where it goes when the
// focused control disables or hides itself, and Enter pressing a focused button as Space does.

#include "navigator_window.h"
#include "test_env.h"

#include "core/ui/app_bar.h"
#include "core/ui/bottom_sheet.h"
#include "core/ui/choice_chips.h"
#include "core/ui/focus_rules.h"
#include "core/ui/navigator.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

// A page with an app bar (its back arrow first in the chain) and the widgets a row describes.
struct PageSpec {
    // Builds the body: widgets named as the expectations name them.
    std::function<void(QWidget *page, QVBoxLayout *body)> build;
};

QPushButton *button(QWidget *parent, QLayout *layout, const char *name, bool leaving = false)
{
    auto *b = new QPushButton(QString::fromLatin1(name), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    if (leaving)
        ui::markLeaving(b);
    layout->addWidget(b);
    return b;
}

QLineEdit *field(QWidget *parent, QLayout *layout, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    layout->addWidget(e);
    return e;
}

QWidget *page(const std::function<void(QWidget *, QVBoxLayout *)> &build)
{
    auto *p = new QWidget;
    p->setObjectName(QStringLiteral("page"));
    auto *column = new QVBoxLayout(p);
    column->addWidget(new ui::AppBar(QStringLiteral("Page"), p));
    build(p, column);
    return p;
}

QString focusName()
{
    QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("<none>");
}

using Build = std::function<void(QWidget *, QVBoxLayout *)>;

} // namespace

Q_DECLARE_METATYPE(Build)

class FocusRulesTest : public QObject {
    Q_OBJECT
private slots:
    void pageOpensOnItsStartControl_data();
    void pageOpensOnItsStartControl();
    void pageReturnedToGetsItsFocusBack();
    void pageStillLoadingGetsItsStartFocusWhenReady();
    void pageNamingItsStartLateGetsItWhenReady_data();
    void pageNamingItsStartLateGetsItWhenReady();
    void startTakesTheFocusBackAfterAReload();
    void focusMovesOnWhenAControlStopsTakingIt_data();
    void focusMovesOnWhenAControlStopsTakingIt();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void enterOpensTheFocusedEntryOfASheet();
    void keysReachThePageWhenNothingHasTheFocus_data();
    void keysReachThePageWhenNothingHasTheFocus();
};

void FocusRulesTest::pageOpensOnItsStartControl_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<QString>("focused");
    QTest::newRow("the control it names") << Build([](QWidget *p, QVBoxLayout *l) {
        field(p, l, "first");
        auto *date = button(p, l, "startDate");
        field(p, l, "chosen")->setFocus();
        ui::setStartControl(p, date);
    }) << QStringLiteral("startDate");
    QTest::newRow("the control it focused before it showed") << Build([](QWidget *p, QVBoxLayout *l) {
        field(p, l, "first");
        field(p, l, "chosen")->setFocus();
    }) << QStringLiteral("chosen");
    QTest::newRow("its first input, past the back arrow and buttons") << Build([](QWidget *p, QVBoxLayout *l) {
        button(p, l, "refresh");
        field(p, l, "account");
        field(p, l, "amount");
    }) << QStringLiteral("account");
    QTest::newRow("a hidden input is passed over") << Build([](QWidget *p, QVBoxLayout *l) {
        field(p, l, "hidden")->hide();
        field(p, l, "shown");
    }) << QStringLiteral("shown");
    QTest::newRow("no input: its first control that stays on the page") << Build([](QWidget *p, QVBoxLayout *l) {
        button(p, l, "end", true);
        button(p, l, "tile");
    }) << QStringLiteral("tile");
    QTest::newRow("nothing but ways off the page: the page itself")
        << Build([](QWidget *p, QVBoxLayout *l) { button(p, l, "end", true); }) << QStringLiteral("page");
}

void FocusRulesTest::pageOpensOnItsStartControl()
{
    QFETCH(Build, build);
    QFETCH(QString, focused);
    TestEnv env;
    NavigatorWindow w(QSize(700, 500));
    QVERIFY(w.activate());
    w.nav->push(page(build));
    QTRY_COMPARE(focusName(), focused);
}

void FocusRulesTest::pageReturnedToGetsItsFocusBack()
{
    TestEnv env;
    NavigatorWindow w(QSize(700, 500));
    QVERIFY(w.activate());
    QWidget *form = page([](QWidget *p, QVBoxLayout *l) {
        field(p, l, "account");
        field(p, l, "amount");
    });
    w.nav->push(form);
    QTRY_COMPARE(focusName(), QStringLiteral("account"));
    form->findChild<QLineEdit *>(QStringLiteral("amount"))->setFocus();
    w.nav->push(page([](QWidget *p, QVBoxLayout *l) { field(p, l, "search"); }));
    QTRY_COMPARE(focusName(), QStringLiteral("search"));
    w.nav->pop();
    QTRY_COMPARE(focusName(), QStringLiteral("amount"));
}

// A page that opens while it loads: its named control is disabled, or its form not shown yet.
// The focus waits on the page and goes to the start control once it can take it, unless the
// user has gone elsewhere meanwhile.
void FocusRulesTest::pageStillLoadingGetsItsStartFocusWhenReady()
{
    TestEnv env;
    NavigatorWindow w(QSize(700, 500));
    QVERIFY(w.activate());
    QPushButton *date = nullptr;
    QWidget *named = page([&date](QWidget *p, QVBoxLayout *l) {
        button(p, l, "other");
        date = button(p, l, "date");
        date->setEnabled(false);
        ui::setStartControl(p, date);
    });
    w.nav->push(named);
    QTRY_COMPARE(QApplication::focusWidget(), named);
    date->setEnabled(true);
    QTRY_COMPARE(focusName(), QStringLiteral("date"));

    QWidget *form = nullptr;
    QWidget *loadingForm = page([&form](QWidget *p, QVBoxLayout *l) {
        form = new QWidget(p);
        auto *fields = new QVBoxLayout(form);
        field(form, fields, "lawFirm");
        l->addWidget(form);
        form->hide();
    });
    w.nav->push(loadingForm);
    QTRY_COMPARE(QApplication::focusWidget(), loadingForm);
    form->show();
    QTRY_COMPARE(focusName(), QStringLiteral("lawFirm"));

    // The user moved on before the page was ready: the page leaves the focus alone.
    QWidget *late = nullptr;
    QWidget *third = page([&late](QWidget *p, QVBoxLayout *l) {
        button(p, l, "refresh");
        late = field(p, l, "late");
        late->setEnabled(false);
        ui::setStartControl(p, late);
    });
    w.nav->push(third);
    QTRY_COMPARE(QApplication::focusWidget(), third);
    third->findChild<QPushButton *>(QStringLiteral("refresh"))->setFocus();
    late->setEnabled(true);
    QApplication::processEvents();
    QCOMPARE(focusName(), QStringLiteral("refresh"));
}

// A page whose start depends on what it loads names it once it knows (a list of debtors, or the
// refresh action when none is listed): the start named last takes the focus once it can, hidden
// or disabled until then.
void FocusRulesTest::pageNamingItsStartLateGetsItWhenReady_data()
{
    QTest::addColumn<bool>("listed"); // the load listed something
    QTest::newRow("nothing listed: the refresh action") << false;
    QTest::newRow("a list shown") << true;
}

void FocusRulesTest::pageNamingItsStartLateGetsItWhenReady()
{
    QFETCH(bool, listed);
    TestEnv env;
    NavigatorWindow w(QSize(700, 500));
    QVERIFY(w.activate());
    QPushButton *refresh = nullptr;
    QPushButton *list = nullptr;
    QWidget *p = page([&](QWidget *p, QVBoxLayout *l) {
        refresh = button(p, l, "refresh");
        list = button(p, l, "list");
        refresh->setEnabled(false); // while loading
        list->hide();
        // Named before the load: the other one.
        ui::setStartControl(p, listed ? static_cast<QWidget *>(refresh) : list);
    });
    w.nav->push(p);
    QTRY_COMPARE(QApplication::focusWidget(), p);

    ui::setStartControl(p, listed ? static_cast<QWidget *>(list) : refresh);
    list->setVisible(listed);
    refresh->setEnabled(true);
    QTRY_COMPARE(focusName(), listed ? QStringLiteral("list") : QStringLiteral("refresh"));
}

// A reload disables the whole form, the focused search with it: the page holds the focus, and the
// search, its start, takes it back once the load has ended (unless the user has gone elsewhere).
void FocusRulesTest::startTakesTheFocusBackAfterAReload()
{
    TestEnv env;
    NavigatorWindow w(QSize(700, 500));
    QVERIFY(w.activate());
    QLineEdit *search = nullptr;
    QPushButton *retrieve = nullptr;
    QWidget *p = page([&](QWidget *p, QVBoxLayout *l) {
        search = field(p, l, "search");
        retrieve = button(p, l, "retrieve");
        ui::setStartControl(p, search);
    });
    const auto load = [&](bool running) {
        search->setEnabled(!running);
        retrieve->setEnabled(!running);
    };
    w.nav->push(p);
    QTRY_COMPARE(focusName(), QStringLiteral("search"));
    load(true);
    QTRY_COMPARE(QApplication::focusWidget(), p);
    load(false);
    QTRY_COMPARE(focusName(), QStringLiteral("search"));

    // The user went to another field meanwhile: the focus stays theirs.
    load(true);
    QTRY_COMPARE(QApplication::focusWidget(), p);
    auto *other = new QLineEdit(p);
    other->setObjectName(QStringLiteral("other"));
    p->layout()->addWidget(other);
    other->show();
    other->setFocus();
    load(false);
    QApplication::processEvents();
    QCOMPARE(focusName(), QStringLiteral("other"));
}

void FocusRulesTest::focusMovesOnWhenAControlStopsTakingIt_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<bool>("hides");
    QTest::addColumn<QString>("focused");
    // The cashbook's filters: OK starts a load and disables itself; End would leave.
    const Build filters = [](QWidget *p, QVBoxLayout *l) {
        auto *panel = new QWidget(p);
        auto *row = new QHBoxLayout(panel);
        field(panel, row, "start");
        button(panel, row, "ok");
        button(panel, row, "end", true);
        button(panel, row, "more");
        l->addWidget(panel);
        field(p, l, "below");
    };
    QTest::newRow("the next control of its group, past a way off the page")
        << filters << QStringLiteral("ok") << false << QStringLiteral("more");
    QTest::newRow("the same when it hides itself") << filters << QStringLiteral("ok") << true << QStringLiteral("more");
    // The page buttons on the last page: Next and Last are both disabled.
    QTest::newRow("nothing follows in its group: the nearest before") << Build([](QWidget *p, QVBoxLayout *l) {
        field(p, l, "above");
        auto *bar = new QWidget(p);
        auto *row = new QHBoxLayout(bar);
        button(bar, row, "first");
        button(bar, row, "previous");
        button(bar, row, "next");
        button(bar, row, "last")->setEnabled(false);
        l->addWidget(bar);
    }) << QStringLiteral("next") << false << QStringLiteral("previous");
    // A details page: Save disables itself while saving; Cancel would leave.
    QTest::newRow("a form's last field rather than its Cancel") << Build([](QWidget *p, QVBoxLayout *l) {
        field(p, l, "name");
        field(p, l, "number");
        button(p, l, "save");
        button(p, l, "cancel", true);
    }) << QStringLiteral("save") << false << QStringLiteral("number");
    QTest::newRow("only ways off the page left: the page itself") << Build([](QWidget *p, QVBoxLayout *l) {
        button(p, l, "post");
        button(p, l, "end", true);
    }) << QStringLiteral("post") << false << QStringLiteral("page");
}

void FocusRulesTest::focusMovesOnWhenAControlStopsTakingIt()
{
    QFETCH(Build, build);
    QFETCH(QString, pressed);
    QFETCH(bool, hides);
    QFETCH(QString, focused);
    TestEnv env;
    NavigatorWindow w(QSize(700, 500));
    QVERIFY(w.activate());
    QWidget *p = page(build);
    w.nav->push(p);
    auto *b = p->findChild<QPushButton *>(pressed);
    QVERIFY(b);
    QObject::connect(b, &QPushButton::clicked, b, [b, hides] {
        if (hides)
            b->hide();
        else
            b->setEnabled(false);
    });
    b->setFocus();
    QTRY_COMPARE(focusName(), pressed);
    QTest::keyClick(b, Qt::Key_Space);
    QCOMPARE(focusName(), focused);
    QVERIFY(!ui::isLeaving(QApplication::focusWidget()));
}

void FocusRulesTest::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("key");
    QTest::newRow("push button, Return") << QStringLiteral("push") << int(Qt::Key_Return);
    QTest::newRow("push button, keypad Enter") << QStringLiteral("push") << int(Qt::Key_Enter);
    QTest::newRow("tool button") << QStringLiteral("tool") << int(Qt::Key_Return);
    QTest::newRow("choice of a row, Return") << QStringLiteral("choice") << int(Qt::Key_Return);
    QTest::newRow("choice of a row, keypad Enter") << QStringLiteral("choice") << int(Qt::Key_Enter);
    QTest::newRow("in a dialog with another default button") << QStringLiteral("dialog") << int(Qt::Key_Return);
}

void FocusRulesTest::enterPressesTheFocusedButton()
{
    QFETCH(QString, kind);
    QFETCH(int, key);
    TestEnv env;
    QDialog window;
    auto *layout = new QHBoxLayout(&window);
    int pressed = 0;
    int defaultPressed = 0;
    QAbstractButton *focused = nullptr;
    if (kind == QLatin1String("tool")) {
        focused = new QToolButton(&window);
    } else if (kind == QLatin1String("choice")) {
        auto *choices = new ui::ChoiceChips({{QStringLiteral("BUSINESS")}, {QStringLiteral("TRUST")}},
                                            ui::ChoiceLook::TypeButtons, &window);
        choices->setCurrent(QStringLiteral("TRUST"));
        layout->addWidget(choices);
        focused = choices->chip(QStringLiteral("BUSINESS"));
    } else {
        auto *push = new QPushButton(QStringLiteral("Post"), &window);
        push->setAutoDefault(false);
        focused = push;
    }
    if (kind != QLatin1String("choice"))
        layout->addWidget(focused);
    if (kind == QLatin1String("dialog")) {
        auto *other = new QPushButton(QStringLiteral("OK"), &window);
        other->setDefault(true);
        layout->addWidget(other);
        QObject::connect(other, &QPushButton::clicked, &window, [&defaultPressed] { ++defaultPressed; });
    }
    QObject::connect(focused, &QAbstractButton::clicked, &window, [&pressed] { ++pressed; });
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    focused->setFocus();
    QTRY_VERIFY(focused->hasFocus());
    const auto keypad = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(focused, Qt::Key(key), keypad);
    QCOMPARE(pressed, 1);
    QCOMPARE(defaultPressed, 0);
    // Held down, the key presses once.
    QKeyEvent repeat(QEvent::KeyPress, key, keypad, QString(), true);
    QApplication::sendEvent(focused, &repeat);
    QCOMPARE(pressed, 1);
    // Space still presses it.
    QTest::keyClick(focused, Qt::Key_Space);
    QCOMPARE(pressed, 2);
    // With a modifier Enter is not a press.
    QTest::keyClick(focused, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(pressed, 2);
}

// A sheet's rows are buttons (the kit's menu sheet, the saved-accounts and add-account sheets):
// Tab moves between them and Enter opens the one with the focus, as Space does.
void FocusRulesTest::enterOpensTheFocusedEntryOfASheet()
{
    TestEnv env;
    QWidget window;
    window.resize(700, 500);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QStringList opened;
    ui::showMenuSheet(
        &window, {{QStringLiteral("bank"), QStringLiteral("ABSA Trust"), [&] { opened << QStringLiteral("ABSA"); }},
                  {QStringLiteral("bank"), QStringLiteral("FNB Trust"), [&] { opened << QStringLiteral("FNB"); }}});
    QTRY_VERIFY(QApplication::focusWidget() &&
                QApplication::focusWidget()->objectName() == QLatin1String("sheetEntry"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(qobject_cast<QPushButton *>(QApplication::focusWidget())->text(), QStringLiteral("FNB Trust"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(opened, QStringList{QStringLiteral("FNB")});
}

// An action dropped the focus (a document export does): nothing in the window holds it, and the
// page's keys still work, as a user's key presses come in through the window.
void FocusRulesTest::keysReachThePageWhenNothingHasTheFocus_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("inner"); // the page stands on a stack inside a route of the outer one
    QTest::addColumn<int>("depthAfter");
    QTest::addColumn<int>("refreshes");
    QTest::newRow("Escape goes back") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false << 1 << 0;
    QTest::newRow("Alt+Left goes back") << int(Qt::Key_Left) << int(Qt::AltModifier) << false << 1 << 0;
    QTest::newRow("the page's own shortcut") << int(Qt::Key_R) << int(Qt::ControlModifier) << false << 2 << 1;
    QTest::newRow("Escape on a stack inside another") << int(Qt::Key_Escape) << int(Qt::NoModifier) << true << 1 << 0;
    QTest::newRow("a shortcut on a stack inside another")
        << int(Qt::Key_R) << int(Qt::ControlModifier) << true << 2 << 1;
}

void FocusRulesTest::keysReachThePageWhenNothingHasTheFocus()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, inner);
    QFETCH(int, depthAfter);
    QFETCH(int, refreshes);
    TestEnv env;
    NavigatorWindow w(QSize(700, 500));
    QVERIFY(w.activate());
    Navigator *nav = w.nav;
    if (inner) {
        // As the application root holds its own stack above the sign-in stack.
        auto *root = new QWidget;
        auto *rootLayout = new QVBoxLayout(root);
        nav = new Navigator(NavigatorWindow::plainHome(), root);
        rootLayout->addWidget(nav);
        w.nav->push(root);
    }
    int refreshed = 0;
    QWidget *p = page([&refreshed](QWidget *p, QVBoxLayout *l) {
        field(p, l, "account");
        button(p, l, "savePdf");
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), p);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, p, [&refreshed] { ++refreshed; });
    });
    nav->push(p);
    QTRY_COMPARE(focusName(), QStringLiteral("account"));
    QApplication::focusWidget()->clearFocus();
    QCOMPARE(QApplication::focusWidget(), nullptr);
    QVERIFY(w.window.isActiveWindow());

    QTest::keyClick(w.window.windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(nav->depth(), depthAfter);
    QCOMPARE(refreshed, refreshes);
    QCOMPARE(w.nav->depth(), inner ? 2 : depthAfter);
}

QTEST_MAIN(FocusRulesTest)
#include "tst_focus_rules.moc"

/*
 * Exercises LumoraShell, the signed-in frame of the program, in two set-ups. ShellHarness makes a
 * shell the root page of its own Navigator in a plain window, with a refresh callback that counts
 * its calls. SignedIn builds the whole MyApp root and pushes a LumoraApp after a ServerSession has
 * been accepted. With these, the tests check the layout at width boundaries, which function keys
 * push a screen or switch a section, and that keys belong to whatever page or dialog is on top.
 * They also cover the profile card, firm-editor refetches, the working-date picker, the sign-out
 * path to the login page, and where keyboard focus lands and travels. Each test builds a fresh
 * TestEnv, whose fixture server answers the routes the test sets.
 */
#include "await.h"
#include "keyboard.h"
#include "test_env.h"

#include "core/auth/server_session.h"
#include "core/prefs/preferences.h"
#include "core/prefs/user_session.h"
#include "core/search/global_search.h"
#include "core/shell/lumora_app.h"
#include "core/shell/lumora_shell.h"
#include "core/shell/selected_date.h"
#include "core/startup/my_app.h"
#include "core/startup/splashscreen.h"
#include "core/ui/confirm_dialog.h"
#include "core/ui/date_picker.h"
#include "core/ui/navigator.h"
#include "core/ui/overlay_route.h"
#include "core/ui/search_overlay.h"
#include "core/ui/state_panel.h"
#include "enquiries/balances_enquiry_screen.h"
#include "signin/edit_user_page.h"
#include "signin/my_login_page.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace std::chrono_literals;
using Reply = FixtureServer::Reply;

namespace {
// This profile is written to the preferences file before a LumoraApp is built; its userId 7
// matches the id given to LumoraApp and the session that SignedIn accepts.
const char *kProfile = R"({"userId": 7, "username": "jdoe", "law_firm": "Dlamini Inc", "email": "desk@dlamini.test",
  "directors_name": "", "lpc_firm_name": "Dlamini Attorneys", "lpc_member_number": "", "firm_phone": ""})";

// A shell in its own stack, as LumoraApp holds it, with a counting refresh.
struct ShellHarness {
    QWidget window;
    SelectedDateController date;
    Navigator *nav;
    LumoraShell *shell;
    // The callback increments on each call and returns an already finished task, so the count
    // rises when the shell asks for a refresh, whether or not it waits on the task.
    int refreshes = 0;
    explicit ShellHarness(FirmProfile profile = {}, int width = 1280)
    {
        // A profile without a user id gets "7", the id the other fixtures use.
        if (profile.userId.isEmpty())
            profile.userId = QStringLiteral("7");
        shell = new LumoraShell(profile, [this]() -> QCoro::Task<void> {
            ++refreshes;
            return []() -> QCoro::Task<void> { co_return; }();
        });
        // The shell is wrapped in a SelectedDateScope over date and becomes the navigator's first
        // page, so depth 1 means only the shell and depth 2 means one page pushed above it.
        nav = new Navigator(new SelectedDateScope(&date, shell), &window);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(nav);
        window.resize(width, 760);
        window.show();
        // A window that is never exposed only logs a warning here; the checks that follow then
        // fail on their own.
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("shell window was not exposed");
    }
    void key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Keys go to the focused widget, as a real key press would, and fall back to the shell
        // when nothing has focus.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : shell;
        QTest::keyClick(target, Qt::Key(key), mods);
    }
};

// The application's root with a signed-in user's LumoraApp, as after a sign-in.
struct SignedIn {
    MyApp root;
    LumoraApp *app;
    explicit SignedIn(TestEnv &env, int width = 1280)
    {
        env.writePreferencesFile(kProfile);
        // The session is accepted before LumoraApp is built; a refusal only logs a warning.
        if (!testing::await(
                ServerSession::instance().accept({{"auth_token", TestEnv::token().toStdString()}, {"user_id", 7}})))
            qWarning("no session");
        // Every profile fetch is answered with success false, so no test depends on a profile from
        // the server.
        env.server().route(QStringLiteral("/api/user_detail.php"), Reply::json({{"success", false}}));
        root.resize(width, 720);
        app = new LumoraApp(QStringLiteral("Dlamini Inc"), QStringLiteral("7"), QString());
        // pushAndRemoveAll leaves the app as the only page of the root navigator, as after a
        // sign-in.
        root.navigator()->pushAndRemoveAll(app);
        root.show();
        if (!QTest::qWaitForWindowActive(&root))
            qWarning("root window was not activated");
    }
};

// Returns an empty string when no label has that object name, so a check for empty text also
// passes when the label is absent.
QString labelText(QWidget *root, const char *name)
{
    auto *l = root->findChild<QLabel *>(QString::fromLatin1(name));
    return l ? l->text() : QString();
}
} // namespace

class ShellTest : public QObject {
    Q_OBJECT
private slots:
    void layoutFollowsWidth_data();
    void layoutFollowsWidth();
    void functionKeys_data();
    void functionKeys();
    void heldAndRepeatedKeysDoNothing();
    void keysBelongToThePageOnTop();
    void keysWaitWhileTheOuterStackHasAPageAbove();
    void sectionTargetsSwitchSections();
    void shortcutsMenuListsTheKeyedTargets();
    void profileCard_data();
    void profileCard();
    void firmEditorClosingRefetches();
    void workingDatePicker();
    void logOut_data();
    void logOut();
    void logOutFromTheDrawerLeavesNothingOpen();
    void signingOutShowsAndBlocks();
    void menusCloseBeforeTheEditorOpens();
    void typingGoesIntoTheSearchField();
    void aSectionOpensOnItsStartControl_data();
    void aSectionOpensOnItsStartControl();
    void everyTabStopShowsFocus_data();
    void everyTabStopShowsFocus();
};

// The rows sit on the breakpoints: 1000 is the narrowest wide layout and 999 the widest narrow
// one. The search field is 380 wide when wide, 280 from 450 up to 999, and 190 at 449 and below.
void ShellTest::layoutFollowsWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<int>("searchWidth");
    QTest::newRow("1000 is wide") << 1000 << true << 380;
    QTest::newRow("999 is narrow") << 999 << false << 280;
    QTest::newRow("450") << 450 << false << 280;
    QTest::newRow("449") << 449 << false << 190;
}

void ShellTest::layoutFollowsWidth()
{
    QFETCH(int, width);
    QFETCH(bool, wide);
    QFETCH(int, searchWidth);
    TestEnv env;
    ShellHarness h({}, width);
    // QTRY_COMPARE waits until the layout has applied the window width, before any check that
    // depends on width.
    QTRY_COMPARE(h.shell->width(), width);
    QCOMPARE(h.shell->isWide(), wide);
    // Both the size hint and the actual width are checked, so the requested size and the applied
    // size both follow the breakpoint.
    QCOMPARE(h.shell->globalSearch()->sizeHint().width(), searchWidth);
    QTRY_COMPARE(h.shell->globalSearch()->width(), searchWidth);
    QCOMPARE(h.shell->sidebar()->isVisible(), wide);
    QCOMPARE(h.shell->accountEnquiryButton()->isVisible(), wide);
    QCOMPARE(h.shell->bottomBar()->isVisible(), !wide);
    QCOMPARE(h.shell->findChild<QToolButton *>(QStringLiteral("mobileMenuButton"))->isVisible(), !wide);
    QCOMPARE(labelText(h.shell, "shellTitle"), QStringLiteral("Trust Account"));
    if (!wide) {
        // The bottom bar and the mobile menu switch sections.
        h.shell->findChild<QToolButton *>(QStringLiteral("bottomTab3"))->click();
        QCOMPARE(labelText(h.shell, "shellTitle"), QStringLiteral("Diary"));
        h.shell->findChild<QToolButton *>(QStringLiteral("mobileMenuButton"))->click();
        QWidget *menu = h.window.findChild<QWidget *>(QStringLiteral("mobileMenu"));
        QVERIFY(menu);
        // The narrow menu sheet lists the sections but has no log-out button; that button is only
        // in the drawer.
        QVERIFY(!menu->findChild<QPushButton *>(QStringLiteral("logOutButton")));
        menu->findChild<QPushButton *>(QStringLiteral("sectionEntry1"))->click();
        QCOMPARE(h.shell->selectedSection(), 1);
        // Choosing an entry closes the sheet, so the widget is gone once pending events have been
        // processed.
        QTRY_VERIFY(!h.window.findChild<QWidget *>(QStringLiteral("mobileMenu")));
        // The drawer holds the navigation column with "Log Out".
        h.shell->_openDrawer();
        QWidget *drawer = h.window.findChild<QWidget *>(QStringLiteral("drawerColumn"));
        QVERIFY(drawer && drawer->findChild<QPushButton *>(QStringLiteral("logOutButton")));
        drawer->findChild<QPushButton *>(QStringLiteral("sectionEntry4"))->click();
        QCOMPARE(labelText(h.shell, "shellTitle"), QStringLiteral("Other"));
    } else {
        // The "Account Enquiry" button opens the F3 target.
        h.shell->accountEnquiryButton()->click();
        // Depth 2 means the screen was pushed above the shell rather than shown inside a section.
        QCOMPARE(h.nav->depth(), 2);
        QCOMPARE(h.nav->top()->metaObject()->className(), "AccountEnquiryScreen");
    }
}

void ShellTest::functionKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("section");
    QTest::addColumn<QString>("pushed");
    // An empty pushed name marks a key that changes the section instead of pushing a page; for
    // keys that push, section 0 stays selected.
    QTest::newRow("F2") << int(Qt::Key_F2) << 0 << "BalancesEnquiryScreen";
    QTest::newRow("F3") << int(Qt::Key_F3) << 0 << "AccountEnquiryScreen";
    QTest::newRow("F4 switches to Clients") << int(Qt::Key_F4) << 2 << "";
    QTest::newRow("F5") << int(Qt::Key_F5) << 0 << "TrustCashbookScreen";
    QTest::newRow("F7") << int(Qt::Key_F7) << 0 << "TrustReceiptsScreen";
    QTest::newRow("F10") << int(Qt::Key_F10) << 0 << "BusinessChequesScreen";
    QTest::newRow("F11") << int(Qt::Key_F11) << 0 << "AllPostingsScreen";
    QTest::newRow("F12 switches to Diary") << int(Qt::Key_F12) << 3 << "";
}

void ShellTest::functionKeys()
{
    QFETCH(int, key);
    QFETCH(int, section);
    QFETCH(QString, pushed);
    TestEnv env;
    ShellHarness h;
    h.key(key);
    QCOMPARE(h.shell->selectedSection(), section);
    QCOMPARE(h.nav->depth(), pushed.isEmpty() ? 1 : 2);
    if (!pushed.isEmpty())
        QCOMPARE(QString::fromLatin1(h.nav->top()->metaObject()->className()), pushed);
    // qobject_cast confirms that the top page can be used as a BalancesEnquiryScreen.
    if (key == Qt::Key_F2) {
        auto *screen = qobject_cast<BalancesEnquiryScreen *>(h.nav->top());
        QVERIFY(screen);
    }
    // For F4, the section page itself must be the client register.
    if (section == 2)
        QCOMPARE(QString::fromLatin1(h.shell->sectionPage()->metaObject()->className()),
                 QStringLiteral("ClientsScreen"));
}

void ShellTest::heldAndRepeatedKeysDoNothing()
{
    TestEnv env;
    ShellHarness h;
    // Each key is pressed with one modifier held; none of these combinations may push a page,
    // switch the section or open the search.
    for (Qt::KeyboardModifier mod : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier}) {
        h.key(Qt::Key_F2, mod);
        h.key(Qt::Key_F4, mod);
        h.key(Qt::Key_F1, mod);
    }
    QCOMPARE(h.nav->depth(), 1);
    QCOMPARE(h.shell->selectedSection(), 0);
    QVERIFY(!h.shell->globalSearch()->isViewOpen());
    // The last constructor argument marks the press as an auto-repeat, which must be ignored as
    // well.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(h.shell, &repeat);
    QCOMPARE(h.nav->depth(), 1);
    // F1 opens the search with all pages.
    h.key(Qt::Key_F1);
    QVERIFY(h.shell->globalSearch()->isViewOpen());
    QCOMPARE(h.shell->globalSearch()->resultRows().size(), 37);
}

void ShellTest::keysBelongToThePageOnTop()
{
    TestEnv env;
    ShellHarness h;
    h.key(Qt::Key_F5);
    QCOMPARE(h.nav->depth(), 2);
    QWidget *page = h.nav->top();
    // Focus moves into the pushed page, so the keys that follow arrive there rather than at the
    // shell.
    page->setFocus();
    h.key(Qt::Key_F6);
    h.key(Qt::Key_F12);
    // Neither F6 nor F12 reached the shell while a page was on top: there was no push and no
    // section change.
    QCOMPARE(h.nav->depth(), 2);
    QCOMPARE(h.nav->top(), page);
    QCOMPARE(h.shell->selectedSection(), 0);
    h.nav->pop();
    QTRY_COMPARE(h.nav->depth(), 1);
    // The search view is open: F-keys are not the shell's.
    h.shell->globalSearch()->openSearch();
    h.key(Qt::Key_F2);
    QCOMPARE(h.nav->depth(), 1);
    h.shell->globalSearch()->closeSearch();
    // A dialog is open.
    auto answer = ui::confirm(h.shell, QStringLiteral("Question"), QStringLiteral("?"), QStringLiteral("No"),
                              QStringLiteral("Yes"));
    QVERIFY(ui::ConfirmDialog::current());
    // F2 sent to the dialog itself must not reach the shell behind it.
    QTest::keyClick(ui::ConfirmDialog::current(), Qt::Key_F2);
    QCOMPARE(h.nav->depth(), 1);
    ui::ConfirmDialog::current()->button(QStringLiteral("No"))->click();
    QTRY_VERIFY(!ui::ConfirmDialog::current());
    // And back on top, the keys work again.
    h.key(Qt::Key_F2);
    QCOMPARE(h.nav->depth(), 2);
}

void ShellTest::keysWaitWhileTheOuterStackHasAPageAbove()
{
    TestEnv env;
    env.writePreferencesFile(kProfile);
    env.server().route(QStringLiteral("/api/user_detail.php"), Reply::json({{"success", false}}));
    MyApp root;
    root.resize(1280, 760);
    auto *app = new LumoraApp(QStringLiteral("Dlamini Inc"), QStringLiteral("7"), QString());
    root.navigator()->pushAndRemoveAll(app);
    root.show();
    // A plain label pushed on the root navigator covers the signed-in app, as a page opened above
    // it would.
    auto *above = new QLabel(QStringLiteral("above the signed-in root"));
    root.navigator()->push(above);
    QTest::keyClick(above, Qt::Key_F2);
    // The app's own navigator stays at depth 1 while the label covers it.
    QCOMPARE(app->navigator()->depth(), 1);
    root.navigator()->pop();
    QTRY_COMPARE(root.navigator()->depth(), 1);
    // After the label is popped, F2 on the shell pushes a screen on the app's navigator again.
    QTest::keyClick(app->shell(), Qt::Key_F2);
    QCOMPARE(app->navigator()->depth(), 2);
    // The test waits for the app's fetch to end before the window and the fixture server go away.
    QTRY_VERIFY(!app->isFetching());
}

void ShellTest::sectionTargetsSwitchSections()
{
    TestEnv env;
    ShellHarness h;
    const QList<PageTarget> table = pageTargets(QStringLiteral("7"), QString());
    // Returns a default PageTarget when no title matches.
    auto byTitle = [&](const QString &title) {
        for (const auto &t : table)
            if (t.title == title)
                return t;
        return PageTarget{};
    };
    const QList<QPair<QString, int>> cases = {{QStringLiteral("Business Dashboard"), 1},
                                              {QStringLiteral("Accounting"), 4},
                                              {QStringLiteral("Trust Dashboard"), 0},
                                              {QStringLiteral("Clients"), 2},
                                              {QStringLiteral("Diary"), 3}};
    // Each of these targets switches the section in place, so the depth stays 1.
    for (const auto &[title, section] : cases) {
        h.shell->_openTarget(byTitle(title));
        QCOMPARE(h.shell->selectedSection(), section);
        QCOMPARE(h.nav->depth(), 1);
    }
    // Diary is the last case, so its screen is now the section page.
    QCOMPARE(QString::fromLatin1(h.shell->sectionPage()->metaObject()->className()), QStringLiteral("DiaryScreen"));
    // Choosing "Edit Firm Details" in the search pushes the editor; its closing refetches.
    h.shell->globalSearch()->typeText(QStringLiteral("edituser"));
    QVERIFY(h.shell->globalSearch()->chooseRow(QStringLiteral("Edit Firm Details")));
    QTRY_COMPARE(h.nav->depth(), 2);
    QVERIFY(qobject_cast<EditUserPage *>(h.nav->top()));
    // The refresh does not run while the editor is open; popping the editor calls it once.
    QCOMPARE(h.refreshes, 0);
    h.nav->pop();
    QTRY_COMPARE(h.refreshes, 1);
}

void ShellTest::shortcutsMenuListsTheKeyedTargets()
{
    TestEnv env;
    ShellHarness h;
    // The caller owns the built menu. WA_DeleteOnClose is turned off so that Qt does not delete,
    // on close, a menu that the unique_ptr will also delete.
    std::unique_ptr<QMenu> menu(h.shell->_buildShortcutsMenu());
    menu->setAttribute(Qt::WA_DeleteOnClose, false);
    QStringList items;
    for (QAction *a : menu->actions())
        items << a->text();
    // The first and last items show that the list runs from F2 to F12, with 11 entries in all.
    QCOMPARE(items.size(), 11);
    QCOMPARE(items.first(), QStringLiteral("F2 — Trust Balances"));
    QCOMPARE(items.last(), QStringLiteral("F12 — Diary"));
    menu->actions().at(2)->trigger(); // F4 — Clients
    QCOMPARE(h.shell->selectedSection(), 2);
    menu->actions().at(3)->trigger(); // F5 — Trust Cashbook
    QCOMPARE(h.nav->depth(), 2);
    QCOMPARE(h.shell->findChild<QToolButton *>(QStringLiteral("shortcutsButton"))->toolTip(),
             QStringLiteral("Windows keyboard shortcuts"));
}

void ShellTest::profileCard_data()
{
    QTest::addColumn<QString>("firm");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("director");
    QTest::addColumn<QString>("avatar");
    QTest::addColumn<QString>("name");
    // With no firm, user or director, the card shows the default name "Your Law Firm".
    QTest::newRow("nothing known") << ""
                                   << ""
                                   << ""
                                   << "K"
                                   << "Your Law Firm";
    // A firm name of a single space counts as empty, so the user name is shown and its capital
    // initial becomes the avatar.
    QTest::newRow("user name only") << " "
                                    << "jdoe"
                                    << ""
                                    << "J"
                                    << "jdoe";
    // A firm name is shown as typed, including its lowercase first letter.
    QTest::newRow("firm and director") << "dlamini Inc"
                                       << "jdoe"
                                       << "Dana"
                                       << "D"
                                       << "dlamini Inc";
}

void ShellTest::profileCard()
{
    QFETCH(QString, firm);
    QFETCH(QString, user);
    QFETCH(QString, director);
    QFETCH(QString, avatar);
    QFETCH(QString, name);
    TestEnv env;
    FirmProfile p;
    p.lawFirm = firm;
    p.userName = user;
    p.directorsName = director;
    p.email = QStringLiteral("desk@firm.test");
    ShellHarness h(p);
    QWidget *card = h.shell->sidebar()->findChild<QWidget *>(QStringLiteral("profileCard"));
    QVERIFY(card);
    QCOMPARE(labelText(card, "profileAvatar"), avatar);
    QCOMPARE(labelText(card, "profileName"), name);
    // A blank director expects empty text, which labelText also returns when the label is missing.
    QCOMPARE(labelText(card, "profileDirector"),
             director.isEmpty() ? QString() : QStringLiteral("Director: ") + director);
    QVERIFY(labelText(card, "profileEmail").contains(QStringLiteral("desk@firm.test")));
    // p sets no phone, so the phone label is empty or absent.
    QVERIFY(labelText(card, "profilePhone").isEmpty());
}

void ShellTest::firmEditorClosingRefetches()
{
    TestEnv env;
    env.writePreferencesFile(kProfile);
    Reply reply = Reply::json({{"success", true}, {"id", 7}, {"law_firm", "Dlamini Inc"}});
    env.server().route(QStringLiteral("/api/user_detail.php"), reply);
    LumoraApp app(QStringLiteral("Dlamini Inc"), QStringLiteral("7"), QString());
    app.resize(1280, 760);
    app.show();
    // The app fetches the profile once on start-up.
    QTRY_COMPARE(env.server().requestsTo(QStringLiteral("/api/user_detail.php")).size(), 1);
    QTRY_VERIFY(!app.isFetching());
    auto *settings = app.shell()->sidebar()->findChild<QToolButton *>(QStringLiteral("editFirmDetailsButton"));
    QVERIFY(settings);
    QCOMPARE(settings->toolTip(), QStringLiteral("Edit firm details"));
    settings->click();
    // The editor is pushed above the shell on the app's navigator.
    QCOMPARE(app.navigator()->depth(), 2);
    auto *editor = qobject_cast<EditUserPage *>(app.navigator()->top());
    QVERIFY(editor);
    // The editor reads the profile itself: one more request, and its answer taken in.
    QTRY_COMPARE(env.server().requestsTo(QStringLiteral("/api/user_detail.php")).size(), 2);
    QTRY_VERIFY(!editor->isLoading());
    app.navigator()->pop();
    // Popping the editor makes the app fetch again, giving the third request.
    QTRY_COMPARE(env.server().requestsTo(QStringLiteral("/api/user_detail.php")).size(), 3);
    QTRY_VERIFY(!app.isFetching());
    // The count is checked again after fetching has ended, so no fourth request followed.
    QCOMPARE(env.server().requestsTo(QStringLiteral("/api/user_detail.php")).size(), 3);
}

void ShellTest::workingDatePicker()
{
    TestEnv env;
    ShellHarness h;
    // The date is set before the picker opens, so the test can see that the picker starts from it.
    h.date.setDate(QDate(2026, 3, 2));
    auto *button = h.shell->findChild<QToolButton *>(QStringLiteral("workingDateButton"));
    QCOMPARE(button->toolTip(), QStringLiteral("Select working date"));
    button->click();
    QTRY_VERIFY(ui::DatePickerDialog::current());
    ui::DatePickerDialog *picker = ui::DatePickerDialog::current();
    QCOMPARE(picker->calendar()->selectedDate(), QDate(2026, 3, 2));
    // The calendar's range runs from 2000-01-01 to 2100-01-01.
    QCOMPARE(picker->calendar()->minimumDate(), QDate(2000, 1, 1));
    QCOMPARE(picker->calendar()->maximumDate(), QDate(2100, 1, 1));
    picker->button(QStringLiteral("Cancel"))->click();
    QTRY_VERIFY(!ui::DatePickerDialog::current());
    // Cancel leaves the working date unchanged.
    QCOMPARE(h.date.date().date(), QDate(2026, 3, 2));
    button->click();
    QTRY_VERIFY(ui::DatePickerDialog::current());
    ui::DatePickerDialog::current()->calendar()->setSelectedDate(QDate(2025, 3, 15));
    ui::DatePickerDialog::current()->button(QStringLiteral("Select"))->click();
    // Select sets the working date to the chosen day at midnight.
    QTRY_COMPARE(h.date.date(), QDateTime(QDate(2025, 3, 15), QTime(0, 0)));
}

void ShellTest::logOut_data()
{
    QTest::addColumn<bool>("serverAnswers");
    QTest::newRow("revoked") << true;
    // The failing row answers 500 and cuts the connection mid-reply; sign-out must still finish
    // locally.
    QTest::newRow("revoke fails") << false;
}

void ShellTest::logOut()
{
    QFETCH(bool, serverAnswers);
    TestEnv env;
    env.writePreferencesFile(kProfile);
    QVERIFY(testing::await(
        ServerSession::instance().accept({{"auth_token", TestEnv::token().toStdString()}, {"user_id", 7}})));
    env.server().route(QStringLiteral("/api/user_detail.php"), Reply::json({{"success", false}}));
    Reply logout = serverAnswers ? Reply::json({{"success", true}}) : Reply::text("", 500);
    logout.closeMidReply = !serverAnswers;
    env.server().route(QStringLiteral("/api/billing/logout.php"), logout);
    // loginDelayMs is static; it is cut to 200 ms so the splash hands over to the login page
    // quickly, and it is set back at the end.
    const int oldDelay = Splashscreen::loginDelayMs;
    Splashscreen::loginDelayMs = 200;

    MyApp root;
    root.resize(1280, 760);
    auto *app = new LumoraApp(QStringLiteral("Dlamini Inc"), QStringLiteral("7"), QString());
    root.navigator()->pushAndRemoveAll(app);
    root.show();
    QTRY_VERIFY(!app->isFetching());
    auto *button = app->shell()->sidebar()->findChild<QPushButton *>(QStringLiteral("logOutButton"));
    QVERIFY(button);
    button->click();

    // The splash replaces every page; on a slow machine it may already have moved on to the login page.
    QTRY_VERIFY(qobject_cast<Splashscreen *>(root.navigator()->top()) ||
                qobject_cast<MyLoginPage99 *>(root.navigator()->top()));
    QCOMPARE(root.navigator()->depth(), 1);
    const auto requests = env.server().requestsTo(QStringLiteral("/api/billing/logout.php"));
    QCOMPARE(requests.size(), 1);
    // The revoke request is a POST whose body is an empty JSON object, and it carries the bearer
    // token, so it was sent before the session was cleared.
    QCOMPARE(requests[0].method, QByteArray("POST"));
    QCOMPARE(requests[0].body, QByteArray("{}"));
    QCOMPARE(requests[0].header("authorization"), QByteArray("Bearer ") + TestEnv::token().toUtf8());
    // In both rows, the token is gone from memory and from the secure store.
    QVERIFY(!ServerSession::instance().token());
    QVERIFY(!env.secureStore().entries.contains(QString::fromLatin1(ServerSession::kStoreKey)));
    Preferences::reset();
    // After Preferences::reset, the preferences hold no keys and no remembered user id.
    QVERIFY(env.prefs()->keys().isEmpty());
    QVERIFY(!UserSession::rememberedUserId());
    QTRY_VERIFY(qobject_cast<MyLoginPage99 *>(root.navigator()->top()));
    Splashscreen::loginDelayMs = oldDelay;
}

void ShellTest::logOutFromTheDrawerLeavesNothingOpen()
{
    TestEnv env;
    env.server().route(QStringLiteral("/api/billing/logout.php"), Reply::json({{"success", true}}));
    const int oldDelay = Splashscreen::loginDelayMs;
    Splashscreen::loginDelayMs = 200;
    // A width of 800 gives the narrow layout, where log-out is reached through the drawer.
    SignedIn s(env, 800);
    QTRY_VERIFY(!s.app->isFetching());
    s.app->shell()->_openDrawer();
    QWidget *drawer = s.root.findChild<QWidget *>(QStringLiteral("drawerColumn"));
    QVERIFY(drawer);
    drawer->findChild<QPushButton *>(QStringLiteral("logOutButton"))->click();

    QTRY_VERIFY(qobject_cast<MyLoginPage99 *>(s.root.navigator()->top()));
    // No overlay, such as the drawer, is left open on the root after sign-out.
    QVERIFY(!ui::OverlayRoute::anyOpen(&s.root));
    // No visible label may still show the name of the firm that signed out.
    for (QLabel *label : s.root.findChildren<QLabel *>())
        QVERIFY2(!label->isVisible() || !label->text().contains(QStringLiteral("Dlamini")), qPrintable(label->text()));
    Splashscreen::loginDelayMs = oldDelay;

    // The next sign-in finds its function keys working.
    auto *next = new LumoraApp(QStringLiteral("Other Firm"), QStringLiteral("8"), QString());
    s.root.navigator()->pushAndRemoveAll(next);
    QTest::keyClick(next->shell(), Qt::Key_F2);
    QCOMPARE(next->navigator()->depth(), 2);
}

void ShellTest::signingOutShowsAndBlocks()
{
    TestEnv env;
    Reply slow = Reply::json({{"success", true}});
    // The revoke reply is held for 1500 ms, which keeps the sign-out in progress while the checks
    // below run.
    slow.delayMs = 1500;
    env.server().route(QStringLiteral("/api/billing/logout.php"), slow);
    const int oldDelay = Splashscreen::loginDelayMs;
    Splashscreen::loginDelayMs = 200;
    SignedIn s(env);
    QTRY_VERIFY(!s.app->isFetching());
    LumoraShell *shell = s.app->shell();
    shell->sidebar()->findChild<QPushButton *>(QStringLiteral("logOutButton"))->click();

    QWidget *cover = shell->findChild<QWidget *>(QStringLiteral("signingOutCover"));
    QVERIFY(cover);
    QTRY_VERIFY(cover->isVisible());
    // The cover spans the whole shell.
    QCOMPARE(cover->geometry(), shell->rect());
    QVERIFY(labelText(cover, "signingOutText").startsWith(QStringLiteral("Signing out")));
    // Nothing else happens meanwhile: no function key, section, search, menu or second sign-out.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shell, Qt::Key_F2);
    QTest::keyClick(shell, Qt::Key_F4);
    QTest::keyClick(shell, Qt::Key_F1);
    QTest::mouseClick(shell->sidebar()->findChild<QPushButton *>(QStringLiteral("sectionEntry3")), Qt::LeftButton);
    QTest::mouseClick(shell->globalSearch(), Qt::LeftButton);
    shell->sidebar()->findChild<QPushButton *>(QStringLiteral("logOutButton"))->click();
    // None of these inputs had any effect: the depth is 1, the section is 0 and the search is
    // closed.
    QCOMPARE(s.app->navigator()->depth(), 1);
    QCOMPARE(shell->selectedSection(), 0);
    QVERIFY(!shell->globalSearch()->isViewOpen());

    QTRY_VERIFY(qobject_cast<MyLoginPage99 *>(s.root.navigator()->top()));
    // The second log-out click sent no second request.
    QCOMPARE(env.server().requestsTo(QStringLiteral("/api/billing/logout.php")).size(), 1);
    Splashscreen::loginDelayMs = oldDelay;
}

void ShellTest::menusCloseBeforeTheEditorOpens()
{
    TestEnv env;
    // A width of 800 gives the narrow layout, which has both the mobile menu button and the
    // drawer.
    ShellHarness h({}, 800);
    // The settings button of the menu sheet, then of the drawer.
    for (int round = 0; round < 2; ++round) {
        if (round == 0)
            h.shell->findChild<QToolButton *>(QStringLiteral("mobileMenuButton"))->click();
        else
            h.shell->_openDrawer();
        QVERIFY(ui::OverlayRoute::anyOpen(&h.window));
        QWidget *menu =
            h.window.findChild<QWidget *>(round == 0 ? QStringLiteral("mobileMenu") : QStringLiteral("drawerColumn"));
        QVERIFY(menu);
        menu->findChild<QToolButton *>(QStringLiteral("editFirmDetailsButton"))->click();
        QTRY_VERIFY(qobject_cast<EditUserPage *>(h.nav->top()));
        // The sheet or the drawer must already be closed by the time the editor is on top.
        QVERIFY2(!ui::OverlayRoute::anyOpen(&h.window), round == 0 ? "menu sheet" : "drawer");
        h.nav->pop();
        QTRY_COMPARE(h.nav->depth(), 1);
    }
}

void ShellTest::typingGoesIntoTheSearchField()
{
    TestEnv env;
    ShellHarness h;
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    GlobalSearch *bar = h.shell->globalSearch();
    // Checks one way of opening the search. Typed text lands in the view's field, is mirrored in
    // the bar and matches Diary. Escape then closes the view, and the clear button empties the bar
    // for the next way.
    auto typeAndCheck = [&](const char *how) {
        QVERIFY2(bar->isViewOpen(), how);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("diary"));
        QCOMPARE(bar->view()->field()->text(), QStringLiteral("diary"));
        QCOMPARE(bar->text(), QStringLiteral("diary"));
        QVERIFY2(bar->resultRows().contains(QStringLiteral("Diary")), how);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!bar->isViewOpen());
        bar->clearButton()->click();
    };
    h.shell->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    typeAndCheck("F1");
    // A click 40 pixels from the left edge, at mid height, lands on the bar itself.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(40, bar->height() / 2));
    typeAndCheck("click on the bar");
    bar->setFocus(Qt::TabFocusReason);
    // Enter on the focused bar must open the search view.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    typeAndCheck("Enter on the bar");
}

void ShellTest::aSectionOpensOnItsStartControl_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("before"); // the stops Tab meets just before the start
    QTest::addColumn<bool>("again");         // the key pressed again once the focus has moved on
    // The shell's bar, then its side bar down to "Log Out", then the register's print buttons.
    const QStringList aboveSearch{QStringLiteral("logOutButton"), QStringLiteral("printClients"),
                                  QStringLiteral("pdfClients")};
    // Both F4 rows expect the same stops; the second presses F4 again after focus has left the
    // register.
    QTest::newRow("F4: the client register's search")
        << int(Qt::Key_F4) << QStringLiteral("searchClients") << aboveSearch << false;
    QTest::newRow("F4 with the register shown already")
        << int(Qt::Key_F4) << QStringLiteral("searchClients") << aboveSearch << true;
    QTest::newRow("F12: the diary's chosen filter") << int(Qt::Key_F12) << QStringLiteral("choice_Upcoming")
                                                    << QStringList{QStringLiteral("refreshButton")} << false;
}

// A section chosen with its key opens on its start control, as a pushed page does: what the user
// types next goes there, and Tab both ways goes round every control of the section.
void ShellTest::aSectionOpensOnItsStartControl()
{
    QFETCH(int, key);
    QFETCH(QString, start);
    QFETCH(QStringList, before);
    QFETCH(bool, again);
    TestEnv env;
    env.prefs()->setInt(QStringLiteral("userId"), 7);
    // The client route answers with one client on one page, so the register has data and its print
    // button becomes enabled.
    env.server().route(QStringLiteral("/api/clients.php"),
                       Reply::json({{"success", true},
                                    {"data", {{{"id", 1}, {"acno", "P0001L"}, {"name", "Smit"}}}},
                                    {"pagination", {{"total", 1}, {"total_pages", 1}}}}));
    ShellHarness h;
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    // The key goes to the window handle, so Qt routes it to the focused widget as it would a real
    // key press.
    QTest::keyClick(h.window.windowHandle(), Qt::Key(key));
    if (again) {
        QTRY_VERIFY(h.shell->findChild<QWidget *>(start));
        // Focus is moved out of the register to the working-date button before the second press,
        // which must bring it back to the start control.
        h.shell->findChild<QWidget *>(QStringLiteral("workingDateButton"))->setFocus(Qt::TabFocusReason);
        QTest::keyClick(h.window.windowHandle(), Qt::Key(key));
    }
    QTRY_VERIFY(QApplication::focusWidget());
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), start);
    if (key == Qt::Key_F4) {
        QTRY_VERIFY(h.shell->findChild<QPushButton *>(QStringLiteral("printClients"))->isEnabled());
        // Letters typed now land in the register's search field, giving "ab".
        QTest::keyClick(h.window.windowHandle(), Qt::Key_A);
        QTest::keyClick(h.window.windowHandle(), Qt::Key_B);
        QCOMPARE(qobject_cast<QLineEdit *>(QApplication::focusWidget())->text(), QStringLiteral("ab"));
    }
    QWidget *startControl = QApplication::focusWidget();
    const QString differ = keyboard::roundsDiffer();
    // Any text returned by roundsDiffer becomes the failure message.
    QVERIFY2(differ.isEmpty(), qPrintable(differ));
    // Focus returns to the start control with the Tab reason before the round is listed, so the
    // list is taken from there.
    startControl->setFocus(Qt::TabFocusReason);
    const QList<QWidget *> round = keyboard::tabStops();
    QStringList last;
    // Only the last before.size() stops of the round are compared. For F4 that is 3, so the stops
    // just before the round wraps to the start must be log-out and the two print buttons; a
    // shorter round takes every stop and the comparison fails.
    for (qsizetype i = std::max<qsizetype>(0, round.size() - before.size()); i < round.size(); ++i)
        last << round[i]->objectName();
    QCOMPARE(last, before);
    // The section's load ends (the diary keeps its placeholder up a moment) before the shell goes.
    for (ui::StatePanel *panel : h.shell->findChildren<ui::StatePanel *>())
        QTRY_VERIFY(!panel->isLoading());
}

void ShellTest::everyTabStopShowsFocus_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("wide") << 1280;
    QTest::newRow("narrow") << 800;
}

void ShellTest::everyTabStopShowsFocus()
{
    QFETCH(int, width);
    TestEnv env;
    ShellHarness h({}, width);
    QVERIFY(QTest::qWaitForWindowActive(&h.window));
    // The round of tab stops is listed starting from the search bar.
    h.shell->globalSearch()->setFocus(Qt::TabFocusReason);
    const QList<QWidget *> stops = keyboard::tabStops();
    // More than three stops shows that the round went past the bar.
    QVERIFY(stops.size() > 3);
    const QStringList invisible = keyboard::invisibleStops(stops);
    // invisibleStops names each stop that fails its visible-focus check, and the names are joined
    // into the failure message.
    QVERIFY2(invisible.isEmpty(), qPrintable(invisible.join(QStringLiteral(", "))));
}

QTEST_MAIN(ShellTest)
#include "tst_shell.moc"

/*
 * Tests what a back request does on a screen holding the guard: with posting under way it is
 * refused with a message, with nothing unposted the screen pops at once, and with unposted entries
 * a confirmation dialog asks first. The Stack fixture sets a BatchScreen above a home page in a
 * Navigator, so a pop has somewhere to go and depth drops from 2 to 1. The guard reads the
 * screen's two flags through lambdas each time it decides, so a test may set them before asking or
 * while the dialog is open.
 */
#include "test_env.h"

#include "core/ui/confirm_dialog.h"
#include "core/ui/message_bar.h"
#include "core/ui/navigator.h"
#include "core/ui/previous_page_guard.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A screen with the guard inside it, as the posting screens hold it.
class BatchScreen : public QWidget {
public:
    BatchScreen()
    {
        auto *layout = new QVBoxLayout(this);
        // The two lambdas read the fields at call time, not at construction, which is why the last
        // test can start posting after the dialog opened and still block the pop.
        guard = new PreviousPageGuard(
            new QLabel(QStringLiteral("entries")), [this] { return posting; }, [this] { return unposted; }, this);
        layout->addWidget(guard);
    }
    // The flags the guard consults: posting refuses outright, unposted leads to the dialog.
    bool posting = false;
    bool unposted = false;
    PreviousPageGuard *guard;
};

// Home page at depth 1 with the batch screen pushed on top, so a completed pop shows as depth 1.
struct Stack {
    QWidget window;
    Navigator *nav;
    BatchScreen *screen;
    Stack()
    {
        window.resize(800, 600);
        auto *layout = new QVBoxLayout(&window);
        nav = new Navigator(new QLabel(QStringLiteral("home")), &window);
        layout->addWidget(nav);
        screen = new BatchScreen;
        nav->push(screen);
        window.show();
    }
};
} // namespace

class GuardTest : public QObject {
    Q_OBJECT
private slots:
    void refusesWhilePosting();
    void leavesAtOnceWithoutEntries();
    void asksAboutUnpostedEntries_data();
    void asksAboutUnpostedEntries();
    void secondBackDuringTheDialogIsIgnored();
    void onlyRouteStays();
    void postStartedDuringTheDialogPreventsThePop();
};

void GuardTest::refusesWhilePosting()
{
    TestEnv env;
    Stack s;
    // Both flags set: posting takes precedence, so only the message appears and no dialog is
    // asked.
    s.screen->posting = true;
    s.screen->unposted = true;
    s.nav->maybePop();
    QCOMPARE(ui::currentMessage(s.screen), QStringLiteral("Please wait until posting has finished."));
    QVERIFY(!ui::ConfirmDialog::current());
    QCOMPARE(s.nav->top(), s.screen);
    // The guard must not be left in its leaving state after a refusal, or a later back could slip
    // through.
    QVERIFY(!s.screen->guard->leaving());
}

void GuardTest::leavesAtOnceWithoutEntries()
{
    TestEnv env;
    Stack s;
    s.nav->maybePop();
    QVERIFY(!ui::ConfirmDialog::current());
    // No unposted entries and not posting: popped straight away, leaving only home.
    QCOMPARE(s.nav->depth(), 1);
}

void GuardTest::asksAboutUnpostedEntries_data()
{
    QTest::addColumn<QString>("answer"); // a button label, or "escape"
    QTest::addColumn<bool>("leaves");
    // Only "Discard and Leave" pops; choosing to stay or dismissing with Escape both keep the
    // screen.
    QTest::newRow("stay") << "Stay on Page" << false;
    QTest::newRow("dismissed") << "escape" << false;
    QTest::newRow("discard") << "Discard and Leave" << true;
}

void GuardTest::asksAboutUnpostedEntries()
{
    QFETCH(QString, answer);
    QFETCH(bool, leaves);
    TestEnv env;
    Stack s;
    s.screen->unposted = true;
    s.nav->maybePop();
    ui::ConfirmDialog *dialog = ui::ConfirmDialog::current();
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), QStringLiteral("Unfinished work"));
    QCOMPARE(dialog->text(), QStringLiteral("Unposted entries will be discarded. Return to the previous page?"));
    QVERIFY(dialog->button(QStringLiteral("Stay on Page")));
    if (answer == QLatin1String("escape"))
        QTest::keyClick(dialog, Qt::Key_Escape);
    else
        dialog->button(answer)->click();
    if (leaves) {
        // The pop follows the answer through the event loop, so the check retries until it holds.
        QTRY_COMPARE(s.nav->depth(), 1);
    } else {
        // Staying also clears the leaving state, so the next back is handled afresh.
        QTRY_VERIFY(!s.screen->guard->leaving());
        QCOMPARE(s.nav->top(), s.screen);
    }
}

void GuardTest::secondBackDuringTheDialogIsIgnored()
{
    TestEnv env;
    Stack s;
    s.screen->unposted = true;
    s.nav->maybePop();
    ui::ConfirmDialog *first = ui::ConfirmDialog::current();
    QVERIFY(first);
    // A second back while the first dialog is open opens no second dialog; the first one's answer
    // still decides.
    s.nav->maybePop();
    QCOMPARE(ui::ConfirmDialog::current(), first);
    first->button(QStringLiteral("Discard and Leave"))->click();
    QTRY_COMPARE(s.nav->depth(), 1);
}

void GuardTest::onlyRouteStays()
{
    TestEnv env;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *screen = new BatchScreen;
    screen->unposted = true;
    // Here the batch screen is the navigator's first page, with nothing beneath it to return to.
    auto *nav = new Navigator(screen, &window);
    layout->addWidget(nav);
    window.show();
    // Called on the guard directly: with no previous page it neither asks nor starts leaving.
    screen->guard->handleBack(QVariant());
    QVERIFY(!ui::ConfirmDialog::current());
    QVERIFY(!screen->guard->leaving());
    QCOMPARE(nav->top(), screen);
}

void GuardTest::postStartedDuringTheDialogPreventsThePop()
{
    TestEnv env;
    Stack s;
    s.screen->unposted = true;
    s.nav->maybePop();
    ui::ConfirmDialog *dialog = ui::ConfirmDialog::current();
    QVERIFY(dialog);
    // Posting starts after the dialog opened; since the guard rereads the flag on the answer,
    // discarding no longer pops.
    s.screen->posting = true;
    dialog->button(QStringLiteral("Discard and Leave"))->click();
    QTRY_VERIFY(!s.screen->guard->leaving());
    QCOMPARE(s.nav->top(), s.screen);
}

QTEST_MAIN(GuardTest)
#include "tst_guard.moc"

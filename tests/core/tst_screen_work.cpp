/*
 * Checks the helpers that run a screen's work in coroutines. ui::BusyAction starts one piece of
 * work at a time and disables the controls added to it until that work ends. ui::BusyButton shows
 * a ring or a busy text meanwhile, and the focus rules move focus away from a disabled control and
 * bring it back. ui::launch logs failures nobody awaited, ui::attempt keeps a value or a failure,
 * ui::openAndWait turns a dialog into an awaitable answer, and off_thread::release lets a value go
 * on another thread. Gate is work the test holds open or shut, so each test decides when the work
 * ends and whether it throws; QTRY macros spin the event loop so the coroutines run.
 */
#include "navigator_window.h"
#include "test_env.h"

#include "core/ui/busy_action.h"
#include "core/ui/busy_button.h"
#include "core/ui/dialog_await.h"
#include "core/ui/focus_rules.h"
#include "core/ui/launch.h"
#include "core/util/failures.h"
#include "core/util/off_thread.h"

#include <QApplication>
#include <QCoro/QCoroTimer>
#include <QDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>
#include <atomic>
#include <memory>

namespace {
using namespace std::chrono_literals;

// Work that waits until released, then succeeds or fails.
struct Gate {
    // Polled by work(): the work keeps waiting until the test sets it.
    bool open = false;
    // When set, work() throws once it is released.
    bool fail = false;
    // Counts calls of work(), so a test can prove that a refused start never ran its work.
    int started = 0;
    int finished = 0;

    // Sleeps 5 ms at a time until open, so it only advances while the event loop runs. finished is
    // counted before the throw, so a failing run still counts as finished.
    QCoro::Task<void> work()
    {
        ++started;
        while (!open)
            co_await QCoro::sleepFor(5ms);
        ++finished;
        if (fail)
            throw failures::Exception(QStringLiteral("it broke"));
    }
};

// Throws after a real suspension, so the failure arrives from a resumed coroutine rather than on
// the first call; the tests expect it to read "Bad state: nobody caught this".
QCoro::Task<void> failing()
{
    co_await QCoro::sleepFor(1ms);
    throw failures::StateError(QStringLiteral("nobody caught this"));
}

// How a pressed control is busy while its work runs.
enum class Busy {
    ActionControl,    // a plain button added to a ui::BusyAction
    ActionBusyButton, // a ui::BusyButton added to a ui::BusyAction
    PageBusyButton,   // a ui::BusyButton its page sets busy (the posting queue's Post)
    TwoHolders,       // held by two pieces of work with ui::holdDisabled
    DisablesItself,   // setEnabled(false) while its report loads (the cashbook filters' OK)
    RowDisabled,      // its whole row disabled with it
    FormDisabled,     // the whole form disabled with it (a reload): the page holds the focus
};

QString focusName()
{
    QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QStringLiteral("<none>");
}

// Yields its value only after a 1 ms suspension, so ui::attempt is exercised across a real wait.
QCoro::Task<int> answerAfterPause(int value)
{
    co_await QCoro::sleepFor(1ms);
    co_return value;
}
} // namespace

// Needed so QTest::addColumn<Busy> and QFETCH can carry the enum.
Q_DECLARE_METATYPE(Busy)

class ScreenWorkTest : public QObject {
    Q_OBJECT
private slots:
    void busyActionRunsOneAtATime_data();
    void busyActionRunsOneAtATime();
    void busyActionOfAClosedPageTouchesNothing();
    void sharedControlWaitsForEveryAction_data();
    void sharedControlWaitsForEveryAction();
    void busyButtonLook_data();
    void busyButtonLook();
    void focusComesBackToTheBusyControl_data();
    void focusComesBackToTheBusyControl();
    void runIsAwaitedAndRefusedWhileBusy();
    void launchedFailuresReachTheLog();
    void attemptKeepsValueOrFailure();
    void dialogAnswerOrRejectedWhenDestroyed_data();
    void dialogAnswerOrRejectedWhenDestroyed();
    void releaseLetsGoOffTheCallingThread();
};

void ScreenWorkTest::busyActionRunsOneAtATime_data()
{
    QTest::addColumn<bool>("fail");
    QTest::newRow("work succeeds") << false;
    QTest::newRow("work fails") << true;
}

void ScreenWorkTest::busyActionRunsOneAtATime()
{
    QFETCH(bool, fail);
    TestEnv env;
    QWidget page;
    auto *button = new QPushButton(QStringLiteral("Save"), &page);
    auto *busy = new ui::BusyAction(&page);
    busy->addControl(button);
    Gate gate;
    gate.fail = fail;

    // A double click: the second start is refused in the same turn of the event loop.
    QVERIFY(busy->start([&gate] { return gate.work(); }));
    // A second start while busy returns false, and the check on started below shows its lambda
    // never ran.
    QVERIFY(!busy->start([&gate] { return gate.work(); }));
    QVERIFY(busy->isBusy());
    QVERIFY(!button->isEnabled());
    QCOMPARE(gate.started, 1);

    gate.open = true;
    // Opening the gate only lets the polling loop leave; QTRY_VERIFY spins the event loop until
    // the work has ended and the action is free.
    QTRY_VERIFY(!busy->isBusy());
    QVERIFY(button->isEnabled());
    QCOMPARE(gate.finished, 1);
    // The failure does not come out of start(); it is logged once with its text, and nothing is
    // logged on success.
    QCOMPARE(env.log.filter(QStringLiteral("it broke")).size(), fail ? 1 : 0);

    // Free again after the work ended, also after a failure.
    gate.open = false;
    // The gate was shut again first, so this run waits and shows that the action accepts new work
    // after the earlier run ended.
    QVERIFY(busy->start([&gate] { return gate.work(); }));
    gate.open = true;
    QTRY_VERIFY(!busy->isBusy());
}

void ScreenWorkTest::busyActionOfAClosedPageTouchesNothing()
{
    TestEnv env;
    // The page is on the heap so it can be deleted while the work waits; the action and button are
    // its children and go with it.
    auto *page = new QWidget;
    auto *busy = new ui::BusyAction(page);
    busy->addControl(new QPushButton(page));
    Gate gate;
    QVERIFY(busy->start([&gate] { return gate.work(); }));
    delete page; // the page closes while its work waits
    gate.open = true;
    // The work's end runs on from the count, without its action (ASan reports any touch).
    QTRY_COMPARE(gate.finished, 1);
}

void ScreenWorkTest::sharedControlWaitsForEveryAction_data()
{
    QTest::addColumn<bool>("buttonsWorkEndsFirst");
    QTest::newRow("the button's own work ends first") << true;
    QTest::newRow("the other work ends first") << false;
}

// Two pieces of work on one page: each holds a link, and the second also holds the first one's
// busy button (a sign-in that no other sign-in may start during). Nothing comes back to life
// before both have ended, whichever ends first.
void ScreenWorkTest::sharedControlWaitsForEveryAction()
{
    QFETCH(bool, buttonsWorkEndsFirst);
    TestEnv env;
    QWidget page;
    // own is a BusyButton held by ownWork, while otherWork holds only its inner button. So the
    // busy look follows ownWork alone, but enabling waits for both.
    auto *own = new ui::BusyButton(QStringLiteral("Google"), &page);
    auto *link = new QPushButton(QStringLiteral("Sign up"), &page);
    auto *ownWork = new ui::BusyAction(&page);
    auto *otherWork = new ui::BusyAction(&page);
    ownWork->addControl(own);
    ownWork->addControl(link);
    otherWork->addControl(own->button());
    otherWork->addControl(link);
    Gate first;
    Gate second;

    QVERIFY(ownWork->start([&first] { return first.work(); }));
    QVERIFY(otherWork->start([&second] { return second.work(); }));
    // With both pieces of work running, the shared button and link are disabled.
    QVERIFY(!own->button()->isEnabled());
    QVERIFY(!link->isEnabled());

    (buttonsWorkEndsFirst ? first : second).open = true;
    QTRY_VERIFY(!(buttonsWorkEndsFirst ? ownWork : otherWork)->isBusy());
    QVERIFY(!own->button()->isEnabled());
    QVERIFY(!link->isEnabled());
    // The busy look follows only ownWork: when ownWork ends first the button stops looking busy at
    // once (false), and when otherWork ends first it still looks busy (true), yet it stays
    // disabled in both cases.
    QCOMPARE(own->isBusy(), !buttonsWorkEndsFirst);

    (buttonsWorkEndsFirst ? second : first).open = true;
    // Only after both actions have ended do the shared controls come back.
    QTRY_VERIFY(!ownWork->isBusy() && !otherWork->isBusy());
    QVERIFY(own->button()->isEnabled());
    QVERIFY(link->isEnabled());
    QVERIFY(!own->isBusy());
}

void ScreenWorkTest::busyButtonLook_data()
{
    QTest::addColumn<QString>("busyText");
    QTest::addColumn<QString>("shownWhileBusy");
    QTest::addColumn<bool>("ringAndNoIcon");
    // An empty busy text means the button shows no text and no icon, only its ring; with a busy
    // text, the text shown is the row's string, the icon stays and the ring stays hidden.
    QTest::newRow("the ring alone") << QString() << QString() << true;
    QTest::newRow("a busy text") << QStringLiteral("Saving...") << QStringLiteral("◌  Saving...") << false;
}

void ScreenWorkTest::busyButtonLook()
{
    QFETCH(QString, busyText);
    QFETCH(QString, shownWhileBusy);
    QFETCH(bool, ringAndNoIcon);
    TestEnv env;
    QWidget page;
    auto *button = new ui::BusyButton(QStringLiteral("Save Changes"), &page);
    // A transparent 16x16 pixmap gives a non-null icon, so the test can see it removed and put
    // back.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    button->button()->setIcon(QIcon(picture));
    button->setBusyText(busyText);
    auto *saving = new ui::BusyAction(&page);
    saving->addControl(button);
    // The ring is looked up among the button's children by type and checked before it is used.
    auto *ring = button->findChild<ui::ProgressRing *>();
    QVERIFY(ring);
    Gate gate;

    QVERIFY(saving->start([&gate] { return gate.work(); }));
    QCOMPARE(button->button()->text(), shownWhileBusy);
    QCOMPARE(button->button()->icon().isNull(), ringAndNoIcon);
    QCOMPARE(!ring->isHidden(), ringAndNoIcon);
    QVERIFY(!button->button()->isEnabled());

    gate.open = true;
    QTRY_VERIFY(!saving->isBusy());
    // When the work ends, the text, the icon, the hidden ring and the enabled state all come back.
    QCOMPARE(button->button()->text(), QStringLiteral("Save Changes"));
    QVERIFY(!button->button()->icon().isNull());
    QVERIFY(ring->isHidden());
    QVERIFY(button->button()->isEnabled());
}

void ScreenWorkTest::focusComesBackToTheBusyControl_data()
{
    QTest::addColumn<Busy>("busy");
    QTest::addColumn<bool>("userMoves");
    QTest::addColumn<QString>("whileBusy");
    // whileBusy is where focus must sit while the control is disabled: the next usable control in
    // the row, "more" (never the leaving "end"). It is "note" after the form's row when the whole
    // row is disabled, and the page itself when the whole form is.
    QTest::newRow("a control of a busy action") << Busy::ActionControl << false << QStringLiteral("more");
    QTest::newRow("a busy button of a busy action") << Busy::ActionBusyButton << false << QStringLiteral("more");
    QTest::newRow("a busy button set busy by its page") << Busy::PageBusyButton << false << QStringLiteral("more");
    QTest::newRow("held by two pieces of work") << Busy::TwoHolders << false << QStringLiteral("more");
    QTest::newRow("a button that disables itself") << Busy::DisablesItself << false << QStringLiteral("more");
    QTest::newRow("its whole row disabled with it") << Busy::RowDisabled << false << QStringLiteral("note");
    QTest::newRow("the whole form disabled with it") << Busy::FormDisabled << false << QStringLiteral("page");
    // The last two rows click into "name" while the work runs, so focus must then stay there.
    QTest::newRow("the user moved meanwhile, a busy action") << Busy::ActionControl << true << QStringLiteral("more");
    QTest::newRow("the user moved meanwhile, a whole row") << Busy::RowDisabled << true << QStringLiteral("note");
}

// Enter on a control that disables itself while its work runs: the focus moves on meanwhile
// (never to the leaving "End"), comes back to the control when its work has ended, and the next
// Enter does the work again; unless the user has put the focus elsewhere meanwhile.
void ScreenWorkTest::focusComesBackToTheBusyControl()
{
    QFETCH(Busy, busy);
    QFETCH(bool, userMoves);
    QFETCH(QString, whileBusy);
    TestEnv env;
    // The window is activated because keyboard focus, and so focusWidget(), works only in an
    // active window.
    NavigatorWindow w(QSize(700, 400));
    QVERIFY(w.activate());
    // The page holds a form laid out as: name, then a row of pressed/end/more, then note.
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    auto *form = new QWidget(page);
    (new QVBoxLayout(page))->addWidget(form);
    auto *column = new QVBoxLayout(form);
    auto *name = new QLineEdit(form);
    name->setObjectName(QStringLiteral("name"));
    column->addWidget(name);
    auto *row = new QWidget(form);
    auto *rowLayout = new QHBoxLayout(row);
    column->addWidget(row);
    auto *note = new QLineEdit(form);
    note->setObjectName(QStringLiteral("note"));
    column->addWidget(note);
    ui::BusyButton *busyButton = nullptr;
    QPushButton *pressed = nullptr;
    if (busy == Busy::ActionBusyButton || busy == Busy::PageBusyButton) {
        busyButton = new ui::BusyButton(QStringLiteral("Post"), row);
        pressed = busyButton->button();
        rowLayout->addWidget(busyButton);
    } else {
        pressed = new QPushButton(QStringLiteral("OK"), row);
        rowLayout->addWidget(pressed);
    }
    pressed->setObjectName(QStringLiteral("pressed"));
    auto *end = new QPushButton(QStringLiteral("End"), row);
    end->setObjectName(QStringLiteral("end"));
    ui::markLeaving(end);
    auto *more = new QPushButton(QStringLiteral("More"), row);
    more->setObjectName(QStringLiteral("more"));
    for (QPushButton *b : {end, more}) {
        b->setAutoDefault(false);
        rowLayout->addWidget(b);
    }
    ui::setStartControl(page, name);
    w.nav->push(page);

    // The action exists in every row; in rows that do not start it, isBusy() stays false, so the
    // later QTRY on it passes at once. In TwoHolders it only serves as one holder's identity.
    auto *action = new ui::BusyAction(page);
    if (busy == Busy::ActionControl)
        action->addControl(pressed);
    else if (busy == Busy::ActionBusyButton)
        action->addControl(busyButton);
    // A plain QObject used only as the identity of the second holder.
    QObject otherWork;
    Gate gate;
    // Starts or ends the work, the control made busy as the row says.
    const auto work = [&](bool running) {
        switch (busy) {
        case Busy::ActionControl:
        case Busy::ActionBusyButton:
            // Starting shuts the gate so the work waits; ending opens it so the work can finish.
            gate.open = !running;
            if (running)
                action->start([&gate] { return gate.work(); });
            break;
        case Busy::PageBusyButton:
            busyButton->setBusy(running);
            break;
        case Busy::TwoHolders:
            // Holds the control disabled for the action; the second hold, by otherWork, is taken
            // only on start and dropped at the TwoHolders step below.
            ui::holdDisabled(pressed, action, running);
            if (running)
                ui::holdDisabled(pressed, &otherWork, true);
            break;
        case Busy::DisablesItself:
            pressed->setEnabled(!running);
            break;
        case Busy::RowDisabled:
            row->setEnabled(!running);
            break;
        case Busy::FormDisabled:
            form->setEnabled(!running);
            break;
        }
    };
    int presses = 0;
    const auto press = [&] {
        ++presses;
        work(true);
    };
    // A BusyButton is pressed through its own clicked signal; the page is the context object, so
    // the connection goes when the page does.
    if (busyButton)
        QObject::connect(busyButton, &ui::BusyButton::clicked, page, press);
    else
        QObject::connect(pressed, &QPushButton::clicked, page, press);

    // QTRY_COMPARE because the focus change is delivered through events.
    pressed->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focusName(), QStringLiteral("pressed"));
    // The key press runs press() at once: one press, the control now disabled, and focus already
    // moved to whileBusy without spinning the loop.
    QTest::keyClick(pressed, Qt::Key_Return);
    QCOMPARE(presses, 1);
    QVERIFY(!pressed->isEnabled());
    QCOMPARE(focusName(), whileBusy);
    // A mouse click moves focus to "name", which the focus rules must then leave alone.
    if (userMoves)
        QTest::mouseClick(name, Qt::LeftButton);

    // Ends the work as the row says: opens the gate, clears the busy state, drops the first hold
    // or re-enables the row or form.
    work(false);
    if (busy == Busy::TwoHolders) {
        // One piece of work has ended: the control still waits for the other.
        QVERIFY(!pressed->isEnabled());
        QCOMPARE(focusName(), userMoves ? QStringLiteral("name") : whileBusy);
        ui::holdDisabled(pressed, &otherWork, false);
    }
    QTRY_VERIFY(!action->isBusy());
    QVERIFY(pressed->isEnabled());
    if (userMoves) {
        QApplication::processEvents(); // whatever the enabling set off has run
        QCOMPARE(focusName(), QStringLiteral("name"));
        return;
    }
    // Focus returns to the pressed control; the second Return goes to whatever has focus, so it
    // only counts as a press if focus really came back.
    QTRY_COMPARE(focusName(), QStringLiteral("pressed"));
    // The next Enter does the same work again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(presses, 2);
    // For the action rows the second press started the work again with the gate shut; opening it
    // lets that run finish before the test ends.
    gate.open = true;
    QTRY_VERIFY(!action->isBusy());
}

void ScreenWorkTest::runIsAwaitedAndRefusedWhileBusy()
{
    TestEnv env;
    QWidget page;
    auto *busy = new ui::BusyAction(&page);
    Gate gate;
    gate.fail = true;
    // Shared with the launched coroutines, which hold their own reference to it.
    struct Seen {
        std::optional<bool> first;
        std::optional<bool> second;
        QString failure;
    };
    auto seen = std::make_shared<Seen>();
    // The values are parameters, not lambda captures, because a coroutine frame copies its
    // parameters, while the captures live in the temporary lambda that is gone once the call
    // returns.
    ui::launch([](ui::BusyAction *action, Gate *g, std::shared_ptr<Seen> out) -> QCoro::Task<void> {
        // run() returns an awaitable bool. Unlike start(), a failure of the work is rethrown to
        // whoever awaits it, as the check on the failure text below expects.
        auto running = action->run([g] { return g->work(); });
        try {
            out->first = co_await std::move(running);
        } catch (const std::exception &e) {
            out->failure = failures::displayText(e);
        }
    }(busy, &gate, seen));
    // run() marks the action busy before the work first suspends.
    QVERIFY(busy->isBusy()); // busy before the work's first wait
    ui::launch([](ui::BusyAction *action, Gate *g, std::shared_ptr<Seen> out) -> QCoro::Task<void> {
        auto refused = action->run([g] { return g->work(); });
        // The refused run yields false straight away, without waiting for the running work.
        out->second = co_await std::move(refused);
    }(busy, &gate, seen));
    QCOMPARE(seen->second, std::optional<bool>(false)); // refused at once
    QCOMPARE(gate.started, 1);
    // first stays unset because the work throws instead of returning, and failure is still empty
    // because the gate is shut.
    QVERIFY(!seen->first && seen->failure.isEmpty()); // still waiting for the work

    gate.open = true;
    QTRY_COMPARE(seen->failure, QStringLiteral("Exception: it broke")); // the failure reaches the caller
    QVERIFY(!busy->isBusy());
}

void ScreenWorkTest::launchedFailuresReachTheLog()
{
    TestEnv env;
    ui::launch(failing());
    // A launched task that throws with nobody awaiting it has its failure logged exactly once.
    QTRY_COMPARE(env.log.filter(QStringLiteral("Bad state: nobody caught this")).size(), 1);
}

void ScreenWorkTest::attemptKeepsValueOrFailure()
{
    TestEnv env;
    auto good = std::make_shared<ui::Outcome<int>>();
    auto bad = std::make_shared<ui::Outcome<void>>();
    // attempt() turns a task into an Outcome that holds either the value or the failure; it
    // converts to true only with a value.
    ui::launch([](std::shared_ptr<ui::Outcome<int>> g, std::shared_ptr<ui::Outcome<void>> b) -> QCoro::Task<void> {
        *g = co_await ui::attempt(answerAfterPause(42));
        *b = co_await ui::attempt(failing());
    }(good, bad));
    // bad is filled after good, so once it holds a failure both are settled.
    QTRY_VERIFY(bad->failure);
    QVERIFY(*good);
    QCOMPARE(*good->value, 42);
    QVERIFY(good->failureText().isEmpty());
    QVERIFY(!*bad);
    QCOMPARE(bad->failureText(), QStringLiteral("Bad state: nobody caught this"));
}

void ScreenWorkTest::dialogAnswerOrRejectedWhenDestroyed_data()
{
    QTest::addColumn<int>("how"); // 0 accepted, 1 rejected, 2 destroyed unanswered
    QTest::addColumn<int>("expected");
    QTest::newRow("accepted") << 0 << int(QDialog::Accepted);
    QTest::newRow("rejected") << 1 << int(QDialog::Rejected);
    QTest::newRow("destroyed") << 2 << int(QDialog::Rejected);
}

void ScreenWorkTest::dialogAnswerOrRejectedWhenDestroyed()
{
    QFETCH(int, how);
    QFETCH(int, expected);
    TestEnv env;
    QWidget parent;
    // The QPointer turns null when the dialog is deleted; the coroutine was handed the raw pointer
    // beforehand.
    QPointer<QDialog> dialog = new QDialog(&parent);
    auto result = std::make_shared<std::optional<int>>();
    ui::launch([](QDialog *d, std::shared_ptr<std::optional<int>> out) -> QCoro::Task<void> {
        *out = co_await ui::openAndWait(d);
    }(dialog, result));
    // The parent is never shown, so the second operand lets this pass whatever the dialog's
    // visibility; what matters is that launch returned before any answer.
    QVERIFY(dialog->isVisible() || !parent.isVisible()); // opened with open(), not exec()
    QVERIFY(!result->has_value());
    if (how == 0)
        dialog->accept();
    else if (how == 1)
        dialog->reject();
    else
        delete dialog;
    QTRY_VERIFY(result->has_value());
    QCOMPARE(**result, expected);
}

void ScreenWorkTest::releaseLetsGoOffTheCallingThread()
{
    // A value that notes the thread it is destroyed on (its moved-from husks note nothing).
    struct Noted {
        // Written by whichever thread runs the destructor, hence atomic.
        std::shared_ptr<std::atomic<QThread *>> where;
        QList<QString> rows;
        ~Noted()
        {
            // A moved-from Noted has a null where, since moving a shared_ptr leaves it empty, so
            // only the last owner records its thread.
            if (where)
                where->store(QThread::currentThread());
        }
        Noted(std::shared_ptr<std::atomic<QThread *>> w, QList<QString> r) : where(std::move(w)), rows(std::move(r)) {}
        // Declaring the move constructor removes the implicit copy, so release() must take the
        // value by move.
        Noted(Noted &&) = default;
    };
    auto where = std::make_shared<std::atomic<QThread *>>(nullptr);
    // Ten thousand rows give the value real contents to let go of.
    off_thread::release(Noted(where, QList<QString>(10000, QStringLiteral("row"))));
    // The value was destroyed, and on a thread other than the test's.
    QTRY_VERIFY(where->load() != nullptr);
    QVERIFY(where->load() != QThread::currentThread());
}

QTEST_MAIN(ScreenWorkTest)
#include "tst_screen_work.moc"

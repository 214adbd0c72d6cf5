#include "test_env.h"

#include "core/ui/busy_action.h"
#include "core/ui/busy_button.h"
#include "core/ui/dialog_await.h"
#include "core/ui/launch.h"
#include "core/util/failures.h"
#include "core/util/off_thread.h"

#include <QCoro/QCoroTimer>
#include <QDialog>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>

namespace {
using namespace std::chrono_literals;

// Work that waits until released, then succeeds or fails.
struct Gate {
    bool open = false;
    bool fail = false;
    int started = 0;
    int finished = 0;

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

QCoro::Task<void> failing()
{
    co_await QCoro::sleepFor(1ms);
    throw failures::StateError(QStringLiteral("nobody caught this"));
}

QCoro::Task<int> answerAfterPause(int value)
{
    co_await QCoro::sleepFor(1ms);
    co_return value;
}
} // namespace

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
    QVERIFY(!busy->start([&gate] { return gate.work(); }));
    QVERIFY(busy->isBusy());
    QVERIFY(!button->isEnabled());
    QCOMPARE(gate.started, 1);

    gate.open = true;
    QTRY_VERIFY(!busy->isBusy());
    QVERIFY(button->isEnabled());
    QCOMPARE(gate.finished, 1);
    QCOMPARE(env.log.filter(QStringLiteral("it broke")).size(), fail ? 1 : 0);

    // Free again after the work ended, also after a failure.
    gate.open = false;
    QVERIFY(busy->start([&gate] { return gate.work(); }));
    gate.open = true;
    QTRY_VERIFY(!busy->isBusy());
}

void ScreenWorkTest::busyActionOfAClosedPageTouchesNothing()
{
    TestEnv env;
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
    QVERIFY(!own->button()->isEnabled());
    QVERIFY(!link->isEnabled());

    (buttonsWorkEndsFirst ? first : second).open = true;
    QTRY_VERIFY(!(buttonsWorkEndsFirst ? ownWork : otherWork)->isBusy());
    QVERIFY(!own->button()->isEnabled());
    QVERIFY(!link->isEnabled());
    QCOMPARE(own->isBusy(), !buttonsWorkEndsFirst);

    (buttonsWorkEndsFirst ? second : first).open = true;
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
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    button->button()->setIcon(QIcon(picture));
    button->setBusyText(busyText);
    auto *saving = new ui::BusyAction(&page);
    saving->addControl(button);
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
    QCOMPARE(button->button()->text(), QStringLiteral("Save Changes"));
    QVERIFY(!button->button()->icon().isNull());
    QVERIFY(ring->isHidden());
    QVERIFY(button->button()->isEnabled());
}

void ScreenWorkTest::runIsAwaitedAndRefusedWhileBusy()
{
    TestEnv env;
    QWidget page;
    auto *busy = new ui::BusyAction(&page);
    Gate gate;
    gate.fail = true;
    struct Seen {
        std::optional<bool> first;
        std::optional<bool> second;
        QString failure;
    };
    auto seen = std::make_shared<Seen>();
    ui::launch([](ui::BusyAction *action, Gate *g, std::shared_ptr<Seen> out) -> QCoro::Task<void> {
        auto running = action->run([g] { return g->work(); });
        try {
            out->first = co_await std::move(running);
        } catch (const std::exception &e) {
            out->failure = failures::displayText(e);
        }
    }(busy, &gate, seen));
    QVERIFY(busy->isBusy()); // busy before the work's first wait
    ui::launch([](ui::BusyAction *action, Gate *g, std::shared_ptr<Seen> out) -> QCoro::Task<void> {
        auto refused = action->run([g] { return g->work(); });
        out->second = co_await std::move(refused);
    }(busy, &gate, seen));
    QCOMPARE(seen->second, std::optional<bool>(false)); // refused at once
    QCOMPARE(gate.started, 1);
    QVERIFY(!seen->first && seen->failure.isEmpty()); // still waiting for the work

    gate.open = true;
    QTRY_COMPARE(seen->failure, QStringLiteral("Exception: it broke")); // the failure reaches the caller
    QVERIFY(!busy->isBusy());
}

void ScreenWorkTest::launchedFailuresReachTheLog()
{
    TestEnv env;
    ui::launch(failing());
    QTRY_COMPARE(env.log.filter(QStringLiteral("Bad state: nobody caught this")).size(), 1);
}

void ScreenWorkTest::attemptKeepsValueOrFailure()
{
    TestEnv env;
    auto good = std::make_shared<ui::Outcome<int>>();
    auto bad = std::make_shared<ui::Outcome<void>>();
    ui::launch([](std::shared_ptr<ui::Outcome<int>> g, std::shared_ptr<ui::Outcome<void>> b) -> QCoro::Task<void> {
        *g = co_await ui::attempt(answerAfterPause(42));
        *b = co_await ui::attempt(failing());
    }(good, bad));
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
    QPointer<QDialog> dialog = new QDialog(&parent);
    auto result = std::make_shared<std::optional<int>>();
    ui::launch([](QDialog *d, std::shared_ptr<std::optional<int>> out) -> QCoro::Task<void> {
        *out = co_await ui::openAndWait(d);
    }(dialog, result));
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
        std::shared_ptr<std::atomic<QThread *>> where;
        QList<QString> rows;
        ~Noted()
        {
            if (where)
                where->store(QThread::currentThread());
        }
        Noted(std::shared_ptr<std::atomic<QThread *>> w, QList<QString> r) : where(std::move(w)), rows(std::move(r)) {}
        Noted(Noted &&) = default;
    };
    auto where = std::make_shared<std::atomic<QThread *>>(nullptr);
    off_thread::release(Noted(where, QList<QString>(10000, QStringLiteral("row"))));
    QTRY_VERIFY(where->load() != nullptr);
    QVERIFY(where->load() != QThread::currentThread());
}

QTEST_MAIN(ScreenWorkTest)
#include "tst_screen_work.moc"

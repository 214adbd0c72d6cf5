#include "test_env.h"

#include "core/ui/busy_action.h"
#include "core/ui/dialog_await.h"
#include "core/ui/launch.h"
#include "core/util/failures.h"

#include <QCoro/QCoroTimer>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTest>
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
    void launchedFailuresReachTheLog();
    void attemptKeepsValueOrFailure();
    void dialogAnswerOrRejectedWhenDestroyed_data();
    void dialogAnswerOrRejectedWhenDestroyed();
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
    QTRY_COMPARE(gate.finished, 1);
    QTest::qWait(20); // the work's end runs without its action (ASan reports any touch)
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

QTEST_MAIN(ScreenWorkTest)
#include "tst_screen_work.moc"

#pragma once

// ui::BusyAction: one piece of a page's work at a time (a save, a post, a load). start() refuses
// while work runs, so a double click or a second Enter starts nothing; the busy state goes up
// before the work starts (before its first co_await) and comes down when it ends, also when it
// fails. While busy, the controls added are disabled; a control with a setBusy(bool) slot (the
// BusyButton, with its busy text if it has one) shows its busy look instead. A control added to
// several actions (a link no sign-in may leave by) stays disabled until all of them have ended
// (ui::holdDisabled). busyChanged() is for what else the page redraws (a status line, a view).
// The action belongs to its page: when the page closes mid-work, nothing is touched afterwards.
// Starting work closes the page's failure message (ui::showMessage): the user has moved on.
//
// The work guards itself as every coroutine does: QPointer self(this) before the first co_await,
// return when !self after each one. Checks that need no waiting (an empty field) come before
// start(), so a refused click shows no busy state. ui::attempt collects a task's value or failure:
//
//   m_save = new ui::BusyAction(this);
//   m_save->addControl(m_saveButton);
//   connect(m_saveButton, &ui::BusyButton::clicked, this, [this] { m_save->start([this] { return _save(); }); });
//
//   QCoro::Task<void> Page::_save()
//   {
//       QPointer<Page> self(this);
//       auto saving = api.save(values());
//       ui::Outcome<Saved> outcome = co_await ui::attempt(std::move(saving));
//       if (!self)
//           co_return;
//       if (!outcome)
//           ui::showMessage(this, outcome.failureText());
//   }
//
// run() is start() for a caller that awaits the end (a refresh that others wait for):
//
//   auto fetching = m_fetch->run([this] { return _fetch(); });   // a local: see the g++ 12 rule
//   const bool ran = co_await std::move(fetching);               // false: one was running

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

class QWidget;

namespace ui {

class BusyAction : public QObject {
    Q_OBJECT
public:
    explicit BusyAction(QObject *page);

    void addControl(QWidget *control);
    bool isBusy() const { return m_busy; }

    // Starts the work unless work is running; false when it refused. A failure the work does not
    // handle goes to the debug log.
    bool start(std::function<QCoro::Task<void>()> work);
    // The same, awaited: ends when the work has ended (at once, false, when it refused). A failure
    // the work does not handle reaches the caller.
    QCoro::Task<bool> run(std::function<QCoro::Task<void>()> work);

signals:
    // After the controls have changed.
    void busyChanged(bool busy);

private:
    QCoro::Task<void> finish(QCoro::Task<void> work);
    void setBusy(bool busy);
    void apply(QWidget *control, bool busy);
    // A widget of the page the work belongs to (the parent, else a control), or nullptr.
    QWidget *pageWidget() const;

    bool m_busy = false;
    QList<QPointer<QWidget>> m_controls;
};

// A task's value, or its failure.
template <typename T> struct Outcome {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr failure;

    explicit operator bool() const { return !failure; }
    // The failure as a screen shows it ("Exception: msg", ...); empty without one.
    QString failureText() const;
    // The same without a leading "Exception: ".
    QString shortFailureText() const;
};

// The display text of a caught failure ("Exception: msg", "TimeoutException: ...").
QString failureText(const std::exception_ptr &failure);
// The same with one leading "Exception: " removed, as several pages show it.
QString shortFailureText(const std::exception_ptr &failure);

template <typename T> QString Outcome<T>::failureText() const
{
    return failure ? ui::failureText(failure) : QString();
}

template <typename T> QString Outcome<T>::shortFailureText() const
{
    return failure ? ui::shortFailureText(failure) : QString();
}

// Awaits the task and keeps what it gave: its value or its failure, never a throw.
template <typename T> QCoro::Task<Outcome<T>> attempt(QCoro::Task<T> task)
{
    Outcome<T> outcome;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            outcome.value = true;
        } else {
            outcome.value.emplace(co_await std::move(task));
        }
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

} // namespace ui

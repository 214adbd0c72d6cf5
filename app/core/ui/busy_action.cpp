/*
 * Runs a page's work one piece at a time. start() and run() raise the busy state and hand the work
 * to finish(), which lowers it when the work ends or throws, but only if the action still exists.
 * setBusy() pushes the state to every registered control through apply(). failureText() turns a
 * caught exception into the text a screen shows.
 */
#include "core/ui/busy_action.h"

#include "core/ui/busy_button.h"
#include "core/ui/launch.h"
#include "core/ui/message_bar.h"
#include "core/util/failures.h"

#include <QWidget>

namespace ui {

BusyAction::BusyAction(QObject *page) : QObject(page) {}

void BusyAction::addControl(QWidget *control)
{
    // A control added while work is already running takes the busy look at once, so it matches the
    // others.
    m_controls.append(control);
    if (m_busy)
        apply(control, true);
}

bool BusyAction::start(std::function<QCoro::Task<void>()> work)
{
    // Refusing before setBusy leaves the controls and the failure message as they were.
    if (m_busy)
        return false;
    // Busy goes up before work() is even called, so the coroutine's part before its first co_await
    // already runs with the controls disabled.
    setBusy(true);
    ui::launch(finish(work()));
    return true;
}

QCoro::Task<bool> BusyAction::run(std::function<QCoro::Task<void>()> work)
{
    if (m_busy)
        co_return false;
    setBusy(true);
    // finish() wraps the work so the busy state comes down even when the awaited work throws.
    auto running = finish(work());
    co_await std::move(running); // this action may be gone now: nothing of it is touched
    co_return true;
}

QCoro::Task<void> BusyAction::finish(QCoro::Task<void> work)
{
    // The page may delete this action while the work is suspended; the QPointer, taken before the
    // first co_await, is null then, and setBusy is skipped.
    QPointer<BusyAction> self(this);
    std::exception_ptr failure;
    try {
        co_await std::move(work);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self)
        setBusy(false);
    if (failure)
        std::rethrow_exception(failure);
}

void BusyAction::setBusy(bool busy)
{
    // Compared before the overwrite, so the message closing and busyChanged happen only on a real
    // change.
    const bool changed = m_busy != busy;
    m_busy = busy;
    // The user started the page's next piece of work: the last failure has been seen.
    if (busy && changed)
        if (QWidget *page = pageWidget())
            ui::closeMessage(page, true);
    // The QPointers of controls destroyed meanwhile have become null and are dropped before the
    // loop.
    m_controls.removeAll(nullptr);
    for (QWidget *control : std::as_const(m_controls))
        apply(control, busy);
    if (changed)
        emit busyChanged(busy);
}

QWidget *BusyAction::pageWidget() const
{
    // The first widget among the parents wins; a non-widget parent falls back to the first living
    // control.
    for (QObject *o = parent(); o; o = o->parent())
        if (o->isWidgetType())
            return static_cast<QWidget *>(o);
    // A page's state object: its controls tell the page.
    for (const QPointer<QWidget> &control : m_controls)
        if (control)
            return control;
    return nullptr;
}

void BusyAction::apply(QWidget *control, bool busy)
{
    // A control that declares a setBusy(bool) slot, such as BusyButton, draws its own busy look;
    // any other control is only held disabled with this action as holder.
    if (control->metaObject()->indexOfSlot("setBusy(bool)") >= 0)
        QMetaObject::invokeMethod(control, "setBusy", Q_ARG(bool, busy));
    else
        ui::holdDisabled(control, this, busy);
}

QString failureText(const std::exception_ptr &failure)
{
    try {
        // Rethrown only to recover its type: a std::exception gets its display text, and anything
        // else gets "Exception".
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return failures::displayText(e);
    } catch (...) {
        return QStringLiteral("Exception");
    }
}

QString shortFailureText(const std::exception_ptr &failure)
{
    return failures::withoutExceptionPrefix(failureText(failure));
}

} // namespace ui

/*
 * Wraps a screen in a zero-margin layout and decides whether a back action may pop its route.
 * _back is the entry point: it ignores a route that has already gone or a leave that is already
 * running, and refuses while a post runs. Otherwise it sets m_leaving and starts the _leave
 * coroutine. _leave may ask the "Unfinished work" question and then pops only if the route is
 * still current. m_leaving is the state shared between the two, and every exit of _leave clears it
 * while the guard still exists.
 */
#include "core/ui/previous_page_guard.h"
#include "core/ui/launch.h"

#include "core/ui/confirm_dialog.h"
#include "core/ui/message_bar.h"
#include "core/util/debug_log.h"
#include "core/util/failures.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
QString unfinishedTitle()
{
    return QStringLiteral("Unfinished work");
}
QString unfinishedText()
{
    return QStringLiteral("Unposted entries will be discarded. Return to the previous page?");
}
QString stayLabel()
{
    return QStringLiteral("Stay on Page");
}
QString discardLabel()
{
    return QStringLiteral("Discard and Leave");
}
} // namespace

PreviousPageGuard::PreviousPageGuard(QWidget *screen, std::function<bool()> isPosting,
                                     std::function<bool()> hasUnpostedEntries, QWidget *parent)
    : QWidget(parent), m_screen(screen), m_isPosting(std::move(isPosting)),
      m_hasUnpostedEntries(std::move(hasUnpostedEntries))
{
    setObjectName(QStringLiteral("previousPageGuard"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (screen)
        layout->addWidget(screen);
}

void PreviousPageGuard::_back(bool didPop, QVariant result)
{
    // m_leaving stays set while the dialog is open, so extra back presses during that time do
    // nothing.
    if (didPop || m_leaving)
        return;
    if (m_isPosting && m_isPosting()) {
        ui::showMessage(this, QStringLiteral("Please wait until posting has finished."), 4000);
        return;
    }
    m_leaving = true; // set before anything can wait, so a second back action is a no-op
    ui::launch(_leave(std::move(result)));
}

QCoro::Task<void> PreviousPageGuard::_leave(QVariant result)
{
    // The guard, its route or the navigator can be destroyed while the dialog is awaited; these
    // pointers then read as null instead of dangling.
    QPointer<PreviousPageGuard> self(this);
    QPointer<QWidget> route = Navigator::routeOf(this);
    QPointer<Navigator> navigator = Navigator::of(this);
    try {
        if (!route || !navigator || !navigator->canPop()) {
            // There is nothing to pop to, so the flag is cleared and a later back action can try
            // again.
            m_leaving = false;
            co_return;
        }
        if (m_hasUnpostedEntries && m_hasUnpostedEntries()) {
            const QString title = unfinishedTitle();
            const QString text = m_unfinishedText.isEmpty() ? unfinishedText() : m_unfinishedText;
            const bool discard = co_await ui::confirm(this, title, text, stayLabel(), discardLabel());
            // If the guard was destroyed during the dialog, it returns without touching any
            // member.
            if (!self)
                co_return;
            if (!discard) {
                m_leaving = false;
                co_return;
            }
        }
        // Everything is checked again after the await, because a post may have started or another
        // route may have been pushed on top; the pop happens only while this route is still
        // current.
        if (self && navigator && route && !(m_isPosting && m_isPosting()) && navigator->isCurrent(route))
            navigator->pop(result);
    } catch (const std::exception &e) {
        debug_log::line(QStringLiteral("Leaving the page failed: ") + failures::displayText(e));
    }
    // This also runs after a caught exception, so a failed leave does not leave back actions
    // blocked.
    if (self)
        m_leaving = false;
}

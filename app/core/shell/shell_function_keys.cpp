/*
 * An application-wide key filter that turns unmodified F1-F12 presses into shell requests.
 * eventFilter passes each key press to _handleFunctionKey, which drops repeats, ordinary keys and
 * keys for other windows, swallows function keys while held, then requires isOnTop. It maps F1 to
 * searchRequested and any other key to the first matching target from m_targets. The filter is
 * installed in the constructor and removed in the destructor, so it runs only while this object
 * exists.
 */
#include "core/shell/shell_function_keys.h"

#include "core/ui/navigator.h"
#include "core/ui/overlay_route.h"

#include <QApplication>
#include <QKeyEvent>

ShellFunctionKeys::ShellFunctionKeys(QWidget *shell, Targets targets)
    : QObject(shell), m_shell(shell), m_targets(std::move(targets))
{
    qApp->installEventFilter(this);
}

ShellFunctionKeys::~ShellFunctionKeys()
{
    qApp->removeEventFilter(this);
}

bool ShellFunctionKeys::eventFilter(QObject *watched, QEvent *event)
{
    // m_shell is a QPointer: once the shell is destroyed, every event passes through untouched.
    if (event->type() == QEvent::KeyPress && m_shell)
        return _handleFunctionKey(watched, static_cast<QKeyEvent *>(event));
    return false;
}

bool ShellFunctionKeys::isOnTop(const QWidget *shell)
{
    if (!shell || !shell->isVisible())
        return false;
    // Every navigator above the shell must show the shell's route on top.
    const QWidget *w = shell;
    bool enclosed = false;
    // Example: a shell on an inner navigator that is itself a page of the outer one needs its
    // route current at both levels; the loop ends when Navigator::of finds no navigator.
    while (Navigator *nav = Navigator::of(w)) {
        QWidget *route = Navigator::routeOf(w);
        if (!route || !nav->isCurrent(route))
            return false;
        enclosed = true;
        w = nav->parentWidget();
        if (!w)
            break;
    }
    // A shell that no navigator encloses is never on top.
    if (!enclosed)
        return false;
    // Dialogs, menus and overlays (search view, sheets, drawer) are routes above the shell.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    return !ui::OverlayRoute::anyOpen(shell);
}

bool ShellFunctionKeys::_handleFunctionKey(QObject *receiver, QKeyEvent *event)
{
    if (!m_shell || event->type() != QEvent::KeyPress || event->isAutoRepeat())
        return false;
    const int key = event->key();
    if (key < Qt::Key_F1 || key > Qt::Key_F12)
        return false; // cheap exit for ordinary typing
    // A receiver that is not a widget skips this window check.
    if (auto *w = qobject_cast<QWidget *>(receiver); w && w->window() != m_shell->window())
        return false;
    // While held and visible, function keys are consumed here before any other test, so none
    // reaches the focused control.
    if (m_held && m_shell->isVisible())
        return true;
    if (!isOnTop(m_shell))
        return false;
    const Qt::KeyboardModifiers held =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
    if (held != Qt::NoModifier)
        return false;
    if (key == Qt::Key_F1) {
        emit searchRequested();
        return true;
    }
    // The table is fetched anew for each key, and the first match wins, so a duplicate key only
    // ever reaches the earlier target. The list is this call's own temporary, so moving the match
    // out of it affects nothing else.
    for (PageTarget &t : m_targets()) {
        if (t.key && *t.key == key) {
            emit targetChosen(std::move(t));
            return true;
        }
    }
    return false;
}

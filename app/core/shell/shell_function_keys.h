#pragma once

// The function keys of the signed-in application. While it lives, the part sees every key press
// of the application first (an application-wide event filter) and acts only while its shell is
// the topmost route of every navigator above it, with no dialog, menu or overlay open, and no
// Control, Alt, Shift or Meta held: F1 asks for the search, F2-F12 choose the first page target
// with that key. A repeat, a key pressed in another window, a key without a target or a modifier
// combination goes on to the focused control. While held (the shell is signing out) it takes the
// function keys and does nothing with them.
//
//   m_keys = new ShellFunctionKeys(this, [this] { return pageTargets(userId(), lawFirm()); });
//   connect(m_keys, &ShellFunctionKeys::searchRequested, m_search, &GlobalSearch::openSearch);
//   connect(m_keys, &ShellFunctionKeys::targetChosen, this, &LumoraShell::_openTarget);

#include "core/search/page_targets.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class QKeyEvent;

class ShellFunctionKeys : public QObject {
    Q_OBJECT
public:
    using Targets = std::function<QList<PageTarget>()>;

    // Watches the keys for `shell` (its parent) until it is destroyed; `targets` gives the page
    // table at the moment of each key.
    ShellFunctionKeys(QWidget *shell, Targets targets);
    ~ShellFunctionKeys() override;

    void setHeld(bool held) { m_held = held; }

    // The rule for one key event; true when the event was used.
    bool _handleFunctionKey(QObject *receiver, QKeyEvent *event);

    // Whether the widget is the topmost route of every navigator above it (and has one), with no
    // modal dialog, pop-up or overlay route open.
    static bool isOnTop(const QWidget *shell);

signals:
    void searchRequested();
    void targetChosen(PageTarget target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_shell;
    Targets m_targets;
    bool m_held = false;
};

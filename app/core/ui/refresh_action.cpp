/*
 * Gives a page a Refresh tool button and a Ctrl+R shortcut that both call the same callback; the
 * page owns both. The callback is copied into each connection, and the page is the connection
 * context, so neither fires after the page is gone.
 */
#include "core/ui/refresh_action.h"

#include "core/ui/button_text.h"
#include "core/ui/icons.h"

#include <QShortcut>
#include <QToolButton>
#include <QWidget>

namespace ui {

QToolButton *addRefreshAction(QWidget *page, std::function<void()> refresh)
{
    auto *button = new QToolButton(page);
    button->setObjectName(QStringLiteral("refreshButton"));
    button->setIcon(icon("refresh", IconTone::Primary));
    button->setText(buttonText(QStringLiteral("Refresh")));
    button->setToolTip(QStringLiteral("Refresh (Ctrl+R)"));
    button->setAutoRaise(true);
    QObject::connect(button, &QToolButton::clicked, page, [refresh] { refresh(); });
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_R), page);
    // The shortcut fires only while the focus is on the page or one of its children, so other
    // pages with their own Ctrl+R do not clash.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(shortcut, &QShortcut::activated, page, [refresh] { refresh(); });
    return button;
}

} // namespace ui

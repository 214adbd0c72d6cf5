/*
 * Lays out a page's title bar as stacked lines. The back arrow, the title and an actions widget
 * share the top line, and arrange() moves the actions widget onto a line of its own when the top
 * line would be wider than the bar. arrange() runs on resize, on the bar's own layout requests, on
 * title changes, on added actions and on layout requests from the actions widget, so the choice
 * follows every change in width or content. On their own line the actions wrap through a flow
 * layout.
 */
#include "core/ui/app_bar.h"

#include "core/ui/flow_layout.h"
#include "core/ui/focus_rules.h"
#include "core/ui/icons.h"
#include "core/ui/navigator.h"
#include "core/ui/style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {
// This is the gap between actions in the flow layout and also the gap actionsWidth adds, so both
// must agree for the one-line width to come out right.
constexpr int kBarGap = 4;
constexpr int kBarMargin = 8;
} // namespace

QToolButton *makeBackButton(QWidget *parent)
{
    QToolButton *back = iconButton(parent, QStringLiteral("backButton"), "arrow-back", QStringLiteral("Back"), 22);
    markLeaving(back);
    // The connection belongs to the button, so it ends with the button; with no navigator found, a
    // click does nothing.
    QObject::connect(back, &QToolButton::clicked, back, [back] {
        if (Navigator *nav = Navigator::of(back))
            nav->maybePop();
    });
    return back;
}

AppBar::AppBar(const QString &title, QWidget *parent, bool showBack) : QFrame(parent)
{
    setObjectName(QStringLiteral("appBar"));
    setMinimumHeight(56);
    m_lines = new QVBoxLayout(this);
    m_lines->setContentsMargins(kBarMargin, 4, kBarMargin, 4);
    m_lines->setSpacing(kBarGap);
    m_top = new QHBoxLayout;
    m_top->setSpacing(6);
    m_lines->addLayout(m_top);
    if (showBack) {
        m_back = makeBackButton(this);
        m_top->addWidget(m_back);
    }
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("appBarTitle"));
    setRole(m_title, "title");
    m_top->addWidget(m_title, 1);
    m_actions = new QWidget(this);
    m_actions->setObjectName(QStringLiteral("appBarActions"));
    m_flow = new FlowLayout(m_actions, kBarGap, kBarGap);
    m_flow->setLineAlignment(Qt::AlignTop);
    m_actions->installEventFilter(this);
    m_top->addWidget(m_actions, 0, Qt::AlignVCenter);
}

void AppBar::setTitle(const QString &title)
{
    m_title->setText(title);
    arrange();
}

QString AppBar::title() const
{
    return m_title->text();
}

void AppBar::addAction(QWidget *action)
{
    action->setParent(m_actions);
    m_flow->addWidget(action);
    arrange();
}

int AppBar::actionsWidth() const
{
    int width = 0;
    int shown = 0;
    for (int i = 0; i < m_flow->count(); ++i) {
        QLayoutItem *item = m_flow->itemAt(i);
        if (!item || item->isEmpty())
            continue;
        // Each visible action counts at least its minimum width; hidden actions (empty items) take
        // no room and add no gap.
        width += item->sizeHint().expandedTo(item->minimumSize()).width();
        ++shown;
    }
    // Three shown actions of 40 px each take 120 + 2 × 4 = 128 px.
    return shown > 1 ? width + (shown - 1) * kBarGap : width;
}

void AppBar::arrange()
{
    const int actions = actionsWidth();
    const int back = m_back ? m_back->sizeHint().width() + m_top->spacing() : 0;
    // With a back arrow 30 px wide (plus 6 spacing), a 100 px title and 128 px of actions, needed
    // = 16 + 36 + 100 + 6 + 128 = 286; any narrower bar wraps the actions.
    const int needed =
        2 * kBarMargin + back + m_title->sizeHint().width() + (actions > 0 ? m_top->spacing() + actions : 0);
    const bool wrap = actions > 0 && needed > width();
    // The widget moves between layouts only when the choice changes, so repeated calls cause no
    // relayout.
    if (wrap != m_wrapped) {
        m_wrapped = wrap;
        if (wrap) {
            m_top->removeWidget(m_actions);
            m_lines->addWidget(m_actions);
        } else {
            m_lines->removeWidget(m_actions);
            m_top->addWidget(m_actions, 0, Qt::AlignVCenter);
        }
    }
    // On the title's line the actions take exactly one line's width; on their own line, all of it.
    if (wrap) {
        m_actions->setMinimumWidth(0);
        m_actions->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_actions->setFixedWidth(actions);
    }
}

QSize AppBar::minimumSizeHint() const
{
    const int back = m_back ? m_back->sizeHint().width() + m_top->spacing() : 0;
    // Only the margins, the back arrow and a fixed 48 px count; the actions' width is left out
    // because they can wrap.
    return {2 * kBarMargin + back + 48, QFrame::minimumSizeHint().height()};
}

void AppBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    arrange();
}

bool AppBar::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest)
        arrange();
    return QFrame::event(event);
}

bool AppBar::eventFilter(QObject *watched, QEvent *event)
{
    // An action shown, hidden or resized (a page switching between wide and narrow actions).
    if (watched == m_actions && event->type() == QEvent::LayoutRequest)
        arrange();
    return QFrame::eventFilter(watched, event);
}

} // namespace ui

#include "core/ui/keep_in_view.h"

#include "core/ui/focus_return.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLayout>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace ui {
namespace {

// The space kept around a part brought into view.
constexpr int kRevealMargin = 12;

// The bars over the bottom of one page, and the room its layout leaves for them.
class PageBottomRoom : public QObject {
public:
    explicit PageBottomRoom(QWidget *page) : QObject(page), m_page(page)
    {
        setObjectName(QStringLiteral("pageBottomRoom"));
    }

    static PageBottomRoom *of(const QWidget *page)
    {
        if (!page)
            return nullptr;
        for (QObject *child : page->children())
            if (auto *room = dynamic_cast<PageBottomRoom *>(child))
                return room;
        return nullptr;
    }

    void add(QWidget *bar, std::function<int()> gapBelow)
    {
        m_bars.append({bar, std::move(gapBelow)});
        bar->installEventFilter(this);
        update();
    }

    int room() const { return m_room; }

    // The registered bars that show now.
    QList<QWidget *> shownBars() const
    {
        QList<QWidget *> shown;
        for (const Bar &b : m_bars)
            if (b.bar && b.bar->isVisible())
                shown.append(b.bar);
        return shown;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Resize:
        case QEvent::Move:
            update();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Bar {
        QPointer<QWidget> bar;
        std::function<int()> gapBelow;
    };

    void update()
    {
        // From what the bars say of themselves, never from where they stand now: a page that grows
        // moves its bars after it has grown.
        int room = 0;
        for (const Bar &b : m_bars)
            if (b.bar && !b.bar->isHidden())
                room = std::max(room, b.bar->height() + (b.gapBelow ? std::max(0, b.gapBelow()) : 0));
        apply(room);
    }

    void apply(int room)
    {
        // A page being taken apart has lost its layout first.
        QLayout *layout = m_page ? m_page->layout() : nullptr;
        if (!layout || room == m_room)
            return;
        QMargins margins = layout->contentsMargins();
        if (m_room == 0)
            m_base = margins.bottom();
        margins.setBottom(m_base + room);
        m_room = room;
        const int before = m_page->height();
        layout->setContentsMargins(margins);
        if (m_page->isWindow() && m_page->isVisible()) {
            // A dialog grows by the room its bars take, and gives it back when they go.
            layout->activate();
            if (room > 0) {
                m_grown += std::max(0, m_page->height() - before);
            } else if (m_grown > 0) {
                m_page->resize(m_page->width(), m_page->height() - m_grown);
                m_grown = 0;
            }
        }
        // What the user is working at stays in view: the focused control, or the button that
        // was pressed while it waits for the end of its work (disabled, it lent the focus on).
        QWidget *working = workingControl(QApplication::focusWidget());
        if (working && m_page->isAncestorOf(working))
            bringIntoView(working);
    }

    QPointer<QWidget> m_page;
    QList<Bar> m_bars;
    int m_room = 0;
    int m_base = 0;
    int m_grown = 0;
};

QRect globalRectOf(const QWidget *widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// How much of the viewport's lower part the bars around it still cover (a bar whose page has
// no layout to make room with).
int coveredBelow(QWidget *viewport)
{
    const QRect shown = globalRectOf(viewport);
    int covered = 0;
    for (const QWidget *w = viewport; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        const PageBottomRoom *room = PageBottomRoom::of(w);
        if (!room)
            continue;
        for (QWidget *bar : room->shownBars()) {
            const QRect over = globalRectOf(bar);
            if (over.intersects(shown) && over.top() > shown.top())
                covered = std::max(covered, shown.bottom() - over.top() + 1);
        }
    }
    return covered;
}

// The scroll bar's value that shows [start, end) within `length` pixels from `value` on: the
// start wins when the part is longer than the room.
int scrollValueShowing(int value, int start, int end, int length)
{
    if (end > value + length)
        value = end - length;
    if (start < value)
        value = start;
    return value;
}

void scrollAreaTo(QScrollArea *area, QWidget *part)
{
    QWidget *content = area->widget();
    QWidget *viewport = area->viewport();
    const QRect r(part->mapTo(content, QPoint(0, 0)), part->size());
    const int height = std::max(1, viewport->height() - coveredBelow(viewport));
    QScrollBar *vertical = area->verticalScrollBar();
    vertical->setValue(scrollValueShowing(vertical->value(), std::max(0, r.top() - kRevealMargin),
                                          r.bottom() + 1 + kRevealMargin, height));
    QScrollBar *horizontal = area->horizontalScrollBar();
    horizontal->setValue(scrollValueShowing(horizontal->value(), std::max(0, r.left() - kRevealMargin),
                                            r.right() + 1 + kRevealMargin, std::max(1, viewport->width())));
}

// Brings a control that takes the focus from the keyboard into view whole (a scroll area of its
// own shows only a text box's cursor line).
class KeyboardFocusInView : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
                bringIntoView(static_cast<QWidget *>(watched));
        }
        return QObject::eventFilter(watched, event);
    }
};

QPointer<KeyboardFocusInView> g_keyboardFocusInView;

// Keeps a floating widget at the lower right of the part of its page that shows: it follows the
// page and every widget around it (a scroll area scrolling the page, a window resized).
class VisibleCornerPin : public QObject {
public:
    VisibleCornerPin(QWidget *floating, int margin) : QObject(floating), m_floating(floating), m_margin(margin)
    {
        watchAround();
        place();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::ParentChange:
            if (watched == m_floating->parentWidget())
                watchAround();
            place();
            break;
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::LayoutRequest:
            place();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void watchAround()
    {
        for (const QPointer<QWidget> &w : std::as_const(m_watched))
            if (w)
                w->removeEventFilter(this);
        m_watched.clear();
        m_floating->installEventFilter(this);
        for (QWidget *w = m_floating->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            w->installEventFilter(this);
            m_watched.append(w);
        }
    }

    void place()
    {
        QWidget *page = m_floating->parentWidget();
        if (!page || m_placing)
            return;
        m_placing = true;
        QRect shown = visibleRect(page);
        if (shown.isEmpty())
            shown = page->rect();
        const QSize size = m_floating->size();
        const int x = std::max(shown.left(), shown.right() + 1 - m_margin - size.width());
        const int y = std::max(shown.top(), shown.bottom() + 1 - m_margin - size.height());
        if (m_floating->pos() != QPoint(x, y))
            m_floating->move(x, y);
        m_floating->raise();
        m_placing = false;
    }

    QWidget *m_floating;
    int m_margin;
    QList<QPointer<QWidget>> m_watched;
    bool m_placing = false;
};

} // namespace

void pinToVisibleCorner(QWidget *floating, int margin)
{
    if (floating && floating->parentWidget())
        new VisibleCornerPin(floating, margin);
}

void keepKeyboardFocusInView()
{
    if (g_keyboardFocusInView || !QCoreApplication::instance())
        return;
    g_keyboardFocusInView = new KeyboardFocusInView(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_keyboardFocusInView);
}

void leaveRoomFor(QWidget *bar, std::function<int()> gapBelow)
{
    QWidget *page = bar ? bar->parentWidget() : nullptr;
    if (!page)
        return;
    PageBottomRoom *room = PageBottomRoom::of(page);
    if (!room)
        room = new PageBottomRoom(page);
    room->add(bar, std::move(gapBelow));
}

int bottomRoom(const QWidget *page)
{
    const PageBottomRoom *room = PageBottomRoom::of(page);
    return room ? room->room() : 0;
}

void bringIntoView(QWidget *part)
{
    if (!part)
        return;
    // Layouts still to be made (an error label just shown) first: the part's place and the
    // areas' ranges are those the user will see.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (QWidget *w = part->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        if (area && area->widget() && area->widget()->isAncestorOf(part))
            scrollAreaTo(area, part);
    }
}

void revealAndFocus(QWidget *control, QWidget *part)
{
    if (!control)
        return;
    bringIntoView(part ? part : control);
    control->setFocus(Qt::OtherFocusReason);
}

QRect visibleRect(const QWidget *widget)
{
    if (!widget)
        return {};
    QRect shown = widget->rect();
    QPoint offset(0, 0); // the widget's origin in the coordinates of the ancestor reached
    for (const QWidget *w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        shown = shown.intersected(w->parentWidget()->rect().translated(-offset));
    }
    return shown;
}

} // namespace ui

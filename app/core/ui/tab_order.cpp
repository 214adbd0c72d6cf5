#include "core/ui/tab_order.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace ui {
namespace {

// Widgets given a parent, whose controls join the chain where the layout places them once the
// event loop turns.
QList<QPointer<QWidget>> &joining()
{
    static QList<QPointer<QWidget>> widgets;
    return widgets;
}

bool joinPending = false;

// A control that stands for its parts: its focus proxy lies inside it (a spin box and its field).
bool standsForItsParts(const QWidget *w)
{
    const QWidget *proxy = w->focusProxy();
    return proxy && w->isAncestorOf(proxy);
}

bool takesFocus(const QWidget *w)
{
    return w->focusPolicy() != Qt::NoFocus && !w->focusProxy();
}

// The items of a layout in the order they show: a grid's and a form's by row, then column; a
// box layout's along its direction; any other's in its own order.
QList<QLayoutItem *> itemsInOrder(QLayout *layout)
{
    struct Placed {
        int row;
        int column;
        QLayoutItem *item;
    };
    QList<Placed> placed;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (!item)
            continue;
        int row = 0;
        int column = i;
        if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
            int rowSpan = 1;
            int columnSpan = 1;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        } else if (auto *form = qobject_cast<QFormLayout *>(layout)) {
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(i, &row, &role);
            column = int(role);
        } else if (auto *box = qobject_cast<QBoxLayout *>(layout);
                   box &&
                   (box->direction() == QBoxLayout::RightToLeft || box->direction() == QBoxLayout::BottomToTop)) {
            column = -i;
        }
        placed.append({row, column, item});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    QList<QLayoutItem *> out;
    for (const Placed &p : std::as_const(placed))
        out.append(p.item);
    return out;
}

void collect(QWidget *w, QList<QWidget *> *out, QSet<QWidget *> *seen, bool root = false);

void collectLayout(QLayout *layout, QList<QWidget *> *out, QSet<QWidget *> *seen)
{
    for (QLayoutItem *item : itemsInOrder(layout)) {
        if (QWidget *w = item->widget())
            collect(w, out, seen);
        else if (QLayout *inner = item->layout())
            collectLayout(inner, out, seen);
    }
}

// root: the part asked about, which may be a window; a window inside it (a dialog, a menu) has
// a chain of its own.
void collect(QWidget *w, QList<QWidget *> *out, QSet<QWidget *> *seen, bool root)
{
    if (!w || (w->isWindow() && !root) || seen->contains(w))
        return;
    seen->insert(w);
    if (standsForItsParts(w)) {
        out->append(w);
        return;
    }
    if (takesFocus(w))
        out->append(w);
    if (auto *area = qobject_cast<QScrollArea *>(w)) {
        collect(area->widget(), out, seen);
        return;
    }
    // A control's own parts (a list's editors, a text box's viewport) are its own business.
    if (qobject_cast<QAbstractScrollArea *>(w) || (takesFocus(w) && !w->layout()))
        return;
    if (QLayout *layout = w->layout())
        collectLayout(layout, out, seen);
    // Parts placed by hand, in the order they were made.
    for (QObject *child : w->children())
        if (child->isWidgetType())
            collect(static_cast<QWidget *>(child), out, seen);
}

// Each widget of the window's Tab chain with its place in it.
QHash<const QWidget *, int> chainPlaces(QWidget *window)
{
    QHash<const QWidget *, int> places;
    int place = 0;
    QWidget *w = window;
    do {
        places.insert(w, place++);
        w = w->nextInFocusChain();
    } while (w && w != window && place < 1000000);
    return places;
}

// The widgets waiting to join, window by window: each one's controls go after the control the
// layout shows before them, in the order the layout shows the widgets (so that the control
// before each has its place already), a widget's own controls keeping their order.
void joinWaitingWidgets()
{
    joinPending = false;
    QHash<QWidget *, QList<QWidget *>> byWindow;
    for (const QPointer<QWidget> &w : std::exchange(joining(), {}))
        if (w && !w->isWindow())
            byWindow[w->window()].append(w);
    for (auto it = byWindow.cbegin(); it != byWindow.cend(); ++it) {
        const QList<QWidget *> order = layoutTabOrder(it.key());
        QHash<const QWidget *, int> inOrder;
        for (int i = 0; i < order.size(); ++i)
            inOrder.insert(order[i], i);
        const QHash<const QWidget *, int> places = chainPlaces(it.key());
        struct Joining {
            int first; // the place of its first control in the layout's order
            int depth;
            QList<QWidget *> controls;
        };
        QList<Joining> joins;
        QSet<QWidget *> done;
        for (QWidget *w : it.value()) {
            if (done.contains(w))
                continue;
            done.insert(w);
            QList<QWidget *> controls = layoutTabOrder(w);
            // Inside a control (a list's editor), or nothing to reach: left where it is.
            if (controls.isEmpty() || !inOrder.contains(controls.first()))
                continue;
            const int first = inOrder.value(controls.first());
            std::sort(controls.begin(), controls.end(),
                      [&places](QWidget *a, QWidget *b) { return places.value(a) < places.value(b); });
            int depth = 0;
            for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
                ++depth;
            joins.append({first, depth, controls});
        }
        std::stable_sort(joins.begin(), joins.end(), [](const Joining &a, const Joining &b) {
            return a.first != b.first ? a.first < b.first : a.depth < b.depth;
        });
        for (const Joining &j : std::as_const(joins)) {
            if (j.first == 0)
                continue; // the window's first control: nothing to follow
            QList<QWidget *> sequence{order[j.first - 1]};
            sequence += j.controls;
            setTabOrder(sequence);
        }
    }
}

} // namespace

void setTabOrder(const QList<QWidget *> &widgets)
{
    // Widgets given an order here keep it: one waiting to join the chain, or holding or held by
    // one ordered here, has its place.
    if (!joining().isEmpty()) {
        joining().removeIf([&widgets](const QPointer<QWidget> &waiting) {
            return !waiting || std::any_of(widgets.cbegin(), widgets.cend(), [&waiting](const QWidget *w) {
                return w && (w == waiting || waiting->isAncestorOf(w) || w->isAncestorOf(waiting));
            });
        });
    }
    QWidget *previous = nullptr;
    for (QWidget *w : widgets) {
        // A widget that never takes the focus (a page button showing the current page) is passed
        // over, so that the ones either side of it are still joined.
        if (!w || (w->focusPolicy() == Qt::NoFocus && !w->focusProxy()))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

QList<QWidget *> layoutTabOrder(QWidget *part)
{
    QList<QWidget *> out;
    QSet<QWidget *> seen;
    collect(part, &out, &seen, true);
    return out;
}

void setTabOrderByLayout(QWidget *part)
{
    setTabOrder(layoutTabOrder(part));
}

void joinTabChain(QWidget *widget)
{
    if (!widget || widget->isWindow() || !widget->parentWidget())
        return;
    joining().append(widget);
    if (joinPending)
        return;
    joinPending = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] { settleTabChain(); });
}

void settleTabChain()
{
    if (!joining().isEmpty())
        joinWaitingWidgets();
}

} // namespace ui

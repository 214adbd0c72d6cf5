/*
 * Builds a search panel on an overlay: a back button and a frameless text field above a divider,
 * with a results widget added later below them. layoutPanel either stretches the panel over the
 * whole overlay or drops it from the bar's position, and then focuses the field. The field's key
 * presses are filtered here before the line edit sees them. Escape closes the overlay. Up, Down,
 * Page Up and Page Down move the current row of the results view and skip rows that cannot be
 * chosen. Return activates the current row.
 */
#include "core/ui/search_overlay.h"

#include "core/ui/icons.h"
#include "core/ui/style.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

// m_bar is a QPointer, so if the bar is deleted while the overlay is open, layoutPanel falls back
// to a centred anchor instead of reading a dead widget.
SearchOverlay::SearchOverlay(QWidget *bar) : OverlayRoute(bar), m_bar(bar)
{
    setObjectName(QStringLiteral("searchOverlay"));
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("searchPanel"));
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(8, 8, 8, 8);
    auto *row = new QHBoxLayout;
    QToolButton *back =
        iconButton(m_panel, QStringLiteral("closeSearch"), "arrow-back", QStringLiteral("Close search"));
    connect(back, &QToolButton::clicked, this, &OverlayRoute::close);
    row->addWidget(back);
    m_field = new QLineEdit(m_panel);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setClearButtonEnabled(false);
    m_field->setFrame(false);
    setRole(m_field, "bare");
    m_field->setMinimumHeight(32);
    // The filter sees the field's keys before QLineEdit handles them, which is what lets arrow
    // keys steer the results while typing stays in the field.
    m_field->installEventFilter(this);
    row->addWidget(m_field, 1);
    layout->addLayout(row);
    auto *line = new QFrame(m_panel);
    line->setFrameShape(QFrame::HLine);
    setRole(line, "divider");
    layout->addWidget(line);
}

// The results take the stretch factor of 1, so they fill whatever height the panel has below the
// field and divider.
void SearchOverlay::setResults(QWidget *results)
{
    m_results = results;
    results->setParent(m_panel);
    static_cast<QVBoxLayout *>(m_panel->layout())->addWidget(results, 1);
}

bool SearchOverlay::isFullWindow() const
{
    const QWidget *window = parentWidget();
    // Without a parent window the overlay is never full-window.
    return window && window->width() < kFullWindowBelow;
}

void SearchOverlay::layoutPanel()
{
    if (isFullWindow()) {
        setScrimOpacity(0);
        m_panel->setGeometry(rect());
        setStyleProperty(m_panel, "fullWindow", true);
    } else {
        setScrimOpacity(0);
        setStyleProperty(m_panel, "fullWindow", false);
        QRect anchor = m_bar ? QRect(m_bar->mapTo(parentWidget(), QPoint(0, 0)), m_bar->size())
                             : QRect(width() / 4, 8, width() / 2, 40);
        // The panel is at least 420 wide but never wider than the window less 8 pixels on each
        // side. For example, a 1000-wide window with a 300-wide bar at x 700 gives w 420 and x
        // clamped to 572. The height is bar-to-bottom less 16, kept between 120 and 560.
        const int w = std::min(std::max(anchor.width(), 420), width() - 16);
        int x = std::clamp(anchor.x(), 8, std::max(8, width() - w - 8));
        const int y = anchor.top();
        const int h = std::min(std::max(height() - y - 16, 120), 560);
        m_panel->setGeometry(x, y, w, h);
    }
    // Each relayout, for instance after a resize, puts the focus back in the field.
    m_field->setFocus();
}

QRect SearchOverlay::panelGeometry() const
{
    return m_panel->geometry();
}

bool SearchOverlay::isChoosable(const QModelIndex &index)
{
    return index.isValid() && (index.flags() & Qt::ItemIsSelectable) && (index.flags() & Qt::ItemIsEnabled);
}

bool SearchOverlay::moveCurrent(QAbstractItemView *view, int step)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return false;
    const QModelIndex root = view->rootIndex();
    const int rows = model->rowCount(root);
    const QModelIndex current = view->currentIndex();
    // With no current row, the search starts just before the first row for a step down or just
    // after the last row for a step up. In a 5-row list, Up then lands on row 4 if it can be
    // chosen.
    int row = current.isValid() ? current.row() : (step > 0 ? -1 : rows);
    for (row += step; row >= 0 && row < rows; row += step) {
        const QModelIndex index = model->index(row, 0, root);
        if (isChoosable(index)) {
            view->setCurrentIndex(index);
            view->scrollTo(index);
            return true;
        }
    }
    return false;
}

bool SearchOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the field are handled; every other event goes to OverlayRoute.
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *view = qobject_cast<QAbstractItemView *>(m_results);
        if (key->key() == Qt::Key_Escape) {
            close();
            return true;
        }
        if (view && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
            moveCurrent(view, key->key() == Qt::Key_Down ? 1 : -1);
            return true;
        }
        if (view && (key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp)) {
            // A copy is sent so the view does its own page jump; returning true keeps the original
            // key out of the field.
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(view, &copy);
            // A page's jump may end on a heading or a divider: the nearest row that can be chosen.
            if (!isChoosable(view->currentIndex()) && !moveCurrent(view, key->key() == Qt::Key_PageDown ? 1 : -1))
                moveCurrent(view, key->key() == Qt::Key_PageDown ? -1 : 1);
            return true;
        }
        if (view && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            const QModelIndex current = view->currentIndex();
            // activated is emitted directly, so Return behaves like a click or activation inside
            // the view.
            if (isChoosable(current))
                emit view->activated(current);
            return true;
        }
    }
    return OverlayRoute::eventFilter(watched, event);
}

} // namespace ui

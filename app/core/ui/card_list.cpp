/*
 * Shows the rows of a model that holds only a count as painted cards. CardModel reports the count
 * and optional text. A CardPainter, given by the page and deleted with the list, measures and
 * paints each row. CardDelegate turns that into item sizes and a framed, clipped card with its
 * action buttons. CardList itself tracks hover, press and the keyboard's current action, skips
 * heading rows when moving, and emits actionTriggered or cardActivated only for a press released
 * on the same target.
 */
#include "core/ui/card_list.h"

#include "core/ui/icons.h"
#include "core/ui/theme.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

namespace ui {

namespace {
// Negative so it never equals a button index, and distinct from -1, which means nothing pressed.
constexpr int kCardTap = -2; // a press on an activating card outside its buttons
} // namespace

CardModel::CardModel(QObject *parent) : QAbstractListModel(parent) {}

void CardModel::setCount(int count)
{
    // A reset rather than row inserts: views ask for everything again, and CardList's reset
    // handler clears its row-based hover and press state.
    beginResetModel();
    m_count = count;
    endResetModel();
}

void CardModel::refresh()
{
    // Repaints all rows without changing the count; with no rows nothing is emitted, so index(-1)
    // is never built.
    if (m_count > 0)
        emit dataChanged(index(0), index(m_count - 1));
}

int CardModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: no row has children.
    return parent.isValid() ? 0 : m_count;
}

QVariant CardModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_count)
        return {};
    // The text function is optional; without it rows have no display or accessible text.
    if ((role == Qt::DisplayRole || role == Qt::AccessibleTextRole) && m_text)
        return m_text(index.row());
    return {};
}

QList<CardPainter::Action> CardPainter::actions(int row) const
{
    // The default exposes a single action from action(row), or none at all when it is a none
    // action.
    const Action one = action(row);
    if (one.isNone())
        return {};
    return {one};
}

QList<QRect> CardPainter::actionRects(const QRect &rect, int row) const
{
    if (actions(row).isEmpty())
        return {};
    return {actionRect(rect, row)};
}

class CardDelegate : public QStyledItemDelegate {
public:
    explicit CardDelegate(CardList *list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const int width = cardWidth();
        // Headings get no vertical margin. With marginX 12, marginY 6 and a 400 px viewport, the
        // card width is 376, and a card the painter makes 80 tall takes a 400 by 92 item.
        const int margins = m_list->isHeading(index.row()) ? 0 : 2 * m_list->m_marginY;
        return QSize(width + 2 * m_list->m_marginX, m_list->m_painter->height(index.row(), width) + margins);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        if (m_list->isHeading(row)) {
            painter->save();
            const QRect heading = option.rect.adjusted(m_list->m_marginX, 0, -m_list->m_marginX, 0);
            // Clipped to the viewport so a heading taller than the view paints only what is
            // visible.
            painter->setClipRect(heading & m_list->viewport()->rect());
            m_list->m_painter->paint(painter, heading, row);
            painter->restore();
            return;
        }
        const QRect card =
            option.rect.adjusted(m_list->m_marginX, m_list->m_marginY, -m_list->m_marginX, -m_list->m_marginY);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The frame takes the primary colour only while the list has focus and no action of the
        // card is current; otherwise that button draws the focus ring.
        const bool current = m_list->hasFocus() && m_list->currentIndex() == index;
        const CardPainter::Frame frame = m_list->m_painter->frame(row);
        const QColor outline = frame.outline.isValid() ? frame.outline : theme::border();
        // The pen is at least 1 px, and inset by half its width so the stroke stays inside the
        // card rect.
        const qreal width = qMax<qreal>(1, frame.outlineWidth);
        painter->setPen(QPen(current && m_list->m_currentAction < 0 ? theme::primary() : outline, width));
        painter->setBrush(frame.fill.isValid() ? frame.fill : theme::surface());
        const qreal inset = width / 2;
        painter->drawRoundedRect(QRectF(card).adjusted(inset, inset, -inset, -inset), 10, 10);
        painter->restore();

        painter->save();
        // Only the part in view: a card taller than the view paints what lies in it.
        painter->setClipRect(card & m_list->viewport()->rect());
        m_list->m_painter->paint(painter, card, row);
        painter->restore();

        const QList<CardPainter::Action> actions = m_list->m_painter->actions(row);
        const QList<QRect> rects = m_list->m_painter->actionRects(card, row);
        // Stops at the shorter of the two lists, so a painter giving fewer rects than actions
        // paints no button without a rect.
        for (qsizetype i = 0; i < actions.size() && i < rects.size(); ++i) {
            const bool hovered = m_list->m_hoverRow == row && m_list->m_hoverAction == i;
            const bool focused = current && m_list->m_currentAction == i;
            paintButton(painter, option, actions[i], rects[i], hovered, focused);
        }
    }

    // Never negative, even when the margins are wider than the viewport.
    int cardWidth() const { return qMax(0, m_list->viewport()->width() - 2 * m_list->m_marginX); }

private:
    static void paintButton(QPainter *painter, const QStyleOptionViewItem &option, const CardPainter::Action &action,
                            const QRect &button, bool hovered, bool focused)
    {
        if (action.isNone())
            return;
        // An unusable button gets no hover and muted or faint colours.
        const bool usable = action.usable();
        hovered = hovered && usable;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (!action.text.isEmpty()) {
            const QColor tone = action.danger ? theme::danger() : theme::primary();
            const QColor fill = usable ? tone : theme::fillPressed();
            QColor ink = usable ? theme::onPrimary() : theme::mutedText();
            // An outlined button has a tone border with tone text; a filled one has a tone fill
            // with the colour for text on primary.
            if (action.outlined) {
                painter->setPen(QPen(usable ? tone : theme::border(), 1));
                painter->setBrush(hovered ? theme::fill() : theme::surface());
                ink = usable ? tone : theme::mutedText();
            } else {
                painter->setPen(Qt::NoPen);
                painter->setBrush(hovered ? fill.darker(110) : fill);
            }
            painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
            QFont font = option.font;
            font.setBold(true);
            painter->setFont(font);
            painter->setPen(ink);
            const int textWidth = QFontMetrics(font).horizontalAdvance(action.text);
            if (action.busy) {
                const int ring = 14;
                // The ring, an 8 px gap and the text are centred as one group: ring 14 and text 60
                // make 82, so left is the centre minus 41.
                const int left = button.center().x() - (ring + 8 + textWidth) / 2;
                painter->setPen(QPen(theme::mutedText(), 2));
                // A fixed arc, not animated: the busy state is drawn, not spun.
                painter->drawArc(QRect(left, button.center().y() - ring / 2, ring, ring), 90 * 16, 270 * 16);
                painter->setPen(theme::mutedText());
                painter->drawText(QRect(left + ring + 8, button.top(), textWidth + 2, button.height()),
                                  Qt::AlignVCenter | Qt::AlignLeft, action.text);
            } else if (!action.icon.isEmpty()) {
                const int size = 16;
                const int left = button.center().x() - (size + 6 + textWidth) / 2;
                // Faint when unusable, on-primary when filled, otherwise danger or primary to
                // match the outline.
                const IconTone iconTone = !usable            ? IconTone::Faint
                                          : !action.outlined ? IconTone::OnPrimary
                                          : action.danger    ? IconTone::Danger
                                                             : IconTone::Primary;
                ui::icon(action.icon, iconTone).paint(painter, QRect(left, button.center().y() - size / 2, size, size));
                painter->drawText(QRect(left + size + 6, button.top(), textWidth + 2, button.height()),
                                  Qt::AlignVCenter | Qt::AlignLeft, action.text);
            } else {
                painter->drawText(button, Qt::AlignCenter, action.text);
            }
        } else {
            // An icon-only button shows its background only on hover.
            if (hovered) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(theme::fill());
                painter->drawRoundedRect(button, 8, 8);
            }
            // The icon is at most 20 px and shrinks to fit a smaller button.
            const int size = qMin(20, qMin(button.width(), button.height()));
            const QIcon icon =
                ui::icon(action.icon, usable ? (action.danger ? IconTone::Danger : IconTone::Muted) : IconTone::Faint);
            icon.paint(painter,
                       QRect(button.center().x() - size / 2 + 1, button.center().y() - size / 2 + 1, size, size));
        }
        if (focused) {
            painter->setPen(QPen(theme::primary(), 2));
            painter->setBrush(Qt::NoBrush);
            // The focus ring sits 2 px outside the button.
            painter->drawRoundedRect(QRectF(button).adjusted(-2, -2, 2, 2), 9, 9);
        }
        painter->restore();
    }

    CardList *m_list;
};

CardList::CardList(CardModel *model, CardPainter *painter, QWidget *parent) : QListView(parent), m_painter(painter)
{
    setObjectName(QStringLiteral("cardList"));
    setModel(model);
    setItemDelegate(new CardDelegate(this));
    // Adjust lays the items out again on resize, since card widths follow the viewport.
    setResizeMode(QListView::Adjust);
    // Rows differ in height, so each size hint is asked for.
    setUniformItemSizes(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No selection: the current index serves only keyboard navigation.
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // After a reset the stored rows may not exist. m_pressedAction is left as it is, but with
    // m_pressedRow at -1 a release ignores it.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_hoverRow = -1;
        m_hoverAction = -1;
        m_pressedRow = -1;
        m_currentAction = -1;
        if (m_fit)
            updateGeometry();
    });
}

CardList::~CardList()
{
    // The list owns the painter.
    delete m_painter;
}

void CardList::setFitToContents(bool fit)
{
    m_fit = fit;
    // Fitting: no scroll bar and a fixed height taken from contentHeight(), so the page around it
    // scrolls instead.
    setVerticalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, fit ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    updateGeometry();
}

void CardList::setCardMargins(int horizontal, int vertical)
{
    m_marginX = horizontal;
    m_marginY = vertical;
    relayout();
}

void CardList::setEndRoom(int pixels)
{
    // A negative room counts as none.
    m_endRoom = std::max(0, pixels);
    updateGeometries();
}

void CardList::updateGeometries()
{
    QListView::updateGeometries();
    // Extra room applies only to a scrolling list with rows.
    if (m_fit || m_endRoom <= 0 || model()->rowCount() == 0)
        return;
    QScrollBar *bar = verticalScrollBar();
    // With contents 900 tall, room 80 and a 600 px viewport, the maximum becomes 380, so the last
    // card can scroll 80 px up from the bottom edge. The range is only ever raised.
    const int needed = contentsSize().height() + m_endRoom - viewport()->height();
    if (needed > bar->maximum())
        bar->setRange(bar->minimum(), needed);
}

bool CardList::isHeading(int row) const
{
    // The row is bounds-checked before the painter is asked.
    return row >= 0 && row < model()->rowCount() && m_painter->isHeading(row);
}

QRect CardList::cardRect(int row) const
{
    // Uses the same margins as the delegate, so hit tests match what is painted.
    const QRect item = visualRect(model()->index(row, 0));
    if (isHeading(row))
        return item.adjusted(m_marginX, 0, -m_marginX, 0);
    return item.adjusted(m_marginX, m_marginY, -m_marginX, -m_marginY);
}

QRect CardList::actionRect(int row, int action) const
{
    if (isHeading(row) || action < 0)
        return {};
    const QList<CardPainter::Action> actions = m_painter->actions(row);
    if (action >= actions.size() || actions[action].isNone())
        return {};
    // value() gives an empty QRect when the painter returns fewer rects than actions.
    return m_painter->actionRects(cardRect(row), row).value(action);
}

int CardList::actionAt(int row, const QPoint &pos) const
{
    if (row < 0 || isHeading(row))
        return -1;
    const QList<CardPainter::Action> actions = m_painter->actions(row);
    const QList<QRect> rects = m_painter->actionRects(cardRect(row), row);
    for (qsizetype i = 0; i < actions.size() && i < rects.size(); ++i)
        if (!actions[i].isNone() && rects[i].contains(pos))
            return int(i);
    return -1;
}

void CardList::relayout()
{
    // Items are laid out again so new margins reach every size hint.
    doItemsLayout();
    if (m_fit)
        updateGeometry();
    viewport()->update();
}

int CardList::contentHeight() const
{
    const auto *delegate = static_cast<const CardDelegate *>(itemDelegate());
    const int width = delegate->cardWidth();
    int total = 0;
    // The same sum as the delegate's size hints, plus the frame on both sides.
    for (int row = 0; row < model()->rowCount(); ++row)
        total += m_painter->height(row, width) + (isHeading(row) ? 0 : 2 * m_marginY);
    return total + 2 * frameWidth();
}

QSize CardList::sizeHint() const
{
    if (!m_fit)
        return QListView::sizeHint();
    return QSize(QListView::sizeHint().width(), contentHeight());
}

QSize CardList::minimumSizeHint() const
{
    if (!m_fit)
        return QListView::minimumSizeHint();
    // In fit mode the height is exact, and no minimum width is asked for.
    return QSize(0, contentHeight());
}

void CardList::trigger(int row, int action)
{
    // Every check is made here, so a caller passing -1 or an unusable index triggers nothing.
    if (row < 0 || row >= model()->rowCount() || isHeading(row))
        return;
    const QList<CardPainter::Action> actions = m_painter->actions(row);
    if (action < 0 || action >= actions.size() || !actions[action].usable())
        return;
    emit actionTriggered(row, action);
}

void CardList::mousePressEvent(QMouseEvent *event)
{
    // Each press starts from a clean press state.
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressedRow = -1;
    m_pressedAction = -1;
    if (index.isValid() && isHeading(index.row())) {
        // Accepted without the base handler, so a heading never becomes current.
        event->accept(); // a heading is never current
        return;
    }
    if (index.isValid() && event->button() == Qt::LeftButton) {
        const int action = actionAt(index.row(), event->position().toPoint());
        // A press is recorded only on a button or on the body of a card that activates.
        if (action >= 0 || m_painter->activates(index.row())) {
            m_pressedRow = index.row();
            m_pressedAction = action >= 0 ? action : kCardTap;
        }
    }
    // The base handler still runs, moving the current index to the pressed card.
    QListView::mousePressEvent(event);
}

void CardList::mouseReleaseEvent(QMouseEvent *event)
{
    // exchange clears the press state even when the release returns early.
    const int pressed = std::exchange(m_pressedRow, -1);
    const int pressedAction = std::exchange(m_pressedAction, -1);
    const QModelIndex index = indexAt(event->position().toPoint());
    QListView::mouseReleaseEvent(event);
    // Releasing over another row, or outside any row, cancels the press.
    if (pressed < 0 || !index.isValid() || index.row() != pressed)
        return;
    const int action = actionAt(pressed, event->position().toPoint());
    // A button press must end on the same button; a card tap must end outside every button.
    if (pressedAction >= 0 && action == pressedAction)
        trigger(pressed, action);
    else if (pressedAction == kCardTap && action < 0 && m_painter->activates(pressed))
        emit cardActivated(pressed);
}

void CardList::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    int row = -1;
    int action = -1;
    if (index.isValid()) {
        action = actionAt(index.row(), event->position().toPoint());
        // Hover marks only usable buttons.
        if (action >= 0 && m_painter->actions(index.row()).value(action).usable())
            row = index.row();
        else
            action = -1;
    }
    const bool card = index.isValid() && action < 0 && m_painter->activates(index.row());
    if (row != m_hoverRow || action != m_hoverAction) {
        m_hoverRow = row;
        m_hoverAction = action;
        viewport()->update();
    }
    // The hand cursor appears over a usable button or over the body of an activating card.
    viewport()->setCursor(row >= 0 || card ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QListView::mouseMoveEvent(event);
}

void CardList::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    const QList<CardPainter::Action> actions = row >= 0 ? m_painter->actions(row) : QList<CardPainter::Action>();
    const auto usable = [&actions](int i) { return i >= 0 && i < actions.size() && actions[i].usable(); };
    const auto firstWhere = [&actions, &usable](const std::function<bool(const CardPainter::Action &)> &test) {
        for (int i = 0; i < actions.size(); ++i)
            if (usable(i) && test(actions[i]))
                return i;
        return -1;
    };
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Left: {
        if (row < 0)
            break;
        const int step = event->key() == Qt::Key_Right ? 1 : -1;
        // Walks from the current action through the usable ones, where -1 is the card itself, and
        // stops at either end. With usable actions 0 and 2 and the card current, Right goes to 0,
        // then 2, then nowhere; Left from 0 returns to the card.
        for (int i = m_currentAction + step; i >= -1 && i < actions.size(); i += step) {
            if (i == -1 || usable(i)) {
                m_currentAction = i;
                viewport()->update();
                break;
            }
        }
        // Accepted even with no move, so the base view does not handle the arrow.
        event->accept();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (row < 0)
            break;
        // Enter or Space runs the current action if usable, else activates the card, else runs the
        // first usable action; trigger ignores -1 when none is usable.
        if (usable(m_currentAction))
            trigger(row, m_currentAction);
        else if (m_painter->activates(row))
            emit cardActivated(row);
        else
            trigger(row, firstWhere([](const CardPainter::Action &) { return true; }));
        event->accept();
        return;
    case Qt::Key_Delete:
        if (row < 0)
            break;
        // Delete prefers the first usable danger action, then any usable action.
        if (const int danger = firstWhere([](const CardPainter::Action &a) { return a.danger; }); danger >= 0)
            trigger(row, danger);
        else
            trigger(row, firstWhere([](const CardPainter::Action &) { return true; }));
        event->accept();
        return;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

void CardList::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // A newly current card starts with the card itself focused, not a button.
    m_currentAction = -1;
    QListView::currentChanged(current, previous);
}

QModelIndex CardList::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const int rows = model()->rowCount();
    const QModelIndex moved = QListView::moveCursor(cursorAction, modifiers);
    if (!moved.isValid() || !isHeading(moved.row()))
        return moved;
    // Over the headings: on in the direction of the move, else back the other way.
    const bool up =
        cursorAction == MoveUp || cursorAction == MovePrevious || cursorAction == MovePageUp || cursorAction == MoveEnd;
    // Searches first in the move's direction, then the opposite; with only headings the current
    // index stays.
    for (const int step : {up ? -1 : 1, up ? 1 : -1})
        for (int r = moved.row(); r >= 0 && r < rows; r += step)
            if (!isHeading(r))
                return model()->index(r, 0);
    return currentIndex();
}

void CardList::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // In fit mode heights depend on width, so the size hint changes with every resize.
    if (m_fit)
        updateGeometry();
}

bool CardList::viewportEvent(QEvent *event)
{
    // Leaving the viewport clears the hover so no button stays highlighted.
    if (event->type() == QEvent::Leave && m_hoverRow >= 0) {
        m_hoverRow = -1;
        m_hoverAction = -1;
        viewport()->update();
    }
    // Tips come only from actions that have one; anywhere else the tip is hidden and the event is
    // marked handled, so no item tooltip shows.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        const int action = index.isValid() ? actionAt(index.row(), help->pos()) : -1;
        if (action >= 0) {
            const QString tip = m_painter->actions(index.row()).value(action).tooltip;
            if (!tip.isEmpty()) {
                QToolTip::showText(help->globalPos(), tip, viewport());
                return true;
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    if (m_fit && event->type() == QEvent::Wheel) {
        // Returning false with the event ignored lets the wheel reach the scrolling parent.
        event->ignore(); // the page around the list scrolls
        return false;
    }
    return QListView::viewportEvent(event);
}

} // namespace ui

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

namespace ui {

CardModel::CardModel(QObject *parent) : QAbstractListModel(parent) {}

void CardModel::setCount(int count)
{
    beginResetModel();
    m_count = count;
    endResetModel();
}

void CardModel::refresh()
{
    if (m_count > 0)
        emit dataChanged(index(0), index(m_count - 1));
}

int CardModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

QVariant CardModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_count)
        return {};
    if ((role == Qt::DisplayRole || role == Qt::AccessibleTextRole) && m_text)
        return m_text(index.row());
    return {};
}

class CardDelegate : public QStyledItemDelegate {
public:
    explicit CardDelegate(CardList *list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const int width = cardWidth();
        return QSize(width + 2 * m_list->m_marginX,
                     m_list->m_painter->height(index.row(), width) + 2 * m_list->m_marginY);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        const QRect card =
            option.rect.adjusted(m_list->m_marginX, m_list->m_marginY, -m_list->m_marginX, -m_list->m_marginY);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool current = m_list->hasFocus() && m_list->currentIndex() == index;
        painter->setPen(QPen(current ? theme::primary() : theme::border(), 1));
        painter->setBrush(theme::surface());
        painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter->restore();

        painter->save();
        painter->setClipRect(card);
        m_list->m_painter->paint(painter, card, row);
        painter->restore();

        const CardPainter::Action action = m_list->m_painter->action(row);
        if (action.text.isEmpty() && action.icon.isEmpty())
            return;
        const QRect button = m_list->m_painter->actionRect(card, row);
        const bool usable = action.enabled && !action.busy;
        const bool hovered = usable && m_list->m_hoverRow == row;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (!action.text.isEmpty()) {
            const QColor fill = usable ? (action.danger ? theme::danger() : theme::primary()) : theme::fillPressed();
            painter->setPen(Qt::NoPen);
            painter->setBrush(hovered ? fill.darker(110) : fill);
            painter->drawRoundedRect(button, 8, 8);
            QFont font = option.font;
            font.setBold(true);
            painter->setFont(font);
            painter->setPen(usable ? theme::onPrimary() : theme::mutedText());
            QRect textRect = button;
            if (action.busy) {
                const int ring = 14;
                const int textWidth = QFontMetrics(font).horizontalAdvance(action.text);
                const int left = button.center().x() - (ring + 8 + textWidth) / 2;
                painter->setPen(QPen(theme::mutedText(), 2));
                painter->drawArc(QRect(left, button.center().y() - ring / 2, ring, ring), 90 * 16, 270 * 16);
                painter->setPen(theme::mutedText());
                textRect.setLeft(left + ring + 8);
                painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, action.text);
            } else {
                painter->drawText(textRect, Qt::AlignCenter, action.text);
            }
        } else {
            if (hovered) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(theme::fill());
                painter->drawRoundedRect(button, 8, 8);
            }
            const int size = qMin(20, qMin(button.width(), button.height()));
            const QIcon icon =
                ui::icon(action.icon, usable ? (action.danger ? IconTone::Danger : IconTone::Muted) : IconTone::Faint);
            icon.paint(painter,
                       QRect(button.center().x() - size / 2 + 1, button.center().y() - size / 2 + 1, size, size));
        }
        painter->restore();
    }

    int cardWidth() const { return qMax(0, m_list->viewport()->width() - 2 * m_list->m_marginX); }

private:
    CardList *m_list;
};

CardList::CardList(CardModel *model, CardPainter *painter, QWidget *parent) : QListView(parent), m_painter(painter)
{
    setObjectName(QStringLiteral("cardList"));
    setModel(model);
    setItemDelegate(new CardDelegate(this));
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_hoverRow = -1;
        m_pressedRow = -1;
        if (m_fit)
            updateGeometry();
    });
}

CardList::~CardList()
{
    delete m_painter;
}

void CardList::setFitToContents(bool fit)
{
    m_fit = fit;
    setVerticalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Preferred, fit ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    updateGeometry();
}

void CardList::setCardsActivate(bool activate)
{
    m_activate = activate;
    viewport()->setCursor(activate ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CardList::setCardMargins(int horizontal, int vertical)
{
    m_marginX = horizontal;
    m_marginY = vertical;
    relayout();
}

QRect CardList::cardRect(int row) const
{
    const QRect item = visualRect(model()->index(row, 0));
    return item.adjusted(m_marginX, m_marginY, -m_marginX, -m_marginY);
}

QRect CardList::actionRect(int row) const
{
    const CardPainter::Action action = m_painter->action(row);
    if (action.text.isEmpty() && action.icon.isEmpty())
        return {};
    return m_painter->actionRect(cardRect(row), row);
}

void CardList::relayout()
{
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
    for (int row = 0; row < model()->rowCount(); ++row)
        total += m_painter->height(row, width) + 2 * m_marginY;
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
    return QSize(0, contentHeight());
}

void CardList::trigger(int row)
{
    if (row < 0 || row >= model()->rowCount())
        return;
    const CardPainter::Action action = m_painter->action(row);
    if ((action.text.isEmpty() && action.icon.isEmpty()) || !action.enabled || action.busy)
        return;
    emit actionTriggered(row);
}

void CardList::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressedRow = -1;
    m_pressedCard = -1;
    if (index.isValid() && event->button() == Qt::LeftButton) {
        if (actionRect(index.row()).contains(event->position().toPoint()))
            m_pressedRow = index.row();
        else if (m_activate && cardRect(index.row()).contains(event->position().toPoint()))
            m_pressedCard = index.row();
    }
    QListView::mousePressEvent(event);
}

void CardList::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = std::exchange(m_pressedRow, -1);
    const int card = std::exchange(m_pressedCard, -1);
    const QModelIndex index = indexAt(event->position().toPoint());
    QListView::mouseReleaseEvent(event);
    if (pressed >= 0 && index.isValid() && index.row() == pressed &&
        actionRect(pressed).contains(event->position().toPoint()))
        trigger(pressed);
    else if (card >= 0 && index.isValid() && index.row() == card &&
             cardRect(card).contains(event->position().toPoint()))
        emit activated(card);
}

void CardList::mouseMoveEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    int hover = -1;
    if (index.isValid() && actionRect(index.row()).contains(event->position().toPoint())) {
        const CardPainter::Action action = m_painter->action(index.row());
        if (action.enabled && !action.busy)
            hover = index.row();
    }
    if (hover != m_hoverRow) {
        m_hoverRow = hover;
        viewport()->setCursor(hover >= 0 || m_activate ? Qt::PointingHandCursor : Qt::ArrowCursor);
        viewport()->update();
    }
    QListView::mouseMoveEvent(event);
}

void CardList::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Delete:
        if (currentIndex().isValid()) {
            const int row = currentIndex().row();
            const CardPainter::Action action = m_painter->action(row);
            const bool hasAction = !action.text.isEmpty() || !action.icon.isEmpty();
            if (hasAction)
                trigger(row);
            else if (m_activate && event->key() != Qt::Key_Delete)
                emit activated(row);
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QListView::keyPressEvent(event);
}

void CardList::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    if (m_fit)
        updateGeometry();
}

bool CardList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::Leave && m_hoverRow >= 0) {
        m_hoverRow = -1;
        viewport()->update();
    }
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid() && actionRect(index.row()).contains(help->pos())) {
            const QString tip = m_painter->action(index.row()).tooltip;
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
        event->ignore(); // the page around the list scrolls
        return false;
    }
    return QListView::viewportEvent(event);
}

} // namespace ui

/*
 * Lays out items in rows that wrap at the available width. place() is the single pass behind
 * heightForWidth, lineCount and setGeometry: with apply false it only measures, and with apply
 * true it also sets each item's geometry. The layout owns the QLayoutItems in m_items and deletes
 * them on destruction.
 */
#include "core/ui/flow_layout.h"

#include <QWidget>
#include <algorithm>

namespace ui {

FlowLayout::FlowLayout(QWidget *parent, int spacing, int lineSpacing)
    : QLayout(parent), m_gap(spacing), m_lineGap(lineSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // takeAt(0) returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const
{
    return place(QRect(0, 0, width, 0), false);
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    place(rect, true);
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

QSize FlowLayout::minimumSize() const
{
    // The minimum is the largest single item, since any item can sit on a line of its own.
    QSize size;
    for (const QLayoutItem *item : m_items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int FlowLayout::lineCount(int width) const
{
    int lines = 0;
    place(QRect(0, 0, width, 0), false, &lines);
    return lines;
}

int FlowLayout::place(const QRect &rect, bool apply, int *lineCountOut) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    // Clamped to at least 1, so a zero or negative width still places each item on its own line.
    const int width = std::max(area.width(), 1);
    int y = area.y();
    int lines = 0;
    QList<QPair<QLayoutItem *, QSize>> line;
    int lineWidth = 0;

    const auto flush = [&] {
        if (line.isEmpty())
            return;
        int height = 0;
        for (const auto &[item, size] : line)
            height = std::max(height, size.height());
        if (apply) {
            int x = area.x();
            for (const auto &[item, size] : line) {
                // Items sit on the line's top only when AlignTop is set; otherwise they stand on
                // its bottom. For example, heights 20 and 32 in one line put the 20-high item at
                // y+12.
                const int top = m_lineAlign & Qt::AlignTop ? y : y + height - size.height();
                item->setGeometry(QRect(QPoint(x, top), size));
                x += size.width() + m_gap;
            }
        }
        y += height + m_lineGap;
        ++lines;
        line.clear();
        lineWidth = 0;
    };

    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint().expandedTo(item->minimumSize());
        // An item wider than the line is narrowed to the line's width.
        size.setWidth(std::min(size.width(), width));
        const int needed = line.isEmpty() ? size.width() : lineWidth + m_gap + size.width();
        // A new line starts only when the current line already holds items, so the first item on a
        // line always fits.
        if (!line.isEmpty() && needed > width)
            flush();
        lineWidth = line.isEmpty() ? size.width() : lineWidth + m_gap + size.width();
        line.append({item, size});
    }
    flush();
    if (lineCountOut)
        *lineCountOut = lines;
    // The last flush added a line gap below the final line, which is removed here: two lines of
    // height 30 with gap 10 use 70.
    const int used = lines > 0 ? y - m_lineGap - area.y() : 0;
    return used + m.top() + m.bottom();
}

} // namespace ui

#include "core/pdf/pdf_nodes.h"

#include <QPainter>
#include <algorithm>

namespace pdf {

TextStyle CellStyle::appliedTo(TextStyle base) const
{
    if (bold)
        base.bold = *bold;
    if (size)
        base.size = *size;
    if (color)
        base.color = *color;
    if (hAlign)
        base.align = (base.align & ~Qt::AlignHorizontal_Mask) | (*hAlign & Qt::AlignHorizontal_Mask);
    if (vAlign)
        base.align = (base.align & ~Qt::AlignVertical_Mask) | (*vAlign & Qt::AlignVertical_Mask);
    if (maxLines)
        base.maxLines = *maxLines;
    return base;
}

Table &Table::addRow(TableRow row)
{
    m_source = nullptr;
    m_count = 0;
    m_rows.push_back(std::move(row));
    return *this;
}

Table &Table::setRowSource(qsizetype count, RowSource source)
{
    m_rows.clear();
    m_count = source ? std::max<qsizetype>(0, count) : 0;
    m_source = std::move(source);
    return *this;
}

TableRow Table::row(qsizetype index) const
{
    if (m_source)
        return m_source(index);
    return m_rows.at(size_t(index));
}

namespace detail {

std::vector<qreal> TableNode::columnWidths(Context &ctx, qreal width) const
{
    std::vector<Share> shares;
    for (const Column &c : m_table.columns)
        shares.push_back({c.width, c.weight});
    return shareWidths(ctx, shares, width);
}

TextStyle TableNode::cellStyle(const TableRow &row, size_t column, bool heading) const
{
    TextStyle style = m_table.text;
    const Column &c = m_table.columns[column];
    style.align = (style.align & ~Qt::AlignHorizontal_Mask) | (c.align & Qt::AlignHorizontal_Mask);
    if (!heading)
        style = c.body.appliedTo(style);
    style = row.style.text.appliedTo(style);
    if (column < row.cells.size())
        style = row.cells[column].style.appliedTo(style);
    return style;
}

std::pair<qreal, qreal> TableNode::sidePadding(Context &ctx, const std::vector<qreal> &widths, size_t column,
                                               const QString &text, const TextStyle &style) const
{
    const QMarginsF &pad = m_table.cellPadding;
    qreal left = ctx.px(pad.left());
    qreal right = ctx.px(pad.right());
    if (!m_table.columns[column].oneLine || text.isEmpty() || text.contains(u'\n'))
        return {left, right};
    const qreal needed = ctx.advance(ctx.fontEntry(style), text);
    if (needed <= widths[column] - left - right)
        return {left, right};
    // A hair more than it lacks, so rounding never wraps it after all.
    const qreal lacking = needed - (widths[column] - left - right) + 0.5;
    // Taken from both sides alike, as far as each has it.
    const qreal fromLeft = std::min(left, std::max(lacking / 2, lacking - right));
    left -= fromLeft;
    right = std::max<qreal>(0, right - (lacking - fromLeft));
    return {left, right};
}

qreal TableNode::rowHeight(Context &ctx, const std::vector<qreal> &widths, const TableRow &row, bool heading,
                           float *advances) const
{
    const QMarginsF &pad = m_table.cellPadding;
    qreal tallest = 0;
    for (size_t c = 0; c < widths.size(); ++c) {
        const QString text = c < row.cells.size() ? row.cells[c].text : QString();
        const TextStyle style = cellStyle(row, c, heading);
        const auto [left, right] = sidePadding(ctx, widths, c, text, style);
        tallest = std::max(tallest, setText(ctx, text, style, std::max<qreal>(0, widths[c] - left - right), nullptr,
                                            advances ? advances + c : nullptr));
    }
    return tallest + ctx.px(pad.top() + pad.bottom() + row.style.padTop + row.style.padBottom);
}

TableMetrics TableNode::measure(Context &ctx, qreal width) const
{
    TableMetrics m;
    m.widths = columnWidths(ctx, width);
    if (m_table.heading)
        m.headingHeight = rowHeight(ctx, m.widths, *m_table.heading, true);
    const qsizetype count = m_table.rowCount();
    const size_t columns = m.widths.size();
    m.rowHeights.reserve(size_t(count));
    m.advances.assign(size_t(count) * columns, -1.0f);
    for (qsizetype i = 0; i < count; ++i)
        m.rowHeights.push_back(
            float(rowHeight(ctx, m.widths, m_table.row(i), false, m.advances.data() + size_t(i) * columns)));
    return m;
}

void TableNode::paintRow(Context &ctx, const std::vector<qreal> &widths, const TableRow &row, QPointF topLeft,
                         qreal height, bool heading, qsizetype index, const float *advances) const
{
    QPainter &p = *ctx.painter;
    qreal total = 0;
    for (qreal w : widths)
        total += w;
    const QRectF rowRect(topLeft, QSizeF(total, height));

    QColor fill = row.style.fill;
    if (!fill.isValid() && !heading && index % 2 == 1)
        fill = m_table.alternateFill;
    if (fill.isValid())
        p.fillRect(rowRect, fill);

    const QMarginsF &pad = m_table.cellPadding;
    const qreal top = ctx.px(pad.top() + row.style.padTop);
    const qreal bottom = ctx.px(pad.bottom() + row.style.padBottom);
    qreal x = topLeft.x();
    for (size_t c = 0; c < widths.size(); ++c) {
        if (c < row.cells.size() && !row.cells[c].text.isEmpty()) {
            const TextStyle style = cellStyle(row, c, heading);
            const auto [left, right] = sidePadding(ctx, widths, c, row.cells[c].text, style);
            const QRectF inner(x + left, topLeft.y() + top, std::max<qreal>(0, widths[c] - left - right),
                               std::max<qreal>(0, height - top - bottom));
            float advance = advances ? advances[c] : -1.0f;
            setText(ctx, row.cells[c].text, style, inner.width(), &inner, advances ? &advance : nullptr);
        }
        x += widths[c];
    }

    const auto hline = [&](qreal y, const Line &line) {
        const qreal t = ctx.px(line.width);
        p.fillRect(QRectF(rowRect.left(), y - t / 2, rowRect.width(), t), line.color);
    };
    if (m_table.grid.width > 0) {
        const qreal t = ctx.px(m_table.grid.width);
        hline(rowRect.top(), m_table.grid);
        hline(rowRect.bottom(), m_table.grid);
        qreal gx = rowRect.left();
        for (size_t c = 0; c <= widths.size(); ++c) {
            p.fillRect(QRectF(gx - t / 2, rowRect.top(), t, rowRect.height()), m_table.grid.color);
            if (c < widths.size())
                gx += widths[c];
        }
    }
    if (row.style.ruleAbove.width > 0)
        hline(rowRect.top(), row.style.ruleAbove);
    if (row.style.ruleBelow.width > 0)
        hline(rowRect.bottom(), row.style.ruleBelow);
}

void TableNode::paintRows(Context &ctx, const TableMetrics &m, QPointF topLeft, qsizetype first, qsizetype end,
                          bool withHeading) const
{
    qreal y = topLeft.y();
    if (withHeading && m_table.heading) {
        paintRow(ctx, m.widths, *m_table.heading, QPointF(topLeft.x(), y), m.headingHeight, true, -1);
        y += m.headingHeight;
    }
    for (qsizetype i = first; i < end; ++i) {
        const qreal h = m.rowHeights[size_t(i)];
        const size_t at = size_t(i) * m.widths.size();
        paintRow(ctx, m.widths, m_table.row(i), QPointF(topLeft.x(), y), h, false, i,
                 at < m.advances.size() ? m.advances.data() + at : nullptr);
        y += h;
    }
}

qreal TableNode::height(Context &ctx, qreal width) const
{
    const TableMetrics m = measure(ctx, width);
    qreal h = m.headingHeight;
    for (float r : m.rowHeights)
        h += r;
    return h;
}

void TableNode::paint(Context &ctx, const QRectF &rect) const
{
    const TableMetrics m = measure(ctx, rect.width());
    paintRows(ctx, m, rect.topLeft(), 0, m_table.rowCount(), true);
}

} // namespace detail
} // namespace pdf

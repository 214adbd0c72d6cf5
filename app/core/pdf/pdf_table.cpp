/*
 * Holds Table's row helpers and the table block's measuring and painting. A table's rows are
 * either a list or a row source with a count. TableNode::measure finds the column widths and the
 * text factor (by weight, or fitted to the widest texts of the table or its whole column group),
 * then each row's height, keeping every body cell's one-line advance so painting need not measure
 * it again. paintRows paints the heading and a run of rows from those metrics; height() and
 * paint() measure afresh when the table is used as an ordinary block.
 */
#include "core/pdf/pdf_nodes.h"

#include <QPainter>
#include <algorithm>
#include <map>
#include <unordered_set>

namespace pdf {

// Only the fields that are set override the base; each alignment replaces one axis and keeps the
// other, so base AlignLeft|AlignTop with hAlign AlignRight gives AlignRight|AlignTop.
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

// Adding a row drops any row source, so a table holds either listed rows or a source, never both.
Table &Table::addRow(TableRow row)
{
    m_source = nullptr;
    m_count = 0;
    m_rows.push_back(std::move(row));
    return *this;
}

// Listed rows are dropped; a null source gives a count of 0, and a negative count becomes 0.
Table &Table::setRowSource(qsizetype count, RowSource source)
{
    m_rows.clear();
    m_count = source ? std::max<qsizetype>(0, count) : 0;
    m_source = std::move(source);
    return *this;
}

// With a source the row is built by calling it on each call; listed rows are bounds-checked by
// at().
TableRow Table::row(qsizetype index) const
{
    if (m_source)
        return m_source(index);
    return m_rows.at(size_t(index));
}

namespace detail {

namespace {

// What a fit column keeps beyond its widest text and its padding, so that rounding never wraps
// the text after all (points).
constexpr qreal kFitSlack = 0.5;
// The smallest a table's text is made to fit its figures: beyond it they wrap.
constexpr qreal kLeastScale = 0.5;

} // namespace

ColumnLayout TableNode::layout(Context &ctx, qreal width) const
{
    const std::vector<Column> &columns = m_table.columns;
    const bool fits = std::any_of(columns.begin(), columns.end(), [](const Column &c) { return c.fit; });
    if (!fits && !m_table.group) {
        std::vector<Share> shares;
        for (const Column &c : columns)
            shares.push_back({c.width, c.weight});
        return {shareWidths(ctx, shares, width), 1};
    }
    const ColumnGroup *group = m_table.group.get();
    if (group) {
        if (const ColumnLayout *known = ctx.groupLayout(group, width))
            return *known;
    }
    ColumnLayout found = fittedLayout(ctx, width);
    if (group)
        ctx.keepGroupLayout(group, width, found);
    return found;
}

// Widths come from the texts of every table of the group: the group's registered members, plus
// this table when it was not registered.
ColumnLayout TableNode::fittedLayout(Context &ctx, qreal width) const
{
    const std::vector<Column> &columns = m_table.columns;
    const size_t n = columns.size();
    std::vector<const TableNode *> members{this};
    if (const std::vector<const TableNode *> *group = m_table.group ? ctx.groupMembers(m_table.group.get()) : nullptr) {
        members = *group;
        if (std::find(members.begin(), members.end(), this) == members.end())
            members.push_back(this);
    }

    // The widest text of each fit column, each text measured once per font.
    std::vector<qreal> widest(n, 0);
    std::vector<QString> widestText(n);
    std::vector<TextStyle> widestStyle(n);
    std::vector<std::map<int, std::unordered_set<QString>>> seen(n); // by column and font
    const auto note = [&](const TableNode &table, const TableRow &row, bool heading) {
        for (size_t c = 0; c < n && c < row.cells.size(); ++c) {
            const QString &text = row.cells[c].text;
            if (!columns[c].fit || text.isEmpty())
                continue;
            const TextStyle style = table.cellStyle(row, c, heading, 1);
            const FontEntry &entry = ctx.fontEntry(style);
            // A text already seen in this column and font is not measured again; a text of several
            // lines is measured line by line, its widest line counting.
            if (!seen[c][entry.index].insert(text).second)
                continue;
            for (const QString &line : text.split(u'\n')) {
                const qreal advance = entry.metrics.horizontalAdvance(line);
                if (advance > widest[c]) {
                    widest[c] = advance;
                    widestText[c] = line;
                    widestStyle[c] = style;
                }
            }
        }
    };
    // The heading counts too, and every row of every member is visited, so a row source builds
    // each of its rows here.
    for (const TableNode *member : members) {
        const Table &t = member->table();
        if (t.heading)
            note(*member, *t.heading, true);
        const qsizetype count = t.rowCount();
        for (qsizetype i = 0; i < count; ++i)
            note(*member, t.row(i), false);
    }
    // A right-aligned figure keeps a digit's room before its widest text, so that two amounts
    // side by side stand further apart than the groups of digits inside one ("1 234,50 2 000,00").
    const auto withGap = [&](size_t c, const TextStyle &style) {
        const FontEntry &entry = ctx.fontEntry(style);
        const bool right = columns[c].align & (Qt::AlignRight | Qt::AlignHCenter);
        return entry.metrics.horizontalAdvance(widestText[c]) +
               (right ? entry.metrics.horizontalAdvance(QStringLiteral("0")) : 0);
    };
    for (size_t c = 0; c < n; ++c)
        if (!widestText[c].isEmpty())
            widest[c] = withGap(c, widestStyle[c]);

    // The text's factor: 1, or what lets the figures and the other columns' least widths fit.
    const qreal padding = ctx.px(m_table.cellPadding.left() + m_table.cellPadding.right() + kFitSlack);
    qreal fixed = 0;
    qreal fitPadding = 0;
    qreal figures = 0;
    qreal least = 0;
    // A fit column counts its widest text even when it has a fixed width; other fixed columns
    // count their width, and the rest their minWidth.
    for (size_t c = 0; c < n; ++c) {
        if (columns[c].fit) {
            fitPadding += padding;
            figures += widest[c];
        } else if (columns[c].width > 0) {
            fixed += ctx.px(columns[c].width);
        } else {
            least += ctx.px(columns[c].minWidth);
        }
    }
    qreal scale = 1;
    const qreal room = width - fixed - fitPadding;
    // E.g. width 500, fixed 100, two fit columns with 10 padding each: room 380; figures 400 and
    // least 60 give 380 / 460 ≈ 0.83. The factor stays within [kLeastScale, 1].
    if (figures + least > room)
        scale = std::clamp(room / (figures + least), kLeastScale, qreal(1));
    if (scale < 1) {
        // The widest lines are measured again in the scaled font.
        for (size_t c = 0; c < n; ++c) {
            if (widestText[c].isEmpty())
                continue;
            TextStyle style = widestStyle[c];
            style.size *= scale;
            widest[c] = withGap(c, style);
        }
    }

    // Fixed columns keep their width (a fit one at least its floor); the shared ones divide what
    // is left by weight, a share below its floor taking the floor and the others dividing the rest.
    std::vector<qreal> floors(n, 0);
    std::vector<qreal> widths(n, 0);
    std::vector<bool> settled(n, false);
    qreal left = width;
    for (size_t c = 0; c < n; ++c) {
        // A fit column's floor is its widest text plus padding; any other's is its minWidth times
        // the factor.
        floors[c] = columns[c].fit ? widest[c] + padding : ctx.px(columns[c].minWidth) * scale;
        if (columns[c].width > 0) {
            widths[c] = std::max(ctx.px(columns[c].width), columns[c].fit ? floors[c] : 0);
            settled[c] = true;
            left -= widths[c];
        }
    }
    const auto weights = [&] {
        qreal sum = 0;
        for (size_t c = 0; c < n; ++c)
            if (!settled[c])
                sum += std::max<qreal>(0, columns[c].weight);
        return sum;
    };
    // Each pass settles the first open column whose weighted share of what is left falls below its
    // floor, then starts over with the smaller sum. E.g. 300 left, weights 1, 1, 1, floors 150, 0,
    // 0: shares of 100 settle the first at 150, then the others get 75 each.
    for (bool again = true; again;) {
        again = false;
        const qreal sum = weights();
        for (size_t c = 0; c < n; ++c) {
            if (settled[c])
                continue;
            // Negative space left and negative weights count as 0; with no weight left a share is
            // 0.
            const qreal share = sum > 0 ? std::max<qreal>(0, left) * std::max<qreal>(0, columns[c].weight) / sum : 0;
            if (share < floors[c]) {
                widths[c] = floors[c];
                settled[c] = true;
                left -= widths[c];
                again = true;
                break;
            }
        }
    }
    const qreal sum = weights();
    for (size_t c = 0; c < n; ++c)
        if (!settled[c])
            widths[c] = sum > 0 ? std::max<qreal>(0, left) * std::max<qreal>(0, columns[c].weight) / sum : 0;
    return {std::move(widths), scale};
}

// Later layers win: the table's text, the column's horizontal alignment, the column's body style
// (body rows only), the row's style, then the cell's; the size is scaled last.
TextStyle TableNode::cellStyle(const TableRow &row, size_t column, bool heading, qreal scale) const
{
    TextStyle style = m_table.text;
    const Column &c = m_table.columns[column];
    style.align = (style.align & ~Qt::AlignHorizontal_Mask) | (c.align & Qt::AlignHorizontal_Mask);
    if (!heading)
        style = c.body.appliedTo(style);
    style = row.style.text.appliedTo(style);
    if (column < row.cells.size())
        style = row.cells[column].style.appliedTo(style);
    style.size *= scale;
    return style;
}

// Only a nonempty one-line text in a oneLine or fit column gives up padding, and only what it
// lacks. E.g. width 100, padding 8 and 8, text 90: the inner 84 lacks 6.5, so 3.25 goes from each
// side; with padding 8 and 4 and 14 lacking, the left gives all 8 and the right is 0.
std::pair<qreal, qreal> TableNode::sidePadding(Context &ctx, const std::vector<qreal> &widths, size_t column,
                                               const QString &text, const TextStyle &style) const
{
    const QMarginsF &pad = m_table.cellPadding;
    qreal left = ctx.px(pad.left());
    qreal right = ctx.px(pad.right());
    const Column &c = m_table.columns[column];
    if (!(c.oneLine || c.fit) || text.isEmpty() || text.contains(u'\n'))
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

// The row's height is its tallest cell, each set at its inner width, plus the table's and the
// row's top and bottom padding; a missing cell is measured as empty text.
qreal TableNode::rowHeight(Context &ctx, const TableMetrics &m, const TableRow &row, bool heading,
                           float *advances) const
{
    const QMarginsF &pad = m_table.cellPadding;
    const std::vector<qreal> &widths = m.widths;
    qreal tallest = 0;
    for (size_t c = 0; c < widths.size(); ++c) {
        const QString text = c < row.cells.size() ? row.cells[c].text : QString();
        const TextStyle style = cellStyle(row, c, heading, m.scale);
        const auto [left, right] = sidePadding(ctx, widths, c, text, style);
        tallest = std::max(tallest, setText(ctx, text, style, std::max<qreal>(0, widths[c] - left - right), nullptr,
                                            advances ? advances + c : nullptr));
    }
    return tallest + ctx.px(pad.top() + pad.bottom() + row.style.padTop + row.style.padBottom);
}

// Each body cell's advance starts at -1 and is filled in by setText while its row is measured; the
// heading's advances are not kept.
TableMetrics TableNode::measure(Context &ctx, qreal width) const
{
    TableMetrics m;
    ColumnLayout columns = layout(ctx, width);
    m.widths = std::move(columns.widths);
    m.scale = columns.scale;
    if (m_table.heading)
        m.headingHeight = rowHeight(ctx, m, *m_table.heading, true);
    const qsizetype count = m_table.rowCount();
    const size_t n = m.widths.size();
    m.rowHeights.reserve(size_t(count));
    m.advances.assign(size_t(count) * n, -1.0f);
    for (qsizetype i = 0; i < count; ++i)
        m.rowHeights.push_back(float(rowHeight(ctx, m, m_table.row(i), false, m.advances.data() + size_t(i) * n)));
    return m;
}

// The row's width is the sum of its columns. Without its own fill a body row takes the alternate
// fill when its index is odd; the index is the row's place in the whole table, so the stripes
// continue across pages.
void TableNode::paintRow(Context &ctx, const TableMetrics &m, const TableRow &row, QPointF topLeft, qreal height,
                         bool heading, qsizetype index, const float *advances) const
{
    QPainter &p = *ctx.painter;
    const std::vector<qreal> &widths = m.widths;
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
        // Empty cells paint nothing.
        if (c < row.cells.size() && !row.cells[c].text.isEmpty()) {
            const TextStyle style = cellStyle(row, c, heading, m.scale);
            const auto [left, right] = sidePadding(ctx, widths, c, row.cells[c].text, style);
            const QRectF inner(x + left, topLeft.y() + top, std::max<qreal>(0, widths[c] - left - right),
                               std::max<qreal>(0, height - top - bottom));
            // The advance is read into a local copy, so a value measured here is not kept in the
            // metrics.
            float advance = advances ? advances[c] : -1.0f;
            setText(ctx, row.cells[c].text, style, inner.width(), &inner, advances ? &advance : nullptr);
        }
        x += widths[c];
    }

    // A horizontal line is centred on `y`, half its thickness on each side.
    const auto hline = [&](qreal y, const Line &line) {
        const qreal t = ctx.px(line.width);
        p.fillRect(QRectF(rowRect.left(), y - t / 2, rowRect.width(), t), line.color);
    };
    // The grid draws the row's top and bottom edges and one vertical line at each column edge,
    // columns + 1 in all.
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
    // Row rules are drawn after the grid, so they lie over it.
    if (row.style.ruleAbove.width > 0)
        hline(rowRect.top(), row.style.ruleAbove);
    if (row.style.ruleBelow.width > 0)
        hline(rowRect.bottom(), row.style.ruleBelow);
}

// The heading is painted at the top of the run when asked; advances are passed only for rows the
// metrics have them for.
void TableNode::paintRows(Context &ctx, const TableMetrics &m, QPointF topLeft, qsizetype first, qsizetype end,
                          bool withHeading) const
{
    qreal y = topLeft.y();
    if (withHeading && m_table.heading) {
        paintRow(ctx, m, *m_table.heading, QPointF(topLeft.x(), y), m.headingHeight, true, -1);
        y += m.headingHeight;
    }
    for (qsizetype i = first; i < end; ++i) {
        const qreal h = m.rowHeights[size_t(i)];
        const size_t at = size_t(i) * m.widths.size();
        paintRow(ctx, m, m_table.row(i), QPointF(topLeft.x(), y), h, false, i,
                 at < m.advances.size() ? m.advances.data() + at : nullptr);
        y += h;
    }
}

// The whole table is measured on each call; headingHeight is 0 when there is no heading.
qreal TableNode::height(Context &ctx, qreal width) const
{
    const TableMetrics m = measure(ctx, width);
    qreal h = m.headingHeight;
    for (float r : m.rowHeights)
        h += r;
    return h;
}

// The table is measured again at the rect's width and painted whole, heading included.
void TableNode::paint(Context &ctx, const QRectF &rect) const
{
    const TableMetrics m = measure(ctx, rect.width());
    paintRows(ctx, m, rect.topLeft(), 0, m_table.rowCount(), true);
}

} // namespace detail
} // namespace pdf

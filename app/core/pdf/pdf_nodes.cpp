/*
 * Lays out and paints the kit's document nodes on a paint device: each node gives its height for a
 * width and paints itself into a rectangle, and the containers stack or place their children
 * through stackHeight, paintStack and shareWidths. A Context holds the device, the fonts, the
 * points-to-pixels scale and caches of fonts, text advances, wrapped heights and column-group
 * layouts, so a height asked for again is not measured twice. setText is the single text routine:
 * without a target it only measures, with one it also draws. The builder functions at the end wrap
 * each new node in a Block.
 */
#include "core/pdf/pdf_nodes.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace pdf {
namespace detail {

// The scale is device dots per point: a device of 300 logical dpi gives 300 / 72, about 4.17.
Context::Context(QPaintDevice *device, FontSet fonts)
    : m_device(device), m_fonts(std::move(fonts)), m_scale(device->logicalDpiY() / 72.0)
{
}

// Fonts are cached by boldness, size and letter spacing; each entry's index is its creation order
// and keys the advance and wrapped-height caches. Entries are held by pointer, so a returned
// reference stays valid while more fonts are added.
const FontEntry &Context::fontEntry(const TextStyle &style)
{
    const auto key = std::make_tuple(style.bold, style.size, style.letterSpacing);
    auto it = m_fontCache.find(key);
    if (it != m_fontCache.end())
        return *it->second;
    const QString &family = style.bold ? m_fonts.bold : m_fonts.regular;
    // With no family, the font asks by name for Liberation Sans with a sans-serif hint, so the
    // system matches a face when none was loaded.
    QFont font(family.isEmpty() ? QStringLiteral("Liberation Sans") : family);
    if (family.isEmpty())
        font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(style.size);
    font.setWeight(style.bold ? QFont::Bold : QFont::Normal);
    // Unhinted outlines keep advances off the device's pixel grid, so measured and painted widths
    // agree.
    font.setHintingPreference(QFont::PreferNoHinting);
    if (style.letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, px(style.letterSpacing));
    // Resolving the font against the device makes its metrics come out in that device's pixels.
    const QFont onDevice(font, m_device);
    auto entry =
        std::make_unique<FontEntry>(FontEntry{onDevice, QFontMetricsF(onDevice, m_device), int(m_fontCache.size())});
    return *m_fontCache.emplace(key, std::move(entry)).first->second;
}

qreal Context::advance(const FontEntry &entry, const QString &text)
{
    // An advance does not depend on width or line count, so those parts of the key are zero.
    TextKey key{entry.index, 0, 0, text};
    auto it = m_advances.find(key);
    if (it != m_advances.end())
        return it->second;
    const qreal advance = entry.metrics.horizontalAdvance(text);
    m_advances.emplace(std::move(key), advance);
    return advance;
}

// Zero means not measured; setText keeps only heights above zero, so zero never stands for a real
// height.
qreal Context::wrappedHeight(const FontEntry &entry, const QString &text, qreal width, int maxLines) const
{
    auto it = m_wrappedHeights.find(TextKey{entry.index, width, maxLines, text});
    return it == m_wrappedHeights.end() ? 0 : it->second;
}

void Context::keepWrappedHeight(const FontEntry &entry, const QString &text, qreal width, int maxLines, qreal height)
{
    // emplace keeps the first height stored for a key.
    m_wrappedHeights.emplace(TextKey{entry.index, width, maxLines, text}, height);
}

void Context::addGroupMember(const TableNode *table)
{
    // Only tables with a column group are recorded, under their group's pointer.
    if (const ColumnGroup *group = table->table().group.get())
        m_groups[group].push_back(table);
}

const std::vector<const TableNode *> *Context::groupMembers(const ColumnGroup *group) const
{
    auto it = m_groups.find(group);
    return it == m_groups.end() ? nullptr : &it->second;
}

const ColumnLayout *Context::groupLayout(const ColumnGroup *group, qreal width) const
{
    // A group's layout depends on the width, so each width has its own entry.
    auto it = m_groupLayouts.find({group, width});
    return it == m_groupLayouts.end() ? nullptr : &it->second;
}

void Context::keepGroupLayout(const ColumnGroup *group, qreal width, ColumnLayout layout)
{
    // A later layout for the same group and width replaces the earlier one.
    m_groupLayouts.insert_or_assign({group, width}, std::move(layout));
}

// Returns the height of text set in style within width, in device pixels; with target it also
// draws it there. kept, when given, carries a single-line advance between calls, negative meaning
// not yet measured.
qreal setText(Context &ctx, const QString &text, const TextStyle &style, qreal width, const QRectF *target, float *kept)
{
    const FontEntry &entry = ctx.fontEntry(style);
    const QFont &font = entry.font;
    const QFontMetricsF &metrics = entry.metrics;
    const qreal lineHeight = metrics.height();
    const Qt::Alignment hAlign = style.align & Qt::AlignHorizontal_Mask;

    // One short line: no line breaking needed.
    const bool oneLine = !text.contains(u'\n');
    qreal advance = 0;
    // The caller's stored advance is filled on first use; without one the context's advance cache
    // serves.
    if (oneLine && kept) {
        if (*kept < 0)
            *kept = float(metrics.horizontalAdvance(text));
        advance = *kept;
    } else if (oneLine) {
        advance = ctx.advance(entry, text);
    }
    // Example: a 180 px wide cell and a 150 px advance give a single line of metrics.height(); a
    // 200 px advance falls through to wrapping below.
    if (oneLine && advance <= width) {
        if (target) {
            qreal x = target->left();
            if (hAlign & Qt::AlignRight)
                x = target->right() - advance;
            else if (hAlign & Qt::AlignHCenter)
                x = target->left() + (target->width() - advance) / 2;
            qreal y = target->top();
            if (style.align & Qt::AlignBottom)
                y = target->bottom() - lineHeight;
            else if (style.align & Qt::AlignVCenter)
                y = target->top() + (target->height() - lineHeight) / 2;
            ctx.painter->setFont(font);
            ctx.painter->setPen(style.color);
            // drawText takes the baseline, so the line's top is moved down by the ascent.
            ctx.painter->drawText(QPointF(x, y + metrics.ascent()), text);
        }
        return lineHeight;
    }

    // Measured before: the height is known without setting the lines again (a table keeps its
    // rows' heights itself).
    if (!target && !kept) {
        // Only pure measuring reads this cache; drawing and calls with kept always set the lines.
        if (const qreal known = ctx.wrappedHeight(entry, text, width, style.maxLines); known > 0)
            return known;
    }

    QString lines = text;
    // Hard breaks are handed to QTextLayout as line separators.
    lines.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(lines, font, ctx.device());
    QTextOption option(hAlign ? hAlign : Qt::AlignLeft);
    // Lines break at word boundaries, and a word wider than the line breaks inside.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    int count = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, count * lineHeight));
        // maxLines caps the lines set and drops the text after the last; zero or less never equals
        // count, so then every line is set.
        if (++count == style.maxLines)
            break;
    }
    layout.endLayout();
    // Every line is lineHeight tall: three lines of a 12 px font give 36 px.
    const qreal height = count * lineHeight;
    if (!target && !kept && height > 0)
        ctx.keepWrappedHeight(entry, text, width, style.maxLines, height);
    if (target) {
        // The block of lines as a whole is aligned vertically within the target.
        qreal y = target->top();
        if (style.align & Qt::AlignBottom)
            y = target->bottom() - height;
        else if (style.align & Qt::AlignVCenter)
            y = target->top() + (target->height() - height) / 2;
        ctx.painter->setPen(style.color);
        // The layout carries its own font; only the pen is set for it.
        layout.draw(ctx.painter, QPointF(target->left(), y));
    }
    return height;
}

// Fixed widths, in points, are taken first together with reserved; what is left of width is split
// by weight. Example at a scale of 1: width 500, reserved 20, a fixed 60 and weights 1 and 3 give
// 60, 105 and 315. Negative weights count as zero, weighted parts get zero when no weight remains,
// and fixed widths beyond width leave a rest of zero, not a negative one.
std::vector<qreal> shareWidths(Context &ctx, const std::vector<Share> &items, qreal width, qreal reserved)
{
    qreal fixed = reserved;
    qreal weights = 0;
    for (const Share &item : items) {
        if (item.width > 0)
            fixed += ctx.px(item.width);
        else
            weights += std::max<qreal>(0, item.weight);
    }
    const qreal rest = std::max<qreal>(0, width - fixed);
    std::vector<qreal> widths;
    widths.reserve(items.size());
    for (const Share &item : items) {
        if (item.width > 0)
            widths.push_back(ctx.px(item.width));
        else
            widths.push_back(weights > 0 ? rest * std::max<qreal>(0, item.weight) / weights : 0);
    }
    return widths;
}

qreal stackHeight(Context &ctx, const Blocks &blocks, qreal width)
{
    qreal total = 0;
    // A stack is as tall as the sum of its blocks' heights at that width.
    for (const Block &b : blocks)
        total += b.node().height(ctx, width);
    return total;
}

void paintStack(Context &ctx, const Blocks &blocks, const QRectF &rect)
{
    qreal y = rect.top();
    // Each block gets its own height at the rectangle's width, one under the other from the top.
    for (const Block &b : blocks) {
        const qreal h = b.node().height(ctx, rect.width());
        b.node().paint(ctx, QRectF(rect.left(), y, rect.width(), h));
        y += h;
    }
}

namespace {

class TextNode final : public Node {
public:
    // Vertical alignment is replaced by top, since the node is exactly as tall as its text.
    TextNode(QString text, TextStyle style) : m_text(std::move(text)), m_style(style)
    {
        // A paragraph stands at the top of its own height.
        m_style.align = (m_style.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
    }
    qreal height(Context &ctx, qreal width) const override { return setText(ctx, m_text, m_style, width); }
    void paint(Context &ctx, const QRectF &rect) const override { setText(ctx, m_text, m_style, rect.width(), &rect); }

private:
    QString m_text;
    TextStyle m_style;
};

class GapNode final : public Node {
public:
    // A negative gap becomes zero.
    explicit GapNode(qreal points) : m_points(std::max<qreal>(0, points)) {}
    qreal height(Context &ctx, qreal) const override { return ctx.px(m_points); }
    void paint(Context &, const QRectF &) const override {}
    bool isGap() const override { return true; }

private:
    qreal m_points;
};

class RuleNode final : public Node {
public:
    // A band of band points in height, with a line thickness points thick drawn across its middle.
    RuleNode(qreal thickness, QColor color, qreal band) : m_thickness(thickness), m_color(color), m_band(band) {}
    qreal height(Context &ctx, qreal) const override { return ctx.px(m_band); }
    void paint(Context &ctx, const QRectF &rect) const override
    {
        const qreal t = ctx.px(m_thickness);
        ctx.painter->fillRect(QRectF(rect.left(), rect.center().y() - t / 2, rect.width(), t), m_color);
    }

private:
    qreal m_thickness;
    QColor m_color;
    qreal m_band;
};

class ImageNode final : public Node {
public:
    ImageNode(QImage image, QSizeF box, Qt::Alignment align) : m_image(std::move(image)), m_box(box), m_align(align) {}
    // The image takes its box's height; its width is the box's, narrowed to the space given when
    // that is less.
    qreal height(Context &ctx, qreal) const override { return ctx.px(m_box.height()); }
    void paint(Context &ctx, const QRectF &rect) const override
    {
        // A null or empty image paints nothing but still takes its height.
        if (m_image.isNull() || m_image.width() <= 0 || m_image.height() <= 0)
            return;
        const QRectF box(rect.left(), rect.top(), std::min(ctx.px(m_box.width()), rect.width()), rect.height());
        // Scaled to fit the box keeping its proportions, then placed by alignment: a 400 × 100
        // image in a 200 × 80 box becomes 200 × 50.
        QSizeF size = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        qreal x = box.left();
        if (m_align & Qt::AlignRight)
            x = box.right() - size.width();
        else if (m_align & Qt::AlignHCenter)
            x = box.left() + (box.width() - size.width()) / 2;
        qreal y = box.top();
        if (m_align & Qt::AlignBottom)
            y = box.bottom() - size.height();
        else if (m_align & Qt::AlignVCenter)
            y = box.top() + (box.height() - size.height()) / 2;
        ctx.painter->drawImage(QRectF(QPointF(x, y), size), m_image);
    }

private:
    QImage m_image;
    QSizeF m_box;
    Qt::Alignment m_align;
};

class ColumnsNode final : public Node {
public:
    ColumnsNode(std::vector<Part> parts, qreal spacing) : m_parts(std::move(parts)), m_spacing(spacing) {}

    // The row is as tall as its tallest part.
    qreal height(Context &ctx, qreal width) const override
    {
        const std::vector<qreal> widths = partWidths(ctx, width);
        qreal h = 0;
        for (size_t i = 0; i < m_parts.size(); ++i)
            h = std::max(h, stackHeight(ctx, m_parts[i].blocks, widths[i]));
        return h;
    }

    void paint(Context &ctx, const QRectF &rect) const override
    {
        const std::vector<qreal> widths = partWidths(ctx, rect.width());
        qreal x = rect.left();
        for (size_t i = 0; i < m_parts.size(); ++i) {
            const Part &part = m_parts[i];
            const qreal h = stackHeight(ctx, part.blocks, widths[i]);
            qreal y = rect.top();
            // Each part is placed within the row's height by its own vertical alignment.
            if (part.vAlign & Qt::AlignBottom)
                y = rect.bottom() - h;
            else if (part.vAlign & Qt::AlignVCenter)
                y = rect.top() + (rect.height() - h) / 2;
            paintStack(ctx, part.blocks, QRectF(x, y, widths[i], h));
            // Spacing goes between parts only; partWidths reserved it once for each gap.
            x += widths[i] + ctx.px(m_spacing);
        }
    }

    // Passes the request on to every block of every part.
    void collectTables(std::vector<const TableNode *> &out) const override
    {
        for (const Part &part : m_parts)
            for (const Block &b : part.blocks)
                b.node().collectTables(out);
    }

private:
    std::vector<qreal> partWidths(Context &ctx, qreal width) const
    {
        std::vector<Share> shares;
        for (const Part &p : m_parts)
            shares.push_back({p.width, p.weight});
        // Example: three parts with 6 pt spacing reserve 12 pt, turned into pixels.
        return shareWidths(ctx, shares, width, ctx.px(m_spacing) * std::max<qreal>(0, qreal(m_parts.size()) - 1));
    }

    std::vector<Part> m_parts;
    qreal m_spacing;
};

class BoxNode final : public Node {
public:
    BoxNode(Blocks content, BoxStyle style) : m_content(std::move(content)), m_style(std::move(style)) {}

    qreal height(Context &ctx, qreal width) const override
    {
        const QMarginsF &p = m_style.padding;
        // Padding is in points; the content is measured at the width left inside it.
        return ctx.px(p.top()) + stackHeight(ctx, m_content, width - ctx.px(p.left() + p.right())) + ctx.px(p.bottom());
    }

    void paint(Context &ctx, const QRectF &rect) const override
    {
        // The fill goes under the content and the border over it.
        if (m_style.fill.isValid())
            ctx.painter->fillRect(rect, m_style.fill);
        const QMarginsF &p = m_style.padding;
        paintStack(ctx, m_content,
                   rect.adjusted(ctx.px(p.left()), ctx.px(p.top()), -ctx.px(p.right()), -ctx.px(p.bottom())));
        if (m_style.border.width > 0) {
            const qreal w = ctx.px(m_style.border.width);
            QPen pen(m_style.border.color, w);
            pen.setJoinStyle(Qt::MiterJoin);
            ctx.painter->setPen(pen);
            ctx.painter->setBrush(Qt::NoBrush);
            // The pen is centred on the path, so the rectangle is inset by half its width to keep
            // the whole border inside rect.
            ctx.painter->drawRect(rect.adjusted(w / 2, w / 2, -w / 2, -w / 2));
        }
    }

    void collectTables(std::vector<const TableNode *> &out) const override
    {
        for (const Block &b : m_content)
            b.node().collectTables(out);
    }

private:
    Blocks m_content;
    BoxStyle m_style;
};

// A break has no height and paints nothing; it is told apart through isPageBreak.
class PageBreakNode final : public Node {
public:
    qreal height(Context &, qreal) const override { return 0; }
    void paint(Context &, const QRectF &) const override {}
    bool isPageBreak() const override { return true; }
};

} // namespace
} // namespace detail

Block text(QString text, TextStyle style)
{
    return Block(std::make_shared<detail::TextNode>(std::move(text), style));
}

Block gap(qreal points)
{
    return Block(std::make_shared<detail::GapNode>(points));
}

Block rule(qreal thickness, QColor color, qreal band)
{
    return Block(std::make_shared<detail::RuleNode>(thickness, color, band));
}

Block image(QImage image, QSizeF box, Qt::Alignment align)
{
    return Block(std::make_shared<detail::ImageNode>(std::move(image), box, align));
}

Block columns(std::vector<Part> parts, qreal spacing)
{
    return Block(std::make_shared<detail::ColumnsNode>(std::move(parts), spacing));
}

Block box(Blocks content, BoxStyle style)
{
    return Block(std::make_shared<detail::BoxNode>(std::move(content), std::move(style)));
}

Block keepTogether(Blocks blocks)
{
    // A box is never split: it goes whole to the next page when it does not fit.
    return box(std::move(blocks), {});
}

Block pageBreak()
{
    return Block(std::make_shared<detail::PageBreakNode>());
}

std::shared_ptr<const ColumnGroup> columnGroup()
{
    // Each call makes a new group; tables holding the same pointer are recorded together by
    // addGroupMember.
    return std::make_shared<const ColumnGroup>();
}

Block table(Table table)
{
    return Block(std::make_shared<detail::TableNode>(std::move(table)));
}

QString PageInfo::pageLabel() const
{
    return QStringLiteral("Page %1").arg(number);
}

QString PageInfo::pageOfLabel() const
{
    // Example: number 2 and count 5 give "Page 2 of 5".
    return QStringLiteral("Page %1 of %2").arg(number).arg(count);
}

} // namespace pdf

#pragma once

// Inside the PDF kit: the blocks of a document, how each is measured and painted. Not for use
// outside app/core/pdf.

#include "core/pdf/pdf_document.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRectF>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

class QPainter;
class QPaintDevice;

namespace pdf::detail {

class TableNode;

// The columns of a table at one width (device units), and the factor its text is set at.
struct ColumnLayout {
    std::vector<qreal> widths;
    qreal scale = 1;
};

// A font of the document with its metrics on the device, and its place among the document's fonts.
struct FontEntry {
    QFont font;
    QFontMetricsF metrics;
    int index;
};

// What measuring and painting need: the device the text is measured against, the fonts, and,
// while painting, the painter. Lengths inside are device units (the kit's API speaks points).
// A text is measured once per font: a document measures every cell when it is laid out and again
// when it is painted, and measuring (shaping) is the costliest part of both. A table keeps its
// own cells' measures (TableMetrics) instead, so a long one does not fill the cache.
class Context {
public:
    Context(QPaintDevice *device, FontSet fonts);

    qreal px(qreal points) const { return points * m_scale; }
    QPaintDevice *device() const { return m_device; }
    const QFont &font(const TextStyle &style) { return fontEntry(style).font; }
    const FontEntry &fontEntry(const TextStyle &style);
    // The text's advance on one line in the entry's font.
    qreal advance(const FontEntry &entry, const QString &text);
    // The height of a text set in several lines, as setText() found it (0: not known yet).
    qreal wrappedHeight(const FontEntry &entry, const QString &text, qreal width, int maxLines) const;
    void keepWrappedHeight(const FontEntry &entry, const QString &text, qreal width, int maxLines, qreal height);

    // The tables of a column group (Table::group), as the document's body holds them.
    void addGroupMember(const TableNode *table);
    const std::vector<const TableNode *> *groupMembers(const ColumnGroup *group) const;
    // A group's layout at a width, once found.
    const ColumnLayout *groupLayout(const ColumnGroup *group, qreal width) const;
    void keepGroupLayout(const ColumnGroup *group, qreal width, ColumnLayout layout);

    QPainter *painter = nullptr;

private:
    struct TextKey {
        int font;
        qreal width;
        int maxLines;
        QString text;
        bool operator==(const TextKey &) const = default;
    };
    struct TextKeyHash {
        std::size_t operator()(const TextKey &k) const noexcept
        {
            return qHashMulti(0, k.font, k.width, k.maxLines, k.text);
        }
    };

    QPaintDevice *m_device;
    FontSet m_fonts;
    qreal m_scale;
    std::map<std::tuple<bool, qreal, qreal>, std::unique_ptr<FontEntry>> m_fontCache;
    std::unordered_map<TextKey, qreal, TextKeyHash> m_advances;
    std::unordered_map<TextKey, qreal, TextKeyHash> m_wrappedHeights;
    std::unordered_map<const ColumnGroup *, std::vector<const TableNode *>> m_groups;
    std::map<std::pair<const ColumnGroup *, qreal>, ColumnLayout> m_groupLayouts;
};

// Sets text in `width`; gives its height. When `target` is given it is also painted there,
// aligned inside the target as the style says. `advance`, when given, keeps the text's one-line
// advance for the caller (below 0: not known yet; it is then measured and kept there), in place
// of the context's cache: a table keeps its cells' advances from measuring to painting, so a
// long table does not fill the cache with every text it holds.
qreal setText(Context &ctx, const QString &text, const TextStyle &style, qreal width, const QRectF *target = nullptr,
              float *advance = nullptr);

// A fixed width in points (when above 0) or a weight, for shareWidths().
struct Share {
    qreal width = 0;
    qreal weight = 1;
};
// Widths of items side by side in `width` (device units), less `reserved`: the fixed ones
// take their points, the others split the rest in proportion to their weights.
std::vector<qreal> shareWidths(Context &ctx, const std::vector<Share> &items, qreal width, qreal reserved = 0);

qreal stackHeight(Context &ctx, const Blocks &blocks, qreal width);
void paintStack(Context &ctx, const Blocks &blocks, const QRectF &rect);

class Node {
public:
    virtual ~Node() = default;
    virtual qreal height(Context &ctx, qreal width) const = 0;
    virtual void paint(Context &ctx, const QRectF &rect) const = 0;
    virtual bool isPageBreak() const { return false; }
    virtual bool isGap() const { return false; }
    virtual const TableNode *asTable() const { return nullptr; }
    // Adds the tables this block is or holds.
    virtual void collectTables(std::vector<const TableNode *> &) const {}
};

// A table's measurements for one width: the column widths, the heading's and each row's height,
// and the one-line advance of each body cell (row by row; below 0 where not measured).
struct TableMetrics {
    std::vector<qreal> widths;
    qreal scale = 1;
    qreal headingHeight = 0;
    std::vector<float> rowHeights;
    std::vector<float> advances;
};

class TableNode final : public Node {
public:
    explicit TableNode(Table table) : m_table(std::move(table)) {}

    const Table &table() const { return m_table; }
    TableMetrics measure(Context &ctx, qreal width) const;
    // Paints the body rows [first, end) from `top`, under the heading when `withHeading`.
    void paintRows(Context &ctx, const TableMetrics &m, QPointF topLeft, qsizetype first, qsizetype end,
                   bool withHeading) const;

    qreal height(Context &ctx, qreal width) const override;
    void paint(Context &ctx, const QRectF &rect) const override;
    const TableNode *asTable() const override { return this; }
    void collectTables(std::vector<const TableNode *> &out) const override { out.push_back(this); }

    // The columns' widths at `width` and the text's factor: by weight alone, or, with fit
    // columns or a group, from the texts of the table (of every table of its group).
    ColumnLayout layout(Context &ctx, qreal width) const;

private:
    ColumnLayout fittedLayout(Context &ctx, qreal width) const;
    qreal rowHeight(Context &ctx, const TableMetrics &m, const TableRow &row, bool heading,
                    float *advances = nullptr) const;
    void paintRow(Context &ctx, const TableMetrics &m, const TableRow &row, QPointF topLeft, qreal height, bool heading,
                  qsizetype index, const float *advances = nullptr) const;
    // The style of a cell, its size times `scale`.
    TextStyle cellStyle(const TableRow &row, size_t column, bool heading, qreal scale) const;
    // The cell's left and right padding (device units): the table's, less what a oneLine or fit
    // column's text lacks to stand on one line.
    std::pair<qreal, qreal> sidePadding(Context &ctx, const std::vector<qreal> &widths, size_t column,
                                        const QString &text, const TextStyle &style) const;

    Table m_table;
};

} // namespace pdf::detail

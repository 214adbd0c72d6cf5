#pragma once

// The PDF kit: every report the application writes (cashbooks, enquiries, ledger accounts,
// statements, reconciliation statements, the client register) is described as a Document and
// rendered by the same engine. QtCore/QtGui only, so services may use it.
//
// Usage:
//     pdf::Document doc;
//     doc.orientation = QPageLayout::Landscape;                 // A4 unless pageSize says otherwise
//     doc.info = {.title = "Trust Cashbook", .author = firm};    // creator "Kestova"
//     doc.fonts = pdf::sansFonts();       // embedded Liberation Sans (pdf_fonts.h); loaded on the UI thread
//     doc.header = [=](const pdf::PageInfo &p) { return pdf::Blocks{pdf::text(firm + " " + p.pageOfLabel())}; };
//     pdf::Table table({{.weight = 10}, {.weight = 45}, {.weight = 14, .align = Qt::AlignRight}});
//     table.heading = pdf::TableRow{{"Date", "Description", "Amount"}};
//     table.setRowSource(rows.size(), [rows](qsizetype i) { return pdf::TableRow{{rows[i].date, rows[i].text,
//     rows[i].amount}}; }); doc.add(pdf::table(table)).add(pdf::rule(0.6)).add(pdf::text("Transactions: 3"));
//     QByteArray bytes = co_await pdf::renderAsync(doc);           // off the UI thread
//     QString path = co_await pdf::savePdf(bytes, pdf::SaveRequest("cashbook.pdf"));  // pdf_save.h
//
// How it works: the body is a flow of blocks (text, gaps, rules, images, side-by-side parts,
// boxes, tables, page breaks). Rendering first measures every block and every table row and
// splits the flow into pages (a table breaks between rows and repeats its heading row), so the
// page count is known; then it paints page by page, calling the header and footer builders with
// the page's number and the page count. Table rows can come from a row source that makes each
// row when it is measured or painted, so a long table never holds more than its row heights.
//
// All sizes are in points (1/72 inch). Colours are QColor; an invalid QColor means "none".

#include "core/pdf/pdf_fonts.h"
#include "core/pdf/pdf_ink.h"

#include <QByteArray>
#include <QColor>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace pdf {

namespace detail {
class Node;
}

// A line: width in points (0 = no line) and colour.
struct Line {
    qreal width = 0;
    QColor color = pdf::ink::text();
};

// How a text is set. `align` takes one horizontal flag (Left, Right, HCenter) and, inside a
// table cell, one vertical flag (Top, VCenter, Bottom). `maxLines` 0 means as many as needed;
// otherwise the text is wrapped and cut off below that line. `letterSpacing` is added after
// every character, in points.
struct TextStyle {
    bool bold = false;
    qreal size = 10;
    QColor color = pdf::ink::text();
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    int maxLines = 0;
    qreal letterSpacing = 0;
};

// Overrides of a table cell's style; an unset field keeps the value of the layer beneath
// (table, then column, then row, then cell).
struct CellStyle {
    std::optional<bool> bold{};
    std::optional<qreal> size{};
    std::optional<QColor> color{};
    std::optional<Qt::Alignment> hAlign{}; // Qt::AlignLeft, AlignRight or AlignHCenter
    std::optional<Qt::Alignment> vAlign{}; // Qt::AlignTop, AlignVCenter or AlignBottom
    std::optional<int> maxLines{};

    TextStyle appliedTo(TextStyle base) const;
};

// One piece of the page flow. Cheap to copy; immutable once made.
class Block {
public:
    explicit Block(std::shared_ptr<const detail::Node> node) : m_node(std::move(node)) {}
    const detail::Node &node() const { return *m_node; }

private:
    std::shared_ptr<const detail::Node> m_node;
};
using Blocks = std::vector<Block>;

// A paragraph over the full width: wrapped at word boundaries (inside a word when one word is
// wider than the line); a line feed starts a new line.
Block text(QString text, TextStyle style = {});
// Empty vertical space. A gap that does not fit at the bottom of a page ends that page and is
// dropped, so no page starts with it.
Block gap(qreal points);
// A horizontal line across the full width, `thickness` thick, in the middle of a band `band`
// high. A white rule leaves the band blank.
Block rule(qreal thickness, QColor color = pdf::ink::text(), qreal band = 16);
// An image scaled to fit a box of `box` points (keeping its proportions), placed in the box as
// `align` says. The box stands at the left of the line.
Block image(QImage image, QSizeF box, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);

// A column of blocks beside others (see columns()). A part with a fixed `width` takes that
// many points; the others share what is left in proportion to `weight`.
struct Part {
    Blocks blocks{};
    qreal weight = 1;
    qreal width = 0;
    Qt::Alignment vAlign = Qt::AlignTop; // Top, VCenter or Bottom within the tallest part
};
// Parts side by side, `spacing` points apart; as high as the tallest part.
Block columns(std::vector<Part> parts, qreal spacing = 0);

struct BoxStyle {
    QMarginsF padding{};
    QColor fill{};
    Line border{};
};
// Blocks inside a full-width box with padding, fill and border.
Block box(Blocks content, BoxStyle style = {});
// Blocks kept on one page: when they do not all fit at the bottom of a page, they all start the
// next one (a report's TOTAL line with its count). A table inside does not break.
Block keepTogether(Blocks blocks);
// The rest of the flow starts on a new page (nothing happens at the top of an empty page).
Block pageBreak();

// A table column. A column with a fixed `width` takes that many points; the others share the
// width left over in proportion to `weight`. `align` is the horizontal alignment of the
// column's cells, heading included; `body` styles its body cells only. A `oneLine` column (dates,
// times) never wraps a text that fits its width with less padding: the cell takes the room it
// needs from its own padding (down to none); only a text wider than the whole column wraps.
//
// A `fit` column (dates, amounts, totals) never wraps a figure: it is at least as wide as its
// widest text, heading and body rows, of its table and of every table of the table's `group`
// (the heading, lines and totals tables of a report stand as one). It takes its share by weight
// when that is more. The other shared columns divide what is left, none narrower than its
// `minWidth` (points); when the figures and those least widths need more than the width, the
// text of the table (of its whole group) is made smaller until they fit, the least widths with it.
struct Column {
    qreal weight = 1;
    qreal width = 0;
    Qt::Alignment align = Qt::AlignLeft;
    CellStyle body{};
    bool oneLine = false;
    bool fit = false;
    qreal minWidth = 0;
};

// Tables that stand one under another as one table: given the same group, their columns take
// the same widths (and their text the same size) wherever they are laid out at the same width.
struct ColumnGroup {};
std::shared_ptr<const ColumnGroup> columnGroup();

struct Cell {
    Cell() = default;
    Cell(QString text) : text(std::move(text)) {}
    Cell(const char *text) : text(QString::fromUtf8(text)) {}
    Cell(QString text, CellStyle style) : text(std::move(text)), style(std::move(style)) {}
    QString text{};
    CellStyle style{};
};

// Row-wide style: text overrides for every cell, a fill, extra space above and below the cells
// (beyond the table's cell padding), and rules along the row's top and bottom edges.
struct RowStyle {
    CellStyle text{};
    QColor fill{};
    qreal padTop = 0;
    qreal padBottom = 0;
    Line ruleAbove{};
    Line ruleBelow{};
};

// One row; a missing cell is empty, cells beyond the last column are ignored.
struct TableRow {
    std::vector<Cell> cells{};
    RowStyle style{};
};

// Makes body row `index` (0-based). Called while measuring and again while painting, possibly
// off the UI thread: it must only read data it owns (capture by value or by shared pointer).
using RowSource = std::function<TableRow(qsizetype index)>;

// A table that flows over pages, breaking between rows. Each cell is wrapped to its column
// width and cut off below `text.maxLines` lines (or its own maxLines).
struct Table {
    Table() = default;
    explicit Table(std::vector<Column> columns) : columns(std::move(columns)) {}
    Table(std::initializer_list<Column> columns) : columns(columns) {}

    std::vector<Column> columns{};
    // The heading row, drawn above the first row and, when `repeatHeading`, at the top of every
    // later page the table reaches. It is never left alone at the bottom of a page.
    std::optional<TableRow> heading{};
    bool repeatHeading = true;
    TextStyle text{.size = 7};         // base style of every cell
    QMarginsF cellPadding{2, 0, 2, 0}; // inside every cell
    Line grid;                         // lines around every cell (none by default)
    QColor alternateFill;              // fill of the 2nd, 4th ... body row (a row's own fill wins)
    // The tables this one lines up with (see Column::fit); none: it stands alone.
    std::shared_ptr<const ColumnGroup> group{};

    // Body rows: either added one by one or made on demand by a source (which replaces them).
    Table &addRow(TableRow row);
    Table &setRowSource(qsizetype count, RowSource source);
    qsizetype rowCount() const { return m_source ? m_count : qsizetype(m_rows.size()); }
    TableRow row(qsizetype index) const;

private:
    std::vector<TableRow> m_rows;
    qsizetype m_count = 0;
    RowSource m_source;
};
// A table as a block of the flow. Nested inside columns() or box() it does not break.
Block table(Table table);

// The page being painted: its number from 1, and the number of pages of the document.
struct PageInfo {
    int number = 1;
    int count = 1;
    QString pageLabel() const;   // "Page 2"
    QString pageOfLabel() const; // "Page 2 of 5"
};
// Builds a page's header or footer. Called once per page while laying out (with a provisional
// count) and once while painting, on the rendering thread (capture by value); the height it
// gives must not depend on the count.
using PageBlocks = std::function<Blocks(const PageInfo &)>;

// The document information dictionary.
struct Metadata {
    QString title{};
    QString author{};
    QString subject{};
    QString creator = QStringLiteral("Kestova");
};

struct Document {
    Document() = default; // not an aggregate: see SaveRequest in pdf_save.h

    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{28, 18, 28, 22}; // left, top, right, bottom
    Metadata info{};
    FontSet fonts{}; // sansFonts() or assetFonts(), loaded on the UI thread (see pdf_fonts.h)
    PageBlocks header{};
    PageBlocks footer{};
    Blocks body{};

    Document &add(Block block)
    {
        body.push_back(std::move(block));
        return *this;
    }
    Document &add(const Blocks &blocks)
    {
        body.insert(body.end(), blocks.begin(), blocks.end());
        return *this;
    }
};

// Lays the document out and writes it as PDF bytes. Safe on any thread; slow for long
// documents, so screens use renderAsync. Throws failures::StateError when the writer fails.
QByteArray render(const Document &document);
// render() on a worker thread, awaited; the failure, if any, is rethrown here.
QCoro::Task<QByteArray> renderAsync(Document document);

} // namespace pdf

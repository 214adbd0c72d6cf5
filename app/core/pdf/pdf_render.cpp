/*
 * Renders a Document to PDF bytes in two passes over one Context. A Paginator first measures the
 * body at the writer's resolution and splits it into pages of Placements: ordinary blocks whole,
 * tables as runs of rows with the heading put back as the table asks. paintPage then paints each
 * page's header, footer and placements. The table metrics the paginator keeps are looked up again
 * when painting, so no table is measured twice. Tables are registered in their column groups
 * before pagination, so a grouped layout sees every member from the first one laid out.
 */
#include "core/pdf/pdf_document.h"
#include "core/pdf/pdf_info.h"
#include "core/pdf/pdf_nodes.h"

#include "core/util/allocator.h"
#include "core/util/failures.h"
#include "core/util/off_thread.h"

#include <QBuffer>
#include <QDateTime>
#include <QPainter>
#include <QPdfWriter>
#include <unordered_map>

namespace pdf {
namespace {

// The writer's resolution: fine enough that text measured against it keeps its design widths.
constexpr int kDpi = 1200;

// A block, or a run of a table's rows, at its place on a page.
struct Placement {
    // For a table, `first` and `end` are the run of body rows [first, end) and `withHeading` says
    // whether the heading is painted above them; other blocks leave them at zero.
    const detail::Node *node = nullptr;
    qreal y = 0;
    qreal height = 0;
    qsizetype first = 0;
    qsizetype end = 0;
    bool withHeading = false;
};

// The body's band on the page in device units, already inside the margins and below the header and
// above the footer.
struct Page {
    qreal top = 0;
    qreal bottom = 0;
    std::vector<Placement> items;
};

// Splits the body over pages. Only the row heights of tables are kept, never the rows.
class Paginator {
public:
    // The body width is the paper less the side margins; the first page is opened at once, so
    // page() is valid for the first block.
    Paginator(const Document &doc, detail::Context &ctx, QRectF paper) : m_doc(doc), m_ctx(ctx), m_paper(paper)
    {
        m_width = paper.width() - ctx.px(doc.margins.left() + doc.margins.right());
        newPage();
    }

    // The pages are moved out, so this runs once; the table metrics stay behind for painting.
    std::vector<Page> run()
    {
        for (const Block &block : m_doc.body)
            place(block.node());
        return std::move(m_pages);
    }

    // paintPage looks each table up with at(), so placeTable stores an entry before it places any
    // run of that table.
    std::unordered_map<const detail::TableNode *, detail::TableMetrics> metrics;
    qreal width() const { return m_width; }

private:
    Page &page() { return m_pages.back(); }
    bool pageEmpty() { return page().items.empty(); }

    // While paginating the total is not known, so the header and footer are measured with the
    // page's own number as the count (page 3 is measured as {3, 3}); painting later rebuilds them
    // with the real count.
    void newPage()
    {
        const int number = int(m_pages.size()) + 1;
        const PageInfo info{number, number};
        Page p;
        p.top = m_paper.top() + m_ctx.px(m_doc.margins.top());
        p.bottom = m_paper.bottom() - m_ctx.px(m_doc.margins.bottom());
        if (m_doc.header)
            p.top += stackHeight(m_ctx, m_doc.header(info), m_width);
        if (m_doc.footer)
            p.bottom -= stackHeight(m_ctx, m_doc.footer(info), m_width);
        m_pages.push_back(std::move(p));
        m_y = m_pages.back().top;
    }

    void place(const detail::Node &node)
    {
        // A break at the top of a page is ignored, so a break at the start or two breaks in a row
        // give no blank page.
        if (node.isPageBreak()) {
            if (!pageEmpty())
                newPage();
            return;
        }
        if (const detail::TableNode *table = node.asTable()) {
            placeTable(*table);
            return;
        }
        const qreal h = node.height(m_ctx, m_width);
        // A block that does not fit moves to a new page unless the page is still empty; there it
        // is placed anyway and overflows, to be clipped when painted. A gap that would start a new
        // page is dropped instead.
        if (m_y + h > page().bottom && !pageEmpty()) {
            newPage();
            if (node.isGap())
                return;
        }
        page().items.push_back({&node, m_y, h});
        m_y += h;
    }

    void placeTable(const detail::TableNode &node)
    {
        // Measured once, at the body width; the metrics are kept for painting.
        const detail::TableMetrics &m = metrics.emplace(&node, node.measure(m_ctx, m_width)).first->second;
        const Table &t = node.table();
        const qsizetype count = qsizetype(m.rowHeights.size());
        const qreal heading = t.heading ? m.headingHeight : 0;
        // A table with no rows places only its heading, and nothing at all without one.
        if (count == 0) {
            if (!t.heading)
                return;
            if (m_y + heading > page().bottom && !pageEmpty())
                newPage();
            page().items.push_back({&node, m_y, heading, 0, 0, true});
            m_y += heading;
            return;
        }
        qsizetype i = 0;
        while (i < count) {
            const bool withHeading = t.heading && (i == 0 || t.repeatHeading);
            const qreal head = withHeading ? heading : 0;
            // When the heading and the next row do not fit, the same row is tried again on a new
            // page; on an empty page it goes ahead whatever its height.
            if (m_y + head + m.rowHeights[size_t(i)] > page().bottom && !pageEmpty()) {
                newPage();
                continue;
            }
            const qreal top = m_y;
            const qsizetype first = i;
            m_y += head;
            // At least one row per page, even one taller than the page (it is cut off).
            while (i < count && (i == first || m_y + m.rowHeights[size_t(i)] <= page().bottom))
                m_y += m.rowHeights[size_t(i++)];
            // One placement covers the heading and the rows of this run.
            page().items.push_back({&node, top, m_y - top, first, i, withHeading});
            // A new page only while rows remain, so the next block follows straight after the
            // table's last row.
            if (i < count)
                newPage();
        }
    }

    const Document &m_doc;
    detail::Context &m_ctx;
    QRectF m_paper;
    qreal m_width = 0;
    qreal m_y = 0;
    std::vector<Page> m_pages;
};

// The footer's top is page.bottom, the body's lower edge worked out in newPage, so the footer sits
// between the body and the bottom margin.
void paintPage(const Document &doc, detail::Context &ctx, Paginator &paginator, const Page &page, const PageInfo &info,
               const QRectF &paper)
{
    const qreal left = paper.left() + ctx.px(doc.margins.left());
    const qreal width = paginator.width();
    if (doc.header) {
        const Blocks blocks = doc.header(info);
        const qreal top = paper.top() + ctx.px(doc.margins.top());
        paintStack(ctx, blocks, QRectF(left, top, width, stackHeight(ctx, blocks, width)));
    }
    if (doc.footer) {
        const Blocks blocks = doc.footer(info);
        const qreal h = stackHeight(ctx, blocks, width);
        paintStack(ctx, blocks, QRectF(left, page.bottom, width, h));
    }
    // A placement reaches past page.bottom only when it alone is taller than the page, and is then
    // clipped to the body band.
    for (const Placement &item : page.items) {
        // Only a block taller than the page reaches past the body; cut it off there.
        const bool overflows = item.y + item.height > page.bottom;
        if (overflows) {
            ctx.painter->save();
            ctx.painter->setClipRect(QRectF(left, page.top, width, page.bottom - page.top));
        }
        // Tables paint their run from the metrics found while paginating, so their rows are not
        // measured again.
        if (const detail::TableNode *table = item.node->asTable())
            table->paintRows(ctx, paginator.metrics.at(table), QPointF(left, item.y), item.first, item.end,
                             item.withHeading);
        else
            item.node->paint(ctx, QRectF(left, item.y, width, item.height));
        if (overflows)
            ctx.painter->restore();
    }
}

} // namespace

QByteArray render(const Document &document)
{
    // Qt's PDF writer takes two buffers of some 16 MB for every page it writes and frees them when
    // the page is written: they must reuse the same memory (the program sets this at start; a
    // program that only renders, such as a benchmark, gets it here).
    allocator::keepFreedMemory();
    // The writer and painter live in the block below, so both are gone before the buffer's bytes
    // are read.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kDpi);
        writer.setTitle(document.info.title);
        writer.setCreator(document.info.creator);
        // The page itself has no margins; the document's margins are applied by the paginator and
        // paintPage.
        writer.setPageLayout(QPageLayout(document.pageSize, document.orientation, QMarginsF(), QPageLayout::Point));
        const QRectF paper(QPointF(0, 0), QSizeF(writer.width(), writer.height()));

        detail::Context ctx(&writer, document.fonts);
        // The tables that line up with others are known before any is laid out.
        std::vector<const detail::TableNode *> tables;
        for (const Block &block : document.body)
            block.node().collectTables(tables);
        for (const detail::TableNode *table : tables)
            ctx.addGroupMember(table);
        Paginator paginator(document, ctx, paper);
        const std::vector<Page> pages = paginator.run();

        QPainter painter;
        // Any failure to start the document, a page or the end throws, so no partial PDF is
        // returned.
        if (!painter.begin(&writer))
            throw failures::StateError(QStringLiteral("The PDF writer could not start the document."));
        painter.setRenderHint(QPainter::Antialiasing);
        ctx.painter = &painter;
        const int count = int(pages.size());
        for (int i = 0; i < count; ++i) {
            // The writer's first page already exists; each later one is started before it is
            // painted.
            if (i > 0 && !writer.newPage())
                throw failures::StateError(QStringLiteral("The PDF writer could not start page %1.").arg(i + 1));
            paintPage(document, ctx, paginator, pages[size_t(i)], PageInfo{i + 1, count}, paper);
        }
        if (!painter.end())
            throw failures::StateError(QStringLiteral("The PDF writer could not finish the document."));
    }
    if (buffer.data().isEmpty())
        throw failures::StateError(QStringLiteral("The generated PDF is empty."));
    // The bytes are passed to withDocumentInfo with the document's info and the current UTC time.
    return detail::withDocumentInfo(buffer.data(), document.info, QDateTime::currentDateTimeUtc());
}

// The document is moved into the job handed to off_thread::run, which calls render with it.
QCoro::Task<QByteArray> renderAsync(Document document)
{
    return off_thread::run([document = std::move(document)] { return render(document); });
}

} // namespace pdf

/*
 * Assembles the table from a RecordTableView over the model, a heading RowStrip, pinned strips in
 * layouts above and below, a StatePanel around the view, and a PageBar made on request. Column
 * widths come from columnEdges, which uses the model's columns and the floors found by
 * measureFloors. relayoutColumns applies those edges to the view's columns and repaints the
 * strips. The strips paint with the same edges, shifted by the sideways scroll offset, so they
 * line up with the body. A change to the columns or rows runs floors, then layout, then height, in
 * that order. Sorting either reorders the model or, in Server mode, only emits sortRequested.
 */
#include "core/ui/record_table.h"

#include "core/ui/page_bar.h"
#include "core/ui/state_panel.h"
#include "core/ui/theme.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {
namespace {

constexpr int kPad = RecordTableDelegate::kPadding;

// The heading's font: the table's, 12 pixels and bold.
QFont headingFont(QFont font)
{
    font.setPixelSize(12);
    font.setWeight(QFont::Bold);
    return font;
}

QString arrow(Qt::SortOrder order)
{
    // The leading space lets the arrow be appended straight to a heading title.
    return order == Qt::AscendingOrder ? QStringLiteral(" \u25B2") : QStringLiteral(" \u25BC");
}

} // namespace

// ---- view

RecordTableView::RecordTableView(QWidget *parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("recordTableView"));
    setFrameShape(QFrame::NoFrame);
    setShowGrid(false);
    setWordWrap(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The built-in headers are hidden because the heading is a RowStrip, painted from the same
    // edges as the pinned rows.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed sections mean column widths change only through relayoutColumns.
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A minimum of 1 lets setColumnWidth apply any computed width down to the 1-pixel floor used
    // in relayoutColumns.
    horizontalHeader()->setMinimumSectionSize(1);
}

void RecordTableView::keyPressEvent(QKeyEvent *event)
{
    // Enter with a current row is consumed here, so QTableView never handles it; with no current
    // row the key falls through to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit enterPressed(currentIndex());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void RecordTableView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    if (!currentIndex().isValid() && model() && model()->rowCount() > 0)
        setCurrentIndex(model()->index(0, 0));
    viewport()->update();
}

void RecordTableView::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

void RecordTableView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Only the two affected rows are repainted, across the full viewport width, because the
    // highlight spans the whole row; an invalid index, such as no previous row, is skipped.
    for (const QModelIndex &index : {previous, current})
        if (index.isValid())
            viewport()->update(QRect(0, rowViewportPosition(index.row()), viewport()->width(), rowHeight(index.row())));
}

void RecordTableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // relayoutColumns is connected to this signal, so the column widths follow the viewport's
    // width.
    emit viewportResized();
}

// ---- pinned rows and the heading

RowStrip::RowStrip(RecordTable *table, bool heading, PinnedRow row, QWidget *parent)
    : QWidget(parent), m_table(table), m_heading(heading), m_row(std::move(row))
{
    setObjectName(m_row.name.isEmpty() ? (heading ? QStringLiteral("tableHeading") : QStringLiteral("pinnedRow"))
                                       : m_row.name);
    setAttribute(Qt::WA_OpaquePaintEvent, m_row.shade != PinnedRow::Shade::None);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString RowStrip::cellText(int column) const
{
    const auto &columns = m_table->columns();
    // An out-of-range column gives empty text rather than an indexing error.
    if (column < 0 || column >= columns.size())
        return {};
    if (m_heading)
        return columns[column].title;
    // Pinned cells are formatted like body cells; a key missing from the row gives a default
    // QVariant for formatCell.
    return formatCell(columns[column], m_row.values.value(columns[column].key));
}

QSize RowStrip::sizeHint() const
{
    const QFont f = m_heading ? headingFont(font()) : font();
    // The width is nominal, since the layout stretches the strip; the Fixed vertical policy makes
    // the height the hint. For example, a line spacing of 16 gives 34.
    return QSize(100, QFontMetrics(f).lineSpacing() + 18);
}

void RowStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    switch (m_row.shade) {
    case PinnedRow::Shade::Strong:
        p.fillRect(rect(), theme::fillPressed());
        break;
    case PinnedRow::Shade::Light:
        p.fillRect(rect(), theme::fill());
        break;
    case PinnedRow::Shade::None:
        p.fillRect(rect(), theme::surface());
        break;
    }
    QFont f = m_heading ? headingFont(font()) : font();
    if (m_row.bold)
        f.setWeight(QFont::Bold);
    // The strip follows the rows' sideways scroll.
    p.translate(-m_table->scrollOffset(), 0);
    // These are the edges relayoutColumns gives the body, computed from the same viewport width,
    // so strip cells sit over body columns.
    const QList<int> edges = m_table->columnEdges(m_table->view()->viewport()->width());
    const auto &columns = m_table->columns();
    // edges holds one more entry than there are columns; the i + 1 bound keeps edges[i + 1] in
    // range.
    for (int i = 0; i < columns.size() && i + 1 < edges.size(); ++i) {
        QString text = cellText(i);
        if (m_heading && i == m_table->m_sortColumn)
            text += arrow(m_table->m_sortOrder);
        // The cell is inset by kPad on each side; edges 0 and 100 give x 6 and width 88.
        const QRect cell(edges[i] + kPad, 0, edges[i + 1] - edges[i] - 2 * kPad, height());
        RecordTableDelegate::paintCell(&p, cell, text, QString(), 1, columns[i].alignment(), f, theme::text());
    }
}

void RowStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_heading || event->button() != Qt::LeftButton)
        return;
    const QList<int> edges = m_table->columnEdges(m_table->view()->viewport()->width());
    // Adding the scroll offset undoes the translate in paintEvent, turning the click into content
    // coordinates.
    const int x = int(event->position().x()) + m_table->scrollOffset();
    // A click right of the last edge matches no column and emits nothing.
    for (int i = 0; i + 1 < edges.size(); ++i)
        if (x >= edges[i] && x < edges[i + 1])
            emit headingClicked(i);
}

// ---- the table

RecordTable::RecordTable(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("recordTable"));
    setAttribute(Qt::WA_StyledBackground);
    m_model = new RecordTableModel(this);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    m_view = new RecordTableView(this);
    m_delegate = new RecordTableDelegate(m_view);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);

    // The heading strip has no values, since its cells show the column titles, and it is drawn
    // bold with the Strong shade.
    m_heading =
        new RowStrip(this, true, PinnedRow{.values = {}, .bold = true, .shade = PinnedRow::Shade::Strong}, this);
    connect(m_heading, &RowStrip::headingClicked, this, &RecordTable::sortBy);
    m_layout->addWidget(m_heading);
    // In the layout order, the heading comes first, then the pinned rows above, the panel with the
    // rows, the pinned rows below, and last the PageBar once made.
    m_above = new QVBoxLayout;
    m_above->setSpacing(0);
    m_layout->addLayout(m_above);

    m_panel = new StatePanel(m_view, this);
    StatePanel::Look look;
    look.keepContentWhileLoading = true;
    look.largeHeading = false;
    m_panel->setLook(look);
    m_panel->setLoadingMessage({.text = QStringLiteral("Loading...")});
    m_layout->addWidget(m_panel, 1);
    m_below = new QVBoxLayout;
    m_below->setSpacing(0);
    m_layout->addLayout(m_below);

    connect(m_panel, &StatePanel::retryRequested, this, &RecordTable::retryRequested);
    connect(m_view, &RecordTableView::viewportResized, this, &RecordTable::relayoutColumns);
    // Repainting on every scroll value keeps the strips moving sideways with the rows.
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &RecordTable::repaintStrips);
    // In fit mode the scroll bar appearing or vanishing changes the needed height.
    connect(m_view->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &RecordTable::refreshHeight);
    connect(m_view, &RecordTableView::enterPressed, this, [this](const QModelIndex &i) { emit activated(i.row()); });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &i) {
        if (!m_activateOnClick && i.isValid())
            emit activated(i.row());
    });
    connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        if (m_activateOnClick && i.isValid())
            emit activated(i.row());
    });
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QModelIndex index = m_view->indexAt(pos);
        QPoint at = pos;
        // With no row under the point, as with the context-menu key, it falls back to the current
        // row and its centre; with no current row nothing is asked.
        if (!index.isValid()) {
            index = m_view->currentIndex();
            at = m_view->visualRect(index).center();
        }
        if (!index.isValid())
            return;
        // The row becomes current before the signal, so handlers see it selected.
        m_view->setCurrentIndex(index);
        emit contextRequested(index.row(), m_view->viewport()->mapToGlobal(at));
    });
    // This tells the panel at once that the new model has no rows.
    refreshState();
}

QTableView *RecordTable::view() const
{
    return m_view;
}

void RecordTable::setColumns(QList<TableColumn> columns)
{
    // The old sort column's index means nothing for the new columns, so the arrow is dropped.
    m_sortColumn = -1;
    m_model->setColumns(std::move(columns));
    // Row height depends on the columns' lines, floors must exist before edges are computed, and
    // height uses the new row height; the order matters.
    applyRowHeight();
    measureFloors();
    relayoutColumns();
    refreshHeight();
}

void RecordTable::setRecords(QList<Record> records)
{
    setRowList(std::make_shared<TableRowsOf<Record>>(std::move(records)));
}

void RecordTable::setRowList(std::shared_ptr<const TableRows> rows)
{
    m_model->setRows(std::move(rows));
    // In Local mode new rows are sorted again, so the shown arrow stays true; in Server mode the
    // rows keep the order they arrived in.
    if (m_sortColumn >= 0 && m_sortMode == SortMode::Local)
        m_model->sort(m_sortColumn, m_sortOrder);
    rowsChanged();
}

void RecordTable::rowsChanged()
{
    refreshState();
    measureFloors();
    relayoutColumns();
    refreshHeight();
}

void RecordTable::setPinnedRows(QList<PinnedRow> above, QList<PinnedRow> below)
{
    // The old strips are deleted before the new ones are built from the given rows.
    qDeleteAll(m_strips);
    m_strips.clear();
    for (PinnedRow &row : above) {
        auto *strip = new RowStrip(this, false, std::move(row), this);
        m_above->addWidget(strip);
        m_strips.append(strip);
    }
    for (PinnedRow &row : below) {
        auto *strip = new RowStrip(this, false, std::move(row), this);
        m_below->addWidget(strip);
        m_strips.append(strip);
    }
    // The body rows are unchanged, so only the pinned-row part of the floors is measured again and
    // the cached row floors are reused.
    measureFloors(false);
    relayoutColumns();
}

void RecordTable::setHeadingVisible(bool visible)
{
    m_heading->setVisible(visible);
}

void RecordTable::setMinimumTableWidth(int width)
{
    m_minimumWidth = std::max(0, width);
    relayoutColumns();
}

int RecordTable::minimumTableWidth() const
{
    int needed = 0;
    const auto &columns = m_model->columns();
    // Each column counts the larger of its fixed width and its floor; a width-96 column with floor
    // 40 adds 96, and a width-0 weighted column with floor 80 adds 80.
    for (qsizetype i = 0; i < columns.size(); ++i)
        needed += std::max(columns[i].width, m_floors.value(i));
    return std::max(m_minimumWidth, needed);
}

void RecordTable::setAlternatingRows(bool alternate)
{
    m_view->setAlternatingRowColors(alternate);
}

void RecordTable::setRowHeight(int pixels)
{
    m_rowHeight = std::max(0, pixels);
    applyRowHeight();
    refreshHeight();
}

void RecordTable::applyRowHeight()
{
    int lines = 1;
    for (const TableColumn &c : m_model->columns())
        lines = std::max(lines, c.maxLines + (c.subKey.isEmpty() && !(c.read && c.read->hasSub()) ? 0 : 1));
    const QFontMetrics fm(m_view->font());
    // maxLines 1 with a sub line at line spacing 15 gives 2*15+2+16 = 48; a single line gives 31,
    // raised to 34.
    const int needed = std::max(34, lines * fm.lineSpacing() + (lines > 1 ? 2 : 0) + 16);
    // An explicit height set with setRowHeight overrides the computed one.
    m_view->verticalHeader()->setDefaultSectionSize(m_rowHeight > 0 ? m_rowHeight : needed);
}

void RecordTable::setFitToContents(bool fit)
{
    m_fitToContents = fit;
    m_view->setVerticalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // setFixedHeight in refreshHeight pinned both limits, so turning fit off must lift them again.
    if (!fit) {
        m_view->setMinimumHeight(0);
        m_view->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    setSizePolicy(QSizePolicy::Preferred, fit ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    refreshHeight();
}

void RecordTable::setSortMode(SortMode mode)
{
    m_sortMode = mode;
}

void RecordTable::setSortIndicator(const QString &key, Qt::SortOrder order)
{
    m_sortColumn = -1;
    const auto &columns = m_model->columns();
    // An empty or unknown key leaves -1 and no arrow; if several columns share the key, the last
    // one wins.
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (!key.isEmpty() && columns[i].key == key)
            m_sortColumn = int(i);
    m_sortOrder = order;
    // In Server mode only the arrow changes, and the rows stay as the screen loaded them.
    if (m_sortColumn >= 0 && m_sortMode == SortMode::Local)
        m_model->sort(m_sortColumn, m_sortOrder);
    m_heading->update();
}

QString RecordTable::sortKey() const
{
    // value() gives a default column, with an empty key, if the index is out of range.
    return m_sortColumn >= 0 ? m_model->columns().value(m_sortColumn).key : QString();
}

void RecordTable::setActivateOnClick(bool onClick)
{
    m_activateOnClick = onClick;
    m_view->viewport()->setCursor(onClick ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void RecordTable::setEmptyText(const QString &text)
{
    m_panel->setEmptyMessage({.text = text});
}

void RecordTable::setLoading(bool loading)
{
    m_panel->setLoading(loading);
}

void RecordTable::setFailure(const QString &text)
{
    // A failure ends the load it came from.
    m_panel->setState(text.isEmpty() && m_panel->isLoading(), text.isEmpty() ? std::nullopt : std::optional(text),
                      m_model->rowCount() > 0);
}

QString RecordTable::stateText() const
{
    return m_panel->stateText();
}

PageBar *RecordTable::pageBar()
{
    if (!m_pageBar) {
        // The bar is created on first use and appended to the main layout, so it sits under the
        // pinned rows below.
        m_pageBar = new PageBar(QStringLiteral(" rows"), this);
        m_layout->addWidget(m_pageBar);
    }
    return m_pageBar;
}

QList<int> RecordTable::columnEdges(int width) const
{
    // Raising the width to minimumTableWidth makes the edges wider than a narrow viewport, and
    // that overflow is what scrolls sideways.
    return ui::columnEdges(m_model->columns(), m_floors, std::max(width, minimumTableWidth()));
}

int RecordTable::scrollOffset() const
{
    return m_view->horizontalScrollBar()->value();
}

QString RecordTable::cellText(int row, int column) const
{
    return m_model->data(m_model->index(row, column)).toString();
}

// The narrowest each column may be: its minWidth, and what its fit asks for (the heading with
// room for the sort arrow, and with ColumnFit::Text every cell of the rows and pinned rows). The
// rows' part is measured again only when the rows or the columns change.
void RecordTable::measureFloors(bool rows)
{
    const auto &columns = m_model->columns();
    // The rows' part is measured again when asked, or when the column count no longer matches the
    // cached floors.
    if (rows || m_rowFloors.size() != columns.size()) {
        m_rowFloors = QList<int>(columns.size(), 0);
        const QFontMetrics heading(headingFont(m_heading->font()));
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const TableColumn &column = columns[c];
            int floor = column.minWidth;
            if (column.fit != ColumnFit::None) {
                const QString title = column.title + (column.sortable ? arrow(Qt::AscendingOrder) : QString());
                // This adds padding on both sides plus one pixel; a 50-pixel title gives a floor
                // of 63.
                floor = std::max(floor, heading.horizontalAdvance(title) + 2 * kPad + 1);
            }
            if (column.fit == ColumnFit::Text) {
                const QFontMetrics body(RecordTableDelegate::cellFont(m_view->font(), column.bodyWeight));
                // Text fit measures every body row, so its cost grows with the row count; that is
                // why this part is cached.
                for (int r = 0; r < m_model->rowCount(); ++r)
                    floor = std::max(floor, body.horizontalAdvance(cellText(r, int(c))) + 2 * kPad + 1);
            }
            m_rowFloors[c] = floor;
        }
    }
    // The copy is raised by the pinned strips, which may widen a column without changing the
    // cached row floors.
    m_floors = m_rowFloors;
    for (qsizetype c = 0; c < columns.size(); ++c) {
        if (columns[c].fit != ColumnFit::Text)
            continue;
        for (const RowStrip *strip : std::as_const(m_strips)) {
            QFont f = strip->font();
            // Bold pinned rows are measured in bold, as paintEvent draws them.
            if (strip->row().bold)
                f.setWeight(QFont::Bold);
            m_floors[c] =
                std::max(m_floors[c], QFontMetrics(f).horizontalAdvance(strip->cellText(int(c))) + 2 * kPad + 1);
        }
    }
}

void RecordTable::relayoutColumns()
{
    const QList<int> edges = columnEdges(m_view->viewport()->width());
    for (int i = 0; i + 1 < edges.size(); ++i)
        m_view->setColumnWidth(i, std::max(1, edges[i + 1] - edges[i]));
    repaintStrips();
}

void RecordTable::repaintStrips()
{
    m_heading->update();
    for (RowStrip *s : std::as_const(m_strips))
        s->update();
}

// With fitToContents the rows' view is exactly as tall as its rows (and the sideways scroll bar).
void RecordTable::refreshHeight()
{
    if (!m_fitToContents)
        return;
    const QScrollBar *bar = m_view->horizontalScrollBar();
    // The bar's height counts only while it has a range, which means the columns are wider than
    // the viewport.
    const int barHeight = bar->maximum() > bar->minimum() ? bar->sizeHint().height() : 0;
    const int rows = m_model->rowCount() * m_view->verticalHeader()->defaultSectionSize();
    // With NoFrame the frame adds 0, so 5 rows of 34 pixels without a bar give 170.
    m_view->setFixedHeight(rows + barHeight + 2 * m_view->frameWidth());
}

void RecordTable::refreshState()
{
    // The panel shows the rows when there are any, and the empty text otherwise.
    m_panel->setHasContent(m_model->rowCount() > 0);
}

void RecordTable::sortBy(int column)
{
    const auto &columns = m_model->columns();
    if (column < 0 || column >= columns.size() || !columns[column].sortable)
        return;
    // Clicking the same column reverses its order, while a new column starts in its firstOrder; an
    // Amount column with Descending gives Descending and then Ascending.
    const Qt::SortOrder order = m_sortColumn == column
                                    ? (m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder)
                                    : columns[column].firstOrder;
    m_sortColumn = column;
    m_sortOrder = order;
    m_heading->update();
    // The arrow moves immediately in both modes; in Server mode the model is left untouched until
    // the screen loads new rows.
    if (m_sortMode == SortMode::Server)
        emit sortRequested(columns[column].key, order);
    else
        m_model->sort(column, order);
}

} // namespace ui

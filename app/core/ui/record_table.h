#pragma once

// The table kit: a list of rows shown through a column table, model/view (rows are painted,
// never one widget per row), for every report and list of the application. Its columns and
// rows are in core/ui/table_columns.h.
//
//   ui::RecordTable *table = new ui::RecordTable(this);
//   table->setColumns({
//       {.title = "Date", .key = "date", .format = ui::CellFormat::Date, .width = 96},          // 96 px
//       {.title = "Description", .key = "text", .weight = 24, .fit = ui::ColumnFit::Heading},
//       {.title = "Amount", .key = "amount", .format = ui::CellFormat::Money, .weight = 11,    // right-aligned
//        .fit = ui::ColumnFit::Text},                                                       // never cut
//   });
//   table->setRecords(records);                          // QList<ui::Record>: key -> value
//   table->setPinnedRows({opening}, {totals});           // rows above and below the scrolling rows
//   table->pageBar()->setPages(page, pages, rows);       // optional paging bar ("Page p of n")
//   connect(table, &ui::RecordTable::activated, this, [this](int row) { open(row); });
//
// Typed rows: each column reads its row through a reader (ui::cell), so a misspelt field does
// not build; a Record's misspelt key would only give an empty cell, so the table warns about a
// body record that lacks a column's key.
//
//   table->setColumns({{.title = "Account", .key = "acno", .read = ui::cell(&Client::acno)}, ...});
//   table->setRows(page.data);                           // QList<Client>
//   const Client *c = table->row<Client>(index);
//
// Widths: a column with a width in pixels keeps it; the others share what is left in proportion
// to their weights, each never narrower than its minWidth and its fit (its heading, or its
// heading and every cell). Below the width the columns need, or below setMinimumTableWidth, the
// table (heading, pinned rows and rows together) scrolls sideways. Each cell shows one line cut
// with an ellipsis, or up to maxLines lines with an optional small second line (subKey) under
// it. Amount columns (Money, Rand, Grouped) are right-aligned unless told otherwise; their values
// are Money, cents (qint64) or a double read into cents. setAlternatingRows shades every other
// row, starting with the second.
//
// A row is activated by Enter, by a double click, and with setActivateOnClick(true) by a single
// click; a right click (or the context-menu key) asks for its menu (contextRequested). Arrow
// keys, Page Up/Down, Home and End move through the rows; Tab leaves the table. Columns marked
// sortable sort on a click on their heading (a second click reverses; the first click sorts in
// the column's firstOrder). With setSortMode(SortMode::Server) nothing moves: the table asks the
// screen to load the rows in that order (sortRequested(key, order)) and shows that arrow until
// the screen sets another with setSortIndicator.
//
// States (through the kit's ui::StatePanel): setLoading(true) shows a thin busy line over the rows
// (and a ring with "Loading..." while there are none); setFailure(text) ends the load and shows
// the failure text with a "Retry" button in place of the rows (retryRequested); with no rows,
// the empty text (setEmptyText) stands in their place. With setFitToContents the table is as
// tall as its rows and leaves vertical scrolling to the page around it.

#include "core/ui/table_columns.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <optional>
#include <typeinfo>

class QVBoxLayout;

namespace ui {

class PageBar;
class StatePanel;

// The model behind the rows: Records or typed rows read through the columns, in the order shown.
class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles { SubTextRole = Qt::UserRole + 1, MaxLinesRole, ToneRole, WeightRole, RecordRole };

    explicit RecordTableModel(QObject *parent = nullptr);

    void setColumns(QList<TableColumn> columns);
    const QList<TableColumn> &columns() const { return m_columns; }
    void setRecords(QList<Record> records);
    void setRows(std::shared_ptr<const TableRows> rows);
    // The record shown at that row (an empty one for typed rows).
    const Record &record(int row) const;
    // The row shown at that place, and its place among the rows as given.
    const void *rowData(int row) const;
    int sourceRow(int row) const { return m_order.value(row, -1); }
    const std::type_info &rowType() const { return m_rows->type(); }
    // A cell's value as read, before the column writes it.
    QVariant value(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Stable sort by the column's values: amounts and dates by value, text without case.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QVariant read(int row, const TableColumn &column, int part) const;
    void checkKeys() const;

    QList<TableColumn> m_columns;
    std::shared_ptr<const TableRows> m_rows;
    QList<int> m_order; // the place shown -> the row as given
};

// Paints a row's cells: one line cut with an ellipsis (or maxLines), the sub line, the tone and
// weight, a thin line under the row, and the current row highlighted.
class RecordTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The space left and right of a cell's text.
    static constexpr int kPadding = 6;
    // The font of a cell of that weight.
    static QFont cellFont(QFont font, CellWeight weight);
    // Paints one cell's texts inside rect (already padded): maxLines lines of text, the sub line.
    static void paintCell(QPainter *painter, const QRect &rect, const QString &text, const QString &sub, int maxLines,
                          Qt::Alignment align, const QFont &font, const QColor &colour);
};

class RecordTableView;
class RowStrip;

class RecordTable : public QWidget {
    Q_OBJECT
public:
    explicit RecordTable(QWidget *parent = nullptr);

    enum class SortMode { Local, Server };

    void setColumns(QList<TableColumn> columns);
    const QList<TableColumn> &columns() const { return m_model->columns(); }
    void setRecords(QList<Record> records);
    // Typed rows, read by the columns' readers.
    template <class Row> void setRows(QList<Row> rows)
    {
        setRowList(std::make_shared<TableRowsOf<Row>>(std::move(rows)));
    }
    int rowCount() const { return m_model->rowCount(); }
    const Record &record(int row) const { return m_model->record(row); }
    // The typed row shown at that place; nullptr when the rows are of another type.
    template <class Row> const Row *row(int row) const
    {
        if (row < 0 || row >= rowCount() || m_model->rowType() != typeid(Row))
            return nullptr;
        return static_cast<const Row *>(m_model->rowData(row));
    }
    void setPinnedRows(QList<PinnedRow> above, QList<PinnedRow> below);
    // Whether the heading row shows (on by default).
    void setHeadingVisible(bool visible);

    // Below this width the table scrolls sideways (0: only below what its columns need).
    void setMinimumTableWidth(int width);
    // The width the table takes at the least: the minimum given, or what the columns need.
    int minimumTableWidth() const;
    void setAlternatingRows(bool alternate);
    // Every row this tall (0, the default: as tall as the columns' lines need, at least 34).
    void setRowHeight(int pixels);
    // Exactly as tall as the heading, the pinned rows and every row; the page around it scrolls.
    void setFitToContents(bool fit);
    void setSortMode(SortMode mode);
    // The arrow on the heading of the column with that key (none: no arrow); in Local mode the
    // rows are sorted so.
    void setSortIndicator(const QString &key, Qt::SortOrder order);
    QString sortKey() const;
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    void setActivateOnClick(bool onClick);
    void setEmptyText(const QString &text);
    void setLoading(bool loading);
    void setFailure(const QString &text); // empty: no failure
    QString stateText() const;            // the text standing in for the rows; empty when rows show

    // The paging bar under the table, made on first use.
    PageBar *pageBar();
    StatePanel *statePanel() const { return m_panel; }
    QTableView *view() const;
    RecordTableModel *model() const { return m_model; }

    // The left edges of the columns and the right edge of the last, for a width (a table
    // narrower than the columns need is as wide as they need).
    QList<int> columnEdges(int width) const;
    // The offset of the sideways scroll (0 when the table fits).
    int scrollOffset() const;
    // The text a cell shows (tests): body rows by index.
    QString cellText(int row, int column) const;
    QList<RowStrip *> pinnedRows() const { return m_strips; }
    RowStrip *heading() const { return m_heading; }

signals:
    void activated(int row);
    void contextRequested(int row, QPoint globalPos);
    void retryRequested();
    // Server sort mode: a click on a sortable heading asks for the rows in that order.
    void sortRequested(const QString &key, Qt::SortOrder order);

private:
    friend class RowStrip;
    void setRowList(std::shared_ptr<const TableRows> rows);
    void rowsChanged();
    void relayoutColumns();
    void applyRowHeight();
    void measureFloors(bool rows = true);
    void refreshState();
    void refreshHeight();
    void repaintStrips();
    void sortBy(int column);

    RecordTableModel *m_model;
    RecordTableView *m_view;
    RecordTableDelegate *m_delegate;
    RowStrip *m_heading;
    QVBoxLayout *m_above;
    QVBoxLayout *m_below;
    QList<RowStrip *> m_strips;
    StatePanel *m_panel;
    PageBar *m_pageBar = nullptr;
    QVBoxLayout *m_layout;
    bool m_activateOnClick = false;
    bool m_fitToContents = false;
    SortMode m_sortMode = SortMode::Local;
    int m_minimumWidth = 0;
    int m_rowHeight = 0;
    QList<int> m_floors;    // the narrowest each column may be (its fit, its minWidth)
    QList<int> m_rowFloors; // the same without the pinned rows
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

// One row painted with the table's columns: the heading, or a pinned row.
class RowStrip : public QWidget {
    Q_OBJECT
public:
    RowStrip(RecordTable *table, bool heading, PinnedRow row, QWidget *parent = nullptr);
    QString cellText(int column) const;
    const PinnedRow &row() const { return m_row; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void headingClicked(int column);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    RecordTable *m_table;
    bool m_heading;
    PinnedRow m_row;
};

// The view of the rows: the kit's keyboard and mouse handling.
class RecordTableView : public QTableView {
    Q_OBJECT
public:
    explicit RecordTableView(QWidget *parent = nullptr);

signals:
    void enterPressed(const QModelIndex &index);
    void viewportResized();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The keyboard arrives on the first row when no row is current yet.
    void focusInEvent(QFocusEvent *event) override;
    // The current row shows while the view has the focus (the delegate): it is drawn again
    // whole when the focus or the current row changes.
    void focusOutEvent(QFocusEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
};

} // namespace ui

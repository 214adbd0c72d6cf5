#pragma once

// The table kit: a list of records shown through a column table, model/view (rows are painted,
// never one widget per row), for every report and list of the application.
//
//   ui::RecordTable *table = new ui::RecordTable(this);
//   table->setColumns({
//       {.title = "Date", .key = "date", .format = ui::CellFormat::Date, .weight = 8},
//       {.title = "Description", .key = "text", .weight = 24},
//       {.title = "Amount", .key = "amount", .format = ui::CellFormat::Money, .weight = 11},  // right-aligned
//   });
//   table->setRecords(records);                          // QList<ui::Record>: key -> value
//   table->setPinnedRows({opening}, {totals});           // rows above and below the scrolling rows
//   table->pageBar()->setPages(page, pages, rows);       // optional paging bar ("Page p of n")
//   connect(table, &ui::RecordTable::activated, this, [this](int row) { open(row); });
//
// Columns share the table's width in proportion to their weights (the table never scrolls
// sideways); each cell shows one line cut with an ellipsis, or up to maxLines lines with an
// optional small second line (subKey) under it. Amount columns (Money, Rand, Grouped) are
// right-aligned unless told otherwise; their values are Money, cents (qint64) or a double read
// into cents.
//
// A row is activated by Enter, by a double click, and with setActivateOnClick(true) by a single
// click; a right click (or the context-menu key) asks for its menu (contextRequested). Arrow
// keys, Page Up/Down, Home and End move through the rows. Columns marked sortable sort on a
// click on their heading (a second click reverses).
//
// States (through the kit's ui::StatePanel): setLoading(true) shows a thin busy line over the rows
// (and a ring with "Loading..." while there are none); setFailure(text) ends the load and shows
// the failure text with a "Retry" button in place of the rows (retryRequested); with no rows,
// the empty text (setEmptyText) stands in their place.

#include "core/util/money.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QVBoxLayout;

Q_DECLARE_METATYPE(Money)

namespace ui {

class PageBar;
class StatePanel;

using Record = QVariantHash;

// How a column writes its values.
enum class CellFormat {
    Text,    // the value's text
    Money,   // "1234.50"
    Rand,    // "R 1234.50"
    Grouped, // "1,234.50"
    Date,    // a QDate as dd-MM-yyyy (text values unchanged)
};
// A cell's colour; a record gives it under the column's toneKey (as an int).
enum class CellTone { Normal, Muted, Success, Danger };
enum class CellWeight { Normal, SemiBold, Bold };

struct TableColumn {
    QString title;
    QString key;
    CellFormat format = CellFormat::Text;
    Qt::Alignment align = {}; // none: right for amounts, left otherwise
    qreal weight = 1;
    bool sortable = false;
    CellWeight bodyWeight = CellWeight::Normal;
    int maxLines = 1;    // the main text wraps to at most this many lines
    QString subKey;      // a small muted line under the main text
    QString toneKey;     // the record's key holding this cell's CellTone
    QString placeholder; // shown when the value's text is empty

    Qt::Alignment alignment() const;
    bool isAmount() const
    {
        return format == CellFormat::Money || format == CellFormat::Rand || format == CellFormat::Grouped;
    }
};

// A value as a column writes it.
QString formatCell(const TableColumn &column, const QVariant &value);
// The money a value stands for (Money, cents as an integer, a double, numeric text); none else.
std::optional<Money> moneyOf(const QVariant &value);

// Rows pinned above or below the scrolling rows (an opening balance, totals).
struct PinnedRow {
    enum class Shade { Strong, Light, None };
    Record values;
    bool bold = true;
    Shade shade = Shade::Light;
    QString name; // objectName of the row's widget (tests, accessibility)
};

// The model behind the rows: a list of records read through the columns.
class RecordTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles { SubTextRole = Qt::UserRole + 1, MaxLinesRole, ToneRole, WeightRole, RecordRole };

    explicit RecordTableModel(QObject *parent = nullptr);

    void setColumns(QList<TableColumn> columns);
    const QList<TableColumn> &columns() const { return m_columns; }
    void setRecords(QList<Record> records);
    const QList<Record> &records() const { return m_records; }
    const Record &record(int row) const { return m_records.at(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Stable sort by the column's values: amounts and dates by value, text without case.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QList<TableColumn> m_columns;
    QList<Record> m_records;
};

// Paints a row's cells: one line cut with an ellipsis (or maxLines), the sub line, the tone and
// weight, a thin line under the row, and the current row highlighted.
class RecordTableDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class RecordTableView;
class RowStrip;

class RecordTable : public QWidget {
    Q_OBJECT
public:
    explicit RecordTable(QWidget *parent = nullptr);

    void setColumns(QList<TableColumn> columns);
    const QList<TableColumn> &columns() const { return m_model->columns(); }
    void setRecords(QList<Record> records);
    int rowCount() const { return m_model->rowCount(); }
    const Record &record(int row) const { return m_model->record(row); }
    void setPinnedRows(QList<PinnedRow> above, QList<PinnedRow> below);
    // Whether the heading row shows (on by default).
    void setHeadingVisible(bool visible);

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

    // The left edges of the columns and the right edge of the last, for a width.
    QList<int> columnEdges(int width) const;
    // The text a cell shows (tests): body rows by index.
    QString cellText(int row, int column) const;
    QList<RowStrip *> pinnedRows() const { return m_strips; }
    RowStrip *heading() const { return m_heading; }

signals:
    void activated(int row);
    void contextRequested(int row, QPoint globalPos);
    void retryRequested();

private:
    void relayoutColumns();
    void refreshState();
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
    friend class RecordTable;
    RecordTable *m_table;
    bool m_heading;
    PinnedRow m_row;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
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
};

} // namespace ui

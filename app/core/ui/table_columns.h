#pragma once

// The columns of the table kit (core/ui/record_table.h) and the rows they read: how a column
// writes its values, how wide it is, and where its value comes from. A column reads a Record
// (QVariantHash) by its key, or, for typed rows, reads its row itself through a reader, so that
// a misspelt field name does not build:
//
//   {.title = "Account", .key = "acno", .read = ui::cell(&Client::acno)}
//   {.title = "Opened", .key = "opdat",
//    .read = ui::cell<Client>([](const Client &c) { return shown(c.opdat); })}
//   {.title = "Amount", .key = "amount", .format = ui::CellFormat::Money, .width = 120,
//    .read = ui::cell<Entry>([](const Entry &e) { return QVariant::fromValue(e.amount); }, {},   // no sub line
//                            [](const Entry &e) { return e.in ? ui::CellTone::Success : ui::CellTone::Danger; })}

#include "core/util/money.h"

#include <QDate>
#include <QList>
#include <QMetaType>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <typeinfo>

Q_DECLARE_METATYPE(Money)

namespace ui {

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
// What a shared column is never narrower than, beside its minWidth.
enum class ColumnFit {
    None,
    Heading, // its heading
    Text,    // its heading and its widest cell, body and pinned rows (dates, amounts, totals)
};

// How a typed column reads a cell from its row (made with ui::cell).
class CellReader {
public:
    virtual ~CellReader() = default;
    virtual const std::type_info &rowType() const = 0;
    virtual QVariant value(const void *row) const = 0;
    virtual bool hasSub() const = 0;
    virtual QVariant sub(const void *row) const = 0;            // the small second line; invalid: none
    virtual std::optional<int> tone(const void *row) const = 0; // a CellTone; none: Normal
};

struct TableColumn {
    QString title;
    QString key; // the record's key; with a reader, the column's name (the server's sort key)
    CellFormat format = CellFormat::Text;
    Qt::Alignment align = {}; // none: right for amounts, left otherwise
    qreal weight = 1;
    bool sortable = false;
    CellWeight bodyWeight = CellWeight::Normal;
    int maxLines = 1;    // the main text wraps to at most this many lines
    QString subKey;      // a small muted line under the main text
    QString toneKey;     // the record's key holding this cell's CellTone
    QString placeholder; // shown when the value's text is empty
    int width = 0;       // pixels; 0: a share by weight of what the fixed columns leave
    int minWidth = 0;    // a shared column is never narrower
    ColumnFit fit = ColumnFit::None;
    Qt::SortOrder firstOrder = Qt::AscendingOrder; // the direction of the first click on the heading
    std::shared_ptr<const CellReader> read;        // typed rows: reads the cell from the row
    QString icon; // every cell shows this symbol (core/ui/icons.h), centred, the title as its tip
    // A cell's tooltip: this text before the cell's own ("Open account enquiry for P1"); an empty
    // cell has none. Empty: the cell's own text (the whole of a text cut short).
    QString tipBefore;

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

template <class Row> class TypedCellReader : public CellReader {
public:
    using Read = std::function<QVariant(const Row &)>;
    using Tone = std::function<CellTone(const Row &)>;
    TypedCellReader(Read value, Read sub, Tone tone)
        : m_value(std::move(value)), m_sub(std::move(sub)), m_tone(std::move(tone))
    {
    }
    const std::type_info &rowType() const override { return typeid(Row); }
    QVariant value(const void *row) const override { return m_value(*static_cast<const Row *>(row)); }
    bool hasSub() const override { return bool(m_sub); }
    QVariant sub(const void *row) const override { return m_sub ? m_sub(*static_cast<const Row *>(row)) : QVariant(); }
    std::optional<int> tone(const void *row) const override
    {
        if (!m_tone)
            return std::nullopt;
        return int(m_tone(*static_cast<const Row *>(row)));
    }

private:
    Read m_value;
    Read m_sub;
    Tone m_tone;
};

// A typed column's reader: the value, and optionally the sub line and the tone, from a Row.
template <class Row>
std::shared_ptr<const CellReader> cell(std::function<QVariant(const Row &)> value,
                                       std::function<QVariant(const Row &)> sub = {},
                                       std::function<CellTone(const Row &)> tone = {})
{
    return std::make_shared<TypedCellReader<Row>>(std::move(value), std::move(sub), std::move(tone));
}

// A typed column that shows one field of the row.
template <class Row, class T> std::shared_ptr<const CellReader> cell(T Row::*field)
{
    return cell<Row>([field](const Row &row) { return QVariant::fromValue(row.*field); });
}

// The rows a table holds, of any one type: Records, or the rows of typed columns.
class TableRows {
public:
    virtual ~TableRows() = default;
    virtual int size() const = 0;
    virtual const std::type_info &type() const = 0;
    virtual const void *at(int index) const = 0;
};

template <class Row> class TableRowsOf : public TableRows {
public:
    explicit TableRowsOf(QList<Row> rows) : m_rows(std::move(rows)) {}
    int size() const override { return int(m_rows.size()); }
    const std::type_info &type() const override { return typeid(Row); }
    const void *at(int index) const override { return &m_rows.at(index); }

private:
    QList<Row> m_rows;
};

// Rows pinned above or below the scrolling rows (an opening balance, totals): values by the
// columns' keys.
struct PinnedRow {
    enum class Shade { Strong, Light, None };
    Record values;
    bool bold = true;
    Shade shade = Shade::Light;
    QString name; // objectName of the row's widget (tests, accessibility)
};

// Where each column starts and the last one ends, for a table as wide as width (at least the
// sum of the fixed widths and the shared columns' floors): fixed columns keep their width, the
// shared ones divide the rest by weight, a share below its floor (floors[i]) taking the floor
// and the others dividing what is left.
QList<int> columnEdges(const QList<TableColumn> &columns, const QList<int> &floors, int width);

} // namespace ui

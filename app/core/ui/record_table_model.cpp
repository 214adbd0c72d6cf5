// The table kit's columns, model and cell painting (core/ui/record_table.h).
#include "core/ui/record_table.h"

#include "core/ui/elided_label.h"
#include "core/ui/icons.h"
#include "core/ui/theme.h"
#include "core/util/date_text.h"

#include <QAbstractItemView>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace ui {
namespace {

// The same padding insets the text in paint and widens the width in sizeHint, so both measure one
// cell.
constexpr int kCellPadding = RecordTableDelegate::kPadding;
// The gap between the last main line and the sub line; paintCell and sizeHint both add it, so the
// painted height and the row height agree.
constexpr int kLineGap = 2;

// Selects which of a column's three readings read() returns: the main value, the sub text or the
// tone.
enum Part { MainPart, SubPart, TonePart };

QString plainText(const QVariant &value)
{
    // Dates get the app's day-month-year text; every other value uses QVariant::toString, so an
    // invalid variant gives an empty string.
    if (value.typeId() == QMetaType::QDate)
        return date_text::dayMonthYear(value.toDate());
    return value.toString();
}

// Normal, and any number outside the listed tones, falls through to the ordinary text colour.
QColor toneColour(CellTone tone)
{
    switch (tone) {
    case CellTone::Muted:
        return theme::mutedText();
    case CellTone::Success:
        return theme::success();
    case CellTone::Danger:
        return theme::danger();
    case CellTone::Normal:
        break;
    }
    return theme::text();
}

// Shrinks a font to 85%. Fonts sized in pixels report a point size of -1 and take the pixel
// branch, floored at 8: 12 px becomes 10 and 9 px becomes 8.
QFont smaller(QFont font)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    else
        font.setPixelSize(std::max(8, int(font.pixelSize() * 0.85)));
    return font;
}

// A single empty Record lives for the whole program, so record() can return a reference even for a
// row it cannot serve.
const Record &noRecord()
{
    static const Record none;
    return none;
}

} // namespace

// Only Bold and SemiBold change the weight; any other weight keeps the font's own.
QFont RecordTableDelegate::cellFont(QFont font, CellWeight weight)
{
    if (weight == CellWeight::Bold)
        font.setWeight(QFont::Bold);
    else if (weight == CellWeight::SemiBold)
        font.setWeight(QFont::DemiBold);
    return font;
}

void RecordTableDelegate::paintCell(QPainter *p, const QRect &rect, const QString &text, const QString &sub,
                                    int maxLines, Qt::Alignment align, const QFont &font, const QColor &colour)
{
    const QFontMetrics fm(font);
    // The main text is the lines wrapLines returns for this width and limit; textHeight counts
    // only these lines, not maxLines.
    const QStringList lines = wrapLines(text, font, rect.width(), maxLines);
    const QFont subFont = smaller(font);
    const QFontMetrics subFm(subFont);
    const int textHeight = int(lines.size()) * fm.lineSpacing() + (sub.isEmpty() ? 0 : kLineGap + subFm.height());
    // A one-line cell with no sub text is centred vertically; any other cell starts at the top, so
    // cells of one row line up. For example, a 40-high rect with a 16-pixel line spacing starts at
    // top + 12.
    int y = (maxLines <= 1 && sub.isEmpty()) ? rect.top() + (rect.height() - textHeight) / 2 : rect.top();
    // The vertical flags are dropped, because each line is centred in its own line-high strip.
    const Qt::Alignment h = align & Qt::AlignHorizontal_Mask;
    p->setFont(font);
    p->setPen(colour);
    for (const QString &line : lines) {
        p->drawText(QRect(rect.left(), y, rect.width(), fm.lineSpacing()), int(h | Qt::AlignVCenter), line);
        y += fm.lineSpacing();
    }
    if (!sub.isEmpty()) {
        p->setFont(subFont);
        // The sub line always uses the subtle colour and ignores the cell's tone, and it is elided
        // to one line at the cell width.
        p->setPen(theme::subtleText());
        p->drawText(QRect(rect.left(), y + kLineGap, rect.width(), subFm.height()), int(h | Qt::AlignVCenter),
                    subFm.elidedText(sub, Qt::ElideRight, rect.width()));
    }
}

// ---- columns and values

Qt::Alignment TableColumn::alignment() const
{
    // A horizontal flag set on the column wins; otherwise amounts align right and everything else
    // aligns left.
    if (align & Qt::AlignHorizontal_Mask)
        return align & Qt::AlignHorizontal_Mask;
    return isAmount() ? Qt::AlignRight : Qt::AlignLeft;
}

// Turns a cell value into Money: a Money value is taken as it is, integers are read as cents
// (12345 becomes fromCents(12345)), floating values go through Money::fromJson, and strings
// through Money::parse. Any other type yields nullopt.
std::optional<Money> moneyOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return Money::fromCents(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Money::fromJson(ordered_json(value.toDouble()));
    case QMetaType::QString:
        return Money::parse(value.toString());
    default:
        break;
    }
    return std::nullopt;
}

QString formatCell(const TableColumn &column, const QVariant &value)
{
    QString text;
    // An invalid value in an amount column goes to plainText, gives empty text and so shows the
    // placeholder.
    if (column.isAmount() && value.isValid()) {
        if (const auto money = moneyOf(value)) {
            switch (column.format) {
            case CellFormat::Rand:
                text = money->rand();
                break;
            case CellFormat::Grouped:
                text = money->grouped();
                break;
            default:
                text = money->plain();
                break;
            }
        } else {
            // A value that cannot be read as money is shown as its raw text rather than left
            // blank.
            text = value.toString();
        }
    } else {
        text = plainText(value);
    }
    // An empty result shows the column's placeholder, which may itself be empty.
    if (text.isEmpty())
        return column.placeholder;
    return text;
}

// Returns n+1 x edges starting at 0. Fixed-width columns take max(width, floor) first. Weighted
// columns share what is left, and any share below its floor is fixed at the floor. For example,
// width 500 with a fixed 100, then weights 1 and 1 where the second has floor 250: the second's
// share of 200 is too small, so it takes 250, the first gets 150, and the edges are 0, 100, 250,
// 500.
QList<int> columnEdges(const QList<TableColumn> &columns, const QList<int> &floors, int width)
{
    const qsizetype n = columns.size();
    QList<int> widths(n, 0);
    QList<bool> settled(n, false);
    // left can go negative when fixed widths overrun the width; shares use max(left, 0), so only
    // floors then give shared columns any width.
    int left = width;
    for (qsizetype i = 0; i < n; ++i) {
        if (columns[i].width > 0) {
            widths[i] = std::max(columns[i].width, floors.value(i));
            settled[i] = true;
            left -= widths[i];
        }
    }
    // The shared columns divide what is left by weight; a share below its floor takes the floor
    // and the others divide the rest again.
    for (bool again = true; again;) {
        again = false;
        qreal weights = 0;
        for (qsizetype i = 0; i < n; ++i)
            if (!settled[i])
                weights += std::max<qreal>(columns[i].weight, 0);
        for (qsizetype i = 0; i < n; ++i) {
            if (settled[i])
                continue;
            // Negative weights count as 0. When no weight is positive every share is 0, so each
            // column with a positive floor is settled at that floor.
            const qreal share = weights > 0 ? std::max(left, 0) * std::max<qreal>(columns[i].weight, 0) / weights : 0;
            if (share < floors.value(i)) {
                widths[i] = floors.value(i);
                settled[i] = true;
                left -= widths[i];
                again = true;
                // One column is settled per pass; since the total weight changed, the pass starts
                // again. The loop ends once a pass settles nothing.
                break;
            }
        }
    }
    // The total weight is recomputed over the columns that are still unsettled, to split the final
    // left.
    qreal weights = 0;
    for (qsizetype i = 0; i < n; ++i)
        if (!settled[i])
            weights += std::max<qreal>(columns[i].weight, 0);
    // Whole pixels: each edge rounded from the running total, so that the widths add up.
    QList<int> edges{0};
    // Each edge is rounded from the running total instead of rounding each width, so the pixel
    // widths add up. Three equal shares of 100 give edges 33, 67 and 100, and widths 33, 34 and
    // 33.
    qreal running = 0;
    qreal shared = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (settled[i]) {
            running += widths[i];
        } else {
            // before and after are the cumulative portions of left up to this column, so the last
            // shared column ends exactly on left.
            const qreal before = weights > 0 ? std::max(left, 0) * shared / weights : 0;
            shared += std::max<qreal>(columns[i].weight, 0);
            const qreal after = weights > 0 ? std::max(left, 0) * shared / weights : 0;
            running += after - before;
        }
        edges.append(int(std::lround(running)));
    }
    return edges;
}

// ---- model

RecordTableModel::RecordTableModel(QObject *parent)
    : QAbstractTableModel(parent), m_rows(std::make_shared<TableRowsOf<Record>>(QList<Record>()))
{
}

void RecordTableModel::setColumns(QList<TableColumn> columns)
{
    // A reset makes views re-read the column count, headers and every cell.
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

void RecordTableModel::setRecords(QList<Record> records)
{
    // Wraps the list as Record rows so it takes the same path as typed rows.
    setRows(std::make_shared<TableRowsOf<Record>>(std::move(records)));
}

void RecordTableModel::setRows(std::shared_ptr<const TableRows> rows)
{
    beginResetModel();
    // The rows are held through a shared_ptr, so the caller may keep sharing them.
    m_rows = std::move(rows);
    // m_order maps each view row to an index in m_rows. It is reset to the identity here, which
    // drops any earlier sort; sort() permutes only this list, never the rows.
    m_order.resize(m_rows->size());
    for (int i = 0; i < m_rows->size(); ++i)
        m_order[i] = i;
    endResetModel();
    // This runs after the reset, against the current columns, so warnings match what the view now
    // shows.
    checkKeys();
}

// A column that cannot read the rows given says so once, rather than showing empty cells in silence.
void RecordTableModel::checkKeys() const
{
    // A column with a reader only needs the row type to match. A column without one needs Record
    // rows, and warns only when rows exist.
    const bool records = m_rows->type() == typeid(Record);
    for (const TableColumn &c : m_columns) {
        if (c.read) {
            if (c.read->rowType() != m_rows->type() && m_rows->size() > 0)
                qWarning("table column \"%s\" reads rows of another type", qPrintable(c.title));
            continue;
        }
        if (!records) {
            if (m_rows->size() > 0)
                qWarning("table column \"%s\" has no reader for typed rows", qPrintable(c.title));
            continue;
        }
        if (!c.placeholder.isEmpty())
            continue; // a record without a value shows the placeholder
        // The scan stops at the first record missing the key, so each column warns at most once.
        for (int i = 0; i < m_rows->size(); ++i) {
            if (!static_cast<const Record *>(m_rows->at(i))->contains(c.key)) {
                qWarning("table column \"%s\": record %d has no value under \"%s\"", qPrintable(c.title), i,
                         qPrintable(c.key));
                break;
            }
        }
    }
}

const Record &RecordTableModel::record(int row) const
{
    // row is a view row and is mapped through m_order. Out of range, or with typed rows, the
    // shared empty record is returned.
    if (row < 0 || row >= m_order.size() || m_rows->type() != typeid(Record))
        return noRecord();
    return *static_cast<const Record *>(m_rows->at(m_order[row]));
}

const void *RecordTableModel::rowData(int row) const
{
    // Returns the raw row behind a view row, or null when the row is out of range; its type is
    // m_rows->type().
    if (row < 0 || row >= m_order.size())
        return nullptr;
    return m_rows->at(m_order[row]);
}

// Reads through the column's reader when it has one, and by key from a Record otherwise. A
// mismatched row type, a missing key or no tone gives an invalid QVariant, which data() turns into
// empty text or tone 0.
QVariant RecordTableModel::read(int row, const TableColumn &column, int part) const
{
    const void *data = rowData(row);
    if (!data)
        return {};
    if (column.read) {
        if (column.read->rowType() != m_rows->type())
            return {};
        if (part == SubPart)
            return column.read->sub(data);
        if (part == TonePart) {
            const std::optional<int> tone = column.read->tone(data);
            return tone ? QVariant(*tone) : QVariant();
        }
        return column.read->value(data);
    }
    if (m_rows->type() != typeid(Record))
        return {};
    const auto &record = *static_cast<const Record *>(data);
    if (part == SubPart)
        return column.subKey.isEmpty() ? QVariant() : record.value(column.subKey);
    if (part == TonePart)
        return column.toneKey.isEmpty() ? QVariant() : record.value(column.toneKey);
    return record.value(column.key);
}

QVariant RecordTableModel::value(int row, int column) const
{
    // row is a view row; rowData checks its bounds.
    if (column < 0 || column >= m_columns.size())
        return {};
    return read(row, m_columns[column], MainPart);
}

int RecordTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: only the invisible root has rows, and there is one row per entry in
    // m_order.
    return parent.isValid() ? 0 : int(m_order.size());
}

int RecordTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_order.size() || index.column() >= m_columns.size())
        return {};
    const TableColumn &column = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        // Icon columns paint no text; their accessible text and tooltip use the column title
        // instead.
        return column.icon.isEmpty() ? formatCell(column, read(index.row(), column, MainPart)) : QString();
    case Qt::AccessibleTextRole:
        return column.icon.isEmpty() ? formatCell(column, read(index.row(), column, MainPart)) : column.title;
    case Qt::ToolTipRole: { // the whole text of a cell cut short by its width, or a symbol's title
        const QString text =
            column.icon.isEmpty() ? formatCell(column, read(index.row(), column, MainPart)) : column.title;
        // Blank or whitespace-only text gives no tooltip; any other text is shown after the
        // column's tipBefore prefix.
        return text.trimmed().isEmpty() ? QVariant() : QVariant(column.tipBefore + text);
    }
    case Qt::DecorationRole:
        return column.icon.isEmpty() ? QVariant() : QVariant(column.icon);
    case Qt::TextAlignmentRole:
        // The vertical part is always centred; paintCell keeps only the horizontal flags anyway.
        return int(column.alignment() | Qt::AlignVCenter);
    case SubTextRole:
        return plainText(read(index.row(), column, SubPart));
    case MaxLinesRole:
        return column.maxLines;
    case ToneRole:
        return read(index.row(), column, TonePart).toInt();
    case WeightRole:
        return int(column.bodyWeight);
    case RecordRole:
        // Typed rows give the shared empty Record here.
        return record(index.row());
    default:
        break;
    }
    return {};
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display titles are given; the vertical header shows nothing from this model.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return {};
}

void RecordTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        return;
    const TableColumn &c = m_columns[column];
    // The values are read once per row before sorting. They are stored by underlying row index,
    // which is the index the comparator receives from m_order.
    QList<QVariant> values(m_rows->size());
    // View row i reads the underlying row m_order[i], so each value lands at that row's own slot.
    for (int i = 0; i < m_order.size(); ++i)
        values[m_order[i]] = read(i, c, MainPart);
    // Amount columns compare as Money, with a value that cannot be read counting as Money(). Two
    // dates compare as dates; everything else compares as case-insensitive display text.
    const auto less = [&c, &values](int a, int b) {
        const QVariant &va = values[a];
        const QVariant &vb = values[b];
        if (c.isAmount())
            return moneyOf(va).value_or(Money()) < moneyOf(vb).value_or(Money());
        if (va.typeId() == QMetaType::QDate && vb.typeId() == QMetaType::QDate)
            return va.toDate() < vb.toDate();
        return QString::compare(plainText(va), plainText(vb), Qt::CaseInsensitive) < 0;
    };
    beginResetModel();
    // stable_sort keeps rows with equal keys in their current order. Swapping the arguments for
    // descending keeps that true.
    if (order == Qt::AscendingOrder)
        std::stable_sort(m_order.begin(), m_order.end(), less);
    else
        std::stable_sort(m_order.begin(), m_order.end(), [&less](int a, int b) { return less(b, a); });
    endResetModel();
}

// ---- delegate

void RecordTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // save and restore bracket all painting; the icon branch restores before its early return.
    painter->save();
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    const bool focused = view && view->hasFocus();
    // With the focus the current row shows, chosen or not (Qt makes the first row current without
    // choosing it when Tab reaches the table): the table never holds the focus unseen.
    const bool current = focused && view->currentIndex().isValid() && view->currentIndex().row() == index.row();
    // A selected row in an unfocused view gets the plain fill colour; otherwise alternate rows get
    // the muted surface. Every cell draws a divider on its bottom edge.
    if ((option.state & QStyle::State_Selected) || current)
        painter->fillRect(option.rect, focused ? theme::primaryContainer() : theme::fill());
    else if (option.features & QStyleOptionViewItem::Alternate)
        painter->fillRect(option.rect, theme::surfaceMuted());
    painter->setPen(theme::divider());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());

    // The 6-pixel top and bottom insets here match the 12 pixels sizeHint adds to the height.
    const QRect inner = option.rect.adjusted(kCellPadding, 6, -kCellPadding, -6);
    if (const QString symbol = index.data(Qt::DecorationRole).toString(); !symbol.isEmpty()) {
        // The icon is at most 18 pixels square, shrinks to fit a smaller cell, and is centred in
        // it.
        const int size = std::min(18, std::min(inner.width(), inner.height()));
        ui::icon(symbol).paint(painter,
                               QRect(inner.center().x() - size / 2, inner.center().y() - size / 2, size, size));
        painter->restore();
        return;
    }
    // Weight and tone come from roles as ints; a missing role reads as 0.
    const QFont font = cellFont(option.font, CellWeight(index.data(RecordTableModel::WeightRole).toInt()));
    const QColor colour = toneColour(CellTone(index.data(RecordTableModel::ToneRole).toInt()));
    paintCell(painter, inner, index.data(Qt::DisplayRole).toString(),
              index.data(RecordTableModel::SubTextRole).toString(),
              std::max(1, index.data(RecordTableModel::MaxLinesRole).toInt()),
              Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()), font, colour);
    painter->restore();
}

QSize RecordTableDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QFontMetrics fm(option.font);
    // The height is lines times line spacing, plus the sub line when there is one, plus 12, with
    // 34 as the minimum. For example, a 16-pixel spacing gives 44 for two lines, while one line
    // (28) is raised to 34.
    const int lines = std::max(1, index.data(RecordTableModel::MaxLinesRole).toInt());
    const bool sub = !index.data(RecordTableModel::SubTextRole).toString().isEmpty();
    const int h = lines * fm.lineSpacing() + (sub ? kLineGap + QFontMetrics(smaller(option.font)).height() : 0) + 12;
    // The width is the one-line advance of the display text plus padding on both sides.
    return QSize(fm.horizontalAdvance(index.data().toString()) + 2 * kCellPadding, std::max(h, 34));
}

} // namespace ui

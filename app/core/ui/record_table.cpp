#include "core/ui/record_table.h"

#include "core/ui/elided_label.h"
#include "core/ui/page_bar.h"
#include "core/ui/state_panel.h"
#include "core/ui/style.h"
#include "core/ui/theme.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr int kCellPadding = 6;
constexpr int kLineGap = 2;

QString dateText(QDate date)
{
    return QStringLiteral("%1-%2-%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

QString plainText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return dateText(value.toDate());
    return value.toString();
}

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

QFont weighted(QFont font, CellWeight weight)
{
    if (weight == CellWeight::Bold)
        font.setWeight(QFont::Bold);
    else if (weight == CellWeight::SemiBold)
        font.setWeight(QFont::DemiBold);
    return font;
}

QFont smaller(QFont font)
{
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    else
        font.setPixelSize(std::max(8, int(font.pixelSize() * 0.85)));
    return font;
}

// Paints one cell's texts inside rect (already padded).
void paintCell(QPainter *p, const QRect &rect, const QString &text, const QString &sub, int maxLines,
               Qt::Alignment align, const QFont &font, const QColor &colour)
{
    const QFontMetrics fm(font);
    const QStringList lines = wrapLines(text, font, rect.width(), maxLines);
    const QFont subFont = smaller(font);
    const QFontMetrics subFm(subFont);
    const int textHeight = int(lines.size()) * fm.lineSpacing() + (sub.isEmpty() ? 0 : kLineGap + subFm.height());
    int y = (maxLines <= 1 && sub.isEmpty()) ? rect.top() + (rect.height() - textHeight) / 2 : rect.top();
    const Qt::Alignment h = align & Qt::AlignHorizontal_Mask;
    p->setFont(font);
    p->setPen(colour);
    for (const QString &line : lines) {
        p->drawText(QRect(rect.left(), y, rect.width(), fm.lineSpacing()), int(h | Qt::AlignVCenter), line);
        y += fm.lineSpacing();
    }
    if (!sub.isEmpty()) {
        p->setFont(subFont);
        p->setPen(theme::subtleText());
        p->drawText(QRect(rect.left(), y + kLineGap, rect.width(), subFm.height()), int(h | Qt::AlignVCenter),
                    subFm.elidedText(sub, Qt::ElideRight, rect.width()));
    }
}

} // namespace

// ---- columns and values

Qt::Alignment TableColumn::alignment() const
{
    if (align & Qt::AlignHorizontal_Mask)
        return align & Qt::AlignHorizontal_Mask;
    return isAmount() ? Qt::AlignRight : Qt::AlignLeft;
}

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
            text = value.toString();
        }
    } else {
        text = plainText(value);
    }
    if (text.isEmpty())
        return column.placeholder;
    return text;
}

// ---- model

RecordTableModel::RecordTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void RecordTableModel::setColumns(QList<TableColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

void RecordTableModel::setRecords(QList<Record> records)
{
    beginResetModel();
    m_records = std::move(records);
    endResetModel();
}

int RecordTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_records.size());
}

int RecordTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_records.size() || index.column() >= m_columns.size())
        return {};
    const TableColumn &column = m_columns[index.column()];
    const Record &record = m_records[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return formatCell(column, record.value(column.key));
    case Qt::ToolTipRole: { // the whole text of a cell cut short by its width
        const QString text = formatCell(column, record.value(column.key));
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case Qt::TextAlignmentRole:
        return int(column.alignment() | Qt::AlignVCenter);
    case SubTextRole:
        return column.subKey.isEmpty() ? QString() : plainText(record.value(column.subKey));
    case MaxLinesRole:
        return column.maxLines;
    case ToneRole:
        return column.toneKey.isEmpty() ? int(CellTone::Normal) : record.value(column.toneKey).toInt();
    case WeightRole:
        return int(column.bodyWeight);
    case RecordRole:
        return record;
    default:
        break;
    }
    return {};
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns[section].title;
    return {};
}

void RecordTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        return;
    const TableColumn &c = m_columns[column];
    const auto less = [&c](const Record &a, const Record &b) {
        const QVariant va = a.value(c.key);
        const QVariant vb = b.value(c.key);
        if (c.isAmount()) {
            const auto ma = moneyOf(va), mb = moneyOf(vb);
            return ma.value_or(Money()) < mb.value_or(Money());
        }
        if (va.typeId() == QMetaType::QDate && vb.typeId() == QMetaType::QDate)
            return va.toDate() < vb.toDate();
        return QString::compare(va.toString(), vb.toString(), Qt::CaseInsensitive) < 0;
    };
    beginResetModel();
    if (order == Qt::AscendingOrder)
        std::stable_sort(m_records.begin(), m_records.end(), less);
    else
        std::stable_sort(m_records.begin(), m_records.end(),
                         [&less](const Record &a, const Record &b) { return less(b, a); });
    endResetModel();
}

// ---- delegate

void RecordTableDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    painter->save();
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    const bool focused = view && view->hasFocus();
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, focused ? theme::primaryContainer() : theme::fill());
    painter->setPen(theme::divider());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());

    const QRect inner = option.rect.adjusted(kCellPadding, 6, -kCellPadding, -6);
    const QFont font = weighted(option.font, CellWeight(index.data(RecordTableModel::WeightRole).toInt()));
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
    const int lines = std::max(1, index.data(RecordTableModel::MaxLinesRole).toInt());
    const bool sub = !index.data(RecordTableModel::SubTextRole).toString().isEmpty();
    const int h = lines * fm.lineSpacing() + (sub ? kLineGap + QFontMetrics(smaller(option.font)).height() : 0) + 12;
    return QSize(fm.horizontalAdvance(index.data().toString()) + 2 * kCellPadding, std::max(h, 34));
}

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
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setContextMenuPolicy(Qt::CustomContextMenu);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(1);
}

void RecordTableView::keyPressEvent(QKeyEvent *event)
{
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

void RecordTableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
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
    if (column < 0 || column >= columns.size())
        return {};
    if (m_heading)
        return columns[column].title;
    return formatCell(columns[column], m_row.values.value(columns[column].key));
}

QSize RowStrip::sizeHint() const
{
    QFont f = font();
    if (m_heading)
        f.setPixelSize(12);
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
    QFont f = font();
    if (m_heading)
        f.setPixelSize(12);
    if (m_heading || m_row.bold)
        f.setWeight(QFont::Bold);
    const QList<int> edges = m_table->columnEdges(m_table->view()->viewport()->width());
    const auto &columns = m_table->columns();
    for (int i = 0; i < columns.size() && i + 1 < edges.size(); ++i) {
        QString text = cellText(i);
        if (m_heading && i == m_sortColumn)
            text += m_sortOrder == Qt::AscendingOrder ? QStringLiteral(" \u25B2") : QStringLiteral(" \u25BC");
        const QRect cell(edges[i] + kCellPadding, 0, edges[i + 1] - edges[i] - 2 * kCellPadding, height());
        paintCell(&p, cell, text, QString(), 1, columns[i].alignment(), f, theme::text());
    }
}

void RowStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_heading || event->button() != Qt::LeftButton)
        return;
    const QList<int> edges = m_table->columnEdges(m_table->view()->viewport()->width());
    const int x = int(event->position().x());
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

    m_heading =
        new RowStrip(this, true, PinnedRow{.values = {}, .bold = true, .shade = PinnedRow::Shade::Strong}, this);
    connect(m_heading, &RowStrip::headingClicked, this, &RecordTable::sortBy);
    m_layout->addWidget(m_heading);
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
        if (!index.isValid()) {
            index = m_view->currentIndex();
            at = m_view->visualRect(index).center();
        }
        if (!index.isValid())
            return;
        m_view->setCurrentIndex(index);
        emit contextRequested(index.row(), m_view->viewport()->mapToGlobal(at));
    });
    refreshState();
}

QTableView *RecordTable::view() const
{
    return m_view;
}

void RecordTable::setColumns(QList<TableColumn> columns)
{
    m_sortColumn = -1;
    m_heading->m_sortColumn = -1;
    m_model->setColumns(std::move(columns));
    int lines = 1;
    for (const TableColumn &c : m_model->columns())
        lines = std::max(lines, c.maxLines + (c.subKey.isEmpty() ? 0 : 1));
    const QFontMetrics fm(m_view->font());
    const int rowHeight = std::max(34, lines * fm.lineSpacing() + (lines > 1 ? kLineGap : 0) + 16);
    m_view->verticalHeader()->setDefaultSectionSize(rowHeight);
    relayoutColumns();
    m_heading->update();
    for (RowStrip *s : m_strips)
        s->update();
}

void RecordTable::setRecords(QList<Record> records)
{
    m_model->setRecords(std::move(records));
    if (m_sortColumn >= 0)
        m_model->sort(m_sortColumn, m_sortOrder);
    refreshState();
}

void RecordTable::setPinnedRows(QList<PinnedRow> above, QList<PinnedRow> below)
{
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
}

void RecordTable::setHeadingVisible(bool visible)
{
    m_heading->setVisible(visible);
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
        m_pageBar = new PageBar(QStringLiteral(" rows"), this);
        m_layout->addWidget(m_pageBar);
    }
    return m_pageBar;
}

QList<int> RecordTable::columnEdges(int width) const
{
    const auto &columns = m_model->columns();
    qreal total = 0;
    for (const TableColumn &c : columns)
        total += std::max<qreal>(c.weight, 0);
    QList<int> edges{0};
    qreal running = 0;
    for (const TableColumn &c : columns) {
        running += std::max<qreal>(c.weight, 0);
        edges.append(total > 0 ? int(std::lround(width * running / total)) : width);
    }
    return edges;
}

QString RecordTable::cellText(int row, int column) const
{
    return m_model->data(m_model->index(row, column)).toString();
}

void RecordTable::relayoutColumns()
{
    const QList<int> edges = columnEdges(m_view->viewport()->width());
    for (int i = 0; i + 1 < edges.size(); ++i)
        m_view->setColumnWidth(i, std::max(1, edges[i + 1] - edges[i]));
    m_heading->update();
    for (RowStrip *s : m_strips)
        s->update();
}

void RecordTable::refreshState()
{
    m_panel->setHasContent(m_model->rowCount() > 0);
}

void RecordTable::sortBy(int column)
{
    const auto &columns = m_model->columns();
    if (column < 0 || column >= columns.size() || !columns[column].sortable)
        return;
    m_sortOrder =
        m_sortColumn == column && m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    m_sortColumn = column;
    m_heading->m_sortColumn = column;
    m_heading->m_sortOrder = m_sortOrder;
    m_model->sort(column, m_sortOrder);
    m_heading->update();
}

} // namespace ui

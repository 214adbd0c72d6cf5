/*
 * Presents a list of posting entries as a flat Qt table. setEntries swaps the whole list inside a
 * model reset, and views then read each cell through data and headerData by Column. The text,
 * icon, alignment and font of a cell are chosen by role and column. The static width table gives
 * the pixel widths a view applies to every column but Party.
 */
#include "posting/posting_queue_model.h"

#include "core/ui/icons.h"
#include "core/util/date_text.h"

#include <QFont>

QueueModel::QueueModel(QObject *parent) : QAbstractTableModel(parent) {}

void QueueModel::setEntries(const QList<posting::Entry> &entries)
{
    // A full reset rather than row inserts, because any number of rows may change at once; views
    // then re-read every row.
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

int QueueModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: only the invisible root has rows.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int QueueModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant QueueModel::data(const QModelIndex &index, int role) const
{
    // A row past the end of the list gives an empty value instead of an out-of-range read.
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const posting::Entry &e = m_entries[index.row()];
    const auto column = Column(index.column());
    // Tooltips repeat the display text, so a cell cut short by its width still shows its whole
    // text on hover.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (column) {
        case Date:
            return date_text::dayMonthYear(e.postingDate);
        case Account:
            return e.accountNumber;
        case Party:
            return e.parties;
        case Description:
            return e.description;
        case Receipt:
            return e.receiptNumber;
        case Bank:
            return e.bankNumber;
        case Amount:
            return e.amount.rand();
        case Edit:
        case ColumnCount:
            break;
        }
        // Only the Edit column gets a value here: it has the tooltip "Edit" and an icon, but no
        // display text.
        return role == Qt::ToolTipRole && column == Edit ? QStringLiteral("Edit") : QVariant();
    }
    if (role == Qt::DecorationRole && column == Edit)
        return ui::icon("edit");
    if (role == Qt::TextAlignmentRole)
        return column == Amount ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role == Qt::FontRole && (column == Account || column == Amount)) {
        QFont f;
        f.setWeight(QFont::DemiBold);
        return f;
    }
    if (role == Qt::FontRole && column == Party) {
        QFont f;
        // Party's text is set at nine tenths of the default size, so a 10 pt default gives 9 pt.
        f.setPointSizeF(f.pointSizeF() * 0.9);
        return f;
    }
    return {};
}

QVariant QueueModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return section == Amount ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                 : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    // Indexed by Column, so this order must follow the enum. The empty last title leaves the Edit
    // column unlabelled.
    static const char *const titles[] = {"Date", "Account", "Party", "Description", "Receipt", "Bank", "Amount", ""};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(titles[section]) : QString();
}

int QueueModel::width(Column column)
{
    switch (column) {
    case Date:
        return 72;
    case Account:
        return 90;
    case Description:
        return 95;
    case Receipt:
        return 75;
    case Bank:
        return 40;
    case Amount:
        return 75;
    case Edit:
        return 30;
    // Party gets no fixed width. The seven fixed widths add up to 477 px.
    case Party:
    case ColumnCount:
        break;
    }
    return 0;
}

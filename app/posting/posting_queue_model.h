#pragma once

// The queue of a posting screen as a table model: Date, Account, Party, Description, Receipt,
// Bank, Amount and an edit mark, one row per queued entry in queue order.

#include "posting/services/posting_entry.h"

#include <QAbstractTableModel>
#include <QList>

class QueueModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Date, Account, Party, Description, Receipt, Bank, Amount, Edit, ColumnCount };

    explicit QueueModel(QObject *parent = nullptr);
    void setEntries(const QList<posting::Entry> &entries);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The widths of the fixed columns; Party takes the rest.
    static int width(Column column);

private:
    QList<posting::Entry> m_entries;
};

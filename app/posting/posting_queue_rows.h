#pragma once

// The queue of a posting screen as rows of the table kit (core/ui/record_table.h): Date,
// Account, Party, Description, Receipt, Bank, Amount and a grey edit mark, one row per queued
// entry in queue order.
//
//   table->setColumns(posting_queue::columns());
//   table->setRecords(posting_queue::records(queue));

#include "core/ui/record_table.h"
#include "posting/services/posting_entry.h"

#include <QList>

namespace posting_queue {

QList<ui::TableColumn> columns();
QList<ui::Record> records(const QList<posting::Entry> &entries);

} // namespace posting_queue

/*
 * Builds the column set and the per-entry records that the table kit shows for a posting queue.
 * Column keys and record keys come from the same constants, so each column finds its value in each
 * record by key.
 */
#include "posting/posting_queue_rows.h"

namespace posting_queue {
namespace {

// These keys are shared by columns() and records(), so the two stay matched.
const QString kDate = QStringLiteral("date");
const QString kAccount = QStringLiteral("account");
const QString kParty = QStringLiteral("party");
const QString kDescription = QStringLiteral("description");
const QString kReceipt = QStringLiteral("receipt");
const QString kBank = QStringLiteral("bank");
const QString kAmount = QStringLiteral("amount");
const QString kEdit = QStringLiteral("edit");
const QString kMuted = QStringLiteral("muted");

} // namespace

QList<ui::TableColumn> columns()
{
    using ui::CellFormat;
    using ui::CellWeight;
    // Shares of the card's width: a date and an amount such as "R 1234567.89" stand whole down to
    // the card's width in a 700 px window; the party and the description take most of the rest.
    return {{.title = QStringLiteral("Date"), .key = kDate, .format = CellFormat::Date, .weight = 14},
            {.title = QStringLiteral("Account"), .key = kAccount, .weight = 11, .bodyWeight = CellWeight::SemiBold},
            {.title = QStringLiteral("Party"), .key = kParty, .weight = 20},
            {.title = QStringLiteral("Description"), .key = kDescription, .weight = 17},
            {.title = QStringLiteral("Receipt"), .key = kReceipt, .weight = 10},
            {.title = QStringLiteral("Bank"), .key = kBank, .weight = 7},
            {.title = QStringLiteral("Amount"),
             .key = kAmount,
             .format = CellFormat::Rand,
             .weight = 18,
             .bodyWeight = CellWeight::SemiBold},
            {.title = QString(),
             .key = kEdit,
             .align = Qt::AlignHCenter,
             .weight = 4,
             .toneKey = kMuted,
             .placeholder = QStringLiteral("\u270E")}};
}

// Makes one record per entry, in list order. No value is stored under the edit key, so that column
// shows its placeholder. Every record carries the muted tone, which the edit column reads through
// its tone key.
QList<ui::Record> records(const QList<posting::Entry> &entries)
{
    QList<ui::Record> out;
    out.reserve(entries.size());
    for (const posting::Entry &e : entries) {
        ui::Record r;
        // The date goes in as a date, which the Date cell format renders.
        r.insert(kDate, e.postingDate);
        r.insert(kAccount, e.accountNumber);
        r.insert(kParty, e.parties);
        r.insert(kDescription, e.description);
        r.insert(kReceipt, e.receiptNumber);
        r.insert(kBank, e.bankNumber);
        // The amount goes in as its own type, which the Rand cell format renders.
        r.insert(kAmount, QVariant::fromValue(e.amount));
        r.insert(kMuted, int(ui::CellTone::Muted));
        out.append(std::move(r));
    }
    return out;
}

} // namespace posting_queue

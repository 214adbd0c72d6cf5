// The queue card of a PostingScreen: title, count and total, the table of queued entries (or the
// empty note), Clear Items and Post; a row opens the edit dialog.
#include "posting/posting_screen_p.h"

#include "core/ui/busy_button.h"
#include "core/ui/icons.h"
#include "core/ui/style.h"
#include "posting/posting_edit_dialog.h"
#include "posting/posting_queue_model.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr int kRowHeight = 30;
} // namespace

QWidget *PostingScreenState::buildQueueCard()
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("queueCard"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(config.queueTitle, card);
    title->setObjectName(QStringLiteral("queueTitle"));
    ui::setRole(title, "strong");
    header->addWidget(title);
    header->addStretch(1);
    queueCount = new QLabel(card);
    queueCount->setObjectName(QStringLiteral("queueCount"));
    ui::setRole(queueCount, "detail");
    queueTotal = new QLabel(card);
    queueTotal->setObjectName(QStringLiteral("queueTotal"));
    ui::setRole(queueTotal, "strong");
    header->addWidget(queueCount);
    header->addSpacing(12);
    header->addWidget(queueTotal);
    layout->addLayout(header);

    emptyNote = new QLabel(config.emptyNote, card);
    emptyNote->setObjectName(QStringLiteral("emptyNote"));
    emptyNote->setAlignment(Qt::AlignCenter);
    emptyNote->setMinimumHeight(45);
    emptyNote->setWordWrap(true);
    ui::setRole(emptyNote, "detail");
    layout->addWidget(emptyNote);

    table = new QTableView(card);
    table->setObjectName(QStringLiteral("queueTable"));
    queueModel = new QueueModel(table);
    table->setModel(queueModel);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table->setCursor(Qt::PointingHandCursor);
    QHeaderView *columns = table->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setHighlightSections(false);
    const QFontMetrics fm(table->font());
    for (int c = 0; c < QueueModel::ColumnCount; ++c) {
        if (c == QueueModel::Party)
            continue;
        // The stated widths, widened where this font needs it for a date or a header.
        int w = QueueModel::width(QueueModel::Column(c));
        if (c == QueueModel::Date)
            w = std::max(w, fm.horizontalAdvance(QStringLiteral("00-00-0000")) + 12);
        w = std::max(w,
                     fm.horizontalAdvance(queueModel->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) + 14);
        table->setColumnWidth(c, w);
    }
    columns->setSectionResizeMode(QueueModel::Party, QHeaderView::Stretch);
    table->setMinimumWidth(200);
    layout->addWidget(table);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    clearItemsButton = new QPushButton(QStringLiteral("Clear Items"), card);
    clearItemsButton->setObjectName(QStringLiteral("clearItemsButton"));
    clearItemsButton->setAutoDefault(false);
    clearItemsButton->setMinimumHeight(36);
    postButton = new ui::BusyButton(QStringLiteral("Post"), card);
    postButton->setObjectName(QStringLiteral("postButtonBox"));
    postButton->button()->setObjectName(QStringLiteral("postButton"));
    postButton->button()->setIcon(ui::icon("send", ui::IconTone::OnPrimary));
    buttons->addWidget(clearItemsButton);
    buttons->addWidget(postButton);
    layout->addLayout(buttons);

    auto open = [this](const QModelIndex &index) {
        if (index.isValid())
            openEditReceipt(index.row());
    };
    connect(table, &QTableView::clicked, this, open);
    connect(table, &QTableView::activated, this, open);
    connect(clearItemsButton, &QPushButton::clicked, this, &PostingScreenState::clearItems);
    connect(postButton, &ui::BusyButton::clicked, this, &PostingScreenState::onPostClicked);
    return card;
}

void PostingScreenState::refreshQueue()
{
    const bool has = !queue.isEmpty();
    queueCount->setText(QStringLiteral("%1 item(s)").arg(queue.size()));
    queueTotal->setText(QStringLiteral("Total: ") + posting::total(queue).rand());
    emptyNote->setVisible(!has);
    table->setVisible(has);
    table->setFixedHeight(table->horizontalHeader()->sizeHint().height() + int(queue.size()) * kRowHeight +
                          2 * table->frameWidth());
    // The amounts are never cut: the column takes the widest one.
    QFont bold = table->font();
    bold.setWeight(QFont::DemiBold);
    const QFontMetrics fm(bold);
    int amountWidth = QueueModel::width(QueueModel::Amount);
    for (const posting::Entry &e : std::as_const(queue))
        amountWidth = std::max(amountWidth, fm.horizontalAdvance(e.amount.rand()) + 16);
    table->setColumnWidth(QueueModel::Amount, amountWidth);
    clearItemsButton->setEnabled(has && !isPosting);
    postButton->setBusy(isPosting, QStringLiteral("Posting..."));
    postButton->button()->setEnabled(has && !isPosting);
}

void PostingScreenState::openEditReceipt(int index)
{
    if (isPosting || index < 0 || index >= queue.size() || EntryEditDialog::current())
        return;
    auto *dialog = new EntryEditDialog(q, queue[index], config.editBankChoices, config.incomeAccounts,
                                       config.editDescriptionChoices);
    connect(dialog, &EntryEditDialog::updated, this, [this, index](const posting::Entry &entry) {
        if (index >= queue.size())
            return;
        queue[index] = entry;
        queueModel->setEntries(queue);
        refresh();
        showMessage(QStringLiteral("Receipt updated."));
    });
    connect(dialog, &EntryEditDialog::deleted, this, [this, index] {
        if (index >= queue.size())
            return;
        queue.removeAt(index);
        queueModel->setEntries(queue);
        refresh();
        showMessage(QStringLiteral("Receipt deleted."));
    });
    dialog->open();
}

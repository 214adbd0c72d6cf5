// The queue card of a PostingScreen: title, count and total, the table of queued entries (or the
// empty note), Clear Items and Post; a row opens the edit dialog.
#include "posting/posting_screen_p.h"

#include "core/ui/busy_button.h"
#include "core/ui/icons.h"
#include "core/ui/record_table.h"
#include "core/ui/style.h"
#include "posting/posting_edit_dialog.h"
#include "posting/posting_queue_rows.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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

    // Rows of the table kit: Tab leaves the table, Enter or a click opens the current row. The
    // page scrolls as a whole, so the table is as tall as its rows.
    table = new ui::RecordTable(card);
    table->setObjectName(QStringLiteral("queueTable"));
    table->setColumns(posting_queue::columns());
    table->setActivateOnClick(true);
    table->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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

    connect(table, &ui::RecordTable::activated, this, &PostingScreenState::openEditReceipt);
    connect(clearItemsButton, &QPushButton::clicked, this, &PostingScreenState::clearItems);
    connect(postButton, &ui::BusyButton::clicked, this, &PostingScreenState::onPostClicked);
    return card;
}

void PostingScreenState::showQueue()
{
    table->setRecords(posting_queue::records(queue));
}

void PostingScreenState::refreshQueue()
{
    const bool has = !queue.isEmpty();
    queueCount->setText(QStringLiteral("%1 item(s)").arg(queue.size()));
    queueTotal->setText(QStringLiteral("Total: ") + posting::total(queue).rand());
    emptyNote->setVisible(!has);
    table->setVisible(has);
    table->setFixedHeight(table->heading()->sizeHint().height() +
                          int(queue.size()) * table->view()->verticalHeader()->defaultSectionSize() + 1);
    clearItemsButton->setEnabled(has && !isPosting);
    postButton->setBusy(isPosting, QStringLiteral("Posting..."));
    postButton->button()->setEnabled(has && !isPosting);
}

void PostingScreenState::openEditReceipt(int index)
{
    if (isPosting || index < 0 || index >= queue.size() || EntryEditDialog::current())
        return;
    auto *dialog = new EntryEditDialog(q, queue[index], config.editBankChoices, config.incomeAccounts(),
                                       config.editDescriptionChoices);
    connect(dialog, &EntryEditDialog::updated, this, [this, index](const posting::Entry &entry) {
        if (index >= queue.size())
            return;
        queue[index] = entry;
        showQueue();
        refresh();
        showMessage(QStringLiteral("Receipt updated."));
    });
    connect(dialog, &EntryEditDialog::deleted, this, [this, index] {
        if (index >= queue.size())
            return;
        queue.removeAt(index);
        showQueue();
        refresh();
        showMessage(QStringLiteral("Receipt deleted."));
    });
    dialog->open();
}

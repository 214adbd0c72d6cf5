// The queue of a PostingScreen: the queue card's rows and states, and the edit dialog a row
// opens.
#include "posting/posting_screen_p.h"

#include "posting/posting_edit_dialog.h"
#include "posting/posting_parts.h"

void PostingScreenState::showQueue()
{
    queueCard->showEntries(queue);
}

void PostingScreenState::refreshQueue()
{
    queueCard->refresh(queue, isPosting);
}

void PostingScreenState::openEditReceipt(int index)
{
    // Ignored during a post, for an index outside the queue, or while an edit dialog is already
    // open, so only one edit can be in progress.
    if (isPosting || index < 0 || index >= queue.size() || EntryEditDialog::current())
        return;
    auto *dialog = new EntryEditDialog(q, queue[index], config.editBankChoices, config.incomeAccounts(),
                                       config.editDescriptionChoices);
    // The index is fixed when the dialog opens and the queue may shrink meanwhile, so each handler
    // checks it again before it redraws the rows and the states.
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

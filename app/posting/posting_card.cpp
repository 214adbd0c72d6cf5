// The entry card's side of a PostingScreen's state: the description presets and the enabled
// states of the card and the navigation row.
#include "posting/posting_screen_p.h"

#include "posting/posting_entry_card.h"
#include "posting/posting_parts.h"

#include <QLineEdit>
#include <QPushButton>

QStringList PostingScreenState::presets() const
{
    // Presets for the current account text come first; without a presets function there are none.
    QStringList list =
        config.descriptionPresets ? config.descriptionPresets(card->accountEdit()->text()) : QStringList();
    // The user's own descriptions follow, each added once.
    for (const QString &own : ownDescriptions)
        if (!list.contains(own))
            list << own;
    return list;
}

void PostingScreenState::refreshPresets()
{
    // The popup button stays available when descriptions can be added, even with no presets.
    card->setPresetsAvailable(config.customDescriptions.enabled() || !presets().isEmpty());
}

void PostingScreenState::choosePreset()
{
    const QStringList list = presets();
    const bool canAdd = config.customDescriptions.enabled();
    // With nothing to list and no way to add, no popup opens.
    if (list.isEmpty() && !canAdd)
        return;
    card->showPresets(list, config.numberPresets, canAdd);
}

void PostingScreenState::refresh()
{
    const bool idle = !isPosting;
    card->refresh(idle, selectedClient);
    // Buttons that ask first are disabled during a post; the others stay enabled.
    for (qsizetype i = 0; i < navRow->count(); ++i)
        navRow->button(i)->setEnabled(!config.navAsksFirst(i) || idle);
    refreshQueue();
}

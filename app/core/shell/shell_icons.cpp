/*
 * Maps a section index to its icon: 0 and 1 get the untinted trust and business pictures, 2 and 3
 * tinted symbols, and any other index, negatives included, the money or wallet symbol.
 */
#include "core/shell/shell_icons.h"

namespace shell_icons {

QIcon section(int index, ui::IconTone tone, bool bottomBar)
{
    switch (index) {
    case 0:
        return ui::icon("trust");
    case 1:
        return ui::icon("business");
    case 2:
        return ui::icon(bottomBar ? "people-pair" : "people", tone);
    case 3:
        return ui::icon(bottomBar ? "calendar" : "gavel", tone);
    default:
        return ui::icon(bottomBar ? "money" : "wallet", tone);
    }
}

} // namespace shell_icons

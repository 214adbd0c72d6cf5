#pragma once

#include "core/ui/icons.h"

#include <QIcon>

// The shell's section icons: the trust and business pictures for the two ledgers and symbols
// for the other sections.
namespace shell_icons {

// bottomBar: the bottom tab bar's set (two people, a calendar, money) instead of the sidebar's
// (people, a gavel, a wallet). The tone colours the symbols; the pictures keep their colours.
QIcon section(int index, ui::IconTone tone, bool bottomBar = false);

} // namespace shell_icons

#pragma once

// theme: the application's palette, the one place where colours are written down. The
// application style sheet (assets/style/kestova.qss) names these colours as @name; code that
// paints by hand takes them from here. Nothing else in app/ writes a colour.
//
//   painter.setPen(theme::mutedText());
//   ui::setRole(button, "primary");         // a look of the style sheet, see core/ui/style.h

#include <QColor>
#include <QList>
#include <QPair>

namespace theme {

// clang-format off
// The firm's blue (logo, start screen, sign-in pages' main buttons and links).
inline QColor brandBlue() { return QColor(0x0B, 0x3D, 0x91); }
inline QColor brandBlueDisabled() { return QColor(0x9A, 0xA5, 0xC4); }

// The signed-in application: an indigo scheme on a light grey page with white app bars.
inline QColor primary() { return QColor(0x3F, 0x51, 0xB5); }
inline QColor primaryContainer() { return QColor(0xDE, 0xE0, 0xFF); }
inline QColor onPrimary() { return QColor(0xFF, 0xFF, 0xFF); }

// Surfaces.
inline QColor pageBackground() { return QColor(0xFF, 0xFF, 0xFF); }
inline QColor greyPage() { return QColor(0xF3, 0xF4, 0xF6); }
inline QColor surface() { return QColor(0xFF, 0xFF, 0xFF); } // cards, panels, bars
inline QColor appBar() { return surface(); }
inline QColor surfaceHover() { return QColor(0xF6, 0xF8, 0xFC); }
inline QColor surfaceMuted() { return QColor(0xF7, 0xF8, 0xFC); } // the profile card
inline QColor surfaceWarm() { return QColor(0xF7, 0xF5, 0xF2); }  // the reconciliation settings' preview
inline QColor fill() { return QColor(0xF1, 0xF3, 0xF8); }         // search bar, hovered entries
inline QColor fillPressed() { return QColor(0xE5, 0xE7, 0xEB); }
inline QColor iconBox() { return QColor(0xEE, 0xF1, 0xF6); }      // the square behind a card icon
inline QColor ink() { return QColor(0x1F, 0x29, 0x37); }          // filled PIN dots, dark tiles

// Text.
inline QColor text() { return QColor(0x1F, 0x1F, 0x24); }
inline QColor strongText() { return QColor(0x11, 0x18, 0x27); }
inline QColor mutedText() { return QColor(0x5F, 0x63, 0x68); }
inline QColor subtleText() { return QColor(0x6B, 0x72, 0x80); } // subtitles under a title
inline QColor disabledText() { return QColor(0x9A, 0xA0, 0xA6); }
inline QColor faintText() { return QColor(0xC4, 0xC8, 0xCF); }  // dimmed keypad digits

// Lines.
inline QColor border() { return QColor(0xE3, 0xE5, 0xEA); } // cards
inline QColor divider() { return QColor(0xE6, 0xE6, 0xEA); }
inline QColor outline() { return QColor(0xD6, 0xDA, 0xE1); } // boxes, panels
inline QColor fieldBorder() { return QColor(0xC3, 0xC8, 0xD1); }
inline QColor dotBorder() { return QColor(0xCF, 0xD4, 0xDC); } // empty PIN dots
inline QColor handle() { return QColor(0xC4, 0xC4, 0xC4); }    // a bottom sheet's drag handle

// Key badges.
inline QColor badgeFill() { return QColor(0xF1, 0xF3, 0xF4); }
inline QColor badgeBorder() { return QColor(0xBD, 0xBD, 0xBD); }
inline QColor badgeText() { return QColor(0x61, 0x61, 0x61); }

// States and messages.
inline QColor danger() { return QColor(0xC6, 0x28, 0x28); }
inline QColor dangerContainer() { return QColor(0xFD, 0xEC, 0xEC); }
inline QColor success() { return QColor(0x2E, 0x7D, 0x32); }
inline QColor successContainer() { return QColor(0xE8, 0xF5, 0xE9); }
inline QColor warning() { return QColor(0xEF, 0x6C, 0x00); }
inline QColor messageBar() { return QColor(0x32, 0x32, 0x32); }
inline QColor messageBarStrong() { return QColor(0x00, 0x00, 0x00); }
inline QColor toast() { return QColor(0x28, 0x28, 0x28, 230); }

// Work screens: the action buttons of the statement, balances and trial balance screens, the
// chosen chip of a filter bar, the entry selected for review, loading placeholders.
inline QColor actionBlue() { return QColor(0x25, 0x63, 0xEB); }   // a filled action, the court date tag
inline QColor actionText() { return QColor(0x10, 0x2A, 0x43); }   // an outlined action's label
inline QColor actionBorder() { return QColor(0xE2, 0xE8, 0xF0); } // an outlined action's border
inline QColor chosenChip() { return QColor(0x17, 0x20, 0x33); }   // the chosen chip's fill
inline QColor selectedOutline() { return QColor(0x79, 0x55, 0x48); }
inline QColor selectedFill() { return QColor(0xFF, 0xF3, 0xD5); }
inline QColor shimmerBase() { return QColor(0xCB, 0xD5, 0xE1); }      // a placeholder bar
inline QColor shimmerHighlight() { return QColor(0xF8, 0xFA, 0xFC); } // the light sweeping over it
inline QColor shimmerSoft() { return QColor(0xE0, 0xE7, 0xEF); }      // the softer bars of placeholder cards
inline QColor progressTrack() { return QColor(0xE2, 0xE8, 0xF0); }    // behind a thin progress bar

// The diary: how urgent an item is (its days text, date block and bar) with the date block's
// tint, the colours of the category tags, and the confetti of a completed item.
inline QColor urgentRed() { return QColor(0xDC, 0x26, 0x26); }       // also the deadline tag, a dies date
inline QColor urgentRedTint() { return QColor(0xFF, 0xE4, 0xE6); }
inline QColor soonOrange() { return QColor(0xF9, 0x73, 0x16); }
inline QColor soonOrangeTint() { return QColor(0xFF, 0xED, 0xD5); }
inline QColor laterGreen() { return QColor(0x16, 0xA3, 0x4A); }      // also the completion's check mark
inline QColor laterGreenTint() { return QColor(0xDC, 0xFC, 0xE7); }
inline QColor tagViolet() { return QColor(0x7C, 0x3A, 0xED); }
inline QColor tagCyan() { return QColor(0x08, 0x91, 0xB2); }
inline QColor tagSlate() { return QColor(0x47, 0x55, 0x69); }
inline QColor confettiRed() { return QColor(0xEF, 0x44, 0x44); }
inline QColor confettiAmber() { return QColor(0xF5, 0x9E, 0x0B); }
inline QColor confettiGreen() { return QColor(0x22, 0xC5, 0x5E); }
inline QColor confettiBlue() { return QColor(0x3B, 0x82, 0xF6); }
inline QColor confettiViolet() { return QColor(0x8B, 0x5C, 0xF6); }
inline QColor confettiPink() { return QColor(0xEC, 0x48, 0x99); }

// Translucent layers.
inline QColor shadow() { return QColor(0x00, 0x00, 0x00, 60); }
inline QColor scrim() { return QColor(0x00, 0x00, 0x00, 0x80); } // behind dialogs and sheets
inline QColor veil() { return QColor(0xFF, 0xFF, 0xFF, 200); }   // over a screen that is busy
inline QColor onPrimaryVeil() { return QColor(0xFF, 0xFF, 0xFF, 46); } // a hovered button on a coloured bar
// clang-format on

// The colours by the names the style sheet uses (@name).
const QList<QPair<QString, QColor>> &named();
// The colour as the style sheet writes it: "#rrggbb", or "rgba(r, g, b, a)" when translucent.
QString sheetValue(const QColor &colour);

} // namespace theme

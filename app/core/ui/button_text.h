#pragma once

// ui::buttonText: a text as it is given to a button, a check box, a menu item (QAction, a
// QMenu's title), a dialog button or a tab, so that it shows as written. Qt reads a single "&"
// in those texts as the mark of a keyboard shortcut: it drops the "&", underlines the letter
// after it and lets Alt and that letter press the control. The program has no such shortcuts,
// so every text that lands there, a fixed label or data from the server or the user, goes
// through here: each "&" is doubled, Qt shows it as one and takes no key from it.
//
//   box->setText(ui::buttonText(QStringLiteral("Confirm & Send")));   // "Confirm && Send" to Qt
//   menu->addAction(ui::buttonText(client.name));                      // "Smith & Jones" shown
//
// The kit's own buttons do it themselves: give ui::ActionButton, ui::BusyButton,
// ui::primaryButton, ui::ChoiceChips, ui::PageBar, the pickers', sheets' and dialogs' buttons,
// the state panel's and the message bar's the text as written. Code that reads a button's text
// back compares it with ui::buttonText(name), or keeps the name beside the button. A control that
// paints its own text (QPainter::drawText without Qt::TextShowMnemonic) paints the text as
// written, never this form.

#include <QString>

namespace ui {

QString buttonText(const QString &text);

} // namespace ui

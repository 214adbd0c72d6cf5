#pragma once

// Keeping a page's controls where the user can see and reach them, clear of the bars that stand
// over the bottom of the page (the message bar, a failure that stays until closed included).
//
//   ui::leaveRoomFor(bar, [bar] { return 0; });    // a bar placed over its page's bottom edge
//   ui::revealAndFocus(box->edit(), box);           // a refused save: the field in error
//   ui::bringIntoView(postButton);                  // scrolled into view, above the bar
//   ui::keepKeyboardFocusInView();                  // once, with the application's rules
//   ui::pinToVisibleCorner(addButton, 20);          // a floating button that never leaves view
//
// - A bar registered with leaveRoomFor is a child of its page, placed over the page's bottom
//   edge (gapBelow pixels above it). While it shows, the page's layout ends above it: the page's
//   bottom margin grows by the bar's height and its gap, so the page's scrolling area ends above
//   the bar and what is laid out under that area ("Save Diary", "Clear Items" and "Post") moves
//   up with it. Every field and button can then be scrolled into view and used while the bar
//   stays. When the room changes, what the user is working at on the page is brought into view:
//   the control that has the focus, or the button they pressed while it waits, disabled, for its
//   work to end (ui::workingControl, core/ui/focus_return.h), so a failed post shows above its
//   message with Post whole beside Clear Items. A page that is a window of its own (a dialog)
//   grows by the room and gives it back when the bars go. The message bar registers itself
//   (core/ui/message_bar.h).
// - bringIntoView scrolls every scrolling area around the part (the innermost first) so that it
//   shows whole, or its top when it is taller than the area, clear of any registered bar that
//   still lies over the area; pending layouts are settled first, so a field whose error label
//   has just appeared shows with it.
// - revealAndFocus brings the part (a field with its label and error; the control itself by
//   default) into view and gives the control the keyboard focus. Every form that refuses a save
//   hands it the first field in error, so the user sees the reason beside the field, not a
//   screen that seems to do nothing.
// - keepKeyboardFocusInView (installed with the application's rules, core/ui/app_rules.h): a
//   control that takes the focus from the keyboard (Tab, Shift+Tab, a label's shortcut) is
//   brought into view whole, a five-line text box as much as a button; a scroll area alone would
//   show only the line with the text cursor.

#include <QRect>
#include <functional>

class QWidget;

namespace ui {

// Registers a bar that stands over the bottom of its parent page (see above). gapBelow: the
// pixels between the bar and the page's bottom edge now (none: 0).
void leaveRoomFor(QWidget *bar, std::function<int()> gapBelow = {});

// The room the page's layout now leaves at its bottom for its bars (0: none).
int bottomRoom(const QWidget *page);

// Scrolls the scrolling areas around the part so that it shows, above the bars (see above).
void bringIntoView(QWidget *part);

// bringIntoView(part, or the control without one), then the keyboard focus to the control.
void revealAndFocus(QWidget *control, QWidget *part = nullptr);

// Installs the rule above on the running application; a second call changes nothing.
void keepKeyboardFocusInView();

// Keeps a floating widget (a child of its page, sized by its owner) at the lower right corner of
// the part of the page that shows, margin pixels from its edges, raised over the page's content:
// a floating button stays in view when the page is scrolled or taller than its window.
void pinToVisibleCorner(QWidget *floating, int margin);

// The part of the widget that shows through the scrolling areas and the window around it, in
// the widget's own coordinates (empty when none does).
QRect visibleRect(const QWidget *widget);

} // namespace ui

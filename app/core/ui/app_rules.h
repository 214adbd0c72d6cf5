#pragma once

// ui::installApplicationRules: the behaviour every screen shares without asking for it,
// installed once at start-up (and by the test environment), beside the style sheet:
//
//   - Text is plain. Every label shows its text as written, so a server's reply or a name a
//     user typed can never format the screen ("<h1>500 Internal Server Error</h1>" reads as
//     those characters). A tooltip holding markup is shown as plain text too. A label that
//     really shows formatted text of the program's own says so with ui::allowRichText(label).
//   - Enter and Return press the focused button, as Space does (a push or tool button, a choice
//     of a row or a chip; a button with a menu opens it; not a check box, which Space turns). A
//     held key presses once.
//   - When the focused control disables or hides itself, the focus moves on to the next control
//     of the same form (ui::nextFormControl), never to one that leaves the page.
//     A control that only disabled itself while its work ran takes the focus back when it is
//     enabled again, unless the focus has moved meanwhile (ui::returnFocusWhenEnabled,
//     core/ui/focus_return.h).
//   - A control that takes the focus from the keyboard shows whole in its scrolling areas
//     (ui::keepKeyboardFocusInView, core/ui/keep_in_view.h).
//   - Tab goes where the user sees: a scroll area is no Tab stop of its own (the controls inside
//     it are, and the arrow keys pressed on them scroll it), and a widget given a parent joins
//     the Tab chain where its layout places it, made with its page or later (ui::joinTabChain,
//     core/ui/tab_order.h).
//   - While no control holds the focus (an export dropped it), the page on top (ui::keyPage)
//     holds it: a key pressed then goes to the page, and a window that becomes active again
//     gives the focus to the page, not to its first control (the back arrow). Escape and
//     Alt+Left go back and the page's shortcuts work whenever the window is active.
//
//   ui::applyApplicationStyle();
//   ui::installApplicationRules();

class QLabel;

namespace ui {

// Installs the rules on the running application; a second call changes nothing.
void installApplicationRules();

// The label shows rich text of the program's own (never text from outside).
void allowRichText(QLabel *label);

} // namespace ui

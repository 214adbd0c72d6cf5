#pragma once

// Where the keyboard focus goes when a page opens and when the focused control stops taking it.
//
// Leave controls take the user off the page (the back arrow, "End", a page's "Cancel"); the
// focus is never handed to one on the user's behalf, so a second Space cannot leave the page:
//
//   ui::markLeaving(endButton);
//
// Start focus: the navigator gives a page that opens its start control (ui::startControl): the
// control the page names (ui::setStartControl(this, accountField)), else the control the page
// focused itself before it was shown (firstField->setFocus() in its constructor), else its first
// input (a line edit, spin box, combo box or text box), else its first control that does not
// leave it. A page never names its start with setFocusProxy: Qt then moves the page next to the
// proxy in the Tab chain, and Tab skips whatever stands above the proxy (print buttons, a form's
// switches, the back arrow) while Shift+Tab still reaches it. A start control that is disabled
// or hidden while the page loads gets the focus once it can take it, unless the user has moved
// the focus meanwhile; a page whose start depends on what it loads names it when it knows
// (ui::setStartControl again: the list, or the refresh action while the list is empty), and the
// control named last is the one waited for. A page it returns to gets back the control that had
// the focus when it was covered.
//
// Moving on: when the focused control disables or hides itself (a busy button, Next on the last
// page), the application's rules (core/ui/app_rules.h) move the focus to ui::nextFormControl:
// the next control after it in its own group (its parent widget, then the parent's parent, up to
// the page or dialog), or, when nothing follows in that group, the nearest one before it. When
// nothing on the page may take it (a reload disabled the whole form), the page holds the focus
// and its start control takes it back once it can, as when the page opened. A control that only
// disabled itself takes the focus back once it is enabled again (core/ui/focus_return.h).

class QWidget;

namespace ui {

// Marks the control as one that leaves its page.
void markLeaving(QWidget *control);
// Whether the control or one of its parents inside its page is marked as leaving.
bool isLeaving(const QWidget *control);
// Marks a widget that stands aside from the page's form (a message bar): the user may Tab to
// its buttons, but the focus is never handed to them.
void markAside(QWidget *widget);

// Names the control the page starts with (see above).
void setStartControl(QWidget *page, QWidget *control);

// Whether the control takes the keyboard focus as an input of a form: a line edit, spin box
// (dates and times too), combo box or text box.
bool isInput(const QWidget *control);

// The control a page starts with (see above); chosen is the control the page focused before it
// was shown, or nullptr. A named or chosen control is given even while it cannot take the
// focus yet (disabled while the page loads); the first input or control only when it can.
// nullptr when the page has nothing to focus yet.
QWidget *startControl(QWidget *page, QWidget *chosen);

// Gives a page that opens its start focus (the navigator does for every page it shows, the shell
// for the section it switches to): its start control (see startControl) when that can take the
// focus now, else the page holds the focus and the start control takes it once it can.
void focusStart(QWidget *page, QWidget *chosen = nullptr);

// Whether the control can take the focus now: enabled and shown inside its page.
bool canTakeFocus(const QWidget *control, const QWidget *page);

// A page that opened while its start control could not take the focus (its content still
// loading) holds the focus itself; its start control (target, or else its first input or
// control once one shows) gets the focus as soon as it can take it, unless the user has moved
// the focus meanwhile. The application's rules (core/ui/app_rules.h) tell retryStartFocus
// whenever a widget shows or is enabled.
void awaitStartFocus(QWidget *page, QWidget *target);
void retryStartFocus(QWidget *changed);

// The control that takes the focus from `from` (disabled or hidden meanwhile): the next one of
// its group that is visible, enabled, takes Tab and does not leave, within boundary (its page or
// dialog). nullptr when there is none.
QWidget *nextFormControl(QWidget *from, QWidget *boundary);

// The page or dialog a control belongs to: its navigator route, else its window.
QWidget *formBoundary(QWidget *control);

// The page the window's keys go to while no control holds the focus (an action dropped it): the
// overlay open on top (a sheet, the search view), else the current page of the window's
// innermost navigation stack; nullptr when the window shows none (a dialog). The application's
// rules (core/ui/app_rules.h) let that page hold the focus, so its back keys and shortcuts work.
QWidget *keyPage(QWidget *window);

} // namespace ui

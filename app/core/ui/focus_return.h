#pragma once

// The focus comes back to a control that lost it only because it disabled itself.
//
// When the focused control disables itself while its work runs (a ui::BusyButton, a control of a
// ui::BusyAction or held with ui::holdDisabled, the cashbook filters' OK while its report loads),
// the application's rules move the focus on within its page (core/ui/focus_rules.h, "Moving on").
// The control stays the one the user is working at: once it is enabled again it takes the focus
// back, so the next Enter does the same work again (OK applies the filters again, not "More"),
// unless the focus has been moved meanwhile, by the user or by the page (a failed post that
// takes the cursor to its amount). A control that disables itself again while it waits hands its
// wait on to the control the focus goes to, so the first one is still the one that gets it.
// A control that hides itself has gone: the focus does not come back to it.
//
// While the control waits, the page's bottom bars keep it in view in the focus's stead
// (ui::workingControl, core/ui/keep_in_view.h): the button that was pressed stays whole above
// the failure it ended with.
//
// Installed with the application's rules (core/ui/app_rules.h).

class QWidget;

namespace ui {

// Installs the rule on the running application; a second call changes nothing.
void returnFocusWhenEnabled();

// The control the user is working at while `focus` holds the keyboard focus: the control that
// lost the focus only because it disabled itself, while the focus stays where the rules moved it;
// else `focus` itself.
QWidget *workingControl(QWidget *focus);

} // namespace ui

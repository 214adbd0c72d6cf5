#pragma once

// ui::setTabOrder: Tab visits the widgets in the order given (and Shift+Tab back), whatever
// order they were made or re-parented in. Hidden and disabled widgets are skipped as always;
// a widget with a focus proxy stands for its proxy; one that never takes the focus is left out
// of the order.
//
//   ui::setTabOrder({m_debit->edit(), m_credit->edit(), m_amount, m_date->edit(), m_add, m_post,
//                    bar->backButton()});
//
// ui::setTabOrderByLayout: Tab visits the controls inside a part in the order its layout shows
// them: from left to right along a row, the rows from the top down (a grid by its rows, then its
// columns; nested layouts and parts in their places), the controls placed without a layout after
// them in the order they were made. A control's own parts (a spin box's field, a list's rows)
// keep their order. A part that arranges its controls anew for the width (a form in two rows
// when wide, in one column when narrow) calls it after each arrangement, so Tab follows what
// the user sees in either:
//
//   void PostingEntryCard::arrange(bool wide)
//   {
//       ... // the fields into the new layout
//       ui::setTabOrderByLayout(this);
//   }
//
// Tab follows the layout without asking: a widget given a parent (made on its page, made after
// the page showed, such as the rows of a loaded report or a viewer made on first use, or moved
// into another part, such as an action into an app bar) joins the Tab chain after the control
// its layout shows before it, once the event loop turns, instead of at the end of its window's
// chain where Qt puts it. An order set with ui::setTabOrder (or setTabOrderByLayout) in the
// meantime stands. The application's rules (core/ui/app_rules.h) tell joinTabChain when a
// widget is given a parent.

#include <QList>

class QWidget;

namespace ui {

void setTabOrder(const QList<QWidget *> &widgets);

// The controls inside the part, in the order its layout shows them (see above): those that take
// the focus, with a control that stands for its parts (a focus proxy inside it) in place of them.
QList<QWidget *> layoutTabOrder(QWidget *part);

// ui::setTabOrder(layoutTabOrder(part)).
void setTabOrderByLayout(QWidget *part);

// The widget has just been given a parent: its controls join the Tab chain where the layout
// places them (see above) once the event loop turns.
void joinTabChain(QWidget *widget);

// The widgets waiting to join the chain join it now: before a Tab or Shift+Tab moves the focus
// (the application's rules) and before the chain is read for a page's start or next control
// (core/ui/focus_rules.h).
void settleTabChain();

} // namespace ui

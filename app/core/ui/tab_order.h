#pragma once

// ui::setTabOrder: Tab visits the widgets in the order given (and Shift+Tab back), whatever
// order they were made or re-parented in. Hidden and disabled widgets are skipped as always;
// a widget with a focus proxy stands for its proxy; one that never takes the focus is left out
// of the order.
//
//   ui::setTabOrder({m_debit->edit(), m_credit->edit(), m_amount, m_date->edit(), m_add, m_post,
//                    bar->backButton()});

#include <QList>

class QWidget;

namespace ui {

void setTabOrder(const QList<QWidget *> &widgets);

} // namespace ui

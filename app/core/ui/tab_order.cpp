#include "core/ui/tab_order.h"

#include <QWidget>

namespace ui {

void setTabOrder(const QList<QWidget *> &widgets)
{
    QWidget *previous = nullptr;
    for (QWidget *w : widgets) {
        // A widget that never takes the focus (a page button showing the current page) is passed
        // over, so that the ones either side of it are still joined.
        if (!w || (w->focusPolicy() == Qt::NoFocus && !w->focusProxy()))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

} // namespace ui

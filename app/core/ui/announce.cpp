/*
 * Posts an accessibility alert for the widget and also emits announced on one shared Announcements
 * object; a null widget does nothing.
 */
#include "core/ui/announce.h"

#include <QAccessible>
#include <QWidget>

namespace ui {

void announce(QWidget *widget)
{
    if (!widget)
        return;
    QAccessibleEvent alert(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    emit announcements().announced(widget);
}

Announcements &announcements()
{
    static Announcements instance;
    return instance;
}

} // namespace ui

/*
 * Builds the outlined action button and ties its enabled state to its action: setAction stores the
 * function and enables the button only when it is non-empty. Each click runs whichever action is
 * current at that moment.
 */
#include "core/ui/action_button.h"

#include "core/ui/button_text.h"
#include "core/ui/icons.h"
#include "core/ui/style.h"

namespace ui {

ActionButton::ActionButton(const char *icon, const QString &label, QWidget *parent, std::function<void()> action)
    : QPushButton(buttonText(label), parent)
{
    setRole(this, "outlinedAction");
    setAutoDefault(false);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(40);
    if (icon && *icon) {
        setIcon(ui::icon(icon, IconTone::Action));
        setIconSize(QSize(15, 15));
    }
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_action) {
            const std::function<void()> run = m_action; // the action may replace itself
            run();
        }
    });
    // This is set last, so a button built without an action starts out disabled.
    setAction(std::move(action));
}

void ActionButton::setAction(std::function<void()> action)
{
    m_action = std::move(action);
    setEnabled(bool(m_action));
}

} // namespace ui

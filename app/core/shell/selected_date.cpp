/*
 * Keeps the application's working date in a controller, and lets any widget reach that controller
 * by walking up its parent chain to the nearest SelectedDateScope, which wraps a single child with
 * no margins. The only stored value that is not local midnight is the initial one, which keeps the
 * current time of day.
 */
#include "core/shell/selected_date.h"

#include "core/util/clock.h"
#include "core/util/failures.h"

#include <QVBoxLayout>

SelectedDateController::SelectedDateController(QObject *parent) : QObject(parent), m_date(app_clock::now()) {}

void SelectedDateController::setDate(const QDateTime &date)
{
    // The time of day is dropped here, so both overloads store the same value for a given day.
    setDate(date.date());
}

void SelectedDateController::setDate(QDate date)
{
    m_date = QDateTime(date, QTime(0, 0));
    // Emitted on every call, even when the day is unchanged.
    emit changed();
}

SelectedDateScope::SelectedDateScope(SelectedDateController *controller, QWidget *child, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_child(child)
{
    setObjectName(QStringLiteral("selectedDateScope"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

SelectedDateController *SelectedDateScope::maybeOf(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *scope = qobject_cast<const SelectedDateScope *>(w))
            return scope->controller();
    return nullptr;
}

SelectedDateController *SelectedDateScope::of(const QWidget *widget)
{
    if (SelectedDateController *c = maybeOf(widget))
        return c;
    throw failures::StateError(QStringLiteral("No SelectedDateScope found above this page."));
}

/*
 * Sets a QTimeEdit up as a PickerDialog's picker and awaits the time chosen with it. pickTime
 * fills in 09:00 when no time is given, and the reader handed to awaitPick returns the editor's
 * time, or none when it is invalid.
 */
#include "core/ui/time_picker.h"

#include <QLocale>
#include <QTimeEdit>

namespace ui {

TimePickerDialog::TimePickerDialog(QWidget *parent, QTime initial, const QString &title, const QString &cancelText,
                                   const QString &selectText)
    : PickerDialog(parent, "timePicker", title, cancelText, selectText)
{
    m_editor = new QTimeEdit(this);
    m_editor->setObjectName(QStringLiteral("timeEditor"));
    // English hours and AM/PM whatever the system language, as the picked time is written.
    m_editor->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    m_editor->setDisplayFormat(QStringLiteral("h:mm AP"));
    // Stepping past 11:59 PM goes on to 12:00 AM instead of stopping.
    m_editor->setWrapping(true);
    // Covers an invalid QTime passed straight to the constructor; pickTime has already replaced a
    // missing one.
    m_editor->setTime(initial.isValid() ? initial : defaultPickerTime());
    m_editor->setMinimumHeight(44);
    m_editor->setAccessibleName(title);
    setPicker(m_editor);
}

TimePickerDialog *TimePickerDialog::current()
{
    return latestShowing<TimePickerDialog>();
}

QCoro::Task<std::optional<QTime>> pickTime(QWidget *parent, std::optional<QTime> initial, QString title,
                                           QString cancelText, QString selectText)
{
    auto *dialog = new TimePickerDialog(parent, initial.value_or(defaultPickerTime()), title, cancelText, selectText);
    auto picking = awaitPick<QTime>(dialog, [](TimePickerDialog *d) {
        const QTime time = d->editor()->time();
        return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
    });
    co_return co_await std::move(picking);
}

} // namespace ui

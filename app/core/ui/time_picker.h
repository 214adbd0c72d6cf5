#pragma once

// ui::pickTime: a modal time picker beside ui::pickDate, with a title ("Select time"), the time
// of day in hours, minutes and AM/PM (typed, or changed with the arrow keys), and the buttons
// "Cancel" and "OK". It starts at the time given, or at 09:00 when none is; opened with open()
// and awaited. time_text::clockText writes the picked time as the interface shows it
// ("9:00 AM").
//
//   const std::optional<QTime> t = co_await ui::pickTime(this, _time);   // 09:00 when _time is none
//   if (t) _time = *t;                                                   // none: cancelled
//
// Tests find the open picker with ui::TimePickerDialog::current(), set its editor() and press
// button("OK") or button("Cancel").

#include "core/ui/picker_dialog.h"

#include <QCoro/QCoroTask>
#include <QTime>
#include <optional>

class QTimeEdit;

namespace ui {

class TimePickerDialog : public PickerDialog {
    Q_OBJECT
public:
    TimePickerDialog(QWidget *parent, QTime initial, const QString &title,
                     const QString &cancelText = QStringLiteral("Cancel"),
                     const QString &selectText = QStringLiteral("OK"));

    QTimeEdit *editor() const { return m_editor; }
    static TimePickerDialog *current();

private:
    QTimeEdit *m_editor;
};

// The time the picker starts at when none is chosen yet.
inline QTime defaultPickerTime()
{
    return QTime(9, 0);
}

QCoro::Task<std::optional<QTime>> pickTime(QWidget *parent, std::optional<QTime> initial,
                                           QString title = QStringLiteral("Select time"),
                                           QString cancelText = QStringLiteral("Cancel"),
                                           QString selectText = QStringLiteral("OK"));

} // namespace ui

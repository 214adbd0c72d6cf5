#pragma once

// ui::pickDate: a modal date picker with a title ("Select date"), a calendar bounded to
// [first, last] and the buttons "Cancel" and "Select". Opened with open() and awaited.
//
//   const std::optional<QDate> d = co_await ui::pickDate(this, current, QDate(2000, 1, 1),
//                                                       QDate(2100, 1, 1));
//   if (d) ...                                          // none when cancelled or dismissed
//
// Tests find the open picker with ui::DatePickerDialog::current(), set its calendar() and press
// button("Select") or button("Cancel").

#include "core/ui/picker_dialog.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <optional>

class QCalendarWidget;

namespace ui {

class DatePickerDialog : public PickerDialog {
    Q_OBJECT
public:
    DatePickerDialog(QWidget *parent, QDate initial, QDate first, QDate last, const QString &title,
                     const QString &cancelText = QStringLiteral("Cancel"),
                     const QString &selectText = QStringLiteral("Select"));

    QCalendarWidget *calendar() const { return m_calendar; }
    static DatePickerDialog *current();

private:
    QCalendarWidget *m_calendar;
};

// cancelText / selectText: the buttons' own words where a page names them ("CANCEL", "SELECT").
QCoro::Task<std::optional<QDate>> pickDate(QWidget *parent, QDate initial, QDate first, QDate last,
                                           QString title = QStringLiteral("Select date"),
                                           QString cancelText = QStringLiteral("Cancel"),
                                           QString selectText = QStringLiteral("Select"));

} // namespace ui

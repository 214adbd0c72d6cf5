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
//
// ui::pickDateRange: the same frame with two calendars, the period's first and last day side by
// side ("Start" and "End"); "Select" is off while the start is after the end.
//
//   const std::optional<ui::DateRange> p = co_await ui::pickDateRange(this, {start, end}, QDate(1900, 1, 1),
//                                                                     QDate(2100, 12, 31));
//
// Tests find it with ui::DateRangePickerDialog::current() and set startCalendar() and endCalendar().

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

// A period of whole days, both ends included.
struct DateRange {
    QDate start;
    QDate end;
    bool operator==(const DateRange &) const = default;
};

class DateRangePickerDialog : public PickerDialog {
    Q_OBJECT
public:
    DateRangePickerDialog(QWidget *parent, DateRange initial, QDate first, QDate last, const QString &title);

    QCalendarWidget *startCalendar() const { return m_start; }
    QCalendarWidget *endCalendar() const { return m_end; }
    DateRange range() const;
    static DateRangePickerDialog *current();

private:
    QCalendarWidget *m_start;
    QCalendarWidget *m_end;
};

QCoro::Task<std::optional<DateRange>> pickDateRange(QWidget *parent, DateRange initial, QDate first, QDate last,
                                                    QString title = QStringLiteral("Select period"));

// cancelText / selectText: the buttons' own words where a page names them ("CANCEL", "SELECT").
QCoro::Task<std::optional<QDate>> pickDate(QWidget *parent, QDate initial, QDate first, QDate last,
                                           QString title = QStringLiteral("Select date"),
                                           QString cancelText = QStringLiteral("Cancel"),
                                           QString selectText = QStringLiteral("Select"));

} // namespace ui

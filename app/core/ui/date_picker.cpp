#include "core/ui/date_picker.h"

#include <QCalendarWidget>
#include <algorithm>

namespace ui {

DatePickerDialog::DatePickerDialog(QWidget *parent, QDate initial, QDate first, QDate last, const QString &title,
                                   const QString &cancelText, const QString &selectText)
    : PickerDialog(parent, "datePicker", title, cancelText, selectText)
{
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setDateRange(first, last);
    m_calendar->setSelectedDate(std::clamp(initial, first, last));
    setPicker(m_calendar);
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
}

DatePickerDialog *DatePickerDialog::current()
{
    return latestShowing<DatePickerDialog>();
}

QCoro::Task<std::optional<QDate>> pickDate(QWidget *parent, QDate initial, QDate first, QDate last, QString title,
                                           QString cancelText, QString selectText)
{
    auto *dialog = new DatePickerDialog(parent, initial, first, last, title, cancelText, selectText);
    auto picking = awaitPick<QDate>(dialog, [](DatePickerDialog *d) {
        const QDate date = d->calendar()->selectedDate();
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    });
    co_return co_await std::move(picking);
}

} // namespace ui

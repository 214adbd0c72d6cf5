/*
 * Builds the single-date and date-range pickers on the PickerDialog frame, and the coroutines that
 * open them. Each calendar is bounded to [first, last], with the initial date clamped into that
 * range. pickDate and pickDateRange pass the dialog to awaitPick together with a function that
 * reads the answer from it, giving nullopt for an invalid date or an inverted range. The range
 * dialog keeps its Select button disabled while the start comes after the end.
 */
#include "core/ui/date_picker.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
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
    // std::clamp requires first <= last. An initial date outside the range, such as 1990-05-01
    // with first 2000-01-01, opens on 2000-01-01.
    m_calendar->setSelectedDate(std::clamp(initial, first, last));
    setPicker(m_calendar);
    // QCalendarWidget::activated fires on a double-click or Return on a day, so the dialog is
    // accepted without pressing Select.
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
        // An invalid selected date maps to nullopt rather than to an answer.
        return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
    });
    co_return co_await std::move(picking);
}

namespace {

// Shared setup for both range calendars, matching DatePickerDialog's calendar: no grid, no
// week-number column, bounded and clamped the same way.
QCalendarWidget *rangeCalendar(QWidget *parent, const char *name, QDate initial, QDate first, QDate last)
{
    auto *calendar = new QCalendarWidget(parent);
    calendar->setObjectName(QString::fromLatin1(name));
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(std::clamp(initial, first, last));
    return calendar;
}

} // namespace

DateRangePickerDialog::DateRangePickerDialog(QWidget *parent, DateRange initial, QDate first, QDate last,
                                             const QString &title)
    : PickerDialog(parent, "dateRangePicker", title, QStringLiteral("Cancel"), QStringLiteral("Select"))
{
    auto *pair = new QWidget(this);
    auto *row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    m_start = rangeCalendar(pair, "startCalendar", initial.start, first, last);
    m_end = rangeCalendar(pair, "endCalendar", initial.end, first, last);
    // Each calendar gets its own column with a caption above it. The calendars are already
    // children of pair, so addWidget only places them in the column.
    for (const auto &[caption, calendar] :
         {std::pair{QStringLiteral("Start"), m_start}, {QStringLiteral("End"), m_end}}) {
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        column->addWidget(new QLabel(caption, pair));
        column->addWidget(calendar);
        row->addLayout(column);
    }
    setPicker(pair);
    m_start->setFocus();
    // Disables Select for an inverted range, such as start 10 March and end 2 March. button() may
    // return null, so the lookup is guarded.
    const auto check = [this] {
        if (QPushButton *select = button(QStringLiteral("Select")))
            select->setEnabled(m_start->selectedDate() <= m_end->selectedDate());
    };
    connect(m_start, &QCalendarWidget::selectionChanged, this, check);
    connect(m_end, &QCalendarWidget::selectionChanged, this, check);
    // Runs once so the initial range is checked before any selection changes.
    check();
}

DateRange DateRangePickerDialog::range() const
{
    return {m_start->selectedDate(), m_end->selectedDate()};
}

DateRangePickerDialog *DateRangePickerDialog::current()
{
    return latestShowing<DateRangePickerDialog>();
}

QCoro::Task<std::optional<DateRange>> pickDateRange(QWidget *parent, DateRange initial, QDate first, QDate last,
                                                    QString title)
{
    auto *dialog = new DateRangePickerDialog(parent, initial, first, last, title);
    auto picking = awaitPick<DateRange>(dialog, [](DateRangePickerDialog *d) {
        const DateRange range = d->range();
        // The range is checked again when it is read: an invalid or inverted range yields nullopt
        // even if the dialog was accepted.
        return range.start.isValid() && range.end.isValid() && range.start <= range.end
                   ? std::optional<DateRange>(range)
                   : std::nullopt;
    });
    co_return co_await std::move(picking);
}

} // namespace ui

#include "core/ui/date_picker.h"
#include "core/ui/dialog_await.h"

#include "core/ui/style.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {
QPointer<DatePickerDialog> &latest()
{
    static QPointer<DatePickerDialog> d;
    return d;
}
} // namespace

DatePickerDialog::DatePickerDialog(QWidget *parent, QDate initial, QDate first, QDate last, const QString &title,
                                   const QString &cancelText, const QString &selectText)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("datePicker"));
    setWindowTitle(title);
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("datePickerTitle"));
    layout->addWidget(heading);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("calendar"));
    m_calendar->setGridVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setDateRange(first, last);
    m_calendar->setSelectedDate(std::clamp(initial, first, last));
    layout->addWidget(m_calendar);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    m_cancel = new QPushButton(cancelText, this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_select = new QPushButton(selectText, this);
    m_select->setObjectName(QStringLiteral("selectButton"));
    m_select->setDefault(true);
    ui::setRole(m_select, "primary");
    row->addWidget(m_cancel);
    row->addWidget(m_select);
    layout->addLayout(row);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_select, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_calendar, &QCalendarWidget::activated, this, &QDialog::accept);
    m_calendar->setFocus();
    latest() = this;
}

QPushButton *DatePickerDialog::button(const QString &label) const
{
    if (label == m_cancel->text())
        return m_cancel;
    if (label == m_select->text())
        return m_select;
    return nullptr;
}

DatePickerDialog *DatePickerDialog::current()
{
    DatePickerDialog *d = latest();
    return d && d->isVisible() ? d : nullptr;
}

QCoro::Task<std::optional<QDate>> pickDate(QWidget *parent, QDate initial, QDate first, QDate last, QString title,
                                           QString cancelText, QString selectText)
{
    auto *dialog = new DatePickerDialog(parent, initial, first, last, title, cancelText, selectText);
    auto chosen = std::make_shared<std::optional<QDate>>();
    QObject::connect(dialog, &QDialog::finished, dialog, [chosen, dialog](int result) {
        const QDate date = dialog->calendar()->selectedDate();
        if (result == QDialog::Accepted && date.isValid())
            *chosen = date;
    });
    co_await ui::openAndWait(dialog);
    co_return *chosen;
}

} // namespace ui

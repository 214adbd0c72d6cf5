/*
 * Holds the last wizard page's editable fields over a DiaryFile and a DiaryDraft and turns them
 * into a DiaryEntry. The constructor picks the starting day, setDate, dateFixed, canSave and
 * problem govern edits and saving, and item() copies the file, the draft and the edited fields
 * into a new entry that is not completed.
 */
#include "clients/services/diary_details.h"

#include "core/util/text.h"

#include <QTime>

DiaryDetailsForm::DiaryDetailsForm(DiaryFile file, DiaryDraft draft, const QDateTime &now)
    : description(draft.presetTitle), notes(draft.notes.value_or(QString())), m_file(std::move(file)),
      m_draft(std::move(draft))
{
    // The dies date wins over the draft's date even when dateFixed() is false. With neither, a
    // `now` on any day gives the following day.
    if (m_draft.diesDate)
        m_date = *m_draft.diesDate;
    else if (m_draft.date)
        m_date = *m_draft.date;
    else
        m_date = now.date().addDays(1);
}

const QStringList &DiaryDetailsForm::reminders()
{
    static const QStringList all = text::words(
        {"On the day", "1 day before", "3 days before", "7 days before", "14 days before", "30 days before"});
    return all;
}

const QStringList &DiaryDetailsForm::priorities()
{
    static const QStringList all = text::words({"Normal", "Important", "Urgent"});
    return all;
}

void DiaryDetailsForm::setDate(QDate day)
{
    // An invalid QDate is dropped, so m_date keeps the last valid day it had.
    if (!dateFixed() && day.isValid())
        m_date = day;
}

bool DiaryDetailsForm::dateFixed() const
{
    return isCalculatedDeadline() && m_draft.diesDate.has_value();
}

bool DiaryDetailsForm::isCalculatedDeadline() const
{
    return m_draft.category == QLatin1String(diary_category::deadline) && m_draft.document.has_value();
}

bool DiaryDetailsForm::canSave() const
{
    return !isCalculatedDeadline() || (m_draft.receiptDate && m_draft.court);
}

std::optional<QString> DiaryDetailsForm::problem() const
{
    if (description.trimmed().isEmpty())
        return QStringLiteral("Please enter a diary description.");
    return std::nullopt;
}

DiaryEntry DiaryDetailsForm::item() const
{
    DiaryEntry entry;
    entry.fileName = m_file.displayName;
    entry.reference = m_file.accountNumber;
    entry.category = m_draft.category;
    entry.title = description.trimmed();
    // The draft's time goes separately into entry.time, so the date always carries midnight.
    entry.date = QDateTime(m_date, QTime(0, 0));
    entry.time = m_draft.time;
    entry.reminder = reminder;
    entry.priority = priority;
    entry.notes = notes.trimmed();
    entry.completed = false;
    return entry;
}

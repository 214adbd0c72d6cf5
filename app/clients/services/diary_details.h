#pragma once

// DiaryDetailsForm: what the diary wizard's last page holds and the rules of saving it, without
// widgets. It starts from what the branch handed on (DiaryDraft) and gives the item to save.
//
//   DiaryDetailsForm form(file, draft, app_clock::now());
//   form.description = typed;
//   if (const auto problem = form.problem()) showMessage(*problem);
//   else co_await DiaryApi::saveDiary(DiaryApi::SaveArgs::of(form.item(), userId));

#include "clients/services/diary_entry.h"
#include "clients/services/diary_wizard.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

class DiaryDetailsForm {
public:
    // The item's day starts as the dies date, else the draft's date, else the day after `now`.
    DiaryDetailsForm(DiaryFile file, DiaryDraft draft, const QDateTime &now);

    // "On the day", "1 day before", "3 days before", "7 days before", "14 days before",
    // "30 days before"; and "Normal", "Important", "Urgent".
    static const QStringList &reminders();
    static const QStringList &priorities();

    const DiaryFile &file() const { return m_file; }
    const DiaryDraft &draft() const { return m_draft; }

    // What the user edits; the description starts as the preset title.
    QString description;
    QString notes;
    QString reminder = QStringLiteral("7 days before");
    QString priority = QStringLiteral("Normal");

    QDate date() const { return m_date; }
    // Ignored while the day is fixed by a dies date.
    void setDate(QDate day);
    // A deadline worked out from a received document: the day is the dies date, not a field.
    bool dateFixed() const;

    // A deadline about a received document.
    bool isCalculatedDeadline() const;
    // False while such a deadline lacks its date of receipt or court ("Save Diary" disabled).
    bool canSave() const;
    // Why the form cannot be saved as it stands: "Please enter a diary description.".
    std::optional<QString> problem() const;

    // The item to save: the file's name and account number, the category, the trimmed
    // description and notes, the day at local midnight, the branch's time, reminder, priority,
    // not completed, no id yet.
    DiaryEntry item() const;

private:
    DiaryFile m_file;
    DiaryDraft m_draft;
    QDate m_date;
};

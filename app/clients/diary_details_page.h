#pragma once

// The end of the diary wizard. DiaryDetailsPage shows what the branch gathered, takes the item's
// description, day (unless a dies date fixes it), reminder, priority and notes, and saves it
// ("Save Diary" is disabled while the save runs, so a double press stores one item). After the
// save the saved-item callback hands the item to the diary list, the wizard's pages go and
// DiarySavedPage confirms it above the shell. GeneralDiaryPage is the details page of a
// consultation, a document or another item, opened straight from the type page.

#include "clients/diary_wizard_parts.h"
#include "clients/services/diary_details.h"

#include <QCoro/QCoroTask>

class QLineEdit;
class QPlainTextEdit;
namespace ui {
class BusyAction;
class DropDown;
class FieldBox;
} // namespace ui

class DiaryDetailsPage : public DiaryWizardPage {
    Q_OBJECT
public:
    DiaryDetailsPage(DiaryWizardContext context, DiaryFile file, DiaryDraft draft, QWidget *parent = nullptr);

    const DiaryDetailsForm &form() const { return m_form; }
    QLineEdit *descriptionField() const { return m_description; }
    QPlainTextEdit *notesField() const { return m_notes; }
    ui::DropDown *reminderField() const { return m_reminder; }
    ui::DropDown *priorityField() const { return m_priority; }
    DiaryTapField *dateField() const { return m_dateField; }
    // The labels of the info cards shown ("CATEGORY", "DOCUMENT RECEIVED", "DIARY DATE" ...).
    QStringList cardLabels() const { return m_labels; }
    bool isSaving() const;

private:
    void _saveClicked();
    QCoro::Task<void> _save();
    QCoro::Task<void> _pickDate();

    DiaryDetailsForm m_form;
    QStringList m_labels;
    ui::FieldBox *m_descriptionBox;
    QLineEdit *m_description;
    QPlainTextEdit *m_notes;
    ui::DropDown *m_reminder;
    ui::DropDown *m_priority;
    DiaryTapField *m_dateField = nullptr;
    ui::BusyAction *m_saving;
};

class GeneralDiaryPage : public DiaryDetailsPage {
    Q_OBJECT
public:
    GeneralDiaryPage(DiaryWizardContext context, DiaryFile file, const QString &category, const QString &title,
                     QWidget *parent = nullptr);
};

// "Diary Added": the saved item's title, file, day and reminder, and "Done" back to the shell.
class DiarySavedPage : public QWidget, public UserPage {
    Q_OBJECT
public:
    DiarySavedPage(QString userId, QString lawFirm, DiaryEntry entry, QWidget *parent = nullptr);
    const DiaryEntry &entry() const { return m_entry; }

private:
    DiaryEntry m_entry;
};

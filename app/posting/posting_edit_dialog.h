#pragma once

// The edit dialog of a queued entry ("Edit Receipt"): the entry's account and parties shown, its
// posting date, payment method, bank code, (income account,) description, receipt number,
// amount and flags editable. The description is free text, or (descriptionChoices) a drop-down of
// the standard descriptions, numbered, that also offers the entry's own text when it is none of
// them. Update checks the input (the message shows for 4 s in the dialog,
// which stays open) and hands back a new entry; Delete asks first; Cancel changes nothing.
//
//   auto *dialog = new EntryEditDialog(screen, entry, bankChoices, incomeAccounts, descriptionChoices);
//   connect(dialog, &EntryEditDialog::updated, ...);   // the new entry, then the dialog closes
//   connect(dialog, &EntryEditDialog::deleted, ...);   // confirmed, then the dialog closes
//   dialog->open();

#include "core/ui/form_inputs.h"
#include "posting/services/posting_entry.h"

#include <QList>
#include <QPair>

class QCheckBox;

class EntryEditDialog : public ui::FormDialog {
    Q_OBJECT
public:
    EntryEditDialog(QWidget *parent, posting::Entry entry, const QList<QPair<QString, QString>> &bankChoices,
                    const QStringList &incomeAccounts, bool descriptionChoices = false);

    // The entry the dialog's fields make now (the account and parties unchanged).
    posting::Entry entry() const;
    static EntryEditDialog *current();

signals:
    void updated(const posting::Entry &entry);
    void deleted();

private:
    void askToDelete();
    QString descriptionText() const;

    posting::Entry m_item;
    ui::CalendarDateField *m_date;
    ui::DropDown *m_payment;
    ui::DropDown *m_bank;
    ui::DropDown *m_income = nullptr;
    QLineEdit *m_description = nullptr;          // free text
    ui::DropDown *m_descriptionChoice = nullptr; // or a choice
    QLineEdit *m_receiptNo;
    ui::AmountField *m_amount;
    QList<QCheckBox *> m_flags;
};

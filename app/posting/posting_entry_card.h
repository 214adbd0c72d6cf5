#pragma once

// PostingEntryCard: the entry card of a PostingScreen. The account field with its results and
// the picked account, the posting date, payment method, Bank, description (with its presets
// button), income account (fee screens), receipt number, amount, Total Posted (the amount as it
// is typed), the four flags and View Account / Clear / Save / End. Arranged in two rows
// (arrange(true), from 850 px of body width) or in one column.
//
// The card shows and reports; PostingScreenState decides. It reads the form with typed(), sets
// the choices the state holds with showChoices(), and hears the user through the signals.

#include "core/clients/client.h"
#include "core/util/money.h"
#include "posting/posting_config.h"
#include "posting/services/posting_entry.h"

#include <QDate>
#include <QFrame>
#include <QList>
#include <array>
#include <optional>

class AccountSearch;
class BankAccountField;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace ui {
class AccountField;
class AmountField;
class CalendarDateField;
class DropDown;
class FieldBox;
} // namespace ui

class PostingEntryCard : public QFrame {
    Q_OBJECT
public:
    // bankField: the saved bank accounts field (config.bankField SavedAccounts), or null for the
    // list of bank codes. The card binds the account field to search.
    PostingEntryCard(const PostingScreenConfig &config, AccountSearch *search, BankAccountField *bankField,
                     QWidget *parent = nullptr);

    // The form as typed.
    struct Typed {
        QString account;
        QString description;
        QString receiptNumber;
        QString amountText;
        std::optional<Money> amount;
        std::array<bool, 4> flags{}; // post total nil, investment interest, SMS thank you, debit collection
    };
    Typed typed() const;
    // Something typed that an entry would carry (receipt number, amount, a flag, or a description
    // other than automatic; an empty automatic text counts every description).
    bool holdsEntry(const QString &automaticDescription = {}) const;
    // Receipt number or amount typed.
    bool holdsReceiptOrAmount() const;

    // The choices the state holds: date, payment method, bank code and income account.
    void showChoices(QDate date, const QString &payment, const QString &bankCode, const QString &income);
    // After a save or Clear: description back to its text, receipt number, amount and flags empty.
    void clearEntry(const QString &description);
    void setDescription(const QString &text, bool focus = false);
    QString description() const;
    void setPresetsAvailable(bool available);
    // The presets menu under its button; a pick sets the description, "Add New Description" asks
    // the state (addDescriptionRequested).
    void showPresets(const QStringList &presets, bool numbered, bool canAdd);
    // Enabled states while a post runs (idle false) and the picked account.
    void refresh(bool idle, const std::optional<Client> &picked);
    void arrange(bool wide);
    // After a post: the account field, without a selection, for the next entry.
    void placeCursorOnAccount();
    // A refused Save: the field in error, scrolled into view with its label, takes the cursor.
    void showField(posting::Field field);

    ui::AccountField *accountField() const { return m_account; }
    QLineEdit *accountEdit() const;
    BankAccountField *bankField() const { return m_bankField; }

signals:
    void accountEdited(const QString &text);
    void accountTextChanged();
    void clientChosen(Client client);
    void changeAccountRequested();
    void dateChosen(QDate date);
    void paymentChosen(const QString &method);
    void bankChosen(const QString &code);
    void incomeChosen(const QString &account);
    void presetsRequested();
    void addDescriptionRequested();
    void viewAccountRequested();
    void clearRequested();
    void saveRequested();
    void endRequested();
    // The user typed in the account, description, receipt number or amount.
    void typing();

private:
    void buildFields(AccountSearch *search);
    void buildFooter();

    const PostingScreenConfig m_config;
    bool m_wide = false;
    bool m_arranged = false;
    QWidget *m_fields = nullptr;
    ui::AccountField *m_account = nullptr;
    ui::CalendarDateField *m_date = nullptr;
    ui::DropDown *m_payment = nullptr;
    BankAccountField *m_bankField = nullptr;
    ui::DropDown *m_bankCodes = nullptr;
    QLineEdit *m_description = nullptr;
    QToolButton *m_presetButton = nullptr;
    ui::DropDown *m_income = nullptr;
    QLineEdit *m_receiptNo = nullptr;
    ui::AmountField *m_amount = nullptr;
    QLineEdit *m_totalPosted = nullptr;
    QList<QCheckBox *> m_flags;
    QPushButton *m_viewAccount = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_end = nullptr;
    // account (the field itself), date, payment, bank, description, income (or null), receipt,
    // amount, total
    ui::FieldBox *m_dateBox = nullptr, *m_paymentBox = nullptr, *m_bankBox = nullptr, *m_descriptionBox = nullptr,
                 *m_incomeBox = nullptr, *m_receiptBox = nullptr, *m_amountBox = nullptr, *m_totalBox = nullptr;
};

#pragma once

// The client form: one form for a new client and for editing one, configured by a table of its
// fields (label, section, the Client field it fills, required, keyboard, input filter, check).
// No widgets: the form screens (clients/client_form_screen.h) show a box per field and call
// save(); this state holds the texts, the switches and the rules.
//
//   ClientFormState form(ClientFormState::Kind::New, userId);
//   form.setText(0, u"Smit"_s);                            // the fields in table order
//   form.setFileCategory(u"L"_s);
//   const ClientFormState::Result result = co_await form.save();
//   if (result.outcome == ClientFormState::Outcome::Saved) ... result.message ...

#include "core/clients/client.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

namespace client_form {

enum class Keyboard { Text, Phone, Email, Decimal };

struct Field {
    QString label;
    QString section;
    QString Client::*member;
    bool required = false;
    Keyboard keyboard = Keyboard::Text;
    bool amountFilter = false; // edits keep only an amount (see filteredAmount), and the amount is checked
    QString objectName;        // the field's name on screen
};

// "Client Name" ... "Interest Rate": the 17 fields of a new client, in the form's order.
const QList<Field> &newClientFields();
// "Account Number" ... "Interest Rate": the 19 fields of an existing client.
const QList<Field> &editClientFields();

// The field's failure for that text: "<label> is required", "Enter a valid decimal amount" (an
// amount field also when it is empty: it is never saved as 0.00 in place of what was stored),
// or none.
std::optional<QString> fieldError(const Field &field, const QString &text);
// What an amount-filtered field keeps of an edit: the characters that cannot be part of an
// amount dropped (anything but digits and the point: "R1500" and "a1500.00" keep 1500 and
// 1500.00, "1,250" keeps 1250), then the start of the rest that "^\d*\.?\d{0,2}" matches (one
// point, two decimals).
QString filteredAmount(const QString &text);
// Where the cursor stands in filteredAmount(text) when it stood at `cursor` in text.
int filteredCursor(const QString &text, int cursor);
// Trimmed, every "," removed; empty gives "0.00", else the number with two decimals ("1,234.5"
// -> "1234.50", "7" -> "7.00"; what does not read as a number: "0.00").
QString _formatDecimal(const QString &text);

// The file categories of a new client's default account kind: label and value.
struct Category {
    QString label;
    QString value;
};
const QList<Category> &fileCategories();

} // namespace client_form

class ClientFormState : public QObject {
    Q_OBJECT
public:
    enum class Kind { New, Edit };
    enum class Outcome {
        Invalid, // a field failed: its message shows on it, nothing was sent
        Refused, // nothing was sent: message says why (no file category, a client without id)
        Saved,   // message: the success text
        Failed,  // the save failed: message is its text without the first "Exception: "
        Ignored, // a save already runs
    };
    struct Result {
        Outcome outcome = Outcome::Ignored;
        QString message;
        Client client;
    };

    // A new client (empty fields, "Amount" and "Interest Rate" "0", active) or the client to edit
    // (every field as stored).
    ClientFormState(Kind kind, QString userId, Client client = {}, QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    const QList<client_form::Field> &fields() const { return *m_fields; }
    const Client &original() const { return m_original; }
    const QStringList &texts() const { return m_texts; }
    void setText(int field, const QString &text);
    // The failures of the last save() by field (empty for a field that passed).
    const QStringList &errors() const { return m_errors; }

    bool active() const { return m_active; }
    void setActive(bool on);
    bool debtors() const { return m_debtors; } // the edit form's second switch
    void setDebtors(bool on);
    // A new client's account kind: a Z account has no file category.
    bool zAccount() const { return m_zAccount; }
    void setZAccount(bool on); // either way the chosen category is cleared
    const std::optional<QString> &fileCategory() const { return m_category; }
    void setFileCategory(std::optional<QString> category);
    bool isSaving() const { return m_saving; }
    // Whether the form differs from what it opened with (a text, a switch, the account kind or
    // a file category chosen): leaving it then loses the user's input.
    bool hasChanges() const;

    // The record the form would save now.
    Client client() const;
    // Checks the fields, then saves through ClientApi::saveClient.
    QCoro::Task<Result> save();

signals:
    void changed();

private:
    bool validate();

    Kind m_kind;
    QString m_userId;
    Client m_original;
    const QList<client_form::Field> *m_fields;
    QStringList m_texts;
    QStringList m_openTexts;
    QStringList m_errors;
    bool m_active = true;
    bool m_debtors = false;
    bool m_zAccount = false;
    std::optional<QString> m_category;
    bool m_saving = false;
    bool m_openActive = true;
    bool m_openDebtors = false;
};

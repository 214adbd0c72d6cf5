#pragma once

// The queued entry of the posting, reversal and fee screens, its JSON forms, the checks of the
// entry form and of the edit dialog, and the description rules.
//
//   posting::Entry e = ...;                       // made by Save, replaced by the edit dialog
//   ordered_json j = posting::entryJson(e, posting::EntryForm::WithOpenedDate, openedOn);
//   if (auto problem = posting::formProblem(draft)) showMessage(problem->text); // and its field

#include "core/util/json.h"
#include "core/util/money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace posting {

// One queued receipt, cheque or fee. Made whole by Save or by the edit dialog's Update and never
// changed afterwards.
struct Entry {
    QString accountNumber;
    QString incomeAccount; // fee entries only ("ZF0001" ...); empty on the other screens
    QString parties;
    QDate postingDate;
    QString description;
    QString receiptNumber;
    Money amount;
    QString paymentMethod = QStringLiteral("EFT");
    QString bankNumber;
    bool postTotalNil = false;
    bool investmentInterest = false;
    bool smsThankYou = false;
    bool debitCollection = false;

    bool operator==(const Entry &) const = default;
};

// Which members an entry's JSON object carries (keys always in this order: accountNumber,
// [incomeAccount], parties, postingDate, [rdatm], description, receiptNumber, amount,
// paymentMethod, bankNumber, postTotalNil, investmentInterest, smsThankYou, debitCollection).
enum class EntryForm {
    Plain,          // no "rdatm"
    WithOpenedDate, // "rdatm": the day the screen was opened, YYYYMMDD
    Fee,            // "incomeAccount", and "rdatm" equal to "postingDate" (YYYY-MM-DD)
};

// The entry's object; openedOn is used by WithOpenedDate only. "amount" is a JSON number with
// a decimal point (1500 -> 1500.0, 1234.5 -> 1234.5).
ordered_json entryJson(const Entry &entry, EntryForm form, QDate openedOn = {});

// The sum of the amounts, in queue order.
Money total(const QList<Entry> &entries);

// The amount as typed: every "," removed, at most two decimals; none for anything else.
std::optional<Money> readAmount(const QString &text);
// An amount that may be queued: a number greater than 0.
bool isValidAmount(const std::optional<Money> &amount);

// What the entry form holds when Save is pressed.
struct FormDraft {
    bool accountPicked = false;
    QString account;
    QString description;
    QString receiptNumber;
    QString amountText;
};
// A refused Save or Update: the field the user is taken to, and the message that says why.
enum class Field { Account, Description, ReceiptNumber, Amount };
struct Problem {
    Field field;
    QString text;
};

// The first failing check of Save, in order, with its field and message; none when the entry
// may be queued. The texts are those of every posting, reversal and fee screen.
std::optional<Problem> formProblem(const FormDraft &draft);

// What the edit dialog holds when Update is pressed.
struct DialogDraft {
    QString description;
    QString receiptNumber;
    QString amountText;
};
std::optional<Problem> dialogProblem(const DialogDraft &draft);

// The twenty standard fee descriptions, in their order.
const QStringList &standardDescriptions();
// "1) Attorney & Client Fee": the standard list numbered from 1.
QString numbered(int position, const QString &text);

// The cheque screens' description presets for the account text (trimmed, upper-cased): ZT0001
// and BP0000 have presets; every other account none.
enum class Ledger { Trust, Business };
QStringList chequePresets(Ledger ledger, const QString &account);
// The description a cheque screen puts in when an account is picked.
QString defaultChequeDescription(Ledger ledger, const QString &account, const QString &parties);

} // namespace posting

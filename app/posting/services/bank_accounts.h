#pragma once

// The firm's saved bank accounts, per ledger (trust or business): the fixed bank lists, the
// stored lists ("trust_accounts", "business_accounts": every user's accounts of the machine),
// the server's list (get_bank_accounts.php), their merge, a pick, and the save of a new account
// (save_bank_accounts.php) from the bank account details pages.
//
//   auto loading = bank_accounts::load(Ledger::Trust, userId);       // local + server, merged
//   std::optional<QList<ordered_json>> merged = co_await std::move(loading);
//   if (!self) co_return;                                             // closed: nothing written
//   if (merged) bank_accounts::storeMerged(Ledger::Trust, *merged, userId);
//
// An account is a JSON object read under its camel-case keys, else its snake-case twins
// ("bankCode" / "bank_code" ...). Failures of the load go to the debug log only.

#include "posting/services/posting_entry.h"

#include "core/util/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QString>
#include <chrono>
#include <optional>

namespace bank_accounts {

using Ledger = posting::Ledger;

// The time limits of the two requests: the list (20 s) and the save (30 s). Tests shorten them.
extern std::chrono::milliseconds loadLimit;
extern std::chrono::milliseconds saveLimit;

struct Bank {
    QString code;
    QString name;
    QString logo; // an asset path such as "assets/icon/fnb.png"
};

// FNB, ABSA, STANDARD BANK, NEDBANK, CAPITEC: Y1 Y2 Y3 Y4 N1 (trust), B1 to B5 (business).
QList<Bank> fixedBanks(Ledger ledger);
std::optional<Bank> bankFor(Ledger ledger, const QString &code);

QString accountType(Ledger ledger);   // "TRUST", "BUSINESS"
QString preferenceKey(Ledger ledger); // "trust_accounts", "business_accounts"

// The account's value under the camel-case key, else the snake-case key, as text; none when
// both are absent.
std::optional<QString> field(const ordered_json &account, const char *camel, const char *snake);
QString fieldText(const ordered_json &account, const char *camel, const char *snake);
// "<bankCode>_<accountNumber>", each trimmed.
QString accountKey(const ordered_json &account);
// The item is an object of this user and ledger ("userId"/"user_id" as text equal to the id,
// "accountType"/"account_type" in capitals equal to the ledger's type).
bool belongsTo(const ordered_json &item, qint64 userId, Ledger ledger);

// Reads the user's local accounts of the ledger and the server's (20 s at most), merged by
// accountKey (local ones first; the server's version replaces a local one in its place). None
// when there is no user id (or it is below 1). A failed server request leaves the local ones.
QCoro::Task<std::optional<QList<ordered_json>>> load(Ledger ledger, QString fallbackUserId);

// Rewrites the stored list: every item that is not the user's of this ledger, in its order,
// then the merged accounts. One write. Nothing without a store or a user id.
void storeMerged(Ledger ledger, const QList<ordered_json> &merged, QString fallbackUserId);

// A pick: the stored list keeps every item that is not the user's of this ledger and ends with
// a copy of the account ("userId", "accountType", "isDefault" true), written in one overwrite;
// then the account's number and bank code go to "selected_<trust|business>_account_number" and
// "..._bank_code". Nothing is written without a store or a user id.
void storePick(Ledger ledger, const ordered_json &account, QString fallbackUserId);

// What the details page sends.
struct NewAccount {
    QString fallbackUserId;
    QString bankCode;
    QString bankName;
    QString bankLogo;
    QString accountName;   // trimmed before use
    QString accountNumber; // trimmed before use
    QString branchCode;    // trimmed before use
};

// The page's texts and the type it sends and stores.
struct DetailsTexts {
    QString title;       // "Trust Bank Account"
    QString intro;       // "Enter your trust account details"
    QString nameLabel;   // "Trust Account Name"
    QString nameMissing; // "Please enter the trust account name."
    QString saveLabel;   // "Save Trust Account"
    QString saved;       // "Trust account saved successfully."
    QString notSaved;    // "Could not save the trust account."
    QString accountType; // "TRUST" / "Business": sent, stored and handed back
};
DetailsTexts detailsTexts(Ledger ledger);

// Saves the account on the server (30 s at most), then in the ledger's stored list (an equal
// user, bank code and account number is replaced; the new entry goes last). Returns the map
// handed back to the opening screen: bankCode, bankName, bankLogo, accountName, accountNumber,
// branchCode, accountType. Fails with failures::Exception carrying the page's message.
QCoro::Task<QMap<QString, QString>> save(Ledger ledger, NewAccount account);

} // namespace bank_accounts

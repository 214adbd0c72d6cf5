#pragma once

// The configurations of the four posting screens, and the named values the reversal and fee
// screens share with them. Each screen's configuration is written whole; a value two screens
// share comes from one of the helpers below, never from another screen's configuration.

#include "posting/posting_config.h"

namespace posting_configs {

PostingScreenConfig trustReceipts();
PostingScreenConfig trustCheques();
PostingScreenConfig businessReceipts();
PostingScreenConfig businessCheques();

// ---- The batch post ----
// The texts every batch post shares ("There are no receipts to post.", " receipt(s) posted
// successfully. Total: R ", " receipt(s):"), with the screen's endpoint, list key and entry form.
posting::BatchRules batch(QString endpoint, QString listKey, posting::EntryForm form);
// A post of cheques ("cheques", "There are no Cheques to post."), reported in `unit`s: "receipt"
// or "cheque" (" cheque(s) posted successfully. ...", " cheque(s):").
posting::BatchRules chequeBatch(QString endpoint, const QString &unit);
// The texts of a post without a user id.
QString noUserIdLogOut();        // "User ID not found. Please log out and log in again."
QString noUserIdInPreferences(); // "User ID not found in saved preferences. Please log in again."
QString noUserId();              // "User ID not found. Please log in again."

// ---- Queue card ----
QString receiptsEmptyNote(); // "No receipts added. Complete the form above and click Save."
QString chequesEmptyNote();  // "No Cheques added. Complete the form above and click Save."

// ---- Bank ----
// Codes as texts: codes({"Y1", "Y2"}).
QStringList codes(std::initializer_list<const char *> list);
// "Y1", "Y2", "Y3", "Y4", "N1", "N2", "N3", "J1": the fee screens' Bank list and several edit
// dialogs' lists.
QStringList allBankCodes();
// The edit dialog's Bank list: codes shown as themselves, with an optional label for "N2".
QList<QPair<QString, QString>> bankChoices(const QStringList &codes, const QString &n2Label = {});
// The cheque screens' list: "N2" first under its label, then the others of allBankCodes().
QList<QPair<QString, QString>> n2FirstBankChoices(const QString &n2Label);
// The Bank field beside a narrower account field (the trust reversal and fee screens).
inline constexpr int kFixedBankWidth = 125;

// ---- Description ----
// The standard descriptions, numbered, whatever the account.
std::function<QStringList(const QString &)> standardPresets();
// The cheque screens' presets for the account typed.
std::function<QStringList(const QString &)> chequePresets(posting::Ledger ledger);
// The description rule "put this text in when the description is blank".
std::function<std::optional<QString>(const Client &, const QString &)> prefixWhenBlank(QString text);
// The cheque screens' rule: always the account's default description.
std::function<std::optional<QString>(const Client &, const QString &)> chequeDefault(posting::Ledger ledger);

// ---- Navigation ----
PostingScreenConfig::NavButton nav(const char *label, const char *page);

} // namespace posting_configs

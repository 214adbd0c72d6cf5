#pragma once

// The configurations of the four posting screens, and the pieces the reversal and fee screens
// take from them.

#include "posting/posting_config.h"

namespace posting_configs {

PostingScreenConfig trustReceipts();
PostingScreenConfig trustCheques();
PostingScreenConfig businessReceipts();
PostingScreenConfig businessCheques();

// The texts every batch post shares, with the screen's endpoint, list key and entry form.
posting::BatchRules batch(QString endpoint, QString listKey, posting::EntryForm form);
// Codes as texts: codes({"Y1", "Y2"}).
QStringList codes(std::initializer_list<const char *> list);
// The edit dialog's Bank list: codes shown as themselves, with an optional label for "N2".
QList<QPair<QString, QString>> bankChoices(const QStringList &codes, const QString &n2Label = {});
// The standard descriptions, numbered, whatever the account.
std::function<QStringList(const QString &)> standardPresets();
// The description rule "put this text in when the description is blank".
std::function<std::optional<QString>(const Client &, const QString &)> prefixWhenBlank(QString text);
// The cheque screens' rule: always the account's default description.
std::function<std::optional<QString>(const Client &, const QString &)> chequeDefault(posting::Ledger ledger);
// A navigation button.
PostingScreenConfig::NavButton nav(const char *label, const char *page, bool asksFirst = false);

} // namespace posting_configs

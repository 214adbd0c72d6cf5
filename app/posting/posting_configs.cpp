#include "posting/posting_configs.h"

namespace posting_configs {

posting::BatchRules batch(QString endpoint, QString listKey, posting::EntryForm form)
{
    posting::BatchRules r;
    r.endpoint = std::move(endpoint);
    r.listKey = std::move(listKey);
    r.form = form;
    r.emptyQueueText = QStringLiteral("There are no receipts to post.");
    r.successText = QStringLiteral(" receipt(s) posted successfully. Total: R ");
    r.failureUnit = QStringLiteral(" receipt(s):");
    return r;
}

posting::BatchRules chequeBatch(QString endpoint, const QString &unit)
{
    posting::BatchRules r = batch(std::move(endpoint), QStringLiteral("cheques"), posting::EntryForm::Plain);
    r.emptyQueueText = QStringLiteral("There are no Cheques to post.");
    r.successText = QStringLiteral(" %1(s) posted successfully. Total: R ").arg(unit);
    r.failureUnit = QStringLiteral(" %1(s):").arg(unit);
    return r;
}

QString noUserIdLogOut()
{
    return QStringLiteral("User ID not found. Please log out and log in again.");
}

QString noUserIdInPreferences()
{
    return QStringLiteral("User ID not found in saved preferences. Please log in again.");
}

QString noUserId()
{
    return QStringLiteral("User ID not found. Please log in again.");
}

QString receiptsEmptyNote()
{
    return QStringLiteral("No receipts added. Complete the form above and click Save.");
}

QString chequesEmptyNote()
{
    return QStringLiteral("No Cheques added. Complete the form above and click Save.");
}

QStringList codes(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *c : list)
        out << QString::fromLatin1(c);
    return out;
}

QStringList allBankCodes()
{
    return codes({"Y1", "Y2", "Y3", "Y4", "N1", "N2", "N3", "J1"});
}

QList<QPair<QString, QString>> bankChoices(const QStringList &codes, const QString &n2Label)
{
    QList<QPair<QString, QString>> out;
    for (const QString &c : codes)
        out.append({c, c == QLatin1String("N2") && !n2Label.isEmpty() ? n2Label : c});
    return out;
}

QList<QPair<QString, QString>> n2FirstBankChoices(const QString &n2Label)
{
    QStringList list = allBankCodes();
    list.removeAll(QStringLiteral("N2"));
    list.prepend(QStringLiteral("N2"));
    return bankChoices(list, n2Label);
}

std::function<QStringList(const QString &)> standardPresets()
{
    return [](const QString &) { return posting::standardDescriptions(); };
}

std::function<QStringList(const QString &)> chequePresets(posting::Ledger ledger)
{
    return [ledger](const QString &account) { return posting::chequePresets(ledger, account); };
}

std::function<std::optional<QString>(const Client &, const QString &)> prefixWhenBlank(QString text)
{
    return [text](const Client &, const QString &current) -> std::optional<QString> {
        if (current.trimmed().isEmpty())
            return text;
        return std::nullopt;
    };
}

std::function<std::optional<QString>(const Client &, const QString &)> chequeDefault(posting::Ledger ledger)
{
    return [ledger](const Client &client, const QString &) -> std::optional<QString> {
        return posting::defaultChequeDescription(ledger, client.acno, client.parties());
    };
}

PostingScreenConfig::NavButton nav(const char *label, const char *page)
{
    return {QString::fromLatin1(label), QString::fromLatin1(page), QString()};
}

PostingScreenConfig trustReceipts()
{
    PostingScreenConfig c;
    c.className = QStringLiteral("TrustReceiptsScreen");
    c.title = QStringLiteral("Posting of Trust Receipts");
    c.cardTitle = QStringLiteral("POSTING OF TRUST RECEIPTS");
    c.ledger = posting::Ledger::Trust;
    c.defaultBankCode = QStringLiteral("N2");
    c.descriptionLabel = QStringLiteral("Fee Description");
    c.descriptionPresets = standardPresets();
    c.numberPresets = true;
    c.descriptionLockedWhilePosting = true;
    c.descriptionAfterClear = QStringLiteral("TRec ");
    c.descriptionOnPick = prefixWhenBlank(QStringLiteral("TRec "));
    c.queueTitle = QStringLiteral("Receipts to Post");
    c.emptyNote = receiptsEmptyNote();
    c.post = batch(QStringLiteral("insert_transactions_drevanti.php"), QStringLiteral("receipts"),
                   posting::EntryForm::WithOpenedDate);
    c.post.missingUserIdText = noUserIdLogOut();
    c.post.singleBreaksInJsonText = true;
    c.post.logTitle = QStringLiteral("POSTING TRUST RECEIPTS");
    c.post.bannerLength = 46;
    c.editBankChoices = bankChoices(allBankCodes());
    c.leave = PostingScreenConfig::Leave::AskFirst;
    c.ask = {QStringLiteral("receipt"), QStringLiteral("receipts"), QStringLiteral("Receipts"), QStringLiteral("TRec")};
    c.navButtons = {nav("Trust CashBook", "TrustCashbookScreen"), nav("Trust Cheque", "TrustChequesScreen"),
                    nav("Fees - Business General", "FeesScreen")};
    return c;
}

PostingScreenConfig trustCheques()
{
    PostingScreenConfig c;
    c.className = QStringLiteral("TrustChequesScreen");
    c.title = QStringLiteral("Posting of Trust Cheques");
    c.cardTitle = QStringLiteral("POSTING OF TRUST CHEQUES");
    c.ledger = posting::Ledger::Trust;
    c.defaultBankCode = QStringLiteral("N2");
    c.descriptionLabel = QStringLiteral("Description");
    c.descriptionHint = QStringLiteral("Receipt description");
    c.descriptionPresets = chequePresets(posting::Ledger::Trust);
    c.descriptionLockedWhilePosting = false;
    c.descriptionOnPick = chequeDefault(posting::Ledger::Trust);
    c.queueTitle = QStringLiteral("Cheques to Post");
    c.emptyNote = chequesEmptyNote();
    c.post = chequeBatch(QStringLiteral("insert_cheque_transactions_drevanti.php"), QStringLiteral("receipt"));
    c.post.missingUserIdText = noUserIdInPreferences();
    c.post.logTitle = QStringLiteral("POSTING TRUST CHEQUES");
    c.editBankChoices = n2FirstBankChoices(QStringLiteral("Drevanti Trust"));
    c.leave = PostingScreenConfig::Leave::AskFirst;
    c.ask = {QStringLiteral("cheque"), QStringLiteral("cheques"), QStringLiteral("Cheques"), QStringLiteral("TRec")};
    c.navButtons = {nav("Trust Receipt", "TrustReceiptsScreen"), nav("Trust CashBook", "TrustCashbookScreen"),
                    nav("Fees - Business General", "FeesScreen")};
    return c;
}

PostingScreenConfig businessReceipts()
{
    PostingScreenConfig c;
    c.className = QStringLiteral("BusinessReceiptsScreen");
    c.title = QStringLiteral("Posting of Business Receipts");
    c.cardTitle = QStringLiteral("POSTING OF BUSINESS RECEIPTS");
    c.ledger = posting::Ledger::Business;
    c.defaultBankCode = QStringLiteral("N2");
    c.descriptionLabel = QStringLiteral("Fee Description");
    c.descriptionPresets = standardPresets();
    c.numberPresets = true;
    c.descriptionLockedWhilePosting = true;
    c.descriptionAfterClear = QStringLiteral("BRec ");
    c.descriptionOnPick = prefixWhenBlank(QStringLiteral("BRec "));
    c.queueTitle = QStringLiteral("Receipts to Post");
    c.emptyNote = receiptsEmptyNote();
    c.post = batch(QStringLiteral("insert_btransactions_drevanti.php"), QStringLiteral("receipts"),
                   posting::EntryForm::WithOpenedDate);
    c.post.missingUserIdText = noUserId();
    c.post.logTitle = QStringLiteral("POSTING BUSINESS RECEIPTS");
    c.editBankChoices = bankChoices(codes({"B1", "B2", "B3", "B4", "N1", "N2", "N3", "J1"}));
    c.leave = PostingScreenConfig::Leave::Guard;
    c.navButtons = {nav("Business CashBook", "BusinessCashbookScreen"), nav("Business Cheque", "BusinessChequesScreen"),
                    nav("Fees - Business General", "FeesBScreen")};
    return c;
}

PostingScreenConfig businessCheques()
{
    PostingScreenConfig c;
    c.className = QStringLiteral("BusinessChequesScreen");
    c.title = QStringLiteral("Posting of Business Cheques");
    c.cardTitle = QStringLiteral("POSTING OF BUSINESS CHEQUES");
    c.ledger = posting::Ledger::Business;
    c.defaultBankCode = QStringLiteral("N2");
    c.descriptionLabel = QStringLiteral("Description");
    c.descriptionHint = QStringLiteral("Receipt description");
    c.descriptionPresets = chequePresets(posting::Ledger::Business);
    c.descriptionLockedWhilePosting = false;
    c.descriptionOnPick = chequeDefault(posting::Ledger::Business);
    c.queueTitle = QStringLiteral("Cheques to Post");
    c.emptyNote = chequesEmptyNote();
    c.post = chequeBatch(QStringLiteral("insert_cheque_btransactions_drevanti.php"), QStringLiteral("cheque"));
    c.post.missingUserIdText = noUserId();
    c.post.logTitle = QStringLiteral("POSTING BUSINESS CHEQUES");
    c.editBankChoices = n2FirstBankChoices(QStringLiteral("Drevanti Bus"));
    c.leave = PostingScreenConfig::Leave::Guard;
    c.navButtons = {nav("Business Receipt", "BusinessReceiptsScreen"),
                    nav("Business CashBook", "BusinessCashbookScreen"), nav("Fees - Business General", "FeesBScreen")};
    return c;
}

} // namespace posting_configs

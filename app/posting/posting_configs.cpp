/*
 * Builds the settings for the four posting screens: trust and business receipts and cheques. Each
 * screen function starts from a receipts or cheques base and fills in its titles, ledger,
 * batch-post rules, edit-dialog bank list and navigation buttons, then returns the whole value by
 * copy. The small helpers return plain values, or lambdas that capture their arguments by value,
 * so a configuration stays valid after the helper returns. The description lambdas take the picked
 * client and the current text, and return either a replacement description or nothing. The
 * business screens set no leave rule or ask texts, so those keep PostingScreenConfig's defaults.
 */
#include "posting/posting_configs.h"

namespace posting_configs {

posting::BatchRules batch(QString endpoint, QString listKey, posting::EntryForm form)
{
    // Fills only the endpoint, list key, entry form and three receipt-worded texts. Every other
    // BatchRules field keeps its default, so each screen sets its own user-id text and log title
    // afterwards. The cheque screens overwrite the empty-queue text, and business cheques also
    // overwrite the success and failure units.
    posting::BatchRules r;
    r.endpoint = std::move(endpoint);
    r.listKey = std::move(listKey);
    r.form = form;
    r.emptyQueueText = QStringLiteral("There are no receipts to post.");
    r.successText = QStringLiteral(" receipt(s) posted successfully. Total: R ");
    r.failureUnit = QStringLiteral(" receipt(s):");
    return r;
}

QList<QPair<QString, QString>> bankChoices(const QStringList &codes, const QString &n2Label)
{
    QList<QPair<QString, QString>> out;
    for (const QString &c : codes)
        out.append({c, c == QLatin1String("N2") && !n2Label.isEmpty() ? n2Label : c});
    return out;
}

std::function<QStringList(const QString &)> standardPresets()
{
    // The account typed is ignored, so every account gets the same standard list.
    return [](const QString &) { return posting::standardDescriptions(); };
}

std::function<std::optional<QString>(const Client &, const QString &)> prefixWhenBlank(QString text)
{
    return [text](const Client &, const QString &current) -> std::optional<QString> {
        // Whitespace counts as blank: "  " yields the text (for example "TRec "), while "Fee"
        // yields nullopt, so no replacement is offered.
        if (current.trimmed().isEmpty())
            return text;
        return std::nullopt;
    };
}

std::function<std::optional<QString>(const Client &, const QString &)> chequeDefault(posting::Ledger ledger)
{
    return [ledger](const Client &client, const QString &) -> std::optional<QString> {
        // The current text is ignored, so a description is returned whatever the field holds,
        // built from the ledger, the account number and the parties.
        return posting::defaultChequeDescription(ledger, client.acno, client.parties());
    };
}

PostingScreenConfig::NavButton nav(const char *label, const char *page, bool asksFirst)
{
    // The third member is left as an empty QString.
    return {QString::fromLatin1(label), QString::fromLatin1(page), QString(), asksFirst};
}

QStringList codes(std::initializer_list<const char *> list)
{
    QStringList out;
    // Each literal is read as Latin-1, which covers the two-character ASCII codes passed here.
    for (const char *c : list)
        out << QString::fromLatin1(c);
    return out;
}

namespace {
PostingScreenConfig receiptsBase()
{
    PostingScreenConfig c;
    c.descriptionLabel = QStringLiteral("Fee Description");
    c.descriptionPresets = standardPresets();
    c.numberPresets = true;
    // True keeps the entry card's description field and preset button disabled while a post runs;
    // the cheque base sets it false so they stay usable.
    c.descriptionLockedWhilePosting = true;
    c.queueTitle = QStringLiteral("Receipts to Post");
    c.emptyNote = QStringLiteral("No receipts added. Complete the form above and click Save.");
    return c;
}

PostingScreenConfig chequesBase(posting::Ledger ledger)
{
    PostingScreenConfig c;
    c.descriptionLabel = QStringLiteral("Description");
    c.descriptionHint = QStringLiteral("Receipt description");
    // Cheque presets depend on the ledger and on the account typed, so the lambda keeps the ledger
    // and receives the account at each call.
    c.descriptionPresets = [ledger](const QString &account) { return posting::chequePresets(ledger, account); };
    c.descriptionLockedWhilePosting = false;
    c.descriptionOnPick = chequeDefault(ledger);
    c.queueTitle = QStringLiteral("Cheques to Post");
    c.emptyNote = QStringLiteral("No Cheques added. Complete the form above and click Save.");
    return c;
}
} // namespace

PostingScreenConfig trustReceipts()
{
    PostingScreenConfig c = receiptsBase();
    c.className = QStringLiteral("TrustReceiptsScreen");
    c.title = QStringLiteral("Posting of Trust Receipts");
    c.cardTitle = QStringLiteral("POSTING OF TRUST RECEIPTS");
    c.ledger = posting::Ledger::Trust;
    c.descriptionAfterClear = QStringLiteral("TRec ");
    // The same prefix serves twice: it is the text put back after clearing, and it is offered when
    // an account is picked while the description is blank.
    c.descriptionOnPick = prefixWhenBlank(QStringLiteral("TRec "));
    c.post = batch(QStringLiteral("insert_transactions_drevanti.php"), QStringLiteral("receipts"),
                   posting::EntryForm::WithOpenedDate);
    c.post.missingUserIdText = QStringLiteral("User ID not found. Please log out and log in again.");
    c.post.singleBreaksInJsonText = true;
    c.post.logTitle = QStringLiteral("POSTING TRUST RECEIPTS");
    c.post.bannerLength = 46;
    // No N2 label is passed here, so N2 appears as its code.
    c.editBankChoices = bankChoices(codes({"Y1", "Y2", "Y3", "Y4", "N1", "N2", "N3", "J1"}));
    c.leave = PostingScreenConfig::Leave::AskFirst;
    c.ask = {QStringLiteral("receipt"), QStringLiteral("receipts"), QStringLiteral("Receipts"), QStringLiteral("TRec")};
    c.navButtons = {nav("Trust CashBook", "TrustCashbookScreen", true), nav("Trust Cheque", "TrustChequesScreen"),
                    nav("Fees - Business General", "FeesScreen")};
    return c;
}

PostingScreenConfig trustCheques()
{
    PostingScreenConfig c = chequesBase(posting::Ledger::Trust);
    c.className = QStringLiteral("TrustChequesScreen");
    c.title = QStringLiteral("Posting of Trust Cheques");
    c.cardTitle = QStringLiteral("POSTING OF TRUST CHEQUES");
    c.ledger = posting::Ledger::Trust;
    c.post = batch(QStringLiteral("insert_cheque_transactions_drevanti.php"), QStringLiteral("cheques"),
                   posting::EntryForm::Plain);
    c.post.emptyQueueText = QStringLiteral("There are no Cheques to post.");
    c.post.missingUserIdText = QStringLiteral("User ID not found in saved preferences. Please log in again.");
    c.post.logTitle = QStringLiteral("POSTING TRUST CHEQUES");
    // N2 is listed first and shown under the given label; the other codes keep their own text.
    c.editBankChoices =
        bankChoices(codes({"N2", "Y1", "Y2", "Y3", "Y4", "N1", "N3", "J1"}), QStringLiteral("Drevanti Trust"));
    c.leave = PostingScreenConfig::Leave::AskFirst;
    c.ask = {QStringLiteral("cheque"), QStringLiteral("cheques"), QStringLiteral("Cheques"), QStringLiteral("TRec")};
    c.navButtons = {nav("Trust Receipt", "TrustReceiptsScreen", true), nav("Trust CashBook", "TrustCashbookScreen"),
                    nav("Fees - Business General", "FeesScreen")};
    return c;
}

PostingScreenConfig businessReceipts()
{
    PostingScreenConfig c = receiptsBase();
    c.className = QStringLiteral("BusinessReceiptsScreen");
    c.title = QStringLiteral("Posting of Business Receipts");
    c.cardTitle = QStringLiteral("POSTING OF BUSINESS RECEIPTS");
    c.ledger = posting::Ledger::Business;
    c.descriptionAfterClear = QStringLiteral("BRec ");
    c.descriptionOnPick = prefixWhenBlank(QStringLiteral("BRec "));
    c.post = batch(QStringLiteral("insert_btransactions_drevanti.php"), QStringLiteral("receipts"),
                   posting::EntryForm::WithOpenedDate);
    c.post.missingUserIdText = QStringLiteral("User ID not found. Please log in again.");
    c.post.logTitle = QStringLiteral("POSTING BUSINESS RECEIPTS");
    // The business list has B codes where the trust receipts list has Y codes.
    c.editBankChoices = bankChoices(codes({"B1", "B2", "B3", "B4", "N1", "N2", "N3", "J1"}));
    c.navButtons = {nav("Business CashBook", "BusinessCashbookScreen"), nav("Business Cheque", "BusinessChequesScreen"),
                    nav("Fees - Business General", "FeesBScreen")};
    return c;
}

PostingScreenConfig businessCheques()
{
    PostingScreenConfig c = chequesBase(posting::Ledger::Business);
    c.className = QStringLiteral("BusinessChequesScreen");
    c.title = QStringLiteral("Posting of Business Cheques");
    c.cardTitle = QStringLiteral("POSTING OF BUSINESS CHEQUES");
    c.ledger = posting::Ledger::Business;
    c.post = batch(QStringLiteral("insert_cheque_btransactions_drevanti.php"), QStringLiteral("cheques"),
                   posting::EntryForm::Plain);
    c.post.emptyQueueText = QStringLiteral("There are no Cheques to post.");
    c.post.missingUserIdText = QStringLiteral("User ID not found. Please log in again.");
    // Only this screen rewords the counts as cheques; trust cheques keep the receipt wording set
    // by batch().
    c.post.successText = QStringLiteral(" cheque(s) posted successfully. Total: R ");
    c.post.failureUnit = QStringLiteral(" cheque(s):");
    c.post.logTitle = QStringLiteral("POSTING BUSINESS CHEQUES");
    c.editBankChoices =
        bankChoices(codes({"N2", "Y1", "Y2", "Y3", "Y4", "N1", "N3", "J1"}), QStringLiteral("Drevanti Bus"));
    c.navButtons = {nav("Business Receipt", "BusinessReceiptsScreen"),
                    nav("Business CashBook", "BusinessCashbookScreen"), nav("Fees - Business General", "FeesBScreen")};
    return c;
}

} // namespace posting_configs

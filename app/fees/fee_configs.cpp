/*
 * Builds the posting configurations of the two fee screens from one shared base. fees() fills in
 * what both screens share: the bank codes with Y1 as default, the description presets with a
 * stored custom list, three income accounts, the queue texts and a batch post of receipts to
 * fees.php. feesScreen() and feesBScreen() each take that base and set their ledger, their user-id
 * handling and their navigation buttons.
 */
#include "fees/fee_configs.h"

#include "core/prefs/user_session.h"
#include "fees/services/fee_descriptions.h"
#include "posting/posting_configs.h"

namespace fee_configs {

namespace {
// className and cardTitle are Latin-1 literals; they are the only inputs that differ between the
// two screens at this stage.
PostingScreenConfig fees(const char *className, const char *cardTitle)
{
    PostingScreenConfig c;
    c.className = QString::fromLatin1(className);
    c.title = QStringLiteral("Posting of Fees");
    c.cardTitle = QString::fromLatin1(cardTitle);

    // Y1 is both the default and the first code in the list. The fee screens offer no ALL entry,
    // unlike the trial balance's bank list.
    c.defaultBankCode = QStringLiteral("Y1");
    c.bankField = PostingScreenConfig::BankField::CodeList;
    c.bankCodes = posting_configs::codes({"Y1", "Y2", "Y3", "Y4", "N1", "N2", "N3", "J1"});
    c.accountShares = 2;
    c.bankWidth = 125;

    c.descriptionLabel = QStringLiteral("Fee Description");
    c.descriptionPresets = posting_configs::standardPresets();
    c.numberPresets = true;
    c.presetTooltip = QStringLiteral("Select fee description");
    c.descriptionLockedWhilePosting = true;
    // Both the starting description and the one used after Clear are the first standard
    // description, so clearing returns the field to its opening value.
    c.descriptionAtStart = posting::standardDescriptions().first();
    c.descriptionAfterClear = posting::standardDescriptions().first();
    // One list for every user and both screens, read when the screen opens.
    c.customDescriptions.load = [](QStringList presets) {
        return fee_descriptions::withStored(std::move(presets), UserSession::preferences());
    };
    // add edits the screen's list in place and stores through the session preferences; its result
    // is returned unchanged.
    c.customDescriptions.add = [](QStringList &list, const QString &text) {
        return fee_descriptions::add(list, text, UserSession::preferences());
    };

    c.incomeAccounts = posting_configs::codes({"ZF0001", "ZF0002", "ZF0003"});

    c.queueTitle = QStringLiteral("Fees to Post");
    c.emptyNote = QStringLiteral("No receipts added. Complete the form above and click Save.");

    c.post = posting_configs::batch(QStringLiteral("fees.php"), QStringLiteral("receipts"), posting::EntryForm::Fee);
    c.post.logTitle = QStringLiteral("POSTING FEES");

    // The edit dialog's bank choices come from the same codes as the form, so an entry's bank is
    // changed among the codes the form offers.
    c.editBankChoices = posting_configs::bankChoices(c.bankCodes);
    c.editDescriptionChoices = true;
    c.leave = PostingScreenConfig::Leave::Guard;
    return c;
}

// "TT Journal", "Transfer to Bus", the ledger's receipt and cheque screens, and the business
// balances (from both screens).
QList<PostingScreenConfig::NavButton> navigation(const char *receipt, const char *receiptPage, const char *cheque,
                                                 const char *chequePage)
{
    // The first four buttons come from nav(); the balances button is written out because it
    // carries a third value, "business".
    return {
        posting_configs::nav("TT Journal", "TransferJournalScreen"),
        posting_configs::nav("Transfer to Bus", "TrustBusinessTransferScreen"),
        posting_configs::nav(receipt, receiptPage),
        posting_configs::nav(cheque, chequePage),
        {QStringLiteral("Balances of Accounts"), QStringLiteral("BalancesEnquiryScreen"), QStringLiteral("business")}};
}
} // namespace

PostingScreenConfig feesScreen()
{
    PostingScreenConfig c = fees("FeesScreen", "POSTING OF FEES");
    // The trust screen only sets the message for a missing user id; unlike the business screen, it
    // leaves requireUserId and integerCountOnly unset.
    c.ledger = posting::Ledger::Trust;
    c.post.missingUserIdText = QStringLiteral("User ID not found in saved preferences. Please log in again.");
    c.navButtons = navigation("Trust Receipt", "TrustReceiptsScreen", "Trust Cheque", "TrustChequesScreen");
    return c;
}

PostingScreenConfig feesBScreen()
{
    PostingScreenConfig c = fees("FeesBScreen", "POSTING OF BUSINESS FEES");
    c.ledger = posting::Ledger::Business;
    // The business screen requires a user id and reads the reply's count as an integer only.
    c.post.requireUserId = true;
    c.post.integerCountOnly = true;
    c.navButtons = navigation("Business Receipt", "BusinessReceiptsScreen", "Business Cheque", "BusinessChequesScreen");
    return c;
}

} // namespace fee_configs

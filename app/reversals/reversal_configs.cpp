#include "reversals/reversal_configs.h"

#include "posting/posting_configs.h"

// A reversal screen keys in the opposite entry of the one it reverses: a receipt reversal posts
// cheques, a cheque reversal receipts, through the posting screens' endpoints. Each configuration
// is written whole; what it shares with a posting screen comes from the named values of
// posting_configs, so a change to a posting screen changes no reversal screen.
namespace reversal_configs {

using posting::EntryForm;
using posting::Ledger;
using namespace posting_configs;

PostingScreenConfig trustReceiptReversal()
{
    PostingScreenConfig c;
    c.className = QStringLiteral("TrustReceiptReversalScreen");
    c.title = QStringLiteral("Posting of Trust Receipt Reversal");
    c.cardTitle = QStringLiteral("POSTING OF TRUST RECEIPT REVERSAL");
    c.ledger = Ledger::Trust;
    c.defaultBankCode = QStringLiteral("Y1");
    c.accountShares = 2;
    c.bankWidth = kFixedBankWidth;
    c.descriptionLabel = QStringLiteral("Description");
    c.descriptionHint = QStringLiteral("Receipt description");
    c.descriptionLockedWhilePosting = false;
    c.descriptionOnPick = [](const Client &client, const QString &current) -> std::optional<QString> {
        if (current.trimmed().isEmpty())
            return QStringLiteral("Receipt - ") + client.parties();
        return std::nullopt;
    };
    c.queueTitle = QStringLiteral("Receipt Reversal to Post");
    c.emptyNote = QStringLiteral("No Reversals added. Complete the form above and click Save.");
    c.post = chequeBatch(QStringLiteral("insert_cheque_transactions_drevanti.php"), QStringLiteral("receipt"));
    c.post.missingUserIdText = noUserIdInPreferences();
    c.post.logTitle = QStringLiteral("POSTING TRUST CHEQUES");
    c.editBankChoices = bankChoices(allBankCodes());
    c.leave = PostingScreenConfig::Leave::Guard;
    c.navButtons = {nav("Trust CashBook", "TrustCashbookScreen"), nav("Trust Cheque", "TrustChequesScreen"),
                    nav("Fees - Business General", "FeesScreen")};
    return c;
}

PostingScreenConfig trustChequeReversal()
{
    PostingScreenConfig c;
    c.className = QStringLiteral("TrustChequeReversalScreen");
    c.title = QStringLiteral("Posting of Cheque Reversal - Trust");
    c.cardTitle = QStringLiteral("POSTING OF CHEQUE REERSAL - TRUST");
    c.ledger = Ledger::Trust;
    c.defaultBankCode = QStringLiteral("Y1");
    c.accountShares = 2;
    c.bankWidth = kFixedBankWidth;
    c.descriptionLabel = QStringLiteral("Description");
    c.descriptionPresets = standardPresets();
    c.numberPresets = true;
    c.descriptionLockedWhilePosting = true;
    c.descriptionAfterClear = QStringLiteral("TCRev ");
    c.descriptionOnPick = prefixWhenBlank(QStringLiteral("TCRev "));
    c.queueTitle = QStringLiteral("Receipts to Post");
    c.emptyNote = receiptsEmptyNote();
    c.post = batch(QStringLiteral("insert_transactions_drevanti.php"), QStringLiteral("receipts"), EntryForm::Plain);
    c.post.missingUserIdText = noUserIdInPreferences();
    c.post.logTitle = QStringLiteral("POSTING TRUST RECEIPTS");
    c.editBankChoices = bankChoices(allBankCodes());
    c.leave = PostingScreenConfig::Leave::Guard;
    c.navButtons = {nav("Trust Receipt", "TrustReceiptsScreen"), nav("Trust CashBook", "TrustCashbookScreen"),
                    nav("Fees - Business General", "FeesScreen")};
    return c;
}

PostingScreenConfig businessReceiptReversal()
{
    PostingScreenConfig c;
    c.className = QStringLiteral("BusinessReceiptReversalScreen");
    c.title = QStringLiteral("Posting of Business Receipt Reversal");
    c.cardTitle = QStringLiteral("POSTING OF BUSINESS RECEIPT REVERSAL");
    c.ledger = Ledger::Business;
    c.defaultBankCode = QStringLiteral("N2");
    c.descriptionLabel = QStringLiteral("Description");
    c.descriptionHint = QStringLiteral("Receipt description");
    c.descriptionPresets = chequePresets(Ledger::Business);
    c.descriptionLockedWhilePosting = false;
    c.descriptionOnPick = chequeDefault(Ledger::Business);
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

PostingScreenConfig businessChequeReversal()
{
    PostingScreenConfig c;
    c.className = QStringLiteral("BusinessChequeReversalScreen");
    c.title = QStringLiteral("Posting of Business Cheque Reversal");
    c.cardTitle = QStringLiteral("POSTING OF BUSINESS CHEQUE REVERSAL");
    c.ledger = Ledger::Business;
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
                   EntryForm::WithOpenedDate);
    c.post.missingUserIdText = noUserId();
    c.post.logTitle = QStringLiteral("POSTING BUSINESS RECEIPTS");
    c.editBankChoices = bankChoices(allBankCodes());
    c.leave = PostingScreenConfig::Leave::Guard;
    c.navButtons = {nav("Business CashBook", "BusinessCashbookScreen"), nav("Business Cheque", "BusinessChequesScreen"),
                    nav("Fees - Business General", "FeesBScreen")};
    return c;
}

} // namespace reversal_configs

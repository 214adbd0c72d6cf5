#include "reversals/reversal_configs.h"

#include "posting/posting_configs.h"

// A reversal screen keys in the opposite entry of the one it reverses: a receipt reversal posts
// cheques, a cheque reversal receipts, through the posting screens' endpoints. Each configuration
// is written whole; what it shares with a posting screen comes from the named values of
// posting_configs, so a change to a posting screen changes no reversal screen.
namespace reversal_configs {

PostingScreenConfig trustReceiptReversal()
{
    PostingScreenConfig c;
    c.className = QStringLiteral("TrustReceiptReversalScreen");
    c.title = QStringLiteral("Posting of Trust Receipt Reversal");
    c.cardTitle = QStringLiteral("POSTING OF TRUST RECEIPT REVERSAL");
    c.ledger = posting::Ledger::Trust;
    c.defaultBankCode = QStringLiteral("Y1");
    c.accountShares = 2;
    c.bankWidth = posting_configs::kFixedBankWidth;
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
    c.post = posting_configs::chequeBatch(QStringLiteral("insert_cheque_transactions_drevanti.php"),
                                          QStringLiteral("receipt"));
    c.post.missingUserIdText = posting_configs::noUserIdInPreferences();
    c.post.logTitle = QStringLiteral("POSTING TRUST CHEQUES");
    c.editBankChoices = posting_configs::bankChoices(posting_configs::allBankCodes());
    c.leave = PostingScreenConfig::Leave::Guard;
    c.navButtons = {posting_configs::nav("Trust CashBook", "TrustCashbookScreen"),
                    posting_configs::nav("Trust Cheque", "TrustChequesScreen"),
                    posting_configs::nav("Fees - Business General", "FeesScreen")};
    return c;
}

PostingScreenConfig trustChequeReversal()
{
    PostingScreenConfig c;
    c.className = QStringLiteral("TrustChequeReversalScreen");
    c.title = QStringLiteral("Posting of Cheque Reversal - Trust");
    c.cardTitle = QStringLiteral("POSTING OF CHEQUE REERSAL - TRUST");
    c.ledger = posting::Ledger::Trust;
    c.defaultBankCode = QStringLiteral("Y1");
    c.accountShares = 2;
    c.bankWidth = posting_configs::kFixedBankWidth;
    c.descriptionLabel = QStringLiteral("Description");
    c.descriptionPresets = posting_configs::standardPresets();
    c.numberPresets = true;
    c.descriptionLockedWhilePosting = true;
    c.descriptionAfterClear = QStringLiteral("TCRev ");
    c.descriptionOnPick = posting_configs::prefixWhenBlank(QStringLiteral("TCRev "));
    c.queueTitle = QStringLiteral("Receipts to Post");
    c.emptyNote = posting_configs::receiptsEmptyNote();
    c.post = posting_configs::batch(QStringLiteral("insert_transactions_drevanti.php"), QStringLiteral("receipts"),
                                    posting::EntryForm::Plain);
    c.post.missingUserIdText = posting_configs::noUserIdInPreferences();
    c.post.logTitle = QStringLiteral("POSTING TRUST RECEIPTS");
    c.editBankChoices = posting_configs::bankChoices(posting_configs::allBankCodes());
    c.leave = PostingScreenConfig::Leave::Guard;
    c.navButtons = {posting_configs::nav("Trust Receipt", "TrustReceiptsScreen"),
                    posting_configs::nav("Trust CashBook", "TrustCashbookScreen"),
                    posting_configs::nav("Fees - Business General", "FeesScreen")};
    return c;
}

PostingScreenConfig businessReceiptReversal()
{
    PostingScreenConfig c;
    c.className = QStringLiteral("BusinessReceiptReversalScreen");
    c.title = QStringLiteral("Posting of Business Receipt Reversal");
    c.cardTitle = QStringLiteral("POSTING OF BUSINESS RECEIPT REVERSAL");
    c.ledger = posting::Ledger::Business;
    c.defaultBankCode = QStringLiteral("N2");
    c.descriptionLabel = QStringLiteral("Description");
    c.descriptionHint = QStringLiteral("Receipt description");
    c.descriptionPresets = posting_configs::chequePresets(posting::Ledger::Business);
    c.descriptionLockedWhilePosting = false;
    c.descriptionOnPick = posting_configs::chequeDefault(posting::Ledger::Business);
    c.queueTitle = QStringLiteral("Cheques to Post");
    c.emptyNote = posting_configs::chequesEmptyNote();
    c.post = posting_configs::chequeBatch(QStringLiteral("insert_cheque_btransactions_drevanti.php"),
                                          QStringLiteral("cheque"));
    c.post.missingUserIdText = posting_configs::noUserId();
    c.post.logTitle = QStringLiteral("POSTING BUSINESS CHEQUES");
    c.editBankChoices = posting_configs::n2FirstBankChoices(QStringLiteral("Drevanti Bus"));
    c.leave = PostingScreenConfig::Leave::Guard;
    c.navButtons = {posting_configs::nav("Business Receipt", "BusinessReceiptsScreen"),
                    posting_configs::nav("Business CashBook", "BusinessCashbookScreen"),
                    posting_configs::nav("Fees - Business General", "FeesBScreen")};
    return c;
}

PostingScreenConfig businessChequeReversal()
{
    PostingScreenConfig c;
    c.className = QStringLiteral("BusinessChequeReversalScreen");
    c.title = QStringLiteral("Posting of Business Cheque Reversal");
    c.cardTitle = QStringLiteral("POSTING OF BUSINESS CHEQUE REVERSAL");
    c.ledger = posting::Ledger::Business;
    c.defaultBankCode = QStringLiteral("N2");
    c.descriptionLabel = QStringLiteral("Fee Description");
    c.descriptionPresets = posting_configs::standardPresets();
    c.numberPresets = true;
    c.descriptionLockedWhilePosting = true;
    c.descriptionAfterClear = QStringLiteral("BRec ");
    c.descriptionOnPick = posting_configs::prefixWhenBlank(QStringLiteral("BRec "));
    c.queueTitle = QStringLiteral("Receipts to Post");
    c.emptyNote = posting_configs::receiptsEmptyNote();
    c.post = posting_configs::batch(QStringLiteral("insert_btransactions_drevanti.php"), QStringLiteral("receipts"),
                                    posting::EntryForm::WithOpenedDate);
    c.post.missingUserIdText = posting_configs::noUserId();
    c.post.logTitle = QStringLiteral("POSTING BUSINESS RECEIPTS");
    c.editBankChoices = posting_configs::bankChoices(posting_configs::allBankCodes());
    c.leave = PostingScreenConfig::Leave::Guard;
    c.navButtons = {posting_configs::nav("Business CashBook", "BusinessCashbookScreen"),
                    posting_configs::nav("Business Cheque", "BusinessChequesScreen"),
                    posting_configs::nav("Fees - Business General", "FeesBScreen")};
    return c;
}

} // namespace reversal_configs

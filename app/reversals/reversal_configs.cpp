#include "reversals/reversal_configs.h"

#include "posting/posting_configs.h"

// A reversal screen keys in the opposite entry of the one it reverses, so it starts from the
// posting screen of the kind it posts (its endpoint, list key, entry form, post texts and, where
// they agree, its description rules and queue texts) and changes what differs.
namespace reversal_configs {

namespace {
QList<QPair<QString, QString>> plainBankChoices()
{
    return posting_configs::bankChoices(posting_configs::codes({"Y1", "Y2", "Y3", "Y4", "N1", "N2", "N3", "J1"}));
}

// What every reversal screen does its own way: the leave guard, and on the trust screens the
// default bank Y1 and a narrower account column beside a 125 px Bank field.
PostingScreenConfig reversal(PostingScreenConfig c, const char *className, const char *title, const char *cardTitle)
{
    c.className = QString::fromLatin1(className);
    c.title = QString::fromLatin1(title);
    c.cardTitle = QString::fromLatin1(cardTitle);
    c.leave = PostingScreenConfig::Leave::Guard;
    c.ask = {};
    if (c.ledger == posting::Ledger::Trust) {
        c.defaultBankCode = QStringLiteral("Y1");
        c.accountShares = 2;
        c.bankWidth = 125;
    }
    return c;
}
} // namespace

PostingScreenConfig trustReceiptReversal()
{
    PostingScreenConfig c = reversal(posting_configs::trustCheques(), "TrustReceiptReversalScreen",
                                     "Posting of Trust Receipt Reversal", "POSTING OF TRUST RECEIPT REVERSAL");
    c.descriptionPresets = {};
    c.descriptionOnPick = [](const Client &client, const QString &current) -> std::optional<QString> {
        if (current.trimmed().isEmpty())
            return QStringLiteral("Receipt - ") + client.parties();
        return std::nullopt;
    };
    c.queueTitle = QStringLiteral("Receipt Reversal to Post");
    c.emptyNote = QStringLiteral("No Reversals added. Complete the form above and click Save.");
    c.editBankChoices = plainBankChoices();
    c.navButtons = {posting_configs::nav("Trust CashBook", "TrustCashbookScreen"),
                    posting_configs::nav("Trust Cheque", "TrustChequesScreen"),
                    posting_configs::nav("Fees - Business General", "FeesScreen")};
    return c;
}

PostingScreenConfig trustChequeReversal()
{
    PostingScreenConfig c = reversal(posting_configs::trustReceipts(), "TrustChequeReversalScreen",
                                     "Posting of Cheque Reversal - Trust", "POSTING OF CHEQUE REERSAL - TRUST");
    c.descriptionLabel = QStringLiteral("Description");
    c.descriptionAfterClear = QStringLiteral("TCRev ");
    c.descriptionOnPick = posting_configs::prefixWhenBlank(QStringLiteral("TCRev "));
    c.post.form = posting::EntryForm::Plain;
    c.post.missingUserIdText = QStringLiteral("User ID not found in saved preferences. Please log in again.");
    c.post.singleBreaksInJsonText = false;
    c.post.bannerLength = 48;
    c.navButtons = {posting_configs::nav("Trust Receipt", "TrustReceiptsScreen"),
                    posting_configs::nav("Trust CashBook", "TrustCashbookScreen"),
                    posting_configs::nav("Fees - Business General", "FeesScreen")};
    return c;
}

PostingScreenConfig businessReceiptReversal()
{
    PostingScreenConfig c = reversal(posting_configs::businessCheques(), "BusinessReceiptReversalScreen",
                                     "Posting of Business Receipt Reversal", "POSTING OF BUSINESS RECEIPT REVERSAL");
    c.navButtons = {posting_configs::nav("Business Receipt", "BusinessReceiptsScreen"),
                    posting_configs::nav("Business CashBook", "BusinessCashbookScreen"),
                    posting_configs::nav("Fees - Business General", "FeesBScreen")};
    return c;
}

PostingScreenConfig businessChequeReversal()
{
    PostingScreenConfig c = reversal(posting_configs::businessReceipts(), "BusinessChequeReversalScreen",
                                     "Posting of Business Cheque Reversal", "POSTING OF BUSINESS CHEQUE REVERSAL");
    c.editBankChoices = plainBankChoices();
    c.navButtons = {posting_configs::nav("Business CashBook", "BusinessCashbookScreen"),
                    posting_configs::nav("Business Cheque", "BusinessChequesScreen"),
                    posting_configs::nav("Fees - Business General", "FeesBScreen")};
    return c;
}

} // namespace reversal_configs

// The ten screens on the posting component, each configuration read whole: every value the
// screen is built from, in one table. A change to one screen's configuration shows here as a
// change of that screen alone.
#include "fees/fee_configs.h"
#include "posting/posting_configs.h"
#include "reversals/reversal_configs.h"

#include <QTest>

namespace {

// Flags appear in the table as yes or no, so a flipped flag shows as a one-word change on its own
// line.
QString yesNo(bool b)
{
    return b ? QStringLiteral("yes") : QStringLiteral("no");
}

// A text as it is, or in quotes when it is empty or has blanks at an end ("TRec ").
QString shown(const QString &text)
{
    // Inner blanks alone do not trigger quotes: "Fee Description" trims to itself and is shown
    // bare. "TRec " trims to "TRec" and so is quoted, which keeps the trailing blank visible in an
    // expected table.
    return text.isEmpty() || text != text.trimmed() ? u'"' + text + u'"' : text;
}

// Each item goes through shown, so the four empty ask texts come out as "" | "" | "" | "". An
// empty list gives "-" rather than an empty string.
QString list(const QStringList &items)
{
    QStringList out;
    for (const QString &item : items)
        out << shown(item);
    return items.isEmpty() ? QStringLiteral("-") : out.join(QStringLiteral(" | "));
}

// An EntryForm value outside the three cases falls through to the empty string, which line() then
// prints as "".
QString form(posting::EntryForm f)
{
    switch (f) {
    case posting::EntryForm::Plain:
        return QStringLiteral("plain");
    case posting::EntryForm::WithOpenedDate:
        return QStringLiteral("with opened date");
    case posting::EntryForm::Fee:
        return QStringLiteral("fee");
    }
    return {};
}

// A fixed client for the descriptionOnPick probe. Its par1 and par2 appear in expected lines such
// as "Tcheq - Smith J // Jones", so changing them changes the pick lines of several screens.
Client party()
{
    Client c;
    c.acno = QStringLiteral("P0001");
    c.par1 = QStringLiteral("Smith J");
    c.par2 = QStringLiteral("Jones");
    return c;
}

// Every value of the configuration as lines "name: value"; what a function gives is written for
// the inputs that tell the screens apart.
QStringList describe(const PostingScreenConfig &c)
{
    QStringList out;
    // Every value passes through shown, so an empty value prints as "". The order of the line()
    // calls below is the order of every expected table; adding a line here means adding it at the
    // same place in all ten rows.
    const auto line = [&out](const char *name, const QString &value) {
        out << QString::fromLatin1(name) + QStringLiteral(": ") + shown(value);
    };
    line("class", c.className);
    line("title", c.title);
    line("card title", c.cardTitle);
    // Any ledger other than Trust prints as business.
    line("ledger", c.ledger == posting::Ledger::Trust ? QStringLiteral("trust") : QStringLiteral("business"));
    line("default bank", c.defaultBankCode);
    // Only a non-saved-accounts field prints its bankCodes (e.g. the fee screens' "codes Y1 | ...
    // | J1"); a saved-accounts screen's codes are not shown.
    line("bank field", c.bankField == PostingScreenConfig::BankField::SavedAccounts
                           ? QStringLiteral("saved accounts")
                           : QStringLiteral("codes ") + list(c.bankCodes));
    line("account shares", QString::number(c.accountShares));
    line("bank width", QString::number(c.bankWidth));
    line("description label", c.descriptionLabel);
    line("description hint", c.descriptionHint);
    // Three probes: an empty account, 'ZT0001' and 'BP0000'. The cheque screens give a different
    // list for each (none, one, two items), while the other screens give the same answer for all
    // three.
    for (const char *account : {"", "ZT0001", "BP0000"}) {
        const QString a = QString::fromLatin1(account);
        QString presets = QStringLiteral("none");
        // A screen with no presets function prints "none", as the receipt reversal screen does. A
        // list equal to posting::standardDescriptions() is printed by name, so a change inside the
        // standard list does not show in this table.
        if (c.descriptionPresets) {
            const QStringList l = c.descriptionPresets(a);
            presets = l == posting::standardDescriptions() ? QStringLiteral("the standard descriptions") : list(l);
        }
        line(qPrintable(QStringLiteral("presets for '%1'").arg(a)), presets);
    }
    line("numbered presets", yesNo(c.numberPresets));
    line("preset tooltip", c.presetTooltip);
    line("description locked while posting", yesNo(c.descriptionLockedWhilePosting));
    line("description at start", c.descriptionAtStart);
    line("description after clear", c.descriptionAfterClear);
    // The pick function is probed over an empty field and over typed text. A missing function or a
    // nullopt result leaves "unchanged"; a returned empty string would print as "". Trust receipts
    // give "TRec " over an empty field and nothing over 'Typed', while trust cheques overwrite
    // both.
    for (const char *typed : {"", "Typed"}) {
        const QString t = QString::fromLatin1(typed);
        QString picked = QStringLiteral("unchanged");
        if (c.descriptionOnPick) {
            if (const std::optional<QString> d = c.descriptionOnPick(party(), t))
                picked = *d;
        }
        line(qPrintable(QStringLiteral("description on pick over '%1'").arg(t)), picked);
    }
    // These two are calls, so only their results for this configuration are recorded, not how they
    // are set up.
    line("own descriptions", yesNo(c.customDescriptions.enabled()));
    line("income accounts", list(c.incomeAccounts()));
    line("queue title", c.queueTitle);
    line("empty note", c.emptyNote);
    // The post block holds what the posting step sends and reports: endpoint, list key, entry
    // form, messages and log settings.
    line("endpoint", c.post.endpoint);
    line("list key", c.post.listKey);
    line("entry form", form(c.post.form));
    line("empty queue text", c.post.emptyQueueText);
    line("no user id text", c.post.missingUserIdText);
    line("user id required", yesNo(c.post.requireUserId));
    line("success text", c.post.successText);
    line("failure unit", c.post.failureUnit);
    line("single breaks in the JSON text", yesNo(c.post.singleBreaksInJsonText));
    line("integer count only", yesNo(c.post.integerCountOnly));
    line("log title", c.post.logTitle);
    // The banner length is printed as a plain number, e.g. 46 for trust receipts against 48
    // elsewhere.
    line("log banner", QString::number(c.post.bannerLength));
    QStringList banks;
    // A choice whose label equals its value prints once ("Y1"). Otherwise it prints as
    // label=value, with the label first, as in the cheque screens' first entry.
    for (const auto &[value, label] : c.editBankChoices)
        banks << (value == label ? value : label + QStringLiteral("=") + value);
    line("edit banks", list(banks));
    line("edit description choices", yesNo(c.editDescriptionChoices));
    // Guard prints guard; any other Leave value prints "ask first".
    line("leave", c.leave == PostingScreenConfig::Leave::Guard ? QStringLiteral("guard") : QStringLiteral("ask first"));
    // The four ask texts keep this fixed order: entry, entries, entries title, automatic
    // description.
    line("ask texts", list({c.ask.entry, c.ask.entries, c.ask.entriesTitle, c.ask.automaticDescription}));
    // Buttons are numbered from 1 in the name, but navAsksFirst gets the zero-based index i. The
    // ledger is appended only when it is non-empty, as in "BalancesEnquiryScreen business".
    for (qsizetype i = 0; i < c.navButtons.size(); ++i) {
        const PostingScreenConfig::NavButton &b = c.navButtons[i];
        line(qPrintable(QStringLiteral("nav %1").arg(i + 1)),
             b.label + QStringLiteral(" -> ") + b.page +
                 (b.ledger.isEmpty() ? QString() : QStringLiteral(" ") + b.ledger) +
                 (c.navAsksFirst(i) ? QStringLiteral(", asks first") : QString()));
    }
    return out;
}

} // namespace

// A single data-driven test: the data function adds one row per screen, and QtTest runs
// eachScreenWhole once for each row.
class ScreenConfigsTest : public QObject {
    Q_OBJECT
private slots:
    void eachScreenWhole_data();
    void eachScreenWhole();
};

void ScreenConfigsTest::eachScreenWhole_data()
{
    // The column names and types must match the QFETCH calls in eachScreenWhole, or the fetch
    // fails at run time.
    QTest::addColumn<QStringList>("actual");
    QTest::addColumn<QString>("expected");
    // describe runs when the row is added, so the row stores only the finished lines. The expected
    // raw text begins and ends with a newline, and eachScreenWhole drops those.
    const auto row = [](const char *name, const PostingScreenConfig &config, const char *expected) {
        QTest::newRow(name) << describe(config) << QString::fromUtf8(expected);
    };
    // Each line of a raw string below is compared exactly, so a stray trailing blank in the table
    // makes its line differ.
    row("TrustReceiptsScreen", posting_configs::trustReceipts(), R"(
class: TrustReceiptsScreen
title: Posting of Trust Receipts
card title: POSTING OF TRUST RECEIPTS
ledger: trust
default bank: N2
bank field: saved accounts
account shares: 3
bank width: 0
description label: Fee Description
description hint: ""
presets for '': the standard descriptions
presets for 'ZT0001': the standard descriptions
presets for 'BP0000': the standard descriptions
numbered presets: yes
preset tooltip: Select description
description locked while posting: yes
description at start: ""
description after clear: "TRec "
description on pick over '': "TRec "
description on pick over 'Typed': unchanged
own descriptions: no
income accounts: -
queue title: Receipts to Post
empty note: No receipts added. Complete the form above and click Save.
endpoint: insert_transactions_drevanti.php
list key: receipts
entry form: with opened date
empty queue text: There are no receipts to post.
no user id text: User ID not found. Please log out and log in again.
user id required: no
success text: " receipt(s) posted successfully. Total: R "
failure unit: " receipt(s):"
single breaks in the JSON text: yes
integer count only: no
log title: POSTING TRUST RECEIPTS
log banner: 46
edit banks: Y1 | Y2 | Y3 | Y4 | N1 | N2 | N3 | J1
edit description choices: no
leave: ask first
ask texts: receipt | receipts | Receipts | TRec
nav 1: Trust CashBook -> TrustCashbookScreen, asks first
nav 2: Trust Cheque -> TrustChequesScreen
nav 3: Fees - Business General -> FeesScreen
)");
    // Unlike trust receipts, this screen's pick function overwrites typed text too, and its preset
    // lists depend on the account.
    row("TrustChequesScreen", posting_configs::trustCheques(), R"(
class: TrustChequesScreen
title: Posting of Trust Cheques
card title: POSTING OF TRUST CHEQUES
ledger: trust
default bank: N2
bank field: saved accounts
account shares: 3
bank width: 0
description label: Description
description hint: Receipt description
presets for '': -
presets for 'ZT0001': TCheq Trf from ABSA Tr to FNB Bus - Oct '24 -
presets for 'BP0000': TKw Credit Interest - Bankstaat 314 | Redirect Of VAT Charge To
numbered presets: no
preset tooltip: Select description
description locked while posting: no
description at start: ""
description after clear: ""
description on pick over '': Tcheq - Smith J // Jones
description on pick over 'Typed': Tcheq - Smith J // Jones
own descriptions: no
income accounts: -
queue title: Cheques to Post
empty note: No Cheques added. Complete the form above and click Save.
endpoint: insert_cheque_transactions_drevanti.php
list key: cheques
entry form: plain
empty queue text: There are no Cheques to post.
no user id text: User ID not found in saved preferences. Please log in again.
user id required: no
success text: " receipt(s) posted successfully. Total: R "
failure unit: " receipt(s):"
single breaks in the JSON text: no
integer count only: no
log title: POSTING TRUST CHEQUES
log banner: 48
edit banks: Drevanti Trust=N2 | Y1 | Y2 | Y3 | Y4 | N1 | N3 | J1
edit description choices: no
leave: ask first
ask texts: cheque | cheques | Cheques | TRec
nav 1: Trust Receipt -> TrustReceiptsScreen, asks first
nav 2: Trust CashBook -> TrustCashbookScreen
nav 3: Fees - Business General -> FeesScreen
)");
    row("BusinessReceiptsScreen", posting_configs::businessReceipts(), R"(
class: BusinessReceiptsScreen
title: Posting of Business Receipts
card title: POSTING OF BUSINESS RECEIPTS
ledger: business
default bank: N2
bank field: saved accounts
account shares: 3
bank width: 0
description label: Fee Description
description hint: ""
presets for '': the standard descriptions
presets for 'ZT0001': the standard descriptions
presets for 'BP0000': the standard descriptions
numbered presets: yes
preset tooltip: Select description
description locked while posting: yes
description at start: ""
description after clear: "BRec "
description on pick over '': "BRec "
description on pick over 'Typed': unchanged
own descriptions: no
income accounts: -
queue title: Receipts to Post
empty note: No receipts added. Complete the form above and click Save.
endpoint: insert_btransactions_drevanti.php
list key: receipts
entry form: with opened date
empty queue text: There are no receipts to post.
no user id text: User ID not found. Please log in again.
user id required: no
success text: " receipt(s) posted successfully. Total: R "
failure unit: " receipt(s):"
single breaks in the JSON text: no
integer count only: no
log title: POSTING BUSINESS RECEIPTS
log banner: 48
edit banks: B1 | B2 | B3 | B4 | N1 | N2 | N3 | J1
edit description choices: no
leave: guard
ask texts: "" | "" | "" | ""
nav 1: Business CashBook -> BusinessCashbookScreen
nav 2: Business Cheque -> BusinessChequesScreen
nav 3: Fees - Business General -> FeesBScreen
)");
    row("BusinessChequesScreen", posting_configs::businessCheques(), R"(
class: BusinessChequesScreen
title: Posting of Business Cheques
card title: POSTING OF BUSINESS CHEQUES
ledger: business
default bank: N2
bank field: saved accounts
account shares: 3
bank width: 0
description label: Description
description hint: Receipt description
presets for '': -
presets for 'ZT0001': BCheq Trf from ABSA Tr to FNB Bus - Oct '24 -
presets for 'BP0000': TKw Credit Interest - Bankstaat 314 | Redirect Of VAT Charge To
numbered presets: no
preset tooltip: Select description
description locked while posting: no
description at start: ""
description after clear: ""
description on pick over '': BCheq - Smith J // Jones
description on pick over 'Typed': BCheq - Smith J // Jones
own descriptions: no
income accounts: -
queue title: Cheques to Post
empty note: No Cheques added. Complete the form above and click Save.
endpoint: insert_cheque_btransactions_drevanti.php
list key: cheques
entry form: plain
empty queue text: There are no Cheques to post.
no user id text: User ID not found. Please log in again.
user id required: no
success text: " cheque(s) posted successfully. Total: R "
failure unit: " cheque(s):"
single breaks in the JSON text: no
integer count only: no
log title: POSTING BUSINESS CHEQUES
log banner: 48
edit banks: Drevanti Bus=N2 | Y1 | Y2 | Y3 | Y4 | N1 | N3 | J1
edit description choices: no
leave: guard
ask texts: "" | "" | "" | ""
nav 1: Business Receipt -> BusinessReceiptsScreen
nav 2: Business CashBook -> BusinessCashbookScreen
nav 3: Fees - Business General -> FeesBScreen
)");
    // The one screen with no presets function, so all three probes print none.
    row("TrustReceiptReversalScreen", reversal_configs::trustReceiptReversal(), R"(
class: TrustReceiptReversalScreen
title: Posting of Trust Receipt Reversal
card title: POSTING OF TRUST RECEIPT REVERSAL
ledger: trust
default bank: Y1
bank field: saved accounts
account shares: 2
bank width: 125
description label: Description
description hint: Receipt description
presets for '': none
presets for 'ZT0001': none
presets for 'BP0000': none
numbered presets: no
preset tooltip: Select description
description locked while posting: no
description at start: ""
description after clear: ""
description on pick over '': Receipt - Smith J // Jones
description on pick over 'Typed': unchanged
own descriptions: no
income accounts: -
queue title: Receipt Reversal to Post
empty note: No Reversals added. Complete the form above and click Save.
endpoint: insert_cheque_transactions_drevanti.php
list key: cheques
entry form: plain
empty queue text: There are no Cheques to post.
no user id text: User ID not found in saved preferences. Please log in again.
user id required: no
success text: " receipt(s) posted successfully. Total: R "
failure unit: " receipt(s):"
single breaks in the JSON text: no
integer count only: no
log title: POSTING TRUST CHEQUES
log banner: 48
edit banks: Y1 | Y2 | Y3 | Y4 | N1 | N2 | N3 | J1
edit description choices: no
leave: guard
ask texts: "" | "" | "" | ""
nav 1: Trust CashBook -> TrustCashbookScreen
nav 2: Trust Cheque -> TrustChequesScreen
nav 3: Fees - Business General -> FeesScreen
)");
    row("TrustChequeReversalScreen", reversal_configs::trustChequeReversal(), R"(
class: TrustChequeReversalScreen
title: Posting of Cheque Reversal - Trust
card title: POSTING OF CHEQUE REERSAL - TRUST
ledger: trust
default bank: Y1
bank field: saved accounts
account shares: 2
bank width: 125
description label: Description
description hint: ""
presets for '': the standard descriptions
presets for 'ZT0001': the standard descriptions
presets for 'BP0000': the standard descriptions
numbered presets: yes
preset tooltip: Select description
description locked while posting: yes
description at start: ""
description after clear: "TCRev "
description on pick over '': "TCRev "
description on pick over 'Typed': unchanged
own descriptions: no
income accounts: -
queue title: Receipts to Post
empty note: No receipts added. Complete the form above and click Save.
endpoint: insert_transactions_drevanti.php
list key: receipts
entry form: plain
empty queue text: There are no receipts to post.
no user id text: User ID not found in saved preferences. Please log in again.
user id required: no
success text: " receipt(s) posted successfully. Total: R "
failure unit: " receipt(s):"
single breaks in the JSON text: no
integer count only: no
log title: POSTING TRUST RECEIPTS
log banner: 48
edit banks: Y1 | Y2 | Y3 | Y4 | N1 | N2 | N3 | J1
edit description choices: no
leave: guard
ask texts: "" | "" | "" | ""
nav 1: Trust Receipt -> TrustReceiptsScreen
nav 2: Trust CashBook -> TrustCashbookScreen
nav 3: Fees - Business General -> FeesScreen
)");
    row("BusinessReceiptReversalScreen", reversal_configs::businessReceiptReversal(), R"(
class: BusinessReceiptReversalScreen
title: Posting of Business Receipt Reversal
card title: POSTING OF BUSINESS RECEIPT REVERSAL
ledger: business
default bank: N2
bank field: saved accounts
account shares: 3
bank width: 0
description label: Description
description hint: Receipt description
presets for '': -
presets for 'ZT0001': BCheq Trf from ABSA Tr to FNB Bus - Oct '24 -
presets for 'BP0000': TKw Credit Interest - Bankstaat 314 | Redirect Of VAT Charge To
numbered presets: no
preset tooltip: Select description
description locked while posting: no
description at start: ""
description after clear: ""
description on pick over '': BCheq - Smith J // Jones
description on pick over 'Typed': BCheq - Smith J // Jones
own descriptions: no
income accounts: -
queue title: Cheques to Post
empty note: No Cheques added. Complete the form above and click Save.
endpoint: insert_cheque_btransactions_drevanti.php
list key: cheques
entry form: plain
empty queue text: There are no Cheques to post.
no user id text: User ID not found. Please log in again.
user id required: no
success text: " cheque(s) posted successfully. Total: R "
failure unit: " cheque(s):"
single breaks in the JSON text: no
integer count only: no
log title: POSTING BUSINESS CHEQUES
log banner: 48
edit banks: Drevanti Bus=N2 | Y1 | Y2 | Y3 | Y4 | N1 | N3 | J1
edit description choices: no
leave: guard
ask texts: "" | "" | "" | ""
nav 1: Business Receipt -> BusinessReceiptsScreen
nav 2: Business CashBook -> BusinessCashbookScreen
nav 3: Fees - Business General -> FeesBScreen
)");
    row("BusinessChequeReversalScreen", reversal_configs::businessChequeReversal(), R"(
class: BusinessChequeReversalScreen
title: Posting of Business Cheque Reversal
card title: POSTING OF BUSINESS CHEQUE REVERSAL
ledger: business
default bank: N2
bank field: saved accounts
account shares: 3
bank width: 0
description label: Fee Description
description hint: ""
presets for '': the standard descriptions
presets for 'ZT0001': the standard descriptions
presets for 'BP0000': the standard descriptions
numbered presets: yes
preset tooltip: Select description
description locked while posting: yes
description at start: ""
description after clear: "BRec "
description on pick over '': "BRec "
description on pick over 'Typed': unchanged
own descriptions: no
income accounts: -
queue title: Receipts to Post
empty note: No receipts added. Complete the form above and click Save.
endpoint: insert_btransactions_drevanti.php
list key: receipts
entry form: with opened date
empty queue text: There are no receipts to post.
no user id text: User ID not found. Please log in again.
user id required: no
success text: " receipt(s) posted successfully. Total: R "
failure unit: " receipt(s):"
single breaks in the JSON text: no
integer count only: no
log title: POSTING BUSINESS RECEIPTS
log banner: 48
edit banks: Y1 | Y2 | Y3 | Y4 | N1 | N2 | N3 | J1
edit description choices: no
leave: guard
ask texts: "" | "" | "" | ""
nav 1: Business CashBook -> BusinessCashbookScreen
nav 2: Business Cheque -> BusinessChequesScreen
nav 3: Fees - Business General -> FeesBScreen
)");
    // The fee screens use fixed bank codes instead of saved accounts, have five nav buttons and
    // list their income accounts.
    row("FeesScreen", fee_configs::feesScreen(), R"(
class: FeesScreen
title: Posting of Fees
card title: POSTING OF FEES
ledger: trust
default bank: Y1
bank field: codes Y1 | Y2 | Y3 | Y4 | N1 | N2 | N3 | J1
account shares: 2
bank width: 125
description label: Fee Description
description hint: ""
presets for '': the standard descriptions
presets for 'ZT0001': the standard descriptions
presets for 'BP0000': the standard descriptions
numbered presets: yes
preset tooltip: Select fee description
description locked while posting: yes
description at start: Attorney & Client Fee
description after clear: Attorney & Client Fee
description on pick over '': unchanged
description on pick over 'Typed': unchanged
own descriptions: yes
income accounts: ZF0001 | ZF0002 | ZF0003
queue title: Fees to Post
empty note: No receipts added. Complete the form above and click Save.
endpoint: fees.php
list key: receipts
entry form: fee
empty queue text: There are no receipts to post.
no user id text: User ID not found in saved preferences. Please log in again.
user id required: no
success text: " receipt(s) posted successfully. Total: R "
failure unit: " receipt(s):"
single breaks in the JSON text: no
integer count only: no
log title: POSTING FEES
log banner: 48
edit banks: Y1 | Y2 | Y3 | Y4 | N1 | N2 | N3 | J1
edit description choices: yes
leave: guard
ask texts: "" | "" | "" | ""
nav 1: TT Journal -> TransferJournalScreen
nav 2: Transfer to Bus -> TrustBusinessTransferScreen
nav 3: Trust Receipt -> TrustReceiptsScreen
nav 4: Trust Cheque -> TrustChequesScreen
nav 5: Balances of Accounts -> BalancesEnquiryScreen business
)");
    // Differs from FeesScreen in ledger, card title, the empty no-user-id text with user id
    // required, integer count only and two nav targets.
    row("FeesBScreen", fee_configs::feesBScreen(), R"(
class: FeesBScreen
title: Posting of Fees
card title: POSTING OF BUSINESS FEES
ledger: business
default bank: Y1
bank field: codes Y1 | Y2 | Y3 | Y4 | N1 | N2 | N3 | J1
account shares: 2
bank width: 125
description label: Fee Description
description hint: ""
presets for '': the standard descriptions
presets for 'ZT0001': the standard descriptions
presets for 'BP0000': the standard descriptions
numbered presets: yes
preset tooltip: Select fee description
description locked while posting: yes
description at start: Attorney & Client Fee
description after clear: Attorney & Client Fee
description on pick over '': unchanged
description on pick over 'Typed': unchanged
own descriptions: yes
income accounts: ZF0001 | ZF0002 | ZF0003
queue title: Fees to Post
empty note: No receipts added. Complete the form above and click Save.
endpoint: fees.php
list key: receipts
entry form: fee
empty queue text: There are no receipts to post.
no user id text: ""
user id required: yes
success text: " receipt(s) posted successfully. Total: R "
failure unit: " receipt(s):"
single breaks in the JSON text: no
integer count only: yes
log title: POSTING FEES
log banner: 48
edit banks: Y1 | Y2 | Y3 | Y4 | N1 | N2 | N3 | J1
edit description choices: yes
leave: guard
ask texts: "" | "" | "" | ""
nav 1: TT Journal -> TransferJournalScreen
nav 2: Transfer to Bus -> TrustBusinessTransferScreen
nav 3: Business Receipt -> BusinessReceiptsScreen
nav 4: Business Cheque -> BusinessChequesScreen
nav 5: Balances of Accounts -> BalancesEnquiryScreen business
)");
}

// Compares line by line up to the longer list. QList::value gives an empty QString past the end,
// so a missing or extra line fails at its index with one side empty. QCOMPARE returns on the first
// mismatch, so each failing row names only its first differing line.
void ScreenConfigsTest::eachScreenWhole()
{
    QFETCH(QStringList, actual);
    QFETCH(QString, expected);
    // SkipEmptyParts drops the empty pieces left by the raw string's opening and closing newline.
    // A blank line in the middle would also vanish, but describe never yields one, since every
    // line starts with "name: ".
    const QStringList wanted = expected.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < std::max(actual.size(), wanted.size()); ++i)
        QCOMPARE(actual.value(i), wanted.value(i));
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(ScreenConfigsTest)
#include "tst_screen_configs.moc"

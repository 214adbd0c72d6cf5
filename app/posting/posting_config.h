#pragma once

// PostingScreenConfig: everything that differs between the screens built on the posting
// component (PostingScreen, posting/posting_screen.h): the four posting screens, the four
// reversal screens and the two fee screens. A screen is its config and nothing else:
//
//   PostingScreenConfig c;
//   c.className = QStringLiteral("TrustReceiptsScreen");    // page name, lawFirm caller tag
//   c.title = QStringLiteral("Posting of Trust Receipts");  // app bar
//   c.cardTitle = QStringLiteral("POSTING OF TRUST RECEIPTS");
//   c.ledger = posting::Ledger::Trust;                      // trust bank accounts
//   c.post.endpoint = QStringLiteral("insert_transactions_drevanti.php"); ...
//   TrustReceiptsScreen::TrustReceiptsScreen(QString u, QString f, QWidget *p)
//       : PostingScreen(trustReceiptsConfig(), std::move(u), std::move(f), p) {}
//
// What every screen shares and no config changes: the account field (AccountSearch, 300 ms
// pause, 10 accounts, restore of the last account), the Save checks and their texts, Clear, the
// four flags, the Total Posted box, the queue card and its table, the edit dialog's checks, the
// batch post's reply reading, the 3-second message bar, the 850 px breakpoint of the card and
// the 1400 px width of the page.

#include "core/clients/client.h"
#include "posting/services/batch_post.h"
#include "posting/services/posting_entry.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct PostingScreenConfig {
    // ---- The screen ----
    QString className; // "TrustReceiptsScreen": the page's name and UserSession::firmName's caller tag
    QString title;     // the app bar
    QString cardTitle; // the entry card's heading

    // ---- Bank ----
    // Which saved bank accounts the Bank field offers (trust: "trust_accounts", Y1..N1 and
    // TrustAccountDetailsPage; business: "business_accounts", B1..B5, BusinessAccountDetailsPage).
    posting::Ledger ledger = posting::Ledger::Trust;
    // The bank code of a new entry, at start and after every Clear ("N2"; "Y1" on the trust
    // reversal and fee screens).
    QString defaultBankCode = QStringLiteral("N2");
    // The Bank field: the saved-accounts block (the posting and reversal screens), or a plain
    // drop-down of bankCodes (the fee screens).
    enum class BankField { SavedAccounts, CodeList };
    BankField bankField = BankField::SavedAccounts;
    QStringList bankCodes; // CodeList only, in order

    // ---- Layout of the card's first row when wide (>= 850 px) ----
    int accountShares = 3; // the account field's shares; date and payment method one each
    int bankWidth = 0;     // the Bank field: 0 = one share, else a fixed width in pixels

    // ---- Description ----
    QString descriptionLabel = QStringLiteral("Fee Description");
    QString descriptionHint; // empty: none
    // The popup's fixed entries for the account text now in the field, looked up on every change
    // of the account field; none (or an empty list) and no own descriptions: no popup button.
    std::function<QStringList(const QString &account)> descriptionPresets;
    bool numberPresets = false;                                   // "1) Attorney & Client Fee"
    QString presetTooltip = QStringLiteral("Select description"); // the popup button's tooltip
    bool descriptionLockedWhilePosting = true;                    // the field and its popup are disabled during a post
    QString descriptionAtStart;                                   // the field's text when the screen opens
    QString descriptionAfterClear;                                // after Clear (and after each Save)
    // The description after an account is picked: none leaves the field as it is.
    std::function<std::optional<QString>(const Client &client, const QString &current)> descriptionOnPick;
    // Texts the user adds to the description popup (the fee screens): the popup lists the presets
    // followed by the user's texts that are none of them (numbered on), then a divider and "Add
    // New Description", which asks for a new text ("Add Fee Description"). load: the user's texts,
    // read once when the screen opens. add: appends a new text to the list (the popup's entries)
    // and the store; false when the list holds it already (the field then only takes it, with no
    // message; a new one is taken and "Fee description saved." shown).
    struct CustomDescriptions {
        std::function<QStringList()> load;
        std::function<bool(QStringList &list, const QString &text)> add;
        bool enabled() const { return load && add; }
    };
    CustomDescriptions customDescriptions;

    // ---- Queue card ----
    QString queueTitle; // "Receipts to Post"
    QString emptyNote;  // "No receipts added. Complete the form above and click Save."

    // ---- The batch post (endpoint, list key, entry form, texts): posting/services/batch_post.h ----
    posting::BatchRules post;

    // ---- Income account ----
    // The fee entry form (post.form == EntryForm::Fee) sends an income account with each entry:
    // its codes, the first the default (restored by a pick and by Clear). The card and the edit
    // dialog show the Income Account drop-down exactly then; the other forms have neither.
    QStringList incomeAccounts() const
    {
        if (post.form != posting::EntryForm::Fee)
            return {};
        return {QStringLiteral("ZF0001"), QStringLiteral("ZF0002"), QStringLiteral("ZF0003")};
    }

    // ---- Edit dialog ----
    // The Bank drop-down: (value, label) in order. An entry whose code is not listed keeps it.
    QList<QPair<QString, QString>> editBankChoices;
    // The edit dialog's description: free text ("Description"), or a drop-down ("Fee Description")
    // over the standard descriptions, numbered, with the entry's own text as one more choice when
    // it is none of them (so a custom description shows as itself and stays through Update).
    bool editDescriptionChoices = false;

    // ---- Leaving ----
    // Guard: PreviousPageGuard (busy: a post runs; unsaved: a queued entry, an amount or a
    // receipt number; 4 s wait message). AskFirst: the trust posting screens' own question
    // (3 s wait message, titles and texts by case, below), which their first navigation button
    // asks too (navAsksFirst).
    enum class Leave { Guard, AskFirst };
    Leave leave = Leave::Guard;
    struct AskTexts {
        QString entry;                // "cheque": "an unfinished cheque entry", "cheque(s)"
        QString entries;              // "cheques": "the queued cheques will be lost"
        QString entriesTitle;         // "Cheques": the title "Unposted Cheques"
        QString automaticDescription; // a description equal to this (trimmed) is no unfinished work ("TRec")
    };
    AskTexts ask;

    // ---- Navigation row ----
    struct NavButton {
        QString label;  // "Trust CashBook"
        QString page;   // the page's registered name ("TrustCashbookScreen")
        QString ledger; // handed to the page as pages::Args::ledger ("business" for the balances)
    };
    QList<NavButton> navButtons;
    // The first button of an AskFirst screen asks as leaving does: it is disabled while a post
    // runs and opens its page only after a yes (which clears the form; the queue stays).
    bool navAsksFirst(qsizetype index) const { return leave == Leave::AskFirst && index == 0; }
};

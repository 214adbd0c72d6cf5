#pragma once

// JournalScreen: the journal between two client accounts, one screen configured twice (the
// transfer journal and the business-to-trust journal). The user picks a debit and a credit
// account through the client search, adds lines with an amount, reference and date, checks them
// in the journal list and posts them together. The checks, texts, request and reply reading are
// in fees/services/journal_posting.h and the journal in fees/services/journal_lines.h; the screen's
// parts (title bar, form, journal panel, bottom bar) are in fees/journal_parts.h, and this
// composes them.

#include "core/ui/user_page.h"
#include "fees/services/journal_posting.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class JournalAppBar;
class JournalInfoBanner;
class JournalScreenState;
struct Client;

// What differs between the two journal screens (JournalScreen::config()).
struct JournalScreenConfig {
    QString className; // the caller tag of the firm-name choice
    journal::Kind kind;
    // The title bar holds an information button and a menu instead of five buttons, and an
    // information banner with a help dialog stands under it.
    bool compactBar = false;
    // The entry form and the journal scroll together (otherwise only the journal scrolls).
    bool scrollTogether = false;
    // Below these widths the form is one column, the cards compact and the bottom bar only its
    // two buttons (0: never).
    int formNarrowBelow = 0;
    int cardNarrowBelow = 0;
    int barNarrowBelow = 0;
    // "Clear All" needs no post running; "Post Journal" needs lines.
    bool clearAllOnlyWhenIdle = false;
    bool postNeedsLines = false;
    int resultsMaxHeight = 180;

    static JournalScreenConfig transferJournal();
    static JournalScreenConfig businessToTrust();
};

class JournalScreen : public QWidget, public UserPage {
    Q_OBJECT
public:
    JournalScreen(JournalScreenConfig config, QString userId, QString lawFirm, QWidget *parent = nullptr);
    ~JournalScreen() override;

    const JournalScreenConfig &config() const;
    // The journal's lines in order (tests, accessibility).
    QList<TransferJournalEntry> entries() const;
    bool isPosting() const;
    // Whether the form, the cards and the bottom bar use their narrow arrangement now.
    bool formIsNarrow() const;
    bool cardsAreNarrow() const;
    bool barIsNarrow() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _compose(QWidget *content, JournalAppBar *bar, JournalInfoBanner *banner);
    void _connectParts(JournalAppBar *bar, JournalInfoBanner *banner);
    void _addTransfer();
    void _removeEntry(int index);
    QCoro::Task<void> _clearAll();
    QCoro::Task<void> _postJournal();
    void _showMessage(const QString &text, bool error = false);
    void _restoreLastAccount();
    void _onFromAccountChanged(const QString &text);
    void _searchFromAccounts(const QString &query, bool restore = false);
    // byUser: picked by the user (the focus moves on), not restored at opening.
    void _selectFromAccount(const Client &client, bool byUser);
    void _onToAccountChanged(const QString &text);
    void _selectToAccount(const Client &client, bool byUser);
    void _clearEntryForm();
    void _openScreen(const QString &value);
    void _showTransferJournalInfo();

    JournalScreenState *d;
};

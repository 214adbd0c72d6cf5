#pragma once

// AccountSearch: the account search behind every account field and picker (the global search,
// the posting, reversal, fee, journal, enquiry and statement screens, the diary's file search).
// Each new text empties the results; once typing has paused (the instance's pause, 300 ms unless
// told otherwise; 0 searches at once) the trimmed text is searched. Only the answer to the latest
// text is kept: an answer that comes back after the text changed, after cancel() or after the
// owner went is dropped. The last account a user picked is kept through LastAccount (remember /
// lastAccount).
//
//   m_search = new AccountSearch(userId, {.limit = 10}, this);
//   connect(m_search, &AccountSearch::changed, this, &Page::_showResults);
//   connect(field, &QLineEdit::textEdited, m_search, &AccountSearch::typed);  // empty: forgets the last account
//   ...
//   m_search->remember(client.acno);      // the user picked this account
//
// An account field shows a search through ui::AccountField::bind (core/ui/account_field.h).
//
// What is searched: the client accounts (ClientApi::getClients: at most limit accounts in the
// order sort / direction) unless the options name another source. A source reads its own reply
// and hands each hit over as a Client (the account number in acno, what is shown under it in
// name or the parties), with the total the reply reports when it reports one:
//
//   AccountSearchOptions o{.pauseMs = 0, .source = [](AccountSearchQuery q) -> QCoro::Task<AccountSearchAnswer> {
//       const QList<AccountSearchResult> hits = co_await StatementTransactionsApi::searchAccounts(q.text, q.userId);
//       AccountSearchAnswer answer;
//       for (const AccountSearchResult &h : hits)
//           answer.accounts << Client{.acno = h.account, .name = h.name};
//       co_return answer;
//   }};
//
// total() is the number of matching accounts the reply reports ("Showing 20 of 143"), or the
// number of results when it reports none. With searchesEmptyText an empty text is searched too
// (the first accounts, unfiltered) instead of emptying the results.
//
// A failure leaves the results empty and errorText() set (the service's own text), and failed()
// is emitted once; the reason is written to the debug log under options.logLabel.
//
// Form screens (posting, reversal, fee, journal) keep the list shown while the user types on
// (keepResultsWhileTyping: only the answer to the new text replaces it, and loading() shows only
// while a search really runs) and restore the last account when they open:
//
//   m_search->search(lastAccount, AccountSearch::Restore);  // at once, no pause
//   connect(m_search, &AccountSearch::restored, this, &Screen::_selectClient);
//
// A restore search whose answer holds exactly one account whose number, trimmed and in capitals,
// equals the query in capitals (while that query is still the user's last account) emits
// restored(client) instead of listing the answer; otherwise the answer is listed as usual.

#include "core/clients/client.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

// What a source is asked: the user's id, the trimmed text and the options' limit and order.
struct AccountSearchQuery {
    QString userId;
    QString text;
    int limit = 10;
    QString sort;
    QString direction;
};

// What a source answers: the accounts in the server's order and the total it reports, if any.
struct AccountSearchAnswer {
    QList<Client> accounts;
    std::optional<qint64> total;
};

// Where the accounts come from; it fails by throwing, as every service does. A source is copied
// for each search, so its captures stay alive while the search runs.
using AccountSearchSource = std::function<QCoro::Task<AccountSearchAnswer>(AccountSearchQuery)>;

// What is searched: at most limit accounts in the order sort / direction.
struct AccountSearchOptions {
    int limit = 10;
    QString sort = QStringLiteral("id");
    QString direction = QStringLiteral("desc");
    QString logLabel = QStringLiteral("Client account search");
    // Typing keeps the current results (and the loading state) until the new answer comes.
    bool keepResultsWhileTyping = false;
    // The pause after the last keystroke; none: AccountSearch::pauseMs. 0 searches at once.
    std::optional<int> pauseMs;
    // An empty text is searched too (the first accounts) instead of emptying the results.
    bool searchesEmptyText = false;
    // None: the client accounts (ClientApi::getClients).
    AccountSearchSource source;
};

class AccountSearch : public QObject {
    Q_OBJECT
public:
    using Options = AccountSearchOptions;
    enum Mode { Normal, Restore };

    // The pause after the last keystroke before the search runs, for the instances that name
    // none (tests shorten it).
    static int pauseMs;

    explicit AccountSearch(QString userId, Options options = {}, QObject *parent = nullptr);
    ~AccountSearch() override;

    const QString &userId() const { return m_userId; }
    // Another user: everything pending is dropped and the results emptied.
    void setUserId(QString userId);

    // A new text: the results empty at once and, when the trimmed text is not empty (or empty
    // texts are searched), the search runs after the pause (loading until it answers).
    void setText(const QString &text);
    // The user typed: as setText, and an empty text forgets the user's last account.
    void typed(const QString &text);
    // Runs the pending search now instead of after the pause.
    void searchNow();
    // Searches the text at once (no pause), dropping anything pending; see Restore above.
    void search(const QString &text, Mode mode = Normal);
    // Drops the pending search and any answer on its way; loading ends, results and error empty.
    void reset();

    // The trimmed text of the latest setText.
    const QString &query() const { return m_query; }
    const QList<Client> &results() const { return m_results; }
    // The number of matching accounts the last answer reports (its results' count when it
    // reports none); 0 without an answer.
    qint64 total() const { return m_total; }
    const Options &options() const { return m_options; }
    bool isLoading() const { return m_loading; }
    // A search waits for the typing pause to end.
    bool isPending() const { return m_pause.isActive(); }
    const std::optional<QString> &errorText() const { return m_error; }

    // The account the user picked last (empty when none), and noting a new pick.
    QCoro::Task<QString> lastAccount() const;
    QString currentLastAccount() const;
    void remember(const QString &account);
    // Forgets the user's last account (LastAccount::clear).
    void forgetLastAccount();

signals:
    // The results, the loading state or the error changed.
    void changed();
    // A search that still counts failed; text is the failure's display text.
    void failed(const QString &text);
    // A restore search found exactly the user's last account.
    void restored(const Client &client);

private:
    QCoro::Task<void> _search(QString query, quint64 generation, Mode mode);
    int pause() const;
    bool searches(const QString &query) const { return !query.isEmpty() || m_options.searchesEmptyText; }

    QString m_userId;
    Options m_options;
    QTimer m_pause;
    QString m_query;
    quint64 m_generation = 0;
    QList<Client> m_results;
    qint64 m_total = 0;
    bool m_loading = false;
    std::optional<QString> m_error;
};

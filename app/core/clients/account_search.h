#pragma once

// AccountSearch: the client-account search behind every account field (the global search, the
// posting, reversal, fee, journal, enquiry and statement screens). Each new text empties the
// results; once typing has paused (pauseMs) the trimmed text is searched with ClientApi::getClients.
// Only the answer to the latest text is kept: an answer that comes back after the text changed,
// after cancel() or after the owner went is dropped. The last account a user picked is kept
// through LastAccount (remember / lastAccount).
//
//   m_search = new AccountSearch(userId, {.limit = 10}, this);
//   connect(m_search, &AccountSearch::changed, this, &Page::_showResults);
//   connect(field, &QLineEdit::textEdited, m_search, &AccountSearch::setText);
//   ...
//   m_search->remember(client.acno);      // the user picked this account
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
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

// What is searched: at most limit accounts in the server's order sort / direction.
struct AccountSearchOptions {
    int limit = 10;
    QString sort = QStringLiteral("id");
    QString direction = QStringLiteral("desc");
    QString logLabel = QStringLiteral("Client account search");
    // Typing keeps the current results (and the loading state) until the new answer comes.
    bool keepResultsWhileTyping = false;
};

class AccountSearch : public QObject {
    Q_OBJECT
public:
    using Options = AccountSearchOptions;
    enum Mode { Normal, Restore };

    // The pause after the last keystroke before the search runs (tests shorten it).
    static int pauseMs;

    explicit AccountSearch(QString userId, Options options = {}, QObject *parent = nullptr);
    ~AccountSearch() override;

    const QString &userId() const { return m_userId; }
    // Another user: everything pending is dropped and the results emptied.
    void setUserId(QString userId);

    // A new text as typed: the results empty at once and, when the trimmed text is not empty, the
    // search runs after the pause (loading until it answers).
    void setText(const QString &text);
    // Runs the pending search now instead of after the pause.
    void searchNow();
    // Searches the text at once (no pause), dropping anything pending; see Restore above.
    void search(const QString &text, Mode mode = Normal);
    // Drops the pending search and any answer on its way; loading ends, results and error empty.
    void reset();

    // The trimmed text of the latest setText.
    const QString &query() const { return m_query; }
    const QList<Client> &results() const { return m_results; }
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

    QString m_userId;
    Options m_options;
    QTimer m_pause;
    QString m_query;
    quint64 m_generation = 0;
    QList<Client> m_results;
    bool m_loading = false;
    std::optional<QString> m_error;
};
